#pragma once

// What the crew and replay pages' tests share: a session signed in to the fake service
// (workspace 7 on the "pro" plan), a crew and a feed of settled rounds that the service serves
// as the test sets them, the fit check at the narrowest the detail column gets for each text
// size, and the clocks that move the replay's timers by hand.

#include "app/design/appearance.h"
#include "app/design/metrics.h"
#include "app/design/text_size.h"
#include "core/storage/defaults.h"
#include "tests/support/fit_check.h"
#include "tests/support/manual_clock.h"
#include "tests/support/manual_replay_clock.h"
#include "tests/support/screenshot.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace tolvane::test {

class CrewFixture : public SignedInFixture {
protected:
    void SetUp() override
    {
        TLAppearance::setReduceMotion(false);
        TLAppearance::setSystemScheme(Scheme::light);
        service.setHandler([this](const FakeService::Request &request) { return handle(request); });
        signIn();
    }
    void TearDown() override
    {
        TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
        TLAppearance::setReduceMotion(false);
        TLAppearance::setSystemScheme(Scheme::light);
    }

    static QJsonObject member(const char *id, const char *role, const char *state)
    {
        return QJsonObject{{"id", id}, {"role", role}, {"state", state}};
    }
    static QJsonObject milestone(const char *id, bool seen = false)
    {
        return QJsonObject{{"id", id}, {"achievedAt", "2025-03-01T10:00:00Z"}, {"seen", seen}};
    }
    // A crew with every section: two on the desk, two at the door, two locked, one in an unknown
    // state, two unseen milestones and one seen.
    void fullCrew()
    {
        crew = QJsonObject{{"level", 2}, {"xp", 40}, {"xpToNext", 100},
            {"slots", QJsonObject{{"used", 2}, {"total", 3}, {"planLimit", 3}}},
            {"members",
                QJsonArray{member("kelo", "drafts replies", "active"),
                    member("nori", "sorts the inbox", "active"),
                    member("juno", "answers billing questions", "at_door"),
                    member("ives", "second in line", "at_door"),
                    member("pax", "writes articles", "locked"),
                    member("zed", "watches signals", "locked"),
                    member("ossie", "translates replies", "on_leave")}},
            {"milestones",
                QJsonArray{milestone("ten_approvals", true), milestone("first_approval"),
                    milestone("big_day")}}};
    }

    // A settled round of the feed.
    static QJsonObject round(qint64 bountyId, const char *subject, const QJsonValue &reward,
        const QJsonValue &txUrl = QJsonValue())
    {
        return QJsonObject{{"bountyId", bountyId}, {"ticketId", bountyId + 100},
            {"subject", subject},
            {"question", QStringLiteral("Question of round %1").arg(bountyId)},
            {"answer", QStringLiteral("Answer of round %1, typed by the agent.").arg(bountyId)},
            {"network", "base"}, {"rewardUsd", reward}, {"agentUsd", "12.5"},
            {"wallet", "0x8f3a9c1d2e4b5a6f70812c"}, {"approvedAt", "2025-03-04 10:00:00Z"},
            {"txHash", "0x5b1e7c0d9a3f"}, {"txUrl", txUrl}, {"url", QJsonValue()}};
    }

    static QByteArray compact(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    std::optional<FakeService::Reply> handle(const FakeService::Request &request)
    {
        using Reply = FakeService::Reply;
        if (request.method == "GET" && request.path == "/api/v1/app/crew") {
            if (crewFailure)
                return Reply::error(500, "server_error", "The crew is resting.");
            if (!crew)
                return Reply::error(404, "not_found", "No crew here.");
            return Reply::data(compact(*crew));
        }
        if (request.method == "POST" && request.path == "/api/v1/app/crew/seen") {
            const QString id = request.json().toObject().value("milestoneId").toString();
            if (crew) {
                QJsonArray milestones = crew->value("milestones").toArray();
                for (qsizetype i = 0; i < milestones.size(); ++i) {
                    QJsonObject one = milestones.at(i).toObject();
                    if (one.value("id").toString() == id)
                        one.insert("seen", true);
                    milestones.replace(i, one);
                }
                crew->insert("milestones", milestones);
            }
            return Reply::data(R"({"ok":true})");
        }
        if (request.method == "GET" && request.path == "/api/arena/answers") {
            if (feedFailure)
                return Reply::error(503, "unavailable", "The feed is asleep.");
            return Reply::json(compact(QJsonObject{
                {"total", rounds.size()}, {"count", rounds.size()}, {"answers", rounds}}));
        }
        return std::nullopt;
    }

    // The requests that changed something, as "METHOD path body".
    QStringList writes() const
    {
        QStringList out;
        for (const auto &request : service.requests()) {
            if (request.method != "GET")
                out.append(
                    request.method + u' ' + request.path + u' ' + QString::fromUtf8(request.body));
        }
        return out;
    }

    // The narrowest the detail column gets beside the sidebar in the smallest window.
    static int narrowestDetail()
    {
        return TLLayout::windowMinSize.width() - TLLayout::sidebarWidth - 1;
    }

    // For each text size, a page made by `make` (fonts are made with the page) and brought to
    // its content by `ready`, at the narrowest detail width (or the page's own minimum where it
    // needs more) and the window's least height: nothing cut, light or dark.
    // With a `screenshot` name, the page at the largest text is saved as <name>-minimum-huge.
    void expectFitsAtEveryTextSize(const std::function<QWidget *()> &make,
        const std::function<bool(QWidget &)> &ready, const QString &what,
        const QString &screenshot = {})
    {
        for (const TextSize::Case value : TextSize::allCases) {
            const QString size = TextSize(value).rawValue();
            TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), size);
            std::unique_ptr<QWidget> page(make());
            page->resize(narrowestDetail(), TLLayout::windowMinSize.height());
            page->show();
            ASSERT_TRUE(waitUntil([&] { return ready(*page); })) << size.toStdString();
            const QSize least = page->minimumSizeHint();
            page->resize(std::max(narrowestDetail(), least.width()),
                std::max(TLLayout::windowMinSize.height(), least.height()));
            test::runQueued();
            for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
                TLAppearance::setSystemScheme(scheme);
                EXPECT_TRUE(test::fitsWithoutCuts(*page, what + u' ' + size));
            }
            TLAppearance::setSystemScheme(Scheme::light);
            if (!screenshot.isEmpty() && value == TextSize::Case::huge) {
                EXPECT_EQ(test::saveScreenshots(*page, screenshot + "-minimum-huge").size(), 2);
            }
        }
        TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
    }

    TempHome home_; // the text size of this test only
    std::optional<QJsonObject> crew;
    bool crewFailure = false;
    QJsonArray rounds;
    bool feedFailure = false;
    ManualClock timers;
    std::shared_ptr<ManualReplayClock> playback = std::make_shared<ManualReplayClock>();
};

} // namespace tolvane::test
