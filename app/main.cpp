#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ryx"));
    QApplication::setApplicationName(QStringLiteral("NCTS"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("NCTS"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
