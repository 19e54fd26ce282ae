#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    QApplication::setOrganizationDomain(QStringLiteral("tolvane.app"));

    QMainWindow window;
    window.setObjectName(QStringLiteral("main"));
    window.setWindowTitle(QStringLiteral("Tolvane"));
    window.setMinimumSize(960, 600);
    window.resize(1180, 760);
    window.show();
    return QApplication::exec();
}
