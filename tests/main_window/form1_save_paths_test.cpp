// Nothing the user made is replaced without a question: Ctrl+S, "Зберегти XLS як..." and the
// actions that drop the goods tables, after every way the tables can be filled, with the bytes of
// every file of the folder checked afterwards.

#include "main_window/window_fixture.h"
#include "spreadsheet/workbook.h"
#include "support/register_files.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QStatusBar>
#include <QTest>
#include <functional>

namespace {

using namespace test_window;
using test_support::tableRows;

const QString kReplace = QStringLiteral("уже існує");

// Every file of the folder with its bytes.
QMap<QString, QByteArray> folderFiles(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files.insert(name, fileBytes(QDir(folder).filePath(name)));
    return files;
}

int sheetsOf(const QString& path) {
    spreadsheet::Workbook workbook(comma);
    workbook.LoadFromFile(path);
    return workbook.SheetCount();
}

void pressSave(main_window::TForm1& form) {
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
}

struct Source {
    const char* what;
    // Fills the tables; gives the name Ctrl+S proposes, relative to the test's folder.
    std::function<QString(Window&)> open;
};

const Source kSources[] = {
    {"a workbook of four sheets",
     [](Window& t) {
         t.openWorkbook("goods/lo-goods-four-sheets.xls", QStringLiteral("shop.xls"));
         return QStringLiteral("shop.xls");
     }},
    {"an .xlsx workbook",
     [](Window& t) {
         t.openWorkbook("goods/lo-goods-four-sheets.xlsx", QStringLiteral("shop.xlsx"));
         return QStringLiteral("shop.xlsx");
     }},
    {"an .ods workbook: proposed as .xls",
     [](Window& t) {
         t.openWorkbook("goods/gnumeric-goods-four-sheets.ods", QStringLiteral("shop.ods"));
         return QStringLiteral("shop.xls");
     }},
    {"a goods database beside the user's own workbook of that name",
     [](Window& t) {
         t.openWorkbook("goods/lo-goods-four-sheets.xls", QStringLiteral("kasa.xls"));
         t.form.Button9Click();
         t.user.filesToOpen.push_back(t.path(QStringLiteral("kasa.bin")));
         t.form.runAction([&t] { t.form.Button13Click(); });
         return QStringLiteral("kasa.xls");
     }},
};

TEST_F(Form, CtrlSWritesOnlyANameChosenHereAndEveryReplacementIsAsked) {
    for (const Source& source : kSources) {
        Window t;
        const QString proposed = t.path(source.open(t));
        const QStringList goods = tableRows(t.form.TT);
        ASSERT_FALSE(goods.isEmpty()) << source.what;
        ASSERT_TRUE(t.user.messages.isEmpty()) << source.what;
        const QMap<QString, QByteArray> before = folderFiles(t.dir.path());

        // Ctrl+S asks for a name, proposing the workbook's own, in a kind that is written; a
        // cancelled dialog writes nothing.
        pressSave(t.form);
        EXPECT_EQ(t.user.proposedNames, QStringList{proposed}) << source.what;
        EXPECT_EQ(t.user.filters.back(), u"XLS files|*.xls|XLSX files|*.xlsx") << source.what;
        // The proposal taken as it is: an existing file is not replaced unless the user says so.
        t.user.filesToSave = {proposed};
        t.user.answers = {Answer::No};
        pressSave(t.form);
        const bool proposedExisted = before.contains(QFileInfo(proposed).fileName());
        if (proposedExisted) {
            EXPECT_EQ(folderFiles(t.dir.path()), before) << source.what;
            ASSERT_EQ(t.user.questions.size(), 1) << source.what;
            EXPECT_TRUE(t.user.questions[0].contains(proposed) &&
                        t.user.questions[0].contains(kReplace))
                << t.user.questions[0].toStdString();
            EXPECT_EQ(t.user.proposedNames.size(), 3) << "asked again after No: " << source.what;
        } else {
            // .ods: the .xls beside it is new, so it is written at once; the .ods stays.
            EXPECT_TRUE(t.user.questions.isEmpty()) << source.what;
            EXPECT_TRUE(fileBytes(proposed).startsWith("\xD0\xCF\x11\xE0")) << source.what;
        }

        // A name typed without its extension is asked about with the extension it gets.
        const QString typed = t.path(QStringLiteral("shop"));
        const QString written = t.path(QStringLiteral("shop.xls"));
        const bool existed = QFile::exists(written);
        t.user.questions.clear();
        t.user.filesToSave = {typed};
        t.user.answers = {Answer::Yes};
        ASSERT_TRUE(t.form.runAction([&t] { t.form.Button6Click(); })) << source.what;
        EXPECT_EQ(t.user.questions.size(), existed ? 1 : 0) << source.what;
        if (existed) {
            EXPECT_TRUE(t.user.questions[0].contains(written)) << source.what;
        }
        EXPECT_TRUE(fileBytes(written).startsWith("\xD0\xCF\x11\xE0")) << source.what;
        EXPECT_EQ(sheetsOf(written), 3) << "rebuilt from the template: " << source.what;
        EXPECT_EQ(t.form.statusBar()->currentMessage(),
                  QStringLiteral("Збережено у ") + QDir::toNativeSeparators(written));
        // Every other file is as it was.
        QMap<QString, QByteArray> others = folderFiles(t.dir.path());
        others.remove(QStringLiteral("shop.xls"));
        QMap<QString, QByteArray> expected = before;
        expected.remove(QStringLiteral("shop.xls"));
        EXPECT_EQ(others, expected) << source.what;
        EXPECT_EQ(tableRows(t.form.TT), goods) << source.what;

        // Now Ctrl+S writes that name without a dialog or a question.
        t.user.questions.clear();
        const qsizetype dialogs = t.user.proposedNames.size();
        QFile::remove(written);
        pressSave(t.form);
        EXPECT_EQ(t.user.proposedNames.size(), dialogs) << source.what;
        EXPECT_TRUE(t.user.questions.isEmpty()) << source.what;
        EXPECT_TRUE(QFile::exists(written)) << source.what;
        EXPECT_FALSE(t.form.HasUnsavedChanges());
    }
}

TEST_F(Form, NewWorkbookProposesItsNameAndWritesNothingUntilOneIsChosen) {
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    form.Button7Click();
    user.answers = {Answer::No};
    form.runAction([this] { form.Button9Click(); });
    form.Button7Click();
    pressSave(form);
    EXPECT_EQ(user.proposedNames, QStringList{"test.xls"});
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "no test.xls written";
    QDir::setCurrent(before);
}

// "Новий XLS", "Вiдкрити XLS" and "Вiдкрити BIN" ask before they drop unsaved changes, as
// closing does; the title names the open file and shows "*" while there are changes.
TEST_F(Form, EveryActionThatDropsTheTablesAsksFirst) {
    const QString workbook = openWorkbook("goods/lo-goods-text.xls", QStringLiteral("shop.xls"));
    const QString database = path(QStringLiteral("shop.bin"));
    EXPECT_EQ(shownTitle(), u"shop.xls — Каса Dorvel RX90");
    const QStringList goods = tableRows(form.TT);
    const auto change = [this] {
        form.TT.First();
        form.TT.Edit();
        form.TT.FieldByName(u"NAME").SetAsString(QStringLiteral("Змінено"));
        form.TT.Post();
    };
    change();
    EXPECT_EQ(shownTitle(), u"shop.xls* — Каса Dorvel RX90");

    const struct {
        const char* action;
        std::function<void()> run;
    } actions[] = {
        {"Новий XLS",
         [this] {
             form.Button9Click();
         }},
        {"Вiдкрити XLS",
         [&] {
             user.filesToOpen.push_back(workbook);
             form.Button2Click();
         }},
        {"Вiдкрити BIN",
         [&] {
             user.filesToOpen.push_back(database);
             form.Button13Click();
         }},
    };
    for (const auto& action : actions) {
        // Cancel: nothing happens, no dialog opens.
        user.questions.clear();
        user.filesToOpen.clear();
        user.answers = {Answer::Cancel};
        const qsizetype opened = user.lastFileNames.size();
        ASSERT_TRUE(form.runAction(action.run)) << action.action;
        EXPECT_EQ(user.questions, QStringList{"Зберегти зміни в таблицях?"}) << action.action;
        EXPECT_EQ(user.lastFileNames.size(), opened) << action.action;
        EXPECT_NE(tableRows(form.TT), goods) << "changes kept: " << action.action;
        EXPECT_TRUE(form.HasUnsavedChanges()) << action.action;

        // Yes: "Зберегти XLS як..." proposes the current workbook's own folder and name; a
        // cancelled save keeps the tables.
        user.answers = {Answer::Yes};
        user.proposedNames.clear();
        form.runAction(action.run);
        EXPECT_EQ(user.proposedNames, QStringList{workbook}) << action.action;
        EXPECT_TRUE(form.HasUnsavedChanges()) << action.action;
    }

    // No drops the changes.
    user.answers = {Answer::No};
    user.filesToOpen = {database};
    ASSERT_TRUE(form.runAction([this] { form.Button13Click(); }));
    EXPECT_EQ(tableRows(form.TT), goods);
    EXPECT_EQ(shownTitle(), u"shop.bin — Каса Dorvel RX90");
    // The status bar names the file that is open, and says that the workbook's name is only
    // proposed.
    const QString status = form.findChild<QLabel*>(QStringLiteral("fileLabel"))->text();
    EXPECT_TRUE(status.startsWith(QDir::toNativeSeparators(database)) &&
                status.contains(u"лише пропонована") &&
                status.endsWith(QDir::toNativeSeparators(workbook)))
        << status.toStdString();

    // Yes, and the save done: the action goes on.
    change();
    user.answers = {Answer::Yes};
    user.filesToSave = {path(QStringLiteral("kept.xls"))};
    ASSERT_TRUE(form.runAction([this] { form.Button9Click(); }));
    EXPECT_EQ(form.TT.RecordCount(), 0);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("kept.xls"))));
    EXPECT_EQ(shownTitle(), u"Каса Dorvel RX90");
    form.Button7Click();
    EXPECT_EQ(shownTitle(), u"Нова книга* — Каса Dorvel RX90");
}

// A name whose save failed is no name saved to: the next Ctrl+S asks again.
TEST_F(Form, AFailedSaveLeavesCtrlSAsking) {
    openWorkbook();
    user.filesToSave = {path(QStringLiteral("gone/shop.xls"))};
    EXPECT_FALSE(form.runAction([this] { form.Button6Click(); }));
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages[0].contains(u"gone")) << user.messages[0].toStdString();
    const qsizetype dialogs = user.proposedNames.size();
    pressSave(form);
    EXPECT_EQ(user.proposedNames.size(), dialogs + 1);
    EXPECT_EQ(user.proposedNames.back(), path(QStringLiteral("gone/shop.xls")));
}

} // namespace

namespace {

// Opening a workbook writes the goods database beside it; one of other records that stands there
// already (the register's own, say) is replaced only when the user says so, and the workbook
// opens either way.
TEST_F(Form, OpeningAWorkbookAsksBeforeItReplacesAnotherDatabaseBesideIt) {
    const QString workbook = openWorkbook("goods/lo-goods-text.xls", QStringLiteral("shop.xls"));
    const QString database = path(QStringLiteral("shop.bin"));
    const QByteArray converted = fileBytes(database);
    const QStringList goods = tableRows(form.TT);
    ASSERT_TRUE(user.questions.isEmpty()) << "nothing stood there";

    // The same records: replaced without a word.
    openWorkbook("goods/lo-goods-text.xls", QStringLiteral("shop.xls"));
    EXPECT_TRUE(user.questions.isEmpty());

    const QByteArray own = QByteArray("RX90BASE") + QByteArray::fromHex("070101c0c3f000");
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        QFile file(database);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(own);
        file.close();
        user.questions.clear();
        user.answers = {answer};
        user.filesToOpen.push_back(workbook);
        ASSERT_TRUE(form.runAction([this] { form.Button2Click(); }));
        ASSERT_EQ(user.questions.size(), 1);
        EXPECT_TRUE(user.questions[0].contains(database) && user.questions[0].contains(u"Замінити"))
            << user.questions[0].toStdString();
        EXPECT_EQ(fileBytes(database), answer == Answer::Yes ? converted : own);
        EXPECT_EQ(tableRows(form.TT), goods) << "the workbook opens either way";
        EXPECT_EQ(form.OpenFileName(), workbook);
    }
}

} // namespace
