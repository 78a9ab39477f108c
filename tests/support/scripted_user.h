#pragma once

// The user of a workflow in tests: records every message and question, answers dialogs and
// questions from a script.

#include "rtl/user_interaction.h"

#include <QStringList>
#include <deque>
#include <utility>
#include <vector>

namespace test_support {

class ScriptedUser : public rtl::UserInteraction {
public:
    void showMessage(const QString& text) override { messages << text; }
    void showWarning(const QString& text) override { warnings << text; }
    std::optional<QString> chooseFileToOpen(const QString& filter,
                                            const QString& lastFileName) override {
        filters << filter;
        lastFileNames << lastFileName;
        return next(filesToOpen);
    }
    std::optional<QString> chooseFileToSave(const QString& filter,
                                            const QString& proposedName) override {
        filters << filter;
        proposedNames << proposedName;
        return next(filesToSave);
    }
    bool askYesNo(const QString& question) override {
        questions << question;
        return next(answers).value_or(Answer::No) == Answer::Yes;
    }
    Answer askYesNoCancel(const QString& question) override {
        questions << question;
        return next(answers).value_or(Answer::Cancel);
    }
    void showProgress(int done, int total) override { progress.emplace_back(done, total); }

    QStringList messages;
    QStringList warnings;
    QStringList questions;
    QStringList filters;
    QStringList lastFileNames;
    QStringList proposedNames;
    std::vector<std::pair<int, int>> progress; // done and total, as told
    // What the dialogs and questions answer, in turn; an empty script cancels, or answers No
    // to a Yes/No question.
    std::deque<QString> filesToOpen;
    std::deque<QString> filesToSave;
    std::deque<Answer> answers;

private:
    template <class T>
    static std::optional<T> next(std::deque<T>& script) {
        if (script.empty())
            return std::nullopt;
        T value = std::move(script.front());
        script.pop_front();
        return value;
    }
};

} // namespace test_support
