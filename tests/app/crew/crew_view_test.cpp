// The crew page offscreen against the fake service: each screen state, every section with its
// cards, "Got it" and its exact request, reloads that keep the crew, and the checks every screen
// passes (screenshots, accessibility, nothing cut at any text size).

#include "app/crew/crew_cards.h"
#include "app/crew/crew_view.h"
#include "app/design/banners.h"
#include "app/design/fit.h"
#include "app/design/label.h"
#include "app/design/pane_states.h"
#include "core/stores/crew_store.h"
#include "tests/app/crew/crew_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QAbstractButton>

namespace tolvane {
namespace crew_view_test {

using test::waitUntil;

// Each test sets what the fixture's service will answer (crew, crewFailure) before the page loads,
// then drives a real CrewView and waits for the state it expects. A load starts when the page is
// shown and again when it is shown after being hidden, so the order of setting and showing
// matters.
class CrewViewTest : public test::CrewFixture {
protected:
    // Nothing is created here: the page calls the factory when it first needs a store. The lambda
    // holds the fixture by pointer, so a page made from it has to be gone before the fixture is.
    CrewStore::Factory crewStores()
    {
        return [this](QObject *owner) {
            return new CrewStore(session->client(), cache, &QDateTime::currentDateTimeUtc, owner);
        };
    }
    // Leaves the page hidden, which is the only way to see it before it has a store. The width of
    // 900 is counted on by the desk width check in SectionsWithoutMembersAreLeftOut.
    std::unique_ptr<CrewView> make()
    {
        auto view = std::make_unique<CrewView>(crewStores(), *session);
        view->resize(900, 900);
        return view;
    }
    std::unique_ptr<CrewView> open()
    {
        auto view = make();
        view->show();
        return view;
    }
    // Compares both the state and the widget on screen, so a state that moved on while the old
    // face stayed up does not pass. A page without a face gives false.
    static bool is(const CrewView &view, ScreenState::Kind kind)
    {
        return view.state().kind() == kind && view.face()
            && view.face()->objectName() == faceName(kind);
    }
    // The switch has no default, so a compiler that warns about unhandled enum values can point
    // out a new kind here.
    static QString faceName(ScreenState::Kind kind)
    {
        switch (kind) {
        case ScreenState::Kind::loading:
            return QStringLiteral("crewLoading");
        case ScreenState::Kind::unavailable:
            return QStringLiteral("crewUnavailable");
        case ScreenState::Kind::failed:
            return QStringLiteral("crewFailed");
        case ScreenState::Kind::ready:
            return QStringLiteral("crewScroll");
        case ScreenState::Kind::nothingToShow:
            return QStringLiteral("crewNothing");
        }
        return {};
    }
    // Searches the whole tree below root, and the tests compare the texts in the order the search
    // returns them. Callers that take first() or last() need at least one match.
    static QStringList texts(QWidget &root, const QString &name)
    {
        QStringList out;
        for (const TLLabel *label : root.findChildren<TLLabel *>(name))
            out.append(label->text());
        return out;
    }
    // A missing section gives the one entry "none", so a comparison fails with a readable list
    // instead of following a null pointer.
    static QStringList namesUnder(QWidget *root)
    {
        return root ? texts(*root, QStringLiteral("memberName"))
                    : QStringList{QStringLiteral("none")};
    }
};

TEST_F(CrewViewTest, FirstFrameIsTheSkeletonThenTheCrewWithEverySection)
{
    // The crew has to be in place before show(), because showing the page is what sends the
    // request.
    fullCrew();
    auto view = make();
    // Before the page is on screen there is no store and nothing was asked.
    EXPECT_EQ(view->store(), nullptr);
    EXPECT_TRUE(is(*view, ScreenState::Kind::loading));
    auto *skeleton = view->face()->findChild<SkeletonList *>();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->rows(), 5);
    EXPECT_EQ(service.count("GET", "/api/v1/app/crew"), 0);

    view->show();
    // The answer arrives through the event loop, so the test waits. The page reference is taken
    // only afterwards, because the skeleton is a different face from the crew.
    ASSERT_TRUE(waitUntil([&] { return is(*view, ScreenState::Kind::ready); }));
    QWidget &page = *view->face();

    auto *level = page.findChild<LevelCard *>();
    ASSERT_NE(level, nullptr);
    // The level card has to agree with itself: level 2 is shown, so the line and the bar both name
    // level 3, and the same 40 percent appears in the figures, the line and the bar's description.
    EXPECT_EQ(page.findChild<TLLabel *>("crewLevel")->text(), "2");
    EXPECT_EQ(level->figures().percent, 40);
    EXPECT_EQ(texts(page, "percentLine").first(), "40% of the way to level 3");
    EXPECT_EQ(page.findChild<QWidget *>("levelBar")->accessibleName(), "Progress to level 3");
    EXPECT_EQ(page.findChild<QWidget *>("levelBar")->accessibleDescription(), "40 percent");

    // Unseen milestones only, in the service's order; an unknown id gets a title of its own.
    QWidget *fresh = page.findChild<QWidget *>("newSection");
    ASSERT_NE(fresh, nullptr);
    // The card for "big_day" shows how an unknown id is handled: the title is made from the id and
    // the line below falls back to a general sentence.
    EXPECT_EQ(
        texts(*fresh, "milestoneTitle"), (QStringList{"You approved your first draft", "Big day"}));
    EXPECT_EQ(texts(*fresh, "milestoneLine").last(), "Your crew reached a milestone.");
    EXPECT_EQ(fresh->findChildren<GotItButton *>().size(), 2);

    // Names are shown in capitals, here and in the other sections.
    EXPECT_EQ(namesUnder(page.findChild<QWidget *>("deskSection")), (QStringList{"KELO", "NORI"}));
    EXPECT_EQ(texts(page, "memberRole").first(), "Drafts Replies");
    // Only the first member at the door gets the card.
    QWidget *door = page.findChild<QWidget *>("doorSection");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(namesUnder(door), QStringList{"JUNO"});
    EXPECT_EQ(door->findChild<TLLabel *>("doorLine")->text(), "JUNO is at the door. Pro opens it.");
    EXPECT_LE(door->width(), 260);
    // Locked roles as sent, not capitalised.
    QWidget *locked = page.findChild<QWidget *>("lockedSection");
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(namesUnder(locked), (QStringList{"PAX", "ZED"}));
    EXPECT_EQ(texts(*locked, "memberRole"), (QStringList{"writes articles", "watches signals"}));
    QWidget *unknown = page.findChild<QWidget *>("unrecognisedSection");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(namesUnder(unknown), QStringList{"OSSIE"});
    // A state the page does not know is shown exactly as the service sent it, underscore included.
    EXPECT_EQ(texts(*unknown, "memberState"), QStringList{"on_leave"});
    // The avatars: "kelo" sums to 427, index 2; the door card's tile is 48 points.
    const QList<AvatarTile *> avatars = page.findChildren<AvatarTile *>();
    // Three tiles are the two members on the desk and the one at the door; the locked and
    // unrecognised members have none.
    ASSERT_EQ(avatars.size(), 3);
    // The sum is taken over the lower-case key, 107 + 101 + 108 + 111 = 427. The capitals shown on
    // the card would add up to 299.
    EXPECT_EQ(avatars.at(0)->colourIndex(), 2);
    EXPECT_EQ(avatars.at(0)->letter(), "K");
    EXPECT_EQ(door->findChild<AvatarTile *>()->size(), QSize(48, 48));
}

TEST_F(CrewViewTest, SectionsWithoutMembersAreLeftOut)
{
    // The one milestone is already seen, so the "new" section has to be missing because of that
    // flag and not because the list is empty.
    crew = QJsonObject{{"level", 1}, {"xp", 0}, {"xpToNext", 100},
        {"slots", QJsonObject{{"used", 0}, {"total", 1}, {"planLimit", 1}}},
        {"members", QJsonArray{}}, {"milestones", QJsonArray{milestone("first_approval", true)}}};
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return is(*view, ScreenState::Kind::ready); }));
    // Lets queued work finish before the desk's width is read below.
    test::runQueued();
    QWidget &page = *view->face();
    // The desk section itself stays; only its grid is missing, replaced by the single line checked
    // next.
    for (const char *absent :
        {"newSection", "doorSection", "lockedSection", "unrecognisedSection", "deskGrid"})
        EXPECT_EQ(page.findChild<QWidget *>(absent), nullptr) << absent;
    EXPECT_EQ(texts(page, "deskEmpty"), QStringList{"Nobody on the desk yet."});
    // Without the door the desk takes the whole row.
    QWidget *desk = page.findChild<QWidget *>("deskSection");
    // 900 less two margins of 28 and the door's 260 leaves 584, so a desk wider than that cannot
    // be sharing its row with a door of full width.
    EXPECT_GT(desk->width(), 900 - 2 * 28 - 260);
}

TEST_F(CrewViewTest, GotItSendsTheMilestoneAndTheCardLeavesWithTheReload)
{
    fullCrew();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return is(*view, ScreenState::Kind::ready); }));
    auto *card = view->face()->findChild<QWidget *>("milestoneCard-first_approval");
    ASSERT_NE(card, nullptr);
    auto *button = card->findChild<GotItButton *>();
    EXPECT_EQ(button->toolTip(), "Mark this milestone as seen");
    // Counted before the click, so the check below is about the one reload the click causes and
    // not about how often the page loaded earlier.
    const int loads = service.count("GET", "/api/v1/app/crew");
    QTest::mouseClick(button, Qt::LeftButton);
    // The search starts from the face each time, because the reload may already have deleted the
    // card and its button.
    ASSERT_TRUE(waitUntil([&] {
        return view->face()->findChild<QWidget *>("milestoneCard-first_approval") == nullptr;
    }));
    // The whole list of writes is compared, so a second request or an extra field in the body
    // would fail too.
    EXPECT_EQ(
        writes(), QStringList{R"(POST /api/v1/app/crew/seen {"milestoneId":"first_approval"})"});
    EXPECT_EQ(service.count("GET", "/api/v1/app/crew"), loads + 1);
    EXPECT_NE(view->face()->findChild<QWidget *>("milestoneCard-big_day"), nullptr);
}

TEST_F(CrewViewTest, AFailedFirstLoadOffersTryAgainAndAFailedReloadKeepsTheCrew)
{
    crewFailure = true;
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return is(*view, ScreenState::Kind::failed); }));
    auto *banner = view->face()->findChild<FailedBanner *>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->reasonLabel()->text(), "The crew is resting.");

    // The service must be answering again before the click, since "Try again" sends its request
    // straight away.
    crewFailure = false;
    fullCrew();
    QTest::mouseClick(banner->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return is(*view, ScreenState::Kind::ready); }));
    // A QPointer turns null if its widget is deleted, so the comparison further down also notices
    // a face that was rebuilt.
    QPointer<QWidget> shown = view->face();

    // Coming back reloads with the same store; a failure then leaves the crew on screen.
    CrewStore *store = view->store();
    crewFailure = true;
    view->hide();
    view->show();
    // Waits for the store's error, because the page itself is not meant to change and gives
    // nothing to wait for.
    ASSERT_TRUE(waitUntil([&] { return store->error().has_value(); }));
    EXPECT_EQ(view->store(), store);
    EXPECT_TRUE(is(*view, ScreenState::Kind::ready));
    EXPECT_EQ(view->face(), shown.data());
    EXPECT_EQ(view->face()->findChildren<FailedBanner *>().size(), 0);
}

TEST_F(CrewViewTest, NoCrewForTheWorkspaceWinsOverAHeldCrew)
{
    fullCrew();
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return is(*view, ScreenState::Kind::ready); }));
    // With no crew set, the service's answer is that the workspace has none. Unlike a failure,
    // that answer replaces the crew already on screen.
    crew.reset();
    view->hide();
    view->show();
    ASSERT_TRUE(waitUntil([&] { return is(*view, ScreenState::Kind::unavailable); }));
    auto *empty = qobject_cast<EmptyStateView *>(view->face());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleLine()->accessibleName(), "Crew is not switched on yet");
    EXPECT_EQ(empty->art()->symbol().name(), "person.3");
    EXPECT_EQ(empty->actionButton(), nullptr);
}

TEST_F(CrewViewTest, NothingToShowWhenTheStoreHoldsNeitherCrewNorError)
{
    crewFailure = true;
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return is(*view, ScreenState::Kind::failed); }));
    // Clears the error by hand to reach a store with neither crew nor error. The state is read
    // without waiting, so the page has to follow the store's change at once.
    view->store()->setError(std::nullopt);
    ASSERT_TRUE(is(*view, ScreenState::Kind::nothingToShow));
    auto *empty = qobject_cast<EmptyStateView *>(view->face());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleLine()->accessibleName(), "No crew yet");
    EXPECT_EQ(
        empty->messageText()->accessibleName(), "This workspace has no crew on the desk yet.");
}

TEST_F(CrewViewTest, KeysRolesAndStatesFromTheServiceArePlainText)
{
    // Markup goes into each text field a member has. The second member's state is unknown as well,
    // so the state text reaches the page.
    crew = QJsonObject{{"level", 1}, {"xp", 0}, {"xpToNext", 100},
        {"slots", QJsonObject{{"used", 0}, {"total", 1}, {"planLimit", 1}}},
        {"members",
            QJsonArray{member("<b>bold</b>", "<i>role</i>", "active"),
                member("<a href='x'>link</a>", "<u>r</u>", "<img src=x>")}},
        {"milestones", QJsonArray{}}};
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return is(*view, ScreenState::Kind::ready); }));
    // Searches for QLabel and not TLLabel, so a plain Qt label added to the page later is checked
    // too.
    for (const QLabel *label : view->face()->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    // The capitalised tags show that they were handled as ordinary letters of the name.
    EXPECT_TRUE(texts(*view->face(), "memberName").contains("<B>BOLD</B>"));
    EXPECT_TRUE(texts(*view->face(), "memberState").contains("<img src=x>"));
}

TEST_F(CrewViewTest, ScreenshotsAccessibilityAndFit)
{
    // The inner block closes this page before the fit check below builds pages of its own.
    fullCrew();
    {
        auto view = open();
        view->resize(820, 980);
        ASSERT_TRUE(waitUntil([&] { return is(*view, ScreenState::Kind::ready); }));
        test::runQueued();
        EXPECT_EQ(test::saveScreenshots(*view, "crew-page").size(), 2);
        EXPECT_EQ(test::accessibilityFindings(view.get()), QStringList());
        auto *button = view->face()->findChild<GotItButton *>();
        button->setFocus(Qt::TabFocusReason);
        EXPECT_GT(test::focusRingPixels(button), 0);
    }
    // The first function builds a fresh page and the second says when it has its crew and is worth
    // measuring. The cast holds because only CrewView pages come from the first.
    expectFitsAtEveryTextSize([this] { return new CrewView(crewStores(), *session); },
        [](QWidget &page) { return is(static_cast<CrewView &>(page), ScreenState::Kind::ready); },
        QStringLiteral("crew page"));
}

// Both arrangements of the progress text: on one line where the card is wide, stacked where
// it is narrow.
TEST_F(CrewViewTest, ProgressTextStacksWhenTheCardIsNarrow)
{
    fullCrew();
    auto view = open();
    view->resize(1400, 900);
    ASSERT_TRUE(waitUntil([&] { return is(*view, ScreenState::Kind::ready); }));
    test::runQueued();
    // The same TLFit is read at both widths: index 0 is the single line, index 1 the stacked form.
    // Queued work has to run after each resize before the index is read.
    auto *fit = view->face()->findChild<TLFit *>("progressText");
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->currentIndex(), 0);
    view->resize(narrowestDetail(), 700);
    test::runQueued();
    EXPECT_EQ(fit->currentIndex(), 1);
}

} // namespace crew_view_test
} // namespace tolvane
