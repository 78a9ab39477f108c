// What the desktop relies on when it starts the window: F1 and the "Довідка" menu show "Про
// програму" with the version, the purpose and the licence; a goods database that the desktop
// hands over by its content opens whatever its name.

#include "main_window/about_box.h"
#include "main_window/db_grid.h"
#include "main_window/window_fixture.h"
#include "rtl/program_info.h"
#include "support/register_files.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

using namespace test_window;
using test_support::tableRows;

// The title and text of the message box that the action opens, closed again.
QString aboutBoxOf(const std::function<void()>& action) {
    QString seen;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->windowTitle() + u'|' + box->text();
            box->accept();
        }
    });
    action();
    return seen;
}

TEST_F(Form, F1AndTheHelpMenuShowTheVersionPurposeAndLicence) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.DBGrid1->setFocus();
    const QString byKey = aboutBoxOf([this] { QTest::keyClick(form.DBGrid1, Qt::Key_F1); });
    EXPECT_TRUE(byKey.startsWith(u"Про програму|")) << byKey.toStdString();
    for (const char* part : {"Каса Dorvel RX90", rtl::kProgramVersion, rtl::kProgramLicense,
                             "Готує й перевіряє дані фіскальної каси"})
        EXPECT_TRUE(byKey.contains(QString::fromUtf8(part))) << part << ": " << byKey.toStdString();

    QAction* about = form.menuBar()->findChild<QAction*>(QStringLiteral("aboutAction"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(aboutBoxOf([about] { about->trigger(); }), byKey);
}

TEST_F(Form, AGoodsDatabaseOpensByItsSignatureWhateverItsName) {
    const QString workbook = copyFixture("goods/gnumeric-goods-text.xls", QStringLiteral("a.xls"));
    form.OpenFile(workbook);
    ASSERT_TRUE(form.ConvertOk);
    const QStringList goods = tableRows(form.TT);
    form.Button9Click();

    const QString renamed = path(QStringLiteral("kasa"));
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("a.bin")), renamed));
    form.OpenFile(renamed);
    EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'\n').toStdString();
    EXPECT_EQ(tableRows(form.TT), goods);
    EXPECT_EQ(form.OpenFileName(), renamed);

    // A workbook is still a workbook, whatever its name.
    const QString workbookRenamed = copyFixture("goods/lo-goods-text.xls", QStringLiteral("w.dat"));
    form.OpenFile(workbookRenamed);
    EXPECT_TRUE(form.ConvertOk) << user.messages.join(u'\n').toStdString();
    EXPECT_EQ(form.CurrentWorkbookName(), workbookRenamed);
}

} // namespace
