#pragma once

// The world map card's figures: dot size and colour, the busiest countries and their counts,
// apart from any painting.

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <optional>

namespace tolvane {

using CountryCounts = QMap<QString, double>;

// The map keeps the band's proportions, 360 wide to 140 high.
inline constexpr double worldMapAspect = 360.0 / 140.0;
double worldMapHeight(double width);
// Dots grow with the map and never fall below 1.2.
double worldMapDotRadius(double width);

// The square of the dot at a place on a map of the given size.
QRectF worldMapDotSquare(double lon, double lat, double width, double height);

// The largest count, 0 for none; counts that are no finite number are left out.
double worldMapLargest(const CountryCounts &counts);

struct WorldMapDotStyle {
    enum class Kind { Plain, Accent, Success };
    Kind kind = Kind::Plain;
    double opacity = 1; // of the accent fill
    double grow = 0;    // added to every side of the dot's square
    friend bool operator==(const WorldMapDotStyle &, const WorldMapDotStyle &) = default;
};
// A dot of a country with `count` tickets, the busiest having `largest`.
WorldMapDotStyle worldMapDotStyle(std::optional<double> count, double largest);

struct CountryCount {
    QString code;
    double count = 0;
    friend bool operator==(const CountryCount &, const CountryCount &) = default;
};
// The busiest countries, most tickets first; equal counts in code order.
QList<CountryCount> worldMapTopCountries(const CountryCounts &counts, qsizetype limit = 5);
// The locale's name of a country, or its code when the locale has none.
QString worldMapCountryName(const QLocale &locale, const QString &code);
// The count as a whole number in the locale's digits and groups; "—" when it is none.
QString worldMapCountText(const QLocale &locale, double count);

} // namespace tolvane
