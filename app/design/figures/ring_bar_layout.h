#pragma once

// Geometry of the ring chart and the bar rows, apart from any painting.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace tolvane {

// One arc of the ring, in fractions of the full circle measured clockwise from 12 o'clock.
struct RingArc {
    double start = 0;
    double end = 0;
    bool drawn() const { return end > start; }
    friend bool operator==(const RingArc &, const RingArc &) = default;
};

// The share a segment takes of the ring: the sum of all values, never less than 1, is the whole
// circle. A value that is not a finite number takes no share.
double ringTotal(const QList<double> &values);
// One arc per value, in order; each is shortened by a small gap when there are several.
QList<RingArc> ringArcs(const QList<double> &values);
inline constexpr double ringGap = 0.008;

// The amount of a legend row: the caller's display text, else the value as a whole number; "—"
// when the value is no finite number within the range of a 64-bit integer.
QString ringAmountText(double value, const std::optional<QString> &display);

// How wide the filled part of a bar of the given width is; the fraction is held to 0...1.
double barFillWidth(double fraction, double width);

} // namespace tolvane
