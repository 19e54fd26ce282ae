/*
 * Tests the tray icon and its panel, the update banner, the review prompt and the sidebar kit. For
 * the panel, data goes from the fake service into the stores, a refresh writes it to the cache as
 * a snapshot, and the panel shows that snapshot when it is built or popped up. Time is driven by
 * hand: ManualClock for delays and repeated looks, ManualAnimations for motion. Scheme and reduced
 * motion are set through static calls that outlast a test, so a test that changes them sets them
 * back.
 */
#include "app/chrome/menu_bar_view.h"

#include "app/chrome/review_prompt.h"
#include "app/chrome/sidebar.h"
#include "app/chrome/sidebar_kit.h"
#include "app/chrome/update_banner.h"
#include "app/design/appearance.h"
#include "app/design/label.h"
#include "app/design/marks.h"
#include "app/design/motion.h"
#include "app/design/state_motion.h"
#include "core/stores/inbox_store.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/chrome_fixture.h"
#include "tests/support/manual_animations.h"
#include "tests/support/manual_clock.h"
#include "tests/support/screenshot.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace tolvane {
namespace panel_test {

class PanelTest : public test::ChromeFixture {
protected:
    QString labelText(QWidget &root, const char *name)
    {
        auto *label = root.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
};

// The tray's picture does not follow the program's scheme (the tray's own is not known): the
// same opaque tile in either, whose glyph stands out from it, so it shows on light and dark trays.
TEST_F(PanelTest, TheTrayPictureIsTheSameInEitherScheme)
{
    QList<QImage> drawn;
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        TLAppearance::setSystemScheme(scheme);
        drawn.append(TrayIcon::image().pixmap(QSize(32, 32)).toImage());
    }
    // Set back before the first ASSERT, which would leave the test at once and hand the dark
    // scheme to the next one.
    TLAppearance::setSystemScheme(Scheme::light);
    // Two null images compare equal, so the comparison below means something only once this holds.
    ASSERT_FALSE(drawn.first().isNull());
    EXPECT_EQ(drawn.first(), drawn.last());
    const QImage &image = drawn.first();
    // Opaque inside its edge, whatever lies behind it in the tray.
    const QColor tile = image.pixelColor(4, 16);
    EXPECT_EQ(tile.alpha(), 255);
    // Looks through the middle of the 32 by 32 picture for one pixel more than 80 gray levels
    // lighter than the tile; on a tile of gray 40 that means above 120. A darker glyph would not
    // count.
    bool glyph = false;
    for (int x = 6; x < 26 && !glyph; ++x) {
        for (int y = 6; y < 26 && !glyph; ++y)
            glyph = qGray(image.pixel(x, y)) - qGray(tile.rgb()) > 80;
    }
    EXPECT_TRUE(glyph);
}

// A panel whose tray starts after the program (a session's autostart in either order): the icon
// shows, and the program keeps running without windows, once the tray comes; a tray there at
// once holds it at once; none coming within the looking time leaves it hidden, looked for no more.
TEST_F(PanelTest, TheTrayIconShowsWhenATrayComesLater)
{
    struct Case {
        const char *name;
        std::optional<int> trayAfterLooks; // nothing: no tray comes
    };
    // A count of 0 means the tray is there at the first look, made inside showInTray itself;
    // trayLooks puts it at the very last look, the edge of the looking time.
    const Case cases[] = {
        {"a tray there at once", 0},
        {"a tray a few seconds later", 5},
        {"a tray at the last look", TrayIcon::trayLooks},
        {"no tray comes", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualClock clock;
        // An empty optional does not equal 0, so the case without a tray starts with none too.
        bool tray = c.trayAfterLooks == 0;
        int looks = 0;
        int docked = 0;
        TrayIcon icon(*session, router);
        QObject::connect(&icon, &TrayIcon::docked, &icon, [&] { ++docked; });
        // The icon asks this function whether a tray is there, so the test can bring one up by
        // changing a variable, and count the looks.
        icon.showInTray(
            [&] {
                ++looks;
                return tray;
            },
            clock);
        EXPECT_EQ(icon.isVisible(), tray);
        if (!tray) {
            // Stops one look short of the tray's arrival. With 5 looks, four intervals pass while
            // the icon is still hidden, then the tray appears and the fifth interval finds it.
            // Without a tray, all of trayLooks is used up the same way.
            const int before = c.trayAfterLooks ? *c.trayAfterLooks : TrayIcon::trayLooks;
            clock.advance(qint64(before - 1) * TrayIcon::trayLookMs);
            EXPECT_FALSE(icon.isVisible());
            EXPECT_EQ(docked, 0);
            tray = c.trayAfterLooks.has_value();
            clock.advance(TrayIcon::trayLookMs);
        }
        EXPECT_EQ(icon.isVisible(), c.trayAfterLooks.has_value());
        EXPECT_EQ(docked, c.trayAfterLooks ? 1 : 0);
        // Once held, or once the looking time is over, nothing more is looked for.
        EXPECT_EQ(clock.pending(), 0);
        // A tray that turns up after the looking time must go unnoticed: ten more intervals with
        // the tray present may neither add a look nor change whether the icon shows.
        const int looked = looks;
        tray = true;
        clock.advance(qint64(10) * TrayIcon::trayLookMs);
        EXPECT_EQ(looks, looked);
        EXPECT_EQ(icon.isVisible(), c.trayAfterLooks.has_value());
    }
}

TEST_F(PanelTest, ShowsTheSnapshotTheRefreshWrote)
{
    MenuBarView panel(*session, router);
    panel.setClock([] { return QDateTime::currentDateTimeUtc(); });
    panel.reload();
    // Signed in, nothing written yet.
    EXPECT_EQ(labelText(panel, "panelMessage"), "Loading your queue…");

    // The order matters: the service's answers are set first, the inbox is loaded from them, and
    // refresh then writes the snapshot. The 3 tickets and 2 drafts come back below as the open and
    // approve figures.
    routeQueue(3, 2);
    test::await(stores->inbox().load(true));
    test::await(stores->refresh(QStringLiteral("Seven <b>HQ</b>")));
    // Popping up reads the snapshot again; the panel still held the loading message from before
    // the refresh.
    panel.popUp(QRect());
    ASSERT_TRUE(panel.snapshot().has_value());
    EXPECT_EQ(labelText(panel, "panelWorkspace"), "Seven <b>HQ</b>");
    // A QLabel left to detect the format itself would take the <b> in the name for markup and hide
    // it.
    EXPECT_EQ(panel.findChild<QLabel *>("panelWorkspace")->textFormat(), Qt::PlainText);
    EXPECT_EQ(labelText(panel, "panelUpdated"), "updated now");
    // Both figures sit in a label named statValue, so each is looked up from within its own block.
    auto *approve = panel.findChild<QWidget *>("panelApproveStat");
    EXPECT_EQ(labelText(*approve, "statValue"), "2");
    auto *open = panel.findChild<QWidget *>("panelOpenStat");
    EXPECT_EQ(labelText(*open, "statValue"), "3");
    auto *row = panel.findChild<QAbstractButton *>("panelRow-1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<PriorityDot *>()->priority(), TicketPriority::Case::urgent);
    test::saveScreenshots(panel, QStringLiteral("chrome-tray-panel"));
    const QStringList findings = test::accessibilityFindings(&panel);
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();

    // A row opens the ticket and asks for the window in front.
    QList<bool> opened;
    // Keeps the flag of each request, so the checks see both how many requests came and whether
    // they ask to activate the window.
    QObject::connect(
        &panel, &MenuBarView::openMainWindow, [&](bool activate) { opened << activate; });
    // Puts the router somewhere else first, so that the click has to change the section, set the
    // ticket and drop the pending workspace.
    router.setPendingWorkspace(8);
    router.setSection(Section::vault);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(opened, QList<bool>({true}));
    EXPECT_EQ(router.section(), Section::inbox);
    EXPECT_EQ(router.ticketId(), 1);
    EXPECT_EQ(router.pendingWorkspace(), std::nullopt);

    panel.popUp(QRect());
    QTest::mouseClick(panel.findChild<QAbstractButton *>("panelNewTicket"), Qt::LeftButton);
    EXPECT_TRUE(router.showNewTicket());

    // Signed out: the cache is gone and the panel asks to sign in.
    service.route("DELETE", "/api/v1/devices/me", test::FakeService::Reply::data(R"({"ok":true})"));
    test::await(session->signOut());
    panel.popUp(QRect());
    EXPECT_FALSE(panel.snapshot().has_value());
    EXPECT_EQ(labelText(panel, "panelMessage"), "Sign in to see your queue here.");
    // Emptied so that the last check sees the Open button's request alone. Signed out, it carries
    // false, where the row's click carried true.
    opened.clear();
    QTest::mouseClick(panel.findChild<QAbstractButton *>("panelOpen"), Qt::LeftButton);
    EXPECT_EQ(opened, QList<bool>({false}));
}

TEST_F(PanelTest, QuietQueues)
{
    struct Case {
        qint64 open;
        const char *text;
    };
    // Neither snapshot has recent tickets. With 0 open the queue is truly empty; with 5 open there
    // is work but nothing recent to list, so the wording differs.
    for (const Case c :
        {Case{0, "Nothing open. KELO is keeping watch."}, Case{5, "No recent activity to show."}}) {
        WidgetSnapshot snapshot;
        snapshot.workspaceName = QStringLiteral("Seven");
        snapshot.openTickets = c.open;
        snapshot.updatedAt = QDateTime::currentDateTimeUtc();
        // Written before the panel is built, because this test neither reloads it nor pops it up:
        // the constructor alone has to read the cache.
        cache.write(snapshot, QString::fromLatin1(WidgetSnapshot::key));
        MenuBarView panel(*session, router);
        EXPECT_EQ(labelText(panel, "panelQuiet"), c.text);
    }
}

TEST_F(PanelTest, LongNamesEndWithAnEllipsis)
{
    const QString workspace = QStringLiteral("Northwind Traders International Customer Care Team");
    const QString subject = QStringLiteral(
        "My order arrived without the charger and the manual is missing from the box");
    WidgetSnapshot snapshot;
    snapshot.workspaceName = workspace;
    snapshot.openTickets = 1;
    snapshot.updatedAt = QDateTime::currentDateTimeUtc();
    // A ticket with just an id and a subject; the other values are absent, which the panel must
    // cope with.
    snapshot.recent.append({1, subject, std::nullopt, std::nullopt, std::nullopt});
    cache.write(snapshot, QString::fromLatin1(WidgetSnapshot::key));

    MenuBarView panel(*session, router);
    panel.popUp(QRect());
    ASSERT_TRUE(panel.snapshot().has_value());
    // The panel keeps its width; the names give way.
    EXPECT_LT(panel.width(), 480);
    const std::pair<const char *, QString> expected[]
        = {{"panelWorkspace", workspace}, {"panelSubject", subject}};
    for (const auto &[objectName, full] : expected) {
        SCOPED_TRACE(objectName);
        auto *label = panel.findChild<TLLabel *>(QString::fromLatin1(objectName));
        ASSERT_NE(label, nullptr);
        // text() keeps the whole name, while shownText() gives what fits after shortening.
        // Comparing the two tells a shortened display from lost data.
        EXPECT_EQ(label->text(), full);
        const QString shown = label->shownText();
        EXPECT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
        // A bare ellipsis would pass the check above, so a readable part of the name must be left
        // as well.
        EXPECT_GT(shown.size(), 10);
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
        // A label's own position is relative to its parent, so it is mapped to the panel before
        // being compared with the panel's edges.
        const QRect placed(label->mapTo(&panel, QPoint(0, 0)), label->size());
        EXPECT_TRUE(panel.rect().contains(placed));
    }
    test::saveScreenshots(panel, QStringLiteral("chrome-tray-panel-long-names"));
}

TEST(UpdateBannerTest, OffersOnlyHttpsDownloads)
{
    struct Case {
        const char *url;
        bool download;
    };
    const Case cases[] = {
        {"https://tolvane.app/download/Tolvane-2.4.dmg", true},
        {"http://tolvane.app/download", false},
        {"file:///tmp/Tolvane.dmg", false},
        {"javascript:alert(1)", false},
        {"not a url", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        QList<QUrl> opened;
        int dismissed = 0;
        // Both callbacks only record, so a click on Download opens no browser here.
        UpdateBanner banner(
            UpdateManifest{"2.4.0", QString::fromLatin1(c.url), QString(), std::nullopt},
            [&] { ++dismissed; }, [&](const QUrl &url) { opened << url; });
        banner.show();
        EXPECT_EQ(banner.headline()->text(), "Tolvane 2.4.0 is available");
        EXPECT_EQ(banner.notes(), nullptr); // empty notes: one line
        // An address that is not https does not hide the news: the banner still shows its headline
        // and Later, just without a download button.
        EXPECT_EQ(banner.downloadButton() != nullptr, c.download);
        if (banner.downloadButton()) {
            QTest::mouseClick(banner.downloadButton(), Qt::LeftButton);
            EXPECT_EQ(opened, QList<QUrl>({QUrl(QString::fromLatin1(c.url))}));
            EXPECT_EQ(dismissed, 0);
        }
        QTest::mouseClick(banner.laterButton(), Qt::LeftButton);
        EXPECT_EQ(dismissed, 1);
    }
    // Notes of several lines are cut to the first: "Faster." stays and the marked-up second line
    // is not shown.
    UpdateBanner banner(
        UpdateManifest{"2.4.0", "https://tolvane.app/d", "Faster.\n<b>x</b>", std::nullopt}, [] {},
        [](const QUrl &) {});
    banner.resize(900, banner.sizeHint().height());
    EXPECT_EQ(banner.notes()->text(), "Faster.");
    EXPECT_EQ(banner.notes()->textFormat(), Qt::PlainText);
    test::saveScreenshots(banner, QStringLiteral("chrome-update-banner"));
}

// The banner's arrival and its dismissal move the window's content: both take the layout's
// motion, its whole length.
TEST_F(PanelTest, TheUpdateBannerComesAndGoesWithTheSlowMotion)
{
    UpdateCheck check(service.baseURL().resolved(QUrl(QStringLiteral("/mac/latest.json"))),
        Defaults::inMemory(), &network);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *host = new UpdateBannerHost(check, {}, &window);
    column->addWidget(host);
    // Takes up the spare height, so the host is as tall as its banner and its height can be
    // compared with 0 and the full height.
    column->addStretch(1);
    window.resize(900, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Made before the banner arrives, so that its first animation already waits for advance()
    // instead of real time.
    test::ManualAnimations animations;
    // Queued before the check runs, since the check asks for this path. Version 9.9 against the
    // running 1.0 makes the banner appear.
    service.enqueueFor(QStringLiteral("/mac/latest.json"),
        test::FakeService::Reply::json(R"({"version": "9.9", "url": "https://tolvane.app/d"})"));
    ASSERT_TRUE(test::await(check.run(QStringLiteral("1.0"), true, QStringLiteral("14.6.1"),
                                QDateTime::currentDateTimeUtc()))
                    .ok());
    ASSERT_NE(host->banner(), nullptr);
    const int full = host->banner()->sizeHint().height();
    const int slow = TLMotion::slow().durationMs;
    // Were slow no longer than standard, the check that the motion is still under way after the
    // standard time could not hold.
    ASSERT_GT(slow, TLMotion::standard().durationMs);
    // The order is fixed: the dismissal needs the banner that the arrival left in place.
    for (const bool arriving : {true, false}) {
        SCOPED_TRACE(arriving ? "arrival" : "dismissal");
        if (!arriving)
            check.dismiss();
        // Turns null by itself if the animation is deleted when it ends; the check after the last
        // step accepts either that or a stopped animation.
        QPointer<QVariantAnimation> motion;
        // The host may also own animations that are at rest, so the running one is picked out.
        for (QVariantAnimation *running : host->findChildren<QVariantAnimation *>()) {
            if (running->state() == QAbstractAnimation::Running)
                motion = running;
        }
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->duration(), slow);
        EXPECT_EQ(motion->easingCurve(), TLMotion::slow().curve);
        animations.advance(TLMotion::standard().durationMs);
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->state(), QAbstractAnimation::Running); // still under way
        // Together with the step before, this comes to exactly the slow duration. With a slow of
        // 300 ms and a standard of 200, the steps would be 200 and 100.
        animations.advance(slow - TLMotion::standard().durationMs);
        EXPECT_TRUE(!motion || motion->state() == QAbstractAnimation::Stopped);
        EXPECT_EQ(host->height(), arriving ? full : 0);
    }
}

TEST(ReviewPromptTest, OneRequestPerWinAfterAMoment)
{
    Wins wins(Defaults::inMemory());
    QObject window;
    test::ManualClock clock;
    wins.setAskForReview(true); // raised before: ignored
    int requests = 0;
    auto *prompt = new AskForReviewAfterWins(
        wins, &window, [&] { ++requests; }, clock);
    Q_UNUSED(prompt);
    // Lowered so that the win below raises the flag afresh; the prompt reacts to the flag going
    // up, not to one it finds raised.
    wins.setAskForReview(false);
    EXPECT_EQ(requests, 0);

    EXPECT_TRUE(wins.record(Win::DraftApproved, QDateTime::currentDateTimeUtc()));
    EXPECT_FALSE(wins.askForReview()); // lowered at once
    // One millisecond short of the delay nothing may be asked; the next millisecond brings the
    // request.
    clock.advance(AskForReviewAfterWins::delayMs - 1);
    EXPECT_EQ(requests, 0);
    clock.advance(1);
    EXPECT_EQ(requests, 1);
    // A second win within 90 days asks nothing.
    EXPECT_FALSE(wins.record(Win::DraftApproved, QDateTime::currentDateTimeUtc()));
    // Twice the delay, so that a request wrongly scheduled by the second win would have had time
    // to come.
    clock.advance(2 * AskForReviewAfterWins::delayMs);
    EXPECT_EQ(requests, 1);
}

TEST(ReviewPromptTest, AWindowClosedWithinTheDelayStillGetsItsRequest)
{
    Wins wins(Defaults::inMemory());
    test::ManualClock clock;
    int requests = 0;
    // Held by pointer so that the test can destroy the window while the request is still waiting.
    auto window = std::make_unique<QObject>();
    new AskForReviewAfterWins(
        wins, window.get(), [&] { ++requests; }, clock);
    EXPECT_TRUE(wins.record(Win::DraftApproved, QDateTime::currentDateTimeUtc()));
    // Gone before the clock has moved at all. The waiting request must therefore not depend on the
    // window being alive.
    window.reset();
    clock.advance(AskForReviewAfterWins::delayMs);
    EXPECT_EQ(requests, 1);
}

// A panel row's hover fill comes and goes with the fast motion; under reduced motion at once.
TEST_F(PanelTest, TheHoverFillOfARowMovesFast)
{
    MenuBarView panel(*session, router);
    panel.setClock([] { return QDateTime::currentDateTimeUtc(); });
    routeQueue(3, 2);
    test::await(stores->inbox().load(true));
    test::await(stores->refresh(QStringLiteral("Seven")));
    panel.popUp(QRect());
    auto *row = panel.findChild<QAbstractButton *>("panelRow-1");
    ASSERT_NE(row, nullptr);
    const TLStateMotion *hover = row->findChild<TLStateMotion *>();
    ASSERT_NE(hover, nullptr);
    // Delivers the hover event straight to the row, so the result does not depend on where the
    // real pointer is. sendEvent returns after the row has handled it.
    const auto send = [row](QEvent::Type type) {
        const QPointF at(row->rect().center());
        QHoverEvent event(type, at, at, at);
        QCoreApplication::sendEvent(row, &event);
    };
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        TLAppearance::setReduceMotion(reduced);
        test::ManualAnimations animations;
        EXPECT_EQ(hover->value(), 0);
        send(QEvent::HoverEnter);
        if (!reduced) {
            EXPECT_EQ(hover->value(), 0);
            // Half of the fast motion's 110 ms. The expected value is the curve's at 0.5, not 0.5
            // itself, since easing bends the path between.
            animations.advance(55);
            EXPECT_NEAR(hover->value(), TLMotion::fast().curve.valueForProgress(0.5), 1e-6);
            animations.advance(55);
        }
        EXPECT_EQ(hover->value(), 1);
        send(QEvent::HoverLeave);
        // Under reduced motion no time passes, so the fill has to be gone as soon as the pointer
        // leaves.
        animations.advance(reduced ? 0 : 110);
        EXPECT_EQ(hover->value(), 0);
        EXPECT_FALSE(hover->isRunning());
    }
    // The setting is not tied to this panel; left on, it would make motions in later tests jump to
    // their end.
    TLAppearance::setReduceMotion(false);
}

// The kit's rows take and leave the selected look with the quick motion, fill, border, symbol
// and weight together; under reduced motion at once.
TEST(SidebarKitTest, TheSelectionMovesQuickly)
{
    TLSidebar::Fields fields;
    fields.workspaceName = QStringLiteral("Acme");
    fields.selection = AppSection::inbox;
    TLSidebar sidebar(fields);
    sidebar.resize(260, 700);
    sidebar.show();
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        TLAppearance::setReduceMotion(reduced);
        test::ManualAnimations animations;
        // The second pass starts from where the first one ended: inbox to crew with motion, then
        // crew back to inbox without it.
        const AppSection from = sidebar.selection();
        const AppSection to = from == AppSection::inbox ? AppSection::crew : AppSection::inbox;
        const TLStateMotion *leaving = sidebar.row(from)->findChild<TLStateMotion *>();
        const TLStateMotion *coming = sidebar.row(to)->findChild<TLStateMotion *>();
        ASSERT_TRUE(leaving && coming);
        EXPECT_EQ(leaving->value(), 1);
        EXPECT_EQ(coming->value(), 0);
        QTest::mouseClick(sidebar.row(to), Qt::LeftButton);
        if (!reduced) {
            EXPECT_EQ(coming->value(), 0);
            // Half of the quick motion's 170 ms. Both rows follow the same curve in opposite
            // directions, so their values add up to 1 at this point.
            animations.advance(85);
            const qreal half = TLMotion::quick().curve.valueForProgress(0.5);
            EXPECT_NEAR(coming->value(), half, 1e-6);
            EXPECT_NEAR(leaving->value(), 1 - half, 1e-6);
            animations.advance(85);
        }
        EXPECT_EQ(coming->value(), 1);
        EXPECT_EQ(leaving->value(), 0);
        EXPECT_FALSE(coming->isRunning() || leaving->isRunning());
    }
    TLAppearance::setReduceMotion(false);
}

TEST(SidebarKitTest, RowsShortcutsAndCard)
{
    EXPECT_EQ(AppSections::fromRawValue("vault"), AppSection::vault);
    // The stored name is matched exactly; a capital letter is enough to get no section back.
    EXPECT_EQ(AppSections::fromRawValue("Vault"), std::nullopt);
    EXPECT_EQ(AppSections::title(AppSection::approvals), "Approvals");
    EXPECT_EQ(AppSections::shortcutKey(AppSection::settings), ",");
    EXPECT_EQ(KeloStatusCard::waitingLine(0), "Nothing waiting on you");
    // The quiet wording belongs to 0, not to everything below 1: a negative count is printed as it
    // is.
    EXPECT_EQ(KeloStatusCard::waitingLine(-2), "-2 drafts waiting on you");

    int switches = 0;
    int kelo = 0;
    TLSidebar::Fields fields;
    fields.workspaceName = QStringLiteral("Acme");
    fields.workspacePlan = QStringLiteral("Pro");
    fields.workspaceInitials = QStringLiteral("AC");
    fields.workspaceColor = QColor(0x33, 0x66, 0x99);
    // Set to 0 rather than left out, as the badge check below needs a count that is present but
    // zero.
    fields.approvalsCount = 0;
    fields.keloMood = QStringLiteral("KELO is idle");
    fields.onSwitchWorkspace = [&] { ++switches; };
    fields.onShowKelo = [&] { ++kelo; };
    TLSidebar sidebar(fields);
    sidebar.resize(260, 700);
    sidebar.show();
    QList<AppSection> chosen;
    QObject::connect(&sidebar, &TLSidebar::selectionChanged, [&](AppSection s) { chosen << s; });
    // The kit reports a click on the row already selected too, so two clicks give two signals;
    // whoever listens must cope with the repeat.
    QTest::mouseClick(sidebar.row(AppSection::crew), Qt::LeftButton);
    QTest::mouseClick(sidebar.row(AppSection::crew), Qt::LeftButton);
    EXPECT_EQ(chosen, QList<AppSection>({AppSection::crew, AppSection::crew}));
    // The badge shows also at 0, on the approvals row only.
    EXPECT_EQ(sidebar.row(AppSection::approvals)->findChildren<CountBadge *>().size(), 1);
    EXPECT_EQ(sidebar.row(AppSection::inbox)->findChildren<CountBadge *>().size(), 0);
    QTest::mouseClick(sidebar.workspaceChip(), Qt::LeftButton);
    QTest::mouseClick(sidebar.statusCard()->face(), Qt::LeftButton);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(kelo, 1);
    test::saveScreenshots(sidebar, QStringLiteral("chrome-sidebar-kit"));
}

} // namespace panel_test
} // namespace tolvane
