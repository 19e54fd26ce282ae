#include "core/reports/world_map.h"
#include "tests/support/print_qt.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace tolvane {

inline void PrintTo(const WorldMap::Dot &dot, std::ostream *out)
{
    *out << '{' << dot.lon << ", " << dot.lat << ", " << dot.country.toStdString() << '}';
}

inline void PrintTo(const WorldMap::LonLat &point, std::ostream *out)
{
    *out << '{' << point.lon << ", " << point.lat << '}';
}

namespace world_map_test {

constexpr double gridStep = 2.4;

bool onGrid(const WorldMap::Dot &dot)
{
    const double column = (dot.lon + 178.8) / gridStep;
    const double row = (81.6 - dot.lat) / gridStep;
    return std::abs(column - std::round(column)) < 1e-6 && std::abs(row - std::round(row)) < 1e-6;
}

// The countries whose label lies outside the box of their own dots, grown by one grid step: the
// label of a country narrower than the grid may sit between its one column of dots and the next.
// A country whose dots straddle the antimeridian has a box that runs across it: the box's
// longitudes are the shortest arc holding every dot.
QStringList labelsAwayFromTheirDots(const WorldMap &map)
{
    QHash<QString, QList<WorldMap::Dot>> dotsOf;
    for (const auto &dot : map.dots)
        dotsOf[dot.country].append(dot);
    QStringList away;
    for (auto it = map.labels.cbegin(); it != map.labels.cend(); ++it) {
        const QList<WorldMap::Dot> dots = dotsOf.value(it.key());
        if (dots.isEmpty()) {
            away.append(it.key());
            continue;
        }
        QList<double> lons;
        double south = 90, north = -90;
        for (const auto &dot : dots) {
            lons.append(dot.lon);
            south = std::min(south, dot.lat);
            north = std::max(north, dot.lat);
        }
        std::sort(lons.begin(), lons.end());
        // The arc starts east of the widest gap between neighbouring dots, the gap across the
        // antimeridian included.
        double gap = lons.first() + 360 - lons.last();
        double west = lons.first();
        for (qsizetype i = 0; i + 1 < lons.size(); ++i) {
            if (lons[i + 1] - lons[i] > gap) {
                gap = lons[i + 1] - lons[i];
                west = lons[i + 1];
            }
        }
        const double width = 360 - gap;
        const double east = std::fmod(it->lon - west + 720, 360); // label's offset east of west
        const bool lonInside = east <= width + gridStep || east >= 360 - gridStep;
        const bool latInside = it->lat >= south - gridStep && it->lat <= north + gridStep;
        if (!lonInside || !latInside)
            away.append(it.key());
    }
    away.sort();
    return away;
}

TEST(WorldMap, BuiltInTablesAreWhole)
{
    const WorldMap &map = WorldMap::shared();
    EXPECT_EQ(&map, &WorldMap::shared());
    const QStringList codes = QString::fromLatin1(WorldMapData::codes()).split(u',');
    QStringList sorted = codes;
    sorted.sort();
    EXPECT_EQ(codes, sorted);
    EXPECT_EQ(QSet<QString>(codes.cbegin(), codes.cend()).size(), codes.size());

    // Every dot is a table entry that read, every country has a dot and a label.
    EXPECT_EQ(map.dots.size(), QString::fromLatin1(WorldMapData::dots()).count(u';') + 1);
    QSet<QString> withDots;
    for (const auto &dot : map.dots) {
        withDots.insert(dot.country);
        EXPECT_GE(dot.lon, -180);
        EXPECT_LE(dot.lon, 180);
        EXPECT_GE(dot.lat, WorldMap::south);
        EXPECT_LE(dot.lat, WorldMap::north);
    }
    EXPECT_EQ(withDots, QSet<QString>(codes.cbegin(), codes.cend()));
    EXPECT_EQ(QSet<QString>(map.labels.keyBegin(), map.labels.keyEnd()), withDots);
    EXPECT_GT(map.dots.size(), 1000);
    EXPECT_LT(map.dots.size(), 10000);

    // The grid runs north to south, west to east.
    EXPECT_EQ(map.dots.first(), (WorldMap::Dot{-90.0, 81.6, u"CA"_qs}));
    EXPECT_EQ(map.dots[1], (WorldMap::Dot{-87.6, 81.6, u"CA"_qs}));
}

TEST(WorldMap, BuiltInTablesHoldTheFixedRows)
{
    const WorldMap &map = WorldMap::shared();
    EXPECT_EQ(QString::fromLatin1(WorldMapData::codes()).split(u',').size(), 174);
    EXPECT_EQ(map.labels.size(), 174);

    const QList<std::pair<QString, WorldMap::LonLat>> labels{{u"FJ"_qs, {178.0, -17.8}},
        {u"TZ"_qs, {35.0, -6.1}}, {u"EH"_qs, {-12.6, 24.0}}, {u"CA"_qs, {-101.9, 60.3}},
        {u"US"_qs, {-97.5, 39.5}}, {u"DE"_qs, {9.7, 51.0}}};
    for (const auto &[code, point] : labels)
        EXPECT_EQ(map.labels.value(code), point) << code.toStdString();

    ASSERT_GT(map.dots.size(), 40);
    EXPECT_EQ(map.dots.mid(0, 3),
        (QList<WorldMap::Dot>{
            {-90.0, 81.6, u"CA"_qs}, {-87.6, 81.6, u"CA"_qs}, {-85.2, 81.6, u"CA"_qs}}));

    // The grid ends in the far south of Argentina; 33 single dots of small countries follow, each
    // on its country's label point, for exactly the countries no grid dot hits.
    const qsizetype gridEnd = map.dots.size() - 33;
    EXPECT_EQ(map.dots[gridEnd - 1], (WorldMap::Dot{-66.0, -55.2, u"AR"_qs}));
    EXPECT_EQ(map.dots.mid(gridEnd, 3),
        (QList<WorldMap::Dot>{
            {-72.2, 19.3, u"HT"_qs}, {-77.1, 26.4, u"BS"_qs}, {-58.7, -51.6, u"FK"_qs}}));
    EXPECT_EQ(map.dots.mid(map.dots.size() - 3),
        (QList<WorldMap::Dot>{
            {19.1, 42.8, u"ME"_qs}, {20.9, 42.6, u"XK"_qs}, {-60.9, 11.0, u"TT"_qs}}));
    QSet<QString> onTheGrid;
    for (qsizetype i = 0; i < gridEnd; ++i) {
        EXPECT_TRUE(onGrid(map.dots[i])) << i;
        onTheGrid.insert(map.dots[i].country);
    }
    QSet<QString> single;
    for (qsizetype i = gridEnd; i < map.dots.size(); ++i) {
        const WorldMap::Dot &dot = map.dots[i];
        EXPECT_FALSE(onTheGrid.contains(dot.country)) << dot.country.toStdString();
        EXPECT_FALSE(single.contains(dot.country)) << dot.country.toStdString();
        single.insert(dot.country);
        EXPECT_EQ((WorldMap::LonLat{dot.lon, dot.lat}), map.labels.value(dot.country))
            << dot.country.toStdString();
    }
    EXPECT_EQ(onTheGrid.size() + single.size(), 174);
}

TEST(WorldMap, LabelsLieAmongTheirOwnDots)
{
    EXPECT_EQ(labelsAwayFromTheirDots(WorldMap::shared()), QStringList());

    // Dots on both sides of the antimeridian: the box runs across it, so its middle at 0 degrees
    // (where an average of the longitudes lands) is outside and 180 is inside.
    const QString codes = u"AA,BB,CC"_qs;
    const QString dots
        = u"178.8,-16.8,0;-178.8,-16.8,0;-176.4,-19.2,0;10.8,50.4,1;15.6,50.4,1;10.8,48.0,2"_qs;
    EXPECT_EQ(labelsAwayFromTheirDots(
                  WorldMap::parse(codes, dots, u"AA,180.0,-17.8;BB,13.2,50.4;CC,12.0,46.0"_qs)),
        QStringList());
    EXPECT_EQ(labelsAwayFromTheirDots(
                  WorldMap::parse(codes, dots, u"AA,0.0,-17.8;BB,19.0,50.4;CC,10.8,44.0"_qs)),
        (QStringList{u"AA"_qs, u"BB"_qs, u"CC"_qs}));
    EXPECT_EQ(labelsAwayFromTheirDots(
                  WorldMap::parse(codes, dots, u"AA,170.0,-17.8;BB,13.2,54.0;CC,-179.0,48.0"_qs)),
        (QStringList{u"AA"_qs, u"BB"_qs, u"CC"_qs}));
}

TEST(WorldMap, SkipsUnusableEntries)
{
    const WorldMap map = WorldMap::parse(u"AA,BB,"_qs,
        u"1.0,2.0,0;3.0,4.0,2;5.0,6.0;x,1.0,1;7.0,8.0,-1;9.5,-10.5,+1;;"_qs,
        u"AA,1.0,2.0;BB,x,2;CC,3,4,5;AA,5.0,6.0"_qs);
    EXPECT_EQ(map.dots, (QList<WorldMap::Dot>{{1.0, 2.0, u"AA"_qs}, {9.5, -10.5, u"BB"_qs}}));
    EXPECT_EQ(map.labels, (QHash<QString, WorldMap::LonLat>{{u"AA"_qs, {5.0, 6.0}}}));
}

TEST(WorldMap, ProjectsOntoTheBand)
{
    EXPECT_EQ(WorldMap::project(-180, 82, 360, 140), (WorldMap::Point{0, 0}));
    EXPECT_EQ(WorldMap::project(0, 12, 360, 140), (WorldMap::Point{180, 70}));
    EXPECT_EQ(WorldMap::project(180, -58, 720, 280), (WorldMap::Point{720, 280}));
    EXPECT_EQ(WorldMap::project(0, -72, 360, 140), (WorldMap::Point{180, 154}));
}

} // namespace world_map_test
} // namespace tolvane
