#include "app/design/segmented.h"

#include "app/design/accessibility.h"
#include "app/design/card.h"
#include "app/design/focus.h"
#include "app/design/font.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>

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

} // namespace

TLSegmented::TLSegmented(QWidget *parent) : QWidget(parent), row_(new QHBoxLayout(this))
{
    row_->setContentsMargins(trackInset, trackInset, trackInset, trackInset);
    row_->setSpacing(trackInset);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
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
}

void TLSegmented::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(
        tlRoundedRect(QRectF(rect()), TLRadius::control), TL::fillSubtle.resolve(this));
}

} // namespace tolvane
