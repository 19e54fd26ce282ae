#include "widget/inbox_widget.h"

#include "app/design/label.h"
#include "core/storage/defaults.h"
#include "core/storage/disk_cache.h"
#include "core/stores/inbox_store.h"
#include "core/stores/stores.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/chrome_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "widget/widget_style.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

namespace tolvane {
namespace inbox_widget_test {

class InboxWidgetTest : public test::ChromeFixture {
protected:
    // Refreshes the stores against the fake service, which writes the snapshot into the cache.
    void writeSnapshot(int tickets, int drafts)
    {
        routeQueue(tickets, drafts);
        test::await(stores->inbox().load(true));
        test::await(stores->refresh(QStringLiteral("Seven <i>HQ</i>")));
    }

    static QStringList shown(QWidget &root, const char *name)
    {
        QStringList texts;
        for (QLabel *label : root.findChildren<QLabel *>(QString::fromLatin1(name)))
            texts << label->text();
        return texts;
    }

    QList<QUrl> opened;
    InboxWidgetView::Opener opener = [this](const QUrl &url) { opened << url; };
};

TEST_F(InboxWidgetTest, ThreeSizesWithTheRefreshedSnapshot)
{
    writeSnapshot(5, 1);
    struct Case {
        WidgetFamily family;
        int rows;
    };
    for (const Case c : {Case{WidgetFamily::small, 0}, Case{WidgetFamily::medium, 2},
             Case{WidgetFamily::large, 5}}) {
        const QString name = InboxWidget::familyName(c.family);
        SCOPED_TRACE(name.toStdString());
        InboxWidgetWindow window(c.family, {cache.directory()}, opener);
        window.show();
        EXPECT_EQ(window.size(), InboxWidget::familySize(c.family));
        ASSERT_TRUE(window.view()->snapshot().has_value());
        EXPECT_EQ(shown(window, "widgetWorkspace"), QStringList({"Seven <i>HQ</i>"}));
        EXPECT_EQ(window.findChild<QLabel *>("widgetWorkspace")->textFormat(), Qt::PlainText);
        EXPECT_EQ(shown(window, "widgetCount"), QStringList({"5", "1"}));
        EXPECT_EQ(window.findChildren<QAbstractButton *>(QRegularExpression("^widgetRow-")).size(),
            c.rows);
        test::saveScreenshots(window, QStringLiteral("widget-") + name);
        const QStringList findings = test::accessibilityFindings(&window);
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        if (c.rows == 0)
            continue;
        EXPECT_EQ(shown(window, "widgetSubject").first(), "Subject 1");
        EXPECT_EQ(shown(window, "widgetCustomer").first(), "Customer 1");

        opened.clear();
        QTest::mouseClick(window.findChild<QAbstractButton *>("widgetOpen"), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QAbstractButton *>("widgetApprovals"), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QAbstractButton *>("widgetRow-2"), Qt::LeftButton);
        EXPECT_EQ(opened,
            QList<QUrl>({QUrl("tolvane://inbox"), QUrl("tolvane://approvals"),
                QUrl("tolvane://ticket/2")}));
    }
}

// While the inbox shows its Closed tab, the widget still counts and lists the open tickets.
TEST_F(InboxWidgetTest, CountsTheOpenTicketsUnderTheClosedTab)
{
    const auto listed = [](const char *status, int first, int count, int total) {
        QJsonArray list;
        for (int id = first; id < first + count; ++id)
            list.append(QJsonObject{{"id", id},
                {"subject", QStringLiteral("%1 %2").arg(QLatin1String(status)).arg(id)},
                {"status", status}, {"updatedAt", "2024-05-01T10:00:00Z"}});
        return test::FakeService::Reply::json(QJsonDocument(
            QJsonObject{{"data", list}, {"page", 1}, {"totalPages", 1},
                {"totalDocs", total}}).toJson(QJsonDocument::Compact));
    };
    service.setHandler(
        [&](const test::FakeService::Request &request) -> std::optional<test::FakeService::Reply> {
            if (request.path != QLatin1String("/api/v1/app/tickets"))
                return std::nullopt;
            return request.query.contains("status=closed") ? listed("closed", 100, 2, 2)
                                                           : listed("active", 1, 5, 18);
        });
    service.route("GET", QStringLiteral("/api/v1/changes"),
        test::FakeService::Reply::data(
            R"({"cursor":"c2","tickets":[],"more":false,"pendingDrafts":0})"));
    service.route("GET", QStringLiteral("/api/v1/app/approvals/pending"),
        test::FakeService::Reply::data(
            R"([{"id":101,"type":"ai_draft","body":"b","draftStatus":"draft",)"
            R"("createdAt":"2024-05-01T00:00:00Z"},)"
            R"({"id":102,"type":"ai_draft","body":"b","draftStatus":"draft",)"
            R"("createdAt":"2024-05-01T00:00:00Z"}])"));
    stores->inbox().setFilter(InboxStore::Filter::Closed);
    ASSERT_TRUE(test::waitUntil(
        [&] { return !stores->inbox().isLoading() && stores->inbox().tickets().size() == 2; }));
    test::await(stores->refresh(QStringLiteral("Seven")));

    InboxWidgetWindow window(WidgetFamily::large, {cache.directory()}, opener);
    window.show();
    EXPECT_EQ(shown(window, "widgetCount"), QStringList({"18", "2"}));
    EXPECT_EQ(shown(window, "widgetSubject"),
        QStringList({"active 1", "active 2", "active 3", "active 4", "active 5"}));
}

// The large size is as tall as what it shows: the five rows the application writes reach down
// to its bottom padding, no empty band under them. A snapshot with a sixth row makes it taller
// rather than cutting a row; one with fewer rows keeps the size, its content at the top.
TEST_F(InboxWidgetTest, TheLargeSizeIsFilledByItsRows)
{
    const auto lowestRow = [](InboxWidgetWindow &window) {
        int lowest = 0;
        for (QAbstractButton *row :
            window.findChildren<QAbstractButton *>(QRegularExpression("^widgetRow-")))
            lowest = std::max(lowest, row->mapTo(&window, QPoint(0, row->height())).y());
        return lowest;
    };
    writeSnapshot(5, 1);
    InboxWidgetWindow window(WidgetFamily::large, {cache.directory()}, opener);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.findChildren<QAbstractButton *>(QRegularExpression("^widgetRow-")).size(), 5);
    const QSize full = window.size();
    EXPECT_EQ(full, InboxWidget::familySize(WidgetFamily::large));
    EXPECT_GT(full.height(), InboxWidget::familySize(WidgetFamily::medium).height());
    EXPECT_LE(window.height() - lowestRow(window), WidgetStyle::insets.bottom());
    test::saveScreenshots(window, QStringLiteral("widget-large-full"));
    QWidget *second = window.findChild<QWidget *>("widgetRow-2");
    const int secondRowBottom = second->mapTo(&window, QPoint(0, second->height())).y();

    WidgetSnapshot six = *window.view()->snapshot();
    six.recent.append(
        {6, QStringLiteral("Sixth subject"), std::nullopt, std::nullopt, std::nullopt});
    cache.write(six, QString::fromLatin1(WidgetSnapshot::key));
    window.reload();
    test::runQueued();
    ASSERT_EQ(window.findChildren<QAbstractButton *>(QRegularExpression("^widgetRow-")).size(), 6);
    EXPECT_GT(window.height(), full.height());
    EXPECT_LE(window.height() - lowestRow(window), WidgetStyle::insets.bottom());
    EXPECT_GE(window.height() - lowestRow(window), 0);

    writeSnapshot(2, 0);
    window.reload();
    test::runQueued();
    ASSERT_EQ(window.findChildren<QAbstractButton *>(QRegularExpression("^widgetRow-")).size(), 2);
    EXPECT_EQ(window.size(), full);
    // At the top, where the first two of five stood.
    EXPECT_EQ(lowestRow(window), secondRowBottom);
}

TEST_F(InboxWidgetTest, WithoutASnapshotAsksToSignIn)
{
    const QString missing = home.path() + "/nowhere/tolvane-cache";
    for (WidgetFamily family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large}) {
        InboxWidgetWindow window(family, {missing}, opener);
        window.show();
        EXPECT_FALSE(window.view()->snapshot().has_value());
        EXPECT_EQ(shown(window, "widgetSignIn"), QStringList({"Open Tolvane to sign in"}));
        test::saveScreenshots(
            window, QStringLiteral("widget-%1-signed-out").arg(InboxWidget::familyName(family)));
    }
    // Nothing was made on the way: the widget writes nothing.
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/nowhere"));

    // An unreadable file reads as none.
    QSaveFile junk(cache.filePath(QString::fromLatin1(WidgetSnapshot::key)));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("{not json");
    ASSERT_TRUE(junk.commit());
    EXPECT_FALSE(InboxWidget::readSnapshot(cache.directory()).has_value());
}

TEST_F(InboxWidgetTest, ReadsAgainWhenTheFileIsReplaced)
{
    InboxWidgetWindow window(WidgetFamily::medium, {cache.directory()}, opener);
    window.show();
    EXPECT_EQ(window.timer().interval(), 900 * 1000);
    EXPECT_TRUE(window.timer().isActive());
    EXPECT_FALSE(window.view()->snapshot().has_value());

    writeSnapshot(2, 0);
    ASSERT_TRUE(test::waitUntil([&] { return window.view()->snapshot().has_value(); }));
    EXPECT_EQ(shown(window, "widgetCount"), QStringList({"2", "0"}));

    writeSnapshot(4, 3);
    ASSERT_TRUE(test::waitUntil([&] {
        return shown(window, "widgetCount") == QStringList({"4", "3"});
    }));

    // Signing out removes the cache; the widget asks to sign in again.
    service.route("DELETE", "/api/v1/devices/me", test::FakeService::Reply::data(R"({"ok":true})"));
    test::await(session->signOut());
    ASSERT_TRUE(test::waitUntil([&] { return !window.view()->snapshot().has_value(); }));

    window.setFamily(WidgetFamily::large);
    EXPECT_EQ(window.size(), InboxWidget::familySize(WidgetFamily::large));
}

// Started before the program ever ran: neither of the folders the program may write to exists.
// The program makes its folder and writes its snapshot, then another; the widget shows each.
TEST_F(InboxWidgetTest, FindsTheSnapshotOfAProgramStartedAfterIt)
{
    test::TempHome fresh;
    const QStringList folders = InboxWidget::cacheFolders();
    ASSERT_EQ(folders.size(), 2);
    for (const QString &folder : folders)
        ASSERT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    InboxWidgetWindow window(WidgetFamily::medium, folders, opener);
    window.show();
    EXPECT_EQ(shown(window, "widgetSignIn"), QStringList({"Open Tolvane to sign in"}));

    // As the program writes it: into the cache it opens at start, which makes its folders.
    const DiskCache program = DiskCache::shared(TolvaneDefaults::appGroup());
    EXPECT_EQ(program.directory(), folders.first());
    const auto write = [&](int open, int drafts) {
        WidgetSnapshot snapshot;
        snapshot.workspaceName = QStringLiteral("Seven HQ");
        snapshot.openTickets = open;
        snapshot.pendingApprovals = drafts;
        snapshot.updatedAt = QDateTime::currentDateTimeUtc();
        program.write(snapshot, QString::fromLatin1(WidgetSnapshot::key));
    };
    write(3, 2);
    ASSERT_TRUE(test::waitUntil([&] {
        return shown(window, "widgetCount") == QStringList({"3", "2"});
    }));
    EXPECT_EQ(shown(window, "widgetWorkspace"), QStringList({"Seven HQ"}));
    write(6, 0);
    ASSERT_TRUE(test::waitUntil([&] {
        return shown(window, "widgetCount") == QStringList({"6", "0"});
    }));
}

// A new account with a data folder and no cache folder yet: the widget watches the nearest
// folder on the way to the program's own folder, not the home folder above the missing cache
// folder; once the program has made its folder, that one and the folder above it.
TEST_F(InboxWidgetTest, WatchesOnlyTheWayToTheProgramsOwnFolder)
{
    test::TempHome fresh;
    ASSERT_TRUE(QDir().mkpath(fresh.dataHome()));
    const QStringList folders = InboxWidget::cacheFolders();
    ASSERT_EQ(folders.size(), 2);
    ASSERT_FALSE(QFileInfo::exists(fresh.cacheHome()));
    InboxWidgetWindow window(WidgetFamily::medium, folders, opener);
    EXPECT_EQ(window.watchedFolders(), QStringList{fresh.dataHome()});

    const DiskCache program = DiskCache::shared(TolvaneDefaults::appGroup());
    ASSERT_EQ(program.directory(), folders.first());
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    const QStringList own = sorted({folders.first(), QFileInfo(folders.first()).absolutePath()});
    EXPECT_TRUE(test::waitUntil([&] { return sorted(window.watchedFolders()) == own; }))
        << window.watchedFolders().join(u'|').toStdString();
}

TEST_F(InboxWidgetTest, ReadingChangesNothingSoNothingIsReadAgain)
{
    // A reader that touched the folder (even its permissions) would wake its own watcher and
    // read again, for ever.
    writeSnapshot(2, 1);
    const QString folder = cache.directory();
    const QFile::Permissions before = QFileInfo(folder).permissions();
    const QDateTime changed = QFileInfo(folder).metadataChangeTime();
    InboxWidgetWindow window(WidgetFamily::medium, {folder}, opener);
    window.show();
    ASSERT_TRUE(window.view()->snapshot().has_value());
    const QPointer<InboxWidgetView> first = window.view();
    // The reading is done by now: a touched folder shows at once, before its watcher could fire.
    EXPECT_EQ(QFileInfo(folder).permissions(), before);
    EXPECT_EQ(QFileInfo(folder).metadataChangeTime(), changed);
    test::runQueued();
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(window.view(), first);
}

TEST_F(InboxWidgetTest, LongNamesEndWithAnEllipsis)
{
    const QString workspace = QStringLiteral("Northwind Traders International Customer Care");
    const QString subject
        = QStringLiteral("My order arrived without the charger and the manual is missing");
    const QString customer = QStringLiteral("Maximiliane Oberhausen-Wittgenstein");
    WidgetSnapshot snapshot;
    snapshot.workspaceName = workspace;
    snapshot.openTickets = 2;
    snapshot.updatedAt = QDateTime::currentDateTimeUtc();
    for (qint64 id : {1, 2})
        snapshot.recent.append({id, subject, customer, QStringLiteral("normal"), std::nullopt});
    cache.write(snapshot, QString::fromLatin1(WidgetSnapshot::key));

    for (WidgetFamily family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large}) {
        const QString name = InboxWidget::familyName(family);
        SCOPED_TRACE(name.toStdString());
        InboxWidgetWindow window(family, {cache.directory()}, opener);
        window.show();
        ASSERT_TRUE(window.view()->snapshot().has_value());
        const std::pair<const char *, QString> expected[] = {{"widgetWorkspace", workspace},
            {"widgetSubject", subject}, {"widgetCustomer", customer}};
        int checked = 0;
        for (const auto &[objectName, full] : expected) {
            for (TLLabel *label : window.findChildren<TLLabel *>(QString::fromLatin1(objectName))) {
                SCOPED_TRACE(objectName);
                ++checked;
                EXPECT_EQ(label->text(), full);
                const QString shown = label->shownText();
                EXPECT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
                EXPECT_GT(shown.size(), 1) << "room for more than the ellipsis";
                EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
                const QRect placed(label->mapTo(&window, QPoint(0, 0)), label->size());
                EXPECT_TRUE(window.rect().contains(placed));
            }
        }
        // The name, then a subject and a customer for each of the two rows shown.
        EXPECT_EQ(checked, 1 + 2 * std::min(2, InboxWidget::recentRows(family)));
        test::saveScreenshots(window, QStringLiteral("widget-%1-long-names").arg(name));
    }
}

// The placeholder, a preview of the widget: the sample, read from nothing, with the count to
// approve in purple, as one waits; the two sample rows in the larger sizes.
TEST_F(InboxWidgetTest, ThePlaceholderShowsTheSample)
{
    writeSnapshot(5, 0);
    for (const WidgetFamily family :
        {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large}) {
        const QString name = InboxWidget::familyName(family);
        SCOPED_TRACE(name.toStdString());
        InboxWidgetWindow window(family, {cache.directory()}, opener);
        window.showPlaceholder();
        window.show();
        // The view read first goes on the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shown(window, "widgetWorkspace"), QStringList({"Acme"}));
        EXPECT_EQ(shown(window, "widgetCount"), QStringList({"4", "1"}));
        const QStringList subjects = shown(window, "widgetSubject");
        if (family == WidgetFamily::small)
            EXPECT_TRUE(subjects.isEmpty());
        else
            EXPECT_EQ(subjects, QStringList({"Where is my order?", "Refund request"}));
        EXPECT_EQ(shown(window, "widgetCustomer").size(), subjects.size());
        // Nothing read later replaces it.
        window.reload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shown(window, "widgetCount"), QStringList({"4", "1"}));
        EXPECT_FALSE(window.timer().isActive());
        if (family == WidgetFamily::medium)
            test::saveScreenshots(window, QStringLiteral("widget-placeholder"));
    }
}

// The count to approve is purple while drafts wait, the primary text colour otherwise; the open
// count is never coloured.
TEST_F(InboxWidgetTest, TheCountToApproveIsPurpleWhileDraftsWait)
{
    for (const int drafts : {0, 1, 3}) {
        SCOPED_TRACE(drafts);
        writeSnapshot(2, drafts);
        InboxWidgetWindow window(WidgetFamily::small, {cache.directory()}, opener);
        window.show();
        const QList<TLLabel *> counts = window.findChildren<TLLabel *>("widgetCount");
        ASSERT_EQ(counts.size(), 2);
        EXPECT_EQ(counts.at(0)->color(), TL::textPrimary);
        EXPECT_EQ(
            counts.at(1)->color(), drafts >= 1 ? WidgetStyle::approvalsWaiting : TL::textPrimary);
    }
}

TEST(InboxWidgetNames, FamiliesAndLinks)
{
    EXPECT_EQ(InboxWidget::familyFromName("small"), WidgetFamily::small);
    EXPECT_EQ(InboxWidget::familyFromName("Large"), std::nullopt);
    EXPECT_EQ(InboxWidget::familyFromName(""), std::nullopt);
    EXPECT_EQ(InboxWidget::recentRows(WidgetFamily::large), 6);
    EXPECT_EQ(InboxWidget::ticketLink(42), QUrl("tolvane://ticket/42"));
}

} // namespace inbox_widget_test
} // namespace tolvane
