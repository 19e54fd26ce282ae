#pragma once

// Items in rows that wrap: at their size hints, or, with a minimum column width, as an adaptive
// grid (as many equal columns of at least that width as fit, sharing the row's width). Rows are
// as tall as their tallest item; the layout's height follows its width (height-for-width).
// Flowing, the items that end a row and are aligned right (`setAlignment(widget, AlignRight)`)
// sit at its right edge; an item wider than the row gets the row's width.

#include "app/design/arranged_layout.h"
#include "app/design/metrics.h"

namespace tolvane {

class TLFlowLayout : public TLArrangedLayout {
    Q_OBJECT
public:
    explicit TLFlowLayout(QWidget *parent = nullptr, int spacing = TLSpace::s12);

    // 0, the default, flows items at their size hints.
    void setMinimumColumnWidth(int width);
    int minimumColumnWidth() const { return minimumColumnWidth_; }
    // Columns an adaptive grid has at `width` (1 when flowing).
    int columnsFor(int width) const;

    // Items of a row share its middle instead of its top (flowing only).
    void setCentersRows(bool centers);
    bool centersRows() const { return centersRows_; }

    void setSpacing(int spacing) override;
    int spacing() const override { return spacing_; }

    Qt::Orientations expandingDirections() const override { return {}; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;

protected:
    int arrange(const QRect &rect, bool apply) const override;

private:
    int spacing_;
    int minimumColumnWidth_ = 0;
    bool centersRows_ = false;
};

} // namespace tolvane
