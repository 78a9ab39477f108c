#pragma once

// The user of rx90conv: messages go to standard error after a line naming the file they are
// about (the carriage return of the cell error message as a line break), warnings as one line
// each that names it; there is nobody to pick a file.

#include "rtl/user_interaction.h"

namespace cli {

class CommandLineUser : public rtl::UserInteraction {
public:
    explicit CommandLineUser(QString file)
        : file_(std::move(file)) {}
    void showMessage(const QString& text) override;
    void showFileMessage(const QString& file, const QString& text) override;
    void showWarning(const QString& text) override;
    std::optional<QString> chooseFileToOpen(const QString&, const QString&) override {
        return std::nullopt;
    }

private:
    QString file_;
};

// The line that names a file before a message about it.
QString fileLine(const QString& file);
// Writes the text and a line break to standard error.
void printError(const QString& text);

} // namespace cli
