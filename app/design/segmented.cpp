#include "app/design/segmented.h"

#include "app/design/accessibility.h"
#include "app/design/arranged_layout.h"
#include "app/design/card.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>

#include <algorithm>

namespace tolvane {

namespace {

constexpr int trackInset = 2;
constexpr int segmentPadding = TLSpace::s12;
constexpr int segmentMinHeight = 24;
// As a disabled button is drawn: the choice is there to read, not to make.
constexpr qreal segmentDisabledOpacity = 0.4;

class Segment : public QAbstractButton {
public:
    Segment(const QString &title, QWidget *parent) : QAbstractButton(parent)
    {
        setText(title);
        setCheckable(true);
        TLFont::set(this, TLFont::of(TLText::body.withWeight(QFont::Medium)));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // One choice of several, exactly one of them made.
        TLAccessible::setRole(this, QAccessible::RadioButton);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(text()) + 2 * segmentPadding,
            std::max(segmentMinHeight, metrics.height() + TLSpace::s8));
    }
    // A segment's title is read whole.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(segmentDisabledOpacity);
        if (isChecked())
            tlCard(painter, QRectF(rect()), TL::controlFill, TLRadius::chip, this);
        if (TLFocus::visible(this))
            TLFocus::paintRing(painter, QRectF(rect()), TLRadius::chip, this);
        painter.setPen((isChecked() ? TL::textPrimary : TL::textSecondary).resolve(this));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

// The segments side by side while they fit, sharing what the track has beyond their titles;
// narrower, in rows of equal columns as wide as the widest title, so no title is ever cut and the
// control never makes its column scroll sideways.
class SegmentRows : public TLArrangedLayout {
public:
    explicit SegmentRows(QWidget *parent) : TLArrangedLayout(parent)
    {
        setContentsMargins(trackInset, trackInset, trackInset, trackInset);
    }

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override
    {
        int width = gaps(items().size());
        for (const QLayoutItem *item : items())
            width += item->sizeHint().width();
        return QSize(width, rowHeight()) + margins();
    }
    QSize minimumSize() const override { return QSize(widest(), rowHeight()) + margins(); }

protected:
    int arrange(const QRect &rect, bool apply) const override;

private:
    QSize margins() const
    {
        const QMargins m = contentsMargins();
        return QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    int gaps(qsizetype count) const
    {
        return static_cast<int>(std::max<qsizetype>(0, count - 1)) * trackInset;
    }
    int widest() const
    {
        int width = 0;
        for (const QLayoutItem *item : items())
            width = std::max(width, item->sizeHint().width());
        return width;
    }
    int rowHeight() const
    {
        int height = 0;
        for (const QLayoutItem *item : items())
            height = std::max(height, item->sizeHint().height());
        return height;
    }
};

int SegmentRows::arrange(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect inner = rect.marginsRemoved(m);
    const auto count = static_cast<int>(items().size());
    if (count == 0)
        return m.top() + m.bottom();
    const int height = rowHeight();
    const int hints = sizeHint().width() - m.left() - m.right();
    if (hints <= inner.width()) {
        // One row: each segment its title's width and an equal share of the rest.
        const int extra = inner.width() - hints;
        int x = inner.left();
        for (int i = 0; i < count; ++i) {
            const int share = extra / count + (i < extra % count ? 1 : 0);
            const int width = items()[i]->sizeHint().width() + share;
            if (apply)
                items()[i]->setGeometry(QRect(x, inner.top(), width, height));
            x += width + trackInset;
        }
        return height + m.top() + m.bottom();
    }
    // Rows of equal columns, as even as the count allows (five in two rows: three and two).
    const int fit = std::max(1, (inner.width() + trackInset) / (widest() + trackInset));
    const int rows = (count + fit - 1) / fit;
    const int columns = (count + rows - 1) / rows;
    const int column = std::max(0, (inner.width() - gaps(columns)) / columns);
    for (int i = 0; apply && i < count; ++i) {
        const int x = inner.left() + (i % columns) * (column + trackInset);
        const int y = inner.top() + (i / columns) * (height + trackInset);
        items()[i]->setGeometry(QRect(x, y, column, height));
    }
    return rows * height + (rows - 1) * trackInset + m.top() + m.bottom();
}

} // namespace

TLSegmented::TLSegmented(QWidget *parent) : QWidget(parent), row_(new SegmentRows(this))
{
    // Its height follows its width (more rows where it is narrow); a fixed height would keep
    // one row's.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    TLAccessible::setRole(this, QAccessible::Grouping);
}

QAbstractButton *TLSegmented::addSegment(
    const QString &title, const QString &value, const QString &objectName)
{
    auto *segment = new Segment(title, this);
    segment->setObjectName(objectName.isEmpty() ? value : objectName);
    const int index = static_cast<int>(segments_.size());
    segments_.append(segment);
    values_.append(value);
    row_->addWidget(segment);
    syncStop();
    connect(segment, &QAbstractButton::clicked, this, [this, index] {
        select(index);
        emit chosen(values_.at(index));
    });
    return segment;
}

void TLSegmented::setCurrentValue(const QString &value)
{
    select(static_cast<int>(values_.indexOf(value)));
}

QString TLSegmented::currentValue() const
{
    return current_ >= 0 ? values_.at(current_) : QString();
}

void TLSegmented::select(int index)
{
    current_ = index;
    for (int i = 0; i < segments_.size(); ++i)
        segments_[i]->setChecked(i == index);
    syncStop();
}

void TLSegmented::syncStop()
{
    // One Tab stop for the whole choice, as a list is: the chosen segment, else the one the
    // focus was last on; the arrows move between the segments, Left and Right as they are drawn.
    TLKeyboard::setListRows(this, segments_,
        current_ >= 0 && current_ < segments_.size() ? segments_[current_] : nullptr, true);
}

void TLSegmented::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(
        tlRoundedRect(QRectF(rect()), TLRadius::control), TL::fillSubtle.resolve(this));
}

} // namespace tolvane
