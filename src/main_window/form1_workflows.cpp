// The file workflows behind the window's buttons: opening, creating, saving and converting
// workbooks and goods databases, and loading sales reports.

#include "goods_database/goods_loader.h"
#include "goods_database/tables_to_workbook.h"
#include "goods_database/workbook_conversion.h"
#include "goods_database/workbook_template.h"
#include "goods_database/xls_to_bin.h"
#include "main_window/form1.h"
#include "main_window/spreadsheet_view.h"
#include "rtl/file_io.h"
#include "sales_reports/report_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

namespace main_window {

namespace {

const QString kExportedTo = QStringLiteral("Таблиці експортовано до файлу ");

} // namespace

void TForm1::LoadTemplate() {
    workbook_.ClearAll();
    workbook_.LoadFromStream(goods::TemplateStream(), QStringLiteral("шаблон книги"));
}

void TForm1::SetCurrentWorkbookName(const QString& name) {
    workbook_.Hint = name;
    SPB1->setToolTip(name);
    UpdateStatusBar();
}

void TForm1::PostPendingGoodsEdits() {
    for (txt::TTextTable* table : goodsTables.inSheetOrder())
        if (table->State() != db::TDataSetState::dsBrowse)
            table->Post();
}

bool TForm1::LoadBin(const QString& FileName) {
    // Whatever the load leaves in the tables is what was loaded, even when it failed half way.
    struct Loaded {
        TForm1& form;
        ~Loaded() { form.MarkTablesSaved(); }
    } loaded{*this};
    return goods::LoadBin(
        FileName, goodsTables, user_, [this] { EditModeOn(); }, &workbook_);
}

void TForm1::Button1Click() {
    if (!OXLS.Execute(user_))
        return;
    ConvertChosenWorkbook(OXLS.FileName);
}

void TForm1::ConvertChosenWorkbook(const QString& path) {
    SetCurrentWorkbookName(path);
    for (QPushButton* button : {Button5, Button6, Button11, Button12})
        button->setEnabled(true);
    if (const std::optional<bool> converted = goods::runXlsToBin(workbook_, user_, path)) {
        ConvertOk = *converted;
        if (!ConvertOk)
            SetRejectedCellsSource(RejectedCellsSource::Workbook);
    }
}

void TForm1::Button2Click() {
    ConvertOk = false;
    Button1Click();
    if (ConvertOk)
        LoadBin(goods::binPathFor(OXLS.FileName));
}

void TForm1::Button13Click() {
    if (!OBIN.Execute(user_))
        return;
    OpenGoodsDatabase(OBIN.FileName);
}

void TForm1::OpenGoodsDatabase(const QString& path) {
    LoadTemplate();
    SetCurrentWorkbookName(rtl::changeFileExt(path, QStringLiteral(".xls")));
    if (LoadBin(path)) {
        Button11->setEnabled(true);
        Button12->setEnabled(true);
    }
}

void TForm1::Button3Click() {
    LoadTemplate();
    SetCurrentWorkbookName(QStringLiteral("test.xls"));
    Button5->setEnabled(false);
    Button6->setEnabled(true);
    Button11->setEnabled(false);
    Button12->setEnabled(true);
}

void TForm1::Button9Click() {
    EditModeOff();
    for (txt::TTextTable* table : goodsTables.inSheetOrder()) {
        table->Close();
        table->Open();
    }
    MarkTablesSaved();
    Button10->setEnabled(false);
    Button3Click();
}

void TForm1::Button5Click() {
    PostPendingGoodsEdits();
    // Lets the grids show the posted rows before the workbook is rebuilt; the user's clicks wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LoadTemplate();
    goods::TablesToWorkbook(goodsTables, workbook_, &user_);
    workbook_.SaveToFile(workbook_.Hint);
    MarkTablesSaved();
    Button10->setEnabled(true);
}

void TForm1::Button6Click() {
    if (!SXLS.Execute(user_))
        return;
    // A name ending in ".xlsx" stays an .xlsx workbook; any other becomes ".xls".
    const bool xlsx = QFileInfo(SXLS.FileName).suffix().compare(u"xlsx", Qt::CaseInsensitive) == 0;
    SetCurrentWorkbookName(xlsx ? SXLS.FileName
                                : rtl::changeFileExt(SXLS.FileName, QStringLiteral(".xls")));
    Button5Click();
    Button5->setEnabled(true);
    Button11->setEnabled(true);
    Button10->setEnabled(true);
}

void TForm1::Button10Click() {
    SDB.FileName = rtl::changeFileExt(workbook_.Hint, QStringLiteral(".bin"));
    if (!SDB.Execute(user_))
        return;
    PostPendingGoodsEdits();
    LoadTemplate();
    goods::TablesToWorkbook(goodsTables, workbook_, &user_);
    // The file is written under the name the user chose, whatever its letters.
    const QString path = rtl::changeFileExt(SDB.FileName, QStringLiteral(".bin"));
    if (goods::ConvertSheetsToBin(workbook_, path, user_)) {
        MarkTablesSaved();
        user_.showMessage(kExportedTo + u'"' + path + u'"');
    } else {
        SetRejectedCellsSource(RejectedCellsSource::Tables);
    }
    PC2->setCurrentIndex(0);
}

void TForm1::Button4Click() {
    reports::OpenSalesReport(reportTables, user_, OBIN);
}

void TForm1::OpenFile(const QString& path) {
    const QString chosen = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(chosen).suffix().compare(u"bin", Qt::CaseInsensitive) == 0) {
        OBIN.FileName = chosen;
        runAction([&] { OpenGoodsDatabase(chosen); });
        return;
    }
    OXLS.FileName = chosen;
    runAction([&] {
        ConvertOk = false;
        ConvertChosenWorkbook(chosen);
        if (ConvertOk)
            LoadBin(goods::binPathFor(chosen));
    });
}

} // namespace main_window
