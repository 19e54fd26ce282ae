#include "app/design/figures/ring_card.h"

#include "app/design/accessibility.h"

#include "app/design/figures/fitted_text.h"
#include "app/design/figures/ring_bar_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/text_size_root.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

namespace {

constexpr int ringDiameter = 128;
constexpr int ringLine = 12;
constexpr int ringCentreWidth = 88;

// The ring: a track, the segments' arcs clockwise from 12 o'clock, and the two centre texts.
class RingDial : public QWidget {
public:
    RingDial(const QList<RingSegment> &segments, QWidget *parent)
        : QWidget(parent), segments_(segments)
    {
        setFixedSize(ringDiameter + ringLine, ringDiameter + ringLine);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(ringLine / 2.0, ringLine / 2.0, ringDiameter, ringDiameter);

        QPen pen(TL::track.resolve(this), ringLine, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawEllipse(circle);

        QList<double> values;
        for (const RingSegment &segment : segments_)
            values.append(segment.value);
        const QList<RingArc> arcs = ringArcs(values);
        for (qsizetype i = 0; i < arcs.size(); ++i) {
            if (!arcs[i].drawn())
                continue;
            // Qt counts degrees anticlockwise from 3 o'clock.
            QPainterPath arc;
            arc.arcMoveTo(circle, 90 - arcs[i].start * 360);
            arc.arcTo(circle, 90 - arcs[i].start * 360, -(arcs[i].end - arcs[i].start) * 360);
            pen.setColor(segments_[i].color.resolve(this));
            painter.strokePath(arc, pen);
        }
    }

private:
    QList<RingSegment> segments_;
};

} // namespace

RingSegment::RingSegment(
    QString label_, double value_, TLColor color_, std::optional<QString> display_)
    : id(QUuid::createUuid()),
      label(std::move(label_)),
      value(value_),
      color(color_),
      display(std::move(display_))
{ }

ColorDot::ColorDot(const TLColor &color, int diameter, const QString &marks, QWidget *parent)
    : QWidget(parent), color_(color), diameter_(diameter)
{
    setFixedSize(diameter, diameter);
    // The colour ties a legend line to its part of the picture; the dot says which part.
    TLAccessible::setRole(this, QAccessible::Graphic);
    setAccessibleName(marks);
}

void ColorDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_.resolve(this));
    painter.drawEllipse(QRectF(0, 0, diameter_, diameter_));
}

RingCard::RingCard(const QList<RingSegment> &segments, const QString &center,
    const QString &caption, QWidget *parent)
    : QWidget(parent), segments_(segments)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(TLSpace::s20, 18, TLSpace::s20, 18);
    row->setSpacing(TLSpace::s28);

    auto *dial = new RingDial(segments, this);
    auto *centre = new QVBoxLayout(dial);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(2);
    centre->addStretch(1);
    auto *big = new FittedText(center, TLFont::font(26, QFont::Medium, TLFont::Design::monospaced),
        TL::textPrimary, 0.5, Qt::AlignCenter, dial);
    big->setFixedWidth(ringCentreWidth);
    auto *small
        = new FittedText(caption, TLFont::font(12), TL::textSecondary, 0.8, Qt::AlignCenter, dial);
    small->setFixedWidth(ringCentreWidth);
    centre->addWidget(big, 0, Qt::AlignHCenter);
    centre->addWidget(small, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    row->addWidget(dial, 0, Qt::AlignVCenter);

    auto *legend = new QGridLayout();
    legend->setHorizontalSpacing(10);
    legend->setVerticalSpacing(10);
    legend->setColumnStretch(1, 1);
    const TLScaledFont legendFont = TLFont::font(13);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const RingSegment &segment = segments[i];
        const int line = static_cast<int>(i);
        legend->addWidget(
            new ColorDot(segment.color, 8, segment.label, this), line, 0, Qt::AlignVCenter);
        auto *name = new TLLabel(segment.label, legendFont, TL::textBody, this);
        name->setWordWrap(true);
        legend->addWidget(name, line, 1);
        auto *amount = new TLLabel(
            ringAmountText(segment.value, segment.display), legendFont, TL::textPrimary, this);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        legend->addWidget(amount, line, 2, Qt::AlignRight | Qt::AlignVCenter);
        amounts_.append(amount);
    }
    row->addLayout(legend, 1);
    row->setAlignment(legend, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QStringList RingCard::amountTexts() const
{
    QStringList texts;
    for (const QWidget *amount : amounts_)
        texts.append(static_cast<const QLabel *>(amount)->text());
    return texts;
}

void RingCard::paintEvent(QPaintEvent *)
{
    paintFigureSurface(*this);
}

namespace {

// A bar's wrapping name. It keeps Qt's height for the last width asked about while nothing it
// depends on changed: layouts ask again and again in one pass (each level of a nested column
// asks its rows), and a long list would lay every name out each time.
class BarName : public TLLabel {
public:
    BarName(const QString &text, const TLScaledFont &font, const TLColor &color, QWidget *parent)
        : TLLabel(text, font, color, parent)
    { }

    int heightForWidth(int width) const override
    {
        Cache &c = cache_;
        if (c.width == width && c.wrap == wordWrap() && c.margin == margin() && c.indent == indent()
            && c.margins == contentsMargins() && c.text == text() && c.font == font())
            return c.height;
        c = Cache{width, TLLabel::heightForWidth(width), text(), font(), contentsMargins(),
            margin(), indent(), wordWrap()};
        return c.height;
    }

private:
    struct Cache {
        int width = -1;
        int height = 0;
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        bool wrap = false;
    };
    mutable Cache cache_;
};

// The bar under a row: the track across the whole width and the filled part over it.
class BarTrack : public QWidget {
public:
    BarTrack(double fraction, const TLColor &color, QWidget *parent)
        : QWidget(parent), fraction_(fraction), color_(color)
    {
        setFixedHeight(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF whole(rect());
        const qreal radius = whole.height() / 2;
        painter.setBrush(TL::track.resolve(this));
        painter.drawRoundedRect(whole, radius, radius);
        const qreal fill = barFillWidth(fraction_, whole.width());
        if (fill <= 0)
            return;
        painter.setBrush(color_.resolve(this));
        painter.drawRoundedRect(
            QRectF(0, 0, fill, whole.height()), std::min(radius, fill / 2), radius);
    }

private:
    double fraction_;
    TLColor color_;
};

// One bar: the name (wrapping), the secondary text taking what is left and the value on the right
// along the top, the bar 6 below. Placed by hand rather than by two nested layouts a row: a long
// list's layout pass then asks each row once, not each row's layouts again and again.
class BarRow : public QWidget {
public:
    BarRow(const HBar &bar, QWidget *parent) : QWidget(parent)
    {
        name_ = new BarName(bar.label, TLFont::font(13, QFont::DemiBold), TL::textPrimary, this);
        name_->setWordWrap(true);
        sub_ = new FittedText(bar.sub, TLFont::font(12.5), TL::textSecondary, 1.0,
            Qt::AlignLeft | Qt::AlignVCenter, this);
        value_ = new TLLabel(bar.value, TLFont::font(13), TL::textPrimary, this);
        value_->setAlignment(Qt::AlignRight | Qt::AlignTop);
        track_ = new BarTrack(bar.fraction, bar.color, this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // The texts are set once: their measures are taken once, and again at each text size.
        TLTextSizeRoot::follow(this, [this] {
            nameWidth_ = name_->sizeHint().width();
            nameMinimum_ = name_->minimumSizeHint().width();
            subSize_ = sub_->sizeHint();
            valueSize_ = value_->sizeHint();
            updateGeometry();
        });
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return lineHeight(columns(width).name) + lineGap + track_->maximumHeight();
    }
    QSize sizeHint() const override
    {
        const int width = nameWidth_ + gap + subSize_.width() + gap + valueSize_.width();
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override
    {
        const int width = nameMinimum_ + 2 * gap + valueSize_.width();
        return QSize(width, heightForWidth(width));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const Columns c = columns(width());
        const int line = lineHeight(c.name);
        name_->setGeometry(0, 0, c.name, name_->heightForWidth(c.name));
        sub_->setGeometry(c.name + gap, 0, c.sub, subSize_.height());
        value_->setGeometry(width() - c.value, 0, c.value, valueSize_.height());
        track_->setGeometry(0, line + lineGap, width(), track_->maximumHeight());
    }

private:
    static constexpr int gap = 10;
    static constexpr int lineGap = 6;

    struct Columns {
        int name;
        int sub;
        int value;
    };
    // The value at its width, the name at its own up to what is left, the secondary text after.
    Columns columns(int width) const
    {
        const int value = std::min(valueSize_.width(), std::max(0, width));
        const int left = std::max(0, width - value - 2 * gap);
        const int name = std::max(1, std::min(nameWidth_, left));
        return {name, std::max(0, left - name), value};
    }
    int lineHeight(int nameWidth) const
    {
        return std::max({name_->heightForWidth(nameWidth), subSize_.height(), valueSize_.height()});
    }

    BarName *name_;
    FittedText *sub_;
    TLLabel *value_;
    BarTrack *track_;
    int nameWidth_ = 0;
    int nameMinimum_ = 0;
    QSize subSize_;
    QSize valueSize_;
};

} // namespace

HBar::HBar(QString label_, QString sub_, QString value_, double fraction_, TLColor color_)
    : id(QUuid::createUuid()),
      label(std::move(label_)),
      sub(std::move(sub_)),
      value(std::move(value_)),
      fraction(fraction_),
      color(color_)
{ }

HBarList::HBarList(const std::optional<QString> &eyebrow, const QList<HBar> &bars, QWidget *parent)
    : ReportCard(eyebrow, parent)
{
    append(bars);
}

void HBarList::append(const QList<HBar> &bars)
{
    if (bars.isEmpty())
        return;
    bars_.append(bars);
    // The rows come in one block: a widget added to a shown list is shown on the next turn, and
    // each showing lays out the list and every block above it again. Row by row that is a pass
    // over the whole list per row; a block a part makes it one pass per part.
    auto *part = new QWidget(this);
    auto *rows = new QVBoxLayout(part);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(stack()->spacing());
    for (const HBar &bar : bars)
        rows->addWidget(new BarRow(bar, part));
    addContent(part);
}

} // namespace tolvane
