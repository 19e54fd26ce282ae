#include "app/approvals/new_ticket_sheet.h"
#include "app/board/changelog_pages.h"
#include "app/chrome/menu_bar_view.h"
#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/design/appearance.h"
#include "app/design/confirm_dialog.h"
#include "app/design/font.h"
#include "app/design/into_view.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/loader.h"
#include "app/design/spinner.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/program/program_screens.h"
#include "app/root/app_context.h"
#include "app/root/main_view.h"
#include "app/root/root_view.h"
#include "app/root/windows.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_view.h"
#include "app/shell/app_router.h"
#include "app/signin/signin_view.h"
#include "app/thread/draft_card.h"
#include "app/thread/thread_view.h"
#include "app/vault/vault_view.h"
#include "core/session/session.h"
#include "core/session/token_store.h"
#include "core/stores/approvals_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/stores.h"
#include "tests/support/app_setup.h"
#include "tests/support/await.h"
#include "tests/support/fit_check.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/dev-service/dev_service.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QWheelEvent>
#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tolvane {
namespace program_fit_test {

// The three window sizes every screen is checked at: the smallest the window gets (its content
// gets at least 960×600 there), the default and a large one.
struct WindowSize {
    const char *name;
    QSize size; // empty: the window's minimum
};
const WindowSize windowSizes[]
    = {{"minimum", QSize()}, {"default", QSize(1180, 760)}, {"large", QSize(1440, 900)}};

const QString parcelSubject = QStringLiteral("Where is my parcel?"); // an outside agent's draft
const QString orderSubject
    = QStringLiteral("Order #4821 arrived damaged"); // assigned, KELO's draft

// The program's main window against the development service's invented world, as a person
// would run it: real screens, real menus, the text size set through the View menu's path.
class ProgramFitTest : public ::testing::Test {
protected:
    ProgramFitTest() : service(dev::Options{}) { TLAppearance::setReduceMotion(true); }
    ~ProgramFitTest() override
    {
        window.reset();
        context.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TLAppearance::setSystemScheme(Scheme::light);
        TLAppearance::setReduceMotion(false);
    }

    void open(bool signedIn)
    {
        context = std::make_unique<AppContext>(test::localAppSetup(network, service.baseURL(),
            std::make_shared<InMemoryTokenStore>(
                signedIn ? std::optional(QStringLiteral("dev-token")) : std::nullopt)));
        context->suite().setBoolean(QStringLiteral("onboarding.welcomeSeen"), true);
        context->setScreens(programScreens());
        window = std::make_unique<MainWindow>(*context);
        installProgramMenus(*window, nullptr, *context);
        window->show();
        test::await(context->restore());
    }

    AppRouter &router() const { return context->router(); }

    SplitLayout *split() const
    {
        RootView *root = window->root();
        return root && root->mainView() ? root->mainView()->findChild<SplitLayout *>() : nullptr;
    }

    std::optional<qint64> ticketNamed(const QString &subject) const
    {
        if (Stores *stores = context->stores()) {
            for (const Ticket &ticket : stores->inbox().tickets()) {
                if (ticket.subject == subject)
                    return ticket.id;
            }
        }
        return std::nullopt;
    }

    std::optional<qint64> draftFor(const QString &subject) const
    {
        if (Stores *stores = context->stores()) {
            for (const PendingDraft &draft : stores->approvals().drafts()) {
                if (draft.ticketSubject == subject)
                    return draft.id;
            }
        }
        return std::nullopt;
    }

    // Sets the text size as the View menu does (it applies once the current event is handled)
    // and waits for the window's inbox.
    void useTextSize(TextSize size)
    {
        TLTextSizeRoot::setTextSize(size);
        test::runQueued();
        ASSERT_TRUE(test::waitUntil(
            [&] { return split() && ticketNamed(parcelSubject) && approvalsCounted(); }, 10000));
    }

    // The sidebar shows the count of drafts waiting: its row has what it shows for good.
    bool approvalsCounted() const
    {
        auto *row = split()
            ? split()->sidebar()->findChild<SidebarRow *>(QStringLiteral("sidebarRow-approvals"))
            : nullptr;
        return row && row->badge()->isVisible();
    }

    // Signed in with the inbox shown, at the largest text size in the smallest window.
    void openAtTheLargestInTheSmallest()
    {
        open(true);
        ASSERT_TRUE(test::waitUntil(
            [&] { return split() && ticketNamed(parcelSubject) && approvalsCounted(); }, 10000));
        useTextSize(TextSize(TextSize::Case::huge));
        resizeTo(windowSizes[0]);
    }

    void resizeTo(const WindowSize &size)
    {
        // The layouts of content made anew (a text size, a workspace) are settled first, so the
        // window's minimum is the one for what it shows when it is sized.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->resize(size.size.isEmpty() ? QSize(1, 1) : size.size);
        test::runQueued();
        keptSize = window->size();
        keptMinimum = window->minimumSize();
    }

    // The conversation of `subject` with its pending draft shown.
    void openConversation(const QString &subject)
    {
        router().setSection(Section::inbox);
        router().setTicketId(ticketNamed(subject));
        ASSERT_TRUE(test::waitUntil(
            [&] {
                auto *thread
                    = split() ? qobject_cast<TicketThreadView *>(split()->detailScreen()) : nullptr;
                return thread && thread->header() && thread->findChild<DraftCard *>();
            },
            10000))
            << subject.toStdString();
    }

    // The approval stage with the draft answering `subject`.
    void openStage(const QString &subject)
    {
        router().setSection(Section::approvals);
        ASSERT_TRUE(test::waitUntil([&] { return draftFor(subject).has_value(); }, 10000));
        router().setDraftId(draftFor(subject));
        const QString card = QStringLiteral("draftCard-%1").arg(*draftFor(subject));
        // With the customer's message beside it, which the stage loads on its own.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                QWidget *stage = split() ? split()->detailScreen() : nullptr;
                return stage && stage->findChild<QWidget *>(card)
                    && stage->findChild<QWidget *>(QStringLiteral("customerMessage"));
            },
            10000));
    }

    // Both schemes: nothing is cut in either. The window's size is the user's: no screen
    // changed it or its minimum since it was last sized.
    void expectFits(QWidget &shown, const QString &what)
    {
        if (&shown == window.get() && keptSize.isValid()) {
            EXPECT_EQ(window->size(), keptSize) << what.toStdString();
            EXPECT_EQ(window->minimumSize(), keptMinimum) << what.toStdString();
        }
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            TLAppearance::setSystemScheme(scheme);
            EXPECT_TRUE(test::fitsWithoutCuts(shown,
                what + (scheme == Scheme::dark ? QStringLiteral(", dark") : QStringLiteral(""))));
        }
        TLAppearance::setSystemScheme(Scheme::light);
    }

    QString at(TextSize size, const WindowSize &windowSize) const
    {
        return QStringLiteral("%1 text, %2 window %3×%4")
            .arg(size.rawValue(), QLatin1String(windowSize.name))
            .arg(window->width())
            .arg(window->height());
    }

    QSize keptSize;
    QSize keptMinimum;
    test::TempHome home;
    dev::DevService service;
    QNetworkAccessManager network;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
};

// The walks of many screens are one case per text size, so that their sizes run in different test
// processes.
class ProgramFitTextSizeTest : public ProgramFitTest,
                               public ::testing::WithParamInterface<TextSize::Case> { };
class ProgramFitSettingsTest : public ProgramFitTextSizeTest { };

// At its minimum the window gives its columns at least 960×600 below the menu bar and the
// toolbar, at every text size; at the standard size exactly that, at the largest as much as the
// columns' screens need.
TEST_F(ProgramFitTest, TheWindowsMinimumIsTheContentMinimum)
{
    open(true);
    ASSERT_TRUE(test::waitUntil(
        [&] { return split() && ticketNamed(parcelSubject) && approvalsCounted(); }, 10000));
    for (const TextSize::Case size : TextSize::allCases) {
        SCOPED_TRACE(TextSize(size).rawValue().toStdString());
        useTextSize(size);
        openConversation(parcelSubject);
        resizeTo(windowSizes[0]);
        const QWidget *columns = split()->sidebarColumn()->parentWidget();
        ASSERT_NE(columns, nullptr);
        EXPECT_GE(columns->width(), 960);
        EXPECT_GE(columns->height(), 600);
        if (size == TextSize::Case::standard) {
            EXPECT_EQ(columns->size(), QSize(960, 600));
        }
        // Smaller it does not get.
        window->resize(400, 300);
        EXPECT_EQ(window->size(), window->minimumSize());
    }
}

// The inbox with a conversation (an outside agent's draft with its wallet; an assigned ticket
// with KELO's draft) and the approval stage with the outside agent's draft: nothing cut at any
// text size, at the window's three sizes, light or dark.
TEST_P(ProgramFitTextSizeTest, TheSignedInScreensFitAtEveryWindowSize)
{
    open(true);
    ASSERT_TRUE(test::waitUntil(
        [&] { return split() && ticketNamed(parcelSubject) && approvalsCounted(); }, 10000));
    const TextSize size(GetParam());
    useTextSize(size);
    for (const WindowSize &windowSize : windowSizes) {
        resizeTo(windowSize);
        router().setSection(Section::inbox);
        router().setTicketId(std::nullopt);
        ASSERT_TRUE(test::requestsSettled(network));
        expectFits(*window, QStringLiteral("inbox, ") + at(size, windowSize));
        openConversation(parcelSubject);
        expectFits(*window, QStringLiteral("outside agent's draft, ") + at(size, windowSize));
        openConversation(orderSubject);
        expectFits(*window, QStringLiteral("assigned ticket, ") + at(size, windowSize));
        openStage(parcelSubject);
        expectFits(*window, QStringLiteral("approval stage, ") + at(size, windowSize));
        router().setSection(Section::vault);
        ASSERT_TRUE(test::waitUntil(
            [&] {
                auto *vault = window->findChild<VaultView *>();
                auto *card = vault ? vault->findChild<QWidget *>("standingRule") : nullptr;
                return card && card->isVisible();
            },
            10000));
        expectFits(*window, QStringLiteral("vault, ") + at(size, windowSize));
    }
}

// Vault, Send USDC, Polygon, 20, Start deposit: the started deposit's address and amount fit
// the page as it is, at the window's minimum and default size, at the standard and the largest
// text size; the window keeps its size and minimum.
TEST_F(ProgramFitTest, StartingADepositKeepsTheWindowsSize)
{
    open(true);
    ASSERT_TRUE(test::waitUntil(
        [&] { return split() && ticketNamed(parcelSubject) && approvalsCounted(); }, 10000));
    for (const TextSize::Case value : {TextSize::Case::standard, TextSize::Case::huge}) {
        const TextSize size(value);
        useTextSize(size);
        for (const WindowSize &windowSize : {windowSizes[1], windowSizes[0]}) {
            resizeTo(windowSize);
            router().setSection(Section::vault);
            VaultView *vault = nullptr;
            ASSERT_TRUE(test::waitUntil(
                [&] {
                    vault = window->findChild<VaultView *>();
                    return vault && vault->findChild<QWidget *>("standingRule");
                },
                10000));
            const auto find = [&](const char *name) {
                return vault->findChild<QAbstractButton *>(QLatin1String(name));
            };
            if (vault->method() != VaultView::Method::usdc) {
                ASSERT_NE(find("methodUsdc"), nullptr);
                QTest::mouseClick(find("methodUsdc"), Qt::LeftButton);
            }
            ASSERT_NE(find("depositNetwork_polygon"), nullptr);
            QTest::mouseClick(find("depositNetwork_polygon"), Qt::LeftButton);
            if (!vault->findChild<QWidget *>("startedDeposit")) {
                auto *amount = vault->findChild<QLineEdit *>("depositAmount");
                ASSERT_NE(amount, nullptr);
                amount->clear();
                QTest::keyClicks(amount, "20");
                QTest::mouseClick(find("startDeposit"), Qt::LeftButton);
            }
            ASSERT_TRUE(test::waitUntil(
                [&] { return vault->findChild<QWidget *>("startedDeposit") != nullptr; }, 10000));
            ASSERT_TRUE(test::requestsSettled(network));
            test::runQueued();
            expectFits(*window, QStringLiteral("started deposit, ") + at(size, windowSize));
            const QString name = QStringLiteral("fit-vault-deposit-%1-%2")
                                     .arg(QLatin1String(windowSize.name), size.rawValue());
            EXPECT_EQ(test::saveScreenshots(*window, name).size(), 2);
        }
    }
}

TEST_F(ProgramFitTest, TheSignInScreenFitsAtEveryTextSizeAndWindowSize)
{
    open(false);
    ASSERT_TRUE(
        test::waitUntil([&] { return window->root() && window->root()->signInScreen(); }, 10000));
    for (const TextSize::Case value : TextSize::allCases) {
        const TextSize size(value);
        TLTextSizeRoot::setTextSize(size);
        test::runQueued();
        ASSERT_TRUE(test::waitUntil(
            [&] { return window->root() && window->root()->signInScreen(); }, 10000));
        for (const WindowSize &windowSize : windowSizes) {
            resizeTo(windowSize);
            expectFits(*window, QStringLiteral("sign-in, ") + at(size, windowSize));
        }
    }
}

// Every section at the window's minimum, at every text size, and at the default size: each page
// fits its column's width (none scrolls sideways) and nothing in it is cut, light or dark; a
// record is open where the section has one. The conversation, the stage and the settings pages
// have checks of their own in this file.
TEST_P(ProgramFitTextSizeTest, EveryPageFitsItsColumnAtTheMinimumWindow)
{
    open(true);
    ASSERT_TRUE(test::waitUntil(
        [&] { return split() && ticketNamed(parcelSubject) && approvalsCounted(); }, 10000));
    // The page shows `ready`, its loads have answered and no spinner is left.
    const auto shows = [&](const QString &ready) {
        return test::waitUntil(
                   [&] {
                       QWidget *detail = split() ? split()->detailScreen() : nullptr;
                       auto *found = detail ? detail->findChild<QWidget *>(ready) : nullptr;
                       if (!found || !found->isVisible())
                           return false;
                       const auto spinners = window->findChildren<TLSpinner *>();
                       return std::none_of(spinners.begin(), spinners.end(),
                           [](const TLSpinner *spinner) { return spinner->isVisible(); });
                   },
                   10000)
            && test::requestsSettled(network);
    };
    // The first row of the section's list named `prefix`, clicked as a person does.
    const auto clickFirst = [&](const QString &prefix) {
        QWidget *list = split() ? split()->listScreen() : nullptr;
        QAbstractButton *row = nullptr;
        EXPECT_TRUE(test::waitUntil(
            [&] {
                const auto rows = list
                    ? list->findChildren<QAbstractButton *>(QRegularExpression(u'^' + prefix))
                    : QList<QAbstractButton *>();
                row = rows.isEmpty() ? nullptr : rows.first();
                return row != nullptr;
            },
            10000))
            << prefix.toStdString();
        if (row)
            QTest::mouseClick(row, Qt::LeftButton);
    };
    struct Page {
        const char *what;
        Section section;
        std::function<void()> choose; // none: the section's own page
        const char *ready;
    };
    const Page pages[] = {
        {"knowledge", Section::knowledge, [&] { clickFirst(QStringLiteral("articleRow-")); },
            "articlePage"},
        {"report", Section::reports, [&] { router().setReportId(QStringLiteral("volume")); },
            "reportBody"},
        // The crew and the replay are the whole detail: their loaded faces say they are ready.
        {"crew", Section::crew, nullptr, "crewContent"},
        {"replay", Section::replay, nullptr, "replayRound"},
        {"vault", Section::vault, nullptr, "standingRule"},
        {"roadmap overview", Section::roadmap, [&] { router().setRoadmapId(std::nullopt); },
            "roadmapOverview"},
        {"roadmap idea", Section::roadmap, [&] { clickFirst(QStringLiteral("roadmapRow-")); },
            "roadmapIssuePage"},
        {"changelog overview", Section::changelog, [&] { router().setChangelogId(std::nullopt); },
            "changelogOverviewPage"},
        {"changelog entry", Section::changelog,
            [&] { router().setChangelogId(QStringLiteral("c-1")); }, "entryPage"},
        {"surveys overview", Section::surveys, [&] { router().setSurveyId(std::nullopt); },
            "surveyOverviewPage"},
        {"live survey", Section::surveys, [&] { router().setSurveyId(QStringLiteral("s-1")); },
            "surveyPageContent"},
        {"draft form survey", Section::surveys,
            [&] { router().setSurveyId(QStringLiteral("s-2")); }, "surveyPageContent"},
        {"signals overview", Section::signalsView, [&] { router().setSignalId(std::nullopt); },
            "signalsOverview"},
        {"signal", Section::signalsView, [&] { router().setSignalId(QStringLiteral("g-1")); },
            "signalActions"},
    };
    // The text size at the window's minimum, the standard one also at the default size as it
    // opens; the largest text and the default size are saved for review as
    // <build>/screenshots/fit-page-<page>-<window>-<text size>-light.png and -dark.
    const TextSize size(GetParam());
    std::vector<const WindowSize *> sizes{&windowSizes[0]};
    if (size.value() == TextSize::Case::standard)
        sizes.push_back(&windowSizes[1]);
    useTextSize(size);
    for (const WindowSize *windowSize : sizes) {
        resizeTo(*windowSize);
        const bool saved = size.value() == TextSize::Case::huge || windowSize != &windowSizes[0];
        for (const Page &page : pages) {
            SCOPED_TRACE(page.what);
            router().setSection(page.section);
            if (page.choose)
                page.choose();
            ASSERT_TRUE(shows(QLatin1String(page.ready))) << page.ready;
            test::runQueued();
            expectFits(
                *window, QLatin1String(page.what) + QStringLiteral(", ") + at(size, *windowSize));
            if (saved) {
                const QString name = QStringLiteral("fit-page-%1-%2-%3")
                                         .arg(QString::fromLatin1(page.what).replace(u' ', u'-'),
                                             QLatin1String(windowSize->name), size.rawValue());
                EXPECT_EQ(test::saveScreenshots(*window, name).size(), 2);
            }
        }
    }
    router().setSection(Section::inbox);
}

// The changelog's overview and the approval stage at the largest text size in the smallest
// window: neither scrolls sideways, the month names under the bars stand apart, and the stage
// scrolls in one place, not in its own scroll area beside its column's.
TEST_F(ProgramFitTest, TheChangelogAndTheStageAtTheLargestTextSizeInTheSmallestWindow)
{
    // The program's widgets without a font of their own take the text size's, as scroll areas
    // measure what they would like by it.
    const QFont pinned = QApplication::font();
    const auto unpin = qScopeGuard([&pinned] { QApplication::setFont(pinned); });
    QObject following;
    TLFont::followTextSize(&following);
    const TextSize size(TextSize::Case::huge);
    ASSERT_NO_FATAL_FAILURE(openAtTheLargestInTheSmallest());
    // The vertical scroll bars shown in the detail column.
    const auto verticalBars = [&] {
        QStringList shown;
        for (QScrollBar *bar : split()->detailColumn()->findChildren<QScrollBar *>()) {
            if (bar->orientation() == Qt::Vertical && bar->isVisible())
                shown.append(bar->parentWidget() && bar->parentWidget()->parentWidget()
                        ? bar->parentWidget()->parentWidget()->objectName()
                        : QString());
        }
        return shown;
    };

    router().setSection(Section::changelog);
    router().setChangelogId(std::nullopt);
    MonthBars *bars = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            bars = window->findChild<MonthBars *>();
            return bars && bars->isVisible() && test::requestsSettled(network);
        },
        10000));
    test::runQueued();
    expectFits(*window, QStringLiteral("changelog overview, ") + at(size, windowSizes[0]));
    // The overview is built anew as the board's lists arrive: the bars shown now.
    bars = window->findChild<MonthBars *>();
    ASSERT_NE(bars, nullptr);
    const QList<QRectF> months = bars->monthRects();
    ASSERT_EQ(months.size(), 6);
    for (qsizetype i = 0; i < months.size(); ++i) {
        for (qsizetype j = i + 1; j < months.size(); ++j)
            EXPECT_FALSE(months.at(i).intersects(months.at(j))) << "months " << i << ", " << j;
        EXPECT_TRUE(bars->rect().contains(months.at(i).toAlignedRect())) << "month " << i;
    }
    EXPECT_EQ(
        test::saveScreenshots(*window, QStringLiteral("fit-changelog-minimum-huge")).size(), 2);

    openStage(parcelSubject);
    test::runQueued();
    expectFits(*window, QStringLiteral("approval stage, ") + at(size, windowSizes[0]));
    EXPECT_LE(verticalBars().size(), 1) << verticalBars().join(", ").toStdString();
    EXPECT_EQ(
        test::saveScreenshots(*window, QStringLiteral("fit-approvals-minimum-huge")).size(), 2);
    // "All drafts" likewise.
    router().setApprovalsOneAtATime(false);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return split()->detailScreen()->findChild<QWidget *>(QStringLiteral("allDraftsScroll"))
                && test::requestsSettled(network);
        },
        10000));
    test::runQueued();
    expectFits(*window, QStringLiteral("all drafts, ") + at(size, windowSizes[0]));
    EXPECT_LE(verticalBars().size(), 1) << verticalBars().join(", ").toStdString();
    EXPECT_EQ(
        test::saveScreenshots(*window, QStringLiteral("fit-all-drafts-minimum-huge")).size(), 2);
    router().setApprovalsOneAtATime(true);
}

// At the largest text in the smallest window a draft arrives in view: on the stage after a
// decision the title the keys land on shows, and Tab on to the approve button brings the reply's
// first line and the button into view; in a conversation opened its reply's first line and its
// buttons show. Scrolled
// so its reply is below the pane, it takes no decision by key or click, however long it has been
// shown, until it is back in view, read down to its buttons, and has been there half a second.
TEST_F(ProgramFitTest, ADraftAtTheLargestTextInTheSmallestWindowDecidesOnlyOnceInView)
{
    test::KeyboardClock clock;
    ASSERT_NO_FATAL_FAILURE(openAtTheLargestInTheSmallest());
    ApprovalsStore &queue = context->stores()->approvals();
    const auto listed = [&](qint64 id) {
        const QList<PendingDraft> &drafts = queue.drafts();
        return std::any_of(drafts.cbegin(), drafts.cend(),
            [id](const PendingDraft &draft) { return draft.id == id; });
    };
    // The first line of the reply and the approve button, inside the pane's visible part.
    const auto shows = [](QScrollArea *pane, QWidget *card) {
        auto *text = card->findChild<QWidget *>(QStringLiteral("draftText"));
        auto *approve = card->findChild<QWidget *>(QStringLiteral("approveButton"));
        const QRect view = pane->viewport()->rect();
        const int line = QFontMetrics(text->font()).lineSpacing();
        return view.contains(QRect(text->mapTo(pane->viewport(), QPoint()), QSize(1, line)))
            && view.contains(QRect(approve->mapTo(pane->viewport(), QPoint()), approve->size()));
    };
    // Out of view (the pane at its top), then back in view.
    const auto decidesOnlyInView = [&](QScrollArea *pane, DraftCard *card, qint64 id) {
        QScrollBar *bar = pane->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // Scrolled away as a person scrolls: a turn of the wheel ends what held the view on the
        // keys, so a layout still settling does not bring them back.
        QWheelEvent wheel(QPointF(4, 4), pane->viewport()->mapToGlobal(QPointF(4, 4)), QPoint(),
            QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pane->viewport(), &wheel);
        bar->setValue(0);
        QCoreApplication::processEvents();
        ASSERT_FALSE(shows(pane, card));
        clock.advance(10 * TLKeyboard::seenMs);
        QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
        QTest::mouseClick(
            card->findChild<QWidget *>(QStringLiteral("approveButton")), Qt::LeftButton);
        ASSERT_TRUE(test::requestsSettled(network));
        EXPECT_TRUE(listed(id)) << "a draft out of view was approved";
        // Its reply read down to its end, a moment each half pane, then the pane back at its top:
        // what was read stays read while the card stands where it stood.
        for (int value = 0; value < bar->maximum();
             value += std::max(1, pane->viewport()->height() / 2)) {
            bar->setValue(value);
            test::runQueued();
            clock.look();
        }
        bar->setValue(bar->maximum());
        test::runQueued();
        clock.look();
        bar->setValue(0);
        test::runQueued();
        TLKeyboard::bringIntoView(card);
        test::runQueued();
        EXPECT_TRUE(shows(pane, card));
        // Read from its start, then down to the last of its buttons where the pane is short.
        pane->ensureWidgetVisible(card->findChild<QWidget *>(QStringLiteral("rejectButton")));
        test::runQueued();
        clock.advance(TLKeyboard::seenMs - 1);
        QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::requestsSettled(network));
        EXPECT_TRUE(listed(id)) << "approved before it was in view half a second";
        clock.advance(1);
        QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(test::waitUntil([&] { return !listed(id); }, 10000));
    };

    // The stage: the next draft after a decision arrives in view.
    openStage(orderSubject);
    test::runQueued();
    const qint64 order = *draftFor(orderSubject);
    QWidget *stage = split()->detailScreen();
    const auto stageCard = [&](qint64 id) {
        return qobject_cast<DraftCard *>(
            stage->findChild<QWidget *>(QStringLiteral("draftCard-%1").arg(id)));
    };
    const auto stagePane = [&] {
        for (auto *pane : stage->findChildren<QScrollArea *>(QStringLiteral("stageScroll"))) {
            if (pane->isVisible())
                return pane;
        }
        return static_cast<QScrollArea *>(nullptr);
    };
    ASSERT_TRUE(test::waitUntil([&] { return stageCard(order) && stagePane(); }, 10000));
    EXPECT_TRUE(shows(stagePane(), stageCard(order))) << "the draft opened is not in view";
    clock.look();
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil(
        [&] { return !listed(order) && router().draftId() && stageCard(*router().draftId()); },
        10000));
    const qint64 parcel = *router().draftId();
    test::runQueued();
    // Where the keys landed (the stage's title, read as the draft) shows, the reading starting
    // there; the reply and its buttons follow as the keys move on to them.
    const auto landingShows = [&] {
        QWidget *keys = QApplication::focusWidget();
        QScrollArea *pane = stagePane();
        return keys && pane && pane->widget()->isAncestorOf(keys)
            && pane->viewport()->rect().contains(
                QRect(keys->mapTo(pane->viewport(), QPoint()), keys->size()));
    };
    ASSERT_TRUE(test::waitUntil(landingShows, 10000)) << "the keys landed out of view";
    EXPECT_EQ(
        test::saveScreenshots(*window, QStringLiteral("approvals-next-draft-minimum-huge")).size(),
        2);
    QWidget *approve = stageCard(parcel)->findChild<QWidget *>(QStringLiteral("approveButton"));
    for (int tabs = 0; tabs < 10 && QApplication::focusWidget() != approve; ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), approve) << "Tab did not reach the approve button";
    // Brought into view as the keys came, by a motion that may still be on its way.
    EXPECT_TRUE(test::waitUntil([&] { return shows(stagePane(), stageCard(parcel)); }, 10000))
        << "the reply's start and the button Tab reached are not in view";
    decidesOnlyInView(stagePane(), stageCard(parcel), parcel);
    if (HasFatalFailure())
        return;

    // A conversation opened: its draft arrives in view.
    std::optional<QString> subject;
    for (const PendingDraft &draft : queue.drafts()) {
        if (draft.ticketId && draft.ticketSubject && ticketNamed(*draft.ticketSubject))
            subject = draft.ticketSubject;
    }
    ASSERT_TRUE(subject.has_value()) << "no conversation with a draft left";
    openConversation(*subject);
    test::runQueued();
    auto *thread = qobject_cast<TicketThreadView *>(split()->detailScreen());
    ASSERT_NE(thread, nullptr);
    auto *timeline = thread->findChild<QScrollArea *>(QStringLiteral("timeline"));
    DraftCard *card = thread->findChild<DraftCard *>();
    ASSERT_TRUE(test::waitUntil([&] { return shows(timeline, card); }, 10000))
        << "the conversation's draft did not come into view";
    EXPECT_EQ(
        test::saveScreenshots(*window, QStringLiteral("conversation-draft-minimum-huge")).size(),
        2);
    qint64 id = 0;
    for (const PendingDraft &draft : queue.drafts()) {
        if (draft.ticketSubject == *subject)
            id = draft.id;
    }
    decidesOnlyInView(timeline, card, id);
}

// The sheet and the tray panel are windows of their own, checked as they open.
TEST_F(ProgramFitTest, TheNewTicketSheetAndTheTrayPanelFitAtEveryTextSize)
{
    open(true);
    ASSERT_TRUE(test::waitUntil(
        [&] { return split() && ticketNamed(parcelSubject) && approvalsCounted(); }, 10000));
    for (const TextSize::Case value : TextSize::allCases) {
        const TextSize size(value);
        useTextSize(size);

        router().setShowNewTicket(true);
        QDialog *sheet = nullptr;
        ASSERT_TRUE(test::waitUntil(
            [&] {
                sheet = window->root()->mainView()->newTicketSheet();
                return sheet && sheet->isVisible();
            },
            10000));
        test::runQueued();
        expectFits(*sheet, QStringLiteral("new ticket, ") + size.rawValue());
        // With the rule an address without "@" breaks under its field.
        auto *form = qobject_cast<NewTicketSheet *>(sheet);
        ASSERT_NE(form, nullptr);
        QTest::keyClicks(form->emailField(), "jane");
        ASSERT_TRUE(form->emailHint()->isVisible());
        test::runQueued();
        expectFits(*sheet, QStringLiteral("new ticket with its e-mail hint, ") + size.rawValue());
        sheet->reject();
        ASSERT_TRUE(test::waitUntil([&] { return !router().showNewTicket(); }, 10000));

        // As the tray icon opens it.
        MenuBarView panel(context->session(), router());
        panel.popUp(QRect());
        test::runQueued();
        expectFits(panel, QStringLiteral("tray panel, ") + size.rawValue());
    }
}

// What a widget without a font of its own shows: the body step at the text size, not the
// platform's default.
TEST_F(ProgramFitTest, TheApplicationFontIsTheBodyStepAtTheTextSize)
{
    const QFont pinned = QApplication::font();
    {
        QObject following;
        TLFont::followTextSize(&following);
        open(true);
        ASSERT_TRUE(test::waitUntil([&] { return split() != nullptr; }, 10000));
        for (const TextSize::Case value : {TextSize::Case::huge, TextSize::Case::standard}) {
            useTextSize(TextSize(value));
            EXPECT_EQ(QApplication::font(), TLFont::body());
            EXPECT_EQ(QApplication::font().pixelSize(), TextSize::scaled(13));
            router().setShowNewTicket(true);
            ASSERT_TRUE(test::waitUntil(
                [&] { return window->root()->mainView()->newTicketSheet() != nullptr; }, 10000));
            auto *sheet
                = qobject_cast<NewTicketSheet *>(window->root()->mainView()->newTicketSheet());
            ASSERT_NE(sheet, nullptr);
            EXPECT_EQ(sheet->priorityPicker()->font().pixelSize(), TextSize::scaled(13));
            sheet->reject();
            ASSERT_TRUE(test::waitUntil([&] { return !router().showNewTicket(); }, 10000));
        }
    }
    QApplication::setFont(pinned);
}

// For review: the inbox, the outside agent's draft in its conversation and the stage, at the
// window's minimum at the default and the largest text size, and at the default window at the
// largest. Saved as <build>/screenshots/fit-<screen>-<window>-<text size>-light.png and -dark.
TEST_F(ProgramFitTest, ScreenshotsAtTheMinimumAndTheLargestTextSize)
{
    open(true);
    ASSERT_TRUE(test::waitUntil(
        [&] { return split() && ticketNamed(parcelSubject) && approvalsCounted(); }, 10000));
    const std::pair<TextSize::Case, const WindowSize *> shots[] = {
        {TextSize::Case::large, &windowSizes[0]},
        {TextSize::Case::huge, &windowSizes[0]},
        {TextSize::Case::huge, &windowSizes[1]},
    };
    // What is saved is checked first, which also lets every layout settle.
    const auto shoot = [this](const QString &name) {
        expectFits(*window, name);
        EXPECT_EQ(test::saveScreenshots(*window, name).size(), 2);
    };
    for (const auto &[value, windowSize] : shots) {
        const TextSize size(value);
        useTextSize(size);
        const QString suffix = u'-' + QLatin1String(windowSize->name) + u'-' + size.rawValue();
        router().setSection(Section::inbox);
        router().setTicketId(std::nullopt);
        ASSERT_TRUE(test::requestsSettled(network));
        // Sized once the inbox shows: from there on no page changes the window's size.
        resizeTo(*windowSize);
        shoot(QStringLiteral("fit-inbox") + suffix);
        openConversation(parcelSubject);
        shoot(QStringLiteral("fit-conversation") + suffix);
        openStage(parcelSubject);
        shoot(QStringLiteral("fit-stage") + suffix);
    }
}

// For review: the program at the default window and text size, as it opens: the inbox, a
// conversation with KELO's draft, the approval stage, the new-ticket sheet and the sign-out
// confirmation. Saved as <build>/screenshots/program-<screen>-light.png and -dark.
TEST_F(ProgramFitTest, ScreenshotsAtTheDefaultSize)
{
    open(true);
    ASSERT_TRUE(test::waitUntil(
        [&] { return split() && ticketNamed(parcelSubject) && approvalsCounted(); }, 10000));
    useTextSize(TextSize(TextSize::Case::standard));
    resizeTo(windowSizes[1]);
    const auto shoot = [](QWidget &shown, const QString &name) {
        EXPECT_EQ(test::saveScreenshots(shown, name).size(), 2);
    };
    router().setSection(Section::inbox);
    router().setTicketId(std::nullopt);
    ASSERT_TRUE(test::requestsSettled(network));
    shoot(*window, QStringLiteral("program-inbox"));
    openConversation(orderSubject);
    shoot(*window, QStringLiteral("program-conversation"));
    openStage(parcelSubject);
    shoot(*window, QStringLiteral("program-stage"));

    router().setShowNewTicket(true);
    QDialog *sheet = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            sheet = window->root()->mainView()->newTicketSheet();
            return sheet && sheet->isVisible();
        },
        10000));
    test::runQueued();
    shoot(*sheet, QStringLiteral("program-new-ticket"));
    sheet->reject();
    ASSERT_TRUE(test::waitUntil([&] { return !router().showNewTicket(); }, 10000));

    Sidebar *sidebar = split()->sidebar();
    sidebar->confirmSignOut();
    ASSERT_NE(sidebar->signOutDialog(), nullptr);
    test::runQueued();
    shoot(*sidebar->signOutDialog(), QStringLiteral("program-sign-out"));
    sidebar->signOutDialog()->reject();
}

// The settings list and each built settings page against the development service: nothing cut
// and no card's caption standing apart from its card, at each text size, at the window's three
// sizes, light or dark. The default window at the standard and the largest text size is saved
// for review as <build>/screenshots/fit-settings-<page>-default-<text size>-light.png and -dark.
TEST_P(ProgramFitSettingsTest, TheSettingsPagesFitAtEveryWindowSize)
{
    const TextSize::Case value = GetParam();
    open(true);
    ASSERT_TRUE(test::waitUntil(
        [&] { return split() && ticketNamed(parcelSubject) && approvalsCounted(); }, 10000));
    const SettingsPage pages[] = {SettingsPage::workspace, SettingsPage::team,
        SettingsPage::devices, SettingsPage::account, SettingsPage::notifications,
        SettingsPage::install, SettingsPage::branding, SettingsPage::domains, SettingsPage::email,
        SettingsPage::integrations, SettingsPage::collections, SettingsPage::agents,
        SettingsPage::apiKeys, SettingsPage::bounties};
    const TextSize size(value);
    useTextSize(size);
    for (const WindowSize &windowSize : windowSizes) {
        resizeTo(windowSize);
        router().setSection(Section::settings);
        for (const SettingsPage page : pages) {
            // Opened as a person opens it: its row in the program's settings list.
            auto *list = qobject_cast<SettingsListView *>(split()->listScreen());
            ASSERT_NE(list, nullptr);
            ASSERT_NE(list->row(page), nullptr) << rawValue(page).toStdString();
            QTest::mouseClick(list->row(page), Qt::LeftButton);
            ASSERT_EQ(router().settingsPage(), page) << rawValue(page).toStdString();
            ASSERT_TRUE(test::waitUntil(
                [&] {
                    // The page stands and its loads have answered: no spinner shows and
                    // none of its loaders is still loading (one may not have shown its
                    // spinner yet).
                    QWidget *detail = split() ? split()->detailScreen() : nullptr;
                    auto *host = qobject_cast<SettingsDetailHost *>(detail);
                    if (!host || !host->pageView() || !host->pageView()->content())
                        return false;
                    const auto spinners = detail->findChildren<TLSpinner *>();
                    const auto loaders = detail->findChildren<LoaderBase *>();
                    return std::none_of(spinners.begin(), spinners.end(),
                               [](const TLSpinner *spinner) { return spinner->isVisible(); })
                        && std::none_of(
                            loaders.begin(), loaders.end(), [&](const LoaderBase *loader) {
                                return loader->isVisibleTo(detail)
                                    && loader->phase() == LoaderBase::Phase::loading;
                            });
                },
                10000))
                << rawValue(page).toStdString();
            ASSERT_TRUE(test::requestsSettled(network)) << rawValue(page).toStdString();
            test::runQueued();
            expectFits(*window,
                QStringLiteral("settings ") + rawValue(page) + QStringLiteral(", ")
                    + at(size, windowSize));
            if (&windowSize == &windowSizes[1]
                && (value == TextSize::Case::standard || value == TextSize::Case::huge)) {
                const QString name
                    = QStringLiteral("fit-settings-%1-%2-%3")
                          .arg(rawValue(page), QLatin1String(windowSize.name), size.rawValue());
                EXPECT_EQ(test::saveScreenshots(*window, name).size(), 2);
            }
        }
    }
    router().setSettingsPage(std::nullopt);
    router().setSection(Section::inbox);
}

const auto textSizeName = [](const ::testing::TestParamInfo<TextSize::Case> &sized) {
    return TextSize(sized.param).rawValue().toStdString();
};
INSTANTIATE_TEST_SUITE_P(
    EveryTextSize, ProgramFitTextSizeTest, ::testing::ValuesIn(TextSize::allCases), textSizeName);
INSTANTIATE_TEST_SUITE_P(
    EveryTextSize, ProgramFitSettingsTest, ::testing::ValuesIn(TextSize::allCases), textSizeName);

} // namespace program_fit_test
} // namespace tolvane
