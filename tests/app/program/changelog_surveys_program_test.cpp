/*
 * Drives the changelog and surveys sections through the program's own screens, with a fake service
 * answering fixed JSON. The routes are registered first, then the root is built and its session
 * restored, and the router switches sections inside one split layout. In each section the test
 * waits for the single row, clicks it and waits until the detail page shows the item.
 */
#include "app/program/program_screens.h"

#include "app/board/changelog_list.h"
#include "app/board/changelog_pages.h"
#include "app/board/survey_list.h"
#include "app/board/survey_pages.h"
#include "app/chrome/split_layout.h"
#include "app/root/main_view.h"
#include "tests/support/root_fixture.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tolvane {
namespace changelog_surveys_program_test {

using Reply = test::FakeService::Reply;

// The program's changelog and surveys sections in the frame.
class ChangelogSurveysProgramTest : public test::RootFixture {
protected:
    // The screens go into the context before the root is built from it. Returns null if the main
    // view has not appeared within five seconds, so callers must check the result.
    SplitLayout *signedInLayout()
    {
        makeContext();
        context->setScreens(programScreens());
        makeRoot();
        restore();
        if (!test::waitUntil([&] { return root->mainView() != nullptr; }, 5000))
            return nullptr;
        return root->mainView()->content()->findChild<SplitLayout *>();
    }
};

TEST_F(ChangelogSurveysProgramTest, BothSectionsListAndOpenTheirItems)
{
    // The adjacent raw literals join into one JSON text, here an array with a single entry, which
    // is why one row is awaited later.
    service.route("GET", "/api/v1/app/changelog",
        Reply::data(R"([{"id":"c-1","title":"Gift wrapping","status":"published",)"
                    R"("publishedAt":"2026-03-02T10:00:00Z","updatedAt":"2026-03-02T10:00:00Z",)"
                    R"("bodyPreview":"Wrap it."}])"));
    // The single entry carries its full body, where the list answer has only bodyPreview.
    service.route("GET", "/api/v1/app/changelog/c-1",
        Reply::data(R"({"id":"c-1","title":"Gift wrapping","status":"published",)"
                    R"("updatedAt":"2026-03-02T10:00:00Z","body":"Wrap it."})"));
    // The id is a JSON number here, unlike the changelog's text id, and the paths below use it as
    // 17.
    service.route("GET", "/api/v1/app/surveys",
        Reply::data(R"([{"id":17,"name":"Rating","type":"csat","status":"active",)"
                    R"("urlPattern":"","updatedAt":"2026-03-02T10:00:00Z","questionCount":0}])"));
    service.route("GET", "/api/v1/app/surveys/17",
        Reply::data(R"({"id":17,"name":"Rating","type":"csat","status":"active","urlPattern":"",)"
                    R"("updatedAt":"2026-03-02T10:00:00Z","questionCount":0,"question":"How?"})"));
    service.route("GET", "/api/v1/app/surveys/17/results", Reply::data(R"({"responses":3})"));
    SplitLayout *split = signedInLayout();
    ASSERT_NE(split, nullptr);

    router().setSection(Section::changelog);
    ChangelogList *changelog = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // Read from the layout on each poll, because the list screen changes with the section;
            // the cast is null until the changelog's list is in place.
            changelog = qobject_cast<ChangelogList *>(split->listScreen());
            return changelog && changelog->entryRows().size() == 1;
        },
        5000));
    auto *changelogDetail = qobject_cast<ChangelogDetail *>(split->detailScreen());
    ASSERT_NE(changelogDetail, nullptr);
    EXPECT_NE(changelogDetail->overview(), nullptr);
    QTest::mouseClick(changelog->entryRows().first(), Qt::LeftButton);
    // The page is tested for null first, then for having its entry, so an empty page does not end
    // the wait.
    ASSERT_TRUE(test::waitUntil(
        [&] { return changelogDetail->page() && changelogDetail->page()->isShowingEntry(); },
        5000));

    router().setSection(Section::surveys);
    SurveyList *surveys = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // The same layout is reused, so the cast also rejects the changelog list left from the
            // first half.
            surveys = qobject_cast<SurveyList *>(split->listScreen());
            return surveys && surveys->surveyRows().size() == 1;
        },
        5000));
    auto *surveyDetail = qobject_cast<SurveyDetail *>(split->detailScreen());
    ASSERT_NE(surveyDetail, nullptr);
    // An id that came as a number is selected as its text.
    QTest::mouseClick(surveys->surveyRows().first(), Qt::LeftButton);
    // Checked without waiting: the click itself must set the selection, while the survey's content
    // may arrive later and is awaited next.
    EXPECT_EQ(router().surveyId(), QStringLiteral("17"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return surveyDetail->page() && surveyDetail->page()->isShowingSurvey(); }, 5000));
}

} // namespace changelog_surveys_program_test
} // namespace tolvane
