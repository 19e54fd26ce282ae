#include "app/design/error_banner.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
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

// How much of a long text is laid out at first, doubled until its lines are known.
constexpr qsizetype clampedPiece = 256;

// The width of `text` on one line where it is at most `cap`, else the width of a start of it
// wider than `cap`: no more of it is measured than it takes to know (a preview's last line may
// hold the rest of a long text).
int widthUpTo(const QFontMetrics &metrics, const QString &text, int cap)
{
    for (qsizetype length = 64;; length *= 4) {
        if (length >= text.size())
            return metrics.horizontalAdvance(text);
        if (const int width = metrics.horizontalAdvance(text.left(length)); width > cap)
            return width;
    }
}

} // namespace

ClampedText::ClampedText(
    const QString &text, const TLScaledFont &font, int maxLines, QWidget *parent)
    : QWidget(parent), maxLines_(maxLines)
{
    keepText(text);
    TLFont::set(this, font);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text_);
}

ClampedText::~ClampedText() = default;

void ClampedText::setText(const QString &text)
{
    if (text_ == text)
        return;
    keepText(text);
    forgetFits();
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void ClampedText::keepText(const QString &text)
{
    text_ = text;
    shaped_.reset();
    laid_ = TLBoundedText::laidOut(text_, TLBoundedText::maxChars,
        std::max(TLBoundedText::maxLines, maxLines_ + 1), &laidCut_);
}

void ClampedText::setColor(const TLColor &color)
{
    color_ = color;
    update();
}

void ClampedText::setShrinksTo(qreal least)
{
    leastScale_ = std::clamp(least, 0.1, 1.0);
    forgetFits();
    updateGeometry();
    update();
}

void ClampedText::forgetFits()
{
    fits_.clear();
}

QStringList ClampedText::linesIn(const QFont &font, int width, bool *whole, bool elide) const
{
    *whole = true;
    QStringList lines;
    if (width <= 0)
        return lines;
    const QFontMetrics metrics(font);
    const QString shown = clampedLines(laid_);
    // A long text (a key from the service) is laid out only as far as its lines reach: a piece
    // that needs more lines than are shown, with more than the last line's width after that
    // line's start, shows what the whole text shows. A piece too short for that is doubled.
    // Where a width before took all of it, its layout is kept: all of it at once.
    const qsizetype first = shaped_ && shaped_->font() == font ? shown.size() : clampedPiece;
    for (qsizetype length = first;; length *= 2) {
        const bool all = length >= shown.size();
        // A text of many pieces keeps its layout with its glyphs for the font it is shown in: a
        // layout asks its height at many widths, each then only broken into lines again.
        const bool keep = all && shown.size() > clampedPiece;
        if (keep && (!shaped_ || shaped_->font() != font)) {
            shaped_ = std::make_unique<QTextLayout>(shown, font);
            shaped_->setCacheEnabled(true);
        }
        QTextLayout once(keep ? QString() : all ? shown : shown.left(length), font);
        QTextLayout &layout = keep ? *shaped_ : once;
        const QString part = layout.text();
        const int count = tlLayBrokenWords(layout, Qt::AlignLeft, width, maxLines_ + 1);
        if (!all) {
            if (count <= maxLines_)
                continue;
            const qsizetype lastStart = layout.lineAt(maxLines_ - 1).textStart();
            const int room = width + metrics.maxWidth();
            if (widthUpTo(metrics, part.mid(lastStart), room) <= room)
                continue;
        }
        *whole = all && count <= maxLines_ && !laidCut_;
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout.lineAt(i);
            const bool last = i == maxLines_ - 1;
            if (last && elide) {
                // The last line allowed takes the rest of the text, cut to fit.
                const QString rest = part.mid(line.textStart()).replace(QChar::LineSeparator, u' ');
                lines.append(TLBoundedText::elided(metrics, rest, width));
                break;
            }
            lines.append(part.mid(line.textStart(), line.textLength())
                             .remove(QChar::LineSeparator)
                             .trimmed());
            if (last) {
                // Where only its lines are counted: the line as laid out, and its "…" where the
                // text goes on.
                if (line.textStart() + line.textLength() < part.size() || laidCut_)
                    lines.last() += QChar(TLBoundedText::ellipsis);
                break;
            }
        }
        return lines;
    }
}

namespace {

// Rows a glyph of `text` reaches below the font's descent (an underscore does, at some sizes):
// the text needs them too, or they are cut off.
int clampedBelowDescent(const QFontMetrics &metrics, const QString &text)
{
    return std::max(0, metrics.tightBoundingRect(text).bottom() + 1 - metrics.descent());
}

} // namespace

const ClampedText::Fit &ClampedText::fitAt(int width) const
{
    const QFont own = font();
    if (fitsFont_ != own) {
        fits_.clear();
        fitsFont_ = own;
    }
    if (const auto known = fits_.constFind(width); known != fits_.constEnd())
        return *known;
    if (fits_.size() > 16)
        fits_.clear();
    ++widthsFitted_;
    Fit fit{own, {}, 0};
    // A long text is cut to fit its last line only where it is shown: a layout asks its height
    // at many widths, and cutting shapes all of what follows that line's start.
    fit.elided = laid_.size() <= clampedPiece;
    bool whole = true;
    fit.lines = linesIn(own, width, &whole, fit.elided);
    if (!whole && leastScale_ < 1) {
        // A point at a time, down to the least size: the largest that holds the whole text.
        const bool pixels = own.pixelSize() > 0;
        const qreal size = pixels ? own.pixelSize() : own.pointSizeF();
        const auto setSize = [pixels](QFont &font, qreal at) {
            if (pixels)
                font.setPixelSize(qRound(at));
            else
                font.setPointSizeF(at);
        };
        QFont smaller = own;
        for (qreal at = size - 1; at >= size * leastScale_ && !whole; at -= 1) {
            setSize(smaller, at);
            fit.lines = linesIn(smaller, width, &whole, fit.elided);
        }
        if (!whole) {
            setSize(smaller, pixels ? qCeil(size * leastScale_) : size * leastScale_);
            fit.lines = linesIn(smaller, width, &whole, fit.elided);
        }
        fit.font = smaller;
    }
    const QFontMetrics metrics(fit.font);
    fit.height = int(std::max<qsizetype>(1, fit.lines.size())) * metrics.lineSpacing()
        + clampedBelowDescent(metrics, fit.lines.join(u' '));
    return *fits_.insert(width, fit);
}

QFont ClampedText::fontAt(int width) const
{
    return fitAt(width).font;
}

const ClampedText::Fit &ClampedText::shownAt(int width) const
{
    const Fit &fit = fitAt(width);
    if (fit.elided)
        return fit;
    Fit &shown = fits_[width];
    bool whole = true;
    shown.lines = linesIn(shown.font, width, &whole, true);
    shown.elided = true;
    return shown;
}

QStringList ClampedText::linesAt(int width) const
{
    return shownAt(width).lines;
}

int ClampedText::heightForWidth(int width) const
{
    return fitAt(width).height;
}

QSize ClampedText::sizeHint() const
{
    // The text on one line up to the cap, measured only as far as the cap needs.
    constexpr int most = 420;
    const QFontMetrics metrics(font());
    const int width = std::min(widthUpTo(metrics, laid_, most) + 1, most);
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
    const Fit &fit = shownAt(width());
    painter.setFont(fit.font);
    painter.setPen(color_.resolve(this));
    const QFontMetrics metrics(fit.font);
    int y = 0;
    for (const QString &line : fit.lines) {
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
