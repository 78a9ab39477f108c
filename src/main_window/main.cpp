#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Каса Dorvel RX90"));
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
