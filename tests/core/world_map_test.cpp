#include "core/reports/world_map.h"
#include "tests/core/print_qt.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

namespace tolvane {
namespace world_map_test {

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
