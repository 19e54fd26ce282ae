/*
 * Keeps the fake service's state in plain JSON members that a test may edit before or between
 * requests. SetUp installs the handler, fills those members and signs in. From then on handle
 * tries the queued failures, then matches the path, changes the JSON on a write and answers from
 * it, so a later read shows what was written. environment joins the session, router, stores and
 * played desktop into what a settings page is built from.
 */
#pragma once

// What the settings screens' tests share: a session signed in to the fake service (an admin
// unless told otherwise, on this computer's device 11), a router, the settings environment with
// the chrome's workspace label and brand mark, and a handler that keeps the workspace's
// branding, public answers, team, devices, account and notification switches and answers their
// calls the way the service does. `failNext` makes the next matching call fail.

#include "app/chrome/brand_mark.h"
#include "app/design/desktop_open.h"
#include "app/settings/settings_environment.h"
#include "app/shell/app_router.h"
#include "core/stores/settings_stores.h"
#include "core/stores/workspace_events.h"
#include "tests/support/manual_clock.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_home.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtTest/QTest>

#include <memory>

namespace tolvane::test {

// An answer that is there at once, as a task.
inline QCoro::Task<bool> answered(bool value)
{
    co_return value;
}

class SettingsFixture : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Installed before signInAs, whose restore needs the service to answer for the member's
        // record.
        service.setHandler([this](const FakeService::Request &request) { return handle(request); });
        seed();
        signInAs(QStringLiteral("admin"));
        // The desktop, played: what it was handed, and whether anything took it.
        TLDesktop::setOpener([this](const QUrl &url) {
            // Recorded even when desktopTakes is false, so a test can count an attempt that
            // nothing took.
            opened.append(url);
            return desktopTakes;
        });
    }
    void TearDown() override
    {
        // The opener holds this fixture's address and is set globally, so it must not outlive the
        // test.
        TLDesktop::setOpener({});
        ScreenFixture::TearDown();
    }
    // The member record: Ann (1), admin or agent, in workspace 7 ("Seven") on device 11.
    QJsonObject memberRecord(const QString &role) const
    {
        QJsonObject member = memberWithRole(role);
        // The id matches the first seeded device; the devices test expects row 11 to be marked as
        // this computer.
        member.insert(
            "device", QJsonObject{{"id", 11}, {"name", "Ann's laptop"}, {"platform", "macos"}});
        return member;
    }

    void signInAs(const QString &role)
    {
        // Set before restore, because handle answers /api/v1/me with this role, both now and when
        // a save refreshes the member.
        role_ = role;
        tokens = std::make_shared<InMemoryTokenStore>(QStringLiteral("device-token"));
        // Assigning here destroys the previous session, which turns settingsFor null and makes
        // settingsStore build new stores on its next call.
        session = std::make_unique<Session>(
            service.baseURL(), QStringLiteral("2.3"), tokens, cache, defaults, &network);
        await(session->restore());
        // A failed ASSERT leaves only this function; the caller carries on.
        ASSERT_EQ(session->state(), Session::State::signedIn);
        // Forgets the requests of signing in, so a test's counts start from zero.
        service.clear();
    }

    // The settings stores over the current session's client, with the workspace's events the
    // session follows as the program's bundle has it follow them; made again for a new session.
    SettingsStores &settingsStore()
    {
        if (!settings || !settingsFor) {
            // The old stores were built over the old events object, so they go before it is
            // replaced.
            settings.reset();
            workspaceEvents = std::make_unique<WorkspaceEvents>();
            settings = std::make_unique<SettingsStores>(session->client(), *workspaceEvents);
            SettingsStores::followProfile(*workspaceEvents, *session);
            settingsFor = session.get();
        }
        return *settings;
    }

    SettingsEnvironment environment(std::optional<QString> title = std::nullopt)
    {
        SettingsParts parts;
        parts.workspaceLabel = [this]() -> QWidget * { return new WorkspaceLabel(*session); };
        parts.brandMark = [](const std::optional<QString> &url, const std::optional<QString> &color,
                              const std::optional<QString> &name, int size) -> QWidget * {
            return new BrandMark(url, color, name, size);
        };
        // Read once, as the environment is made: set it before opening the page. With it set,
        // chooseLogo stays unset.
        if (!computersLogoDialog) {
            parts.chooseLogo = [this](QWidget *, std::function<void(const QString &)> chosen) {
                // Read at each press, so a test can change the choice while the page is open. With
                // no choice the callback is not called, as when a dialog is dismissed.
                if (logoChoice)
                    chosen(*logoChoice);
            };
        }
        parts.openNotificationSettings = [this] {
            ++settingsOpened;
            return answered(settingsProgram);
        };
        parts.clock = &clock;
        SettingsEnvironment out{*session, router, settingsStore(), parts, std::move(title)};
        return out;
    }

    void seed()
    {
        branding = QJsonObject{{"brandColor", "#6366F1"}, {"name", "Seven"}, {"slug", "seven"},
            {"fullWhiteLabel", false}, {"aiAutoDraftEnabled", true}, {"whiteLabelAllowed", true}};
        publicAnswers = QJsonObject{{"enabled", true}, {"slug", "seven"}};
        team = QJsonArray{
            QJsonObject{
                {"id", 1}, {"name", "Ann"}, {"email", "ann@example.com"}, {"role", "admin"}},
            QJsonObject{{"id", 2}, {"name", "Bo"}, {"email", "bo@example.com"}, {"role", "agent"}},
        };
        devices = QJsonArray{
            QJsonObject{{"id", 11}, {"name", "Ann's laptop"}, {"platform", "macos"},
                {"appVersion", "2.3"}, {"agentName", "Ann"},
                {"lastSeenAt", "2024-05-01T09:00:00Z"}},
            QJsonObject{{"id", 12}, {"name", "Bo's phone"}, {"platform", "ios"},
                {"appVersion", "2.1"}, {"agentEmail", "bo@example.com"}},
        };
        account = QJsonObject{{"id", 1}, {"name", "Ann"}, {"email", "ann@example.com"},
            {"role", "admin"}, {"signature", "Ann, Seven support"}};
        // Switches such as assignedToYou are left out on purpose: the tests check that an absent
        // key reads as on.
        prefs = QJsonObject{
            {"agentPrefs", QJsonObject{{"newTicket", true}, {"customerReplied", false}}},
            {"tenantPrefs", QJsonObject{{"newTicket", true}}}, {"isAdmin", true}};
    }

    // The next `method` call to `path` fails with `message`.
    void failNext(const QString &method, const QString &path, const QString &message = "Refused")
    {
        // Each entry fails one call, so two entries for the same method and path fail two calls,
        // in the order queued. An entry waits until its call comes.
        failures.append({method, path, message});
    }

    std::optional<FakeService::Reply> handle(const FakeService::Request &request)
    {
        using Reply = FakeService::Reply;
        const QString &path = request.path;
        const QString &method = request.method;
        // Checked before any branch below, so a refused write leaves the JSON as it was.
        for (qsizetype i = 0; i < failures.size(); ++i) {
            if (failures[i].method == method && failures[i].path == path) {
                // Copied out first, since removeAt destroys the entry.
                const QByteArray message = failures[i].message.toUtf8();
                failures.removeAt(i);
                return Reply::error(422, "refused", message);
            }
        }
        const QJsonObject body = request.json().toObject();
        const QByteArray ok = R"({"ok":true})";
        if (path == "/api/v1/me")
            return Reply::data(compact(memberRecord(role_)));
        if (path == "/api/v1/app/branding") {
            if (method == "PATCH") {
                if (body.contains("brandColor"))
                    branding.insert("brandColor", body.value("brandColor"));
                if (body.contains("name"))
                    branding.insert("name", body.value("name"));
                if (body.contains("fullWhiteLabel"))
                    branding.insert("fullWhiteLabel", body.value("fullWhiteLabel"));
                // The write's key differs from the read's: {"aiAutoDraft":false} is stored as
                // "aiAutoDraftEnabled": false.
                if (body.contains("aiAutoDraft"))
                    branding.insert("aiAutoDraftEnabled", body.value("aiAutoDraft"));
            }
            return Reply::data(compact(branding));
        }
        if (path == "/api/v1/app/branding/logo") {
            // The picture sent is not looked at; the stored address is fixed. Any method other
            // than POST removes the logo.
            if (method == "POST") {
                branding.insert("logoUrl", "https://cdn.example.com/logo.png");
                return Reply::data(R"({"logoUrl":"https://cdn.example.com/logo.png"})");
            }
            branding.remove("logoUrl");
            return Reply::data(ok);
        }
        if (path == "/api/v1/app/public-answers") {
            // The body must carry "enabled": inserting an undefined value into a QJsonObject
            // removes the key.
            if (method == "PATCH")
                publicAnswers.insert("enabled", body.value("enabled"));
            return Reply::data(compact(publicAnswers));
        }
        if (path == "/api/v1/app/team") {
            if (method == "POST") {
                // The new member and the answer share one id: the first invitation gets 40, and
                // the increment below leaves 41 for the next.
                team.append(QJsonObject{{"id", nextId}, {"name", body.value("name")},
                    {"email", body.value("email")}, {"role", body.value("role")}});
                return Reply::data(compact(QJsonObject{{"agentId", nextId++}}));
            }
            return Reply::data(compact(team));
        }
        if (path == "/api/v1/app/team/devices")
            return Reply::data(compact(devices));
        // Must come before the "/team/" branch, which would also match this path and read
        // "devices" as id 0, removing nothing.
        if (path.startsWith("/api/v1/app/team/devices/")) {
            // The leading slash makes section 0 empty, so in "/api/v1/app/team/devices/12" section
            // 6 is "12".
            const qint64 id = path.section('/', 6, 6).toLongLong();
            for (qsizetype i = 0; i < devices.size(); ++i) {
                // Stepping back after a removal checks the device that slid into the gap. An
                // unknown id changes nothing and is still answered with ok.
                if (devices[i].toObject().value("id").toInteger() == id)
                    devices.removeAt(i--);
            }
            return Reply::data(ok);
        }
        if (path.startsWith("/api/v1/app/team/")) {
            const qint64 id = path.section('/', 5, 5).toLongLong();
            for (qsizetype i = 0; i < team.size(); ++i) {
                QJsonObject member = team[i].toObject();
                if (member.value("id").toInteger() != id)
                    continue;
                if (method == "DELETE") {
                    team.removeAt(i);
                } else {
                    member.insert("role", body.value("role"));
                    // toObject gave a copy, so the changed member has to be put back into the
                    // array.
                    team[i] = member;
                }
                break;
            }
            return Reply::data(ok);
        }
        if (path == "/api/v1/app/account") {
            if (method == "PATCH") {
                // Other keys are ignored. The new name reaches neither team nor the member record,
                // which are kept separately.
                for (const char *key : {"name", "signature"}) {
                    if (body.contains(key))
                        account.insert(key, body.value(key));
                }
            }
            return Reply::data(compact(account));
        }
        if (path == "/api/v1/app/notifications") {
            if (method == "PATCH") {
                // Any scope other than "workspace" counts as the member's own.
                const char *map
                    = body.value("scope").toString() == "workspace" ? "tenantPrefs" : "agentPrefs";
                // Changed as a copy and put back: scope "me", type "approvalNeeded", enabled false
                // sets agentPrefs.approvalNeeded to false and leaves the other switches alone.
                QJsonObject switches = prefs.value(map).toObject();
                switches.insert(body.value("type").toString(), body.value("enabled"));
                prefs.insert(map, switches);
            }
            return Reply::data(compact(prefs));
        }
        // This handler has no reply for other paths; a new endpoint needs its own branch above.
        return std::nullopt;
    }

    struct Failure {
        QString method;
        QString path;
        QString message;
    };

    TempHome home_; // the standard preferences (text size) of this test only
    QString role_ = QStringLiteral("admin");
    QJsonObject branding;
    QJsonObject publicAnswers;
    QJsonArray team;
    QJsonArray devices;
    QJsonObject account;
    QJsonObject prefs;
    QList<Failure> failures;
    // Clear of the seeded ids.
    qint64 nextId = 40;
    AppRouter router;
    ManualClock clock;
    QList<QUrl> opened;
    bool desktopTakes = true;
    std::optional<QString> logoChoice;
    bool computersLogoDialog = false; // the computer's own file dialog, not `logoChoice`
    int settingsOpened = 0;
    bool settingsProgram = true; // whether the desktop has a notification settings program

    // Declared before settings, so it is destroyed after the stores built over it.
    std::unique_ptr<WorkspaceEvents> workspaceEvents;
    std::unique_ptr<SettingsStores> settings;
    QPointer<Session> settingsFor; // the session `settings` was made over
};

} // namespace tolvane::test
