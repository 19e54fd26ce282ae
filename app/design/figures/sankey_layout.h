#pragma once

// The flow diagram's data and its geometry: node columns, bar heights, the bands between them and
// where labels go, apart from any painting.

#include "app/design/color.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QPainterPath>

namespace tolvane {

struct SankeyFlow {
    struct Node {
        QString label;
        TLColor color;
        friend bool operator==(const Node &, const Node &) = default;
    };
    struct NodeRef {
        int column = 0;
        int node = 0;
        friend bool operator==(const NodeRef &, const NodeRef &) = default;
    };
    struct Link {
        NodeRef from;
        NodeRef to;
        double value = 0;
        friend bool operator==(const Link &, const Link &) = default;
    };

    QList<QList<Node>> columns; // left to right, each top to bottom
    QList<Link> links;

    bool contains(const NodeRef &ref) const;
    friend bool operator==(const SankeyFlow &, const SankeyFlow &) = default;
};

struct SankeyNodeBox {
    QRectF rect;
    double total = 0;
    // Tall nodes carry their total under the label.
    bool showsTotal = false;
    // Labels sit 6 outside the node: on its right, or on its left in the last of three columns.
    bool labelOnLeft = false;
    QPointF labelAnchor; // the label's leading (or, on the left, trailing) edge at its centre line
    QPointF totalAnchor;
};

struct SankeyBand {
    int link = 0; // index into the flow's links
    SankeyFlow::NodeRef to;
    QPointF start; // top of the band at the source's right edge
    QPointF end;   // top of the band at the destination's left edge
    double thickness = 0;
};

struct SankeyLayout {
    double scale = 0; // points per conversation
    QList<QList<SankeyNodeBox>> columns;
    QList<SankeyBand> bands; // in link order, links naming a missing node left out
};

inline constexpr double sankeyNodeWidth = 8;
inline constexpr double sankeyNodeGap = 10;
inline constexpr double sankeyMinNodeHeight = 2;
inline constexpr double sankeyLabelInset = 6;
inline constexpr double sankeyTallNode = 26;

// Node totals: what leaves a first-column node, what enters a last-column node, the larger of the
// two in between. Links naming a missing node count nowhere.
QList<QList<double>> sankeyTotals(const SankeyFlow &flow);
// Labels (and the totals under them) of one column keep clear of one another: a label that would
// overlap the texts of the node above, or stand above the canvas, moves down just enough.
// `labelHeight` and `totalHeight` are the line heights of the two texts; zero leaves every label at
// its node.
struct SankeyTextHeights {
    double label = 0;
    double total = 0;
};
SankeyLayout sankeyLayout(
    const SankeyFlow &flow, const QSizeF &canvas, const SankeyTextHeights &text = {});
// The band as a closed shape: two cubic curves joined by straight ends.
QPainterPath sankeyBandPath(const SankeyBand &band);
// A node's total as a whole number, or "—" when it is none.
QString sankeyTotalText(double total);

} // namespace tolvane
