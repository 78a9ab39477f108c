// Showing and closing the window, the question about unsaved tables, the status bar, and the
// frame every action runs in.

#include "main_window/busy_indicator.h"
#include "main_window/cell_marks.h"
#include "main_window/db_grid.h"
#include "main_window/form1.h"
#include "main_window/record_view.h"
#include "main_window/spreadsheet_view.h"
#include "main_window/table_history.h"
#include "rtl/ukrainian_plural.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>

namespace main_window {

namespace {

// Changes are counted once the user pauses: a fingerprint of 75,000 goods costs a few
// milliseconds, too much for every key.
constexpr int kModifiedCheckDelayMs = 150;
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kStateKey = QStringLiteral("window/state");

void fillPickLists(TDBGrid* grid, const std::vector<PickListColumn>& lists) {
    for (const PickListColumn& list : lists) {
        TColumn& column = grid->Columns()[static_cast<std::size_t>(list.column)];
        column.PickList = list.values;
        if (list.dropDownRows > 0)
            column.DropDownRows = list.dropDownRows;
    }
}

} // namespace

bool TForm1::runAction(const std::function<void()>& action) {
    // The list belongs to the conversion that was rejected; any other action may change the
    // workbook it was read from.
    SetRejectedCellsSource(RejectedCellsSource::None);
    bool done = false;
    {
        const BusyIndicator::Scope busy(busy_);
        done = errors_.run(action);
        // What the action changed is one step, also when it failed half way.
        errors_.run([this] { history_->record(); });
        user_.endProgress();
        user_.warningsDone();
    }
    UpdateStatusBar();
    UpdateTitle();
    return done;
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TForm1::FormShow() {
    // The "XLS" page (the workbook the conversions work on) and the "Протоколи" page (sales
    // reports) are built but start hidden, as the form always did; nothing in the window shows
    // them again.
    PageControl3->setTabVisible(PageControl3->indexOf(TabSheet6), false);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), false);
    EditModeOff();
    fillPickLists(DBGrid1, goodsPickLists());
    fillPickLists(DBGrid3, groupsPickLists());
    fillPickLists(DBGrid4, discountsPickLists());
}

void TForm1::FormClose() {
    workbook_.ClearAll();
    TT.Close();
    TTGroup.Close();
    TTDisk.Close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!ConfirmClose()) {
        event->ignore();
        return;
    }
    QSettings settings;
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kStateKey, saveState());
    errors_.run([this] { FormClose(); });
    event->accept();
}

bool TForm1::ChangesToLose() {
    // Text typed into a cell that is still open counts as a change.
    for (TDBGrid* grid : {DBGrid1, DBGrid3, DBGrid4})
        grid->commitOpenEditor();
    return HasUnsavedChanges();
}

bool TForm1::ConfirmClose() {
    if (!ChangesToLose())
        return true;
    // A failed save keeps the window, as a cancelled one does.
    bool confirmed = false;
    return runAction([&] { confirmed = ConfirmDropChanges(); }) && confirmed;
}

void TForm1::RestoreWindowState() {
    const QSettings settings;
    if (!restoreGeometry(settings.value(kGeometryKey).toByteArray()))
        setWindowState(windowState() | Qt::WindowMaximized);
    restoreState(settings.value(kStateKey).toByteArray());
}

// --- Unsaved changes ---

std::uint64_t TForm1::GoodsFingerprint() const {
    // FNV-1a over every cell of the three tables in their order, with a separator per cell, so
    // that moving text between cells changes it too.
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    // The rows in storage order, as a save writes them: the order and the filter the grids show
    // them in are no change.
    for (const txt::TTextTable* table : {&TT, &TTGroup, &TTDisk}) {
        const txt::TStrGrid& grid = table->Data();
        grid.ForEachCell([&](std::string_view cell) {
            for (const char byte : cell)
                add(static_cast<unsigned char>(byte));
            add(0);
        });
        add(1);
    }
    return hash;
}

void TForm1::MarkTablesSaved() {
    savedFingerprint_ = GoodsFingerprint();
    UpdateTitle();
}

void TForm1::ScheduleModifiedCheck() {
    modifiedCheck_->start(kModifiedCheckDelayMs);
}

void TForm1::UpdateTitle() {
    // The caption ends the title, so that the platform does not add it a second time.
    const bool modified = HasUnsavedChanges();
    const QString file = QFileInfo(openFile_).fileName();
    if (file.isEmpty() && !modified)
        setWindowTitle(kWindowCaption);
    else
        setWindowTitle((file.isEmpty() ? QStringLiteral("Нова книга") : file) +
                       QStringLiteral("[*] — ") + kWindowCaption);
    setWindowModified(modified);
}

bool TForm1::HasUnsavedChanges() const {
    for (const txt::TTextTable* table : {&TT, &TTGroup, &TTDisk})
        if (table->Editing() && table->Modified())
            return true;
    return GoodsFingerprint() != savedFingerprint_;
}

// --- Status bar ---

TDBGrid* TForm1::CurrentGrid() const {
    if (PageControl1->currentWidget() == TabSheet2)
        return PageControl4->currentWidget() == TabSheet8 ? DBGrid2 : DBGrid5;
    if (PageControl3->currentWidget() != TabSheet7)
        return nullptr;
    return GridOfGoodsPage(PC2->currentIndex());
}

void TForm1::UpdateStatusBar() {
    if (recordLabel_ == nullptr)
        return;
    const TDBGrid* grid = CurrentGrid();
    const db::TDataSet* table = grid != nullptr ? grid->DataSet() : nullptr;
    if (table != nullptr && table->Active())
        recordLabel_->setText(
            QStringLiteral("Запис %1 з %2").arg(table->ActiveRow() + 1).arg(table->ViewRowCount()));
    else
        recordLabel_->clear();
    // A filter shows some of the records.
    const int page = PC2->currentIndex();
    const RecordView* view = grid != nullptr && grid == GridOfGoodsPage(page)
                                 ? views_[static_cast<std::size_t>(page)]
                                 : nullptr;
    if (view != nullptr && view->filtered())
        viewLabel_->setText(
            QStringLiteral("Показано %1 з %2").arg(view->shownCount()).arg(view->totalCount()));
    else
        viewLabel_->clear();
    const int refused = marks_ != nullptr ? marks_->refusedCount() : 0;
    const int warnings = marks_ != nullptr ? marks_->warningCount() : 0;
    QStringList marked;
    if (refused > 0)
        marked << QStringLiteral("не пройдуть перевірку: ") +
                      rtl::counted(refused, QStringLiteral("комірка"), QStringLiteral("комірки"),
                                   QStringLiteral("комірок"));
    if (warnings > 0)
        marked << QStringLiteral("попереджень: %1").arg(warnings);
    QString marks = marked.join(QStringLiteral(" · "));
    if (!marks.isEmpty())
        marks[0] = marks[0].toUpper();
    marksLabel_->setText(marks);
    marksLabel_->setStyleSheet(refused > 0 ? QStringLiteral("QLabel { color: #b00000; }")
                                           : QString());
    // The file the tables came from; the workbook name when it is only a proposal (nothing of
    // that name was opened or saved here).
    const QString open =
        openFile_.isEmpty() ? QStringLiteral("Нова книга") : QDir::toNativeSeparators(openFile_);
    const QString& workbook = workbook_.Hint;
    fileLabel_->setText(workbook.isEmpty() || workbook == openFile_
                            ? open
                            : open + QStringLiteral(" · назва книги лише пропонована: ") +
                                  QDir::toNativeSeparators(workbook));
}

} // namespace main_window
