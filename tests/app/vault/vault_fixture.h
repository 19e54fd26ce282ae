/*
 * A request reaches handle() through the handler that SetUp() installs, and is sorted there by
 * path, then on the bounties path by method, then by the body's action. The answer is built from
 * the members as they stand at that moment, so a test that changes one between two requests
 * changes the second answer. Attaching and voiding write to the bounty that the badges action
 * reads back.
 */
#pragma once

// What the bounty and vault screens' tests share: a session signed in to the fake service (an
// administrator unless told otherwise), a router, and a handler that keeps one workspace's bounty
// credit, deposit details, started deposits, the standing rule and ticket 31's bounty, and answers
// the bounty, vault and auto-fund calls the way the service does. Each write action can be made
// slow or made to fail.

#include "app/shell/app_router.h"
#include "tests/support/screen_fixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>

namespace tolvane::test {

inline constexpr qint64 ticketId = 31;
inline const QString bountiesPath = QStringLiteral("/api/v1/app/bounties");
inline const QString autoFundPath = QStringLiteral("/api/v1/app/auto-fund");

class VaultFixture : public ScreenFixture {
protected:
    // The handler goes in before signIn(), so any call to these paths that signing in sets off
    // already meets this state.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        service.setHandler([this](const FakeService::Request &request) { return handle(request); });
        signIn();
    }

    // The POST bodies sent to the bounties path for `action`, compact JSON.
    QStringList actions(const QString &action) const
    {
        // Each body is parsed and written again, and QJsonObject keeps its keys sorted:
        // {"amountUsd":5,"action":"attach"} is listed as {"action":"attach","amountUsd":5}.
        // Expected strings need that order.
        QStringList out;
        for (const FakeService::Request &request : service.requests()) {
            if (request.method == u"POST" && request.path == bountiesPath
                && request.json()["action"].toString() == action)
                out.append(QString::fromUtf8(
                    QJsonDocument(request.json().toObject()).toJson(QJsonDocument::Compact)));
        }
        return out;
    }

    // The service's state.
    QJsonObject credit{{"balanceUsd", 110},
        {"byNetwork",
            QJsonArray{QJsonObject{{"network", "base"}, {"balanceUsd", 30}},
                QJsonObject{{"network", "polygon"}, {"balanceUsd", 80}}}},
        {"topUpAmounts", QJsonArray{25, 50, 100}}, {"maxBountyUsd", 20}};
    // Base and polygon share one address while solana is listed without any. Reset, it leaves
    // "deposit" out of the answer.
    std::optional<QJsonObject> deposit
        = QJsonObject{{"addresses",
                          QJsonObject{{"base", "0xBASE0000000000000000000000000000000000AA"},
                              {"polygon", "0xBASE0000000000000000000000000000000000AA"}}},
            {"networks", QJsonArray{"base", "polygon", "solana"}}, {"confirmations", 12}};
    // The 72 hours are three days. Reset, it leaves "config" out, which stands for no rule.
    std::optional<QJsonObject> rule = QJsonObject{{"usd", 25}, {"network", "base"},
        {"acceptance", "x"}, {"enabledAt", "2024-05-01T10:00:00Z"}, {"sources", QJsonArray{}},
        {"skipped", QJsonArray{}}, {"windowHours", 72}};
    std::optional<QJsonObject> bounty;
    // Refuses only the GET of the bounties path; POST actions and the auto-fund path still answer.
    bool vaultForbidden = false;
    // Gives a 403, where an entry in failures gives a 422; with both set for "topup", the failure
    // wins because it is checked first.
    bool deniedTopUp = false;
    QString topUpUrl = QStringLiteral("https://pay.example.com/checkout/abc");
    // Per action: answer this many milliseconds late, or fail with this message.
    QMap<QString, int> delays;
    QMap<QString, QString> failures;
    qint64 nextBounty = 500;

    std::optional<FakeService::Reply> handle(const FakeService::Request &request)
    {
        using Reply = FakeService::Reply;
        const auto reply = [](const QJsonObject &value) {
            return Reply::data(QJsonDocument(value).toJson(QJsonDocument::Compact));
        };
        // The method is not looked at here, so a POST gets this same view and leaves the rule as
        // it was.
        if (request.path == autoFundPath) {
            QJsonObject view{{"credit", credit.value("byNetwork")}};
            if (rule)
                view.insert("config", *rule);
            return reply(view);
        }
        if (request.path != bountiesPath)
            return std::nullopt;
        if (request.method == u"GET") {
            if (vaultForbidden)
                return Reply::error(403, "forbidden", "Not for you");
            QJsonObject view{{"credit", credit}};
            // The key alone counts, whatever its value.
            if (deposit && QUrlQuery(QString::fromUtf8(request.query)).hasQueryItem("deposit"))
                view.insert("deposit", *deposit);
            return reply(view);
        }
        const QJsonObject body = request.json().toObject();
        const QString action = body.value("action").toString();
        const int delay = delays.value(action);
        // Checked before any action runs, so a failed attach leaves the bounty and the next id
        // untouched. The delay applies to failures too.
        if (failures.contains(action))
            return Reply::error(422, "invalid", failures.value(action).toUtf8()).after(delay);
        if (action == u"badges") {
            QJsonObject badges;
            if (bounty)
                badges.insert(QString::number(ticketId), *bounty);
            return reply(badges).after(delay);
        }
        if (action == u"attach") {
            // Stored when the request arrives, not when a delayed answer does. The first id is
            // 500, the next 501.
            bounty = QJsonObject{{"bountyId", nextBounty++}, {"amountUsd", body.value("amountUsd")},
                {"network", body.value("network")}, {"status", "open"}};
            return reply(*bounty).after(delay);
        }
        if (action == u"void") {
            bounty.reset();
            return reply(QJsonObject{{"ok", true}}).after(delay);
        }
        if (action == u"topup") {
            if (deniedTopUp)
                return Reply::error(403, "forbidden", "No").after(delay);
            return reply(QJsonObject{{"url", topUpUrl}}).after(delay);
        }
        if (action == u"start-deposit") {
            const QString chain = body.value("network").toString();
            // This text carries its own "data" wrapper. Only the network and baseUsd follow the
            // request: asked for 50, it still says exactUsdc 25.001234.
            const QByteArray started = QStringLiteral(
                R"({"data":{"intent":{"id":"d1","network":"%1","baseUsd":%2,"exactUsdc":25.001234,"createdAt":"2024-05-01T10:00:00Z","expiresAt":"2024-05-02T10:00:00Z"},"address":"0xSTARTED00000000000000000000000000000001"}})")
                                           .arg(chain)
                                           .arg(body.value("amountUsd").toDouble())
                                           .toUtf8();
            return Reply::json(started).after(delay);
        }
        // Credits 25 whatever the body says, and the credit's balances stay unchanged.
        if (action == u"claim-deposit")
            return reply(QJsonObject{{"credited", true}, {"amountUsd", 25}}).after(delay);
        return std::nullopt;
    }

    AppRouter router;
};

} // namespace tolvane::test
