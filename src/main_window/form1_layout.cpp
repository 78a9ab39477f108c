// Building the window: pages, panels, buttons, grids, the spreadsheet page and the status bar.

#include "goods_database/goods_loader.h"
#include "goods_database/xls_to_bin.h"
#include "main_window/about_box.h"
#include "main_window/db_grid.h"
#include "main_window/dialog_user.h"
#include "main_window/find_bar.h"
#include "main_window/form1.h"
#include "main_window/layout_scale.h"
#include "main_window/spreadsheet_view.h"
#include "main_window/table_history.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

namespace main_window {

namespace {

// Layout pixels, passed through Scaled; a button or panel is never made smaller than its size
// hint.
constexpr int kButtonHeight = 25;
constexpr int kPanelHeight = 41;

// A page is a bare widget with a zero-margin vertical layout, filled later through
// layout()->addWidget.
QWidget* page(const char* name) {
    auto* widget = new QWidget;
    widget->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

QTabWidget* pageControl(const char* name, QTabWidget::TabPosition position) {
    auto* control = new QTabWidget;
    control->setObjectName(QString::fromLatin1(name));
    control->setTabPosition(position);
    return control;
}

} // namespace

// Members start in declaration order: the tables before the references TT…TTSmen and the data
// sources; busy_ before the DialogUser given its address; ownUser_ before user_, which refers to
// it only when no user was passed; user_ before errors_, whose handler shows messages through it.
TForm1::TForm1(const rtl::FormatSettings& settings, rtl::UserInteraction* user, QWidget* parent)
    : QMainWindow(parent)
    , goodsTables(settings)
    , reportTables(settings)
    , TT(goodsTables.TT)
    , TTGroup(goodsTables.TTGroup)
    , TTDisk(goodsTables.TTDisk)
    , TTPeriod(reportTables.TTPeriod)
    , TTSmen(reportTables.TTSmen)
    , OXLS(rtl::FileDialog::Kind::Open, goods::kWorkbookFilter)
    , OBIN(rtl::FileDialog::Kind::Open, goods::kBinFilter)
    , SXLS(rtl::FileDialog::Kind::Save, goods::kSaveWorkbookFilter)
    , SDB(rtl::FileDialog::Kind::Save, QStringLiteral("BIN файлы|*.BIN"))
    , settings_(settings)
    , ownUser_(user == nullptr ? std::make_unique<DialogUser>(this, &busy_) : nullptr)
    , user_(user != nullptr ? *user : *ownUser_)
    , errors_([this](const QString& message) { user_.showMessage(message); })
    , workbook_(settings) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Каса Dorvel RX90"));
    resize(1001, 729);
    // CreateHistory and CreateViews use the grids CreateComponents makes, so this order is needed;
    // MarkTablesSaved comes last, once the tables are in place.
    CreateComponents();
    CreateStatusBar();
    CreateShortcuts();
    CreateHistory();
    CreateViews();
    AddHelpMenu(*this);
    MarkTablesSaved();
}

TForm1::~TForm1() {
    // The history's stack tells its texts once more as it is cleared on deletion, after this
    // window has stopped being one: nothing of it may reach the window then.
    if (history_ != nullptr)
        history_->stack().disconnect(this);
    // The grids and the spreadsheet page go before the tables and the workbook they show.
    const std::unique_ptr<QWidget> pages(takeCentralWidget());
}

// Layout pixels turned into pixels of the window's current font by scaledToFont.
int TForm1::Scaled(int layoutPixels) const {
    return scaledToFont(fontMetrics(), layoutPixels);
}

// CreateButton casts the layout to QHBoxLayout, so buttons must go only into panels made here.
QWidget* TForm1::CreatePanel(const char* name) {
    auto* panel = new QWidget;
    panel->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(Scaled(4), 0, Scaled(4), 0);
    layout->setSpacing(Scaled(8));
    return panel;
}

QPushButton* TForm1::CreateButton(QWidget* panel, const char* name, const QString& caption,
                                  int width, void (TForm1::*handler)()) {
    auto* button = new QPushButton(caption, panel);
    button->setObjectName(QString::fromLatin1(name));
    // The larger of the scaled width and the size hint, so a long caption is never cut.
    button->setMinimumWidth(std::max(Scaled(width), button->sizeHint().width()));
    button->setFixedHeight(std::max(Scaled(kButtonHeight), button->sizeHint().height()));
    static_cast<QHBoxLayout*>(panel->layout())->addWidget(button);
    // Each click runs its handler through runAction; the member pointer lets two buttons share one
    // handler, as Button5 and Button11 share Button5Click.
    connect(button, &QPushButton::clicked, this,
            [this, handler] { runAction([this, handler] { (this->*handler)(); }); });
    return button;
}

TDBGrid* TForm1::CreateGrid(const char* name, std::vector<TColumn> columns,
                            db::TDataSource& source) {
    // The grid reports failures through the window's error boundary and asks the same user the
    // window asks.
    auto* grid = new TDBGrid(std::move(columns), errors_, user_);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDataSource(&source);
    return grid;
}

void TForm1::CreateComponents() {
    PageControl1 = pageControl("PageControl1", QTabWidget::North);
    // The pages, and the find bar under them.
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControl1, 1);
    // The find bar starts hidden; Ctrl+F, F3 or Shift+F3 shows it.
    findBar_ = new FindBar;
    findBar_->hide();
    layout->addWidget(findBar_);
    setCentralWidget(central);
    connect(findBar_, &FindBar::searchWanted, this,
            [this](SearchDirection direction, bool atCurrent) { Find(direction, atCurrent); });
    // Once the find bar closes, the keyboard goes back to the current grid, if there is one.
    connect(findBar_, &FindBar::closed, this, [this] {
        if (TDBGrid* grid = CurrentGrid())
            grid->setFocus();
    });

    TabSheet1 = page("TabSheet1");
    PageControl3 = pageControl("PageControl3", QTabWidget::North);
    // Tabs drawn as flat buttons.
    PageControl3->setDocumentMode(true);
    TabSheet1->layout()->addWidget(PageControl3);
    // The XLS page is built first, as tab 0, yet the goods page made by the next line becomes
    // current.
    PageControl3->addTab(CreateWorkbookPage(), QStringLiteral("XLS"));
    PageControl3->addTab(CreateGoodsPage(), QStringLiteral("Товари"));
    PageControl3->setCurrentWidget(TabSheet7);
    PageControl1->addTab(TabSheet1, QStringLiteral("Довiдники"));
    PageControl1->addTab(CreateReportsPage(), QStringLiteral("Протоколи"));
    PageControl1->setCurrentWidget(TabSheet1);

    // PC2 and PageControl4 are set only by the page builders above, so this loop must come after
    // them.
    for (QTabWidget* control : {PageControl1, PageControl3, PC2, PageControl4})
        connect(control, &QTabWidget::currentChanged, this, &TForm1::UpdateStatusBar);
    // The "XLS" page shows the workbook with the rows of the last load.
    connect(PageControl3, &QTabWidget::currentChanged, this, [this] {
        // Only a switch to the XLS page fills the workbook; endProgress runs after errors_.run
        // returns, whether the fill failed or not.
        if (PageControl3->currentWidget() != TabSheet6)
            return;
        errors_.run([this] { FillWorkbook(); });
        user_.endProgress();
    });
    // All five sources first only refresh the status bar; the loop below then replaces these
    // handlers for the three goods sources.
    for (db::TDataSource* source :
         {&DataSource1, &DataSource2, &DataSource3, &DataSource4, &DataSource5}) {
        source->OnDataChange = [this](const db::TField*) {
            UpdateStatusBar();
        };
        source->OnStateChange = [this] {
            UpdateStatusBar();
        };
    }
    // What may change the goods tables (not a mere move of the cursor) updates the title's "*".
    modifiedCheck_ = new QTimer(this);
    // The timer runs UpdateTitle once each time it fires.
    modifiedCheck_->setSingleShot(true);
    connect(modifiedCheck_, &QTimer::timeout, this, &TForm1::UpdateTitle);
    for (db::TDataSource* source : {&DataSource1, &DataSource3, &DataSource4}) {
        // A change with no field (a mere move of the cursor) only refreshes the status bar; a
        // field means a value may have changed.
        source->OnDataChange = [this](const db::TField* field) {
            UpdateStatusBar();
            if (field != nullptr)
                ScheduleModifiedCheck();
        };
        source->OnStateChange = [this] {
            UpdateStatusBar();
            ScheduleModifiedCheck();
        };
        // Added or removed rows change the tables too, so they also schedule the check.
        source->OnRowChange = [this](const db::TRowChange&) {
            ScheduleModifiedCheck();
        };
    }
}

QWidget* TForm1::CreateWorkbookPage() {
    TabSheet6 = page("TabSheet6");
    Panel3 = CreatePanel("Panel3");
    // The larger of the scaled 41 pixels and the panel's size hint.
    Panel3->setFixedHeight(std::max(Scaled(kPanelHeight), Panel3->sizeHint().height()));
    Button1 =
        CreateButton(Panel3, "Button1", QStringLiteral("XLS -> BIN"), 75, &TForm1::Button1Click);
    Button3 =
        CreateButton(Panel3, "Button3", QStringLiteral("Новий XLS"), 75, &TForm1::Button3Click);
    Button5 =
        CreateButton(Panel3, "Button5", QStringLiteral("Зберегти"), 75, &TForm1::Button5Click);
    Button6 = CreateButton(Panel3, "Button6", QStringLiteral("Зберегти як..."), 75,
                           &TForm1::Button6Click);
    static_cast<QHBoxLayout*>(Panel3->layout())->addStretch();
    // Both save buttons of the XLS page start disabled.
    Button5->setEnabled(false);
    Button6->setEnabled(false);
    // SPB1 is given the window's own workbook_, which is why the destructor removes the pages
    // before the workbook goes.
    SPB1 = new SpreadsheetView(workbook_);
    SPB1->setObjectName(QStringLiteral("SPB1"));
    TabSheet6->layout()->addWidget(Panel3);
    TabSheet6->layout()->addWidget(SPB1);
    return TabSheet6;
}

QWidget* TForm1::CreateGoodsPage() {
    TabSheet7 = page("TabSheet7");
    Panel1 = CreatePanel("Panel1");
    Button2 =
        CreateButton(Panel1, "Button2", QStringLiteral("Вiдкрити XLS"), 75, &TForm1::Button2Click);
    Button9 =
        CreateButton(Panel1, "Button9", QStringLiteral("Новий XLS"), 75, &TForm1::Button9Click);
    // Button11 runs the same handler as Button5 and starts hidden and disabled.
    Button11 =
        CreateButton(Panel1, "Button11", QStringLiteral("Зберегти XLS"), 83, &TForm1::Button5Click);
    Button12 = CreateButton(Panel1, "Button12", QStringLiteral("Зберегти XLS як..."), 105,
                            &TForm1::Button6Click);
    Button10 = CreateButton(Panel1, "Button10", QStringLiteral("Конвертувати в BIN"), 105,
                            &TForm1::Button10Click);
    Button13 = CreateButton(Panel1, "Button13", QStringLiteral("Вiдкрити BIN"), 89,
                            &TForm1::Button13Click);
    Button7 =
        CreateButton(Panel1, "Button7", QStringLiteral("Додати рядок"), 105, &TForm1::Button7Click);
    Button8 = CreateButton(Panel1, "Button8", QStringLiteral("Видалити рядок"), 105,
                           &TForm1::Button8Click);
    static_cast<QHBoxLayout*>(Panel1->layout())->addStretch();
    // The height is set after the buttons are in, so the hint includes them.
    Panel1->setFixedHeight(std::max(Scaled(kPanelHeight), Panel1->sizeHint().height()));
    Button11->setEnabled(false);
    Button11->setVisible(false);
    Button12->setEnabled(false);
    Button10->setEnabled(false);

    PC2 = pageControl("PC2", QTabWidget::South);
    TabSheet3 = page("TabSheet3");
    TabSheet4 = page("TabSheet4");
    TabSheet5 = page("TabSheet5");
    DBGrid1 = CreateGrid("DBGrid1", goodsGridColumns(), DataSource1);
    DBGrid3 = CreateGrid("DBGrid3", groupsGridColumns(), DataSource3);
    DBGrid4 = CreateGrid("DBGrid4", discountsGridColumns(), DataSource4);
    TabSheet3->layout()->addWidget(DBGrid1);
    TabSheet4->layout()->addWidget(DBGrid3);
    TabSheet5->layout()->addWidget(DBGrid4);
    PC2->addTab(TabSheet3, QStringLiteral("Товари"));
    PC2->addTab(TabSheet4, QStringLiteral("Групи"));
    PC2->addTab(TabSheet5, QStringLiteral("Знижки"));
    PC2->setCurrentIndex(0);
    // The grids' own row keys keep the limits, the defaults and the renumbering of the buttons.
    DBGrid3->NoRoomForRow = [this] {
        return NoRoomForRow(1);
    };
    DBGrid4->NoRoomForRow = [this] {
        return NoRoomForRow(2);
    };
    for (TDBGrid* grid : {DBGrid1, DBGrid3, DBGrid4}) {
        // The grid is captured so SetDefaultValues knows whose defaults to set.
        grid->NewRowValues = [this, grid](db::TDataSet& table) {
            SetDefaultValues(grid, table);
        };
        // Deleting from the grid's own key runs the same path as "Видалити рядок", through
        // runAction.
        grid->OnDeleteRow = [this] {
            runAction([this] { Button8Click(); });
        };
    }

    TabSheet7->layout()->addWidget(Panel1);
    TabSheet7->layout()->addWidget(PC2);
    return TabSheet7;
}

QWidget* TForm1::CreateReportsPage() {
    TabSheet2 = page("TabSheet2");
    Panel2 = CreatePanel("Panel2");
    Button4 = CreateButton(Panel2, "Button4", QStringLiteral("BIN"), 75, &TForm1::Button4Click);
    static_cast<QHBoxLayout*>(Panel2->layout())->addStretch();
    Panel2->setFixedHeight(std::max(Scaled(kPanelHeight), Panel2->sizeHint().height()));
    PageControl4 = pageControl("PageControl4", QTabWidget::South);
    TabSheet8 = page("TabSheet8");
    TabSheet9 = page("TabSheet9");
    // The report grids get no history, marks, defaults or row checks.
    DBGrid2 = CreateGrid("DBGrid2", periodGridColumns(), DataSource2);
    DBGrid5 = CreateGrid("DBGrid5", shiftGridColumns(), DataSource5);
    TabSheet8->layout()->addWidget(DBGrid2);
    TabSheet9->layout()->addWidget(DBGrid5);
    PageControl4->addTab(TabSheet8, QStringLiteral("За перiод"));
    PageControl4->addTab(TabSheet9, QStringLiteral("За зміну"));
    PageControl4->setCurrentIndex(0);
    TabSheet2->layout()->addWidget(Panel2);
    TabSheet2->layout()->addWidget(PageControl4);
    return TabSheet2;
}

void TForm1::CreateStatusBar() {
    recordLabel_ = new QLabel;
    recordLabel_->setObjectName(QStringLiteral("recordLabel"));
    fileLabel_ = new QLabel;
    fileLabel_->setObjectName(QStringLiteral("fileLabel"));
    viewLabel_ = new QLabel;
    viewLabel_->setObjectName(QStringLiteral("viewLabel"));
    marksLabel_ = new QLabel;
    marksLabel_->setObjectName(QStringLiteral("marksLabel"));
    marksLabel_->setToolTip(QStringLiteral(
        "Позначені комірки таблиць: червоні конвертація не прийме, жовті запише інакше, ніж "
        "набрано (або товар повторюється); причину видно в підказці комірки"));
    // The button sits at the right of the status bar, hidden until something shows it.
    allErrorsButton_ = new QPushButton(QStringLiteral("Показати всі помилки"));
    allErrorsButton_->setObjectName(QStringLiteral("allErrorsButton"));
    allErrorsButton_->setToolTip(
        QStringLiteral("Усі комірки, що не пройшли перевірку, з причинами, одним списком"));
    allErrorsButton_->hide();
    connect(allErrorsButton_, &QPushButton::clicked, this, &TForm1::ShowRejectedCells);
    statusBar()->addWidget(recordLabel_);
    statusBar()->addWidget(viewLabel_);
    statusBar()->addWidget(marksLabel_);
    // The file label takes the stretch, so the other labels keep their natural width.
    statusBar()->addWidget(fileLabel_, 1);
    statusBar()->addPermanentWidget(allErrorsButton_);
    // Called once here so the labels hold text before the first change.
    UpdateStatusBar();
}

void TForm1::CreateShortcuts() {
    // Each shortcut belongs to the window and calls its action when activated.
    const auto shortcut = [this](const QKeySequence& keys, auto action) {
        auto* created = new QShortcut(keys, this);
        connect(created, &QShortcut::activated, this, action);
    };
    // The buttons' own state decides, as a click would.
    shortcut(QKeySequence::Open, [this] {
        // Ctrl+O acts only when "Вiдкрити XLS" would take a click.
        if (Button2->isEnabled())
            Button2->click();
    });
    // "Зберегти" writes silently only to a name chosen in "Зберегти XLS як..." here; otherwise
    // it asks for one.
    shortcut(QKeySequence::Save, [this] {
        // Ctrl+S runs Button5Click through runAction when either the XLS page's save or the goods
        // page's "Зберегти XLS як..." is enabled.
        if (Button5->isEnabled() || Button12->isEnabled())
            runAction([this] { Button5Click(); });
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] {
        if (Button12->isEnabled())
            Button12->click();
    });
    shortcut(QKeySequence::Find, [this] { ShowFindBar(); });
    // F3 and Shift+F3 open the find bar instead when it holds no text.
    shortcut(QKeySequence(Qt::Key_F3), [this] { FindAgain(SearchDirection::Forward); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3),
             [this] { FindAgain(SearchDirection::Backward); });
}

} // namespace main_window
