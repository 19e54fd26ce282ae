/*
 * Serves a small help board from a fake service and opens a help window on it, so that help tests
 * can follow an article from request to display. The model's requests are answered by `handle` out
 * of `board`, and tests read the outcome through `view()`, `model`, `opened` and the service's
 * request counts. `openWindow` has to run before `view()` or `showing()`, which use the window and
 * the model it makes.
 */
#pragma once

// What the help family's tests share: a fake help board (an index page and one markdown file per
// article), a router, and a help window like the program's: its model and its content under the
// text-size root, pinned dark.

#include "app/design/appearance.h"
#include "app/design/text_size_root.h"
#include "app/help/help_center_model.h"
#include "app/help/help_center_view.h"
#include "app/shell/app_router.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/fake-service/fake_service.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QTest>
#include <QtWidgets/QMainWindow>

#include <gtest/gtest.h>

#include <memory>

namespace tolvane::test {

inline const QString helpIndexPath = QStringLiteral("/board/tolvane/kb");

// For the slug "30-review-your-queue-daily" this gives
// "/board/tolvane/kb/30-review-your-queue-daily/index.md".
inline QString helpBodyPath(const QString &slug)
{
    return helpIndexPath + u'/' + slug + QStringLiteral("/index.md");
}

class HelpFixture : public ::testing::Test {
protected:
    HelpFixture()
    {
        // The setting is static and outlives the fixture, so the destructor turns it off again.
        TLAppearance::setReduceMotion(true);
        service.setHandler([this](const FakeService::Request &request) { return handle(request); });
    }
    ~HelpFixture() override
    {
        // The window goes first, while the router, the network manager and the service given to
        // its model are still alive.
        window.reset();
        TLAppearance::setReduceMotion(false);
    }

    // The board's articles, in page order: slug and title.
    QList<std::pair<QString, QString>> board{
        {"11-a-tour-of-your-dashboard", "A tour of your dashboard"},
        {"22-the-approval-queue-review-before-send", "The approval queue: review before send"},
        {"24-write-kb-articles-the-ai-can-answer-from", "Write KB articles the AI can answer from"},
        {"30-review-your-queue-daily", "Review your queue daily"},
    };

    // Reads `board` anew for each request, so a test that edits the list changes the next answer.
    // A method other than GET, or a path that is neither the index nor a listed article's body,
    // gets nullopt.
    std::optional<FakeService::Reply> handle(const FakeService::Request &request)
    {
        using Reply = FakeService::Reply;
        if (request.method != "GET")
            return std::nullopt;
        if (request.path == helpIndexPath) {
            QByteArray page = "<ul>";
            for (const auto &[slug, title] : std::as_const(board))
                page += "<li><a href=\"/board/tolvane/kb/" + slug.toUtf8() + "\">" + title.toUtf8()
                    + "</a></li>";
            return Reply{200, page + "</ul>", {{"content-type", "text/html"}}};
        }
        for (const auto &[slug, title] : std::as_const(board)) {
            if (request.path == helpBodyPath(slug))
                return Reply{200, ("## " + title + "\n\nAbout " + slug + ".").toUtf8(), {}};
        }
        return std::nullopt;
    }

    // Makes the window with its model and content; shows it unless told not to.
    void openWindow(bool show = true)
    {
        window = std::make_unique<QMainWindow>();
        window->setObjectName(QStringLiteral("help"));
        TLAppearance::pinDark(window.get());
        model = new HelpCenterModel(&network, service.baseURL(), router, window.get());
        // Collects the URLs the model asks to have opened, so a test can compare them.
        model->setOpener([this](const QUrl &url) { opened.append(url); });
        window->setCentralWidget(new HelpCenterView(*model));
        window->resize(980, 680);
        if (show)
            window->show();
    }
    HelpCenterView *view() const { return qobject_cast<HelpCenterView *>(window->centralWidget()); }
    // Waits for both conditions, because the selected slug alone does not say that its body has
    // arrived.
    bool showing(const QString &slug)
    {
        return waitUntil([&] {
            return model->selected() == slug && model->bodyState() == HelpCenterModel::Body::loaded;
        });
    }
    int bodyRequests(const QString &slug) const { return service.count("GET", helpBodyPath(slug)); }

    TempHome home_;
    FakeService service;
    QNetworkAccessManager network;
    AppRouter router;
    std::unique_ptr<QMainWindow> window;
    HelpCenterModel *model = nullptr;
    QList<QUrl> opened;
};

} // namespace tolvane::test
