#include "app/design/appearance.h"
#include "app/design/metrics.h"
#include "app/design/text_size_root.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

using namespace tolvane;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    QApplication::setOrganizationDomain(QStringLiteral("tolvane.app"));
    TLAppearance::followDesktop();

    QMainWindow window;
    window.setObjectName(QStringLiteral("main"));
    window.setWindowTitle(QStringLiteral("Tolvane"));
    window.setMinimumSize(TLLayout::windowMinSize);
    window.resize(TLLayout::windowDefaultSize);
    TLTextSizeRoot::install(&window, [] { return new QWidget; });
    window.show();
    return QApplication::exec();
}
