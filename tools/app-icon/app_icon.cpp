// tolvane-app-icon: draws the program's mark (the brand tile with ">_T", as the animated mark
// shows it at rest) as the desktop's icon, in the icon theme's layout:
//
//   tolvane-app-icon <folder>
//
// writes <folder>/scalable/apps/app.tolvane.desktop.svg and, rendered from that file by Qt's SVG
// renderer, <folder>/<n>x<n>/apps/app.tolvane.desktop.png for the sizes desktops look for.
// scripts/make-app-icon runs it into app/resources/hicolor, which is committed and installed.

#include "app/design/color.h"
#include "client/identity.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextStream>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtSvg/QSvgRenderer>

#include <cstdio>

using namespace tolvane;

namespace {

// The canvas, and the tile inside it with a margin, as icon themes draw their tiles.
constexpr qreal canvas = 256;
constexpr qreal tileSide = 232;
// The animated mark's proportions of its tile.
constexpr qreal cornerShare = 0.26;
constexpr qreal glyphShare = 0.38;
constexpr qreal tighteningShare = 0.04;
constexpr qreal widestShare = 0.8;

const int pngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString number(qreal value)
{
    // Two decimals are always printed first, so the pattern trims only the fraction: 60.32 stays,
    // 12.50 becomes 12.5 and 100.00 becomes 100, not 1.
    return QString::number(value, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString hex(const TLColor &color)
{
    return TL::brand::at(color).name(QColor::HexRgb);
}

// The glyphs as outlines, so no renderer needs the font.
QPainterPath glyphsPath()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setBold(true);
    // 232 * 0.38 = 88.16, so the glyphs start at 88 pixels.
    font.setPixelSize(qRound(tileSide * glyphShare));
    const QString glyphs[3] = {QStringLiteral(">"), QStringLiteral("_"), QStringLiteral("T")};
    const qreal tightening = tileSide * tighteningShare;
    // Only the gap after the first glyph is tightened, by 232 * 0.04 = 9.28. The loop below must
    // advance in the same way, or the row is no longer centred.
    const auto rowWidth = [&](const QFontMetricsF &m) {
        return m.horizontalAdvance(glyphs[0]) - tightening + m.horizontalAdvance(glyphs[1])
            + m.horizontalAdvance(glyphs[2]);
    };
    const qreal widest = tileSide * widestShare;
    // The row may take 232 * 0.8 = 185.6. A row 200 wide at 88 pixels would drop to 81 (81.66
    // rounded down, so it does not overshoot); the floor of 1 keeps the pixel size valid.
    if (const qreal width = rowWidth(QFontMetricsF(font)); width > widest)
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * widest / width))));
    const QFontMetricsF metrics(font);
    QPainterPath path;
    // Matches the nonzero fill rule written into the SVG; the path's default is odd-even, which
    // would punch holes where outlines overlap.
    path.setFillRule(Qt::WindingFill);
    qreal x = canvas / 2 - rowWidth(metrics) / 2;
    // Centres the box from ascent to descent, not the ink: with ascent 80 and descent 20 the
    // baseline is 158 and the box runs from 78 to 178, around 128.
    const qreal baseline = canvas / 2 + (metrics.ascent() - metrics.descent()) / 2;
    for (int i = 0; i < 3; ++i) {
        path.addText(QPointF(x, baseline), font, glyphs[i]);
        x += metrics.horizontalAdvance(glyphs[i]) - (i == 0 ? tightening : 0);
    }
    return path;
}

QString pathData(const QPainterPath &path)
{
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            d += QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
        } else if (e.isLineTo()) {
            d += QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
        } else if (e.isCurveTo()) {
            // Qt stores a cubic curve as three elements: the first control point, then the second
            // and the end point as data elements. All three are read here, and the index skips the
            // two extra ones. Subpaths need no closing command, since filling closes them.
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x),
                         number(end.y));
            i += 2;
        }
    }
    return d;
}

QByteArray markSvg()
{
    // The margin is (256 - 232) / 2 = 12, so both the tile and its diagonal gradient run from 12
    // to 244.
    const qreal edge = (canvas - tileSide) / 2;
    const qreal radius = tileSide * cornerShare;
    QString svg;
    QTextStream out(&svg);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << canvas << "\" height=\""
        << canvas << "\" viewBox=\"0 0 " << canvas << ' ' << canvas << "\">\n"
        << "  <defs>\n"
        << "    <linearGradient id=\"tile\" gradientUnits=\"userSpaceOnUse\" x1=\"" << edge
        << "\" y1=\"" << edge << "\" x2=\"" << edge + tileSide << "\" y2=\"" << edge + tileSide
        << "\">\n"
        << "      <stop offset=\"0\" stop-color=\"" << hex(TL::brand::indigo) << "\"/>\n"
        << "      <stop offset=\"0.5\" stop-color=\"" << hex(TL::brand::indigoLight) << "\"/>\n"
        << "      <stop offset=\"1\" stop-color=\"" << hex(TL::brand::tealLight) << "\"/>\n"
        << "    </linearGradient>\n"
        << "  </defs>\n"
        << "  <rect x=\"" << edge << "\" y=\"" << edge << "\" width=\"" << tileSide
        << "\" height=\"" << tileSide << "\" rx=\"" << number(radius)
        << "\" fill=\"url(#tile)\"/>\n"
        << "  <path fill=\"" << hex(TL::brand::light) << "\" fill-rule=\"nonzero\" d=\""
        << pathData(glyphsPath()) << "\"/>\n"
        << "</svg>\n";
    return svg.toUtf8();
}

bool write(const QString &path, const QByteArray &bytes)
{
    // A folder that could not be made shows up as a failed open below, which gives false, as does
    // a write that takes fewer bytes than given.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the application object, which picks its platform plugin when
    // constructed; no display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: tolvane-app-icon <folder>\n");
        return 2;
    }
    // Qt would quietly substitute another font, and the outlines would come out with different
    // shapes. The font database needs the application object above.
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono"))) {
        std::fprintf(stderr, "tolvane-app-icon: the DejaVu Sans Mono font is not installed\n");
        return 1;
    }
    const QString folder = arguments.at(1);
    const QString name = QString::fromLatin1(identity::bundleIdentifier);
    const QByteArray svg = markSvg();
    if (!write(folder + QStringLiteral("/scalable/apps/") + name + QStringLiteral(".svg"), svg))
        return 1;
    // Loaded from the same bytes just written, so the PNGs and the SVG cannot show different
    // marks.
    QSvgRenderer renderer(svg);
    for (const int size : pngSizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new image holds undefined pixels, and the margin and the space outside the rounded
        // corners are never painted. At size 16 the tile covers 232 * 16 / 256 = 14.5 pixels.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        // Painting must be finished before the image is saved.
        painter.end();
        const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(folder).arg(size).arg(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The first failure ends the run; files already written stay.
        if (!image.save(path, "PNG"))
            return 1;
    }
    return 0;
}
