#include "core/stores/stores.h"

#include "client/admin/team.h"
#include "core/services/widget_snapshot.h"
#include "core/stores/approvals_store.h"
#include "core/stores/board_store.h"
#include "core/stores/crew_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/replay_store.h"
#include "core/stores/settings_stores.h"
#include "core/stores/vault_store.h"
#include "tests/support/manual_replay_clock.h"
#include "tests/support/session_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>

#include <algorithm>
#include <functional>

namespace tolvane {
namespace stores_test {

using test::FakeService;
using Reply = FakeService::Reply;
using Filter = InboxStore::Filter;

const QString ticketsPath = QStringLiteral("/api/v1/app/tickets");
const QString changesPath = QStringLiteral("/api/v1/changes");
const QString pendingPath = QStringLiteral("/api/v1/app/approvals/pending");

// Tickets 1..count, each with a name and both times unless a case says otherwise.
QJsonArray tickets(int count, const std::function<void(int, QJsonObject &)> &adjust = {})
{
    QJsonArray list;
    for (int id = 1; id <= count; ++id) {
        QJsonObject ticket{{"id", id}, {"subject", QStringLiteral("Subject %1").arg(id)},
            {"status", "active"}, {"priority", "normal"},
            {"customer",
                QJsonObject{{"name", QStringLiteral("Customer %1").arg(id)},
                    {"email", QStringLiteral("c%1@example.com").arg(id)}}},
            {"lastMessageAt",
                QStringLiteral("2024-05-0%1T10:00:00Z").arg(10 - id > 0 ? 10 - id : 1)},
            {"updatedAt", "2024-04-01T00:00:00Z"}};
        if (adjust)
            adjust(id, ticket);
        list.append(ticket);
    }
    return list;
}

Reply page(const QJsonArray &list, qint64 totalDocs)
{
    return Reply::json(QJsonDocument(
        QJsonObject{{"data", list}, {"page", 1}, {"totalPages", 1}, {"totalDocs", totalDocs}})
                           .toJson(QJsonDocument::Compact));
}

Reply drafts(int count)
{
    QJsonArray list;
    for (int id = 1; id <= count; ++id)
        list.append(QJsonObject{{"id", 100 + id}, {"type", "ai_draft"}, {"body", "b"},
            {"draftStatus", "draft"}, {"createdAt", "2024-05-01T00:00:00Z"}});
    return Reply::data(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

const Reply noChanges
    = Reply::data(R"({"cursor":"c2","tickets":[],"more":false,"pendingDrafts":0})");

class StoresTest : public test::SignedInFixture {
protected:
    void SetUp() override { signIn(); }

    std::optional<WidgetSnapshot> written() const
    {
        return cache.read<WidgetSnapshot>(QString::fromLatin1(WidgetSnapshot::key));
    }

    QObject owner; // stands in for the workspace's owner object
};

TEST_F(StoresTest, MakingABundleAsksNothing)
{
    Stores stores(*session, defaults, nullptr, &owner);
    EXPECT_EQ(stores.parent(), &owner);
    EXPECT_EQ(&stores.client(), &session->client());
    EXPECT_EQ(stores.cache(), cache);
    EXPECT_EQ(stores.workspaceId(), 7);
    EXPECT_TRUE(stores.isCurrent());
    EXPECT_EQ(stores.grow().parent(), &stores);
    EXPECT_EQ(stores.settings().parent(), &stores);
    test::waitUntil([] { return false; }, 50);
    EXPECT_TRUE(service.requests().isEmpty());
}

// The widget and the tray panel show the open tickets whatever the inbox lists: while another
// tab (or one priority) is chosen, the open ones are read beside it, and when they cannot be, the
// snapshot written before stays.
TEST_F(StoresTest, TheSnapshotIsBuiltFromTheStoresAfterARefresh)
{
    struct Case {
        const char *name;
        Filter filter;
        std::optional<QString> priority;
        QJsonArray list;
        qint64 totalDocs;
        std::optional<Reply> open; // the open tickets read beside another list
        Reply changes;
        int pending;
        std::optional<qint64> openTickets;          // nothing: no snapshot written
        QList<WidgetSnapshot::RecentTicket> recent; // empty: the first five as made
    };
    const auto recentOf = [](const QJsonArray &list) {
        QList<WidgetSnapshot::RecentTicket> out;
        for (int i = 0; i < std::min<qsizetype>(list.size(), 5); ++i) {
            const QJsonObject t = list.at(i).toObject();
            out.append(
                {t["id"].toInteger(), t["subject"].toString(), t["customer"]["name"].toString(),
                    t["priority"].toString(), t["lastMessageAt"].toString()});
        }
        return out;
    };
    const QJsonArray seven = tickets(7);
    const QJsonArray closed = tickets(2, [](int id, QJsonObject &t) {
        t["id"] = 100 + id;
        t["status"] = "closed";
    });
    const QJsonArray fallbacks = tickets(5, [](int id, QJsonObject &t) {
        QJsonObject customer = t["customer"].toObject();
        if (id == 1)
            customer.remove("name"); // the e-mail stands in
        if (id == 2)
            customer["name"] = ""; // an empty name is still a name
        if (id == 3)
            t.remove("customer");
        if (id == 4)
            t.remove("lastMessageAt"); // the last update stands in
        if (id == 5) {
            t.remove("lastMessageAt");
            t.remove("updatedAt");
            t.remove("priority");
        }
        if (id != 3)
            t["customer"] = customer;
    });
    const Reply unreachable = Reply::error(503, "offline", "Offline");
    const Case cases[] = {
        {"open filter: the service's total, first five of seven", Filter::Active, std::nullopt,
            seven, 23, std::nullopt, noChanges, 2, 23, recentOf(seven)},
        {"closed filter: the open tickets, not the closed ones", Filter::Closed, std::nullopt,
            closed, 2, page(seven, 18), noChanges, 0, 18, recentOf(seven)},
        {"spam filter, nothing open", Filter::Spam, std::nullopt, closed, 5, page({}, 0), noChanges,
            1, 0, {}},
        {"one priority: all the open tickets", Filter::Active, QStringLiteral("urgent"), closed, 2,
            page(seven, 18), noChanges, 0, 18, recentOf(seven)},
        {"closed filter, the open tickets cannot be read", Filter::Closed, std::nullopt, closed, 2,
            unreachable, noChanges, 0, std::nullopt, {}},
        {"open filter, empty list, no total", Filter::Active, std::nullopt, QJsonArray(), 0,
            std::nullopt, noChanges, 0, 0, {}},
        {"fallbacks", Filter::Active, std::nullopt, fallbacks, 5, std::nullopt, noChanges, 0, 5,
            {{1, "Subject 1", "c1@example.com", "normal", "2024-05-09T10:00:00Z"},
                {2, "Subject 2", "", "normal", "2024-05-08T10:00:00Z"},
                {3, "Subject 3", std::nullopt, "normal", "2024-05-07T10:00:00Z"},
                {4, "Subject 4", "Customer 4", "normal", "2024-04-01T00:00:00Z"},
                {5, "Subject 5", "Customer 5", std::nullopt, std::nullopt}}},
        {"the change feed fails", Filter::Active, std::nullopt, seven, 23, std::nullopt,
            unreachable, 2, 23, recentOf(seven)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cache.remove(QString::fromLatin1(WidgetSnapshot::key));
        service.clear();
        service.setHandler([&c](const FakeService::Request &request) -> std::optional<Reply> {
            if (request.path != ticketsPath)
                return std::nullopt;
            const QUrlQuery query(QString::fromLatin1(request.query));
            const bool open
                = query.queryItemValue("status") == "active" && !query.hasQueryItem("priority");
            return open && c.open ? *c.open : page(c.list, c.totalDocs);
        });
        service.route("GET", changesPath, c.changes);
        service.route("GET", pendingPath, drafts(c.pending));

        Stores stores(*session, defaults, nullptr, &owner);
        int reloads = 0;
        stores.setWidgetReload([&] { ++reloads; });
        if (c.filter == Filter::Active && !c.priority) {
            test::await(stores.inbox().load(true));
        } else {
            stores.inbox().setFilter(c.filter);
            stores.inbox().setPriority(c.priority);
            ASSERT_TRUE(test::waitUntil(
                [&] { return service.requests().size() == 1 && !stores.inbox().isLoading(); }));
        }
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        test::await(stores.refresh(QStringLiteral("Seven")));

        // The feed first, then the queue, one after the other.
        const QStringList order = sent().filter(QRegularExpression("changes|approvals"));
        EXPECT_EQ(order, (QStringList{"GET /api/v1/changes", "GET /api/v1/app/approvals/pending"}));
        const auto snapshot = written();
        if (!c.openTickets) {
            EXPECT_EQ(snapshot, std::nullopt);
            EXPECT_EQ(reloads, 0);
            continue;
        }
        ASSERT_TRUE(snapshot.has_value());
        EXPECT_EQ(snapshot->workspaceName, "Seven");
        EXPECT_EQ(snapshot->openTickets, *c.openTickets);
        EXPECT_EQ(snapshot->pendingApprovals, c.pending);
        EXPECT_EQ(snapshot->recent, c.recent);
        EXPECT_GE(snapshot->updatedAt, before);
        EXPECT_EQ(reloads, 1);
    }
}

// Lists that could not be read count nothing: an inbox that never loaded, or a queue whose read
// failed while it lists nothing, leaves the snapshot written last as it was, not zeros.
TEST_F(StoresTest, ARefreshOfListsThatCouldNotLoadKeepsTheLastSnapshot)
{
    WidgetSnapshot last;
    last.workspaceName = QStringLiteral("Seven");
    last.openTickets = 4;
    last.pendingApprovals = 2;
    last.updatedAt = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    const Reply down = Reply::error(503, "down", "Resting");
    const struct {
        const char *name;
        Reply list;
        Reply queue;
    } cases[] = {
        {"the inbox could not load", down, drafts(2)},
        {"the queue could not load", page(tickets(3), 3), down},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cache.write(last, QString::fromLatin1(WidgetSnapshot::key));
        service.clear();
        service.route("GET", ticketsPath, c.list);
        service.route("GET", changesPath, noChanges);
        service.route("GET", pendingPath, c.queue);
        Stores stores(*session, defaults, nullptr, &owner);
        test::await(stores.inbox().load(true));
        test::await(stores.refresh(QStringLiteral("Seven")));
        const auto snapshot = written();
        ASSERT_TRUE(snapshot.has_value());
        EXPECT_EQ(snapshot->openTickets, 4);
        EXPECT_EQ(snapshot->pendingApprovals, 2);
    }
}

// Sign-out clears the cache folder while a refresh waits for the service: the refresh must not
// write the snapshot back.
TEST_F(StoresTest, ALateRefreshWritesNothing)
{
    struct Case {
        const char *name;
        std::function<void(std::unique_ptr<Stores> &)> meanwhile;
    };
    const Case cases[] = {
        {"signed out", [this](std::unique_ptr<Stores> &) { test::await(session->signOut()); }},
        {"another workspace became current",
            [this](std::unique_ptr<Stores> &) { test::await(session->switchWorkspace(8)); }},
        {"the bundle was dropped", [](std::unique_ptr<Stores> &stores) { stores.reset(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        service.route("GET", ticketsPath, page(tickets(2), 2));
        service.route("GET", pendingPath, drafts(1));
        service.route("DELETE", "/api/v1/devices/me", Reply::data(R"({"ok":true})"));
        service.route("GET", "/api/v1/me", Reply::data(test::fakeMember));
        service.route("GET", changesPath, noChanges.after(300));
        cache.remove(QString::fromLatin1(WidgetSnapshot::key));

        auto stores = std::make_unique<Stores>(*session, defaults, nullptr, &owner);
        int reloads = 0;
        stores->setWidgetReload([&] { ++reloads; });
        auto refresh = stores->refresh(QStringLiteral("Seven"));
        c.meanwhile(stores);
        const auto outcome = test::await(std::move(refresh));
        EXPECT_TRUE(outcome.ok());
        test::waitUntil([] { return false; }, 100);
        EXPECT_FALSE(QFile::exists(cache.filePath(QString::fromLatin1(WidgetSnapshot::key))));
        EXPECT_EQ(reloads, 0);
    }

    // A bundle of the current workspace writes as before.
    restart();
    service.route("GET", changesPath, noChanges);
    service.route("GET", ticketsPath, page(tickets(2), 2));
    service.route("GET", pendingPath, drafts(1));
    Stores current(*session, defaults, nullptr, &owner);
    test::await(current.refresh(QStringLiteral("Seven")));
    EXPECT_TRUE(written().has_value());
}

// A section page's own stores come from the bundle: they read the bundle's workspace, belong to
// the page that asked, and end with it; a reply that comes after touches nothing.
TEST_F(StoresTest, SectionStoresReadTheBundlesWorkspaceAndEndWithTheirPage)
{
    Stores stores(*session, &owner);
    service.setHandler([](const FakeService::Request &) -> std::optional<Reply> {
        return Reply::error(500, "x", "Late").after(100);
    });
    auto page = std::make_unique<QObject>();
    QPointer<VaultStore> vault = stores.vault(page.get());
    QPointer<CrewStore> crew = stores.crew(page.get());
    QPointer<ReplayStore> replay
        = stores.replay(std::make_shared<test::ManualReplayClock>(), page.get());
    ASSERT_TRUE(vault && crew && replay);
    auto vaultLoad = vault->load();
    auto crewLoad = crew->load();
    auto replayLoad = replay->load();
    ASSERT_TRUE(test::waitUntil([&] { return service.received() >= 3; }));

    page.reset(); // the page, and the workspace's main view with it, went away
    EXPECT_FALSE(vault);
    EXPECT_FALSE(crew);
    EXPECT_FALSE(replay);
    EXPECT_TRUE(test::await(std::move(vaultLoad)).ok());
    EXPECT_TRUE(test::await(std::move(crewLoad)).ok());
    EXPECT_TRUE(test::await(std::move(replayLoad)).ok());
    ASSERT_TRUE(test::waitUntil([&] { return repliesRead(); }));
    // The public feed of settled rounds names no workspace; every other read names the bundle's.
    for (const FakeService::Request &request : service.requests()) {
        if (!request.path.startsWith(QStringLiteral("/api/arena/"))) {
            EXPECT_EQ(request.header("x-workspace"), QByteArray("7")) << request.path.toStdString();
        }
    }
}

// The settings pages' stores: what a page reads arrives as sent into the store's resource, a
// refusal keeps its kind, overlapping reads publish only the newest, and a write that comes back
// after the bundle ended still ends with the service's answer.
TEST_F(StoresTest, TheSettingsStoresHoldWhatTheyReadAndKeepTheFailuresKind)
{
    auto stores = std::make_unique<Stores>(*session, &owner);
    AccountSettingsStore &settings = stores->settings().account();
    service.enqueueFor(QStringLiteral("/api/v1/app/team/devices"),
        Reply::data(
            R"([{"id":3,"name":"Desk","platform":"macos","lastSeenAt":"2024-05-01T00:00:00Z","current":false}])"));
    test::await(settings.loadDevices());
    ASSERT_TRUE(settings.devices().value().has_value());
    EXPECT_EQ(settings.devices().error(), std::nullopt);
    EXPECT_EQ(settings.devices().value()->value(0).name, "Desk");
    EXPECT_EQ(service.last().header("x-workspace"), QByteArray("7"));

    service.enqueueFor(
        QStringLiteral("/api/v1/app/team/devices/3"), Reply::error(403, "forbidden", "Not yours"));
    const auto refused = test::await(settings.revokeDevice(3, false));
    ASSERT_TRUE(refused.value && refused.value->has_value());
    EXPECT_TRUE((*refused.value)->error.is<APIError::Forbidden>());
    EXPECT_EQ((*refused.value)->error.message(), "Not yours");

    // Overlapping reads: the newest started publishes; an overtaken one, even a failed one,
    // changes nothing, and the value read before stays through a failure.
    const QString devicesPath = QStringLiteral("/api/v1/app/team/devices");
    const QByteArray two
        = R"([{"id":3,"name":"Desk","platform":"macos"},{"id":4,"name":"Pad","platform":"ios"}])";
    service.enqueueFor(devicesPath, Reply::error(500, "x", "Stale").after(200));
    service.enqueueFor(devicesPath, Reply::data(two));
    int published = 0;
    QObject::connect(
        &settings.devices(), &async::ResourceBase::loaded, &owner, [&] { ++published; });
    auto older = settings.loadDevices();
    auto newer = settings.loadDevices();
    test::await(std::move(newer));
    test::await(std::move(older));
    EXPECT_EQ(published, 1);
    EXPECT_EQ(settings.devices().error(), std::nullopt);
    EXPECT_EQ(settings.devices().value()->size(), 2);
    service.enqueueFor(devicesPath, Reply::error(500, "x", "Down"));
    test::await(settings.loadDevices());
    EXPECT_TRUE(settings.devices().error().has_value());
    EXPECT_EQ(settings.devices().value()->size(), 2);

    // A write that is taken ends by reading again what it changed, which the resource publishes
    // to every page showing it; the refused one above read nothing.
    service.clear();
    service.enqueueFor(QStringLiteral("/api/v1/app/team/devices/4"), Reply::data(R"({"ok":true})"));
    service.enqueueFor(devicesPath, Reply::data(R"([{"id":3,"name":"Desk","platform":"macos"}])"));
    published = 0;
    const auto revoked = test::await(settings.revokeDevice(4, false));
    ASSERT_TRUE(revoked.value.has_value());
    EXPECT_EQ(*revoked.value, std::nullopt);
    EXPECT_EQ(service.count("GET", devicesPath), 1);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(settings.devices().value()->size(), 1);
    service.clear();

    // The workspace ends while a write is on its way: the call still ends, with the service's
    // answer, and nothing else is asked.
    service.enqueueFor(
        QStringLiteral("/api/v1/app/team/devices/4"), Reply::data(R"({"ok":true})").after(100));
    auto late = stores->settings().account().revokeDevice(4, false);
    stores.reset();
    const auto ended = test::await(std::move(late));
    ASSERT_TRUE(ended.value.has_value());
    EXPECT_EQ(*ended.value, std::nullopt);
    EXPECT_TRUE(repliesRead());
    EXPECT_EQ(service.requests().size(), 1);
}

// A settings write whose result other screens show is published on the workspace's events, and
// the session reads its member record before the write ends; a write that shows nowhere else
// publishes nothing, and a refused one neither.
TEST_F(StoresTest, ASettingsWriteOtherScreensShowIsPublished)
{
    auto stores = std::make_unique<Stores>(*session, &owner);
    QList<WorkspaceEvents::ProfileChange> heard;
    QObject::connect(&stores->events(), &WorkspaceEvents::profileChanged, &owner,
        [&](WorkspaceEvents::ProfileChange change) { heard.append(change); });
    const QString me = QStringLiteral("/api/v1/me");
    struct Case {
        const char *name;
        std::function<QCoro::Task<SettingsFailure>(SettingsStores &)> write;
        QString path;
        QByteArray reply;
        std::optional<WorkspaceEvents::ProfileChange> published;
        bool refused = false;
    };
    const QByteArray branding
        = R"({"brandColor":"#6366F1","name":"Acme","slug":"acme","fullWhiteLabel":false,"aiAutoDraftEnabled":true,"whiteLabelAllowed":true})";
    const QByteArray account = R"({"id":1,"name":"Ann","email":"ann@example.com","role":"admin"})";
    const auto renamed = [](SettingsStores &settings) {
        BrandingChange change;
        change.name = QStringLiteral("Acme");
        return settings.site().setBranding(change);
    };
    const Case cases[] = {
        {"workspace renamed", renamed, "/api/v1/app/branding", branding,
            WorkspaceEvents::ProfileChange::workspace},
        {"logo removed", [](SettingsStores &settings) { return settings.site().removeLogo(); },
            "/api/v1/app/branding/logo", R"({"ok":true})",
            WorkspaceEvents::ProfileChange::workspace},
        {"person renamed",
            [](SettingsStores &settings) {
                return settings.account().saveAccount(QStringLiteral("Ann"), QString());
            },
            "/api/v1/app/account", account, WorkspaceEvents::ProfileChange::member},
        {"a switch alone",
            [](SettingsStores &settings) {
                BrandingChange change;
                change.aiAutoDraft = false;
                return settings.site().setBranding(change);
            },
            "/api/v1/app/branding", branding, std::nullopt},
        {"rename refused", renamed, "/api/v1/app/branding", branding, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        service.clear();
        service.enqueueFor(
            c.path, c.refused ? Reply::error(400, "invalid", "No") : Reply::data(c.reply));
        const auto done = test::await(c.write(stores->settings()));
        ASSERT_TRUE(done.value.has_value());
        EXPECT_EQ(done.value->has_value(), c.refused);
        if (c.published) {
            EXPECT_EQ(heard, QList{*c.published});
            // Read before the write ended.
            EXPECT_EQ(service.count("GET", me), 1);
        } else {
            EXPECT_TRUE(heard.isEmpty());
            EXPECT_EQ(service.count("GET", me), 0);
        }
    }
}

// A settings save whose outcome is unknown (left unanswered, or a gateway's 502 after the service
// applied it) is read again like every write: its attempt is told at once, before that read, the
// value it changed is read again into the store, and its failure carries the unknown outcome with
// what the read came to. It went out once.
TEST_F(StoresTest, ASettingsSaveWhoseOutcomeIsUnknownIsReadAgain)
{
    APIClient impatient(
        session->client().context(), &network, {.requestTimeout = test::impatientTimeout});
    WorkspaceEvents events;
    SettingsStores settings(impatient, events);
    const QString brandingPath = QStringLiteral("/api/v1/app/branding");
    const QString accountPath = QStringLiteral("/api/v1/app/account");
    const QByteArray branding
        = R"({"brandColor":"#6366F1","name":"Acme","slug":"acme","fullWhiteLabel":false,"aiAutoDraftEnabled":true,"whiteLabelAllowed":true})";
    const QByteArray account = R"({"id":1,"name":"Ann","email":"ann@example.com","role":"admin"})";
    struct Case {
        const char *name;
        QString path;
        int gateway; // 0: left unanswered
        std::function<QCoro::Task<SettingsFailure>(const stores::Tell &)> save;
    };
    const auto renamed = [&settings](const stores::Tell &told) {
        BrandingChange change;
        change.name = QStringLiteral("Acme");
        return settings.site().setBranding(change, told);
    };
    const Case cases[] = {
        {"the workspace save left unanswered", brandingPath, 0, renamed},
        {"the workspace save answered 502 after applying", brandingPath, 502, renamed},
        {"the account save answered 502 after applying", accountPath, 502,
            [&settings](const stores::Tell &told) {
                return settings.account().saveAccount(QStringLiteral("Ann"), QString(), told);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        service.route("GET", brandingPath, Reply::data(branding));
        service.route("GET", accountPath, Reply::data(account));
        service.route("PATCH", c.path, Reply::data(c.path == brandingPath ? branding : account));
        if (c.gateway)
            service.loseAnswer("PATCH", c.path, c.gateway);
        else
            service.hold("PATCH", c.path);
        int told = 0;
        int readsWhenTold = -1;
        const stores::Tell tell = [&](const stores::WriteFailure &failure) {
            ++told;
            readsWhenTold = service.count("GET", c.path);
            EXPECT_TRUE(failure.error.isOutcomeUnknown());
        };
        const auto saved = test::await(c.save(tell));
        ASSERT_TRUE(saved.value.has_value());
        const SettingsFailure &failure = *saved.value;
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->error.isOutcomeUnknown());
        ASSERT_TRUE(failure->unsure.has_value());
        EXPECT_EQ(failure->unsure->found, stores::Unsure::Found::nothing);
        EXPECT_EQ(told, 1);
        EXPECT_EQ(readsWhenTold, 0);
        EXPECT_EQ(service.count("GET", c.path), 1);
        EXPECT_EQ(service.count("PATCH", c.path), 1);
        service.dropHeld();
    }
    EXPECT_TRUE(settings.site().branding().value().has_value());
    EXPECT_TRUE(settings.account().account().value().has_value());
}

} // namespace stores_test
} // namespace tolvane
