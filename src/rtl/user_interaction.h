#pragma once

// What a workflow needs from the user: the window answers with real dialogs, the command line
// with its arguments and standard error, tests with a script.

#include <QString>
#include <optional>

namespace rtl {

class UserInteraction {
public:
    virtual ~UserInteraction() = default;
    // A modal message; the text may hold a carriage return between lines.
    virtual void showMessage(const QString& text) = 0;
    // The open dialog with a filter such as "XLS files|*.xls"; nothing when the user cancels.
    virtual std::optional<QString> chooseFileToOpen(const QString& filter) = 0;
};

} // namespace rtl
