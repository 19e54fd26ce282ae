// tolvane-widget: the desktop widget in the size named on the command line (small, medium or
// large; medium when none is given), or with "--placeholder" its sample.

#include "app/design/appearance.h"
#include "app/design/application.h"
#include "app/design/icon.h"
#include "app/design/texts.h"
#include "client/identity.h"
#include "widget/inbox_widget.h"

#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    tolvane::TLApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(tolvane::identity::widgetApplicationName));
    QApplication::setOrganizationDomain(QStringLiteral("tolvane.app"));
    QApplication::setDesktopFileName(QString::fromLatin1(tolvane::identity::widgetDesktopId));
    QApplication::setWindowIcon(tolvane::TLIcon::applicationIcon());
    tolvane::installAppTexts();

    QStringList arguments = QApplication::arguments().mid(1);
    // "--placeholder": the widget's sample, as a preview of it, read from nothing.
    const bool placeholder = arguments.removeAll(QStringLiteral("--placeholder")) > 0;
    std::optional<tolvane::WidgetFamily> family = tolvane::WidgetFamily::medium;
    if (!arguments.isEmpty())
        family = tolvane::InboxWidget::familyFromName(arguments.first());
    if (!family || arguments.size() > 1) {
        QTextStream(stderr) << "usage: tolvane-widget [--placeholder] [small|medium|large]\n";
        return 2;
    }
    tolvane::TLAppearance::followDesktop();
    tolvane::InboxWidgetWindow window(*family, tolvane::InboxWidget::cacheFolders());
    if (placeholder)
        window.showPlaceholder();
    window.show();
    return app.exec();
}
