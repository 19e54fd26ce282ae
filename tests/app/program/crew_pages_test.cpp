// The program shows the crew and replay pages as the whole detail beside the sidebar, against the
// development service's crew (on the desk, at the door, locked, in a state this version does not
// know, with unseen milestones) and its settled rounds; "Got it" is answered there. At the
// standard text size the sidebar's crew row and KELO card show their texts whole.

#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/crew/crew_view.h"
#include "app/crew/replay_stage.h"
#include "app/crew/replay_view.h"
#include "app/design/appearance.h"
#include "app/design/label.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "core/stores/crew_store.h"
#include "core/stores/replay_store.h"
#include "tests/app/program/program_window_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QComboBox>

namespace tolvane {
namespace crew_pages_test {

constexpr int waitMs = 10'000;

class CrewPagesTest : public test::ProgramWindowFixture {
protected:
    SplitLayout *split() const
    {
        MainView *main = mainView();
        return main && main->content() ? main->content()->findChild<SplitLayout *>() : nullptr;
    }
    template <typename Page> Page *page() const
    {
        return split() ? qobject_cast<Page *>(split()->detailScreen()) : nullptr;
    }
    // The `Page` the detail shows once it is ready (waiting a while for it); none if it never is.
    template <typename Page> Page *readyPage() const
    {
        const auto ready = [this] {
            Page *shown = page<Page>();
            return shown && shown->state().kind() == ScreenState::Kind::ready ? shown : nullptr;
        };
        test::waitUntil([&] { return ready() != nullptr; }, waitMs);
        return ready();
    }
    static QStringList texts(QWidget &root, const QString &name)
    {
        QStringList out;
        for (const TLLabel *label : root.findChildren<TLLabel *>(name))
            out.append(label->text());
        return out;
    }
};

TEST_F(CrewPagesTest, TheCrewPageShowsTheDevelopmentCrewAndGotItIsAnswered)
{
    open();
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    router().setSection(Section::crew);
    CrewView *crew = nullptr;
    crew = readyPage<CrewView>();
    ASSERT_NE(crew, nullptr);
    // The page is the whole detail: no list column beside it.
    EXPECT_EQ(split()->listScreen(), nullptr);
    QWidget &face = *crew->face();
    EXPECT_NE(face.findChild<QWidget *>(QStringLiteral("sectionIntro")), nullptr);
    EXPECT_EQ(texts(*face.findChild<QWidget *>("deskSection"), "memberName"),
        (QStringList{"KELO", "NORI"}));
    EXPECT_EQ(face.findChild<TLLabel *>("doorLine")->text(), "JUNO is at the door. Pro opens it.");
    EXPECT_EQ(texts(*face.findChild<QWidget *>("lockedSection"), "memberName"), QStringList{"PAX"});
    EXPECT_EQ(texts(face, "memberState"), QStringList{"on_leave"});
    EXPECT_EQ(texts(face, "milestoneTitle"),
        (QStringList{"You approved your first draft", "Your first article is live"}));

    auto *gotIt = face.findChild<QWidget *>("milestoneCard-first_approval")
                      ->findChild<QAbstractButton *>("gotItButton");
    QTest::mouseClick(gotIt, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return crew->face()
                && crew->face()->findChild<QWidget *>("milestoneCard-first_approval") == nullptr
                && crew->face()->findChild<QWidget *>("milestoneCard-first_published_article");
        },
        waitMs));
    // The service keeps it: a page made afresh does not show it either.
    router().setSection(Section::inbox);
    router().setSection(Section::crew);
    crew = readyPage<CrewView>();
    ASSERT_NE(crew, nullptr);
    EXPECT_EQ(texts(*crew->face(), "milestoneTitle"), QStringList{"Your first article is live"});
    EXPECT_EQ(test::accessibilityFindingsInWindows(), QStringList());
}

TEST_F(CrewPagesTest, TheReplayPageShowsTheSettledRounds)
{
    open();
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    router().setSection(Section::replay);
    ReplayView *replay = nullptr;
    replay = readyPage<ReplayView>();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(split()->listScreen(), nullptr);
    // The highest reward first; the round without a subject by its question.
    EXPECT_EQ(replay->store()->round()->bountyId, 31);
    QComboBox *picker = replay->roundPicker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->currentText(), "Where is my parcel?");
    EXPECT_EQ(picker->itemText(2), "Can I swap the oolong in my box for a green tea?");
    EXPECT_EQ(replay->stage()->headerText(), "question · bounty 15.00 USDC");
    EXPECT_EQ(test::accessibilityFindingsInWindows(), QStringList());

    // Leaving stops the playback with the page.
    QTest::mouseClick(replay->playButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return replay->store()->isPlaying(); }, waitMs));
    const QPointer<ReplayStore> store = replay->store();
    router().setSection(Section::crew);
    ASSERT_TRUE(test::waitUntil([&] { return store.isNull(); }, waitMs));
}

// The sidebar at the standard text size, at the window's least and default sizes, beside pages
// with and without a list column: the crew row's summary and the KELO card's waiting line
// ("Nothing waiting on you" too) show whole.
TEST_F(CrewPagesTest, AtTheStandardTextSizeTheSidebarsCrewTextsAreWhole)
{
    TextSize::defaults().setText(
        QLatin1String(TextSize::defaultsKey), TextSize(TextSize::Case::standard).rawValue());
    open();
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    router().setSection(Section::crew);
    ASSERT_NE(readyPage<CrewView>(), nullptr);
    Sidebar *sidebar = split()->sidebar();
    SidebarRow *row = sidebar->row(Section::crew);
    ASSERT_NE(row, nullptr);
    KeloCardFace *kelo = sidebar->keloCard();
    ASSERT_NE(kelo, nullptr);
    // At the window's least size and at its default size, on the crew page and the replay page.
    for (const QSize size : {QSize(1, 1), QSize(1180, 760)}) {
        for (const Section section :
            {Section::crew, Section::replay, Section::inbox, Section::knowledge}) {
            router().setSection(section);
            window->resize(size);
            ASSERT_TRUE(test::requestsSettled(network));
            SCOPED_TRACE(testing::Message() << window->width() << "x" << window->height() << ", "
                                            << sidebar->width() << " wide sidebar");
            EXPECT_EQ(row->shownSubtitle(), QStringLiteral("Your AI agents and their level"));
            EXPECT_EQ(kelo->shownWaitingLine(), kelo->waitingLine());
            const QString waiting = kelo->waitingLine();
            kelo->setLines(kelo->headline(), QStringLiteral("Nothing waiting on you"));
            EXPECT_EQ(kelo->shownWaitingLine(), QStringLiteral("Nothing waiting on you"));
            kelo->setLines(kelo->headline(), waiting);
        }
    }
    router().setSection(Section::crew);
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(test::saveScreenshots(*window, "crew-sidebar-standard").size(), 2);
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// One case per text size, so that the sizes run in different test processes.
class CrewPagesTextSizeTest : public CrewPagesTest,
                              public ::testing::WithParamInterface<TextSize::Case> { };

// Both pages beside the sidebar, with the section's introduction: nothing cut at any text size,
// at the window's least and default sizes, light or dark.
TEST_P(CrewPagesTextSizeTest, BothPagesFitAtBothWindowSizes)
{
    open();
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    // Each page is opened once per text size and checked at both window sizes, the replay played
    // once: its round runs in real time.
    const auto fitsAtEachSize = [&](const QString &what, const TextSize &size) {
        for (const QSize windowSize : {QSize(1, 1), QSize(1180, 760)}) {
            window->resize(windowSize);
            test::runQueued();
            const QString at = QStringLiteral(" %1 text, %2x%3")
                                   .arg(size.rawValue())
                                   .arg(window->width())
                                   .arg(window->height());
            for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
                TLAppearance::setSystemScheme(scheme);
                EXPECT_TRUE(test::fitsWithoutCuts(*window, what + at));
            }
            TLAppearance::setSystemScheme(Scheme::light);
        }
    };
    const TextSize::Case value = GetParam();
    const TextSize size(value);
    TLTextSizeRoot::setTextSize(size);
    test::runQueued();
    ASSERT_TRUE(test::waitUntil([&] { return split() && mainView()->isVisible(); }, waitMs));
    router().setSection(Section::crew);
    ASSERT_NE(readyPage<CrewView>(), nullptr);
    fitsAtEachSize(QStringLiteral("crew"), size);
    router().setSection(Section::replay);
    ReplayView *replay = nullptr;
    replay = readyPage<ReplayView>();
    ASSERT_NE(replay, nullptr);
    // At the largest text size, the whole round played (real time, 8.4 s): the receipt card
    // is the widest the bar gets. The replay's own tests check it at every size.
    if (value == TextSize::Case::huge) {
        QTest::mouseClick(replay->playButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return replay->receiptRow() != nullptr; }, waitMs));
    }
    fitsAtEachSize(QStringLiteral("replay"), size);
}

INSTANTIATE_TEST_SUITE_P(EveryTextSize, CrewPagesTextSizeTest,
    ::testing::ValuesIn(TextSize::allCases),
    [](const ::testing::TestParamInfo<TextSize::Case> &sized) {
        return TextSize(sized.param).rawValue().toStdString();
    });

} // namespace crew_pages_test
} // namespace tolvane
