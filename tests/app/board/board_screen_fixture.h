#pragma once

// What every board screen fixture shares: a session signed in to the fake service, whose calls
// the fixture's `handle` answers; the workspace's board store over its client; a router; the
// light scheme without motion; a section's two columns in one window; the fit and naming checks.

#include "app/design/appearance.h"
#include "app/design/metrics.h"
#include "app/design/text_size.h"
#include "app/shell/app_router.h"
#include "core/stores/board_store.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace tolvane::test {

class BoardScreenFixture : public SignedInFixture {
protected:
    void SetUp() override
    {
        TLAppearance::setReduceMotion(true);
        TLAppearance::setSystemScheme(Scheme::light);
        service.setHandler([this](const FakeService::Request &request) { return handle(request); });
        signIn();
        store = std::make_unique<GrowStore>(session->client());
    }
    void TearDown() override
    {
        store.reset();
        TLAppearance::setReduceMotion(false);
        TLAppearance::setSystemScheme(Scheme::light);
    }

    // The text the board's banner shows for the store's error.
    static std::optional<QString> errorText(const GrowStore &store)
    {
        return store.error() ? std::optional(store.error()->message()) : std::nullopt;
    }

    // The fixture's answer to a call; none leaves it to the fake service.
    virtual std::optional<FakeService::Reply> handle(const FakeService::Request &request) = 0;

    static QByteArray compact(const QJsonValue &value)
    {
        return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }

    template <typename T> static bool deleted(const QPointer<T> &object, int milliseconds = 5000)
    {
        return waitUntil([&] { return object.isNull(); }, milliseconds);
    }

    // The list and the detail side by side in a shown window of `size`, as the section shows them:
    // the list `listWidth` wide, or where none is given as the split layout does (the list's
    // width, or more where its header needs it).
    static std::unique_ptr<QWidget> sideBySide(QWidget *list, QWidget *detail,
        std::optional<int> listWidth = std::nullopt, QSize size = {1180, 760})
    {
        auto window = std::make_unique<QWidget>();
        auto *row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        list->setFixedWidth(
            listWidth.value_or(std::max(TLLayout::listWidth, list->minimumSizeHint().width())));
        row->addWidget(list);
        row->addWidget(detail, 1);
        window->resize(size);
        window->show();
        return window;
    }

    template <typename T = QAbstractButton> static T *child(QWidget *in, const char *name)
    {
        return in->findChild<T *>(QString::fromLatin1(name));
    }

    // Nothing in `widget` is cut, and every control in it is named.
    static void expectFitsAndNamed(QWidget &widget, const QString &what)
    {
        SCOPED_TRACE(what.toStdString());
        EXPECT_TRUE(test::fitsWithoutCuts(widget, what));
        const QStringList findings = test::accessibilityFindings(&widget);
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    }

    // Runs `check` at each text size with that size's name; the default size afterwards.
    static void atEachTextSize(const std::function<void(const QString &size)> &check)
    {
        for (const TextSize::Case value : TextSize::allCases) {
            TextSize::defaults().setText(
                QLatin1String(TextSize::defaultsKey), TextSize(value).rawValue());
            check(TextSize(value).rawValue());
        }
        TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
    }

    TempHome home_;
    AppRouter router;
    std::unique_ptr<GrowStore> store;
};

} // namespace tolvane::test
