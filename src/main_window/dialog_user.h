#pragma once

// The user of the window's workflows, answered with real dialogs: message boxes, file dialogs
// that start in the folder each dialog used last (remembered between sessions), and a progress
// dialog that shows only when work takes longer than half a second.

#include "rtl/user_interaction.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace main_window {

class BusyIndicator;

class DialogUser : public rtl::UserInteraction {
public:
    // Dialogs are centred on the parent; while one is up, the window's busy state pauses.
    DialogUser(QWidget* parent, BusyIndicator* busy = nullptr);
    ~DialogUser() override;

    void showMessage(const QString& text) override;
    std::optional<QString> chooseFileToOpen(const QString& filter,
                                            const QString& lastFileName) override;
    std::optional<QString> chooseFileToSave(const QString& filter,
                                            const QString& proposedName) override;
    bool askYesNo(const QString& question) override;
    Answer askYesNoCancel(const QString& question) override;
    void showProgress(int done, int total) override;
    void endProgress() override;

    // "XLS files|*.xls" as a file dialog takes it, with the pattern in both letter cases:
    // "XLS files (*.xls *.XLS)".
    static QString dialogFilter(const QString& filter);
    // The name with the extension of the filter the user chose ("XLSX files (*.xlsx *.XLSX)"),
    // when it has none of its own.
    static QString withSuffixOfFilter(const QString& fileName, const QString& selectedFilter);

private:
    std::optional<QString> chooseFile(rtl::FileDialog::Kind kind, const QString& filter,
                                      const QString& fileName);
    QString startPath(const QString& filter, const QString& fileName) const;
    void rememberFolder(const QString& filter, const QString& chosen) const;

    QWidget* parent_;
    BusyIndicator* busy_;
    QPointer<QProgressDialog> progress_;
};

} // namespace main_window
