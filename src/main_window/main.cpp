// The program: the application with Qt's own texts in Ukrainian, the main window opened
// maximised (or as the user left it), and a file given on the command line opened in it.

#include "main_window/form1.h"
#include "rtl/format_settings.h"
#include "rtl/program_info.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("RX90"));
    QApplication::setApplicationName(QStringLiteral("rx90"));
    QApplication::setApplicationDisplayName(QStringLiteral("Каса Dorvel RX90"));
    QApplication::setApplicationVersion(QString::fromUtf8(rtl::kProgramVersion));
    // The desktop matches the window to its menu entry and icon by this name.
    QApplication::setDesktopFileName(QString::fromUtf8(rtl::kProgramId));
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromUtf8(rtl::kProgramId)));

    // The buttons of message boxes and file dialogs read "Так", "Ні", "Скасувати".
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Ukrainian, QLocale::Ukraine), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    main_window::TForm1 Form1(rtl::FormatSettings::fromEnvironment());
    Form1.RestoreWindowState();
    Form1.show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        QTimer::singleShot(0, &Form1, [&Form1, file = arguments.at(1)] { Form1.OpenFile(file); });
    return QApplication::exec();
}
