#pragma once

// What the thread tests share: a private home, the light scheme, a client signed in to the fake
// service, ticket 42's store loaded with the thread the test scripts, and the keyboard rules'
// clock, which the test moves (a draft takes presses once the person has looked at it).

#include "core/session/context_box.h"
#include "core/stores/thread_store.h"
#include "tests/support/await.h"
#include "tests/support/design_fixture.h"
#include "tests/support/keyboard_clock.h"
#include "tools/fake-service/fake_service.h"

#include "client/api_client.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

namespace tolvane::test {

using Reply = FakeService::Reply;

// A pending draft by `authorId` (none for no author).
inline QByteArray draftJson(qint64 id, const QByteArray &body, const QByteArray &authorId = "")
{
    const QByteArray author
        = authorId.isEmpty() ? QByteArray() : ",\"author\":{\"id\":\"" + authorId + "\"}";
    return "{\"id\":" + QByteArray::number(id) + ",\"type\":\"reply\",\"body\":\"" + body
        + "\",\"draftStatus\":\"pending\",\"createdAt\":\"2024-03-05T14:07:09Z\"" + author + "}";
}

inline Reply threadJson(const QByteArray &ticketFields, const QByteArrayList &drafts = {})
{
    return Reply::data("{\"ticket\":{\"id\":42,\"subject\":\"Parcel\"" + ticketFields
        + "},\"timeline\":[],\"pendingDrafts\":[" + drafts.join(',') + "]}");
}

inline Reply okJson()
{
    return Reply::data(R"({"ok":true})");
}

class ThreadTest : public DesignTest {
protected:
    ThreadTest()
        : context(std::make_shared<ContextBox>(service.baseURL(), QStringLiteral("2.3"))),
          client(std::make_unique<APIClient>(context, &network)),
          store(std::make_unique<ThreadStore>(42, *client))
    {
        context->setToken(QStringLiteral("device-token"));
        context->setWorkspace(7);
    }

    // Loads the thread from `reply` and keeps answering reloads with it.
    void loadThread(const Reply &reply)
    {
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/tickets/42"), reply);
        await(store->load());
        ASSERT_TRUE(store->thread());
    }

    // The requests other than reloads of the thread, as "METHOD path body".
    QStringList writes() const
    {
        QStringList out;
        for (const FakeService::Request &request : service.requests()) {
            if (request.method == QLatin1String("GET"))
                continue;
            out.append(request.method + u' ' + request.path
                + (request.body.isEmpty() ? QString() : u' ' + QString::fromUtf8(request.body)));
        }
        return out;
    }

    qsizetype requestCount(const QString &method, const QString &path) const
    {
        return service.count(method, path);
    }

    // Shows `widget` as the active window, so that window shortcuts answer.
    static void activate(QWidget &widget)
    {
        widget.show();
        QApplication::setActiveWindow(&widget);
        widget.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    }

    // The one child of that name that is shown (arrangements that do not fit keep hidden copies).
    template <typename T> static T *shown(const QWidget &parent, const QString &name)
    {
        for (T *child : parent.findChildren<T *>(name)) {
            if (child->isVisibleTo(parent.window()) && child->isVisible())
                return child;
        }
        return nullptr;
    }

    KeyboardClock clock;
    FakeService service;
    QNetworkAccessManager network;
    std::shared_ptr<ContextBox> context;
    std::unique_ptr<APIClient> client;
    std::unique_ptr<ThreadStore> store;
};

} // namespace tolvane::test
