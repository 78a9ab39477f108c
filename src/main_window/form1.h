#pragma once

// TForm1: the program's one window. It owns the five text tables, the grids and data sources that
// show them, the workbook of the spreadsheet page SPB1, the four file dialogs and the form state
// (ConvertOk, the current workbook name, edit mode), and it starts every action from its buttons.
// The work behind the buttons lives in the goods database and sales report folders; the window
// asks the user through rtl::UserInteraction, so tests can answer with a script.

#include "db/data_source.h"
#include "goods_database/goods_tables.h"
#include "goods_database/record_file_load.h"
#include "goods_database/workbook_check.h"
#include "main_window/busy_indicator.h"
#include "main_window/error_boundary.h"
#include "main_window/grid_columns.h"
#include "main_window/grid_search.h"
#include "main_window/window_caption.h"
#include "rtl/format_settings.h"
#include "rtl/user_interaction.h"
#include "sales_reports/report_tables.h"
#include "spreadsheet/workbook.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace main_window {

inline const QString kSaveChangesQuestion = QStringLiteral("Зберегти зміни в таблицях?");

class CellMarks;
class FilterBar;
class FindBar;
class RecordView;
class RejectedCellsDialog;
class SpreadsheetView;
class TDBGrid;
class TableHistory;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Without a user, the window asks with its own dialogs.
    explicit TForm1(const rtl::FormatSettings& settings, rtl::UserInteraction* user = nullptr,
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // --- Handlers: they raise what fails; the buttons show it to the user ---
    // They keep the form's own names; the buttons that run them, by caption:
    void FormShow();
    void FormClose();
    void Button1Click(); // "XLS -> BIN" (hidden "XLS" page)
    void Button2Click(); // "Вiдкрити XLS"
    void Button3Click(); // "Новий XLS" (hidden "XLS" page)
    void Button4Click(); // "BIN" (reports page: open a sales report)
    void Button5Click(); // "Зберегти XLS" (Button11), "Зберегти" (Button5), Ctrl+S
    void Button6Click(); // "Зберегти XLS як..." (Button12), "Зберегти як..." (Button6)
    void Button7Click();  // "Додати рядок"
    void Button8Click();  // "Видалити рядок"
    void Button9Click();  // "Новий XLS"
    void Button10Click(); // "Конвертувати в BIN"
    void Button13Click(); // "Вiдкрити BIN"
    void EditModeOn();
    void EditModeOff();
    // Appends a row of default values to the grid's table and posts it.
    void AppendDefaultRow(TDBGrid* grid);
    // The defaults of "Додати рядок", set in the table's new record.
    void SetDefaultValues(const TDBGrid* grid, db::TDataSet& table);
    // Why the table of a goods page (0, 1, 2) takes no more rows; empty when it does.
    QString NoRoomForRow(int page) const;
    // Loads a goods database into the goods tables; true when its signature was right.
    bool LoadBin(const QString& FileName);

    // A file given on the command line: a goods database (.bin) opens as "Вiдкрити BIN" would, any
    // other file as the workbook of "Вiдкрити XLS". Failures are shown.
    void OpenFile(const QString& path);
    // Runs an action as the buttons run their handlers: wait cursor, the window's controls off,
    // failures shown; false when it failed.
    bool runAction(const std::function<void()>& action);

    // Goods tables hold changes that were neither saved nor converted since they were loaded.
    bool HasUnsavedChanges() const;
    // Undoing and redoing changes of the goods tables (Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z, the grids'
    // menus); a load or "Новий XLS" starts the history anew.
    void UndoChange();
    void RedoChange();
    TableHistory& History() const { return *history_; }
    CellMarks& Marks() const { return *marks_; }
    QAction* undoAction() const { return undoAction_; }
    QAction* redoAction() const { return redoAction_; }
    // The title names the file the tables came from, with "*" while they hold unsaved changes.
    void UpdateTitle();
    // Window geometry and state from the last session.
    void RestoreWindowState();

    // "Показати всі помилки": after a rejected conversion, every cell it would reject, listed;
    // activating a line focuses the cell.
    void ShowRejectedCells();
    void FocusRejectedCell(const goods::RejectedCell& cell);
    QPushButton* allErrorsButton() const { return allErrorsButton_; }
    FindBar* findBar() const { return findBar_; }
    FilterBar* filterBar(int page) const { return filterBars_.at(static_cast<std::size_t>(page)); }
    RejectedCellsDialog* rejectedCellsDialog() const;

    // --- Form state ---
    bool ConvertOk = false;
    // The workbook of the hidden "XLS" page, with the rows of a load written in first.
    spreadsheet::Workbook& Workbook() {
        FillWorkbook();
        return workbook_;
    }
    const QString& CurrentWorkbookName() const { return workbook_.Hint; }
    // The file the goods tables were opened from or last saved to; empty for new tables.
    const QString& OpenFileName() const { return openFile_; }
    TDBGrid* CurrentGrid() const;

    // --- Components ---
    goods::GoodsTables goodsTables;
    reports::ReportTables reportTables;
    txt::TTextTable& TT;
    txt::TTextTable& TTGroup;
    txt::TTextTable& TTDisk;
    txt::TTextTable& TTPeriod;
    txt::TTextTable& TTSmen;
    db::TDataSource DataSource1{&TT};
    db::TDataSource DataSource2{&TTPeriod};
    db::TDataSource DataSource3{&TTGroup};
    db::TDataSource DataSource4{&TTDisk};
    db::TDataSource DataSource5{&TTSmen};
    rtl::FileDialog OXLS;
    rtl::FileDialog OBIN;
    rtl::FileDialog SXLS;
    rtl::FileDialog SDB;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QWidget* TabSheet6 = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    SpreadsheetView* SPB1 = nullptr;
    QWidget* TabSheet7 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button13 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QTabWidget* PC2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet5 = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TDBGrid* DBGrid3 = nullptr;
    TDBGrid* DBGrid4 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* Button4 = nullptr;
    QTabWidget* PageControl4 = nullptr;
    QWidget* TabSheet8 = nullptr;
    QWidget* TabSheet9 = nullptr;
    TDBGrid* DBGrid2 = nullptr;
    TDBGrid* DBGrid5 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Building the window (form1_layout.cpp).
    void CreateComponents();
    QWidget* CreateGoodsPage();
    QWidget* CreateWorkbookPage();
    QWidget* CreateReportsPage();
    QWidget* CreatePanel(const char* name);
    QPushButton* CreateButton(QWidget* panel, const char* name, const QString& caption, int width,
                              void (TForm1::*handler)());
    TDBGrid* CreateGrid(const char* name, std::vector<TColumn> columns, db::TDataSource& source);
    void CreateStatusBar();
    void CreateShortcuts();
    void CreateHistory();
    // The order and filter of the goods grids (form1_views.cpp).
    void CreateViews();
    RecordView& ViewOfTable(const txt::TTextTable& table) const;
    void SortGoodsPage(int page, int column, bool descending);
    // Before the order or the filter of a table changes: its rows posted and recorded.
    void RecordOnlyTheView(txt::TTextTable& table);
    // The filter bar's text applied; a refused one is told beside the bar.
    void FilterGoodsPage(int page, const QString& text);
    // The grid's sort mark, filter bar and the status bar after the view of a page changed.
    void ShowView(int page);
    // Storage order and no filter in every goods grid, as after a load.
    void ResetViews();
    // The grid row of a sheet row (1: the first record) of the tables written into the workbook;
    // -1 when there is none. A filter that hides that record goes off.
    int ViewRowOfSheetRow(int page, int sheetRow);
    // After an undo or redo: the page of the table and its record.
    void ShowChangedRecord(txt::TTextTable* table);
    // Ctrl+F, F3 and Shift+F3: the find bar and its search in the current grid.
    void ShowFindBar();
    void FindAgain(SearchDirection direction);
    void Find(SearchDirection direction, bool atCurrent);
    int Scaled(int layoutPixels) const;

    // Helpers of the workflows.
    void LoadTemplate();
    void SetCurrentWorkbookName(const QString& name);
    void PostPendingGoodsEdits();
    void ConvertChosenWorkbook(const QString& path);
    // Loads what the conversion of the workbook at path made.
    void LoadConvertedWorkbook(const QString& path);
    bool LoadRegisterFile(const goods::RegisterFile& file);
    // The rows of the last load into the workbook, once something needs them there: a load
    // leaves them for later, as the same file's records, so that opening a large file does not
    // wait for them.
    void FillWorkbook();
    // Whether the goods database beside a workbook being opened may be replaced by the bytes its
    // conversion made.
    bool MayReplaceBin(const QString& path, std::span<const std::uint8_t> bytes);
    // "Зберегти" once the name is settled: the tables into a fresh template, written under the
    // current workbook name.
    void SaveTablesAsWorkbook();
    void OpenGoodsDatabase(const QString& path);
    // Before an action that drops the goods tables: unsaved changes are saved, dropped or kept
    // as the user answers; false when the action must not go on.
    bool ConfirmDropChanges();
    // Unsaved changes of the goods tables, the text of a cell still open included.
    bool ChangesToLose();
    // The name "Зберегти XLS як..." proposes: the current workbook's, in a kind that is written.
    QString ProposedWorkbookName() const;
    // Runs the save dialog until the user cancels or chooses a name that is new or may be
    // replaced; finalName gives the name that will be written for the one typed.
    std::optional<QString>
    ChooseNameToWrite(rtl::FileDialog& dialog,
                      const std::function<QString(const QString&)>& finalName);
    // The goods grid (or the one of a page) takes the keyboard once the action is over.
    void FocusGridAfterAction(int page = 0);
    // After the tables were refused: the grid goes to the refused cell of the workbook's focus.
    void ShowRefusedTableCell();
    void ScheduleModifiedCheck();
    txt::TTextTable& TableOfGoodsPage(int page);
    TDBGrid* GridOfGoodsPage(int page) const;
    void Renumber(txt::TTextTable& table);
    // The question before deleting the records of a goods page.
    QString DeleteQuestion(int page, const std::vector<db::TRecordId>& records);
    void MarkTablesSaved();
    std::uint64_t GoodsFingerprint() const;
    bool ConfirmClose();
    void UpdateStatusBar();
    // Where the last rejected conversion took its cells from; the list of them is offered
    // until the next action.
    enum class RejectedCellsSource { None, Workbook, Tables };
    void SetRejectedCellsSource(RejectedCellsSource source);

    rtl::FormatSettings settings_;
    BusyIndicator busy_{*this};
    std::unique_ptr<rtl::UserInteraction> ownUser_;
    rtl::UserInteraction& user_;
    ErrorBoundary errors_;
    spreadsheet::Workbook workbook_;
    bool shown_ = false;
    std::uint64_t savedFingerprint_ = 0;
    // The name the user chose in "Зберегти XLS як..." in this window: the only one "Зберегти"
    // writes without asking.
    QString savedName_;
    QString openFile_;
    // The goods database the last conversion of a chosen workbook made, until it is loaded.
    std::vector<std::uint8_t> convertedBin_;
    // The file whose rows the workbook is still to get (FillWorkbook); dropped when the workbook
    // is replaced.
    std::optional<goods::RegisterFile> workbookRowsToFill_;
    QTimer* modifiedCheck_ = nullptr;
    TableHistory* history_ = nullptr;
    CellMarks* marks_ = nullptr;
    QLabel* marksLabel_ = nullptr;
    std::array<RecordView*, 3> views_{};
    std::array<FilterBar*, 3> filterBars_{};
    QLabel* viewLabel_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QLabel* recordLabel_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    FindBar* findBar_ = nullptr;
    QPushButton* allErrorsButton_ = nullptr;
    RejectedCellsSource rejectedCellsSource_ = RejectedCellsSource::None;
    QPointer<RejectedCellsDialog> rejectedCellsDialog_;
};

} // namespace main_window
