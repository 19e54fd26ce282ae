/*
 * Drives the signals list, its detail pane and the page of one error group with simulated clicks
 * and keys, against a service whose answers the fixture supplies. A test first sets what the
 * service will say, then calls openSection, which builds the widgets over the shared store and
 * router and waits for the first load. From there the router's signal id decides whether the pane
 * holds a group's page or the overview. A successful write is followed by a fresh read of the
 * list, so tests keep a running total of reads and wait for it to grow before they look at the
 * widgets.
 */
#include "app/board/signal_list.h"
#include "app/board/signal_page.h"
#include "app/board/signals_overview.h"

#include "app/design/button.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/form_field.h"
#include "app/design/label.h"
#include "app/design/pane_states.h"
#include "app/design/text_size.h"
#include "core/services/format.h"
#include "tests/app/board/board_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

namespace tolvane {
namespace signals_test {

using test::waitUntil;

// Helpers shared by the tests below. The service's data, the store and the router come from the
// fixture, so changing groups or tickets affects the widgets only once something reads them again.
class SignalsTest : public test::BoardFixture {
protected:
    // Two groups count as open ("open" and "new") and two as dealt with ("resolved" and "muted"),
    // in mixed order. Section counts and row order in several tests rest on this, so a group added
    // here changes their numbers. Call it before openSection, which does the first read. The third
    // id is a JSON number on purpose, so a non-string id passes through the list and the page.
    void seed()
    {
        groups = {group("g1", "TypeError: cart is undefined", "open", 3, 1),
            group("g2", "Webhook timed out", "resolved", 4, 0),
            group(QJsonValue(qint64(42)), "Image failed to load", "new", 5, 2),
            group("g4", "Font blocked", "muted", 2, 2)};
        // The array hands out a copy of the object, so the two extra fields reach the service's
        // answer only through the replace below.
        QJsonObject first = groups.at(0).toObject();
        first.insert("samplePath", "/checkout");
        first.insert("sampleStack",
            "TypeError: cart is undefined\n    at renderCart (cart.js:88:13)\n    at "
            "HTMLButtonElement.onclick (checkout.html:1:1) with a long line that runs past the "
            "card's edge and scrolls sideways instead of wrapping");
        groups.replace(0, first);
        // The four ids cover the forms LinkedTicketsOpenOnlyByTheirNumber tells apart: a plain
        // number, one with a letter, one with a sign and zero. The other groups get no entry,
        // which AGroupWithoutTicketsOrStackSaysSo relies on for group 42.
        tickets.insert("g1",
            QJsonArray{
                QJsonObject{{"id", 101}, {"subject", "Checkout broke"}, {"status", "active"}},
                QJsonObject{
                    {"id", "t-7"}, {"subject", "Cart empty"}, {"status", "waiting on-hold"}},
                QJsonObject{{"id", "+55"}, {"subject", "Signed"}, {"status", "closed"}},
                QJsonObject{{"id", "0"}, {"subject", "Zero"}, {"status", "closed"}}});
    }
    // Builds new widgets on each call and points list and pane at them, so a pointer taken from
    // either before a second call belongs to the earlier window. A failed ASSERT in here leaves
    // just this helper; the calling test goes on.
    void openSection(QSize size = {1180, 760})
    {
        list = new SignalList(*store, router);
        pane = new SignalDetailPane(*store, router);
        window = sideBySide(list, pane, 340, size);
        // This has to become true for a first load that fails as well, since EmptyAndOffStates
        // opens the section that way. The second wait then lets any read still running end, so a
        // test starts from a quiet store.
        ASSERT_TRUE(waitUntil([&] { return store->isLoaded(GrowStore::Key::signalsView); }));
        ASSERT_TRUE(waitUntil([&] { return !store->isLoading(); }));
    }
    // The pane must swap in the page as soon as the router changes, because it is fetched without
    // a wait; just the group's data is waited for. Null means no page or no data in time, so
    // callers assert on the result before using it.
    SignalPage *openGroup(const QString &id)
    {
        router.setSignalId(id);
        SignalPage *page = pane->page();
        if (!page || !waitUntil([&] { return page->isShowingGroup(); }))
            return nullptr;
        return page;
    }
    // The button once it is laid out: a click lands only inside it.
    template <typename T = QAbstractButton> T *laidOut(QWidget *in, const QString &name)
    {
        // Looked up again on every poll, because the set of buttons changes with the group's
        // status and an earlier pointer could be stale. After a timeout this holds the last
        // lookup: null, or a widget that still has no height.
        T *found = nullptr;
        waitUntil([&] {
            found = in->findChild<T *>(name);
            return found && found->height() > 0;
        });
        return found;
    }
    QAbstractButton *action(SignalPage *page, const char *name)
    {
        return laidOut(page, QString::fromLatin1(name));
    }
    // Takes the total number of reads since the test began, not a difference. Callers hold their
    // own tally and raise it by one for each reload they expect.
    bool signalsRead(int count) { return readsReach("/api/v1/app/signals", count); }

    // Owns the window on show. The two pointers below are plain ones, set together with it by
    // openSection.
    std::unique_ptr<QWidget> window;
    SignalList *list = nullptr;
    SignalDetailPane *pane = nullptr;
};

// The service sends g1, g2, 42, g4. The list splits them by status and keeps that order within
// each section, so 42 moves ahead of g2 and the result is g1, 42, g2, g4.
TEST_F(SignalsTest, OpenGroupsComeFirstInTheServicesOrder)
{
    seed();
    openSection();
    EXPECT_EQ(list->sectionHeadings(), QStringList({"Open \u00B7 2", "Dealt with \u00B7 2"}));
    QStringList ids;
    for (SignalRowView *row : list->signalRows())
        ids.append(row->key());
    EXPECT_EQ(ids, QStringList({"g1", "42", "g2", "g4"}));

    // Only dealt-with groups: no "Open" section at all; a capital R is not "resolved".
    groups = {group("a", "A", "resolved"), group("b", "B", "ignored")};
    // Assigning groups changes only the next answer; refresh fetches it. The row count marks its
    // arrival: four rows become two here and two become one below, so neither wait can pass on the
    // old rows.
    list->refresh();
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 2 && !store->isLoading(); }));
    EXPECT_EQ(list->sectionHeadings(), QStringList({"Dealt with \u00B7 2"}));
    groups = {group("c", "C", "Resolved")};
    list->refresh();
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 1 && !store->isLoading(); }));
    EXPECT_EQ(list->sectionHeadings(), QStringList({"Open \u00B7 1"}));
}

// The line is a fixed part with both counts and a separator, then the age. Counts are written
// without digit grouping and "people" stays plural for one, so the expected texts read "1234567
// times" and "1 people".
TEST_F(SignalsTest, TheRowLine)
{
    // A fixed present keeps the ages the same on every run; the first case was last seen two hours
    // before it.
    const QDateTime now = QDateTime::fromString("2024-05-02T12:00:00Z", Qt::ISODate);
    const struct {
        const char *name;
        qint64 seen;
        qint64 people;
        std::optional<QString> lastSeen;
        const char *line;
    } cases[] = {
        {"hours ago", 3, 1, QStringLiteral("2024-05-02T10:00:00Z"),
            "3 times \u00B7 1 people \u00B7 "},
        {"no sighting", 1234567, 0, std::nullopt, "1234567 times \u00B7 0 people \u00B7 "},
        {"unreadable", 2, 2, QStringLiteral("yesterday"), "2 times \u00B7 2 people \u00B7 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SignalGroup group;
        group.id = AnyID(QStringLiteral("x"));
        group.occurrenceCount = c.seen;
        group.affectedUserCount = c.people;
        group.lastSeenAt = c.lastSeen;
        const QString line = SignalRowView::metaLine(group, now);
        EXPECT_TRUE(line.startsWith(QString::fromUtf8(c.line))) << line.toStdString();
        // The age is the relative time of the last sighting, empty when there is none.
        EXPECT_EQ(line.mid(QString::fromUtf8(c.line).size()), Format::relative(c.lastSeen, now));
    }
    // The loop compares the age with Format::relative and would also pass if both were empty. This
    // one makes sure a readable time puts something after the separator.
    EXPECT_FALSE(SignalRowView::metaLine(SignalGroup{AnyID(QStringLiteral("x")), {}, {}, {}, 3, 1,
                                             {}, {}, {}, QStringLiteral("2024-05-02T10:00:00Z")},
        now)
                     .endsWith(QStringLiteral(" \u00B7 ")));
}

// Walks the list through four states in one test: nothing loaded, collecting off, on without
// errors, and a failed first load. Each step starts from what the one before left behind, so their
// order matters.
TEST_F(SignalsTest, EmptyAndOffStates)
{
    // Built before anything has waited for an answer, so no load can have ended yet.
    SignalList early(*store, router);
    EXPECT_EQ(early.emptyState(), nullptr); // before the first load ends: blank
    collecting = false;
    openSection();
    ASSERT_NE(list->emptyState(), nullptr);
    EXPECT_EQ(list->emptyState()->titleLine()->accessibleName(), QStringLiteral("Signals is off"));
    ASSERT_NE(pane->overview(), nullptr);
    ASSERT_NE(pane->overview()->stateLine(), nullptr);
    EXPECT_EQ(pane->overview()->stateLine()->text(),
        QStringLiteral("Off. Nothing is collected until you turn it on."));
    EXPECT_EQ(test::saveScreenshots(*window, "board-signals-off").size(), 2);

    collecting = true;
    // The "off" state already counts as an empty state, so waiting for a non-null pointer would
    // end at once. The wait looks for the new title instead.
    list->refresh();
    ASSERT_TRUE(waitUntil([&] {
        return list->emptyState()
            && list->emptyState()->titleLine()->accessibleName() == u"No errors seen";
    }));
    EXPECT_EQ(pane->overview()->stateLine()->text(),
        QStringLiteral("On. New errors are grouped here as they happen."));
    EXPECT_EQ(test::saveScreenshots(*window, "board-signals-empty").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());

    // A first load that fails is no empty list: its failure and "Retry" stand in its place, said
    // once there rather than in the banner too, and Retry reads it again.
    store = std::make_unique<GrowStore>(session->client());
    // Set up before openSection, because opening starts the read that is meant to fail. The store
    // was replaced just above since the old one already held an answer, and this must be a first
    // load.
    failNext("GET", "/api/v1/app/signals", "Signals are resting");
    openSection();
    EXPECT_EQ(list->emptyState(), nullptr);
    ASSERT_NE(list->failureState(), nullptr);
    EXPECT_TRUE(list->failureState()->isVisible());
    EXPECT_EQ(list->failureState()->titleLine()->accessibleName(), "Could not load the signals");
    EXPECT_EQ(list->failureState()->messageText()->accessibleName(), "Signals are resting");
    EXPECT_FALSE(list->errorBanner()->isVisible());
    // With no answer there is no setting to show, so the overview leaves the switch out rather
    // than guess a position.
    EXPECT_EQ(pane->overview()->collectSwitch(), nullptr);
    EXPECT_EQ(test::saveScreenshots(*window, "board-signals-failed").size(), 2);
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    const int reads = this->reads("/api/v1/app/signals");
    ASSERT_NE(list->failureState()->actionButton(), nullptr);
    QTest::mouseClick(list->failureState()->actionButton(), Qt::LeftButton);
    // The empty state was null while the failure stood there, so its appearance proves that the
    // second read was answered.
    ASSERT_TRUE(waitUntil([&] { return list->emptyState() != nullptr; }));
    EXPECT_EQ(list->emptyState()->titleLine()->accessibleName(), "No errors seen");
    EXPECT_EQ(list->failureState(), nullptr);
    // Exactly one more read: a click on Retry must not start several.
    EXPECT_EQ(this->reads("/api/v1/app/signals"), reads + 1);
}

// The figures sum over all groups, dealt with or not: times seen is 3 + 4 + 5 = 12 and people is 1
// + 0 + 2 = 3. Just the first figure looks at the status; "open" and "new" make 2, while "muted"
// is left out.
TEST_F(SignalsTest, TheOverviewFiguresAndTheCollectSwitch)
{
    groups = {group("a", "A", "open", 3, 1), group("b", "B", "muted", 4, 0),
        group("c", "C", "new", 5, 2)};
    openSection();
    SignalsOverview *overview = pane->overview();
    ASSERT_NE(overview, nullptr);
    QStringList figures;
    for (StatCard *card : overview->figures()->cards())
        figures.append(card->stat().label + u'=' + card->stat().value);
    EXPECT_EQ(
        figures, QStringList({"Open=2", "Error groups=3", "Times seen=12", "People affected=3"}));
    CollectSwitch *toggle = overview->collectSwitch();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_EQ(toggle->toolTip(), QString());
    EXPECT_EQ(test::saveScreenshots(*window, "board-signals-overview").size(), 2);

    // Off, then on again: each flip sends its value and the reload moves the switch.
    int reads = this->reads("/api/v1/app/signals");
    // The switch starts on, so off has to come first; the second round puts it back on, which the
    // refused write below takes as its starting point.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        const qsizetype from = writes().size();
        QTest::mouseClick(overview->collectSwitch(), Qt::LeftButton);
        // The click sends a write but does not move the switch. Its position follows the store, so
        // a refused write needs no undo.
        EXPECT_EQ(overview->collectSwitch()->isChecked(), !on); // not before the reload
        ASSERT_TRUE(signalsRead(++reads));
        // Compares the full list of writes since the click, so a second request or an extra field
        // in the body fails too.
        EXPECT_EQ(writesSince(from),
            QStringList(QStringLiteral("PATCH /api/v1/app/signals {\"enabled\":%1}")
                            .arg(on ? "true" : "false")));
        // The read being counted does not mean its answer has reached the widget yet, so the
        // position needs a wait of its own.
        ASSERT_TRUE(waitUntil([&] { return overview->collectSwitch()->isChecked() == on; }));
    }

    // A refused write: nothing reloaded, the switch where it was, the message in the banner.
    failNext("PATCH", "/api/v1/app/signals", "Your plan does not include signals");
    QTest::mouseClick(overview->collectSwitch(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return errorText(*store).has_value(); }));
    EXPECT_EQ(errorText(*store), QStringLiteral("Your plan does not include signals"));
    EXPECT_TRUE(overview->collectSwitch()->isChecked());
    EXPECT_TRUE(store->signalsView()->enabled);
    // The tally still stands at the value after the two flips, so an equal count shows that the
    // refusal caused no reload.
    EXPECT_EQ(this->reads("/api/v1/app/signals"), reads);
    EXPECT_TRUE(list->errorBanner()->isVisible());
}

// Covers both places where the right to manage matters: the switch on the overview and the row of
// actions on a group's page. Both stay visible but disabled.
TEST_F(SignalsTest, AMemberWhoMayNotManageCannotSwitchOrAct)
{
    seed();
    canManage = false;
    openSection();
    CollectSwitch *toggle = pane->overview()->collectSwitch();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Only an admin can change this"));
    const qsizetype from = writes().size();
    // Mouse and keyboard reach a switch by different paths, so both are tried.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTest::keyClick(toggle, Qt::Key_Space);
    // Nothing is expected to happen, so there is no event to wait for. Letting the requests settle
    // gives a wrongly sent write time to show up before the check.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(writesSince(from), QStringList());

    SignalPage *page = openGroup("g1");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->actionRow()->isEnabled());
    // The same buttons as an admin sees for an open group; the row is disabled as a whole instead
    // of losing its buttons.
    EXPECT_EQ(page->actionNames(), QStringList({"resolveButton", "muteButton", "ignoreButton"}));

    // Before the list loaded anything the row stays enabled.
    GrowStore fresh(session->client());
    // The member still may not manage here. The row is enabled because this store has loaded no
    // list, while the page has read its own group directly.
    SignalPage alone(AnyID(QStringLiteral("g1")), fresh, router);
    ASSERT_TRUE(waitUntil([&] { return alone.isShowingGroup(); }));
    EXPECT_TRUE(alone.actionRow()->isEnabled());
}

// Each step clicks a button that the step before brought up, going from open to resolved, back to
// open, then to muted. The rows of the table cannot be reordered on their own.
TEST_F(SignalsTest, ResolveMuteAndReopenSendTheActionAlone)
{
    seed();
    openSection();
    SignalPage *page = openGroup("g1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<Pill *>("statusPill")->label(), QStringLiteral("Open"));
    EXPECT_EQ(page->findChild<Pill *>("statusPill")->hue(), TL::urgent);
    EXPECT_EQ(test::saveScreenshots(*window, "board-signal-page").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());

    int reads = this->reads("/api/v1/app/signals");
    const struct {
        const char *button;
        const char *action;
        const char *status;
        QStringList after;
    } steps[] = {
        {"resolveButton", "resolve", "resolved", {"reopenButton", "ignoreButton"}},
        {"reopenButton", "reopen", "open", {"resolveButton", "muteButton", "ignoreButton"}},
        {"muteButton", "mute", "muted", {"reopenButton", "ignoreButton"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.action);
        const qsizetype from = writes().size();
        // Found by name in each round, since the buttons on offer change with the status.
        QTest::mouseClick(action(page, step.button), Qt::LeftButton);
        ASSERT_TRUE(signalsRead(++reads));
        // The list's read and the group's own detail arrive separately. Waiting for the new status
        // together with its buttons makes sure the page has caught up before the next click.
        ASSERT_TRUE(waitUntil([&] {
            return page->detail() && page->detail()->group.status == QLatin1String(step.status)
                && page->actionNames() == step.after;
        }));
        // The body holds the action and nothing else; a pattern belongs to "ignore" alone.
        EXPECT_EQ(writesSince(from),
            QStringList(QStringLiteral("POST /api/v1/app/signals/g1 {\"action\":\"%1\"}")
                            .arg(QLatin1String(step.action))));
    }
    EXPECT_EQ(page->findChild<Pill *>("statusPill")->label(), QStringLiteral("Muted"));
    // After the last step g1 is muted, so of the two open groups just 42 remains, and g1 joins g2
    // and g4 among the dealt with.
    EXPECT_EQ(list->sectionHeadings(), QStringList({"Open \u00B7 1", "Dealt with \u00B7 3"}));
}

// The pattern sent is whatever the field holds at the click: the title untouched, a shorter text,
// or an empty string. Clearing the field is a valid choice and is sent as "" rather than left out
// of the body.
TEST_F(SignalsTest, IgnoreSendsTheWholeTitleOrWhatWasLeftOfIt)
{
    seed();
    openSection();
    SignalPage *page = openGroup("g1");
    ASSERT_NE(page, nullptr);
    int reads = this->reads("/api/v1/app/signals");
    const struct {
        const char *name;
        std::optional<QString> typed; // none: left as it came
        QString sent;
    } cases[] = {
        {"the whole title", std::nullopt, QStringLiteral("TypeError: cart is undefined")},
        {"a part", QStringLiteral("cart is"), QStringLiteral("cart is")},
        {"nothing", QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reopened between cases, so the group's title is what the field starts with.
        QTest::mouseClick(action(page, "ignoreButton"), Qt::LeftButton);
        IgnorePatternDialog *dialog = page->ignoreDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->field()->text(), QStringLiteral("TypeError: cart is undefined"));
        // None and an empty string differ here: none leaves the field alone, while an empty string
        // clears it and types nothing.
        if (c.typed) {
            dialog->field()->edit()->selectAll();
            QTest::keyClick(dialog->field()->edit(), Qt::Key_Backspace);
            QTest::keyClicks(dialog->field()->edit(), *c.typed);
        }
        const qsizetype from = writes().size();
        QTest::mouseClick(dialog->ignoreButton(), Qt::LeftButton);
        ASSERT_TRUE(signalsRead(++reads));
        // Qt's JSON object keeps its keys sorted, so the text built here has "action" before
        // "pattern" whatever order they are listed in, and can be compared as a string.
        QJsonObject body{{"action", "ignore"}, {"pattern", c.sent}};
        EXPECT_EQ(writesSince(from),
            QStringList("POST /api/v1/app/signals/g1 " + QString::fromUtf8(compact(body))));
        EXPECT_EQ(page->pattern(), c.sent);
        // Ignoring and reopening are two writes with one reload each, which is why the tally goes
        // up twice in a round. "resolveButton" is offered while the group is open, so seeing it
        // means the next round starts from the same state.
        ASSERT_TRUE(waitUntil([&] { return page->actionNames().contains("reopenButton"); }));
        QTest::mouseClick(action(page, "reopenButton"), Qt::LeftButton);
        ASSERT_TRUE(signalsRead(++reads));
        ASSERT_TRUE(waitUntil([&] { return page->actionNames().contains("resolveButton"); }));
    }
    // Cancel sends nothing and keeps the edited pattern.
    QTest::mouseClick(action(page, "ignoreButton"), Qt::LeftButton);
    ASSERT_NE(page->ignoreDialog(), nullptr);
    EXPECT_EQ(test::saveScreenshots(*page->ignoreDialog(), "board-ignore-pattern").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(page->ignoreDialog()), QStringList());
    // The field takes the focus when the dialog opens; typing goes after what it holds.
    QTest::keyClick(page->ignoreDialog()->field()->edit(), Qt::Key_End);
    // The space before the x shows that the pattern is kept exactly as typed.
    QTest::keyClicks(page->ignoreDialog()->field()->edit(), QStringLiteral(" x"));
    const qsizetype from = writes().size();
    QTest::mouseClick(page->ignoreDialog()->cancelButton(), Qt::LeftButton);
    // Gives a wrongly sent write time to arrive before the list of writes is checked for being
    // empty.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(writesSince(from), QStringList());
    // Read from the page after the dialog was cancelled, so the page has to take over edits as
    // they are made and not just on confirming.
    EXPECT_EQ(page->pattern(), QStringLiteral("TypeError: cart is undefined x"));
}

// The row's name keeps the id as the service sent it, while the router receives a number: "+55"
// opens ticket 55. An id that gives no positive number leaves ticket and section as they were.
TEST_F(SignalsTest, LinkedTicketsOpenOnlyByTheirNumber)
{
    seed();
    openSection();
    router.setSection(Section::signalsView);
    SignalPage *page = openGroup("g1");
    ASSERT_NE(page, nullptr);
    const struct {
        const char *row;
        std::optional<qint64> opens;
    } cases[] = {
        {"ticketRow-t-7", std::nullopt},               // a letter in it: nothing
        {"ticketRow-0", std::nullopt},                 // not a ticket's number
        {"ticketRow-+55", 55}, {"ticketRow-101", 101}, // sent as a number
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // A case that opens a ticket moves the router to the inbox, so section and ticket are put
        // back first. Otherwise a click that did nothing could pass on the values of the case
        // before.
        router.setSection(Section::signalsView);
        router.setTicketId(std::nullopt);
        auto *row = laidOut(page, QString::fromLatin1(c.row));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        EXPECT_EQ(router.ticketId(), c.opens);
        EXPECT_EQ(router.section(), c.opens ? Section::inbox : Section::signalsView);
        EXPECT_EQ(router.signalId(), QStringLiteral("g1")); // coming back shows the same group
    }
    // Opening a linked ticket asks for no change of workspace.
    EXPECT_EQ(router.pendingWorkspace(), std::nullopt);
}

// Parts without data are handled in two ways: missing tickets get a line saying so, while a
// missing stack or path leaves its widget out entirely. The status "new" reads "Open" on the pill,
// in line with the section it is listed under.
TEST_F(SignalsTest, AGroupWithoutTicketsOrStackSaysSo)
{
    seed();
    openSection();
    SignalPage *page = openGroup("42"); // the id arrived as a number
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->id().value, QStringLiteral("42"));
    ASSERT_NE(page->findChild<QWidget *>("noTickets"), nullptr);
    EXPECT_EQ(page->findChild<QWidget *>("sampleStack"), nullptr);
    EXPECT_EQ(page->findChild<QWidget *>("signalPath"), nullptr);
    EXPECT_EQ(page->findChild<Pill *>("statusPill")->label(), QStringLiteral("Open"));
    // The row is named and selected by the id's text, so a numeric id from the service has to
    // match the string in the router.
    EXPECT_TRUE(list->findChild<SignalRowView *>("signalRow-42")->isSelected());
}

// Titles, kinds and stacks come from outside and may hold markup. They must appear letter for
// letter on the page, in the list row and in the ignore field.
TEST_F(SignalsTest, ServiceTextIsShownAsTyped)
{
    const QString markup = QStringLiteral("<b>Bold</b> & <a href='x'>link</a>");
    QJsonObject tagged = group("g1", markup, "open");
    tagged.insert("kind", markup);
    tagged.insert("sampleStack", markup);
    groups = {tagged};
    tickets.insert("g1", QJsonArray{QJsonObject{{"id", 7}, {"subject", markup}, {"status", "x"}}});
    openSection();
    SignalPage *page = openGroup("g1");
    ASSERT_NE(page, nullptr);
    for (const char *name : {"signalHeading", "signalKind", "stackText"}) {
        SCOPED_TRACE(name);
        auto *label = page->findChild<TLLabel *>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), markup);
        // A label returns the same text whether or not it renders it as rich text, so comparing
        // the text would not notice rendered markup. The format has to be checked as well.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(list->signalRows().first()->titleText()->text(), markup);
    QTest::mouseClick(action(page, "ignoreButton"), Qt::LeftButton);
    ASSERT_NE(page->ignoreDialog(), nullptr);
    EXPECT_EQ(page->ignoreDialog()->field()->text(), markup);
}

// A failure that arrives after its page has closed must not put a message in front of somebody who
// has moved on. The same failure with the page still open has to show.
TEST_F(SignalsTest, ALoadWhosePageWentAwayLeavesTheErrorAlone)
{
    seed();
    openSection();
    failNext("GET", "/api/v1/app/signals/g2", "Gone");
    // Holds the failing answer back long enough for the page to be closed while the request is
    // under way.
    delayNext(QStringLiteral("/api/v1/app/signals/g2"), 150);
    router.setSignalId(QStringLiteral("g2"));
    // Becomes null when the page is deleted, which a plain pointer would not, so the test can wait
    // for that moment.
    QPointer<SignalPage> page = pane->page();
    ASSERT_NE(page, nullptr);
    router.setSignalId(std::nullopt);
    ASSERT_TRUE(deleted(page));
    // Without this wait the check below could run before the late failure came in, and would prove
    // nothing.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(errorText(*store), std::nullopt);

    // While the page is there, its failure shows and it stays on its progress indicator.
    failNext("GET", "/api/v1/app/signals/g2", "Gone");
    router.setSignalId(QStringLiteral("g2"));
    // The failure was set up a second time, since each call covers one answer. This time there is
    // no delay and the page stays open.
    ASSERT_TRUE(waitUntil([&] { return errorText(*store) == QStringLiteral("Gone"); }));
    EXPECT_FALSE(pane->page()->isShowingGroup());
}

// Runs through each text size with a group's page and with the overview, each in both colour
// schemes. The window is smaller than the default here, so cut texts show up sooner.
TEST_F(SignalsTest, ThePagesFitAtEveryTextSize)
{
    seed();
    for (const TextSize::Case value : TextSize::allCases) {
        TextSize::defaults().setText(
            QLatin1String(TextSize::defaultsKey), TextSize(value).rawValue());
        // Opened after the text size is stored, so the widgets are built with it from the start.
        openSection({960, 600});
        // The empty string stands for no group chosen, which brings up the overview.
        for (const QString &id : {QStringLiteral("g1"), QString()}) {
            if (id.isEmpty())
                router.setSignalId(std::nullopt);
            else
                ASSERT_NE(openGroup(id), nullptr);
            // Lets queued work such as layout finish before anything is measured.
            test::runQueued();
            for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
                TLAppearance::setSystemScheme(scheme);
                EXPECT_TRUE(test::fitsWithoutCuts(
                    *window, TextSize(value).rawValue() + u' ' + (id.isEmpty() ? "overview" : id)));
            }
            // The next view, and the tests after this one, expect to start in the light scheme.
            TLAppearance::setSystemScheme(Scheme::light);
        }
    }
    // The setting is shared by the whole process, so the standard size is put back for later
    // tests.
    TextSize::defaults().setText(
        QLatin1String(TextSize::defaultsKey), TextSize(TextSize::Case::standard).rawValue());
}

TEST_F(SignalsTest, TheListScreenshot)
{
    seed();
    openSection();
    router.setSignalId(QStringLiteral("g1"));
    // The picture shows the list alone, but waiting for the page means that the choice of g1 has
    // gone through and its row can be drawn as selected.
    ASSERT_TRUE(waitUntil([&] { return pane->page() && pane->page()->isShowingGroup(); }));
    EXPECT_EQ(test::saveScreenshots(*list, "board-signals-list").size(), 2);
}

} // namespace signals_test
} // namespace tolvane
