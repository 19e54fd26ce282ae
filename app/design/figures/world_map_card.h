#pragma once

// Where a report's tickets come from: a dot map of the world's land whose dots are coloured by
// their country's share of the busiest country, a legend from fewer to more, and the five
// countries with the most tickets.

#include "app/design/figures/world_map_layout.h"

#include <QtWidgets/QWidget>

namespace tolvane {

struct WorldMap;

class WorldMapCard : public QWidget {
    Q_OBJECT
public:
    // `map` must outlive the card (the shared map lives for the process).
    WorldMapCard(const CountryCounts &counts, const WorldMap &map, QWidget *parent = nullptr);

    const CountryCounts &counts() const { return counts_; }
    // The busiest countries as listed: name, then count.
    QList<QPair<QString, QString>> listed() const { return listed_; }
    QWidget *mapCanvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CountryCounts counts_;
    QWidget *canvas_ = nullptr;
    QList<QPair<QString, QString>> listed_;
};

} // namespace tolvane
