/*
 * Holds the map's arithmetic as free functions without state: where a dot goes, how large and
 * which colour it is, and which countries to list. The largest count is found first and passed to
 * the style of each dot, so that a paint need not search for it again. Counts are doubles and may
 * be no finite number, which the functions for the largest count, the style and the order each
 * handle on their own.
 */
#include "app/design/figures/world_map_layout.h"

#include "core/reports/icu_formats.h"
#include "core/reports/world_map.h"
#include "core/util/checked_number.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

double worldMapHeight(double width)
{
    return width / worldMapAspect;
}

double worldMapDotRadius(double width)
{
    // At 720 wide the radius is 1.9; the floor takes over below a width of about 455.
    return std::max(width / 360 * 0.95, 1.2);
}

QRectF worldMapDotSquare(double lon, double lat, double width, double height)
{
    const WorldMap::Point centre = WorldMap::project(lon, lat, width, height);
    const double r = worldMapDotRadius(width);
    return QRectF(centre.x - r, centre.y - r, 2 * r, 2 * r);
}

double worldMapLargest(const CountryCounts &counts)
{
    double largest = 0;
    for (double count : counts) {
        // Starting from zero also keeps negative counts out of the result.
        if (std::isfinite(count))
            largest = std::max(largest, count);
    }
    return largest;
}

WorldMapDotStyle worldMapDotStyle(std::optional<double> count, double largest)
{
    // Written as a negation so that a largest value that is not a number is refused along with
    // zero, before the division below.
    if (!count || !std::isfinite(*count) || *count <= 0 || !(largest > 0))
        return {};
    // The square root lifts small counts: 25 of 100 gives a share of 0.5 and an opacity of 0.725,
    // and 49 of 100 gives 0.7, which is past the limit for the success colour.
    const double share = std::sqrt(std::min(*count / largest, 1.0));
    if (share > 0.6)
        return WorldMapDotStyle{WorldMapDotStyle::Kind::Success, 1, 0.4};
    return WorldMapDotStyle{WorldMapDotStyle::Kind::Accent, 0.45 + 0.55 * share, 0.4};
}

QList<CountryCount> worldMapTopCountries(const CountryCounts &counts, qsizetype limit)
{
    QList<CountryCount> all;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        all.append(CountryCount{it.key(), it.value()});
    // The map is in code order already; a stable sort keeps it among equal counts. Counts that
    // are no number go last.
    std::stable_sort(all.begin(), all.end(), [](const CountryCount &a, const CountryCount &b) {
        // A NaN compares false with everything, which would break the ordering the sort relies on.
        const double left = std::isnan(a.count) ? -INFINITY : a.count;
        const double right = std::isnan(b.count) ? -INFINITY : b.count;
        return left > right;
    });
    // A negative limit gives an empty list.
    if (all.size() > limit)
        all.resize(std::max<qsizetype>(limit, 0));
    return all;
}

QString worldMapCountryName(const QLocale &locale, const QString &code)
{
    const QString name = reports::icu::regionName(locale, code);
    return name.isEmpty() ? code : name;
}

QString worldMapCountText(const QLocale &locale, double count)
{
    // Rounded to the nearest whole number, ties to even, as a number formatter without fraction
    // digits writes it.
    if (const auto whole = checked::integerFrom(std::nearbyint(count)))
        return locale.toString(*whole);
    return QStringLiteral("—");
}

} // namespace tolvane
