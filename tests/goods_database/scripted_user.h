#pragma once

// The user of a workflow in tests: records every message, answers dialogs from a script.

#include "rtl/user_interaction.h"

#include <QStringList>
#include <deque>

namespace test_support {

class ScriptedUser : public rtl::UserInteraction {
public:
    void showMessage(const QString& text) override { messages << text; }
    std::optional<QString> chooseFileToOpen(const QString& filter) override {
        filters << filter;
        if (filesToOpen.empty())
            return std::nullopt;
        QString file = filesToOpen.front();
        filesToOpen.pop_front();
        return file;
    }

    QStringList messages;
    QStringList filters;
    std::deque<QString> filesToOpen;
};

} // namespace test_support
