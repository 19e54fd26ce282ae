/*
 * Computes where a flow diagram's nodes, labels and bands go, and the outline of each band.
 * sankeyLayout takes the node sizes from sankeyTotals, derives one scale from the first column,
 * stacks each column's boxes and moves its labels apart, then places the bands against the
 * finished boxes. Totals and bands skip links by the same contains test, so a link left out of one
 * is left out of the other.
 */
#include "app/design/figures/sankey_layout.h"

#include "core/util/checked_number.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

bool SankeyFlow::contains(const NodeRef &ref) const
{
    return ref.column >= 0 && ref.column < columns.size() && ref.node >= 0
        && ref.node < columns.at(ref.column).size();
}

namespace {

double sankeyColumnX(int column, int columnCount, double width)
{
    // Three stages span the width; two keep the first two places of three.
    const int places = std::max(columnCount, 3) - 1;
    // Taking off the node width puts the last of three columns flush with the right edge: at width
    // 250 they start at 0, 121 and 242, and two columns at 0 and 121.
    return column * (width - sankeyNodeWidth) / places;
}

} // namespace

QList<QList<double>> sankeyTotals(const SankeyFlow &flow)
{
    const qsizetype last = flow.columns.size() - 1;
    QList<QList<double>> out, in;
    for (const auto &column : flow.columns) {
        out.append(QList<double>(column.size(), 0.0));
        in.append(QList<double>(column.size(), 0.0));
    }
    for (const auto &link : flow.links) {
        if (!flow.contains(link.from) || !flow.contains(link.to))
            continue;
        out[link.from.column][link.from.node] += link.value;
        in[link.to.column][link.to.node] += link.value;
    }
    QList<QList<double>> totals = out;
    // Starting at 1 leaves the first column with what leaves it, even when it is also the last. A
    // middle node with 5 in and 3 out counts 5.
    for (qsizetype c = 1; c < flow.columns.size(); ++c) {
        for (qsizetype n = 0; n < totals[c].size(); ++n) {
            // A column that nothing leaves stands for what enters it.
            totals[c][n] = c == last ? in[c][n] : std::max(out[c][n], in[c][n]);
        }
    }
    return totals;
}

SankeyLayout sankeyLayout(
    const SankeyFlow &flow, const QSizeF &canvas, const SankeyTextHeights &text)
{
    SankeyLayout layout;
    const QList<QList<double>> totals = sankeyTotals(flow);
    const int columnCount = static_cast<int>(flow.columns.size());

    // One scale serves all columns, so the height gives up the gaps of the column with the most
    // nodes.
    qsizetype most = 0;
    for (const auto &column : flow.columns)
        most = std::max(most, column.size());
    double firstTotal = 0;
    if (!totals.isEmpty()) {
        for (double total : totals.first())
            firstTotal += total;
    }
    // Nothing to measure (no links, a zero or unusable total) leaves every node at its minimum.
    const double room = canvas.height() - sankeyNodeGap * static_cast<double>(most - 1);
    // With height 262 and at most 3 nodes, 242 is left for bars, and a first column totalling 121
    // gives scale 2. A zero total yields infinity or NaN here, which the next line turns into 0.
    const double scale = room / firstTotal;
    layout.scale = std::isfinite(scale) && scale > 0 && firstTotal > 0 ? scale : 0.0;

    for (int c = 0; c < columnCount; ++c) {
        const double x = sankeyColumnX(c, columnCount, canvas.width());
        // The last of three or more columns ends at the canvas's right edge, so its labels have
        // room only on the left.
        const bool labelOnLeft = columnCount >= 3 && c == columnCount - 1;
        QList<SankeyNodeBox> boxes;
        double y = 0;
        for (double total : totals.at(c)) {
            SankeyNodeBox box;
            box.total = total;
            const double scaled = layout.scale * total;
            const double height = std::isfinite(scaled) ? std::max(scaled, sankeyMinNodeHeight)
                                                        : sankeyMinNodeHeight;
            box.rect = QRectF(x, y, sankeyNodeWidth, height);
            box.showsTotal = height > sankeyTallNode;
            box.labelOnLeft = labelOnLeft;
            const double labelX
                = labelOnLeft ? x - sankeyLabelInset : x + sankeyNodeWidth + sankeyLabelInset;
            const double middle = box.rect.center().y();
            // The two texts of a tall node straddle its middle: with the centre at 40, the label
            // is at 34 and the total at 48.
            box.labelAnchor = QPointF(labelX, box.showsTotal ? middle - 6 : middle);
            box.totalAnchor = QPointF(labelX, middle + 8);
            boxes.append(box);
            y += height + sankeyNodeGap;
        }
        double textFloor = 0; // nor above the canvas
        // Runs top to bottom because each shift sets the floor for the next label. With label
        // height 16 and two nodes of height 2, the centres 1 and 13 become label positions 8 and
        // 24. The boxes stay put, so the bands still meet them.
        for (SankeyNodeBox &box : boxes) {
            const double top = box.labelAnchor.y() - text.label / 2;
            if (top < textFloor) {
                const QPointF down(0, textFloor - top);
                box.labelAnchor += down;
                box.totalAnchor += down;
            }
            textFloor = box.showsTotal ? box.totalAnchor.y() + text.total / 2
                                       : box.labelAnchor.y() + text.label / 2;
        }
        layout.columns.append(boxes);
    }

    // Bands leave and enter each node from its top, stacking in link order.
    QList<QList<double>> outCursor, inCursor;
    // Separate cursors let the bands entering a middle node on its left stack independently of
    // those leaving on its right.
    for (const auto &column : layout.columns) {
        QList<double> tops;
        for (const auto &box : column)
            tops.append(box.rect.top());
        outCursor.append(tops);
        inCursor.append(tops);
    }
    for (qsizetype i = 0; i < flow.links.size(); ++i) {
        const auto &link = flow.links.at(i);
        if (!flow.contains(link.from) || !flow.contains(link.to))
            continue;
        const double scaled = layout.scale * link.value;
        SankeyBand band;
        // Skipped links make a band's place in the list differ from its link's, so the index is
        // kept.
        band.link = static_cast<int>(i);
        band.to = link.to;
        // A thickness that is not finite would spoil the cursors for every later band on these
        // nodes.
        band.thickness = std::isfinite(scaled) ? scaled : 0.0;
        const QRectF &source = layout.columns[link.from.column][link.from.node].rect;
        const QRectF &target = layout.columns[link.to.column][link.to.node].rect;
        double &outY = outCursor[link.from.column][link.from.node];
        double &inY = inCursor[link.to.column][link.to.node];
        band.start = QPointF(source.right(), outY);
        band.end = QPointF(target.left(), inY);
        // The cursors are references into the lists, so this moves the next band's start: at scale
        // 2, values 10 and 5 leaving one node start 0 and 20 below its top.
        outY += band.thickness;
        inY += band.thickness;
        layout.bands.append(band);
    }
    return layout;
}

QPainterPath sankeyBandPath(const SankeyBand &band)
{
    const double x0 = band.start.x(), y0 = band.start.y();
    const double x1 = band.end.x(), y1 = band.end.y();
    // Control points halfway across, level with their own ends, make the band leave and arrive
    // horizontally. The lower edge is the upper one shifted down by the thickness and traced back.
    const double m = (x0 + x1) / 2;
    const double t = band.thickness;
    QPainterPath path(QPointF(x0, y0));
    path.cubicTo(QPointF(m, y0), QPointF(m, y1), QPointF(x1, y1));
    path.lineTo(x1, y1 + t);
    path.cubicTo(QPointF(m, y1 + t), QPointF(m, y0 + t), QPointF(x0, y0 + t));
    path.closeSubpath();
    return path;
}

QString sankeyTotalText(double total)
{
    if (const auto whole = checked::integerFrom(total))
        return QString::number(*whole);
    return QStringLiteral("—");
}

} // namespace tolvane
