/*
 * Checks the compiled-in icons from two directions: each symbol literal found by scanning the
 * sources must have its icon, and each SVG under :/icons must load and draw. The remaining tests
 * pin how a symbol and weight become a resource path, and which colour the drawn icon takes. The
 * scan reads the source tree from disk as the test runs, so TOLVANE_SOURCE_DIR must point at a
 * tree that is present.
 */
#include "app/design/icon.h"

#include "tests/support/design_fixture.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace tolvane::test {
namespace icon_test {

// Every `"name"_sym` written anywhere in the application's sources.
QSet<QString> symbolsNamedInTheSources()
{
    // Escaped pairs are stepped over, so \" does not end the literal, and \b rejects a longer
    // suffix. The raw string needs its own delimiter because the pattern itself contains )" before
    // _sym.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)+)"_sym\b)re"));
    QSet<QString> names;
    QDirIterator files(QStringLiteral(TOLVANE_SOURCE_DIR "/app"), {"*.h", "*.cpp"}, QDir::Files,
        QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : literal.globalMatch(text))
            names.insert(match.captured(1));
    }
    return names;
}

TEST(Icons, EverySymbolTheCodeNamesHasItsIconInEveryForm)
{
    const QSet<QString> names = symbolsNamedInTheSources();
    // With no names the loop below would check nothing and pass.
    ASSERT_FALSE(names.isEmpty()) << "found no symbol literal under " TOLVANE_SOURCE_DIR "/app";
    for (const QString &name : names) {
        const QByteArray latin = name.toLatin1();
        const TLSymbol symbol(latin.constData());
        EXPECT_TRUE(TLIcon::exists(symbol))
            << latin.constData() << ": add it to app/resources/icons/pick_icons.mjs";
        // Any symbol may be drawn filled (a selected sidebar row) or in another weight.
        EXPECT_TRUE(TLIcon::exists(symbol.filled())) << latin.constData() << " (filled)";
        // A name ending in .fill resolves to the fill folder whatever the weight, so asking for
        // light or bold would only repeat the filled check.
        if (!name.endsWith(QLatin1String(".fill"))) {
            EXPECT_TRUE(TLIcon::exists(symbol, TLIcon::Weight::light)) << latin.constData();
            EXPECT_TRUE(TLIcon::exists(symbol, TLIcon::Weight::bold)) << latin.constData();
        }
    }
}

TEST(Icons, EveryCompiledInIconIsAnSvgThatDraws)
{
    int count = 0;
    QDirIterator files(
        QStringLiteral(":/icons"), {"*.svg"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Read the way the icons are drawn: through Qt's SVG image plugin.
        QImageReader reader(path, "svg");
        EXPECT_FALSE(reader.size().isEmpty()) << path.toStdString();
        // Must be set before read(), which then renders the SVG at 24 by 24 instead of its own
        // size.
        reader.setScaledSize(QSize(24, 24));
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull())
            << path.toStdString() << ": " << reader.errorString().toStdString();
        ++count;
    }
    // Guards against missing resources: with no files the loop never runs and nothing else here
    // would fail.
    EXPECT_GT(count, 300);
}

TEST(Icons, NamesMapToTheirForms)
{
    using namespace literals;
    EXPECT_EQ(
        TLIcon::resourcePath("tray.full"_sym), QStringLiteral(":/icons/regular/tray.full.svg"));
    EXPECT_EQ(TLIcon::resourcePath("tray.full"_sym, TLIcon::Weight::light),
        QStringLiteral(":/icons/light/tray.full.svg"));
    EXPECT_EQ(TLIcon::resourcePath("tray.full"_sym.filled()),
        QStringLiteral(":/icons/fill/tray.full.svg"));
    // The suffix wins over the weight and is dropped from the file name: bold is asked for,
    // fill/tray.full.svg comes back.
    EXPECT_EQ(TLIcon::resourcePath("tray.full.fill"_sym, TLIcon::Weight::bold),
        QStringLiteral(":/icons/fill/tray.full.svg"));
    EXPECT_EQ("tray.full.fill"_sym.filled().name(), QStringLiteral("tray.full.fill"));
    EXPECT_EQ("tray.full"_sym.filled(), "tray.full.fill"_sym);
}

// The colours of the opaque pixels of `image`, and whether any pixel is painted at all.
QSet<QRgb> paintedColours(const QImage &image)
{
    QSet<QRgb> colours;
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb pixel = plain.pixel(x, y);
            // Smoothed edge pixels are partly transparent and are left out, so an icon drawn in
            // one colour gives one entry. Opaque red, 0xFFFF0000, is stored as 0xFF0000; an image
            // with no fully opaque pixel gives an empty set.
            if (qAlpha(pixel) == 255)
                colours.insert(pixel & 0xFFFFFF);
        }
    }
    return colours;
}

TEST(Icons, DrawsInTheTokenColourResolvedForTheWidget)
{
    using namespace literals;
    QWidget lightWidget;
    QWidget darkWidget;
    TLAppearance::pinDark(&darkWidget);
    const QIcon light = TLIcon::icon("checkmark.seal"_sym.filled(), TL::accentText, &lightWidget);
    const QIcon dark = TLIcon::icon("checkmark.seal"_sym.filled(), TL::accentText, &darkWidget);

    const QSet<QRgb> lightColours = paintedColours(light.pixmap(QSize(40, 40)).toImage());
    const QSet<QRgb> darkColours = paintedColours(dark.pixmap(QSize(40, 40)).toImage());
    // Comparing whole sets fails on a stray second colour as well as on an icon that drew nothing.
    EXPECT_EQ(lightColours, QSet<QRgb>({TL::accentText.resolve(Scheme::light).rgb() & 0xFFFFFF}));
    EXPECT_EQ(darkColours, QSet<QRgb>({TL::accentText.resolve(Scheme::dark).rgb() & 0xFFFFFF}));

    const QImage disabled = light.pixmap(QSize(40, 40), QIcon::Disabled).toImage();
    EXPECT_EQ(paintedColours(disabled),
        QSet<QRgb>({TL::textFaint.resolve(Scheme::light).rgb() & 0xFFFFFF}));
}

TEST(Icons, AnUnknownNameDrawsNothing)
{
    const QImage image
        = TLIcon::pixmap(TLSymbol("no.such.symbol"), QSize(16, 16), Qt::red).toImage();
    // Checked first because a null image would also have no colours and pass the next line.
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_TRUE(paintedColours(image).isEmpty());
    EXPECT_FALSE(TLIcon::exists(TLSymbol("no.such.symbol")));
}

} // namespace icon_test
} // namespace tolvane::test
