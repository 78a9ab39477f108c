#pragma once

// The user of the window's workflows, answered with real dialogs: message boxes, file dialogs
// that start in the folder each dialog used last (remembered between sessions), a progress
// dialog that shows only when work takes longer than half a second and goes before any message
// or question, and the warnings of an action gathered into one box at its end.

#include "rtl/user_interaction.h"

#include <QPointer>
#include <QStringList>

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
    void showWarning(const QString& text) override;
    void warningsDone() override;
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
    // Where a dialog starts: the file's own folder when it names one that exists, else the folder
    // remembered for the dialog, else the working folder; with the file's name when it has one.
    static QString startPath(const QString& fileName, const QString& rememberedFolder);

private:
    std::optional<QString> chooseFile(rtl::FileDialog::Kind kind, const QString& filter,
                                      const QString& fileName);
    void rememberFolder(const QString& filter, const QString& chosen) const;

    QWidget* parent_;
    BusyIndicator* busy_;
    QPointer<QProgressDialog> progress_;
    QStringList warnings_;
};

} // namespace main_window
