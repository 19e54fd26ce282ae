/*
 * Checks the disk cache, which keeps each entry as a JSON file named after its key, and the widget
 * snapshot stored through it. Values are written and read back through the cache, while small
 * helpers read or plant raw bytes to check the exact file and to feed it broken content. An entry
 * that can't be read as the requested type comes back as nothing. A TempHome must exist before a
 * shared cache is opened, because the folder is found below it. The snapshot tests cover the
 * document's shape, its dates and the rows made from tickets.
 */
#include "client/conversation/tickets.h"
#include "core/services/widget_snapshot.h"
#include "core/storage/defaults.h"
#include "core/storage/disk_cache.h"
#include "tests/support/temp_home.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

namespace tolvane {
namespace disk_cache_test {

using tolvane::operator==;
using tolvane::qHash;

// A small value type for the cache. The list from fields() ties each JSON key to a member and
// serves both writing and reading. Neither member is optional, so a document without "name" does
// not read as a Sample.
struct Sample {
    qint64 id = 0;
    QString name;
    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &Sample::id), field("name", &Sample::name)};
    }
};

// Goes around the cache to show the raw content. A missing file and an empty one both give an
// empty array.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Does not create folders, so the cache must have been opened first. Earlier content is cut off,
// which lets one entry be reused for case after case.
void putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class Cache : public ::testing::Test {
protected:
    // Must stay above the cache: members are built in this order, and the cache looks up its
    // folder when it is opened.
    test::TempHome home;
    DiskCache cache = DiskCache::shared(TolvaneDefaults::appGroup());
};

TEST_F(Cache, LivesInTheGroupFolderAndIsPrivate)
{
    const QString group = home.dataHome() + "/" + TolvaneDefaults::appGroup();
    EXPECT_EQ(cache.directory(), group + "/tolvane-cache");
    const auto folderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
        | QFile::WriteUser | QFile::ExeUser;
    // Nothing has been written yet, so opening the cache is what creates both folders with these
    // permissions.
    EXPECT_EQ(QFileInfo(group).permissions(), folderMode);
    EXPECT_EQ(QFileInfo(cache.directory()).permissions(), folderMode);

    cache.write(Sample{1, QStringLiteral("me")}, QStringLiteral("me"));
    EXPECT_EQ(QFileInfo(cache.filePath(QStringLiteral("me"))).permissions(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Only the entry: no temporary file is left behind.
    EXPECT_EQ(
        QDir(cache.directory()).entryList(QDir::Files), QStringList{QStringLiteral("me.json")});
}

TEST_F(Cache, KeysBecomeFileNamesDirectlyInTheFolder)
{
    struct Case {
        const char *key;
        const char *file;
    };
    // A slash turns into an underscore, so a key can't name a subfolder or a parent. For
    // "../escape" the result is ".._escape.json", one plain file name in which the dots have no
    // meaning.
    const Case cases[] = {
        {"me", "me.json"},
        {"a/b", "a_b.json"},
        {"a/b/c", "a_b_c.json"},
        {"../escape", ".._escape.json"},
        {"/", "_.json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        cache.write(Sample{7, key}, key);
        EXPECT_TRUE(QFileInfo::exists(cache.directory() + "/" + c.file));
        // Reading by the original key shows that lookups use the same mapping as writes.
        EXPECT_EQ(cache.read<Sample>(key)->name, key);
    }
    EXPECT_TRUE(QDir(cache.directory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // This is where "../escape" would have ended up had its slash been kept.
    EXPECT_FALSE(
        QFileInfo::exists(home.dataHome() + "/" + TolvaneDefaults::appGroup() + "/escape.json"));
}

TEST_F(Cache, ScalarsAndListsRoundTrip)
{
    cache.write(true, QStringLiteral("easter-egg-dance-off"));
    // The file is the bare word true, with no object or array around it, so both directions must
    // handle a single value at the top level.
    EXPECT_EQ(fileBytes(cache.filePath(QStringLiteral("easter-egg-dance-off"))), "true");
    EXPECT_EQ(cache.read<bool>(QStringLiteral("easter-egg-dance-off")), true);

    const QList<Sample> page = {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}};
    cache.write(page, QStringLiteral("inbox"));
    EXPECT_EQ(cache.read<QList<Sample>>(QStringLiteral("inbox")), page);
}

TEST_F(Cache, UnreadableEntriesReadAsNothing)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Each case is one way to fail: cut short, incomplete, mistyped, empty, or against the JSON
    // grammar. In the raw literals a backslash stays a backslash, so the file really holds \a; the
    // last case is an ordinary literal, in which \t becomes a real tab byte.
    const Case cases[] = {
        {"not JSON", "{\"id\":1,"},
        {"required key missing", R"({"id":1})"},
        {"wrong type", R"({"id":"1","name":"x"})"},
        {"empty file", ""},
        // Malformed to JSON, though QJsonDocument alone would read them.
        {"a number ending in a point", R"({"id":1.,"name":"x"})"},
        {"a number starting with a point", R"({"id":1,"name":"x","extra":.5})"},
        {"an escape JSON lacks", R"({"id":1,"name":"\a"})"},
        {"a raw tab in a text", "{\"id\":1,\"name\":\"a\tb\"}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        putFile(cache.filePath(QStringLiteral("entry")), c.bytes);
        EXPECT_EQ(cache.read<Sample>(QStringLiteral("entry")), std::nullopt);
    }
    // An entry without a file gives the same answer as a damaged one, so callers handle both in
    // one way.
    EXPECT_EQ(cache.read<Sample>(QStringLiteral("never-written")), std::nullopt);
    // Extra keys are fine.
    putFile(cache.filePath(QStringLiteral("entry")), R"({"id":1,"name":"x","extra":[1]})");
    EXPECT_EQ(cache.read<Sample>(QStringLiteral("entry")), (Sample{1, QStringLiteral("x")}));
}

// A text that opens with U+FEFF keeps it through the file, as it does in a reply.
TEST_F(Cache, TextsKeepALeadingByteOrderMark)
{
    // A UTF-8 decoder may take a leading mark for a signature and drop it, so the text is built to
    // start with one.
    const QString marked = QString(QChar(0xFEFF)) + QStringLiteral("a");
    cache.write(Sample{1, marked}, QStringLiteral("entry"));
    const auto back = cache.read<Sample>(QStringLiteral("entry"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->name, marked);
    // Two units, the mark and the letter; a lost mark would leave one.
    EXPECT_EQ(back->name.size(), 2);
}

TEST_F(Cache, RemoveAndClearNeverFail)
{
    cache.write(Sample{1, QStringLiteral("a")}, QStringLiteral("inbox"));
    cache.write(Sample{2, QStringLiteral("b")}, QStringLiteral("me"));
    cache.remove(QStringLiteral("inbox"));
    cache.remove(QStringLiteral("inbox")); // silent when absent
    EXPECT_EQ(cache.read<Sample>(QStringLiteral("inbox")), std::nullopt);
    EXPECT_TRUE(cache.read<Sample>(QStringLiteral("me")).has_value());

    cache.clear();
    // Clearing empties the folder but must leave it in place, because a write does not create it
    // again.
    EXPECT_TRUE(QFileInfo(cache.directory()).isDir());
    EXPECT_TRUE(QDir(cache.directory()).isEmpty());
    EXPECT_EQ(cache.read<Sample>(QStringLiteral("me")), std::nullopt);
    cache.write(Sample{3, QStringLiteral("c")}, QStringLiteral("me"));
    EXPECT_EQ(cache.read<Sample>(QStringLiteral("me"))->id, 3);
}

TEST_F(Cache, AVanishedFolderFailsWritesUntilCleared)
{
    cache.write(Sample{1, QStringLiteral("a")}, QStringLiteral("me"));
    // Deletes the folder behind the cache's back, as another program might do.
    ASSERT_TRUE(QDir(cache.directory()).removeRecursively());
    // This write is lost without an error: the cache does not bring the folder back by itself,
    // which the next check confirms.
    cache.write(Sample{2, QStringLiteral("b")}, QStringLiteral("me"));
    EXPECT_FALSE(QFileInfo::exists(cache.directory()));
    // Clearing creates the folder again, and the same cache object can be used from here on.
    cache.clear();
    cache.write(Sample{3, QStringLiteral("c")}, QStringLiteral("me"));
    EXPECT_EQ(cache.read<Sample>(QStringLiteral("me"))->id, 3);
}

TEST(CacheLocation, FallsBackToTheCacheFolderWithoutAGroupFolder)
{
    test::TempHome home;
    // A name that is no single folder name forms no group folder.
    const DiskCache cache = DiskCache::shared(QStringLiteral("a/b"));
    EXPECT_EQ(cache.directory(), home.cacheHome() + "/tolvane-cache");
    // The fallback folder must be usable, not just named.
    cache.write(true, QStringLiteral("flag"));
    EXPECT_EQ(cache.read<bool>(QStringLiteral("flag")), true);
}

TEST(CacheLocation, AnEmptyFolderHoldsNothingAndTouchesNothing)
{
    const DiskCache cache{QString()};
    cache.write(true, QStringLiteral("flag"));
    cache.clear();
    EXPECT_EQ(cache.read<bool>(QStringLiteral("flag")), std::nullopt);
    // An empty path means the working directory to QDir, so a careless clear could have deleted
    // the folder the tests run in.
    EXPECT_TRUE(QFileInfo::exists(QDir::currentPath()));
}

// ---- widget snapshot --------------------------------------------------------------------------

WidgetSnapshot sampleSnapshot()
{
    // The first row has all its optional values and the second has none, so one document covers
    // both forms. The 250 ms in the time show whether fractions of a second survive.
    WidgetSnapshot snapshot;
    snapshot.workspaceName = QStringLiteral("Acme");
    snapshot.openTickets = 12;
    snapshot.pendingApprovals = 3;
    snapshot.recent = {
        {41, QStringLiteral("Refund"), QStringLiteral("Ada"), QStringLiteral("high"),
            QStringLiteral("2026-03-01T10:00:00Z")},
        {42, QStringLiteral("Hello"), std::nullopt, std::nullopt, std::nullopt},
    };
    snapshot.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 250), QTimeZone::utc());
    return snapshot;
}

TEST_F(Cache, SnapshotWritesTheAgreedDocument)
{
    const WidgetSnapshot snapshot = sampleSnapshot();
    cache.write(snapshot, QString::fromLatin1(WidgetSnapshot::key));
    const QJsonObject document
        = json::parse(fileBytes(cache.filePath(QStringLiteral("widget-snapshot")))).toObject();
    EXPECT_EQ(document.value("workspaceName").toString(), QStringLiteral("Acme"));
    EXPECT_EQ(document.value("openTickets").toInteger(), 12);
    EXPECT_EQ(document.value("pendingApprovals").toInteger(), 3);
    // 2026-03-01 10:00:00.25 UTC is 794_052_000.25 s after 2001-01-01.
    EXPECT_DOUBLE_EQ(document.value("updatedAt").toDouble(), 794'052'000.25);
    const QJsonArray recent = document.value("recent").toArray();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent.at(0).toObject().value("customer").toString(), QStringLiteral("Ada"));
    // Absent values are left out, not written as null.
    EXPECT_EQ(recent.at(1).toObject().keys(), (QStringList{"id", "subject"}));

    // The way back must restore the absent values as absent and the time to the millisecond.
    EXPECT_EQ(cache.read<WidgetSnapshot>(QString::fromLatin1(WidgetSnapshot::key)), snapshot);

    // An empty list has to be written as [], because a document without "recent" is refused when
    // it is read.
    WidgetSnapshot empty = snapshot;
    empty.recent.clear();
    cache.write(empty, QString::fromLatin1(WidgetSnapshot::key));
    EXPECT_TRUE(json::parse(fileBytes(cache.filePath(QStringLiteral("widget-snapshot"))))
                    .toObject()
                    .value("recent")
                    .isArray());
    EXPECT_EQ(cache.read<WidgetSnapshot>(QString::fromLatin1(WidgetSnapshot::key)), empty);
}

TEST(WidgetSnapshotRows, ComeFromTheFirstFiveTickets)
{
    // The first ticket has all the values, the second lacks a customer name and a last message,
    // and the rest have an id alone. Six tickets are one more than a snapshot takes.
    const auto tickets = json::decode<QList<Ticket>>(json::parse(R"([
        {"id":1,"subject":"a","priority":"high","customer":{"name":"Ada","email":"ada@x.org"},
         "lastMessageAt":"2026-03-01T10:00:00Z","updatedAt":"2026-03-02T10:00:00Z"},
        {"id":2,"subject":"b","customer":{"email":"bo@x.org"},"updatedAt":"2026-03-02T10:00:00Z"},
        {"id":3},{"id":4},{"id":5},{"id":6}])"));
    const auto rows = WidgetSnapshot::recentFrom(tickets);
    ASSERT_EQ(rows.size(), 5);
    // With both times present the last message wins: the row shows 1 March and not the update of 2
    // March.
    EXPECT_EQ(rows.at(0),
        (WidgetSnapshot::RecentTicket{1, QStringLiteral("a"), QStringLiteral("Ada"),
            QStringLiteral("high"), QStringLiteral("2026-03-01T10:00:00Z")}));
    // Each gap is filled from the next best value: the email address stands in for the name, the
    // update time for the last message.
    EXPECT_EQ(rows.at(1),
        (WidgetSnapshot::RecentTicket{2, QStringLiteral("b"), QStringLiteral("bo@x.org"),
            std::nullopt, QStringLiteral("2026-03-02T10:00:00Z")}));
    // A missing subject becomes an empty text, since a row must have one; the other values stay
    // absent.
    EXPECT_EQ(rows.at(2),
        (WidgetSnapshot::RecentTicket{3, QString(), std::nullopt, std::nullopt, std::nullopt}));
    // The order of the tickets is kept and the sixth is dropped, so the last row is ticket 5.
    EXPECT_EQ(rows.at(4).id, 5);
    EXPECT_TRUE(WidgetSnapshot::recentFrom({}).isEmpty());
}

TEST(WidgetSnapshotReading, AcceptsOnlyTheAgreedShape)
{
    const QByteArray item = R"({"id":1,"subject":"s"})";
    struct Case {
        const char *name;
        QByteArray document;
        bool reads;
    };
    // Absent optional values and unknown keys are accepted; a missing required key or a wrong type
    // rejects the whole document, also when it lies inside a single row. The date has to be a
    // number that fits a calendar: 1e300 is valid JSON but gives no date.
    const Case cases[] = {
        {"complete",
            R"({"workspaceName":"A","openTickets":1,"pendingApprovals":0,"recent":[)" + item
                + R"(],"updatedAt":793620000.5})",
            true},
        {"nulls count as absent",
            R"({"workspaceName":"A","openTickets":1,"pendingApprovals":0,"recent":[{"id":1,"subject":"s","customer":null,"priority":null,"at":null}],"updatedAt":0})",
            true},
        {"unknown keys",
            R"({"workspaceName":"A","openTickets":1,"pendingApprovals":0,"recent":[],"updatedAt":0,"theme":"dark"})",
            true},
        {"date as text",
            R"({"workspaceName":"A","openTickets":1,"pendingApprovals":0,"recent":[],"updatedAt":"2026-03-01T10:00:00Z"})",
            false},
        {"recent missing",
            R"({"workspaceName":"A","openTickets":1,"pendingApprovals":0,"updatedAt":0})", false},
        {"count as text",
            R"({"workspaceName":"A","openTickets":"1","pendingApprovals":0,"recent":[],"updatedAt":0})",
            false},
        {"date beyond any calendar",
            R"({"workspaceName":"A","openTickets":1,"pendingApprovals":0,"recent":[],"updatedAt":1e300})",
            false},
        {"recent item without subject",
            R"({"workspaceName":"A","openTickets":1,"pendingApprovals":0,"recent":[{"id":1}],"updatedAt":0})",
            false},
    };
    test::TempHome home;
    // Opening the cache creates the folder that the planted files below go into.
    const DiskCache cache = DiskCache::shared(TolvaneDefaults::appGroup());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        putFile(cache.filePath(QStringLiteral("widget-snapshot")), c.document);
        EXPECT_EQ(
            cache.read<WidgetSnapshot>(QStringLiteral("widget-snapshot")).has_value(), c.reads);
    }
    // Zero seconds must give the reference date itself, the start of 2001 in UTC, which pins the
    // offset that the written documents rely on.
    putFile(cache.filePath(QStringLiteral("widget-snapshot")),
        R"({"workspaceName":"A","openTickets":1,"pendingApprovals":0,"recent":[],"updatedAt":0})");
    EXPECT_EQ(cache.read<WidgetSnapshot>(QStringLiteral("widget-snapshot"))->updatedAt,
        QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
}

} // namespace disk_cache_test
} // namespace tolvane
