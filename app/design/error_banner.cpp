#include "app/design/error_banner.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/font.h"
#include "app/design/metrics.h"
#include "app/design/symbol_view.h"

#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

namespace tolvane {

using namespace literals;

namespace {

constexpr int bannerOuter = TLSpace::padX::md; // from the edges of what it lies over
constexpr int bannerPadding = 10;
constexpr qreal bannerRadius = TLRadius::row;

// The text's own line breaks kept as breaks inside one paragraph.
QString clampedLines(const QString &text)
{
    QString shown = text;
    shown.replace(u'\n', QChar::LineSeparator);
    return shown;
}

// Long words break where the line ends rather than run past it.
void beginWrapping(QTextLayout &layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
}

} // namespace

ClampedText::ClampedText(
    const QString &text, const TLScaledFont &font, int maxLines, QWidget *parent)
    : QWidget(parent), text_(text), maxLines_(maxLines)
{
    TLFont::set(this, font);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text_);
}

void ClampedText::setText(const QString &text)
{
    if (text_ == text)
        return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void ClampedText::setColor(const TLColor &color)
{
    color_ = color;
    update();
}

void ClampedText::setShrinksTo(qreal least)
{
    leastScale_ = std::clamp(least, 0.1, 1.0);
    updateGeometry();
    update();
}

QStringList ClampedText::linesIn(const QFont &font, int width) const
{
    QStringList lines;
    if (width <= 0)
        return lines;
    const QFontMetrics metrics(font);
    const QString shown = clampedLines(text_);
    QTextLayout layout(shown, font);
    beginWrapping(layout);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines_ - 1) {
            // The last line allowed takes the rest of the text, cut to fit.
            const QString rest = shown.mid(line.textStart()).replace(QChar::LineSeparator, u' ');
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(
            shown.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed());
    }
    layout.endLayout();
    return lines;
}

bool ClampedText::fitsIn(const QFont &font, int width) const
{
    QTextLayout layout(clampedLines(text_), font);
    beginWrapping(layout);
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++count;
    }
    layout.endLayout();
    return count <= maxLines_;
}

QFont ClampedText::fontAt(int width) const
{
    const QFont own = font();
    if (leastScale_ >= 1 || width <= 0 || fitsIn(own, width))
        return own;
    // A point at a time, down to the least size: the largest that holds the whole text.
    const bool pixels = own.pixelSize() > 0;
    const qreal size = pixels ? own.pixelSize() : own.pointSizeF();
    QFont smaller = own;
    for (qreal at = size - 1; at >= size * leastScale_; at -= 1) {
        if (pixels)
            smaller.setPixelSize(qRound(at));
        else
            smaller.setPointSizeF(at);
        if (fitsIn(smaller, width))
            return smaller;
    }
    if (pixels)
        smaller.setPixelSize(qCeil(size * leastScale_));
    else
        smaller.setPointSizeF(size * leastScale_);
    return smaller;
}

QStringList ClampedText::linesAt(int width) const
{
    return linesIn(fontAt(width), width);
}

namespace {

// Rows a glyph of `text` reaches below the font's descent (an underscore does, at some sizes):
// the text needs them too, or they are cut off.
int clampedBelowDescent(const QFontMetrics &metrics, const QString &text)
{
    return std::max(0, metrics.tightBoundingRect(text).bottom() + 1 - metrics.descent());
}

} // namespace

int ClampedText::heightForWidth(int width) const
{
    const QFontMetrics metrics(fontAt(width));
    const auto lines = std::max<qsizetype>(1, linesAt(width).size());
    return int(lines) * metrics.lineSpacing() + clampedBelowDescent(metrics, text_);
}

QSize ClampedText::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = std::min(metrics.horizontalAdvance(text_) + 1, 420);
    return QSize(width, heightForWidth(width));
}

QSize ClampedText::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.averageCharWidth() * 8, metrics.lineSpacing());
}

void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont shown = fontAt(width());
    painter.setFont(shown);
    painter.setPen(color_.resolve(this));
    const QFontMetrics metrics(shown);
    int y = 0;
    for (const QString &line : linesAt(width())) {
        // What reaches below the descent is drawn in the room kept for it.
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, line);
        y += metrics.lineSpacing();
    }
}

ErrorBanner::ErrorBanner(
    const QString &text, const QString &actionTitle, std::function<void()> action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("errorBanner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(TLInsets::all(bannerOuter + bannerPadding));
    row->setSpacing(TLSpace::gapX::sm);
    row->addWidget(
        new TLSymbolView("exclamationmark.triangle"_sym, 13.5, TL::textPrimary, {}, this), 0,
        Qt::AlignVCenter);
    text_ = new ClampedText(text, TLFont::callout(), maxLines, this);
    text_->setObjectName(QStringLiteral("errorText"));
    row->addWidget(text_, 1, Qt::AlignVCenter);
    if (action) {
        auto *button = new TLButton(actionTitle, {}, this);
        button->setObjectName(QStringLiteral("errorAction"));
        connect(button, &QAbstractButton::clicked, this, [action] { action(); });
        row->addWidget(button, 0, Qt::AlignVCenter);
        button_ = button;
    }
    TLAccessible::setAlert(this, text);
}

void ErrorBanner::setText(const QString &text)
{
    text_->setText(text);
    TLAccessible::announce(this, text);
}

QString ErrorBanner::text() const
{
    return text_->text();
}

QStringList ErrorBanner::shownLines() const
{
    return text_->linesAt(text_->width());
}

void ErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box
        = QRectF(rect()).adjusted(bannerOuter, bannerOuter, -bannerOuter, -bannerOuter);
    tlCard(painter, box, TL::surface, bannerRadius, this);
}

} // namespace tolvane
