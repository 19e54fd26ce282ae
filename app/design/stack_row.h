#pragma once

// Items side by side while the row has room for them, else one under the other: a row that must
// never make its page wider than the column. Side by side an item without a stretch has its
// ideal width (its size hint) and the items with one share the rest by their stretches, each
// kept within its least and greatest width (what one cannot take goes to the others); with no
// stretch anywhere the room is shared equally. The row has room when it holds the stretching
// items at their least widths and the others at their ideal ones. Stacked, each item takes the
// row's width up to its greatest. Every item is as tall as its width needs and sits at the top.
// The row's least width is its widest item's.
// An item given a horizontal alignment (`setAlignment`, a row of buttons) keeps its ideal width
// in both arrangements, at most the row's, at the left; the room it leaves stays empty.
// A row inside another (a widget laid out by a `TLStackRow`) stacks only after the outer one
// has: the outer row counts it at the width its items need side by side.

#include "app/design/arranged_layout.h"
#include "app/design/metrics.h"

#include <QtCore/QHash>

namespace tolvane {

class TLStackRow : public TLArrangedLayout {
    Q_OBJECT
public:
    explicit TLStackRow(QWidget *parent = nullptr, int spacing = TLSpace::s12);

    using QLayout::addWidget;
    void addWidget(QWidget *widget, int stretch);

    // Whether the items stand one under the other at `width` (the layout's own, margins in).
    bool stacksAt(int width) const;
    // The least width at which the items stand side by side, margins in.
    int sideBySideWidth() const;

    // Between items side by side; stacked, the same unless set apart.
    void setSpacing(int spacing) override;
    int spacing() const override { return spacing_; }
    void setStackedSpacing(int spacing);
    // Side by side, items share the row's middle instead of its top.
    void setCentersRow(bool centers);

    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;

protected:
    int arrange(const QRect &rect, bool apply) const override;

private:
    QList<QLayoutItem *> shownItems() const;

    int stretchOf(const QLayoutItem *item) const;
    bool anyStretches(const QList<QLayoutItem *> &items) const;
    // An item's share of the room side by side: 0 for one that keeps its ideal width.
    int weightOf(const QLayoutItem *item, bool anyStretch) const;
    // The room the spacing takes between `count` items side by side.
    int gapsBetween(qsizetype count) const;
    // The width an item has side by side before the stretching items share the rest.
    int sideWidth(const QLayoutItem *item) const;
    QList<int> shareOut(const QList<QLayoutItem *> &items, int room) const;

    QHash<const QLayoutItem *, int> stretches_;
    int spacing_;
    int stackedSpacing_ = -1;
    bool centersRow_ = false;
};

} // namespace tolvane
