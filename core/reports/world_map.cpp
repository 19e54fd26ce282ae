/*
 * Builds a dotted world map from three packed texts and places coordinates on a drawing area. Dots
 * name their country by index into the code list, and malformed entries are dropped one by one.
 */
#include "core/reports/world_map.h"

#include "core/util/numeric.h"

namespace tolvane {

namespace {

std::optional<qint64> readIndex(QStringView text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

WorldMap WorldMap::parse(const QString &codes, const QString &dots, const QString &labels)
{
    // Empty codes are removed before indexing, so an index counts the remaining ones: with
    // "DE,FR", the dot "2,47,1" belongs to FR.
    const QStringList countries = codes.split(u',', Qt::SkipEmptyParts);
    WorldMap map;
    for (const QString &entry : dots.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(u',', Qt::SkipEmptyParts);
        if (parts.size() != 3)
            continue;
        const auto lon = util::readNumber(parts[0]);
        const auto lat = util::readNumber(parts[1]);
        const auto index = readIndex(parts[2]);
        if (!lon || !lat || !index || *index < 0 || *index >= countries.size())
            continue;
        map.dots.append(Dot{*lon, *lat, countries[*index]});
    }
    for (const QString &entry : labels.split(u';', Qt::SkipEmptyParts)) {
        // Labels put the name first, unlike dots, and keep empty parts so that positions stay
        // fixed.
        const QStringList parts = entry.split(u',');
        if (parts.size() != 3)
            continue;
        const auto lon = util::readNumber(parts[1]);
        const auto lat = util::readNumber(parts[2]);
        if (!lon || !lat)
            continue;
        map.labels.insert(parts[0], LonLat{*lon, *lat});
    }
    return map;
}

const WorldMap &WorldMap::shared()
{
    // Parsed on first use, then shared.
    static const WorldMap map = parse(QString::fromLatin1(WorldMapData::codes()),
        QString::fromLatin1(WorldMapData::dots()), QString::fromLatin1(WorldMapData::labels()));
    return map;
}

// Longitude 0 lands at half the width; north maps to 0 and south to the full height, without
// clamping.
WorldMap::Point WorldMap::project(double lon, double lat, double width, double height)
{
    return Point{(lon + 180) / 360 * width, (north - lat) / (north - south) * height};
}

} // namespace tolvane
