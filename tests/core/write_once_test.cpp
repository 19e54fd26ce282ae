// Every write that creates (or rotates) a record, answered with its 2xx cut short or with a
// gateway's 502 after the service applied it, or with a gateway's 502 before it ever reached the
// service: each goes out once, and the stores' one write step reads again and says what it found.

#include "core/storage/disk_cache.h"
#include "core/stores/board_store.h"
#include "core/stores/bounty_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/knowledge_store.h"
#include "core/stores/settings_stores.h"
#include "core/stores/thread_store.h"
#include "core/stores/vault_store.h"
#include "core/stores/workspace_events.h"
#include "tests/support/client_fixture.h"
#include "tests/support/manual_clock.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

namespace tolvane {
namespace write_once_test {

using test::FakeService;
using Reply = FakeService::Reply;
using Found = stores::Unsure::Found;

// What the step came to, as the table names it.
enum class Ends { done, found, notFound, unread, failed };

const char *endsName(Ends ends)
{
    switch (ends) {
    case Ends::done:
        return "done";
    case Ends::found:
        return "found";
    case Ends::notFound:
        return "not found";
    case Ends::unread:
        return "unread";
    case Ends::failed:
        return "failed";
    }
    return "";
}

Ends endsOf(const std::optional<stores::WriteFailure> &failure)
{
    if (!failure)
        return Ends::done;
    if (!failure->unsure)
        return Ends::failed;
    switch (failure->unsure->found) {
    case Found::record:
        return Ends::found;
    case Found::nothing:
        return Ends::notFound;
    case Found::unread:
        return Ends::unread;
    }
    return Ends::failed;
}

template <typename T, typename R> Ends endsOf(const stores::Written<T, R> &written)
{
    return written.ok() ? Ends::done : endsOf(written.failure);
}

// A list answered as its reads give it: the rows, one made elsewhere once it arrived (`other`,
// empty until then), and the new one once the write applied.
QByteArray listOf(
    QByteArray rows, const QByteArray &added, bool applied, const QByteArray &other = {})
{
    if (!other.isEmpty())
        rows += (rows.isEmpty() ? "" : ",") + other;
    if (applied)
        rows += (rows.isEmpty() ? "" : ",") + added;
    return '[' + rows + ']';
}

QByteArray install(bool applied)
{
    return QByteArray(R"({"widgetKey":")") + (applied ? "wk_live_2" : "wk_live_1")
        + R"(","allowedOrigins":[],"portalEmbedOrigins":[],"boardSlug":"harbor",)"
          R"("boardUrl":"https://tolvane.test/b/harbor","scriptSnippet":"s","embedSnippet":"e",)"
          R"("changelogSnippet":"","identifyConfigured":)"
        + (applied ? "true" : "false")
        + R"(,"portalThemeMode":"light","widgetPosition":"right","widgetLanguage":"en",)"
          R"("widgetStrings":{}})";
}

const QByteArray credit
    = R"({"credit":{"balanceUsd":120,"byNetwork":[{"network":"base","balanceUsd":120}],)"
      R"("topUpAmounts":[10,25],"maxBountyUsd":40,"cardUrl":"https://pay.example"}})";

struct CreatingWrite {
    const char *name;
    // Whether a request is this write.
    std::function<bool(const FakeService::Request &)> isWrite;
    // The write's own answer once applied.
    QByteArray answer;
    // Everything else the service answers, the write applied or not, with the record made
    // elsewhere (`other`, empty until it arrived).
    std::function<std::optional<Reply>(
        const FakeService::Request &, bool applied, const QByteArray &other)>
        serve;
    // Loads what the store holds, calls `meanwhile`, makes the write, and answers what came of it.
    std::function<Ends(APIClient &api, DiskCache &cache, const std::function<void()> &meanwhile)>
        run;
    // Whether a read can show what the write made (no read shows a started deposit).
    bool findable = true;
    // A record of the same name made by someone else, differing from what the write sends in
    // something the read shows (empty: the write names no record of its own).
    QByteArray other = {};
    // Whether the read shows more than the name, so `other` can be told from this write's record.
    bool toldApart = true;
    // Whether the service keeps one record of a name, refusing a second.
    bool oneByName = false;
};

// A record found that is not the one the write made is a failure, not a find.
Ends ownFound(Ends ends, bool ours)
{
    return ends == Ends::found && !ours ? Ends::failed : ends;
}

bool is(const FakeService::Request &r, const char *method, const char *path)
{
    return r.method == QLatin1String(method) && r.path == QLatin1String(path);
}

bool isAction(const FakeService::Request &r, const char *action)
{
    return is(r, "POST", "/api/v1/app/bounties")
        && r.json().toObject().value("action").toString() == QLatin1String(action);
}

// A read of one ticket's conversation (`/api/v1/app/tickets/<id>`), answered as a ticket made
// with no first message; nothing for any other request.
std::optional<Reply> conversationWithoutMessage(const FakeService::Request &r)
{
    static const QString prefix = QStringLiteral("/api/v1/app/tickets/");
    bool number = false;
    const qint64 id = r.path.mid(prefix.size()).toLongLong(&number);
    if (r.method != QLatin1String("GET") || !r.path.startsWith(prefix) || !number)
        return std::nullopt;
    return Reply::data(R"({"ticket":{"id":)" + QByteArray::number(id)
        + R"(,"status":"active"},"timeline":[],"pendingDrafts":[]})");
}

std::vector<CreatingWrite> creatingWrites()
{
    std::vector<CreatingWrite> writes;
    writes.push_back({"ticket", [](const auto &r) { return is(r, "POST", "/api/v1/app/tickets"); },
        R"({"ticketId":126})",
        [](const auto &r, bool applied, const QByteArray &other) -> std::optional<Reply> {
            if (applied && is(r, "GET", "/api/v1/app/tickets/126"))
                return conversationWithoutMessage(r);
            if (!is(r, "GET", "/api/v1/app/tickets"))
                return std::nullopt;
            const QByteArray rows = listOf(R"({"id":120,"subject":"Help","status":"active",)"
                                           R"("customer":{"email":"old@example.com"}})",
                R"({"id":126,"subject":"Help","status":"active",)"
                R"("customer":{"email":"a@example.com"}})",
                applied, other);
            return Reply::json(R"({"data":)" + rows + R"(,"page":1,"totalPages":1,"totalDocs":2})");
        },
        [](APIClient &api, DiskCache &cache, const auto &meanwhile) {
            InboxStore store(api, cache, Defaults::inMemory());
            test::await(store.load(true));
            meanwhile();
            return endsOf(*test::await(store.createTicket("Help", "a@example.com", std::nullopt,
                                           std::nullopt, std::nullopt))
                               .value);
        },
        true,
        R"({"id":125,"subject":"Help","status":"active","customer":{"email":"b@example.com"}})"});
    const auto knowledge = [](const auto &r, bool articleApplied, bool categoryApplied,
                               const QByteArray &otherArticle,
                               const QByteArray &otherCategory) -> std::optional<Reply> {
        if (is(r, "GET", "/api/v1/app/kb/articles"))
            return Reply::data(listOf(R"({"id":5,"title":"Old","bodyPreview":"Old"})",
                R"({"id":6,"title":"Returns","bodyPreview":"Body"})", articleApplied,
                otherArticle));
        if (is(r, "GET", "/api/v1/app/kb/categories"))
            return Reply::data(listOf(R"({"id":3,"name":"Old"})", R"({"id":4,"name":"Billing"})",
                categoryApplied, otherCategory));
        return std::nullopt;
    };
    writes.push_back({"article",
        [](const auto &r) { return is(r, "POST", "/api/v1/app/kb/articles"); }, R"({"id":6})",
        [knowledge](const auto &r, bool applied, const QByteArray &other) {
            return knowledge(r, applied, false, other, {});
        },
        [](APIClient &api, DiskCache &, const auto &meanwhile) {
            KnowledgeStore store(api);
            test::await(store.load());
            meanwhile();
            const auto id = *test::await(store.create("Returns", "Body", std::nullopt)).value;
            if (id)
                return *id == 6 ? Ends::found : Ends::failed;
            return endsOf(store.error()
                    ? std::optional(stores::WriteFailure{*store.error(), store.unsure()})
                    : std::nullopt);
        },
        true, R"({"id":7,"title":"Returns","bodyPreview":"from elsewhere"})"});
    writes.push_back({"category",
        [](const auto &r) { return is(r, "POST", "/api/v1/app/kb/categories"); }, R"({"id":4})",
        [knowledge](const auto &r, bool applied, const QByteArray &other) {
            return knowledge(r, false, applied, {}, other);
        },
        [](APIClient &api, DiskCache &, const auto &meanwhile) {
            KnowledgeStore store(api);
            test::await(store.load());
            meanwhile();
            test::await(store.createCategory("Billing"));
            if (!store.error()) {
                const bool made = std::any_of(store.categories().cbegin(),
                    store.categories().cend(), [](const KbCategory &row) { return row.id == 4; });
                return made ? Ends::found : Ends::failed;
            }
            return endsOf(stores::WriteFailure{*store.error(), store.unsure()});
        },
        // A category sends its name alone: one of that name from elsewhere is told from this
        // one only by the read right before the write.
        true, R"({"id":8,"name":"Billing"})", false});
    const auto keys = [](const auto &r, bool added, bool rotated,
                          const QByteArray &other) -> std::optional<Reply> {
        if (!is(r, "GET", "/api/v1/app/api-keys"))
            return std::nullopt;
        return Reply::data(listOf(QByteArray(R"({"id":1,"label":"Old","keyPrefix":")")
                + (rotated ? "tlv_new" : "tlv_old")
                + R"(","scopes":[],"status":"active","createdAt":"t"})",
            R"({"id":1057,"label":"CI","keyPrefix":"tlv_57","scopes":["tickets:read"],)"
            R"("status":"active","createdAt":"t"})",
            added, other));
    };
    writes.push_back({"API key",
        [](const auto &r) { return is(r, "POST", "/api/v1/app/api-keys"); },
        R"({"id":1057,"plaintextKey":"tlv_57secret"})",
        [keys](const auto &r, bool applied, const QByteArray &other) {
            return keys(r, applied, false, other);
        },
        [](APIClient &api, DiskCache &, const auto &meanwhile) {
            AgentSettingsStore store(api);
            test::await(store.loadApiKeys());
            meanwhile();
            return endsOf(*test::await(store.mintApiKey("CI", {"tickets:read"})).value);
        },
        true,
        R"({"id":1058,"label":"CI","keyPrefix":"tlv_58","scopes":["tickets:read","tickets:write"],)"
        R"("status":"active","createdAt":"t"})"});
    writes.push_back(
        {"API key rotation", [](const auto &r) { return is(r, "POST", "/api/v1/app/api-keys/1"); },
            R"({"id":1,"plaintextKey":"tlv_newsecret"})",
            [keys](const auto &r, bool applied, const QByteArray &) {
                return keys(r, false, applied, {});
            },
            [](APIClient &api, DiskCache &, const auto &meanwhile) {
                AgentSettingsStore store(api);
                test::await(store.loadApiKeys());
                meanwhile();
                return endsOf(*test::await(store.rotateApiKey(AnyID(qint64(1)))).value);
            }});
    writes.push_back({"credential",
        [](const auto &r) { return is(r, "POST", "/api/v1/app/agents/credentials"); },
        R"({"id":9,"plaintextKey":"ag_secret"})",
        [](const auto &r, bool applied, const QByteArray &other) -> std::optional<Reply> {
            if (!is(r, "GET", "/api/v1/app/agents/credentials"))
                return std::nullopt;
            return Reply::data(listOf(R"({"id":1,"label":"Scout","keyPrefix":"ag_12",)"
                                      R"("status":"active","permissions":{},)"
                                      R"("caps":{"ratePerMin":60,"dailyActionLimit":500}})",
                R"({"id":9,"label":"Helper","keyPrefix":"ag_9","status":"active",)"
                R"("permissions":{},"caps":{"ratePerMin":60,"dailyActionLimit":500}})",
                applied, other));
        },
        [](APIClient &api, DiskCache &, const auto &meanwhile) {
            AgentSettingsStore store(api);
            test::await(store.loadCredentials());
            meanwhile();
            return endsOf(*test::await(store.mintCredential("Helper", std::nullopt)).value);
        },
        true,
        R"({"id":10,"label":"Helper","keyPrefix":"ag_10","walletAddress":"0xfeed",)"
        R"("status":"active","permissions":{},"caps":{"ratePerMin":60,"dailyActionLimit":500}})"});
    writes.push_back({"invite", [](const auto &r) { return is(r, "POST", "/api/v1/app/team"); },
        R"({"agentId":2})",
        [](const auto &r, bool applied, const QByteArray &other) -> std::optional<Reply> {
            if (!is(r, "GET", "/api/v1/app/team"))
                return std::nullopt;
            return Reply::data(listOf(
                R"({"id":1,"name":"Ann","email":"ann@example.com","role":"admin"})",
                R"({"id":2,"name":"Bo","email":"bo@example.com","role":"agent"})", applied, other));
        },
        [](APIClient &api, DiskCache &, const auto &meanwhile) {
            TeamSettingsStore store(api);
            test::await(store.loadTeam());
            meanwhile();
            return endsOf(
                *test::await(store.inviteTeammate("Bo@example.com", "Bo", "agent", "pw")).value);
        },
        true, R"({"id":3,"name":"Bo Other","email":"bo@example.com","role":"admin"})"});
    writes.push_back({"collection",
        [](const auto &r) { return is(r, "POST", "/api/v1/app/collections"); }, R"({"ok":true})",
        [](const auto &r, bool applied, const QByteArray &other) -> std::optional<Reply> {
            if (!is(r, "GET", "/api/v1/app/collections"))
                return std::nullopt;
            return Reply::data(R"({"collections":)"
                + listOf(R"({"chain":"base","address":"0x111","name":"One"})",
                    R"({"chain":"base","address":"0xABC","standard":"erc721","name":"Two"})",
                    applied, other)
                + R"(,"discordAskChannels":[],"limit":5,"canManage":true})");
        },
        [](APIClient &api, DiskCache &, const auto &meanwhile) {
            MoneySettingsStore store(api);
            test::await(store.loadCollections());
            meanwhile();
            return endsOf(
                *test::await(store.addCollection("base", "0xabc", "erc721", std::nullopt)).value);
        },
        true,
        R"({"chain":"base","address":"0xabc","standard":"erc1155","tokenIds":["7"],"name":"Three"})",
        true, true});
    writes.push_back({"changelog entry",
        [](const auto &r) { return is(r, "POST", "/api/v1/app/changelog"); }, R"({"id":2})",
        [](const auto &r, bool applied, const QByteArray &other) -> std::optional<Reply> {
            if (!is(r, "GET", "/api/v1/app/changelog"))
                return std::nullopt;
            return Reply::data(listOf(R"({"id":1,"title":"Shipped","status":"published",)"
                                      R"("updatedAt":"2024-05-01","bodyPreview":"p"})",
                R"({"id":2,"title":"Dark mode","status":"draft","updatedAt":"2024-05-02",)"
                R"("bodyPreview":"**Dark** mode, at last"})",
                applied, other));
        },
        [](APIClient &api, DiskCache &, const auto &meanwhile) {
            GrowStore store(api);
            test::await(store.refresh(GrowStore::Key::changelog));
            meanwhile();
            return endsOf(*test::await(
                store.saveChangelogEntry(std::nullopt, "Dark mode", "**Dark** mode,\nat last."))
                               .value);
        },
        true,
        R"({"id":3,"title":"Dark mode","status":"draft","updatedAt":"2024-05-02",)"
        R"("bodyPreview":"from elsewhere"})"});
    const auto survey = [](qint64 id, const char *question) {
        return Reply::data(R"({"id":)" + QByteArray::number(id)
            + R"(,"name":"Exit","type":"csat","status":"draft","urlPattern":"","updatedAt":"t",)"
              R"("questionCount":0,"question":")"
            + question + R"("})");
    };
    writes.push_back({"survey", [](const auto &r) { return is(r, "POST", "/api/v1/app/surveys"); },
        R"({"id":2})",
        [survey](const auto &r, bool applied, const QByteArray &other) -> std::optional<Reply> {
            if (applied && is(r, "GET", "/api/v1/app/surveys/2"))
                return survey(2, "How was it?");
            if (!is(r, "GET", "/api/v1/app/surveys"))
                return std::nullopt;
            return Reply::data(listOf(R"({"id":1,"name":"Old","type":"csat","status":"draft",)"
                                      R"("urlPattern":"","updatedAt":"t","questionCount":0})",
                R"({"id":2,"name":"Exit","type":"csat","status":"draft","urlPattern":"",)"
                R"("updatedAt":"t","questionCount":0})",
                applied, other));
        },
        [](APIClient &api, DiskCache &, const auto &meanwhile) {
            GrowStore store(api);
            test::await(store.refresh(GrowStore::Key::surveys));
            meanwhile();
            SurveyInput input;
            input.name = QStringLiteral("Exit");
            input.question = QStringLiteral("How was it?");
            return endsOf(*test::await(store.saveSurvey(std::nullopt, input)).value);
        },
        true,
        R"({"id":3,"name":"Exit","type":"nps","status":"draft","urlPattern":"",)"
        R"("updatedAt":"t","questionCount":0})"});
    // The list shows neither a ticket's first message nor a survey's question: a record from
    // elsewhere alike in all the list shows differs only in the record itself, read.
    const auto thread = [](qint64 id, const char *message) {
        return Reply::data(R"({"ticket":{"id":)" + QByteArray::number(id)
            + R"(,"subject":"Help","status":"active"},"timeline":[{"id":1,"type":"agent_reply",)"
              R"("body":")"
            + message + R"("}],"pendingDrafts":[]})");
    };
    writes.push_back({"ticket, its first message from elsewhere",
        [](const auto &r) { return is(r, "POST", "/api/v1/app/tickets"); }, R"({"ticketId":126})",
        [thread](const auto &r, bool applied, const QByteArray &other) -> std::optional<Reply> {
            if (!other.isEmpty() && is(r, "GET", "/api/v1/app/tickets/125"))
                return thread(125, "from elsewhere");
            if (applied && is(r, "GET", "/api/v1/app/tickets/126"))
                return thread(126, "Where is my order?");
            if (!is(r, "GET", "/api/v1/app/tickets"))
                return std::nullopt;
            const QByteArray rows = listOf(R"({"id":120,"subject":"Help","status":"active",)"
                                           R"("customer":{"email":"old@example.com"}})",
                R"({"id":126,"subject":"Help","status":"active",)"
                R"("customer":{"email":"a@example.com"}})",
                applied, other);
            return Reply::json(R"({"data":)" + rows + R"(,"page":1,"totalPages":1,"totalDocs":2})");
        },
        [](APIClient &api, DiskCache &cache, const auto &meanwhile) {
            InboxStore store(api, cache, Defaults::inMemory());
            test::await(store.load(true));
            meanwhile();
            const auto created
                = *test::await(store.createTicket("Help", "a@example.com", std::nullopt,
                                   QStringLiteral("  Where is my order?\n"), std::nullopt))
                       .value;
            return ownFound(endsOf(created), !created.record || created.record->id == 126);
        },
        true,
        R"({"id":125,"subject":"Help","status":"active","customer":{"email":"a@example.com"}})"});
    writes.push_back({"survey, its question from elsewhere",
        [](const auto &r) { return is(r, "POST", "/api/v1/app/surveys"); }, R"({"id":2})",
        [survey](const auto &r, bool applied, const QByteArray &other) -> std::optional<Reply> {
            if (!other.isEmpty() && is(r, "GET", "/api/v1/app/surveys/3"))
                return survey(3, "from elsewhere");
            if (applied && is(r, "GET", "/api/v1/app/surveys/2"))
                return survey(2, "How was it?");
            if (!is(r, "GET", "/api/v1/app/surveys"))
                return std::nullopt;
            return Reply::data(listOf(R"({"id":1,"name":"Old","type":"csat","status":"draft",)"
                                      R"("urlPattern":"","updatedAt":"t","questionCount":0})",
                R"({"id":2,"name":"Exit","type":"csat","status":"draft","urlPattern":"",)"
                R"("updatedAt":"t","questionCount":0})",
                applied, other));
        },
        [](APIClient &api, DiskCache &, const auto &meanwhile) {
            GrowStore store(api);
            test::await(store.refresh(GrowStore::Key::surveys));
            meanwhile();
            SurveyInput input;
            input.name = QStringLiteral("Exit");
            input.question = QStringLiteral("How was it?");
            const auto saved = *test::await(store.saveSurvey(std::nullopt, input)).value;
            return ownFound(endsOf(saved), !saved.record || *saved.record == AnyID(qint64(2)));
        },
        true,
        R"({"id":3,"name":"Exit","type":"csat","status":"draft","urlPattern":"",)"
        R"("updatedAt":"t","questionCount":0})"});
    const auto rotation = [](const char *what) {
        return [what](const FakeService::Request &r) {
            return is(r, "POST", "/api/v1/app/install/rotate")
                && r.json().toObject().value("what").toString() == QLatin1String(what);
        };
    };
    const auto installed
        = [](const auto &r, bool applied, const QByteArray &) -> std::optional<Reply> {
        if (!is(r, "GET", "/api/v1/app/install"))
            return std::nullopt;
        return Reply::data(install(applied));
    };
    writes.push_back({"widget key rotation", rotation("widget"), R"({"widgetKey":"wk_live_2"})",
        installed, [](APIClient &api, DiskCache &, const auto &meanwhile) {
            WorkspaceEvents events;
            SiteSettingsStore store(api, events);
            test::await(store.loadInstall());
            meanwhile();
            return endsOf(*test::await(store.rotateWidgetKey()).value);
        }});
    writes.push_back({"identify secret rotation", rotation("identify"), R"({"secret":"is_1"})",
        installed, [](APIClient &api, DiskCache &, const auto &meanwhile) {
            WorkspaceEvents events;
            SiteSettingsStore store(api, events);
            test::await(store.loadInstall());
            meanwhile();
            return endsOf(*test::await(store.rotateIdentifySecret()).value);
        }});
    writes.push_back({"deposit", [](const auto &r) { return isAction(r, "start-deposit"); },
        R"({"intent":{"id":"d1","network":"base","baseUsd":20,"exactUsdc":"20.000137"},)"
        R"("address":"0xabc"})",
        [](const auto &r, bool, const QByteArray &) -> std::optional<Reply> {
            if (is(r, "GET", "/api/v1/app/bounties"))
                return Reply::data(credit);
            return std::nullopt;
        },
        [](APIClient &api, DiskCache &, const auto &meanwhile) {
            VaultStore store(api);
            test::await(store.load());
            meanwhile();
            test::await(store.startDeposit("base", 20));
            return endsOf(store.startError());
        },
        false});
    writes.push_back({"fund", [](const auto &r) { return isAction(r, "attach"); },
        R"({"bountyId":9,"amountUsd":10})",
        [](const auto &r, bool applied, const QByteArray &) -> std::optional<Reply> {
            if (isAction(r, "badges"))
                return Reply::data(applied ? R"({"31":{"bountyId":9,"amountUsd":10}})" : "{}");
            if (is(r, "GET", "/api/v1/app/bounties"))
                return Reply::data(credit);
            return std::nullopt;
        },
        [](APIClient &api, DiskCache &, const auto &meanwhile) {
            BountyStore store(api, 31);
            test::await(store.load());
            meanwhile();
            const CallResult result = *test::await(store.fund(10, "base", "x")).value;
            if (result == CallResult::done)
                return store.bounty() ? Ends::found : Ends::failed;
            return endsOf(store.error()
                    ? std::optional(stores::WriteFailure{*store.error(), store.unsure()})
                    : std::nullopt);
        }});
    return writes;
}

class WriteOnceTest : public test::ClientFixture {
protected:
    // The inbox's world's new ticket, created from `store`.
    static InboxStore::Created createOrderLate(InboxStore &store)
    {
        return *test::await(store.createTicket("Order late", "ava@example.com", std::nullopt,
                                std::nullopt, std::nullopt))
                    .value;
    }

    QTemporaryDir dir;
    DiskCache cache{dir.path() + QStringLiteral("/tolvane-cache")};
};

TEST_F(WriteOnceTest, EveryCreatingWriteLeftInDoubtIsSentOnceAndReadAgain)
{
    enum class Lost { cut, gatewayAfter, gatewayBefore };
    for (const Lost lost : {Lost::cut, Lost::gatewayAfter, Lost::gatewayBefore}) {
        SCOPED_TRACE(lost == Lost::cut       ? "a 2xx cut short"
                : lost == Lost::gatewayAfter ? "a gateway's 502 after the write applied"
                                             : "a gateway's 502 before the service saw it");
        for (const CreatingWrite &write : creatingWrites()) {
            SCOPED_TRACE(write.name);
            service.clear();
            int arrived = 0;
            bool applied = false;
            service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
                if (write.isWrite(r)) {
                    ++arrived;
                    if (lost == Lost::gatewayBefore)
                        return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
                    applied = true;
                    if (lost == Lost::cut)
                        service.cutShort(r.method, r.path, 6);
                    else
                        service.answerAsGateway(r.method, r.path, 502);
                    return Reply::data(write.answer);
                }
                return write.serve(r, applied, {});
            });
            const Ends ends = write.run(*client, cache, [] {});
            EXPECT_EQ(arrived, 1);
            const Ends expected
                = lost != Lost::gatewayBefore && write.findable ? Ends::found : Ends::notFound;
            EXPECT_EQ(endsName(ends), std::string(endsName(expected)))
                << service.sent().join(", ").toStdString();
        }
    }
}

// A record of the same name made by someone else, there when the write goes (it arrived after the
// store last read its list) or arriving between the read right before the write and the write:
// never taken for the one this write made. The write goes out once; refused by a gateway before
// the service saw it, nothing is found; applied, with its answer cut short or replaced by a
// gateway's, the record it made is found all the same, beside the other.
TEST_F(WriteOnceTest, ARecordOfTheSameNameFromElsewhereIsNeverTakenForTheOneWritten)
{
    enum class Arrives { beforeThePress, betweenTheReadAndTheWrite };
    enum class Lost { gatewayBefore, cut, gatewayAfter };
    for (const Arrives arrives : {Arrives::beforeThePress, Arrives::betweenTheReadAndTheWrite}) {
        SCOPED_TRACE(arrives == Arrives::beforeThePress ? "arrived after the store's last read"
                                                        : "arrived right before the write");
        for (const Lost lost : {Lost::gatewayBefore, Lost::cut, Lost::gatewayAfter}) {
            SCOPED_TRACE(lost == Lost::cut       ? "a 2xx cut short"
                    : lost == Lost::gatewayAfter ? "a gateway's 502 after the write applied"
                                                 : "a gateway's 502 before the service saw it");
            for (const CreatingWrite &write : creatingWrites()) {
                if (write.other.isEmpty())
                    continue;
                // Nothing but the name to tell them apart: only the read before tells.
                if (arrives == Arrives::betweenTheReadAndTheWrite && !write.toldApart)
                    continue;
                // The service refuses a second record of the name: none is applied.
                if (write.oneByName && lost != Lost::gatewayBefore)
                    continue;
                SCOPED_TRACE(write.name);
                service.clear();
                int arrived = 0;
                bool applied = false;
                QByteArray other;
                service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
                    if (write.isWrite(r)) {
                        ++arrived;
                        if (arrives == Arrives::betweenTheReadAndTheWrite)
                            other = write.other;
                        if (lost == Lost::gatewayBefore)
                            return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
                        applied = true;
                        if (lost == Lost::cut)
                            service.cutShort(r.method, r.path, 6);
                        else
                            service.answerAsGateway(r.method, r.path, 502);
                        return Reply::data(write.answer);
                    }
                    return write.serve(r, applied, other);
                });
                const Ends ends = write.run(*client, cache, [&] {
                    if (arrives == Arrives::beforeThePress)
                        other = write.other;
                });
                EXPECT_EQ(arrived, 1);
                const Ends expected = lost == Lost::gatewayBefore ? Ends::notFound : Ends::found;
                EXPECT_EQ(endsName(ends), std::string(endsName(expected)))
                    << service.sent().join(", ").toStdString();
            }
        }
    }
}

// A key, a credential or an identify secret answered 2xx without the secret the screen must show
// was made (or rotated) all the same: told as such, with the row the list read again shows.
TEST_F(WriteOnceTest, ASecretMissingFromATakenAnswerIsToldAsMadeButNotShown)
{
    for (const CreatingWrite &write : creatingWrites()) {
        const QByteArray name(write.name);
        QByteArray bare;
        if (name == "API key")
            bare = R"({"id":1057})";
        else if (name == "API key rotation")
            bare = R"({"id":1})";
        else if (name == "credential")
            bare = R"({"id":9})";
        else if (name == "identify secret rotation")
            bare = R"({"id":"x"})";
        else
            continue;
        SCOPED_TRACE(write.name);
        service.clear();
        bool applied = false;
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (write.isWrite(r)) {
                applied = true;
                return Reply::data(bare);
            }
            return write.serve(r, applied, {});
        });
        EXPECT_EQ(endsName(write.run(*client, cache, [] {})), std::string(endsName(Ends::found)));
    }
}

// The inbox's world: the first page of each tab, and a new ticket once the creation landed.
class Inbox {
public:
    explicit Inbox(FakeService &service)
    {
        service.setHandler([this](const FakeService::Request &r) -> std::optional<Reply> {
            if (is(r, "POST", "/api/v1/app/tickets")) {
                ++posts;
                if (gatewayBefore)
                    return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
                return Reply::data(R"({"ticketId":137})").after(lateMs);
            }
            if (is(r, "GET", "/api/v1/app/tickets/search"))
                return Reply::data("[]");
            if (auto conversation = conversationWithoutMessage(r))
                return conversation;
            if (!is(r, "GET", "/api/v1/app/tickets"))
                return std::nullopt;
            const QString status = r.query.contains("status=closed") ? "closed"
                : r.query.contains("status=spam")                    ? "spam"
                                                                     : "active";
            QByteArray rows;
            if (status == "closed")
                rows
                    = R"({"id":50,"subject":"Other","status":"closed","customer":{"email":"x@example.com"}})";
            else if (status == "spam")
                rows
                    = R"({"id":119,"subject":"Win","status":"active","spam":true,"customer":{"email":"y@example.com"}})";
            else
                rows
                    = (landed ? R"({"id":137,"subject":"Order late","status":"active","customer":{"email":"ava@example.com"}},)"
                              : QByteArray())
                    + QByteArray(
                        R"({"id":136,"subject":"Order late","status":"active","customer":{"email":"ava@example.com"}})");
            return Reply::json(
                R"({"data":[)" + rows + R"(],"page":1,"totalPages":1,"totalDocs":1})");
        });
    }

    int posts = 0;
    bool gatewayBefore = false;
    bool landed = false; // the creation has reached the service's records
    int lateMs = 0;
};

// With another tab shown (Closed, Spam, or a search typed over the list), a new ticket answered
// by a gateway before the service saw it is never taken for the open ticket of the same subject
// and address: the newest open tickets are what the store held before and reads again.
TEST_F(WriteOnceTest, ANewTicketIsNeverTakenForAnOldOneOfTheSameSubjectAndAddress)
{
    enum class Shown { closed, spam, search };
    for (const Shown shown : {Shown::closed, Shown::spam, Shown::search}) {
        SCOPED_TRACE(shown == Shown::closed ? "Closed" : shown == Shown::spam ? "Spam" : "search");
        service.clear();
        Inbox world(service);
        world.gatewayBefore = true;
        InboxStore store(*client, cache, Defaults::inMemory());
        // The open tab was read when the inbox first showed; then another was chosen.
        test::await(store.load(true));
        if (shown == Shown::search) {
            test::await(store.search("Order late"));
        } else {
            store.setFilter(
                shown == Shown::closed ? InboxStore::Filter::Closed : InboxStore::Filter::Spam);
            ASSERT_TRUE(test::waitUntil([&] { return !store.isLoading(); }));
        }
        const auto created = createOrderLate(store);
        EXPECT_FALSE(created.made());
        ASSERT_TRUE(created.failure && created.failure->unsure);
        EXPECT_EQ(created.failure->unsure->found, Found::nothing);
        EXPECT_FALSE(created.record.has_value());
        EXPECT_EQ(world.posts, 1);
    }
}

// The open tickets as the service holds them: a creation that reaches it adds one, as does one
// that arrives from elsewhere; a gateway may refuse a creation before the service sees it, and the
// next reads of the open tickets may fail.
class OpenTickets {
public:
    explicit OpenTickets(FakeService &service)
    {
        service.setHandler([this](const FakeService::Request &r) -> std::optional<Reply> {
            if (is(r, "POST", "/api/v1/app/tickets")) {
                if (gatewayBefore)
                    return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
                const QJsonObject sent = r.json().toObject();
                return Reply::data(R"({"ticketId":)"
                    + QByteArray::number(arrive(
                        sent.value("subject").toString(), sent.value("customerEmail").toString()))
                    + '}');
            }
            if (is(r, "GET", "/api/v1/app/tickets/search"))
                return Reply::data("[]");
            if (auto conversation = conversationWithoutMessage(r))
                return conversation;
            if (!is(r, "GET", "/api/v1/app/tickets"))
                return std::nullopt;
            if (r.query.contains("status=closed") || r.query.contains("status=spam"))
                return Reply::json(R"({"data":[],"page":1,"totalPages":1,"totalDocs":0})");
            if (failingReads > 0) {
                --failingReads;
                return Reply::error(500, "boom", "Server trouble");
            }
            QByteArray rows;
            for (auto row = open.crbegin(); row != open.crend(); ++row)
                rows += (rows.isEmpty() ? "" : ",") + *row;
            return Reply::json(R"({"data":[)" + rows + R"(],"page":1,"totalPages":1,"totalDocs":)"
                + QByteArray::number(open.size()) + '}');
        });
    }
    // A ticket the service makes now; its id.
    qint64 arrive(const QString &subject, const QString &email)
    {
        const qint64 id = nextId++;
        QJsonObject customer{{"email", email}};
        open.append(QJsonDocument(QJsonObject{{"id", id}, {"subject", subject},
                                      {"status", "active"}, {"customer", customer}})
                        .toJson(QJsonDocument::Compact));
        return id;
    }

    QList<QByteArray> open;
    qint64 nextId = 126;
    bool gatewayBefore = false;
    int failingReads = 0;
};

// A new ticket refused by a gateway before the service saw it, pressed after the open tickets
// gained one of the same subject and address since the inbox last read them (the ticket the
// last creation made, with Closed or Spam shown; one that arrived from elsewhere, with Closed or
// Open shown): never taken for it. The newest open tickets are read right before the write.
TEST_F(WriteOnceTest, ANewTicketIsToldFromTheOpenTicketsJustBeforeItsWrite)
{
    const QString path = QStringLiteral("/api/v1/app/tickets");
    struct Case {
        const char *name;
        std::optional<InboxStore::Filter> shown;
        bool madeHere; // the ticket of the same subject came from this inbox's last creation
    };
    for (const Case &c : {Case{"made here, Closed shown", InboxStore::Filter::Closed, true},
             Case{"made here, Spam shown", InboxStore::Filter::Spam, true},
             Case{"from elsewhere, Closed shown", InboxStore::Filter::Closed, false},
             Case{"from elsewhere, Open shown", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        service.clear();
        OpenTickets world(service);
        InboxStore store(*client, cache, Defaults::inMemory());
        test::await(store.load(true));
        if (c.shown) {
            store.setFilter(*c.shown);
            ASSERT_TRUE(test::waitUntil([&] { return !store.isLoading(); }));
        }
        const auto create = [&] {
            return *test::await(store.createTicket("Tin arrived dented", "ana@example.com",
                                    std::nullopt, std::nullopt, std::nullopt))
                        .value;
        };
        if (c.madeHere) {
            ASSERT_TRUE(create().ok());
        } else {
            world.arrive("Tin arrived dented", "ana@example.com");
        }
        world.gatewayBefore = true;
        const auto created = create();
        EXPECT_FALSE(created.made());
        EXPECT_FALSE(created.record.has_value());
        ASSERT_TRUE(created.failure && created.failure->unsure);
        EXPECT_EQ(created.failure->unsure->found, Found::nothing);
        EXPECT_EQ(service.count("POST", path), c.madeHere ? 2 : 1);
    }
}

// A ticket typed without a first message, refused by a gateway (before or after the service
// applied it) while a ticket of the same subject and address arrives from elsewhere: the new one
// is the ticket that holds all the list shows of what was sent, its priority and customer name
// too; one that differs in either is another's, and nothing is concluded from it.
TEST_F(WriteOnceTest, ANewTicketIsMatchedOnAllTheListShowsOfIt)
{
    struct Case {
        const char *name;
        bool applied;      // the service made this write's ticket before the gateway answered
        const char *other; // the ticket from elsewhere: its priority and customer name
        Found found;
    };
    for (const Case &c : {Case{"another priority", false, R"("priority":"low")", Found::nothing},
             Case{"another customer name", false, R"("priority":"high","customer":{"name":"Bo")",
                 Found::nothing},
             Case{"both ours and another's", true, R"("priority":"low")", Found::record}}) {
        SCOPED_TRACE(c.name);
        service.clear();
        QList<QByteArray> open;
        qint64 nextId = 300;
        const auto arrive = [&](const QByteArray &shown) {
            QByteArray row = R"({"id":)" + QByteArray::number(nextId++)
                + R"(,"subject":"Tin arrived dented","status":"active",)" + shown;
            if (!shown.contains("customer"))
                row += R"(,"customer":{"name":"Ana")";
            row += R"(,"email":"ana@example.com"}})";
            open.prepend(row);
        };
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (auto conversation = conversationWithoutMessage(r))
                return conversation;
            if (r.path != QLatin1String("/api/v1/app/tickets"))
                return std::nullopt;
            if (r.method == QLatin1String("POST")) {
                arrive(c.other);
                if (c.applied)
                    arrive(R"("priority":"high")");
                return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
            }
            return Reply::json(R"({"data":[)" + open.join(',')
                + R"(],"page":1,"totalPages":1,"totalDocs":)" + QByteArray::number(open.size())
                + '}');
        });
        InboxStore store(*client, cache, Defaults::inMemory());
        test::await(store.load(true));
        const auto created
            = *test::await(store.createTicket("Tin arrived dented", "ana@example.com",
                               QStringLiteral("Ana"), std::nullopt, QStringLiteral("high")))
                   .value;
        ASSERT_TRUE(created.failure && created.failure->unsure);
        EXPECT_EQ(created.failure->unsure->found, c.found);
        EXPECT_EQ(created.made(), c.found == Found::record);
        if (c.found == Found::record) {
            ASSERT_TRUE(created.record.has_value());
            EXPECT_EQ(created.record->priority, std::optional<QString>("high"));
        }
        EXPECT_EQ(service.count("POST", "/api/v1/app/tickets"), 1);
    }
}

// A ticket typed with no customer name, no first message and no priority, refused by a gateway
// before the service saw it or after it made the ticket, while one of the same subject and
// address arrives from elsewhere with a name, a message or a priority: that one is another's,
// never taken for this write's. The one this write made, holding none of them, still is.
TEST_F(WriteOnceTest, AFieldNotSentNeverMatchesAValueThere)
{
    struct Case {
        const char *name;
        QByteArray other;    // what the ticket from elsewhere holds beside subject and address
        const char *message; // its conversation's first message, if any
    };
    const Case cases[] = {
        {"a customer name", R"("customer":{"name":"Bea","email":"ana@example.com"})", nullptr},
        {"a priority", R"("priority":"high","customer":{"email":"ana@example.com"})", nullptr},
        {"a first message", R"("customer":{"email":"ana@example.com"})", "Where is my tin?"},
    };
    for (const Case &c : cases) {
        for (const bool applied : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (applied ? ", this write made" : ", not made"));
            service.clear();
            QList<QByteArray> open;
            const auto arrive = [&](qint64 id, const QByteArray &shown) {
                open.prepend(R"({"id":)" + QByteArray::number(id)
                    + R"(,"subject":"Tin arrived dented","status":"active",)" + shown + '}');
            };
            service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
                if (c.message && is(r, "GET", "/api/v1/app/tickets/131"))
                    return Reply::data(R"({"ticket":{"id":131,"status":"active"},"timeline":[)"
                                       R"({"id":1,"type":"agent_reply","body":")"
                        + QByteArray(c.message) + R"("}],"pendingDrafts":[]})");
                if (auto conversation = conversationWithoutMessage(r))
                    return conversation;
                if (r.path != QLatin1String("/api/v1/app/tickets"))
                    return std::nullopt;
                if (r.method == QLatin1String("POST")) {
                    // This write's ticket first, the other's made during the write after it.
                    if (applied)
                        arrive(130, R"("customer":{"email":"ana@example.com"})");
                    arrive(131, c.other);
                    return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
                }
                return Reply::json(R"({"data":[)" + open.join(',')
                    + R"(],"page":1,"totalPages":1,"totalDocs":)" + QByteArray::number(open.size())
                    + '}');
            });
            InboxStore store(*client, cache, Defaults::inMemory());
            test::await(store.load(true));
            const auto created
                = *test::await(store.createTicket("Tin arrived dented", "ana@example.com",
                                   std::nullopt, std::nullopt, std::nullopt))
                       .value;
            ASSERT_TRUE(created.failure && created.failure->unsure);
            EXPECT_EQ(created.made(), applied);
            EXPECT_EQ(created.record ? std::optional(created.record->id) : std::nullopt,
                applied ? std::optional<qint64>(130) : std::nullopt);
            if (!applied) {
                EXPECT_EQ(created.failure->unsure->found, Found::nothing);
            }
            EXPECT_EQ(service.count("POST", "/api/v1/app/tickets"), 1);
        }
    }
}

// The read right before a creation fails: the creation goes all the same, and, its outcome
// unknown, concludes nothing, even with a ticket of its subject and address among the open
// tickets read after it that the inbox had not read before.
TEST_F(WriteOnceTest, ACreationWithNoReadBeforeItConcludesNothing)
{
    OpenTickets world(service);
    InboxStore store(*client, cache, Defaults::inMemory());
    test::await(store.load(true));
    world.arrive("Tin arrived dented", "ana@example.com");
    world.gatewayBefore = true;
    world.failingReads = 1;
    const int reads = service.count("GET", "/api/v1/app/tickets");
    const auto created = *test::await(store.createTicket("Tin arrived dented", "ana@example.com",
                                          std::nullopt, std::nullopt, std::nullopt))
                              .value;
    EXPECT_FALSE(created.made());
    EXPECT_FALSE(created.record.has_value());
    ASSERT_TRUE(created.failure && created.failure->unsure);
    EXPECT_EQ(created.failure->unsure->found, Found::unread);
    EXPECT_TRUE(created.failure->unsure->sent);
    EXPECT_EQ(service.count("POST", "/api/v1/app/tickets"), 1);
    // The read before failed; the one after answered, with the ticket in it.
    EXPECT_EQ(service.count("GET", "/api/v1/app/tickets"), reads + 2);
}

// A new ticket whose creation reached the service only after the client gave up on it: the read
// then found nothing. Pressed again once it has landed, the press reads first, finds it and sends
// nothing.
TEST_F(WriteOnceTest, APressAfterALateCreationReadsFirstAndMakesNoSecondTicket)
{
    Inbox world(service);
    world.lateMs = 2000;
    APIClient impatient{context, &network, {.requestTimeout = test::impatientTimeout}};
    InboxStore store(impatient, cache, Defaults::inMemory());
    test::await(store.load(true));
    const auto first = createOrderLate(store);
    ASSERT_TRUE(first.doubtful());
    EXPECT_EQ(first.failure->unsure->found, Found::nothing);
    EXPECT_EQ(world.posts, 1);

    world.landed = true;
    const auto again = createOrderLate(store);
    EXPECT_TRUE(again.made());
    ASSERT_TRUE(again.record.has_value());
    EXPECT_EQ(again.record->id, 137);
    EXPECT_FALSE(again.failure->unsure->sent);
    EXPECT_EQ(world.posts, 1);
}

// With another tab shown, the next creation holds a ticket made here among the newest open
// tickets before it writes: a second one of the same subject and address, answered by a gateway
// before the service saw it, is never taken for the first.
TEST_F(WriteOnceTest, ATicketMadeHereIsNeverTakenForTheNextOfTheSameSubjectAndAddress)
{
    Inbox world(service);
    InboxStore store(*client, cache, Defaults::inMemory());
    test::await(store.load(true));
    store.setFilter(InboxStore::Filter::Closed);
    ASSERT_TRUE(test::waitUntil([&] { return !store.isLoading(); }));
    ASSERT_TRUE(createOrderLate(store).ok());
    world.landed = true;
    world.gatewayBefore = true;
    const auto second = createOrderLate(store);
    EXPECT_FALSE(second.made());
    ASSERT_TRUE(second.failure && second.failure->unsure);
    EXPECT_EQ(second.failure->unsure->found, Found::nothing);
    EXPECT_FALSE(second.record.has_value());
    EXPECT_EQ(world.posts, 2);
}

// A press while a creation is in doubt whose read fails writes nothing and says the check failed;
// the press after that, with those words shown, writes.
TEST_F(WriteOnceTest, AFailedCheckSendsNothingAndThePressAfterItWrites)
{
    Inbox world(service);
    world.gatewayBefore = true;
    InboxStore store(*client, cache, Defaults::inMemory());
    test::await(store.load(true));
    ASSERT_TRUE(createOrderLate(store).doubtful());
    service.route("GET", "/api/v1/app/tickets", Reply::error(500, "boom", "Server trouble"));
    const auto checked = createOrderLate(store);
    ASSERT_TRUE(checked.doubtful());
    EXPECT_EQ(checked.failure->unsure->found, Found::unread);
    EXPECT_FALSE(checked.failure->unsure->sent);
    EXPECT_EQ(world.posts, 1);
    const auto anyway = createOrderLate(store);
    EXPECT_TRUE(anyway.failure->unsure->sent);
    EXPECT_EQ(world.posts, 2);
}

// A creation left in doubt (applied, a gateway answering for it, the read after it failing) is kept
// by all that was typed or chosen for it: pressed again with another value the list does not show
// (an article's body, a ticket's priority, a collection's standard, a survey's follow-up), it is
// another write. That press is sent, told from what is there right before it,
// never answered by the record the first write made.
TEST_F(WriteOnceTest, ACreationOfOtherValuesIsAnotherWriteThanTheOneInDoubt)
{
    struct Case {
        const char *name;
        const char *write; // the path written to; the list read is GET on it
        // The rows of the list once `made` writes were applied, from the service's first.
        std::function<std::optional<Reply>(const FakeService::Request &, int made)> serve;
        QByteArray answer; // the second write's own answer
        // Loads the store, presses with the first values, then with the second: whether the
        // first was left in doubt and the second went through.
        std::function<std::pair<bool, bool>(APIClient &, DiskCache &)> run;
    };
    const auto rows
        = [](QByteArray first, const QByteArray &made, const QByteArray &second, int count) {
              if (count >= 1)
                  first += ',' + made;
              if (count >= 2)
                  first += ',' + second;
              return '[' + first + ']';
          };
    const auto survey = [](qint64 id) {
        return Reply::data(R"({"id":)" + QByteArray::number(id)
            + R"(,"name":"Exit","type":"csat","status":"draft","urlPattern":"","updatedAt":"t",)"
              R"("questionCount":0,"question":"How was it?"})");
    };
    const std::vector<Case> cases{
        {"an article with another body", "/api/v1/app/kb/articles",
            [rows](const FakeService::Request &r, int made) -> std::optional<Reply> {
                if (is(r, "GET", "/api/v1/app/kb/categories"))
                    return Reply::data("[]");
                if (!is(r, "GET", "/api/v1/app/kb/articles"))
                    return std::nullopt;
                return Reply::data(rows(R"({"id":5,"title":"Old"})",
                    R"({"id":6,"title":"Returns"})", R"({"id":7,"title":"Returns"})", made));
            },
            R"({"id":7})",
            [](APIClient &api, DiskCache &) {
                KnowledgeStore store(api);
                test::await(store.load());
                const bool first
                    = !*test::await(store.create("Returns", "Body one", std::nullopt)).value
                    && store.unsure() && store.unsure()->sent;
                const auto second
                    = *test::await(store.create("Returns", "Body two", std::nullopt)).value;
                return std::pair(first, second == std::optional<qint64>(7));
            }},
        {"a ticket of another priority", "/api/v1/app/tickets",
            [rows](const FakeService::Request &r, int made) -> std::optional<Reply> {
                if (const auto conversation = conversationWithoutMessage(r))
                    return conversation;
                if (!is(r, "GET", "/api/v1/app/tickets"))
                    return std::nullopt;
                const QByteArray ticket
                    = R"(,"subject":"Help","status":"active","customer":{"email":"a@example.com"}})";
                return Reply::json(R"({"data":)"
                    + rows(R"({"id":120,"subject":"Old","status":"active"})",
                        R"({"id":126)" + ticket, R"({"id":127)" + ticket, made)
                    + R"(,"page":1,"totalPages":1,"totalDocs":3})");
            },
            R"({"ticketId":127})",
            [](APIClient &api, DiskCache &disk) {
                InboxStore store(api, disk, Defaults::inMemory());
                test::await(store.load(true));
                const auto first = *test::await(
                    store.createTicket("Help", "a@example.com", std::nullopt, std::nullopt, "high"))
                                        .value;
                const auto second = *test::await(
                    store.createTicket("Help", "a@example.com", std::nullopt, std::nullopt, "low"))
                                         .value;
                return std::pair(first.doubtful(), second.ok());
            }},
        {"a collection of another standard", "/api/v1/app/collections",
            [rows](const FakeService::Request &r, int made) -> std::optional<Reply> {
                if (!is(r, "GET", "/api/v1/app/collections"))
                    return std::nullopt;
                return Reply::data(R"({"collections":)"
                    + rows(R"({"chain":"base","address":"0x111","name":"One"})",
                        R"({"chain":"base","address":"0xABC","name":"Two"})",
                        R"({"chain":"base","address":"0xabc","name":"Two"})", made)
                    + R"(,"discordAskChannels":[],"limit":5,"canManage":true})");
            },
            R"({"ok":true})",
            [](APIClient &api, DiskCache &) {
                MoneySettingsStore store(api);
                test::await(store.loadCollections());
                const auto first
                    = *test::await(store.addCollection("base", "0xabc", "erc721", std::nullopt))
                           .value;
                const auto second
                    = *test::await(store.addCollection("base", "0xabc", "erc1155", std::nullopt))
                           .value;
                return std::pair(first.doubtful(), second.ok());
            }},
        {"a survey with another follow-up", "/api/v1/app/surveys",
            [rows, survey](const FakeService::Request &r, int made) -> std::optional<Reply> {
                if (is(r, "GET", "/api/v1/app/surveys/2"))
                    return survey(2);
                if (is(r, "GET", "/api/v1/app/surveys/3"))
                    return survey(3);
                if (!is(r, "GET", "/api/v1/app/surveys"))
                    return std::nullopt;
                const QByteArray exit = R"(,"name":"Exit","type":"csat","status":"draft",)"
                                        R"("urlPattern":"","updatedAt":"t","questionCount":0})";
                return Reply::data(rows(R"({"id":1,"name":"Old","type":"csat","status":"draft",)"
                                        R"("urlPattern":"","updatedAt":"t","questionCount":0})",
                    R"({"id":2)" + exit, R"({"id":3)" + exit, made));
            },
            R"({"id":3})",
            [](APIClient &api, DiskCache &) {
                GrowStore store(api);
                test::await(store.refresh(GrowStore::Key::surveys));
                SurveyInput input;
                input.name = QStringLiteral("Exit");
                input.question = QStringLiteral("How was it?");
                input.followUp = QStringLiteral("Why?");
                const auto first = *test::await(store.saveSurvey(std::nullopt, input)).value;
                input.followUp = QStringLiteral("What else?");
                const auto second = *test::await(store.saveSurvey(std::nullopt, input)).value;
                return std::pair(first.failure && first.failure->unsure
                        && first.failure->unsure->found != Found::record,
                    !second.failure);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        int writes = 0;
        bool readFails = false;
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (r.method == QLatin1String("POST") && r.path == QLatin1String(c.write)) {
                if (++writes == 1) {
                    readFails = true;
                    return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
                }
                return Reply::data(c.answer);
            }
            if (r.method == QLatin1String("GET") && r.path == QLatin1String(c.write)
                && std::exchange(readFails, false))
                return Reply::error(500, "boom", "Server trouble");
            return c.serve(r, writes);
        });
        const auto [firstInDoubt, secondWent] = c.run(*client, cache);
        EXPECT_TRUE(firstInDoubt);
        EXPECT_EQ(writes, 2) << "the other values were sent";
        EXPECT_TRUE(secondWent);
    }
}

// A store closed while it reads again what a write left in doubt changed (its section left, its
// workspace switched) is left alone: the step ends without reading the store that went.
TEST_F(WriteOnceTest, AStoreGoneWhileItReadsAgainAfterAnUnknownOutcomeIsLeftAlone)
{
    service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
        if (is(r, "POST", "/api/v1/app/kb/categories") || isAction(r, "start-deposit"))
            return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
        if (is(r, "GET", "/api/v1/app/kb/articles"))
            return Reply::data(R"([{"id":5,"title":"Old"}])");
        if (is(r, "GET", "/api/v1/app/kb/categories"))
            return Reply::data(R"([{"id":3,"name":"Old"}])");
        if (is(r, "GET", "/api/v1/app/bounties"))
            return Reply::data(credit);
        return std::nullopt;
    });

    {
        SCOPED_TRACE("a knowledge category");
        auto store = std::make_unique<KnowledgeStore>(*client);
        test::await(store->load());
        service.hold("GET", "/api/v1/app/kb/articles");
        auto creating = store->createCategory("Billing");
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
        store.reset();
        service.releaseHeld();
        EXPECT_TRUE(test::await(std::move(creating)).ok());
    }
    {
        SCOPED_TRACE("a deposit's start");
        auto store = std::make_unique<VaultStore>(*client);
        test::await(store->load());
        service.hold("GET", "/api/v1/app/bounties");
        auto starting = store->startDeposit("base", 20);
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
        store.reset();
        service.releaseHeld();
        EXPECT_TRUE(test::await(std::move(starting)).ok());
    }
}

// A doubt lasts only while it is open: found, written through or refused plainly, nothing is
// left of it; and a record of that name arriving from elsewhere afterwards, however like the one
// written, is there before the next write of that name and never found as its.
TEST(WriteOnceStep, ADoubtEndedLeavesNothingBehind)
{
    struct Named {
        qint64 id = 0;
        QString name;
    };
    enum class Ending { found, writtenThrough, refused };
    for (const Ending ending : {Ending::found, Ending::writtenThrough, Ending::refused}) {
        SCOPED_TRACE(ending == Ending::found       ? "found"
                : ending == Ending::writtenThrough ? "written through"
                                                   : "refused plainly");
        QObject owner;
        stores::Doubts<QList<Named>> doubts;
        QList<Named> service;
        std::optional<QList<Named>> held;
        int writes = 0;
        // Whether the next write reaches the service, and what the client hears of it.
        bool applies = false;
        std::optional<APIError> heard = APIError::outcomeUnknown(QStringLiteral("no answer"));
        const auto press = [&] {
            auto step = stores::creatingRow<stores::Taken, Named>([&] { return held; },
                [&]() -> QCoro::Task<bool> {
                    held = service;
                    co_return true;
                },
                doubts, QStringLiteral("Billing"),
                [](const Named &row) { return row.name == QLatin1String("Billing"); },
                [&]() -> QCoro::Task<stores::Taken> {
                    ++writes;
                    if (applies)
                        service.append({100 + writes, QStringLiteral("Billing")});
                    if (heard)
                        throw *heard;
                    co_return stores::Taken{};
                });
            return *test::await(stores::writeOnce(&owner, std::move(step))).value;
        };
        ASSERT_TRUE(press().doubtful());
        EXPECT_EQ(doubts.size(), 1u);
        if (ending == Ending::found) {
            // It landed late: the press reads first, finds it and sends nothing.
            service.append({7, QStringLiteral("Billing")});
            EXPECT_TRUE(press().made());
        } else if (ending == Ending::writtenThrough) {
            heard.reset();
            EXPECT_TRUE(press().ok());
        } else {
            heard = APIError::invalid(QStringLiteral("No."));
            const auto refused = press();
            ASSERT_TRUE(refused.failure);
            EXPECT_FALSE(refused.failure->unsure);
        }
        EXPECT_TRUE(doubts.empty());

        // Later, another makes one of that name; this write of it then goes unanswered.
        const int sent = writes;
        service.append({50, QStringLiteral("Billing")});
        applies = false;
        heard = APIError::outcomeUnknown(QStringLiteral("no answer"));
        const auto later = press();
        EXPECT_EQ(writes, sent + 1);
        EXPECT_FALSE(later.made());
        ASSERT_TRUE(later.doubtful());
        EXPECT_EQ(later.failure->unsure->found, Found::nothing);
    }
}

// A read of the step overtaken by a newer read of the same store answers as unread, never as if
// the newer one's answer (or what the store held before both) were its own: the knowledge
// store's, the thread's and the bounty badge's.
TEST_F(WriteOnceTest, AReadOvertakenByANewerOneConcludesNothing)
{
    const auto gateway = [] { return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}}; };
    {
        SCOPED_TRACE("an article");
        service.clear();
        const QString articles = QStringLiteral("/api/v1/app/kb/articles");
        bool wrote = false;
        int readsAfter = 0;
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (is(r, "POST", "/api/v1/app/kb/articles")) {
                wrote = true;
                return gateway();
            }
            if (is(r, "GET", "/api/v1/app/kb/articles")) {
                // The step's own read after the write is held back.
                if (wrote && ++readsAfter == 1)
                    service.hold(r.method, r.path);
                return Reply::data(R"([{"id":5,"title":"Old"}])");
            }
            if (is(r, "GET", "/api/v1/app/kb/categories"))
                return Reply::data("[]");
            return std::nullopt;
        });
        KnowledgeStore store(*client);
        test::await(store.load());
        auto creating = store.create("Returns", "Body", std::nullopt);
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
        service.hold("GET", articles);
        auto newer = store.load();
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 2; }));
        service.releaseHeld(0);
        EXPECT_FALSE(test::await(std::move(creating)).value->has_value());
        ASSERT_TRUE(store.unsure());
        EXPECT_EQ(store.unsure()->found, Found::unread);
        service.releaseHeld();
        test::await(std::move(newer));
    }
    {
        SCOPED_TRACE("a reply");
        service.clear();
        const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");
        bool wrote = false;
        int readsAfter = 0;
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (r.method == "POST" && r.path == threadPath + "/reply") {
                wrote = true;
                return gateway();
            }
            if (r.method == "GET" && r.path == threadPath) {
                if (wrote && ++readsAfter == 1)
                    service.hold(r.method, r.path);
                return Reply::data(
                    R"({"ticket":{"id":42,"status":"active"},"timeline":[],"pendingDrafts":[]})");
            }
            return std::nullopt;
        });
        ThreadStore thread(42, *client);
        test::await(thread.load());
        thread.setDraft(QStringLiteral("Your parcel ships today."));
        auto sending = thread.send();
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
        service.hold("GET", threadPath);
        auto newer = thread.load();
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 2; }));
        // The newer read answers first, then the step's own.
        service.releaseHeld(1);
        test::await(std::move(newer));
        service.releaseHeld(0);
        EXPECT_FALSE(*test::await(std::move(sending)).value);
        ASSERT_TRUE(thread.error());
        const auto *unanswered = std::get_if<ThreadStore::Unanswered>(&*thread.error());
        ASSERT_TRUE(unanswered && unanswered->failure.unsure);
        EXPECT_EQ(unanswered->failure.unsure->found, Found::unread);
    }
    {
        SCOPED_TRACE("a bounty");
        service.clear();
        const QString bounties = QStringLiteral("/api/v1/app/bounties");
        bool wrote = false;
        int readsAfter = 0;
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (isAction(r, "attach")) {
                wrote = true;
                return gateway();
            }
            if (isAction(r, "badges")) {
                if (wrote && ++readsAfter == 1)
                    service.hold(r.method, r.path);
                return Reply::data("{}");
            }
            if (is(r, "GET", "/api/v1/app/bounties"))
                return Reply::data(credit);
            return std::nullopt;
        });
        BountyStore store(*client, 31);
        test::await(store.load());
        auto funding = store.fund(10, "base", "x");
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
        service.hold("POST", bounties);
        auto newer = store.refreshBadge();
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 2; }));
        service.releaseHeld(0);
        EXPECT_EQ(*test::await(std::move(funding)).value, CallResult::failed);
        ASSERT_TRUE(store.unsure());
        EXPECT_EQ(store.unsure()->found, Found::unread);
        service.releaseHeld();
        test::await(std::move(newer));
    }
    {
        // The settings' lists and the board's read again through their store's own loads: the
        // newer read answers first, then the step's own, overtaken, which concludes nothing.
        SCOPED_TRACE("an API key");
        service.clear();
        const QString keys = QStringLiteral("/api/v1/app/api-keys");
        bool wrote = false;
        int readsAfter = 0;
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (is(r, "POST", "/api/v1/app/api-keys")) {
                wrote = true;
                return gateway();
            }
            if (is(r, "GET", "/api/v1/app/api-keys")) {
                if (wrote && ++readsAfter == 1)
                    service.hold(r.method, r.path);
                return Reply::data("[]");
            }
            return std::nullopt;
        });
        AgentSettingsStore store(*client);
        test::await(store.loadApiKeys());
        auto minting = store.mintApiKey("CI", {"tickets:read"});
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
        service.hold("GET", keys);
        auto newer = store.loadApiKeys();
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 2; }));
        service.releaseHeld(1);
        test::await(std::move(newer));
        service.releaseHeld(0);
        const auto minted = *test::await(std::move(minting)).value;
        ASSERT_TRUE(minted.failure && minted.failure->unsure);
        EXPECT_EQ(minted.failure->unsure->found, Found::unread);
    }
    {
        SCOPED_TRACE("a changelog entry");
        service.clear();
        const QString entries = QStringLiteral("/api/v1/app/changelog");
        bool wrote = false;
        int readsAfter = 0;
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (r.method == "POST" && r.path == entries) {
                wrote = true;
                return gateway();
            }
            if (r.method == "GET" && r.path == entries) {
                if (wrote && ++readsAfter == 1)
                    service.hold(r.method, r.path);
                return Reply::data("[]");
            }
            return std::nullopt;
        });
        GrowStore store(*client);
        test::await(store.refresh(GrowStore::Key::changelog));
        auto saving = store.saveChangelogEntry(std::nullopt, "Dark mode", "At last.");
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
        service.hold("GET", entries);
        auto newer = store.refresh(GrowStore::Key::changelog);
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 2; }));
        service.releaseHeld(1);
        test::await(std::move(newer));
        service.releaseHeld(0);
        const auto saved = *test::await(std::move(saving)).value;
        ASSERT_TRUE(saved.failure && saved.failure->unsure);
        EXPECT_EQ(saved.failure->unsure->found, Found::unread);
    }
}

// Each store's read right before a write, overtaken by the store's own refresh (pressed while
// the write waits): it answers that it did not answer, so the store's older copy is never what
// the write is told from. Refused by a gateway before the service saw it, while a record like the
// one it sends (or another credit) arrives from elsewhere, the write concludes nothing; it goes
// once, and what it changed is read again.
TEST_F(WriteOnceTest, AReadBeforeAWriteOvertakenByItsStoresRefreshConcludesNothing)
{
    struct Row {
        const char *name;
        QString read;  // the list the step reads right before its write, as the refresh does
        QString write; // the write's path (POST)
        // The list as the service holds it, with the record from elsewhere once `other`.
        std::function<QByteArray(bool other)> list;
        // Loads the store and hands `overtaken` the write and the store's refresh, each to start.
        std::function<Ends(APIClient &,
            const std::function<Ends(
                std::function<QCoro::Task<Ends>()>, std::function<QCoro::Task<>()>)> &overtaken)>
            run;
    };
    const auto rows = [](const QByteArray &old, const QByteArray &like, bool other) -> QByteArray {
        return '[' + old + (other ? ',' + like : QByteArray()) + ']';
    };
    const Row table[] = {
        {"a deposit's claim", "/api/v1/app/bounties", "/api/v1/app/bounties",
            [](bool other) -> QByteArray {
                const QByteArray usd = other ? "170" : "120";
                return R"({"credit":{"balanceUsd":)" + usd
                    + R"(,"byNetwork":[{"network":"base","balanceUsd":)" + usd
                    + R"(}],"topUpAmounts":[10],"maxBountyUsd":40}})";
            },
            [](APIClient &api, const auto &overtaken) {
                VaultStore store(api);
                test::await(store.load());
                return overtaken(
                    [&store]() -> QCoro::Task<Ends> {
                        QCoro::Task<CallResult> claiming = store.claimDeposit("base", "0xhash");
                        co_await std::move(claiming);
                        const auto *failure = store.claimResult()
                            ? std::get_if<stores::WriteFailure>(&*store.claimResult())
                            : nullptr;
                        co_return failure && failure->error.isOutcomeUnknown() ? Ends::unread
                                                                               : Ends::found;
                    },
                    [&store] { return store.load(); });
            }},
        {"an article", "/api/v1/app/kb/articles", "/api/v1/app/kb/articles",
            [rows](bool other) {
                return rows(R"({"id":5,"title":"Old"})",
                    R"({"id":7,"title":"Returns","bodyPreview":"Body"})", other);
            },
            [](APIClient &api, const auto &overtaken) {
                KnowledgeStore store(api);
                test::await(store.load());
                return overtaken(
                    [&store]() -> QCoro::Task<Ends> {
                        QCoro::Task<std::optional<qint64>> creating
                            = store.create("Returns", "Body", std::nullopt);
                        const std::optional<qint64> id = co_await std::move(creating);
                        if (id || !store.error())
                            co_return Ends::found;
                        co_return endsOf(stores::WriteFailure{*store.error(), store.unsure()});
                    },
                    [&store] { return store.load(); });
            }},
        {"an API key", "/api/v1/app/api-keys", "/api/v1/app/api-keys",
            [rows](bool other) {
                return rows(R"({"id":1,"label":"Old","keyPrefix":"tlv_o","scopes":[],)"
                            R"("status":"active","createdAt":"t"})",
                    R"({"id":2,"label":"CI","keyPrefix":"tlv_2","scopes":["tickets:read"],)"
                    R"("status":"active","createdAt":"t"})",
                    other);
            },
            [](APIClient &api, const auto &overtaken) {
                AgentSettingsStore store(api);
                test::await(store.loadApiKeys());
                return overtaken(
                    [&store]() -> QCoro::Task<Ends> {
                        auto minting = store.mintApiKey("CI", {"tickets:read"});
                        const auto minted = co_await std::move(minting);
                        co_return endsOf(minted);
                    },
                    [&store] { return store.loadApiKeys(); });
            }},
        {"an invitation", "/api/v1/app/team", "/api/v1/app/team",
            [rows](bool other) {
                return rows(R"({"id":1,"name":"Ann","email":"ann@example.com","role":"admin"})",
                    R"({"id":2,"name":"Bo","email":"bo@example.com","role":"agent"})", other);
            },
            [](APIClient &api, const auto &overtaken) {
                TeamSettingsStore store(api);
                test::await(store.loadTeam());
                return overtaken(
                    [&store]() -> QCoro::Task<Ends> {
                        auto inviting = store.inviteTeammate("bo@example.com", "Bo", "agent", "pw");
                        const auto invited = co_await std::move(inviting);
                        co_return endsOf(invited);
                    },
                    [&store] { return store.loadTeam(); });
            }},
        {"a changelog entry", "/api/v1/app/changelog", "/api/v1/app/changelog",
            [rows](bool other) {
                return rows(R"({"id":1,"title":"Shipped","status":"published","updatedAt":"t",)"
                            R"("bodyPreview":"p"})",
                    R"({"id":2,"title":"Dark mode","status":"draft","updatedAt":"t",)"
                    R"("bodyPreview":"At last"})",
                    other);
            },
            [](APIClient &api, const auto &overtaken) {
                GrowStore store(api);
                test::await(store.refresh(GrowStore::Key::changelog));
                return overtaken(
                    [&store]() -> QCoro::Task<Ends> {
                        auto saving
                            = store.saveChangelogEntry(std::nullopt, "Dark mode", "At last");
                        const auto saved = co_await std::move(saving);
                        co_return endsOf(saved);
                    },
                    [&store] { return store.refresh(GrowStore::Key::changelog); });
            }},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        service.clear();
        bool other = false;
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (r.method == QLatin1String("POST") && r.path == row.write)
                return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
            if (r.method == QLatin1String("GET") && r.path == row.read)
                return Reply::data(row.list(other));
            if (r.method == QLatin1String("GET") && r.path == "/api/v1/app/kb/categories")
                return Reply::data("[]");
            return std::nullopt;
        });
        const Ends ends = row.run(*client,
            [&](std::function<QCoro::Task<Ends>()> write, std::function<QCoro::Task<>()> refresh) {
                service.hold("GET", row.read);
                QCoro::Task<Ends> writing = write();
                EXPECT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
                service.hold("GET", row.read);
                QCoro::Task<> refreshing = refresh();
                EXPECT_TRUE(test::waitUntil([&] { return service.heldCount() == 2; }));
                other = true;
                // The write's own read answers first; the refresh that overtook it is still out.
                service.releaseHeld(0);
                const Ends ended = *test::await(std::move(writing)).value;
                service.releaseHeld();
                test::await(std::move(refreshing));
                return ended;
            });
        EXPECT_EQ(endsName(ends), std::string(endsName(Ends::unread)))
            << service.sent().join(", ").toStdString();
        EXPECT_EQ(service.count("POST", row.write), 1);
        const QStringList sent = service.sent();
        const qsizetype posted = sent.indexOf(QStringLiteral("POST ") + row.write);
        EXPECT_GE(sent.indexOf(QStringLiteral("GET ") + row.read, posted), 0) << "read again";
    }
}

// A reply the service takes and never answers, nor the read of the conversation after it: the
// words of its unknown outcome are published when the write's deadline passes, before that read
// is even asked; the read, unanswered in its turn, leaves them as they are.
TEST_F(WriteOnceTest, TheWordsOfAnUnknownOutcomeShowWhenTheWritesDeadlinePasses)
{
    APIClient impatient{context, &network, {.requestTimeout = test::impatientTimeout}};
    const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");
    bool posted = false;
    int readsAfter = 0;
    service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
        if (r.method == "POST" && r.path == threadPath + "/reply") {
            posted = true;
            service.hold(r.method, r.path);
            return Reply::data(R"({"ok":true})");
        }
        if (r.method == "GET" && r.path == threadPath) {
            if (posted) {
                ++readsAfter;
                service.hold(r.method, r.path);
            }
            return Reply::data(
                R"({"ticket":{"id":42,"status":"active"},"timeline":[],"pendingDrafts":[]})");
        }
        return std::nullopt;
    });
    ThreadStore thread(42, impatient);
    test::await(thread.load());
    thread.setDraft(QStringLiteral("Your parcel ships today."));
    std::optional<ThreadStore::Failure> told;
    std::optional<int> readsWhenTold;
    QObject::connect(&thread, &ThreadStore::errorChanged, &thread, [&] {
        if (!told && thread.error()) {
            told = thread.error();
            readsWhenTold = readsAfter;
        }
    });
    EXPECT_FALSE(*test::await(thread.send()).value);
    ASSERT_TRUE(told);
    const auto *unanswered = std::get_if<ThreadStore::Unanswered>(&*told);
    ASSERT_TRUE(unanswered && unanswered->failure.unsure);
    EXPECT_TRUE(unanswered->failure.error.isOutcomeUnknown());
    EXPECT_TRUE(unanswered->failure.unsure->sent);
    EXPECT_EQ(readsWhenTold, 0);
    EXPECT_EQ(readsAfter, 1);
    EXPECT_EQ(thread.error(), told);
    service.dropHeld();
}

// The service hung before the press: the read right before a creation is given up at its own
// short deadline, the write goes, and, unanswered, its words come a minute after the press, not
// a minute after the read before it gave up.
TEST_F(WriteOnceTest, TheWordsComeWithinAMinuteOfThePressWithTheReadBeforeItHung)
{
    const QString listPath = QStringLiteral("/api/v1/app/kb/categories");
    service.enqueueFor(listPath, Reply::data("[]"));
    service.enqueueFor(listPath, Reply::data(R"([{"id":4,"name":"Billing"}])"));
    service.route("POST", listPath, Reply::data(R"({"id":4})"));
    service.hold("GET", listPath);
    service.hold("POST", listPath);
    test::ManualClock clock;
    QObject owner;
    std::optional<QList<KbCategory>> held;
    stores::Doubts<QList<KbCategory>> doubts;
    APIClient *api = client.get();
    std::optional<qint64> toldAt;
    auto step = stores::creatingRow<CreatedId, KbCategory>([&] { return held; },
        [&, api]() -> QCoro::Task<bool> {
            const auto read = co_await async::attempt(api->categories());
            if (read)
                held = *read;
            co_return read.ok();
        },
        doubts, QStringLiteral("Billing"),
        [](const KbCategory &row) { return row.name == QLatin1String("Billing"); },
        [api] { return api->createCategory(QStringLiteral("Billing")); });
    step.clock = &clock;
    step.unknown = [&](const stores::WriteFailure &failure) {
        if (!toldAt && failure.error.isOutcomeUnknown() && failure.unsure
            && failure.unsure->found == Found::unread)
            toldAt = clock.now();
    };
    auto pressed = stores::writeOnce(&owner, std::move(step));
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
    clock.advance(stores::readBeforeWithin - 1);
    test::runQueued();
    EXPECT_EQ(service.count("POST", listPath), 0);
    clock.advance(1);
    ASSERT_TRUE(test::waitUntil([&] { return service.count("POST", listPath) == 1; }));
    clock.advance(stores::wordsWithin - stores::readBeforeWithin - 1);
    EXPECT_FALSE(toldAt.has_value());
    clock.advance(1);
    EXPECT_EQ(toldAt, std::optional<qint64>(stores::wordsWithin));

    // The service wakes: the step ends, and the write went out once.
    service.releaseHeld();
    const auto written = test::await(std::move(pressed));
    ASSERT_TRUE(written.value.has_value());
    EXPECT_EQ(service.count("POST", listPath), 1);
}

// Every store's creating or money-moving write the service takes and never answers, nor the
// reads after it: the words of its unknown outcome reach the attempt that asked for it (its
// `Tell`), or the store's own failure state, when the write's deadline passes, before any read
// after it is answered.
TEST_F(WriteOnceTest, EveryStoreTellsAnUnknownOutcomeWhenTheWritesDeadlinePasses)
{
    // Makes the write, telling `told` with the failure the store published first.
    using Told = std::function<void(const stores::WriteFailure &)>;
    struct Case {
        const char *name;
        const char *write; // the name of the write in the creating writes' table
        std::function<void(APIClient &, const Told &)> run;
    };
    const std::vector<Case> cases{
        {"the inbox's attempt", "ticket",
            [&](APIClient &api, const Told &told) {
                InboxStore store(api, cache, Defaults::inMemory());
                test::await(store.load(true));
                test::await(store.createTicket(
                    "Help", "a@example.com", std::nullopt, std::nullopt, std::nullopt, told));
            }},
        {"the board's attempt", "survey",
            [&](APIClient &api, const Told &told) {
                GrowStore store(api);
                test::await(store.refresh(GrowStore::Key::surveys));
                SurveyInput input;
                input.name = QStringLiteral("Exit");
                test::await(store.saveSurvey(std::nullopt, input, told));
            }},
        {"the settings' attempt", "API key",
            [&](APIClient &api, const Told &told) {
                AgentSettingsStore store(api);
                test::await(store.loadApiKeys());
                test::await(store.mintApiKey("CI", {"tickets:read"}, told));
            }},
        {"the vault's start failure", "deposit",
            [](APIClient &api, const Told &told) {
                VaultStore store(api);
                test::await(store.load());
                QObject::connect(&store, &VaultStore::changed, &store, [&store, told] {
                    if (store.startError())
                        told(*store.startError());
                });
                test::await(store.startDeposit("base", 20));
            }},
        {"the bounty's failure", "fund",
            [](APIClient &api, const Told &told) {
                BountyStore store(api, 31);
                test::await(store.load());
                QObject::connect(&store, &BountyStore::changed, &store, [&store, told] {
                    if (store.error())
                        told(stores::WriteFailure{*store.error(), store.unsure()});
                });
                test::await(store.fund(10, "base", "x"));
            }},
    };
    const std::vector<CreatingWrite> writes = creatingWrites();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto write = std::find_if(writes.cbegin(), writes.cend(),
            [&c](const CreatingWrite &w) { return std::string(w.name) == c.write; });
        ASSERT_NE(write, writes.cend());
        service.clear();
        APIClient impatient{context, &network, {.requestTimeout = std::chrono::milliseconds(200)}};
        bool posted = false;
        int readsAfter = 0;
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (write->isWrite(r)) {
                posted = true;
                service.hold(r.method, r.path);
                return Reply::data(write->answer);
            }
            if (posted && r.method == "GET") {
                ++readsAfter;
                service.hold(r.method, r.path);
            }
            return write->serve(r, false, {});
        });
        std::optional<stores::WriteFailure> told;
        std::optional<int> readsWhenTold;
        c.run(impatient, [&](const stores::WriteFailure &failure) {
            if (!told && failure.error.isOutcomeUnknown()) {
                told = failure;
                readsWhenTold = readsAfter;
            }
        });
        EXPECT_TRUE(posted);
        EXPECT_TRUE(told && told->unsure);
        if (told && told->unsure) {
            EXPECT_EQ(told->unsure->found, Found::unread);
            EXPECT_TRUE(told->unsure->sent);
        }
        EXPECT_GE(readsAfter, 1);
        // Told before the read after it was even asked, let alone answered.
        EXPECT_EQ(readsWhenTold, 0);
        service.dropHeld();
    }
}

} // namespace write_once_test
} // namespace tolvane
