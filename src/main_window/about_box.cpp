/*
 * Builds the help menu and the about box. AddHelpMenu puts one action on the window's menu bar,
 * and triggering it calls ShowAboutBox, which shows AboutText as rich text in a standard about
 * dialog.
 */
#include "main_window/about_box.h"

#include "main_window/window_caption.h"
#include "main_window/window_help_text.h"
#include "rtl/program_info.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace main_window {

void AddHelpMenu(QMainWindow& window) {
    QMenu* help = window.menuBar()->addMenu(QStringLiteral("&Довідка"));
    help->setObjectName(QStringLiteral("helpMenu"));
    QAction* about = help->addAction(kAboutTitle);
    about->setObjectName(QStringLiteral("aboutAction"));
    about->setShortcut(QKeySequence::HelpContents);
    // F1 works wherever the keyboard is in the window, a grid's open editor included.
    about->setShortcutContext(Qt::WindowShortcut);
    // The window is the connection's context, so the connection, and the captured window reference
    // with it, ends when the window is destroyed.
    QObject::connect(about, &QAction::triggered, &window, [&window] { ShowAboutBox(&window); });
}

QString AboutText() {
    return QStringLiteral("<h3>%1</h3><p>Версія %2</p><p>%3</p>"
                          "<p>Ліцензія: %4. Програму поширюють без жодних гарантій.</p>"
                          "<p>Ті самі перетворення з командного рядка виконує rx90conv "
                          "(<nobr>rx90conv --help</nobr>).</p>")
        .arg(kWindowCaption.toHtmlEscaped(), QString::fromUtf8(rtl::kProgramVersion),
             QString::fromUtf8(kWindowPurpose).toHtmlEscaped(),
             QString::fromUtf8(rtl::kProgramLicense));
}

void ShowAboutBox(QWidget* parent) {
    QMessageBox::about(parent, kAboutTitle, AboutText());
}

} // namespace main_window
