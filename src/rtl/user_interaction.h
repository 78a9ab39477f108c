#pragma once

// What a workflow needs from the user: the window answers with real dialogs, the command line
// with its arguments and standard error, tests with a script.

#include <QDir>
#include <QString>
#include <optional>

namespace rtl {

class UserInteraction {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~UserInteraction() = default;
    // A modal message; the text may hold a carriage return between lines.
    virtual void showMessage(const QString& text) = 0;
    // A message about a file: the text stays as it is, the file is named on a line before it
    // (the command line names its file before every message anyway).
    virtual void showFileMessage(const QString& file, const QString& text) {
        showMessage(QStringLiteral("Файл \"%1\":\r").arg(QDir::toNativeSeparators(file)) + text);
    }
    // A note that does not stop the work (a character written as "?"): the command line prints
    // it at once, the window gathers the notes of one action and shows them together.
    virtual void showWarning(const QString& text) { static_cast<void>(text); }
    // The notes of one action are all told.
    virtual void warningsDone() {}
    // The open dialog with a filter such as "XLS files|*.xls", starting at the file chosen last
    // time (may be empty); nothing when the user cancels.
    virtual std::optional<QString> chooseFileToOpen(const QString& filter,
                                                    const QString& lastFileName) = 0;
    // The save dialog, proposing a file name (may be empty); nothing when the user cancels.
    virtual std::optional<QString> chooseFileToSave(const QString& filter,
                                                    const QString& proposedName) {
        static_cast<void>(filter);
        static_cast<void>(proposedName);
        return std::nullopt;
    }
    // A question with the warning icon and the buttons Yes and No.
    virtual bool askYesNo(const QString& question) {
        static_cast<void>(question);
        return false;
    }
    // A question with the buttons Yes, No and Cancel.
    virtual Answer askYesNoCancel(const QString& question) {
        static_cast<void>(question);
        return Answer::Cancel;
    }
    // Long work tells how far it got now and then; the user sees it when it takes a while.
    virtual void showProgress(int done, int total) {
        static_cast<void>(done);
        static_cast<void>(total);
    }
    // The work that told its progress is over.
    virtual void endProgress() {}
};

// An open or save dialog of the window: its filter, and the file name chosen last, which the
// next use starts from.
class FileDialog {
public:
    enum class Kind { Open, Save };

    FileDialog(Kind kind, QString filter)
        : Filter(std::move(filter))
        , kind_(kind) {}

    // True when the user chose a file; it is then FileName.
    bool Execute(UserInteraction& user) {
        const std::optional<QString> chosen = kind_ == Kind::Open
                                                  ? user.chooseFileToOpen(Filter, FileName)
                                                  : user.chooseFileToSave(Filter, FileName);
        if (chosen)
            FileName = *chosen;
        return chosen.has_value();
    }

    QString Filter;
    QString FileName;

private:
    Kind kind_;
};

} // namespace rtl
