/*
 * Draws one line of text at a pixel size reduced to fit the widget's width, then cuts what is
 * still too wide. The fitted font is worked out afresh from the width on each call and not stored,
 * so a resize needs no bookkeeping. Size hints use the unshrunk font, so the text asks for its
 * full width and shrinks only when given less.
 */
#include "app/design/figures/fitted_text.h"

#include "app/design/elide.h"
#include "app/design/font.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace tolvane {

int fittedPixelSize(qreal naturalWidth, qreal available, int pixelSize, qreal minimumScale)
{
    // Rounded up to stay at or above the scale: 24 at 0.55 is 13.2, so 14. The floor of 1 keeps
    // the size valid for Qt.
    const int smallest = std::max(1, static_cast<int>(std::ceil(pixelSize * minimumScale)));
    if (naturalWidth <= available || naturalWidth <= 0)
        return pixelSize;
    // A text 120 wide at size 24 with 90 available scales by 0.75 to 18. A negative width counts
    // as zero and ends at the smallest size.
    const qreal scale = std::max(available, 0.0) / naturalWidth;
    return std::clamp(static_cast<int>(std::floor(pixelSize * scale)), smallest, pixelSize);
}

FittedText::FittedText(const QString &text, const TLScaledFont &font, const TLColor &color,
    qreal minimumScale, Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent),
      text_(text),
      color_(color),
      minimumScale_(minimumScale),
      alignment_(alignment)
{
    TLFont::set(this, font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
    // Past its smallest scale it ends in "…".
    TLElide::allow(this);
}

void FittedText::setText(const QString &text)
{
    if (text_ == text)
        return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void FittedText::setColor(const TLColor &color)
{
    color_ = color;
    update();
}

QFont FittedText::fittedFont(int width) const
{
    QFont fitted = font();
    const int natural = font().pixelSize();
    // Qt reports -1 for a font sized in points; there is no pixel size to scale, so the font is
    // returned unchanged.
    if (natural <= 0)
        return fitted;
    int size = fittedPixelSize(
        QFontMetricsF(font()).horizontalAdvance(text_), width, natural, minimumScale_);
    fitted.setPixelSize(size);
    // Widths do not shrink exactly with the size: step down while the text still overflows.
    const int smallest = fittedPixelSize(1, 0, natural, minimumScale_);
    // The smallest size comes from asking for a width of 1 in a space of 0, so both bounds share
    // one rule. The loop stops there even if the text overflows, which leaves the rest to eliding.
    while (size > smallest && QFontMetricsF(fitted).horizontalAdvance(text_) > width) {
        --size;
        fitted.setPixelSize(size);
    }
    return fitted;
}

QString FittedText::shownText(int width) const
{
    // Must cut the text the same way as paintEvent(), or it would report something other than what
    // is drawn.
    return QFontMetricsF(fittedFont(width)).elidedText(text_, Qt::ElideRight, width);
}

QSize FittedText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))),
        static_cast<int>(std::ceil(metrics.height())));
}

QSize FittedText::minimumSizeHint() const
{
    // The width may go to nothing, but the height stays that of the full font, so shrinking the
    // text does not move what stands below it.
    return QSize(0, sizeHint().height());
}

void FittedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont fitted = fittedFont(width());
    painter.setFont(fitted);
    painter.setPen(color_.resolve(this));
    painter.drawText(rect(), static_cast<int>(alignment_) | Qt::TextSingleLine,
        QFontMetricsF(fitted).elidedText(text_, Qt::ElideRight, width()));
}

} // namespace tolvane
