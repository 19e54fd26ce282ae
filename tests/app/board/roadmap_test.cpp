/*
 * Runs the roadmap list and its detail pane side by side against the board fixture. Both are built
 * on one store and one router: choosing an idea sets the router's id, and the detail then shows
 * that idea's page, or the overview when there is no id. A change made on a page goes out as a
 * request, after which the roadmap is read again and the views take the new values. The tests
 * therefore note the writes and the read count before acting, wait for the next read, and only
 * then look at the widgets.
 */
#include "app/board/board_vocabulary.h"
#include "app/board/roadmap_issue_page.h"
#include "app/board/roadmap_list.h"
#include "app/board/roadmap_overview.h"

#include "app/design/confirm_dialog.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/link_row.h"
#include "app/design/pane_states.h"
#include "app/design/text_size.h"
#include "tests/app/board/board_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/menu_retirement.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

namespace tolvane {
namespace roadmap_test {

using test::waitUntil;

// The list and the detail side by side, as the section shows them.
class RoadmapTest : public test::BoardFixture {
protected:
    // Each idea is there for a case. 1 and 2 tie at four votes, 3 is private, 5 gets a version and
    // a shipping date, and 6 has no votes and a status the menu does not offer. Call it before
    // openSection(), which waits for the roadmap to load.
    void seed()
    {
        ideas = {idea("1", "Dark mode", "open", 4), idea("2", "API access", "open", 4),
            idea("3", "Exports", "in_progress", 9, false), idea("4", "Slack app", "planned", 2),
            idea("5", "Calendar", "shipped", 5), idea("6", "Offline", "needs_info", 0)};
        // toObject() gives a copy, so the changed object has to be put back with replace(). Index
        // 4 is the idea with id "5".
        QJsonObject shipped = ideas.at(4).toObject();
        shipped.insert("version", "1.4");
        shipped.insert("shippedAt", "2024-05-20T10:00:00Z");
        ideas.replace(4, shipped);
    }
    // Builds both panes afresh and replaces the window, so take list and detail again after each
    // call. A failed ASSERT in here leaves only this function and not the test that called it.
    void openSection(QSize size = {1180, 760})
    {
        list = new RoadmapList(*store, router);
        detail = new RoadmapDetail(*store, router);
        window = sideBySide(list, detail, 340, size);
        ASSERT_TRUE(waitUntil([&] { return store->isLoaded(GrowStore::Key::roadmap); }));
        // Also waits for whatever else is still loading, so that read counts taken afterwards
        // start from a quiet store.
        ASSERT_TRUE(waitUntil([&] { return !store->isLoading(); }));
    }
    // Goes through the router, as choosing a row does, and returns what the detail shows right
    // after, without waiting. The result may be null, so callers that go on to use it should check
    // it first.
    RoadmapIssuePage *openIdea(const QString &id)
    {
        router.setRoadmapId(id);
        return detail->page();
    }
    // Waits for the roadmap to be read `count` times in all.
    bool roadmapReads(int count) { return readsReach("/api/v1/app/roadmap", count); }

    std::unique_ptr<QWidget> window;
    // Plain pointers that are null until openSection() sets them.
    RoadmapList *list = nullptr;
    RoadmapDetail *detail = nullptr;
};

TEST_F(RoadmapTest, TheListGroupsIdeasByStatusAndOrdersThemByVotes)
{
    seed();
    openSection();
    // The number after the dot is the size of the group. "needs_info" is not among the statuses
    // the menu offers, yet its idea is still listed, in a group of its own at the end.
    EXPECT_EQ(list->sectionHeadings(),
        QStringList({"In progress \u00B7 1", "Planned \u00B7 1", "Open \u00B7 2",
            "Shipped \u00B7 1", "Needs Info \u00B7 1"}));
    QStringList titles;
    for (RoadmapRow *row : list->roadmapRows())
        titles.append(row->issue().title);
    // Equal votes: the title decides.
    EXPECT_EQ(titles,
        QStringList({"Exports", "Slack app", "API access", "Dark mode", "Calendar", "Offline"}));

    // Each row's lines.
    const struct {
        const char *id;
        const char *votes;
        // What the row shows under its title: a private idea leads with "Private", a shipped one
        // with its version, and an idea with neither has only its description.
        QStringList second;
    } rows[] = {
        {"3", "9", {"Private", "About Exports"}},
        {"5", "5", {"v1.4", "About Calendar"}},
        {"6", "0", {"About Offline"}},
    };
    for (const auto &c : rows) {
        SCOPED_TRACE(c.id);
        RoadmapRow *row = list->findChild<RoadmapRow *>(QStringLiteral("roadmapRow-%1").arg(c.id));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->votesLabel()->text(), QString::fromLatin1(c.votes));
        EXPECT_EQ(row->secondLine(), c.second);
        // An idea without votes still shows "0", but in the quieter colour. Idea 6 covers that
        // side, ideas 3 and 5 the other.
        EXPECT_EQ(
            row->votesLabel()->color(), row->issue().votes > 0 ? TL::accentText : TL::textTertiary);
        // Read on focus as the overview's rows are: what is drawn beside the title included.
        const QString name = row->accessibleName();
        EXPECT_TRUE(name.startsWith(row->issue().title + QStringLiteral(", ")))
            << name.toStdString();
        EXPECT_TRUE(name.contains(row->isBug() ? QStringLiteral("Bug") : QStringLiteral("Idea")))
            << name.toStdString();
        // Looks for " vote" without the plural ending, so the check holds for one vote and for
        // several.
        EXPECT_TRUE(name.contains(QString::fromLatin1(c.votes) + QStringLiteral(" vote")))
            << name.toStdString();
        EXPECT_TRUE(name.contains(BoardVocabulary::roadmapStatusTitle(row->issue().status)))
            << name.toStdString();
    }
    EXPECT_FALSE(list->roadmapRows().first()->isBug());
}

TEST_F(RoadmapTest, RowsAreSteppedWithTheArrowsAndChosenWithReturn)
{
    seed();
    openSection();
    // Rows made while the list is shown come on screen on the next turn of the event loop.
    QList<RoadmapRow *> rows = list->roadmapRows();
    // A hidden widget does not take the focus at once, so the key presses have to wait until the
    // rows are on screen.
    ASSERT_TRUE(waitUntil([&] { return rows.first()->isVisible(); }));
    rows.first()->setFocus();
    QTest::keyClick(rows.first(), Qt::Key_Down);
    // focusWidget() of the list names the child that last asked for the focus, so this does not
    // depend on the window being the active one.
    ASSERT_EQ(list->focusWidget(), rows.at(1));
    QTest::keyClick(rows.at(1), Qt::Key_Down);
    // Down twice and Up once lands on the second row, "Slack app" with id 4, which Return then
    // hands to the router.
    QTest::keyClick(rows.at(2), Qt::Key_Up);
    ASSERT_EQ(list->focusWidget(), rows.at(1));
    QTest::keyClick(rows.at(1), Qt::Key_Return);
    EXPECT_EQ(router.roadmapId(), rows.at(1)->issue().id.value);
    ASSERT_NE(detail->page(), nullptr);
    // A reload keeps the focus on the row of the same idea.
    const QString focused = rows.at(1)->objectName();
    // The row's name was copied beforehand because a reload may replace the row widgets; from here
    // on the pointers in rows should not be used.
    list->refresh();
    ASSERT_TRUE(waitUntil([&] { return !store->isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return list->focusWidget() && list->focusWidget()->isVisible(); }));
    EXPECT_EQ(list->focusWidget()->objectName(), focused);
}

TEST_F(RoadmapTest, AnEmptyRoadmapShowsItsEmptyStateOnlyOnceLoaded)
{
    RoadmapList early(*store, router);
    EXPECT_EQ(early.emptyState(), nullptr); // never loaded: simply empty
    openSection();
    // Nothing was seeded, so the load succeeds with no ideas. That is what separates this list
    // from the early one above.
    ASSERT_NE(list->emptyState(), nullptr);
    EXPECT_EQ(list->rows().size(), 0);
    ASSERT_NE(detail->overview(), nullptr);
    EXPECT_EQ(detail->overview()->mostWanted(), QStringList());
    EXPECT_EQ(test::saveScreenshots(*window, "board-roadmap-empty").size(), 2);
}

TEST_F(RoadmapTest, TheOverviewSumsUpTheRoadmap)
{
    seed();
    // These two have the most votes of all, so they would lead the most wanted list if it went by
    // votes alone.
    ideas.append(idea("7", "Dupe", "duplicate", 30));
    ideas.append(idea("8", "Nope", "declined", 20));
    QJsonObject older = idea("9", "Widgets", "shipped", 1);
    older.insert("createdAt", "2024-04-01T10:00:00Z"); // no shippedAt: placed by its creation
    ideas.append(older);
    QJsonObject bare = idea("10", "Bare", "shipped", 1);
    // With neither date to go by, this idea has to come last among the shipped ones, and its empty
    // version must not leave a stray "v" in the detail.
    bare.remove("createdAt");
    bare.insert("version", "");
    ideas.append(bare);
    openSection();
    RoadmapOverview *overview = detail->overview();
    ASSERT_NE(overview, nullptr);
    QStringList figures;
    for (StatCard *card : overview->statusFigures()->cards())
        figures.append(card->stat().label + u'=' + card->stat().value);
    // Shipped counts ideas 5, 9 and 10. Needs info, duplicate and declined have no figure here, so
    // the four values do not add up to the ten ideas.
    EXPECT_EQ(figures, QStringList({"Open=2", "Planned=1", "In progress=1", "Shipped=3"}));
    const Stat board = overview->boardFigures()->cards().first()->stat();
    // Only idea 3 is private, which leaves nine of ten on the board.
    EXPECT_EQ(board.value, QStringLiteral("9 / 10"));
    // Votes of all ten ideas, whatever their status: 4 + 4 + 9 + 2 + 5 + 0 from the seed, then 30
    // + 20 + 1 + 1, which makes 76.
    EXPECT_EQ(overview->boardFigures()->cards().at(1)->stat().value, QStringLiteral("76"));
    // Declined, duplicate and shipped ideas are never most wanted; no votes, no entry.
    EXPECT_EQ(overview->mostWanted(),
        QStringList({"Exports|9", "API access|4", "Dark mode|4", "Slack app|2"}));
    // The expected text comes from the function the overview's detail is compared with, so the way
    // the date is written is not fixed here. Only the version and the dot in front of it are.
    const QString day = RoadmapOverview::shippedDetail(
        json::decode<RoadmapIssue>(QJsonValue(ideas.at(4).toObject())));
    EXPECT_TRUE(day.startsWith(QStringLiteral("v1.4 \u00B7 "))) << day.toStdString();
    // Newest first: Calendar shipped in May, Widgets was created in April, Bare has no date. The
    // creation date only places Widgets; it is not shown as a shipping date, so the detail stays
    // empty.
    EXPECT_EQ(overview->recentlyShipped(),
        QStringList({QStringLiteral("Calendar|") + day, "Widgets|", "Bare|"}));
    ASSERT_NE(overview->boardLink(), nullptr);
    EXPECT_EQ(overview->boardLink()->url(), QUrl("https://board.example/acme"));
    EXPECT_EQ(test::saveScreenshots(*window, "board-roadmap-overview").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());

    // A row opens its idea.
    QAbstractButton *row = overview->findChild<QAbstractButton *>("ideaLink-2");
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(router.roadmapId(), QStringLiteral("2"));
    ASSERT_NE(detail->page(), nullptr);
    EXPECT_TRUE(list->findChild<RoadmapRow *>("roadmapRow-2")->isSelected());
}

TEST_F(RoadmapTest, TheBoardLinkOpensOnlyAWebAddress)
{
    for (const char *address : {"", "javascript:alert(1)", "file:///etc/passwd", "ftp://x.org"}) {
        SCOPED_TRACE(address);
        boardUrl = QString::fromLatin1(address);
        // A new store has nothing loaded yet, so each address is read from the configuration again
        // instead of being kept from the round before.
        store = std::make_unique<GrowStore>(session->client());
        openSection();
        ASSERT_NE(detail->overview(), nullptr);
        EXPECT_EQ(detail->overview()->boardLink(), nullptr);
    }
    boardUrl.reset(); // the configuration fails: no link, no error
    store = std::make_unique<GrowStore>(session->client());
    openSection();
    EXPECT_EQ(detail->overview()->boardLink(), nullptr);
    EXPECT_EQ(errorText(*store), std::nullopt);
}

// The status menu, or the delete confirmation, open as another idea is chosen: each goes with
// the page it stood on, and nothing is sent.
TEST_F(RoadmapTest, WhatIsOpenOnAnIdeaGoesWithItsPage)
{
    seed();
    openSection();
    const struct {
        const char *name;
        std::function<void(RoadmapIssuePage *)> open;
    } cases[] = {
        {"the status menu",
            [](RoadmapIssuePage *page) {
                QTest::mouseClick(
                    page->findChild<QAbstractButton *>("statusButton"), Qt::LeftButton);
            }},
        {"the delete confirmation", [](RoadmapIssuePage *page) { page->confirmDelete(); }},
    };
    const qsizetype before = writes().size();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The round before ended on idea 4, so idea 1 has to be opened again to get a page to
        // stand on.
        RoadmapIssuePage *page = openIdea("1");
        ASSERT_NE(page, nullptr);
        // The first function opens the menu or the dialog, the second chooses another idea, which
        // takes the page away.
        EXPECT_TRUE(test::goesWithItsOwner(
            page, [&] { c.open(page); }, [&] { router.setRoadmapId(QStringLiteral("4")); }));
    }
    // The count was taken before the loop, so this covers both rounds.
    EXPECT_EQ(writes().size(), before);
}

TEST_F(RoadmapTest, EveryStatusIsSentAloneAndTheReloadedIdeaReachesThePage)
{
    seed();
    openSection();
    RoadmapIssuePage *page = openIdea("1");
    ASSERT_NE(page, nullptr);
    QStringList titles;
    for (QAction *action : page->statusMenu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles,
        QStringList({"In progress", "Planned", "Open", "Shipped", "Declined", "Duplicate"}));
    // Each code differs from the status before it, starting from "open", so each step is a real
    // change. "open" comes twice, and the last step leads back to where the idea began.
    const QStringList codes
        = {"in_progress", "planned", "open", "shipped", "declined", "duplicate", "open"};
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    int reads = this->reads("/api/v1/app/roadmap");
    for (const QString &code : codes) {
        SCOPED_TRACE(code.toStdString());
        const qsizetype from = writes().size();
        page->statusMenu()->findChild<QAction *>("status-" + code)->trigger();
        // Waits for one more read than before. The page takes its new values from this reload, so
        // checking it earlier could still find the old status.
        ASSERT_TRUE(roadmapReads(++reads));
        // The whole body is compared, which proves that version and visibility are not sent along.
        EXPECT_EQ(writesSince(from),
            QStringList("PATCH /api/v1/app/roadmap/1 {\"status\":\"" + code + "\"}"));
        ASSERT_EQ(detail->page(), page); // the same page, told the new values
        EXPECT_EQ(page->issue().status, code);
        // The version field is there only while the idea is shipped.
        EXPECT_EQ(page->versionField() != nullptr, code == u"shipped");
    }
}

TEST_F(RoadmapTest, VisibilityAndVersionAreSentAsTheyAre)
{
    seed();
    openSection();
    RoadmapIssuePage *page = openIdea("5"); // shipped, public, version 1.4
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->metaTexts().mid(0, 2), QStringList({"Idea", "On the public board"}));
    ASSERT_NE(page->versionField(), nullptr);
    EXPECT_EQ(page->versionField()->text(), QStringLiteral("1.4"));
    int reads = this->reads("/api/v1/app/roadmap");

    auto *visibility = qobject_cast<QAbstractButton *>(page->control("visibilityButton"));
    ASSERT_NE(visibility, nullptr);
    EXPECT_EQ(visibility->text(), QStringLiteral("Make private"));
    qsizetype from = writes().size();
    QTest::mouseClick(visibility, Qt::LeftButton);
    ASSERT_TRUE(roadmapReads(++reads));
    // The button sends the opposite of the present value: the idea is public, so false goes out,
    // and the second press below sends true.
    EXPECT_EQ(writesSince(from), QStringList("PATCH /api/v1/app/roadmap/5 {\"isPublic\":false}"));
    // Looked up again because the reload may have rebuilt the page's controls.
    visibility = qobject_cast<QAbstractButton *>(page->control("visibilityButton"));
    EXPECT_EQ(visibility->text(), QStringLiteral("Show on board"));
    EXPECT_EQ(page->metaTexts().at(1), QStringLiteral("Private"));
    from = writes().size();
    QTest::mouseClick(visibility, Qt::LeftButton);
    ASSERT_TRUE(roadmapReads(++reads));
    EXPECT_EQ(writesSince(from), QStringList("PATCH /api/v1/app/roadmap/5 {\"isPublic\":true}"));

    // Typed text goes as typed, spaces included; an emptied field sends "".
    for (const char *typed : {" 2.0 ", ""}) {
        SCOPED_TRACE(typed);
        QLineEdit *field = page->versionField();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        // Clears the old text first, since typing an empty string presses no key. In the second
        // round this leaves the field empty, and Return sends "".
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(typed));
        from = writes().size();
        QTest::keyClick(page->versionField(), Qt::Key_Return);
        ASSERT_TRUE(roadmapReads(++reads));
        EXPECT_EQ(writesSince(from),
            QStringList(QStringLiteral("PATCH /api/v1/app/roadmap/5 {\"version\":\"%1\"}")
                            .arg(QString::fromLatin1(typed))));
    }
    EXPECT_EQ(page->figures()->cards().at(1)->stat().value, QStringLiteral("-"));
    EXPECT_EQ(page->figures()->cards().at(0)->stat().value, QStringLiteral("5"));
    EXPECT_EQ(test::saveScreenshots(*window, "board-roadmap-idea").size(), 2);
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());
}

TEST_F(RoadmapTest, TheVersionTypedSoFarSurvivesAStatusChange)
{
    seed();
    openSection();
    RoadmapIssuePage *page = openIdea("5");
    int reads = this->reads("/api/v1/app/roadmap");
    // The cursor stands after "1.4", so the typed ".1" makes "1.4.1". Return is not pressed, so
    // the text stays on the page and is not sent.
    QTest::keyClicks(page->versionField(), QStringLiteral(".1"));
    EXPECT_EQ(page->version(), QStringLiteral("1.4.1"));
    page->statusMenu()->findChild<QAction *>("status-open")->trigger();
    ASSERT_TRUE(roadmapReads(++reads));
    // The field goes with the shipped status, so the typed text has to be held by the page and not
    // by the field.
    EXPECT_EQ(page->versionField(), nullptr);
    page->statusMenu()->findChild<QAction *>("status-shipped")->trigger();
    ASSERT_TRUE(roadmapReads(++reads));
    ASSERT_NE(page->versionField(), nullptr);
    // The served version is still 1.4, so the longer text can only have come from the page.
    EXPECT_EQ(page->versionField()->text(), QStringLiteral("1.4.1"));
    // Another idea starts afresh from its own version.
    router.setRoadmapId(QStringLiteral("1"));
    ASSERT_NE(detail->page(), nullptr);
    EXPECT_EQ(detail->page()->version(), QString());
}

TEST_F(RoadmapTest, DeleteAsksFirstAndCancelSendsNothing)
{
    seed();
    openSection();
    RoadmapIssuePage *page = openIdea("4");
    QTest::mouseClick(
        qobject_cast<QAbstractButton *>(page->control("deleteButton")), Qt::LeftButton);
    TLConfirmDialog *confirm = page->deleteConfirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->question(), QStringLiteral("Delete \u201CSlack app\u201D?"));
    EXPECT_EQ(confirm->confirmButton()->text(), QStringLiteral("Delete idea"));
    const qsizetype from = writes().size();
    QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
    // Gives a request sent by mistake the time to show up before the list of writes is checked.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(writesSince(from), QStringList());
    EXPECT_EQ(router.roadmapId(), QStringLiteral("4"));

    int reads = this->reads("/api/v1/app/roadmap");
    page->confirmDelete();
    ASSERT_TRUE(waitUntil([&] { return page->deleteConfirmation() != nullptr; }));
    QTest::mouseClick(page->deleteConfirmation()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(roadmapReads(++reads));
    // The selection is cleared once the delete has gone through, which brings the overview back.
    ASSERT_TRUE(waitUntil([&] { return !router.roadmapId(); }));
    // Counted from before the cancelled attempt, so both attempts together sent one request. The
    // text ends in a space because the body that would follow is empty.
    EXPECT_EQ(writesSince(from), QStringList("DELETE /api/v1/app/roadmap/4 "));
    ASSERT_NE(detail->overview(), nullptr);
    EXPECT_EQ(list->findChild<RoadmapRow *>("roadmapRow-4"), nullptr);
}

TEST_F(RoadmapTest, ADeleteKeepsASelectionMadeWhileItRan)
{
    seed();
    openSection();
    RoadmapIssuePage *page = openIdea("4");
    // Holds the request up for 200 ms, long enough for the next selection to be made before it is
    // done.
    delayNext(QStringLiteral("/api/v1/app/roadmap/4"), 200);
    page->remove();
    router.setRoadmapId(QStringLiteral("2")); // chosen while the delete is on its way
    // Waits for the row to go and for loading to end, because a wrongly cleared selection would
    // show only after the delete is finished.
    ASSERT_TRUE(waitUntil([&] {
        return list->findChild<RoadmapRow *>("roadmapRow-4") == nullptr && !store->isLoading();
    }));
    // A finished delete may clear the selection only while it still names the deleted idea. Here 4
    // was deleted and 2 is chosen, so 2 stays.
    EXPECT_EQ(router.roadmapId(), QStringLiteral("2"));
    ASSERT_NE(detail->page(), nullptr);
    EXPECT_EQ(detail->page()->issueId(), QStringLiteral("2"));
}

TEST_F(RoadmapTest, AFailedChangeShowsInTheBannerAndKeepsThePage)
{
    seed();
    openSection();
    RoadmapIssuePage *page = openIdea("1");
    const int reads = this->reads("/api/v1/app/roadmap");
    failNext("DELETE", "/api/v1/app/roadmap/1", "Ideas with votes stay");
    page->remove();
    ASSERT_TRUE(waitUntil([&] { return errorText(*store).has_value(); }));
    EXPECT_EQ(errorText(*store), QStringLiteral("Ideas with votes stay"));
    EXPECT_TRUE(list->errorBanner()->isVisible());
    EXPECT_EQ(router.roadmapId(), QStringLiteral("1"));
    EXPECT_EQ(detail->page(), page);
    // A reload that started late would be missed if the count were checked straight away.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(this->reads("/api/v1/app/roadmap"), reads); // nothing reloaded
    // The next success clears it.
    page->update(QStringLiteral("planned"), std::nullopt, std::nullopt);
    ASSERT_TRUE(roadmapReads(reads + 1));
    EXPECT_EQ(errorText(*store), std::nullopt);
}

TEST_F(RoadmapTest, AWriteOutlivesItsPage)
{
    seed();
    openSection();
    // Turns null when the page is destroyed, which lets the test notice that without touching a
    // dead object.
    QPointer<RoadmapIssuePage> page = openIdea("1");
    const int reads = this->reads("/api/v1/app/roadmap");
    // Keeps the request under way until the page is gone; otherwise the write could end first and
    // the test would prove nothing.
    delayNext(QStringLiteral("/api/v1/app/roadmap/1"), 100);
    page->update(QStringLiteral("planned"), std::nullopt, std::nullopt);
    router.setRoadmapId(std::nullopt);
    ASSERT_TRUE(deleted(page));
    // The reload after a write still comes, so it must not depend on the page that started it.
    ASSERT_TRUE(roadmapReads(reads + 1));
    EXPECT_EQ(store->roadmap().at(0).status, QStringLiteral("planned"));
}

TEST_F(RoadmapTest, ThePagesFitAtEveryTextSize)
{
    seed();
    for (const TextSize::Case value : TextSize::allCases) {
        // Set before the section is opened, so the panes are built at this size from the start.
        TextSize::defaults().setText(
            QLatin1String(TextSize::defaultsKey), TextSize(value).rawValue());
        openSection({960, 600});
        // A shipped idea with its version field, a private one, and an empty id that stands for
        // the overview.
        for (const QString &id : {QStringLiteral("5"), QStringLiteral("3"), QString()}) {
            router.setRoadmapId(id.isEmpty() ? std::nullopt : std::optional(id));
            // Lets queued work run first, so the layout is measured after the page has changed.
            test::runQueued();
            for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
                TLAppearance::setSystemScheme(scheme);
                EXPECT_TRUE(test::fitsWithoutCuts(
                    *window, TextSize(value).rawValue() + u' ' + (id.isEmpty() ? "overview" : id)));
            }
            TLAppearance::setSystemScheme(Scheme::light);
        }
    }
    // Text size and colour scheme are shared beyond this test, so both are put back for the tests
    // that run after it.
    TextSize::defaults().setText(
        QLatin1String(TextSize::defaultsKey), TextSize(TextSize::Case::standard).rawValue());
}

} // namespace roadmap_test
} // namespace tolvane
