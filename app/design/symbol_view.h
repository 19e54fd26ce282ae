#pragma once

#include "app/design/icon.h"

#include <QtWidgets/QWidget>

namespace tolvane {

// A symbol on its own, sized like text of `size` base points.
class TLSymbolView : public QWidget {
    Q_OBJECT
public:
    TLSymbolView(const TLSymbol &symbol, qreal size, const TLColor &color,
        TLIcon::Weight weight = TLIcon::Weight::regular, QWidget *parent = nullptr);

    void setSymbol(const TLSymbol &symbol);
    void setColor(const TLColor &color);
    const TLSymbol &symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TLSymbol symbol_;
    TLColor color_;
    TLIcon::Weight weight_;
    qreal size_; // base points, measured at the text size when asked
};

} // namespace tolvane
