/*
 * Paints small marks that size themselves: a priority mark, a monospaced text tag, a tinted
 * capsule with a dot and a label, and a count in a filled capsule. Each sizeHint works out the
 * room its paint code needs from the same constants, so a change to a padding or gap has to suit
 * both. The priority mark and the tag keep their drawing in paint functions that take all they
 * draw as arguments, and their widgets' paintEvent goes through these. The priority mark's shape
 * also depends on a stored no-colour setting.
 */
#include "app/design/marks.h"

#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/text_size_root.h"
#include "app/design/texts.h"
#include "core/storage/defaults.h"

#include <QtCore/QtMath>
#include <QtGui/QPainter>

#include <algorithm>

namespace tolvane {

using namespace literals;

namespace {

// Indexed by the number of a TicketPriority::Case, both when reading and when writing, so the
// order has to follow the enum and a new case needs its entry here.
constexpr const char *marksPriorityRaw[] = {"urgent", "high", "normal", "low"};
constexpr qreal marksHaloGrowth = 6; // the urgent halo: 3 points beyond the dot on every side
// Two points less than the halo, so a symbol fits the same square: a dot of 8 gives a symbol of 12
// in a side of 14.
constexpr qreal marksSymbolGrowth = 4;
constexpr qreal marksHaloOpacity = 0.18;
constexpr qreal marksRingWidth = 1.5;

QString marksPriorityName(TicketPriority priority)
{
    switch (priority.value()) {
    case TicketPriority::Case::urgent:
        return DesignText::tr("Urgent");
    case TicketPriority::Case::high:
        return DesignText::tr("High priority");
    case TicketPriority::Case::normal:
        return DesignText::tr("Normal priority");
    case TicketPriority::Case::low:
        break;
    }
    return {}; // a blank mark is not read out
}

} // namespace

// Never fails: a missing value counts as "normal", "HIGH" is lowered and found as high, and an
// unknown word such as "soon" falls back to normal. Spaces are not trimmed, so " high" ends up
// normal as well.
TicketPriority TicketPriority::lenient(const std::optional<QString> &raw)
{
    return fromRawValue(raw.value_or(QStringLiteral("normal")).toLower())
        .value_or(TicketPriority::Case::normal);
}

// The match is exact and case-sensitive: "High" gives nothing here, which is why lenient lowers
// its text first.
std::optional<TicketPriority> TicketPriority::fromRawValue(const QString &raw)
{
    for (const Case value : allCases) {
        if (raw == QLatin1String(marksPriorityRaw[static_cast<int>(value)]))
            return TicketPriority(value);
    }
    return std::nullopt;
}

QString TicketPriority::rawValue() const
{
    return QLatin1String(marksPriorityRaw[static_cast<int>(value_)]);
}

// Asked again on each shapeFor call, so a mark takes up a changed setting at its next paint. An
// absent setting means colour is in use.
bool PriorityDot::noColour()
{
    return TolvaneDefaults::standard().boolean(QLatin1String(noColourKey)).value_or(false);
}

PriorityDot::PriorityDot(TicketPriority priority, qreal size, QWidget *parent)
    : QWidget(parent), priority_(priority), size_(size)
{
    // Fixed, so a tight row never squeezes one mark out of line with the others.
    TLTextSizeRoot::follow(this, [this] { setFixedSize(sizeHint()); });
    setAccessibleName(marksPriorityName(priority_));
}

void PriorityDot::setPriority(TicketPriority priority)
{
    if (priority_ == priority)
        return;
    priority_ = priority;
    setAccessibleName(marksPriorityName(priority_));
    // A repaint is enough: the size depends on size_ alone, so a new priority never moves the
    // row's layout.
    update();
}

QString PriorityDot::spokenName(TicketPriority priority)
{
    return marksPriorityName(priority);
}

PriorityDot::Shape PriorityDot::shape() const
{
    return shapeFor(priority_);
}

// Without colour, urgent and high become two different symbols. Normal and low stay as they are,
// since a ring and a blank already differ by shape.
PriorityDot::Shape PriorityDot::shapeFor(TicketPriority priority)
{
    const bool shapes = noColour();
    switch (priority.value()) {
    case TicketPriority::Case::urgent:
        return shapes ? Shape::urgentSymbol : Shape::haloedDot;
    case TicketPriority::Case::high:
        return shapes ? Shape::highSymbol : Shape::dot;
    case TicketPriority::Case::normal:
        return Shape::ring;
    case TicketPriority::Case::low:
        break;
    }
    return Shape::blank;
}

// Room for the halo is counted in for every priority, so marks of one dot size take the same
// square and line up. A dot of 8 gives 14; 8.5 gives 14.5, rounded up to 15.
int PriorityDot::sideFor(qreal size)
{
    return qCeil(size + marksHaloGrowth);
}

QSize PriorityDot::sizeHint() const
{
    const int side = sideFor(size_);
    return QSize(side, side);
}

void PriorityDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), priority_, size_, this);
}

// The mark is centred in the bounds and not scaled to them: bounds smaller than sideFor(dot) let
// the halo run past their edge. The caller's pen, brush and hints are put back at the end.
void PriorityDot::paint(QPainter &painter, const QRectF &bounds, TicketPriority priority, qreal dot,
    const QWidget *widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = bounds.center();
    const auto square = [&](qreal side) {
        return QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
    };
    painter.setPen(Qt::NoPen);
    switch (shapeFor(priority)) {
    case Shape::blank:
        break;
    case Shape::ring: {
        // A pen is centred on its path, so the ellipse is pulled in by half the ring's width to
        // keep the outer edge at the dot's size. For a dot of 8 the path is 6.5 across, and 0.75
        // of ring on each side brings it back to 8.
        const qreal inset = marksRingWidth / 2;
        painter.setPen(QPen(TL::priorityNormal.resolve(widget), marksRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(square(dot).adjusted(inset, inset, -inset, -inset));
        break;
    }
    case Shape::dot:
        painter.setBrush(TL::priorityHigh.resolve(widget));
        painter.drawEllipse(square(dot));
        break;
    case Shape::haloedDot:
        // The faint halo goes down first and the full-strength dot over it.
        painter.setBrush(TL::urgent.resolve(widget, marksHaloOpacity));
        painter.drawEllipse(square(dot + marksHaloGrowth));
        painter.setBrush(TL::urgent.resolve(widget));
        painter.drawEllipse(square(dot));
        break;
    case Shape::urgentSymbol:
        TLIcon::paint(painter, square(dot + marksSymbolGrowth),
            "exclamationmark.circle"_sym.filled(), TL::urgent.resolve(widget));
        break;
    case Shape::highSymbol:
        TLIcon::paint(painter, square(dot + marksSymbolGrowth), "arrow.up.circle"_sym.filled(),
            TL::priorityHigh.resolve(widget));
        break;
    }
    painter.restore();
}

namespace {

// Added around the text by both size functions and taken off again in paint, so the text gets back
// the width it was measured at.
constexpr QMargins sourceTagPadding{5, 1, 5, 1};
constexpr qreal sourceTagRadius = 4;

TLScaledFont sourceTagFont()
{
    return TLFont::font(12, QFont::Normal, TLFont::Design::monospaced);
}

} // namespace

SourceTag::SourceTag(const QString &source, QWidget *parent) : QWidget(parent), source_(source)
{
    TLFont::set(this, sourceTagFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(source_);
}

TLScaledFont SourceTag::tagFont()
{
    return sourceTagFont();
}

// Measures a tag without a widget, from the tag font itself, where sizeHint uses the widget's
// font(). Text 40 wide and 15 high gives 50 by 17.
QSize SourceTag::sizeFor(const QString &source)
{
    const QFont font = sourceTagFont();
    const QFontMetrics metrics(font);
    return QSize(tlTextWidth(font, source), metrics.height()).grownBy(sourceTagPadding);
}

QSize SourceTag::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(tlTextWidth(font(), source_), metrics.height()).grownBy(sourceTagPadding);
}

void SourceTag::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // paint sets no font of its own, so whoever calls it puts the tag's font on the painter first;
    // otherwise the text would not match the measured size.
    painter.setFont(font());
    paint(painter, rect(), source_, this);
}

void SourceTag::paint(
    QPainter &painter, const QRect &rect, const QString &source, const QWidget *widget)
{
    painter.save();
    const QColor none(Qt::transparent);
    tlOutlined(painter, QRectF(rect), sourceTagRadius, TL::fillSubtle.resolve(widget), none);
    painter.setPen(TL::textSecondary.resolve(widget));
    painter.drawText(
        rect.marginsRemoved(sourceTagPadding), Qt::AlignCenter | Qt::TextSingleLine, source);
    painter.restore();
}

namespace {

constexpr int pillDot = 6;
constexpr int pillGap = 6;
constexpr int pillPadding = TLSpace::s8;
constexpr int pillMinHeight = 20;
constexpr qreal pillFillOpacity = 0.14;
constexpr qreal pillBorderOpacity = 0.32;

TLScaledFont pillFont()
{
    return TLFont::font(12, QFont::DemiBold);
}

} // namespace

StatusPill::StatusPill(const QString &label, const TLColor &hue, QWidget *parent)
    : QWidget(parent), label_(label), hue_(hue)
{
    // The font goes in before the sizing below, because sizeHint measures with font().
    TLFont::set(this, pillFont());
    // Its ideal size whatever the row offers: never stretched, never truncated.
    TLTextSizeRoot::follow(this, [this] { setFixedSize(sizeHint()); });
    setAccessibleName(label_);
}

// This and the factories below pair a label with its hue. The label is looked up once, when the
// pill is made, and the pill belongs to the parent it is given.
StatusPill *StatusPill::open(QWidget *parent)
{
    return new StatusPill(DesignText::tr("Open"), TL::accent, parent);
}

StatusPill *StatusPill::closed(QWidget *parent)
{
    return new StatusPill(DesignText::tr("Closed"), TL::textTertiary, parent);
}

StatusPill *StatusPill::urgent(QWidget *parent)
{
    return new StatusPill(DesignText::tr("Urgent"), TL::urgent, parent);
}

StatusPill *StatusPill::published(QWidget *parent)
{
    return new StatusPill(DesignText::tr("Published"), TL::success, parent);
}

StatusPill *StatusPill::draft(QWidget *parent)
{
    return new StatusPill(DesignText::tr("Draft"), TL::warning, parent);
}

// From left to right: padding, dot, gap, label, padding. A label 30 wide needs 42 plus the two
// paddings. The height stays at 20 until the font's line is taller than that.
QSize StatusPill::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(2 * pillPadding + pillDot + pillGap + tlTextWidth(font(), label_),
        std::max(pillMinHeight, metrics.height()));
}

void StatusPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One hue at three strengths: faint for the fill, stronger for the edge, full for the dot.
    tlOutlined(painter, QRectF(rect()), tlCapsule, hue_.resolve(this, pillFillOpacity),
        hue_.resolve(this, pillBorderOpacity));
    // Kept fractional so the dot is centred at odd heights too: at 21 the middle is 10.5 and the
    // dot runs from 7.5 to 13.5.
    const qreal middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(hue_.resolve(this));
    painter.drawEllipse(QRectF(pillPadding, middle - pillDot / 2.0, pillDot, pillDot));
    painter.setFont(font());
    painter.setPen(TL::textPrimary.resolve(this));
    // The same sum as the left part of sizeHint; if the two drift apart, the label loses room or
    // sits off balance.
    const int x = pillPadding + pillDot + pillGap;
    painter.drawText(QRect(x, 0, width() - x, height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label_);
}

namespace {

constexpr int badgePadding = 6;
// Keeps a short count from shrinking the capsule: a digit 7 wide would need 19 with its paddings
// and gets 20, while digits 16 wide get 28.
constexpr QSize badgeMinimum{20, 18};
constexpr TLColor badgeText = TLColor::hex(0xFFFFFF);

} // namespace

CountBadge::CountBadge(int count, QWidget *parent) : QWidget(parent), count_(count)
{
    // Bold digits; DejaVu and the common desktop fonts draw them at one width already.
    TLFont::set(this, TLFont::font(12, QFont::Bold));
    TLTextSizeRoot::follow(this, [this] { setFixedSize(sizeHint()); });
    setAccessibleName(QString::number(count_));
}

// Zero and negative counts are shown like any other; hiding an empty badge is left to the caller.
void CountBadge::setCount(int count)
{
    if (count_ == count)
        return;
    count_ = count;
    setAccessibleName(QString::number(count_));
    // The size was fixed for the old digits, so it is worked out again: going from 9 to 10 may
    // need more width. The update that follows covers a change such as 3 to 4, where the size can
    // stay the same and cause no repaint.
    setFixedSize(sizeHint());
    update();
}

QSize CountBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(std::max(badgeMinimum.width(),
                     tlTextWidth(font(), QString::number(count_)) + 2 * badgePadding),
        std::max(badgeMinimum.height(), metrics.height()));
}

void CountBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor none(Qt::transparent);
    tlOutlined(painter, QRectF(rect()), tlCapsule, TL::accent.resolve(this), none);
    painter.setFont(font());
    painter.setPen(badgeText.resolve(this));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::number(count_));
}

} // namespace tolvane
