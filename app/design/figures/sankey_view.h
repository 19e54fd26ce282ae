#pragma once

// How conversations flowed through three stages (came in, first answer, how it ended) as a flow
// diagram inside a report card: a column of nodes per stage and bands between them, each as thick
// as the conversations it carries.

#include "app/design/figures/figure_cards.h"
#include "app/design/figures/sankey_layout.h"

namespace tolvane {

class SankeyView : public ReportCard {
    Q_OBJECT
public:
    explicit SankeyView(const SankeyFlow &flow, QWidget *parent = nullptr);

    const SankeyFlow &flow() const { return flow_; }
    // The diagram's canvas, for its geometry.
    QWidget *canvas() const { return canvas_; }

    // As wide as the canvas asks: the captions wrap where the card is narrower than their line.
    QSize sizeHint() const override;

private:
    SankeyFlow flow_;
    QWidget *captions_ = nullptr;
    QWidget *canvas_ = nullptr;
};

} // namespace tolvane
