#pragma once

// A week of activity as 7 rows (Monday first) of 24 hour squares, each shaded by how many tickets
// fell into that hour, inside a report card.

#include "app/design/figures/figure_cards.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace tolvane {

class Heatmap : public ReportCard {
    Q_OBJECT
public:
    // `values`: row d is a day (0 = Monday), value h the tickets of hour h. Missing rows and hours
    // count as zero; missing day labels are empty.
    Heatmap(const QList<QList<qint64>> &values, const QStringList &days, QWidget *parent = nullptr);

    // The locale's short weekday names, Monday first.
    static QStringList weekdaySymbols();

    // The grid's tooltip for a cell.
    QString cellTip(int day, int hour) const;

private:
    QList<QList<qint64>> values_;
    QStringList days_;
};

} // namespace tolvane
