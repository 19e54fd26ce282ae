/*
 * Shows a week of hourly counts as shaded squares with hour and day labels, in a child widget held
 * by a report card. The child computes one geometry from its width and the text size and uses it
 * for its height, its painting and its tooltip hits, so the cell under the pointer is the one
 * drawn there. Tooltip text comes from the owning card, which keeps the same values and day names
 * as the child.
 */
#include "app/design/figures/heatmap.h"

#include "app/design/card.h"
#include "app/design/figures/heatmap_layout.h"
#include "app/design/font.h"
#include "app/design/plain_text.h"
#include "app/design/text_size.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

// The grid itself: as tall as its width makes the squares.
class HeatmapGrid : public QWidget {
public:
    HeatmapGrid(
        const Heatmap &owner, const HeatValues &values, const QStringList &days, QWidget *parent)
        : QWidget(parent),
          owner_(owner),
          values_(values),
          days_(days),
          hourFont_(TLFont::font(11)),
          dayFont_(TLFont::font(12))
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Hides QWidget::geometry() inside this class. The label column and header go through the text
    // scaling, and the line height is rounded up so a day label fits its row.
    HeatmapGeometry geometry(int width) const
    {
        return heatmapGeometry(width, TextSize::scaled(34), TextSize::scaled(14),
            std::ceil(QFontMetricsF(dayFont_).height()));
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Rounded up so the last row is not clipped by a fraction of a pixel.
        return static_cast<int>(std::ceil(geometry(width).height()));
    }
    QSize sizeHint() const override
    {
        // 17 per hour is a square of 14 and a gap of 3.
        const int width = TextSize::scaled(34) + heatmapHours * 17;
        return QSize(width, heightForWidth(width));
    }
    // 5 per hour leaves squares of 2 beside the gaps of 3. The height is left at 0 because
    // heightForWidth() supplies the real one.
    QSize minimumSizeHint() const override { return QSize(TextSize::scaled(34) + 24 * 5, 0); }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            // The hit test needs the position inside this widget, while showText() below takes the
            // position on the screen.
            const auto cell = geometry(width()).cellAt(help->pos().x(), help->pos().y());
            if (cell)
                QToolTip::showText(help->globalPos(),
                    plainToolTip(owner_.cellTip(cell->first, cell->second)), this);
            else
                QToolTip::hideText();
            // Handled even when no cell is hit: over a gap the old tip is hidden, and QWidget's
            // own tooltip handling is not run.
            return true;
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const HeatmapGeometry g = geometry(width());

        // Hour labels keep their natural size and may run over the empty neighbours.
        painter.setFont(hourFont_);
        painter.setPen(TL::textTertiary.resolve(this));
        const QFontMetricsF hourMetrics(hourFont_);
        for (int hour = 0; hour < heatmapHours; ++hour) {
            const QString label = heatmapHourLabel(hour);
            if (label.isEmpty())
                continue;
            const QRectF cell = g.headerCell(hour);
            painter.drawText(QRectF(cell.left(), cell.top(),
                                 hourMetrics.horizontalAdvance(label) + 1, cell.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
        }

        const QColor ink = TL::textPrimary.resolve(this);
        const QColor empty = TL::heatmapEmpty.resolve(this);
        // Found once before the loop, so all squares of one painting are shaded against the same
        // peak.
        const qint64 peak = heatPeak(values_);
        for (int day = 0; day < heatmapDays; ++day) {
            paintDayLabel(painter, heatmapDayLabel(days_, day), g.labelCell(day));
            for (int hour = 0; hour < heatmapHours; ++hour) {
                // The shade multiplies the ink's own alpha, so a translucent ink stays
                // proportionally lighter: alpha 0.9 at opacity 0.5 gives 0.45. A zero count has no
                // opacity and takes the separate empty colour.
                const auto opacity = heatOpacity(heatValue(values_, day, hour), peak);
                QColor fill = ink;
                if (opacity)
                    fill.setAlphaF(ink.alphaF() * *opacity);
                else
                    fill = empty;
                painter.fillPath(tlRoundedRect(g.square(day, hour), 3), fill);
            }
        }
    }

private:
    // One line, shrinking to 70% before it is cut; never wider than its column.
    void paintDayLabel(QPainter &painter, const QString &label, const QRectF &cell)
    {
        if (label.isEmpty())
            return;
        QFont font = dayFont_;
        const int natural = dayFont_.font().pixelSize();
        // A natural size of 12 gives 8.4, rounded up to 9, so the label stays at or above 70%.
        const int smallest = std::max(1, static_cast<int>(std::ceil(natural * 0.7)));
        int size = natural;
        // Measured again after each step, because text width does not follow the pixel size
        // exactly. At the smallest size the loop ends and eliding deals with any overflow.
        while (size > smallest && QFontMetricsF(font).horizontalAdvance(label) > cell.width()) {
            --size;
            font.setPixelSize(size);
        }
        painter.setFont(font);
        painter.setPen(TL::textSecondary.resolve(this));
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(font).elidedText(label, Qt::ElideRight, cell.width()));
    }

    // Stays valid because the owner is also the parent passed in, and a parent deletes its
    // children.
    const Heatmap &owner_;
    HeatValues values_;
    QStringList days_;
    TLKeptFont hourFont_;
    TLKeptFont dayFont_;
};

} // namespace

Heatmap::Heatmap(const QList<QList<qint64>> &values, const QStringList &days, QWidget *parent)
    : ReportCard(std::nullopt, parent), values_(values), days_(days)
{
    // The grid paints from its own copy while cellTip() reads the card's. Code that changes the
    // values later must update both, or tips and shades will disagree.
    addContent(new HeatmapGrid(*this, values, days, this));
}

QStringList Heatmap::weekdaySymbols()
{
    return heatmapWeekdaySymbols(QLocale());
}

// Uses the default locale at the time of the call, so a tip follows a changed default without
// rebuilding the grid. A day without a name still gets a tip, with its day part empty.
QString Heatmap::cellTip(int day, int hour) const
{
    return heatmapCellTip(heatmapDayLabel(days_, day), heatmapHourName(QLocale(), hour),
        heatValue(values_, day, hour));
}

} // namespace tolvane
