#pragma once

// Items in rows that wrap: at their size hints, or, with a minimum column width, as an adaptive
// grid (as many equal columns of at least that width as fit, sharing the row's width). Rows are
// as tall as their tallest item; the layout's height follows its width (height-for-width).
// Flowing, the items that end a row and are aligned right (`setAlignment(widget, AlignRight)`)
// sit at its right edge; an item wider than the row gets the row's width.

#include "app/design/metrics.h"

#include <QtWidgets/QLayout>

namespace tolvane {

class TLFlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit TLFlowLayout(QWidget *parent = nullptr, int spacing = TLSpace::s12);
    ~TLFlowLayout() override;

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

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays out in `rect` (only measuring unless `apply`) and answers the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> items_;
    int spacing_;
    int minimumColumnWidth_ = 0;
    bool centersRows_ = false;
};

} // namespace tolvane
