// The baseline the launch benchmark compares the program with: one empty QWidget shown at the
// main window's default size, linked against Qt Widgets alone. It runs until it is ended.

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1180, 760);
    window.show();
    return QApplication::exec();
}
