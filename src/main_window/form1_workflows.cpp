// The file workflows behind the window's buttons: opening, creating, saving and converting
// workbooks and goods databases, and loading sales reports.

#include "goods_database/decoded_goods.h"
#include "goods_database/goods_file_format.h"
#include "goods_database/goods_loader.h"
#include "goods_database/tables_to_workbook.h"
#include "goods_database/workbook_conversion.h"
#include "goods_database/workbook_rows.h"
#include "goods_database/workbook_template.h"
#include "goods_database/xls_to_bin.h"
#include "main_window/cell_marks.h"
#include "main_window/db_grid.h"
#include "main_window/form1.h"
#include "main_window/record_view.h"
#include "main_window/spreadsheet_view.h"
#include "main_window/table_history.h"
#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "sales_reports/report_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

namespace main_window {

namespace {

const QString kExportedTo = QStringLiteral("Таблиці експортовано до файлу ");
constexpr int kSavedNoticeMs = 10000;

bool hasSuffix(const QString& path, QStringView suffix) {
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

// The desktop hands a goods database to the window by its content, under whatever name it has.
bool startsAsGoodsDatabase(const QString& path) {
    QFile file(path);
    const auto magic = goods::kGoodsDatabaseMagic;
    return file.open(QIODevice::ReadOnly) &&
           file.read(static_cast<qint64>(magic.size())) ==
               QByteArrayView(magic.data(), static_cast<qsizetype>(magic.size()));
}

// A workbook is written as .xlsx when its name says so, as .xls under any other name, which then
// takes ".xls" in place of its extension.
QString workbookNameToWrite(const QString& chosen) {
    return hasSuffix(chosen, u"xlsx") ? chosen : rtl::changeFileExt(chosen, QStringLiteral(".xls"));
}

QString replaceQuestion(const QString& path) {
    return QStringLiteral("Файл \"%1\" уже існує.\nЗамінити його?")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

void TForm1::LoadTemplate() {
    workbookRowsToFill_.reset();
    workbook_.ClearAll();
    workbook_.LoadFromStream(goods::TemplateStream(), QStringLiteral("шаблон книги"));
}

void TForm1::SetCurrentWorkbookName(const QString& name) {
    workbook_.Hint = name;
    // "Збережено у …" was about the name before.
    statusBar()->clearMessage();
    SPB1->setToolTip(name);
    UpdateStatusBar();
}

void TForm1::PostPendingGoodsEdits() {
    for (txt::TTextTable* table : goodsTables.inSheetOrder())
        if (table->State() != db::TDataSetState::dsBrowse)
            table->Post();
}

bool TForm1::LoadBin(const QString& FileName) {
    return LoadRegisterFile(goods::readRegisterFile(FileName));
}

bool TForm1::LoadRegisterFile(const goods::RegisterFile& file) {
    // Tables loaded anew are shown as they come.
    ResetViews();
    // Whatever the load leaves in the tables is what was loaded, even when it failed half way.
    struct Loaded {
        TForm1& form;
        ~Loaded() {
            form.history_->reset();
            form.marks_->reset();
            form.MarkTablesSaved();
        }
    } loaded{*this};
    const TableHistory::Pause notRecorded(*history_);
    workbookRowsToFill_.reset();
    const bool read = goods::LoadBin(file, goodsTables, user_, [this] {
        EditModeOn();
        // Where writing the rows into the workbook left each table: on its last record, at its
        // end.
        for (txt::TTextTable* table : goodsTables.inSheetOrder()) {
            const db::TControlsDisabled quiet(*table);
            table->First();
            table->Last();
        }
    });
    if (read)
        workbookRowsToFill_ = file;
    return read;
}

void TForm1::FillWorkbook() {
    if (!workbookRowsToFill_)
        return;
    const goods::RegisterFile file = std::move(*workbookRowsToFill_);
    workbookRowsToFill_.reset();
    // The file was read whole before: it reads the same again.
    std::optional<goods::DecodedGoods> rows =
        goods::DecodedGoods::read(file, TT.formatSettings(), user_);
    if (rows)
        goods::RowsToWorkbook(rows->sheets(), workbook_, &user_);
}

bool TForm1::MayReplaceBin(const QString& path, std::span<const std::uint8_t> bytes) {
    // A goods database beside the workbook may be the user's own (the register's, or another
    // shop's): one that holds the same records is replaced without a word, another is asked about.
    if (!rtl::fileStatus(path).isRegular)
        return true;
    try {
        const QByteArray old = rtl::readWholeFile(path);
        if (std::equal(old.begin(), old.end(), bytes.begin(), bytes.end(),
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
            return true;
    } catch (const rtl::Error&) {
        // Unreadable: asked about as a different one.
    }
    return user_.askYesNo(
        QStringLiteral("Поруч із книгою вже є файл \"%1\" з іншою базою товарів.\nЗамінити його "
                       "базою з цієї книги?\n\nНі — книга відкриється, а файл залишиться як був.")
            .arg(QDir::toNativeSeparators(path)));
}

void TForm1::FocusGridAfterAction(int page) {
    PageControl1->setCurrentWidget(TabSheet1);
    PageControl3->setCurrentWidget(TabSheet7);
    PC2->setCurrentIndex(page);
    TDBGrid* grid = GridOfGoodsPage(page);
    busy_.focusAfterwards(grid);
    if (grid->isEnabled())
        grid->setFocus();
}

bool TForm1::ConfirmDropChanges() {
    if (!ChangesToLose())
        return true;
    switch (user_.askYesNoCancel(kSaveChangesQuestion)) {
    case rtl::UserInteraction::Answer::Yes:
        // Saved as "Зберегти XLS як..." saves; a cancelled save keeps the tables as they are.
        Button6Click();
        return !HasUnsavedChanges();
    case rtl::UserInteraction::Answer::No:
        return true;
    case rtl::UserInteraction::Answer::Cancel:
        break;
    }
    return false;
}

QString TForm1::ProposedWorkbookName() const {
    return workbookNameToWrite(workbook_.Hint);
}

std::optional<QString>
TForm1::ChooseNameToWrite(rtl::FileDialog& dialog,
                          const std::function<QString(const QString&)>& finalName) {
    // The question is asked about the name that is written, extension included: the dialog only
    // saw the name as typed.
    while (dialog.Execute(user_)) {
        const QString name = finalName(dialog.FileName);
        const rtl::FileStatus target = rtl::fileStatus(name);
        if (!target.exists || target.isDir || user_.askYesNo(replaceQuestion(name)))
            return name;
        dialog.FileName = name;
    }
    return std::nullopt;
}

void TForm1::Button1Click() {
    if (!OXLS.Execute(user_))
        return;
    ConvertChosenWorkbook(OXLS.FileName);
}

void TForm1::ConvertChosenWorkbook(const QString& path) {
    // The chosen workbook replaces this one only once it is read; until then it holds what it
    // would have held.
    FillWorkbook();
    // A workbook opened is never written without a question, even under a name saved to before.
    savedName_.clear();
    SetCurrentWorkbookName(path);
    for (QPushButton* button : {Button5, Button6, Button11, Button12})
        button->setEnabled(true);
    convertedBin_.clear();
    const goods::BinOutput output{
        [this, bin = goods::binPathFor(path)](std::span<const std::uint8_t> bytes) {
            return MayReplaceBin(bin, bytes);
        },
        &convertedBin_};
    if (const std::optional<bool> converted = goods::runXlsToBin(workbook_, user_, path, output)) {
        ConvertOk = *converted;
        if (!ConvertOk)
            SetRejectedCellsSource(RejectedCellsSource::Workbook);
    }
}

void TForm1::LoadConvertedWorkbook(const QString& path) {
    // What the conversion made, also when the file beside the workbook was kept as it was.
    goods::RegisterFile converted{goods::binPathFor(path),
                                  QByteArray(reinterpret_cast<const char*>(convertedBin_.data()),
                                             static_cast<qsizetype>(convertedBin_.size()))};
    convertedBin_.clear();
    if (LoadRegisterFile(converted))
        openFile_ = path;
    FocusGridAfterAction();
}

void TForm1::Button2Click() {
    if (!ConfirmDropChanges())
        return;
    ConvertOk = false;
    Button1Click();
    if (ConvertOk)
        LoadConvertedWorkbook(OXLS.FileName);
}

void TForm1::Button13Click() {
    if (!ConfirmDropChanges() || !OBIN.Execute(user_))
        return;
    OpenGoodsDatabase(OBIN.FileName);
}

void TForm1::OpenGoodsDatabase(const QString& path) {
    // A file that cannot be read changes nothing.
    const goods::RegisterFile file = goods::readRegisterFile(path);
    LoadTemplate();
    savedName_.clear();
    SetCurrentWorkbookName(rtl::changeFileExt(path, QStringLiteral(".xls")));
    // The tables hold what was read, also of a damaged file; a wrong signature leaves them empty.
    openFile_ = path;
    const bool loaded = LoadRegisterFile(file);
    if (!loaded)
        openFile_.clear();
    if (loaded) {
        Button11->setEnabled(true);
        Button12->setEnabled(true);
    }
    FocusGridAfterAction();
}

void TForm1::Button3Click() {
    LoadTemplate();
    savedName_.clear();
    SetCurrentWorkbookName(QStringLiteral("test.xls"));
    Button5->setEnabled(false);
    Button6->setEnabled(true);
    Button11->setEnabled(false);
    Button12->setEnabled(true);
}

void TForm1::Button9Click() {
    if (!ConfirmDropChanges())
        return;
    EditModeOff();
    ResetViews();
    for (txt::TTextTable* table : goodsTables.inSheetOrder()) {
        table->Close();
        table->Open();
    }
    history_->reset();
    marks_->reset();
    openFile_.clear();
    MarkTablesSaved();
    Button10->setEnabled(false);
    Button3Click();
}

void TForm1::Button5Click() {
    // Only a name the user chose here is written without a question: any other may be the user's
    // own workbook (opened, or beside a goods database), and saving rebuilds it from the template.
    if (savedName_.isEmpty() || savedName_ != workbook_.Hint) {
        Button6Click();
        return;
    }
    SaveTablesAsWorkbook();
}

void TForm1::SaveTablesAsWorkbook() {
    PostPendingGoodsEdits();
    // Lets the grids show the posted rows before the workbook is rebuilt; the user's clicks wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LoadTemplate();
    {
        // Every record, in the tables' own order, whatever the grids show.
        const StorageOrders inStorageOrder(views_);
        goods::TablesToWorkbook(goodsTables, workbook_, &user_);
    }
    workbook_.SaveToFile(workbook_.Hint);
    // A name is taken for saving without a question once something was written under it.
    savedName_ = workbook_.Hint;
    MarkTablesSaved();
    openFile_ = workbook_.Hint;
    statusBar()->showMessage(
        QStringLiteral("Збережено у ") + QDir::toNativeSeparators(workbook_.Hint), kSavedNoticeMs);
    Button10->setEnabled(true);
}

void TForm1::Button6Click() {
    SXLS.FileName = ProposedWorkbookName();
    const std::optional<QString> name = ChooseNameToWrite(SXLS, workbookNameToWrite);
    if (!name)
        return;
    SetCurrentWorkbookName(*name);
    SaveTablesAsWorkbook();
    Button5->setEnabled(true);
    Button11->setEnabled(true);
    Button10->setEnabled(true);
}

void TForm1::Button10Click() {
    SDB.FileName = rtl::changeFileExt(workbook_.Hint, QStringLiteral(".bin"));
    // The file is written under the name the user chose, whatever its letters.
    const std::optional<QString> path = ChooseNameToWrite(SDB, [](const QString& chosen) {
        return rtl::changeFileExt(chosen, QStringLiteral(".bin"));
    });
    if (!path)
        return;
    PostPendingGoodsEdits();
    LoadTemplate();
    {
        const StorageOrders inStorageOrder(views_);
        goods::TablesToWorkbook(goodsTables, workbook_, &user_);
    }
    if (goods::ConvertSheetsToBin(workbook_, *path, user_)) {
        MarkTablesSaved();
        user_.showMessage(kExportedTo + u'"' + *path + u'"');
        FocusGridAfterAction();
        return;
    }
    SetRejectedCellsSource(RejectedCellsSource::Tables);
    ShowRefusedTableCell();
}

void TForm1::ShowRefusedTableCell() {
    // Sheet rows below the title row are the table's rows, columns its fields.
    const int sheet = workbook_.ActiveSheetIndex();
    if (sheet < 0 || sheet > 2)
        return;
    auto cells = workbook_.ActiveSheetAsTable();
    const int row = ViewRowOfSheetRow(sheet, cells.FocusedRow());
    const int column = cells.FocusedColumn();
    FocusGridAfterAction(sheet);
    TDBGrid* grid = GridOfGoodsPage(sheet);
    const QModelIndex index = grid->model()->index(row, column);
    if (index.isValid()) {
        grid->setCurrentIndex(index);
        grid->scrollTo(index);
    }
}

void TForm1::Button4Click() {
    reports::OpenSalesReport(reportTables, user_, OBIN);
}

void TForm1::OpenFile(const QString& path) {
    const QString chosen = QFileInfo(path).absoluteFilePath();
    if (hasSuffix(chosen, u"bin") || startsAsGoodsDatabase(chosen)) {
        OBIN.FileName = chosen;
        runAction([&] {
            if (ConfirmDropChanges())
                OpenGoodsDatabase(chosen);
        });
        return;
    }
    OXLS.FileName = chosen;
    runAction([&] {
        if (!ConfirmDropChanges())
            return;
        ConvertOk = false;
        ConvertChosenWorkbook(chosen);
        if (ConvertOk)
            LoadConvertedWorkbook(chosen);
    });
}

} // namespace main_window
