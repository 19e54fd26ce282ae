/*
 * Turns symbols into tinted pixels. A symbol's name and weight choose a compiled-in SVG, which is
 * rendered once per pixel size and colour and then kept in Qt's shared pixmap cache. Direct
 * painting and the icon engine behind buttons both go through that cached path; the engine keeps
 * the unresolved colour and resolves it at each request, so a change of colour leads to another
 * cache entry. The application icon stands apart and is built from PNG files.
 */
#include "app/design/icon.h"

#include "app/design/text_size.h"
#include "client/identity.h"

#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QIcon>
#include <QtGui/QIconEngine>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QWidget>

namespace tolvane {

Q_LOGGING_CATEGORY(designLog, "app.tolvane.desktop.design")

namespace {

constexpr char fillSuffix[] = ".fill";

void warnMissingOnce(const QString &name)
{
    static QSet<QString> warned;
    if (warned.contains(name))
        return;
    warned.insert(name);
    qCWarning(designLog, "no icon for the symbol \"%s\"", qUtf8Printable(name));
}

// Content of 2 by 1 in a 24 by 24 box comes out 24 by 12, starting 6 down. Content with no size,
// as when the reader can't tell the SVG's, takes the whole box.
QRectF fitted(const QSizeF &content, const QRectF &box)
{
    if (content.isEmpty())
        return box;
    const QSizeF size = content.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// Renders the SVG into an image of the target's pixel size and tints every painted pixel. The
// SVG is read through Qt's image plugin, so the SVG library is opened when the first icon is
// drawn rather than at start-up.
QImage tinted(const QString &path, const QSize &pixels, const QColor &color)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QImageReader reader(path, "svg");
    const QRectF box = fitted(QSizeF(reader.size()), QRectF(QPointF(0, 0), pixels));
    // Drawn at the fitted size itself, so the vector drawing stays sharp.
    const QSize drawn = box.size().toSize();
    // A very thin drawing can round away: 100 by 1 fitted into 16 by 16 is 0.16 high, which
    // becomes 0. The image then stays transparent.
    if (drawn.isEmpty())
        return image;
    reader.setScaledSize(drawn);
    const QImage picture = reader.read();
    if (picture.isNull())
        return image;
    QPainter painter(&image);
    painter.drawImage(box.topLeft(), picture);
    // SourceIn keeps the alpha already painted and replaces the colour, so the SVG's own colours
    // don't matter, only its coverage. A translucent `color` thins it further.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

class TokenIconEngine : public QIconEngine {
public:
    TokenIconEngine(
        const TLSymbol &symbol, const TLColor &color, const QWidget *widget, TLIcon::Weight weight)
        : symbol_(symbol), color_(color), widget_(const_cast<QWidget *>(widget)), weight_(weight)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        TLIcon::paint(*painter, QRectF(rect), symbol_, colorFor(mode), weight_);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        return TLIcon::pixmap(symbol_, size, colorFor(mode), scale, weight_);
    }

    QIconEngine *clone() const override { return new TokenIconEngine(*this); }

    QString key() const override { return QStringLiteral("tolvane-symbol"); }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        // Only the disabled mode changes the colour; active and selected icons look like normal
        // ones.
        return (mode == QIcon::Disabled ? TL::textFaint : color_).resolve(widget_.data());
    }

    TLSymbol symbol_;
    TLColor color_;
    // An icon can be copied and outlive its widget; the pointer then reads null instead of
    // dangling.
    QPointer<QWidget> widget_;
    TLIcon::Weight weight_;
};

} // namespace

QString TLSymbol::name() const
{
    QString full = QString::fromLatin1(name_);
    // A name that already ends in the suffix isn't given a second one, so both spellings lead to
    // the same file.
    if (filled_ && !full.endsWith(QLatin1String(fillSuffix)))
        full += QLatin1String(fillSuffix);
    return full;
}

namespace TLIcon {

QString resourcePath(const TLSymbol &symbol, Weight weight)
{
    const QString name = symbol.name();
    // The suffix decides before the weight does: "star.fill" gives ":/icons/fill/star.svg" at any
    // weight, while a bold "star" gives ":/icons/bold/star.svg".
    if (name.endsWith(QLatin1String(fillSuffix))) {
        return QStringLiteral(":/icons/fill/") + name.chopped(qstrlen(fillSuffix))
            + QStringLiteral(".svg");
    }
    const char *folder = weight == Weight::light ? "light"
        : weight == Weight::bold                 ? "bold"
                                                 : "regular";
    return QStringLiteral(":/icons/%1/%2.svg").arg(QLatin1String(folder), name);
}

bool exists(const TLSymbol &symbol, Weight weight)
{
    return QFile::exists(resourcePath(symbol, weight));
}

int side(qreal size)
{
    // Icons sit in a square a quarter larger than the text beside them: the drawing inside the
    // square leaves a margin, so the glyph itself matches the text's height.
    return TextSize::scaled(size * 1.25);
}

QPixmap pixmap(const TLSymbol &symbol, const QSize &size, const QColor &color,
    qreal devicePixelRatio, Weight weight)
{
    const QString path = resourcePath(symbol, weight);
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    if (pixels.isEmpty())
        return QPixmap();
    // Keyed by physical pixels, so 16 at ratio 2 and 32 at ratio 1 share an entry. The path stands
    // for name, form and weight, and the colour includes its alpha.
    const QString key = QStringLiteral("tl-symbol:%1:%2x%3:%4")
                            .arg(path)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(color.rgba64().toArgb32(), 8, 16, QLatin1Char('0'));
    QPixmap cached;
    if (!QPixmapCache::find(key, &cached)) {
        if (!QFile::exists(path)) {
            warnMissingOnce(symbol.name());
            // The blank is cached like a real icon, which spares another file lookup while the
            // entry lasts.
            cached = QPixmap(pixels);
            cached.fill(Qt::transparent);
        } else {
            cached = QPixmap::fromImage(tinted(path, pixels, color));
        }
        QPixmapCache::insert(key, cached);
    }
    // Set after the lookup because a shared entry may carry another ratio; without it, 32 pixels
    // meant for 16 points could draw at twice the size.
    cached.setDevicePixelRatio(devicePixelRatio);
    return cached;
}

void paint(QPainter &painter, const QRectF &rect, const TLSymbol &symbol, const QColor &color,
    Weight weight)
{
    // The largest centred square: a 30 by 20 rectangle gives 20 by 20, starting 5 in. The SVG's
    // own proportions are fitted inside it later.
    const QRectF square = fitted(QSizeF(1, 1), rect);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap image = pixmap(symbol, square.size().toSize(), color, ratio, weight);
    if (!image.isNull())
        painter.drawPixmap(square.topLeft(), image);
}

QIcon icon(const TLSymbol &symbol, const TLColor &color, const QWidget *widget, Weight weight)
{
    return QIcon(new TokenIconEngine(symbol, color, widget, weight));
}

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/mark/%1x%1/apps/%2.png")
                         .arg(size)
                         .arg(QLatin1String(identity::iconName)),
            QSize(size, size));
    return icon;
}

} // namespace TLIcon

} // namespace tolvane
