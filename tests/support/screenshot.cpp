/*
 * Turns a live widget into PNG files, one per colour scheme. Saving goes through the renderer
 * twice, light then dark, and each pass switches the application-wide scheme, lets the widget
 * settle, grabs it and puts the scheme back. Fonts are pinned separately, before anything is
 * measured.
 */
#include "tests/support/screenshot.h"

#include "app/design/appearance.h"
#include "app/design/font.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QFont>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace tolvane::test {

void pinTestFonts()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    TLFont::setFamilies(QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"));
}

QString screenshotDir()
{
    return QStringLiteral(TOLVANE_SCREENSHOT_DIR);
}

QImage render(QWidget &widget, Scheme scheme)
{
    const Scheme before = TLAppearance::systemScheme();
    TLAppearance::setSystemScheme(scheme);
    if (!widget.isVisible()) {
        // A size set by the caller is kept; only a widget never resized takes its size hint.
        if (!widget.testAttribute(Qt::WA_Resized))
            widget.adjustSize();
        widget.show();
    }
    // Layout requests and palette changes are posted: let them land before drawing.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (QLayout *layout = widget.layout())
        layout->activate();
    const QImage image = widget.grab().toImage();
    TLAppearance::setSystemScheme(before);
    return image;
}

QStringList saveScreenshots(QWidget &widget, const QString &name)
{
    QDir().mkpath(screenshotDir());
    QStringList written;
    for (const auto &[scheme, suffix] :
        {std::pair{Scheme::light, "light"}, std::pair{Scheme::dark, "dark"}}) {
        const QString path
            = QDir(screenshotDir()).filePath(name + u'-' + QLatin1String(suffix) + ".png");
        // A file that fails to save is left out, so fewer than two paths means a failure.
        if (render(widget, scheme).save(path))
            written.append(path);
    }
    return written;
}

} // namespace tolvane::test
