#pragma once

// The user of rx90conv: messages go to standard error (the carriage return of the cell error
// message as a line break); there is nobody to pick a file.

#include "rtl/user_interaction.h"

namespace cli {

class CommandLineUser : public rtl::UserInteraction {
public:
    void showMessage(const QString& text) override;
    std::optional<QString> chooseFileToOpen(const QString&, const QString&) override {
        return std::nullopt;
    }
};

} // namespace cli
