/*
 * Drives a report page as a user would and checks which requests it sends, what it shows, and what
 * it copies or saves, first on its own and later inside the host that swaps pages. The tests put
 * replies on a fake service before they build a page, because a page starts its first run without
 * being told to. Replies, saves and notes arrive through the event loop, so a check on them first
 * waits for the state it needs. The clock, the time zone, the answer of the save dialog and the
 * record of what was asked are shared fixture state, which a test sets before the step that reads
 * it.
 */
#include "app/reports/report_detail.h"

#include "app/design/banners.h"
#include "app/design/button.h"
#include "app/design/pane_states.h"
#include "app/design/segmented.h"
#include "app/reports/report_body.h"
#include "core/reports/export.h"
#include "tests/app/reports/reports_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/menu_retirement.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace tolvane {
namespace report_detail_test {

using test::FakeService;
using test::waitUntil;
using Reply = FakeService::Reply;
using ReportRules::ExportFormat;
using Note = ReportDetail::ExportNote;

// Ends in the id that open() uses by default, so a reply put on this path reaches the page a test
// opens without arguments.
const QString volumePath = QStringLiteral("/api/v1/app/reports/volume");

// Names used below without a declaration, such as service, zone, now, chosen, asked and revealed,
// come from the base fixture. The helpers here add the page itself and the waits that its
// asynchronous runs need.
class ReportDetailTest : public test::ReportsFixture {
protected:
    // The caller owns the page and may destroy it early with reset(). Replies must be in place
    // before this call, since the first request follows from it with no further step.
    std::unique_ptr<ReportDetail> open(const QString &id = QStringLiteral("volume"),
        const QString &title = QStringLiteral("Ticket volume"))
    {
        auto detail
            = std::make_unique<ReportDetail>(runStores, id, title, *session, router, platform);
        // A fixed size keeps the layout the same from test to test, which the screenshots and the
        // fit check depend on.
        detail->resize(900, 700);
        detail->show();
        return detail;
    }
    // Waits for a finished run with a complete body, so it suits runs that succeed. The body is
    // tested for null before it is asked anything, because the wait also polls while there is
    // none. A refused run needs settled() instead.
    bool shown(ReportDetail &detail)
    {
        return waitUntil(
            [&] { return !detail.isRunning() && detail.body() && detail.body()->isComplete(); });
    }
    // Says that the run has ended, not how. Tests of refusals use it and then look at the error or
    // the plan state themselves.
    bool settled(ReportDetail &detail)
    {
        return waitUntil([&] { return !detail.isRunning(); });
    }
    // Finds the button by object name, "range-7" for 7 days. The result is null when the picker
    // has no such child, so pass a length that it offers.
    QAbstractButton *segment(ReportDetail &detail, int days)
    {
        return detail.rangePicker()->findChild<QAbstractButton *>(
            QStringLiteral("range-%1").arg(days));
    }
    // Gives an empty string while there is no banner or no label in it, so a wait can poll it
    // before the note appears.
    QString noteText(ReportDetail &detail)
    {
        auto *label = detail.noteBanner()
            ? detail.noteBanner()->findChild<QLabel *>("exportNoteText")
            : nullptr;
        return label ? label->text() : QString();
    }
    // Made anew with the fixture for each test and removed with it, so files saved by one test are
    // not found by the next.
    QTemporaryDir folder;
};

TEST_F(ReportDetailTest, RangesSendTheirDatesAndALateReplyOfAnOldRangeIsDropped)
{
    // The 30-day run answers late, after the 7-day run that replaced it.
    service.enqueueFor(volumePath, Reply::data(test::results::line).after(500));
    service.enqueueFor(volumePath, Reply::data(test::results::empty));
    auto detail = open();
    EXPECT_EQ(detail->range(), 30);
    // The click must wait for this request. Otherwise the 7-day run could take the delayed reply
    // meant for the 30-day run, and the test would no longer have a late answer to drop.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", volumePath) == 1; }));
    EXPECT_NE(detail->stateWidget()->findChild<QWidget *>(), nullptr);
    EXPECT_TRUE(qobject_cast<ReportSkeleton *>(detail->stateWidget()));
    // There is nothing to export before the first result. The same button is checked again below,
    // once a result is there.
    EXPECT_FALSE(detail->exportButton()->isEnabled());

    QTest::mouseClick(segment(*detail, 7), Qt::LeftButton);
    EXPECT_EQ(detail->range(), 7);
    ASSERT_TRUE(shown(*detail));
    ASSERT_TRUE(requestsSettled()); // the 30-day reply has arrived by now
    ASSERT_TRUE(detail->presentation());
    // The two replies differ on purpose: the old range answers with figures, the new one with
    // none. An empty presentation after both have arrived shows that the late reply did not
    // replace the newer one.
    EXPECT_TRUE(detail->presentation()->isEmpty());
    EXPECT_NE(detail->body()->emptyState(), nullptr);
    // A result without figures is still a result, so it can be exported.
    EXPECT_TRUE(detail->exportButton()->isEnabled());

    // The same range again asks nothing; 90 days reach back 89 days before today.
    QTest::mouseClick(segment(*detail, 7), Qt::LeftButton);
    service.enqueueFor(volumePath, Reply::data(test::results::line));
    QTest::mouseClick(segment(*detail, 90), Qt::LeftButton);
    ASSERT_TRUE(shown(*detail));
    // Both end dates count. From 13 November to 12 December is 18 + 12 = 30 days, from 6 to 12
    // December is 7, and from 14 September it is 17 + 31 + 30 + 12 = 90. Three entries also prove
    // that the second click on 7 days sent nothing.
    EXPECT_EQ(runs(),
        (QStringList{"volume 2026-11-13 2026-12-12", "volume 2026-12-06 2026-12-12",
            "volume 2026-09-14 2026-12-12"}));
    EXPECT_FALSE(detail->presentation()->isEmpty());
}

TEST_F(ReportDetailTest, DatesFollowTheComputersZoneNearMidnight)
{
    // 00:30 in Berlin is still the evening before in New York.
    now = QDateTime(QDate(2027, 3, 1), QTime(0, 30), QTimeZone("Europe/Berlin"));
    // At that moment it is 18:30 on 28 February in New York, so the period ends on the 28th, not
    // on 1 March. Thirty days with both ends counted then start on 30 January: 2 days of January
    // and 28 of February.
    zone = QTimeZone("America/New_York");
    service.route("GET", volumePath, Reply::data(test::results::line));
    auto detail = open();
    ASSERT_TRUE(shown(*detail));
    EXPECT_EQ(runs(), QStringList{"volume 2027-01-30 2027-02-28"});
}

TEST_F(ReportDetailTest, RefusalsByPlanAndOtherwise)
{
    // The code decides, not the status: two of the three 403 replies count as a missing plan,
    // while "forbidden" is an ordinary failure like the 500.
    const struct {
        const char *name;
        int status;
        QByteArray code;
        bool plan;
    } cases[] = {
        {"PLAN_REQUIRED", 403, "PLAN_REQUIRED", true},
        {"plan", 403, "plan", true},
        {"another refusal", 403, "forbidden", false},
        {"a server failure", 500, "server_error", false},
    };
    for (const auto &c : cases) {
        service.clear();
        service.enqueueFor(volumePath, Reply::error(c.status, c.code, "Not for you"));
        auto detail = open();
        ASSERT_TRUE(settled(*detail)) << c.name;
        // The end of the run is not enough for the checks below, so this holds until one of the
        // two outcomes can be read.
        ASSERT_TRUE(waitUntil([&] { return detail->planRequired() || detail->error(); })) << c.name;
        EXPECT_EQ(detail->planRequired(), c.plan) << c.name;
        EXPECT_FALSE(detail->exportButton()->isEnabled()) << c.name;
        // Another range of a report the plan leaves out would be refused again.
        EXPECT_EQ(detail->rangePicker()->isEnabled(), !c.plan) << c.name;
        EXPECT_FALSE(detail->presentation()) << c.name;
        if (c.plan) {
            auto *card = qobject_cast<UpgradeCard *>(detail->stateWidget());
            ASSERT_NE(card, nullptr) << c.name;
            // The card has its own wording and leaves out the "Not for you" that the server sent.
            // The failure banner in the other branch passes that message on unchanged.
            EXPECT_EQ(
                card->findChild<QLabel *>("upgradeText")->text(), "This report needs a paid plan.");
            EXPECT_FALSE(detail->error());
        } else {
            auto *failed = qobject_cast<FailedBanner *>(detail->stateWidget());
            ASSERT_NE(failed, nullptr) << c.name;
            EXPECT_EQ(failed->reasonLabel()->text(), "Not for you") << c.name;
        }
    }
}

// The note is kept in two places: exportNote() is the state and noteBanner() the widget that shows
// it. A failed run takes away the widget alone, so a later success can show the note again, while
// a new range clears the state itself.
TEST_F(ReportDetailTest, TryAgainKeepsTheNoteARangeChangeRemovesIt)
{
    service.enqueueFor(volumePath, Reply::data(test::results::line));
    auto detail = open();
    ASSERT_TRUE(shown(*detail));
    detail->copy(ExportFormat::markdown);
    ASSERT_TRUE(waitUntil([&] { return detail->exportNote().has_value(); }));

    service.enqueueFor(volumePath, Reply::error(500, "server_error", "Try later"));
    detail->rerun();
    ASSERT_TRUE(waitUntil([&] { return detail->error().has_value(); }));
    auto *failed = qobject_cast<FailedBanner *>(detail->stateWidget());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(detail->noteBanner(), nullptr); // the failure stands alone
    EXPECT_TRUE(detail->exportNote().has_value());

    // Queued before the click, because the retry sends its request at once and must find this
    // reply and not run dry.
    service.enqueueFor(volumePath, Reply::data(test::results::line));
    QTest::mouseClick(failed->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(shown(*detail));
    EXPECT_EQ(noteText(*detail), "Copied as Markdown. Paste it anywhere.");

    service.enqueueFor(volumePath, Reply::data(test::results::line));
    QTest::mouseClick(segment(*detail, 7), Qt::LeftButton);
    // Checked before the new reply is waited for: the note goes with the click on the range, not
    // with the arrival of the new figures.
    EXPECT_FALSE(detail->exportNote().has_value());
    ASSERT_TRUE(shown(*detail));
    EXPECT_EQ(detail->noteBanner(), nullptr);
}

TEST_F(ReportDetailTest, AdministratorsMayAlignTheReportZone)
{
    zone = QTimeZone("America/New_York");
    service.enqueueFor(volumePath, Reply::data(test::results::line)); // computed in Berlin
    auto detail = open();
    ASSERT_TRUE(shown(*detail));
    ASSERT_NE(detail->zoneNote(), nullptr);
    EXPECT_EQ(detail->zoneNote()->findChild<QLabel *>("zoneNoteText")->text(),
        "Reports use Europe/Berlin time.");
    auto *use = detail->zoneNote()->findChild<TLButton *>("useZoneButton");
    EXPECT_EQ(use->text(), "Use America/New_York instead");

    // The run after the change must name the new zone. With the unchanged Berlin result the zones
    // would still differ, and the note would rightly stay.
    QByteArray newYork = test::results::line;
    newYork.replace("Europe/Berlin", "America/New_York");
    // The delay of 300 ms keeps the change under way long enough to look at the disabled button
    // and its "Changing…" text.
    service.enqueueFor("/api/v1/app/reports/timezone", Reply::data(R"({"ok":true})").after(300));
    service.enqueueFor(volumePath, Reply::data(newYork));
    QTest::mouseClick(use, Qt::LeftButton);
    ASSERT_TRUE(detail->settingZone());
    // Looked up again after the click, since the note may have been laid out anew and the earlier
    // pointer would then be stale.
    use = detail->zoneNote()->findChild<TLButton *>("useZoneButton");
    EXPECT_EQ(use->text(), "Changing…");
    EXPECT_FALSE(use->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !detail->settingZone(); }));
    ASSERT_TRUE(shown(*detail));
    EXPECT_EQ(detail->zoneNote(), nullptr);
    // Gathers the requests that are not GET, with their bodies, so the comparison below fails on a
    // second write as well as on a wrong one.
    QStringList writes;
    for (const auto &request : service.requests()) {
        if (request.method != "GET")
            writes.append(request.method + u' ' + request.path + u' ' + request.body);
    }
    EXPECT_EQ(writes,
        QStringList{R"(PATCH /api/v1/app/reports/timezone {"timezone":"America/New_York"})"});
    // The first run and one more after the zone was changed. The test never asks for the second,
    // so the page itself must start it.
    EXPECT_EQ(runs().size(), 2);

    // A refused change shows the failure; the report stays underneath.
    service.enqueueFor(volumePath, Reply::data(test::results::line));
    detail->rerun();
    ASSERT_TRUE(shown(*detail));
    service.enqueueFor("/api/v1/app/reports/timezone", Reply::error(422, "invalid", "Bad zone"));
    detail->useTimezone("America/New_York");
    ASSERT_TRUE(waitUntil([&] { return detail->error().has_value(); }));
    EXPECT_EQ(*detail->error(), "Bad zone");
    // A failed zone change uses the same error state as a failed run, yet it must not throw away
    // the figures already loaded.
    EXPECT_TRUE(detail->result().has_value());
    EXPECT_FALSE(detail->settingZone());
    EXPECT_TRUE(qobject_cast<FailedBanner *>(detail->stateWidget()));
}

TEST_F(ReportDetailTest, NoZoneNoteUnlessItApplies)
{
    // The note needs an administrator, a result that names its zone, a local zone with a database
    // name, and a difference between the two. Each row breaks one of these. QTimeZone(7200) is a
    // bare offset of two hours from UTC, which gives the server no place name to store.
    const struct {
        const char *name;
        const char *role;
        QTimeZone local;
        QByteArray result;
    } cases[] = {
        {"same zone", "admin", QTimeZone("Europe/Berlin"), test::results::line},
        {"not an administrator", "agent", QTimeZone("America/New_York"), test::results::line},
        {"no zone in the result", "admin", QTimeZone("America/New_York"), test::results::bars},
        {"no database id here", "admin", QTimeZone(7200), test::results::line},
    };
    for (const auto &c : cases) {
        // Role and zone are set before open(), so the page of each row is built under the
        // conditions it tests.
        signInAs(QString::fromLatin1(c.role));
        zone = c.local;
        service.enqueueFor(volumePath, Reply::data(c.result));
        auto detail = open();
        ASSERT_TRUE(shown(*detail)) << c.name;
        EXPECT_EQ(detail->zoneNote(), nullptr) << c.name;
    }
}

TEST_F(ReportDetailTest, SavingEachFormatThroughTheDialog)
{
    service.route("GET", volumePath, Reply::data(test::results::line));
    auto detail = open();
    ASSERT_TRUE(shown(*detail));
    const ReportPresentation report = *detail->presentation();
    const QLocale locale;
    // The expected bytes come from the exporters themselves, so this checks that the page hands
    // over the right report and title and writes the text whole, not how a format looks. The
    // suggested name is built from the title and the day: "Ticket volume" on 12 December 2026
    // gives "ticket-volume-2026-12-12" and the extension.
    const struct {
        ExportFormat format;
        QByteArray bytes; // empty: the PDF
        const char *suggested;
        const char *filter;
    } cases[] = {
        {ExportFormat::markdown, ReportExport::markdown(report, "Ticket volume", locale).toUtf8(),
            "ticket-volume-2026-12-12.md", "Markdown text (*.md)"},
        {ExportFormat::json, ReportExport::json(report, "volume", "Ticket volume").value().toUtf8(),
            "ticket-volume-2026-12-12.json", "JSON (*.json)"},
        {ExportFormat::csv, ReportCSV::make(report, "Ticket volume").toUtf8(),
            "ticket-volume-2026-12-12.csv", "Comma-separated text (*.csv)"},
        {ExportFormat::pdf, {}, "ticket-volume-2026-12-12.pdf", "PDF document (*.pdf)"},
    };
    for (const auto &c : cases) {
        asked.clear();
        const QString ext = ReportRules::extension(c.format);
        // Deliberately unlike the suggested name, so the note and the file show that the answer of
        // the dialog was used.
        chosen = folder.filePath("typed name." + ext);
        QTest::mouseClick(detail->exportButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return detail->exportMenu()->isVisible(); }));
        detail->exportAction(c.format)->trigger();
        // Triggering an action from code does not close the menu as a click on it would, so it is
        // hidden by hand before the next round opens it again.
        detail->exportMenu()->hide();
        // Waits for the exact text, not just for a note: the one from the format before is still
        // up and would end the wait too early. The extension makes the text differ in each round.
        ASSERT_TRUE(waitUntil([&] { return noteText(*detail) == "Saved typed name." + ext; }))
            << ext.toStdString();
        EXPECT_EQ(asked, (QList<QPair<QString, QString>>{{c.suggested, c.filter}}));
        QFile file(*chosen);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // A PDF has no expected text to compare with, so its opening marker has to do.
        if (c.bytes.isEmpty())
            EXPECT_TRUE(written.startsWith("%PDF-"));
        else
            EXPECT_EQ(written, c.bytes) << ext.toStdString();
        EXPECT_EQ(detail->exportNote(), (Note{"Saved typed name." + ext, *chosen, false}));
    }
    // The CSV carries the period line.
    EXPECT_TRUE(cases[2].bytes.contains(report.period->toUtf8()));

    // "Show in Folder" hands the file to the file manager; the cross dismisses.
    auto *show = detail->noteBanner()->findChild<QAbstractButton *>("showInFolder");
    ASSERT_NE(show, nullptr);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_EQ(revealed, QStringList{*chosen});

    // Cancelling writes nothing and leaves the note.
    const std::optional<Note> before = detail->exportNote();
    // No chosen file stands for a cancelled dialog.
    chosen.reset();
    detail->save(ExportFormat::markdown);
    // The last round of the loop left one entry and this save adds the second, so the dialog was
    // asked before the note is compared.
    ASSERT_TRUE(waitUntil([&] { return asked.size() == 2; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(detail->exportNote(), before);

    QTest::mouseClick(
        detail->noteBanner()->findChild<QAbstractButton *>("dismissNote"), Qt::LeftButton);
    EXPECT_FALSE(detail->exportNote().has_value());
    EXPECT_EQ(detail->noteBanner(), nullptr);
}

TEST_F(ReportDetailTest, CopyingReplacesTheClipboardWithPlainText)
{
    service.route("GET", volumePath, Reply::data(test::results::line));
    auto detail = open();
    ASSERT_TRUE(shown(*detail));
    const ReportPresentation report = *detail->presentation();
    // Puts known text there first, so a copy that did nothing could not pass on what an earlier
    // test left behind.
    QGuiApplication::clipboard()->setText("earlier");

    // Must exist before the action is triggered, or the announcement could be made with nobody
    // listening.
    test::AccessibleEventLog events;
    // With true as the second argument the action copies; without it, as in the test of saving, it
    // saves to a file.
    detail->exportAction(ExportFormat::json, true)->trigger();
    ASSERT_TRUE(waitUntil([&] { return detail->exportNote().has_value(); }));
    // Said once as it appears; the notes laid out again say nothing more.
    ASSERT_TRUE(waitUntil([&] { return !events.spoken().isEmpty(); }));
    EXPECT_EQ(events.spoken(), QStringList{"Copied as JSON. Paste it anywhere."});
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        ReportExport::json(report, "volume", "Ticket volume").value());
    EXPECT_EQ(
        detail->exportNote(), (Note{"Copied as JSON. Paste it anywhere.", std::nullopt, false}));
    EXPECT_EQ(detail->noteBanner()->findChild<QAbstractButton *>("showInFolder"), nullptr);

    detail->exportAction(ExportFormat::markdown, true)->trigger();
    // The JSON note is already set, so waiting for any note would return at once. The new text
    // marks the second copy as done.
    ASSERT_TRUE(
        waitUntil([&] { return noteText(*detail) == "Copied as Markdown. Paste it anywhere."; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        ReportExport::markdown(report, "Ticket volume", QLocale()));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

// A text of the service with half a surrogate pair in it: the JSON copied and saved is read
// whole, that half written as U+FFFD, and only then is it said to be copied or saved.
TEST_F(ReportDetailTest, AJsonExportOfALoneSurrogateIsWhole)
{
    const QByteArray question = R"(Lone \ud800 half?)";
    service.route("GET", volumePath,
        Reply::data(R"({"result":{"headline":{"questions":9},"unanswered":[{"question":")"
            + question + R"(","asked":9}]}})"));
    auto detail = open();
    ASSERT_TRUE(shown(*detail));
    const QString expected
        = QStringLiteral("Lone ") + QChar(QChar::ReplacementCharacter) + QStringLiteral(" half?");
    // Read whole as JSON, the question in it as written.
    const auto questionIn = [&](const QByteArray &bytes) {
        QJsonParseError error;
        QJsonDocument::fromJson(bytes, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        return QString::fromUtf8(bytes).contains(u'"' + expected + u'"');
    };

    detail->exportAction(ExportFormat::json, true)->trigger();
    ASSERT_TRUE(waitUntil([&] { return detail->exportNote().has_value(); }));
    EXPECT_EQ(
        detail->exportNote(), (Note{"Copied as JSON. Paste it anywhere.", std::nullopt, false}));
    EXPECT_TRUE(questionIn(QGuiApplication::clipboard()->text().toUtf8()));

    chosen = folder.filePath("lone.json");
    detail->save(ExportFormat::json);
    ASSERT_TRUE(waitUntil([&] { return noteText(*detail) == "Saved lone.json"; }));
    QFile file(*chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(questionIn(file.readAll()));
}

TEST_F(ReportDetailTest, AFailedWriteSaysWhyAndWritesNothing)
{
    service.route("GET", volumePath, Reply::data(test::results::line));
    auto detail = open();
    ASSERT_TRUE(shown(*detail));
    // The folder in this path is never made, so the file cannot be opened for writing.
    chosen = folder.filePath("missing folder/report.md");
    detail->save(ExportFormat::markdown);
    ASSERT_TRUE(waitUntil([&] { return detail->exportNote().has_value(); }));
    EXPECT_TRUE(detail->exportNote()->failed);
    // With no file there is nothing to show in a folder, which is why the banner below has no such
    // button.
    EXPECT_FALSE(detail->exportNote()->file.has_value());
    EXPECT_FALSE(detail->exportNote()->text.isEmpty());
    EXPECT_FALSE(QFile::exists(*chosen));
    EXPECT_EQ(detail->noteBanner()->findChild<QAbstractButton *>("showInFolder"), nullptr);
}

TEST_F(ReportDetailTest, WorkReturningAfterThePageIsGoneTouchesNothing)
{
    service.enqueueFor(volumePath, Reply::data(test::results::line).after(300));
    auto detail = open();
    // The request has to be on its way before the page is destroyed, otherwise no reply would
    // return to a page that is gone.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", volumePath) == 1; }));
    detail.reset();
    // Lets the late reply be read with the page already destroyed. Getting through these two waits
    // without a crash is the check.
    ASSERT_TRUE(repliesRead());
    ASSERT_TRUE(requestsSettled());

    // A save whose dialog outlives the page writes nothing.
    std::unique_ptr<ReportDetail> page;
    // A copy, so the other functions of the platform stay as the fixture set them and just the
    // dialog is replaced.
    ReportPlatform closing = platform;
    // The page is taken by reference and is still empty here; it is made further down. The answer
    // function is held by this call itself, so it can still be called after the page has been
    // destroyed.
    closing.chooseSaveFile = [&page, this](QWidget *, const QString &, const QString &,
                                 std::function<void(const QString &)> answer) {
        page.reset(); // the page closes while the dialog is open
        answer(*chosen);
    };
    chosen = folder.filePath("late.md");
    service.enqueueFor(volumePath, Reply::data(test::results::line));
    page = std::make_unique<ReportDetail>(
        runStores, "volume", "Ticket volume", *session, router, closing);
    page->show();
    ASSERT_TRUE(shown(*page));
    page->save(ExportFormat::markdown);
    // The dialog closes the page, so an empty pointer means that it was reached. Without this wait
    // the missing file would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !page; }));
    ASSERT_TRUE(requestsSettled());
    EXPECT_FALSE(QFile::exists(*chosen));
}

TEST_F(ReportDetailTest, KeyboardOnlyRangeAndExport)
{
    service.route("GET", volumePath, Reply::data(test::results::line));
    auto detail = open();
    ASSERT_TRUE(shown(*detail));
    // Tab reaches the range's segments and the Export button; Space works each.
    QAbstractButton *seven = segment(*detail, 7);
    // Gives focus with the reason that the Tab key would give, then works the button by key alone.
    seven->setFocus(Qt::TabFocusReason);
    QTest::keyClick(seven, Qt::Key_Space);
    EXPECT_EQ(detail->range(), 7);
    ASSERT_TRUE(shown(*detail));
    detail->exportButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(detail->exportButton(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return detail->exportMenu()->isVisible(); }));
    // The menu's first item is "PDF"; Down and Return choose "Markdown (.md)".
    chosen = folder.filePath("keys.md");
    QTest::keyClick(detail->exportMenu(), Qt::Key_Down);
    QTest::keyClick(detail->exportMenu(), Qt::Key_Down);
    QTest::keyClick(detail->exportMenu(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return noteText(*detail) == "Saved keys.md"; }));
}

TEST_F(ReportDetailTest, HostMakesAFreshPageForEachReport)
{
    service.route("GET", volumePath, Reply::data(test::results::line));
    service.route("GET", "/api/v1/app/reports/satisfaction", Reply::data(test::results::ring));
    ReportDetailHost host(runStores, *session, router, platform);
    host.resize(900, 700);
    host.show();
    ASSERT_NE(host.emptyState(), nullptr);
    auto *empty = qobject_cast<EmptyStateView *>(host.emptyState());
    EXPECT_EQ(empty->titleLine()->accessibleName(), "Pick a report");
    EXPECT_EQ(empty->messageText()->accessibleName(),
        "Reports run on the server. Choose one and it opens here.");

    router.setReportId("volume"); // no title yet: the id
    ASSERT_NE(host.detail(), nullptr);
    EXPECT_EQ(host.detail()->title(), "volume");
    // A guarded pointer, because the host deletes this page when another report is chosen; a plain
    // pointer would be left dangling.
    QPointer<ReportDetail> first = host.detail();
    ASSERT_TRUE(shown(*first));
    // Moves the page off its starting range of 30 days. If the range is still 7 after the new
    // title, the page was kept; when the next report shows 30, its page is new.
    QTest::mouseClick(segment(*first, 7), Qt::LeftButton);
    router.setReportTitle("Ticket volume"); // renamed, not rebuilt
    EXPECT_EQ(host.detail(), first.data());
    EXPECT_EQ(first->title(), "Ticket volume");
    EXPECT_EQ(first->range(), 7);

    router.setReportId("satisfaction");
    ASSERT_TRUE(deleted(first));
    ASSERT_NE(host.detail(), nullptr);
    EXPECT_EQ(host.detail()->range(), 30);
    ASSERT_TRUE(shown(*host.detail()));

    // Choosing no report drops the page and brings the empty state back.
    router.setReportId(std::nullopt);
    EXPECT_EQ(host.detail(), nullptr);
    EXPECT_NE(host.emptyState(), nullptr);
}

// The export menu, or the computer's own save dialog, open as another report is chosen: each goes
// with the page it stood on.
TEST_F(ReportDetailTest, TheExportMenuAndTheSaveDialogGoWithTheirPage)
{
    service.route("GET", volumePath, Reply::data(test::results::line));
    service.route("GET", "/api/v1/app/reports/satisfaction", Reply::data(test::results::ring));
    ReportPlatform computers = platform;
    computers.chooseSaveFile = ReportPlatform::system().chooseSaveFile;
    ReportDetailHost host(runStores, *session, router, computers);
    host.resize(900, 700);
    host.show();
    const struct {
        const char *name;
        std::function<void(ReportDetail &)> open;
    } cases[] = {
        {"the export menu",
            [](ReportDetail &page) { QTest::mouseClick(page.exportButton(), Qt::LeftButton); }},
        {"the save dialog", [](ReportDetail &page) { page.save(ExportFormat::markdown); }},
    };
    QString id = QStringLiteral("volume");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        router.setReportId(id);
        ASSERT_NE(host.detail(), nullptr);
        ASSERT_TRUE(shown(*host.detail()));
        ReportDetail *page = host.detail();
        // Switched before the check runs, because the last function reads id by reference to leave
        // for the other report. The first case leaves volume for satisfaction; the second starts
        // on satisfaction, already open by then, and leaves for volume.
        id = id == "volume" ? QStringLiteral("satisfaction") : QStringLiteral("volume");
        EXPECT_TRUE(test::goesWithItsOwner(
            page, [&] { c.open(*page); }, [&] { router.setReportId(id); }));
    }
}

TEST_F(ReportDetailTest, ScreenshotsFitAndAccessibility)
{
    const struct {
        const char *name;
        QByteArray reply;
        int status;
    } states[] = {
        {"report-line", test::results::line, 200},
        {"report-gaps", test::results::everyOtherDay(), 200},
        {"report-ring", test::results::ring, 200},
        {"report-bars", test::results::bars, 200},
        {"report-heatmap", test::results::heatmap(), 200},
        {"report-map", test::results::map, 200},
        {"report-flow", test::results::flow, 200},
        {"report-empty", test::results::empty, 200},
        {"report-plan", R"({"error":{"code":"PLAN_REQUIRED","message":"Upgrade"}})", 403},
        {"report-failed", R"({"error":{"code":"server_error","message":"The service is busy."}})",
            500},
    };
    router.setReportsAreFree(true);
    // Differs from the Berlin zone of the line report, so that picture includes the zone note.
    zone = QTimeZone("America/New_York");
    for (const auto &state : states) {
        service.clear();
        // A good result is wrapped as data, while a refusal is sent as the whole body with its own
        // status, since its text already holds the error object.
        service.enqueueFor(volumePath,
            state.status == 200 ? Reply::data(state.reply)
                                : Reply::json(state.reply, state.status));
        auto detail = open();
        ASSERT_TRUE(settled(*detail)) << state.name;
        // The pictures must not catch the loading skeleton or a half-built body. A refusal has no
        // body to wait for, so a missing one is accepted.
        ASSERT_TRUE(waitUntil([&] {
            return !qobject_cast<ReportSkeleton *>(detail->stateWidget())
                && (!detail->body() || detail->body()->isComplete());
        })) << state.name;
        if (QString::fromLatin1(state.name) == "report-line") {
            // The note banner and the zone note over the report.
            chosen = folder.filePath("Ticket volume.pdf");
            detail->save(ExportFormat::pdf);
            ASSERT_TRUE(waitUntil([&] { return detail->noteBanner() != nullptr; }));
        }
        // Runs the work still queued, so that the pictures and the checks see the final layout.
        test::runQueued();
        EXPECT_EQ(test::saveScreenshots(*detail, QString::fromLatin1(state.name)).size(), 2);
        EXPECT_TRUE(test::fitsWithoutCuts(*detail, QString::fromLatin1(state.name)));
        // Gathers all findings of the page before failing, so one run lists them together with the
        // name of the state.
        const QStringList findings = test::accessibilityFindings(detail.get());
        EXPECT_TRUE(findings.isEmpty()) << state.name << "\n" << findings.join("\n").toStdString();
    }
}

} // namespace report_detail_test
} // namespace tolvane
