#pragma once

// What the admin settings pages' tests share: a session signed in to the fake service as an
// admin, a router, the settings environment, standing replies for the pages' reads and their
// writes, and a look at what each write sent.

#include "app/chrome/split_layout.h"
#include "app/design/button.h"
#include "app/design/confirm_dialog.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/reveal_sheet.h"
#include "app/design/text_size.h"
#include "app/design/write_error.h"
#include "app/design/write_state.h"
#include "app/settings/settings_environment.h"
#include "app/settings/settings_view.h"
#include "app/shell/app_router.h"
#include "core/stores/settings_stores.h"
#include "core/stores/workspace_events.h"
#include "tests/support/print_qt.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace tolvane::test {

// The rule between two columns of the program's window.
inline constexpr int settingsColumnRule = 1;

// The settings section as the program's window of `size` shows it at the stored text size, shown:
// the sidebar's column (left empty), the settings list and the page host (`*host`, which shows the
// router's page), each as wide as the program makes it. A window narrower than its least size at
// that text size takes that size.
inline std::unique_ptr<QWidget> settingsWindow(
    const SettingsEnvironment &environment, QSize size, SettingsDetailHost **host)
{
    auto window = std::make_unique<QWidget>();
    auto *row = new QHBoxLayout(window.get());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(settingsColumnRule);
    auto *sidebar = new QWidget;
    auto *list = new SettingsListView(environment);
    *host = new SettingsDetailHost(environment);
    const qreal scale = SplitLayout::columnScale(TextSize::storedRawValue());
    const int least = std::max(
        TLLayout::windowMinSize.width(), qRound(TLLayout::windowMinSize.width() * scale));
    const int width = std::max(size.width(), least);
    const int sidebarWidth = SplitLayout::sidebarWidth();
    const int listWidth
        = std::max(SplitLayout::listWidth(Section::settings), list->minimumSizeHint().width());
    // Short of room the sidebar gives way first: the page keeps what it has beside the inbox's
    // columns at the least window.
    const int floor
        = least - sidebarWidth - SplitLayout::listWidth(Section::inbox) - 2 * settingsColumnRule;
    const int detail = std::max(floor, width - sidebarWidth - listWidth - 2 * settingsColumnRule);
    sidebar->setFixedWidth(std::max(0, width - listWidth - detail - 2 * settingsColumnRule));
    list->setFixedWidth(listWidth);
    // The page gets its column, whatever it asks for: one that needs more is cut.
    (*host)->setFixedWidth(detail);
    row->addWidget(sidebar);
    row->addWidget(list);
    row->addWidget(*host, 1);
    window->resize(width, std::max(size.height(), TLLayout::windowMinSize.height()));
    window->show();
    return window;
}

class AdminFixture : public ScreenFixture {
protected:
    using Reply = FakeService::Reply;

    void SetUp() override
    {
        ScreenFixture::SetUp();
        signIn();
        // Every write answers {"ok": true} unless a test scripts otherwise.
        for (const char *method : {"POST", "PATCH", "DELETE"})
            okFor.append(QString::fromLatin1(method));
        service.setHandler([this](const FakeService::Request &request) -> std::optional<Reply> {
            if (okFor.contains(request.method))
                return Reply::data(R"({"ok":true})");
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        window.reset();
        ScreenFixture::TearDown();
    }

    // The settings stores over the current session's client, with the workspace's events the
    // session follows as the program's bundle has it follow them; made again for a new session.
    SettingsStores &settingsStore()
    {
        if (!settings || !settingsFor) {
            settings.reset();
            workspaceEvents = std::make_unique<WorkspaceEvents>();
            settings = std::make_unique<SettingsStores>(session->client(), *workspaceEvents);
            SettingsStores::followProfile(*workspaceEvents, *session);
            settingsFor = session.get();
        }
        return *settings;
    }

    SettingsEnvironment environment(const QString &title = QString())
    {
        return SettingsEnvironment{*session, router, settingsStore(), SettingsParts{},
            title.isEmpty() ? std::nullopt : std::optional<QString>(title)};
    }

    // A standing reply for GET `path`.
    void serve(const QString &path, const QByteArray &data)
    {
        service.route(QStringLiteral("GET"), path, Reply::data(data));
    }
    // A standing reply for `method` `path`: the record a write answers with.
    void answer(const QString &method, const QString &path, const QByteArray &data)
    {
        service.route(method, path, Reply::data(data));
    }
    // The next request to `path` fails with `message`.
    void refuseNext(const QString &path, const QByteArray &message = "Refused by the service")
    {
        service.enqueueForWrite(path, Reply::error(422, "refused", message));
    }

    // Shows `page` in a window of its own at a settings detail column's size.
    template <typename Page> Page *show(Page *page, QSize size = QSize(720, 1100))
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window->resize(size);
        window->show();
        return page;
    }

    // The settings section in `window`, as settingsWindow makes it; answers the host.
    SettingsDetailHost *showSettings(QSize size)
    {
        SettingsDetailHost *host = nullptr;
        window = settingsWindow(environment(), size, &host);
        return host;
    }

    // The requests to `method` `path` so far.
    QList<FakeService::Request> to(const QString &method, const QString &path) const
    {
        QList<FakeService::Request> out;
        for (const FakeService::Request &request : service.requests()) {
            if (request.method == method && request.path == path)
                out.append(request);
        }
        return out;
    }
    // The compact JSON of the last body sent to `method` `path`; "none" without a body, "-"
    // when nothing was sent.
    QString bodyOf(const QString &method, const QString &path) const
    {
        const QList<FakeService::Request> sent = to(method, path);
        if (sent.isEmpty())
            return QStringLiteral("-");
        const QByteArray &body = sent.last().body;
        if (body.isEmpty())
            return QStringLiteral("none");
        return QString::fromUtf8(QJsonDocument::fromJson(body).toJson(QJsonDocument::Compact));
    }
    // Until `count` requests to `method` `path` were made and what they set off has ended: their
    // replies read, and the reload a write starts answered and shown. A page rebuilt from a
    // reload that lands later would replace the controls a test goes on to type into or click.
    bool waitForRequest(const QString &method, const QString &path, int count = 1)
    {
        return waitUntil([&] { return to(method, path).size() >= count; }) && repliesRead()
            && requestsSettled();
    }

    template <typename T = QWidget> static T *child(const QObject *root, const char *name)
    {
        return root ? root->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }
    // Clicks `button` where a person would: it must be shown, enabled and on top at its centre
    // once pending layouts have run.
    static bool click(QAbstractButton *given)
    {
        const QPointer<QAbstractButton> button(given);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        // Scrolled into view first, as a person scrolls to it. A reply read meanwhile may rebuild
        // the page around the button, so the scroll areas are gathered before any event runs.
        QList<QPointer<QScrollArea>> areas;
        for (QWidget *up = button->parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up))
                areas << area;
        }
        for (const QPointer<QScrollArea> &area : areas) {
            if (!button || !area)
                return false;
            area->ensureWidgetVisible(button);
            QCoreApplication::processEvents();
        }
        if (!button)
            return false;
        QWidget *top = button->window();
        const QPoint centre = button->rect().center();
        if (top->childAt(button->mapTo(top, centre)) != button
            && !button->isAncestorOf(top->childAt(button->mapTo(top, centre))))
            return false;
        QTest::mouseClick(button, Qt::LeftButton, {}, centre);
        return true;
    }
    // Whole inside the part of every scroll area above it that shows.
    static bool inView(const QWidget *widget)
    {
        if (!widget || !widget->isVisible())
            return false;
        for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
            if (const auto *scroll = qobject_cast<const QScrollArea *>(up)) {
                const QRect shown = scroll->viewport()->rect();
                const QRect at(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
                if (!shown.contains(at))
                    return false;
            }
        }
        return true;
    }
    // The failure lines shown in `area`, in their order.
    static QStringList shownFailures(const QWidget *area)
    {
        QStringList said;
        for (const WriteError *line : area->findChildren<WriteError *>()) {
            if (line->isVisible())
                said.append(line->label()->text());
        }
        return said;
    }
    // The failure line shown in `area` that says `text` (alone or among others), if any.
    static WriteError *lineSaying(const QWidget *area, const QString &text)
    {
        for (WriteError *line : area->findChildren<WriteError *>()) {
            if (line->isVisible() && line->label()->text().split('\n').contains(text))
                return line;
        }
        return nullptr;
    }
    // The page's writes and their reloads have ended, and what they built shows.
    bool idle(WriteState *state)
    {
        const bool done = waitUntil([&] { return !state->isBusy(); });
        settle();
        return done;
    }
    // Every reply read and the page rebuilt from it: what a test looks up next is what shows.
    void settle()
    {
        EXPECT_TRUE(repliesRead());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Types into a line edit as a person does, so the page hears every edit.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }

    // Whether any widget of any window still shows `text` (labels, fields, editors).
    static bool anyWidgetShows(const QString &text)
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *label = qobject_cast<QLabel *>(widget); label && label->text().contains(text))
                return true;
            if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && edit->text().contains(text))
                return true;
            if (auto *edit = qobject_cast<QTextEdit *>(widget);
                edit && edit->toPlainText().contains(text))
                return true;
            if (auto *edit = qobject_cast<QPlainTextEdit *>(widget);
                edit && edit->toPlainText().contains(text))
                return true;
        }
        return false;
    }

    // The reveal sheet that shows `secret`, wherever it opened; none when no sheet shows it.
    static RevealSheet *revealShowing(const QString &secret)
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *sheet = qobject_cast<RevealSheet *>(widget);
            if (sheet && sheet->isVisible() && sheet->shownSecret() == secret)
                return sheet;
        }
        return nullptr;
    }

    AppRouter router;
    QStringList okFor;
    std::unique_ptr<QWidget> window;

    std::unique_ptr<WorkspaceEvents> workspaceEvents;
    std::unique_ptr<SettingsStores> settings;
    QPointer<Session> settingsFor; // the session `settings` was made over
};

} // namespace tolvane::test
