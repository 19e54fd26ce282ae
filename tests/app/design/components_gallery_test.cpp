// The shared components on one page, saved as design-components-light.png and -dark.png for
// review, with the loader's states and the reveal sheet beside them.

#include "app/design/banners.h"
#include "app/design/button.h"
#include "app/design/copy_button.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/link_row.h"
#include "app/design/loader.h"
#include "app/design/marks.h"
#include "app/design/metrics.h"
#include "app/design/pane_states.h"
#include "app/design/reveal_sheet.h"
#include "app/design/write_error.h"
#include "app/design/write_state.h"
#include "client/transport/api_error.h"
#include "core/async/resource.h"

#include "tests/support/await.h"
#include "tests/support/design_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <stdexcept>

namespace tolvane::test {
namespace components_gallery_test {

using namespace literals;

// Adds a titled section to the end of the page's column and returns its empty row for the caller
// to fill. The column takes the row over through addLayout, so callers add widgets to it but never
// delete it.
QHBoxLayout *componentsRow(QVBoxLayout *page, const QString &title)
{
    page->addSpacing(TLSpace::s8);
    page->addWidget(new Eyebrow(title));
    auto *row = new QHBoxLayout;
    row->setSpacing(TLSpace::s12);
    page->addLayout(row);
    return row;
}

// The co_return is never reached, yet it makes this function a coroutine. Without it the exception
// would leave the call itself instead of being kept in the task and rethrown where the task is
// awaited.
QCoro::Task<> componentsFailingSave()
{
    throw APIError::conflict(QStringLiteral("The name is already taken by another workspace."));
    co_return;
}

// Builds the whole page as a widget without a parent, so the caller owns it. The save error is
// built on `state`, so both callers hold the page in a unique_ptr declared after the state, which
// destroys the page first.
QWidget *buildComponents(WriteState *state)
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(
        TLLayout::pagePadding, TLLayout::pagePadding, TLLayout::pagePadding, TLLayout::pagePadding);
    column->setSpacing(TLSpace::s8);
    column->addWidget(new TLLabel(QStringLiteral("Components"), TLFont::largeTitle()));

    using Kind = TLButtonStyle::Kind;
    using Size = TLButtonStyle::Size;
    // One row per size, each with the four kinds and a pressed button: 2 rows of 5, so 10 buttons
    // in all.
    for (const Size size : {Size::regular, Size::large}) {
        auto *row = componentsRow(column,
            size == Size::regular ? QStringLiteral("Buttons, regular")
                                  : QStringLiteral("Buttons, large"));
        for (const Kind kind : {Kind::primary, Kind::secondary, Kind::reject, Kind::ghost}) {
            const QString title = kind == Kind::primary ? QStringLiteral("Approve")
                : kind == Kind::secondary               ? QStringLiteral("Edit")
                : kind == Kind::reject                  ? QStringLiteral("Reject")
                                                        : QStringLiteral("Skip");
            auto *button = new TLButton(title, {kind, size});
            // Within a row only the primary button carries a key hint and only the secondary one a
            // symbol, so a plain label, a label with a hint and a label with a symbol stand side
            // by side.
            if (kind == Kind::primary)
                button->setKeyHint(KeyHint::keys(QKeySequence(Qt::CTRL | Qt::Key_Return)));
            if (kind == Kind::secondary)
                button->setSymbol("square.and.pencil"_sym);
            row->addWidget(button);
        }
        auto *pressed = new TLButton(QStringLiteral("Pressed"), {Kind::secondary, size});
        // setDown gives the pressed look without a mouse and without emitting pressed() or
        // clicked().
        pressed->setDown(true);
        row->addWidget(pressed);
        // The stretch takes the width left over, so the buttons stay together instead of being
        // spread across the page.
        row->addStretch();
    }

    auto *texts = componentsRow(column, QStringLiteral("Key hints, prompt, eyebrow"));
    texts->addWidget(new KeyHint(KeyHint::keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R))));
    texts->addWidget(new PromptLabel(QStringLiteral("waiting for you"), TL::accentText, true));
    texts->addWidget(new PromptLabel(QStringLiteral("no cursor")));
    texts->addWidget(new Eyebrow(QStringLiteral("Open tickets")));
    texts->addStretch();

    auto *marks = componentsRow(column, QStringLiteral("Priorities, tags, pills, badges"));
    // Runs over allCases, so a priority added there gets its dot and name here without an edit.
    // Each pair has a layout of its own, with the s4 gap inside it while neighbouring pairs are
    // s12 apart.
    for (const auto value : TicketPriority::allCases) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(TLSpace::s4);
        pair->addWidget(new PriorityDot(value, 8));
        pair->addWidget(new TLLabel(TicketPriority(value).rawValue(), TLFont::body()));
        marks->addLayout(pair);
    }
    marks->addWidget(new SourceTag(QStringLiteral("Slack")));
    marks->addWidget(new SourceTag(QStringLiteral("email")));
    marks->addWidget(StatusPill::open());
    marks->addWidget(StatusPill::closed());
    marks->addWidget(StatusPill::urgent());
    marks->addWidget(StatusPill::published());
    marks->addWidget(StatusPill::draft());
    // A one-digit and a three-digit count, to compare a short number with a long one.
    marks->addWidget(new CountBadge(3));
    marks->addWidget(new CountBadge(128));
    marks->addStretch();

    auto *helpers = componentsRow(column, QStringLiteral("Copy, links, save error"));
    helpers->addWidget(new CopyButton(QStringLiteral("tv_live_123"), QStringLiteral("Copy")));
    // The first address has a space at each end and the second uses the mailto scheme. No
    // expectation covers either row, so what LinkRow makes of them is seen in the saved pictures.
    helpers->addWidget(new LinkRow(QStringLiteral("Open the help centre"),
        QStringLiteral(" https://help.example.com/start ")));
    helpers->addWidget(new LinkRow(QStringLiteral("Never shown"), QStringLiteral("mailto:x@y")));
    // Has something to show because the callers run the failing save on `state` before they build
    // the page.
    auto *error = new WriteError(state, {});
    error->setMinimumWidth(260);
    // The stretch factor of 1 gives this widget the row's spare width, which is why no addStretch
    // follows.
    helpers->addWidget(error, 1, Qt::AlignVCenter);

    auto *panes = componentsRow(column, QStringLiteral("Pane states"));
    auto *skeleton = new SkeletonList(4);
    skeleton->setFixedWidth(300);
    // AlignTop keeps the list at its own height; without it the layout would stretch it to the
    // height of the empty states beside it.
    panes->addWidget(skeleton, 0, Qt::AlignTop);
    // This empty state sets every field used on the page; the one after it leaves out the prompt
    // and primaryAction, so those keep their defaults. Designated initializers must follow the
    // order in which the fields are declared.
    panes->addWidget(new EmptyStateView(
        {
            .prompt = QStringLiteral("all caught up"),
            .title = QStringLiteral("No drafts waiting"),
            .message = QStringLiteral(
                "When the assistant drafts a reply, it waits here for a person to approve it."),
            .actionTitle = QStringLiteral("Open inbox"),
            .primaryAction = true,
            .action = [] {},
        },
        new SymbolTile("checkmark.seal"_sym, TL::textSecondary, true)));
    // The percent sign, the asterisks and %1 would change if the message went through QString::arg
    // or were read as Markdown, so the picture shows whether the text is left alone.
    panes->addWidget(new EmptyStateView(
        {
            .title = QStringLiteral("This page could not load"),
            .message = QStringLiteral("50% of *nothing* is %1 — shown as it came."),
            .actionTitle = QStringLiteral("Try again"),
            .action = [] {},
        },
        new SymbolTile("exclamationmark.triangle"_sym, TL::textSecondary)));

    auto *banners = componentsRow(column, QStringLiteral("Banners"));
    auto *bannerColumn = new QVBoxLayout;
    bannerColumn->addWidget(new FailedBanner(QStringLiteral("Reports could not load"),
        QStringLiteral("The service took too long to answer. Check your connection, then try "
                       "again; 100% of your data is safe."),
        [] {}));
    bannerColumn->addWidget(new PlanBanner(QStringLiteral(
        "Your plan shows the last 30 days. Upgrade to see 90 days and export every report.")));
    banners->addLayout(bannerColumn, 1);
    column->addStretch();
    return page;
}

// The timer runs on the event loop, so the answer can arrive only while events are processed. The
// 300 ms must outlast both screenshots of the loading state, because the test still expects
// Phase::loading after them, and must end within the waitUntil that follows.
QCoro::Task<QString> componentsSlowLoad()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    co_return QStringLiteral("Loaded");
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class ComponentsGallery : public DesignTest { };

TEST_F(ComponentsGallery, SavesEveryComponentInBothSchemes)
{
    storeTextSize(QStringLiteral("standard"));
    WriteState state;
    // The save has to end before the page is built, so that the state already holds the failure.
    // The same state then serves the second, larger page as well.
    test::await(state.run([] { return componentsFailingSave(); }));
    std::unique_ptr<QWidget> page(buildComponents(&state));
    // Wrapping texts make the page's height follow its width.
    ASSERT_TRUE(page->hasHeightForWidth());
    page->resize(980, page->heightForWidth(980));
    // One picture per scheme, so a count of 2 means that both light and dark were saved.
    EXPECT_EQ(saveScreenshots(*page, QStringLiteral("design-components")).size(), 2);

    // The same page at the default (large) text size: labels grow, controls keep their height.
    storeTextSize(std::nullopt);
    std::unique_ptr<QWidget> large(buildComponents(&state));
    large->resize(1180, large->heightForWidth(1180));
    EXPECT_EQ(saveScreenshots(*large, QStringLiteral("design-components-large")).size(), 2);
}

TEST_F(ComponentsGallery, SavesTheLoaderStatesAndTheRevealSheet)
{
    storeTextSize(QStringLiteral("standard"));
    // The resources a store would hold; they outlive the loaders showing them.
    async::Resource<QString> refused, slow;
    auto failing = std::make_unique<Loader<QString>>(
        refused,
        [&refused] {
            // The inner lambda is a coroutine called on the spot. Its closure is a temporary, so
            // it captures nothing that a later resumption could need, and its return type is
            // spelled out because a coroutine's cannot be deduced.
            return refused.load([]() -> QCoro::Task<QString> {
                throw std::runtime_error("Not allowed: the workspace's plan hides this page.");
                co_return QString();
            }());
        },
        [](const QString &value, auto) { return new TLLabel(value, TLFont::body()); });
    failing->resize(420, 320);
    // Awaiting the reload lets the load fail first, so the picture shows the failed state rather
    // than the spinner.
    test::await(failing->reload());
    EXPECT_EQ(saveScreenshots(*failing, QStringLiteral("design-loader-failed")).size(), 2);

    // A load that answers only after the screenshot: the spinner shows meanwhile.
    auto loading = std::make_unique<Loader<QString>>(
        slow, [&slow] { return slow.load(componentsSlowLoad()); },
        [](const QString &value, auto) { return new TLLabel(value, TLFont::body()); });
    loading->resize(200, 120);
    EXPECT_EQ(saveScreenshots(*loading, QStringLiteral("design-loader-loading")).size(), 2);
    EXPECT_EQ(loading->phase(), LoaderBase::Phase::loading);
    // Nothing here calls reload, so reaching the loaded phase also shows that the loader starts
    // its own load. Waiting for it lets the coroutine finish while `slow` and the loader still
    // exist.
    EXPECT_TRUE(waitUntil([&] { return loading->phase() == LoaderBase::Phase::loaded; }));

    RevealSheet sheet(QStringLiteral("New API key"),
        QStringLiteral("tv_live_9f8e7d6c5b4a39281706f5e4d3c2b1a0ffeeddccbbaa99887766554433221100"),
        QStringLiteral("Copy this key now. It is shown once and never again."));
    // The smallest size the sheet allows leaves the least room for the key, a run of 72 characters
    // without a space.
    sheet.resize(sheet.minimumSize());
    EXPECT_EQ(saveScreenshots(sheet, QStringLiteral("design-reveal-sheet")).size(), 2);
}

} // namespace components_gallery_test
} // namespace tolvane::test
