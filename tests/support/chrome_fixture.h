/*
 * Puts a test in a signed-in state and scripts what the fake service answers. Set-up fixes the
 * light scheme, signs in, then builds the stores on that session. A test calls the queue helper to
 * replace the replies for tickets, pending approvals and changes, and the text-size helper to
 * write or clear the stored setting.
 */
#pragma once

// What the main window's frame tests and the desktop widget's share: a private home, a session
// signed in to the fake service (workspaces 7 and 8), the workspace's stores and a router.

#include "app/design/appearance.h"
#include "app/design/text_size.h"
#include "app/shell/app_router.h"
#include "core/services/wins.h"
#include "core/stores/stores.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_home.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

#include <memory>

namespace tolvane::test {

class ChromeFixture : public SignedInFixture {
protected:
    void SetUp() override
    {
        TLAppearance::setSystemScheme(Scheme::light);
        signIn();
        // Dereferences `session`, so it stays after signIn().
        stores = std::make_unique<Stores>(*session, defaults, nullptr, &owner);
    }
    // The scheme is set through a static call, not on this object, so a test that goes dark must
    // not leave it so for the next.
    void TearDown() override { TLAppearance::setSystemScheme(Scheme::light); }

    static void storeTextSize(const std::optional<QString> &raw)
    {
        Defaults standard = TextSize::defaults();
        // No value removes the key, while an empty string is still stored as a value.
        if (raw)
            standard.setText(QLatin1String(TextSize::defaultsKey), *raw);
        else
            standard.remove(QLatin1String(TextSize::defaultsKey));
    }

    // The fake service's list of tickets 1..count and waiting drafts 1..drafts.
    void routeQueue(int count, int drafts, qint64 total = -1)
    {
        QJsonArray list;
        for (int id = 1; id <= count; ++id)
            list.append(QJsonObject{{"id", id}, {"subject", QStringLiteral("Subject %1").arg(id)},
                {"status", "active"}, {"priority", id == 1 ? "urgent" : "normal"},
                {"customer", QJsonObject{{"name", QStringLiteral("Customer %1").arg(id)}}},
                {"lastMessageAt", "2024-05-01T10:00:00Z"}, {"updatedAt", "2024-05-01T10:00:00Z"}});
        // A negative `total` reports `count`; routeQueue(2, 0, 50) lists two tickets but gives
        // totalDocs 50, still as page 1 of 1.
        service.route("GET", QStringLiteral("/api/v1/app/tickets"),
            FakeService::Reply::json(
                QJsonDocument(QJsonObject{{"data", list}, {"page", 1}, {"totalPages", 1},
                                  {"totalDocs", total < 0 ? count : total}})
                    .toJson(QJsonDocument::Compact)));
        QJsonArray pending;
        // Ids start at 101, apart from the ticket ids while `count` is at most 100.
        for (int id = 1; id <= drafts; ++id)
            pending.append(QJsonObject{{"id", 100 + id}, {"type", "ai_draft"}, {"body", "b"},
                {"draftStatus", "draft"}, {"createdAt", "2024-05-01T00:00:00Z"}});
        service.route("GET", QStringLiteral("/api/v1/app/approvals/pending"),
            FakeService::Reply::data(QJsonDocument(pending).toJson(QJsonDocument::Compact)));
        // Fixed whatever the arguments: no changed tickets and nothing more to fetch.
        service.route("GET", QStringLiteral("/api/v1/changes"),
            FakeService::Reply::data(
                R"({"cursor":"c2","tickets":[],"more":false,"pendingDrafts":0})"));
    }

    TempHome home_;
    QObject owner;
    AppRouter router;
    // Declared last, so destroyed first, while `router`, `owner` and the base's members still
    // exist.
    std::unique_ptr<Stores> stores;
};

} // namespace tolvane::test
