#include "app/design/button.h"
#include "app/design/label.h"
#include "app/markdown/markdown_article.h"
#include "app/thread/draft_card.h"
#include "app/thread/thread_draft.h"
#include "tests/app/thread/thread_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/component_pixels.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace tolvane {
namespace thread_draft_test {

const QString approvePath = QStringLiteral("/api/v1/app/approvals/3/approve");
const QString rejectPath = QStringLiteral("/api/v1/app/approvals/3/reject");
const QString editPath = QStringLiteral("/api/v1/app/approvals/3/edit");
const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");

class ThreadDraftTest : public test::ThreadTest {
protected:
    void SetUp() override
    {
        ThreadTest::SetUp();
        loadThread(test::threadJson(
            ",\"status\":\"active\"", {test::draftJson(3, "Hello **there**", "kelo")}));
        window = std::make_unique<QWidget>();
        window->resize(640, 420);
        auto *box = new QVBoxLayout(window.get());
        view = ThreadDraft::forStore(store->thread()->pendingDrafts.first(), store.get());
        box->addWidget(view);
        box->addStretch(1);
        activate(*window);
        clock.look();
    }

    // The card is back from a decision and has been looked at again.
    void lookAgain()
    {
        ASSERT_TRUE(test::waitUntil([&] { return view && !view->card()->isDeciding(); }));
        clock.look();
    }

    template <typename Sheet> Sheet *openSheet() const
    {
        Sheet *sheet = nullptr;
        test::waitUntil([&] {
            sheet = window->findChild<Sheet *>();
            return sheet && sheet->isVisible();
        });
        return sheet;
    }

    TLButton *button(const char *name) const { return shown<TLButton>(*view, QLatin1String(name)); }

    std::unique_ptr<QWidget> window;
    QPointer<ThreadDraft> view;
};

// In its conversation a draft comes without its ticket's title: its buttons name it by the
// conversation's ticket, then by who drafted it and the reply's first line, each before its own
// title, as "All drafts" and the stage name theirs. A listener whose keys reach Approve hears
// which reply it sends; the reply itself is no Tab stop. An outside agent's says what it pays.
TEST_F(ThreadDraftTest, EachButtonNamesTheDraftItDecides)
{
    const QString draft = QStringLiteral("Parcel. Draft reply by KELO: Hello there. ");
    EXPECT_EQ(
        button("approveButton")->accessibleName(), draft + QStringLiteral("Approve and send"));
    EXPECT_EQ(button("editButton")->accessibleName(), draft + QStringLiteral("Edit"));
    EXPECT_EQ(button("rejectButton")->accessibleName(), draft + QStringLiteral("Reject"));

    loadThread(test::threadJson(",\"status\":\"active\"",
        {test::draftJson(4, "Refund sent.\\nMore below.", "x402:0xABCDEF0123456789")}));
    ThreadDraft *agent = ThreadDraft::forStore(store->thread()->pendingDrafts.first(), store.get());
    const std::unique_ptr<ThreadDraft> owned(agent);
    EXPECT_EQ(
        agent->card()->findChild<TLButton *>(QStringLiteral("approveButton"))->accessibleName(),
        QStringLiteral("Parcel. Draft reply by an outside agent: Refund sent. Approving pays the "
                       "agent from this ticket's reward. Approve, send and pay"));
}

// The approval queue follows the thread's store through the workspace's bundle, not the card.
TEST_F(ThreadDraftTest, ApproveByButtonOrKeyDecidesOnceThenReloadsTheThread)
{
    service.route(QStringLiteral("POST"), approvePath, test::okJson().after(150));
    QTest::mouseClick(button("approveButton"), Qt::LeftButton);
    // While the first approval is in flight, more presses and the shortcut change nothing.
    QTest::mouseClick(button("approveButton"), Qt::LeftButton);
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(
        test::waitUntil([&] { return requestCount(QStringLiteral("GET"), threadPath) == 2; }));
    EXPECT_EQ(requestCount(QStringLiteral("POST"), approvePath), 1);

    // Decided, the draft can be approved again (a failure leaves it pending).
    lookAgain();
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(
        test::waitUntil([&] { return requestCount(QStringLiteral("GET"), threadPath) == 3; }));
    EXPECT_EQ(requestCount(QStringLiteral("POST"), approvePath), 2);
}

// Between the service's answer to an approval and the conversation read after it the draft is
// still shown. It stays as being approved and takes no second press, by button or key, however
// long the read takes: a second approve would ask for a draft already decided.
TEST_F(ThreadDraftTest, NoSecondPressUntilTheReadAfterTheDecision)
{
    service.route(QStringLiteral("POST"), approvePath, test::okJson());
    service.route(QStringLiteral("GET"), threadPath, test::threadJson(",\"status\":\"active\""));
    service.hold(QStringLiteral("GET"), threadPath);
    QTest::mouseClick(button("approveButton"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1 && !store->isDeciding(3); }));
    EXPECT_TRUE(view->card()->isDeciding());
    EXPECT_EQ(button("approveButton")->text(), QStringLiteral("Approving…"));
    clock.advance(2'000);
    QTest::mouseClick(button("approveButton"), Qt::LeftButton);
    QTest::keyClick(button("approveButton"), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    test::runQueued();
    EXPECT_EQ(requestCount(QStringLiteral("POST"), approvePath), 1);

    service.releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return store->thread()->pendingDrafts.isEmpty(); }));
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(requestCount(QStringLiteral("POST"), approvePath), 1);
}

// A press on Approve while its approval is asked of the service (held there) says why nothing
// happens, once, by the card and to a listener; the draft is approved once.
TEST_F(ThreadDraftTest, APressWhileTheApprovalIsAskedSaysWhyOnce)
{
    service.route(QStringLiteral("POST"), approvePath, test::okJson());
    service.hold(QStringLiteral("POST"), approvePath);
    TLButton *approve = button("approveButton");
    approve->setFocus(Qt::TabFocusReason);
    QTest::keyClick(approve, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
    // Long past any moment a landing holds the keys: only the approval under way refuses.
    clock.advance(2'000);
    ASSERT_TRUE(approve->hasFocus());
    const QString refusal = QStringLiteral("already asked of the service");
    const auto said = [&](const test::AccessibleEventLog &heard) {
        return heard.spoken().filter(refusal).size();
    };
    {
        test::AccessibleEventLog heard;
        QTest::keyClick(approve, Qt::Key_Return);
        test::runQueued();
        EXPECT_EQ(said(heard), 1) << heard.spoken().join(" | ").toStdString();
    }
    {
        test::AccessibleEventLog heard;
        QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
        test::runQueued();
        EXPECT_EQ(said(heard), 1) << heard.spoken().join(" | ").toStdString();
    }
    service.releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return !view || !view->card()->isDeciding(); }));
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(requestCount(QStringLiteral("POST"), approvePath), 1);
}

// The buttons of the reject and edit sheets that write name the draft they act on, as its card's
// buttons do: the sheets' titles ("Reject draft", "Edit draft") name none.
TEST_F(ThreadDraftTest, TheSheetsButtonsThatWriteNameTheirDraft)
{
    const QList<test::DecisionObject> table{
        {QStringLiteral("a draft's control"), [](QWidget *) { return true; },
            [](QWidget *) {
                return QStringList{"Parcel", "Hello there"};
            }}};
    for (const char *opens : {"rejectButton", "editButton"}) {
        SCOPED_TRACE(opens);
        activate(*window);
        lookAgain();
        QTest::mouseClick(button(opens), Qt::LeftButton);
        QPointer<QDialog> sheet = qstrcmp(opens, "rejectButton") == 0
            ? static_cast<QDialog *>(openSheet<RejectSheet>())
            : static_cast<QDialog *>(openSheet<EditDraftSheet>());
        ASSERT_TRUE(sheet);
        QStringList walked;
        for (const test::DecisionControl &found : test::decisionControlsInWindows()) {
            if (found.control->window() == sheet)
                walked.append(found.control->objectName());
        }
        EXPECT_EQ(walked.size(), 1) << walked.join(", ").toStdString();
        EXPECT_EQ(test::decisionNameFindings(table), QStringList());
        sheet->reject();
        ASSERT_TRUE(test::waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    }
}

TEST_F(ThreadDraftTest, RejectPassesTheReasonAsTypedOrNoneAndClosesAtOnce)
{
    struct ReasonCase {
        bool byShortcut;
        QString typed;
        QByteArray body;
    };
    const ReasonCase cases[] = {
        {false, QString(), "{}"},
        {true, QStringLiteral("   "), R"({"reason":"   "})"},
        {true, QStringLiteral("  Wrong order number\n"), R"({"reason":"  Wrong order number\n"})"},
    };
    service.route(QStringLiteral("POST"), rejectPath, test::okJson().after(100));
    int expected = 0;
    for (const ReasonCase &c : cases) {
        activate(*window); // the closed sheet handed activation back
        lookAgain();
        if (c.byShortcut)
            QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::mouseClick(button("rejectButton"), Qt::LeftButton);
        QPointer<RejectSheet> sheet = openSheet<RejectSheet>();
        ASSERT_TRUE(sheet) << c.typed.toStdString();
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(sheet->reasonField()->toPlainText().isEmpty()); // a fresh reason each time
        sheet->reasonField()->setPlainText(c.typed);
        QTest::mouseClick(
            sheet->findChild<TLButton *>(QStringLiteral("confirmRejectButton")), Qt::LeftButton);
        // Closed before the reply arrives, and gone once the loop runs.
        EXPECT_FALSE(sheet->isVisible());
        ++expected;
        ASSERT_TRUE(test::waitUntil([&] {
            return !sheet && requestCount("POST", rejectPath) == expected
                && requestCount("GET", threadPath) == expected + 1;
        }));
        EXPECT_EQ(service.requests().at(service.requests().size() - 2).body, c.body);
    }
    EXPECT_EQ(requestCount(QStringLiteral("POST"), rejectPath), 3);
}

// What is rejected is read whole first, as its card shows it: the sheet's preview of a 45-line
// draft shows it to its last line, in a body that scrolls, with its bold and its link drawn as
// such and none of their markup.
TEST_F(ThreadDraftTest, TheRejectSheetPreviewsTheWholeDraftAsItsCardShowsIt)
{
    QStringList lines;
    for (int i = 1; i <= 45; ++i)
        lines.append(
            QStringLiteral("Line %1 of a reply that is read before it is rejected.").arg(i));
    lines.append(QStringLiteral(
        "It left the **Leipzig hub** today; track it [here](https://example.com/track)."));
    PendingDraft draft = store->thread()->pendingDrafts.first();
    draft.body = lines.join(QStringLiteral("\n\n"));
    RejectSheet sheet(
        draft, [](const std::optional<QString> &) {}, window.get());
    sheet.show();
    QCoreApplication::processEvents();
    auto *body = sheet.findChild<MarkdownArticle *>(QStringLiteral("draftBody"));
    ASSERT_NE(body, nullptr);
    const QList<MarkdownText *> blocks = body->findChildren<MarkdownText *>();
    ASSERT_EQ(blocks.size(), lines.size());
    EXPECT_EQ(blocks.first()->shownText(), lines.first());
    const MarkdownText *last = blocks.last();
    EXPECT_EQ(last->shownText(), "It left the Leipzig hub today; track it here.");
    ASSERT_TRUE(last->runs());
    const QList<InlineRun> runs = *last->runs();
    EXPECT_TRUE(std::any_of(runs.cbegin(), runs.cend(),
        [](const InlineRun &run) { return run.strong && run.text == "Leipzig hub"; }));
    EXPECT_TRUE(std::any_of(runs.cbegin(), runs.cend(), [](const InlineRun &run) {
        return run.text == "here" && run.link == "https://example.com/track";
    }));
    EXPECT_TRUE(last->isVisibleTo(&sheet));
    EXPECT_GE(body->height(), body->heightForWidth(body->width()));
}

TEST_F(ThreadDraftTest, CancellingASheetDecidesNothing)
{
    QTest::mouseClick(button("rejectButton"), Qt::LeftButton);
    auto *reject = openSheet<RejectSheet>();
    ASSERT_TRUE(reject);
    reject->reasonField()->setPlainText(QStringLiteral("no"));
    QTest::mouseClick(
        reject->findChild<TLButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QTest::mouseClick(button("editButton"), Qt::LeftButton);
    auto *edit = openSheet<EditDraftSheet>();
    ASSERT_TRUE(edit);
    edit->editor()->setPlainText(QStringLiteral("Changed"));
    QTest::mouseClick(edit->findChild<TLButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_TRUE(writes().isEmpty());

    // Editing again starts from the draft's text, not from what was cancelled.
    QTest::mouseClick(button("editButton"), Qt::LeftButton);
    test::runQueued();
    const auto sheets = window->findChildren<EditDraftSheet *>();
    ASSERT_FALSE(sheets.isEmpty());
    EXPECT_EQ(sheets.last()->editor()->toPlainText(), QStringLiteral("Hello **there**"));
}

TEST_F(ThreadDraftTest, EditCountsTrimmedCharactersAndSavesOnlyARealChange)
{
    QTest::mouseClick(button("editButton"), Qt::LeftButton);
    auto *sheet = openSheet<EditDraftSheet>();
    ASSERT_TRUE(sheet);
    auto *save = sheet->findChild<TLButton *>(QStringLiteral("saveButton"));
    auto *counter = sheet->findChild<QLabel *>(QStringLiteral("characterCounter"));
    struct EditCase {
        QString text;
        QString counter;
        bool canSave;
    };
    const EditCase cases[] = {
        {QStringLiteral("Hello **there**"), "15 characters", false},
        {QStringLiteral("\n\n  Hello **there**  \n"), "15 characters", false},
        {QString(), "0 characters", false},
        {QStringLiteral(" \n\t"), "0 characters", false},
        {QStringLiteral("\n  Caf\u00E9 \U0001F44D\U0001F3FD \n"), "6 characters", true},
    };
    for (const EditCase &c : cases) {
        sheet->editor()->setPlainText(c.text);
        EXPECT_EQ(counter->text(), c.counter) << c.text.toStdString();
        EXPECT_EQ(save->isEnabled(), c.canSave) << c.text.toStdString();
    }
    // Saved with its surrounding white space, and the sheet is gone before the reply comes.
    service.route(QStringLiteral("POST"), editPath, test::okJson().after(150));
    QPointer<EditDraftSheet> watched(sheet);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(watched->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return !watched; }));
    ASSERT_TRUE(test::waitUntil([&] { return requestCount("GET", threadPath) == 2; }));
    EXPECT_EQ(writes(),
        (QStringList{QStringLiteral("POST ") + editPath
            + QStringLiteral(" {\"body\":\"\\n  Caf\u00E9 \U0001F44D\U0001F3FD \\n\"}")}));
}

TEST_F(ThreadDraftTest, ADecisionOutlivesTheViewThatStartedIt)
{
    service.route(QStringLiteral("POST"), approvePath,
        test::Reply::error(409, "conflict", "Already sent").after(100));
    QTest::mouseClick(button("approveButton"), Qt::LeftButton);
    delete view; // the thread rebuilt its drafts meanwhile
    ASSERT_TRUE(test::waitUntil([&] { return store->error().has_value(); }));
    EXPECT_EQ(*store->error(), ThreadStore::Failure(APIError::conflict("Already sent")));
}

TEST_F(ThreadDraftTest, TheSourceComesFromTheAuthor)
{
    struct AuthorCase {
        QByteArray authorId;
        QString approve;
    };
    const AuthorCase cases[] = {
        {"", "Approve and send"},
        {"agent-7", "Approve and send"},
        {"x402:", "Approve, send and pay"},
        {"x402:0xABCDEF0123456789", "Approve, send and pay"},
    };
    for (const AuthorCase &c : cases) {
        const auto draft = json::decodeBytes<PendingDraft>(test::draftJson(9, "x", c.authorId));
        ThreadDraft card(draft, {}, {}, {});
        EXPECT_EQ(card.findChild<TLButton *>(QStringLiteral("approveButton"))->text(), c.approve)
            << c.authorId.toStdString();
        EXPECT_EQ(card.card()->style(), DraftCard::Style::inline_);
        EXPECT_TRUE(card.card()->bindsShortcuts());
    }
}

// The sheets' fields are the design's field well: the accent edge with focus, the focus ring
// only when that focus came from the keyboard. The editor wraps its text and never scrolls it
// sideways, long words included.
TEST_F(ThreadDraftTest, TheSheetsFieldsAreFieldWellsAndTheEditorNeverScrollsSideways)
{
    QTest::mouseClick(button("editButton"), Qt::LeftButton);
    auto *edit = openSheet<EditDraftSheet>();
    ASSERT_TRUE(edit);
    edit->resize(520, 400);
    QPlainTextEdit *editor = edit->editor();
    for (const QString &text :
        {QStringLiteral("A reply that wraps, with a word that cannot: ") + QString(120, u'x'),
            QStringLiteral("spaces") + QString(300, u' ') + QStringLiteral("end"),
            QStringLiteral("https://example.com/") + QString(200, u'a')}) {
        editor->setPlainText(text);
        test::runQueued();
        EXPECT_FALSE(editor->horizontalScrollBar()->isVisible()) << text.toStdString();
    }

    QWidget *well = editor->parentWidget();
    ASSERT_NE(well, nullptr);
    const auto edge = [&](Scheme scheme) {
        return test::render(*edit, scheme)
            .pixelColor(well->mapTo(edit, QPoint(1, well->height() / 2)));
    };
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(editor->hasFocus());
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QColor pixel = edge(scheme);
        EXPECT_FALSE(test::near(pixel, TL::focusRing.resolve(scheme), 24))
            << test::describe(pixel) << " after a click";
    }
    editor->clearFocus();
    editor->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(editor->hasFocus());
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QColor pixel = edge(scheme);
        EXPECT_TRUE(test::near(pixel, TL::focusRing.resolve(scheme), 24))
            << test::describe(pixel) << " on keyboard focus";
    }
    edit->close();
}

// The editor is given the draft as the sheet opens, at the width it is shown at: all of it is in
// the field and counted once open, it is not taken for typed words (closing asks nothing), a
// long one is laid out beside the scroll bar it is read with, and the bar's policy is the
// editor's own again after.
TEST_F(ThreadDraftTest, AnEditSheetOpensWithTheWholeDraftInItsField)
{
    const struct {
        const char *name;
        QString body;
        QString counter;
    } cases[] = {
        {"short", QStringLiteral("Thanks, Ava."), QStringLiteral("12 characters")},
        {"many lines",
            QStringLiteral("Line of the reply.\n").repeated(2'000) + QStringLiteral("END"),
            QStringLiteral("38003 characters")},
        {"one long paragraph", QStringLiteral("word ").repeated(20'000).trimmed(),
            QStringLiteral("99999 characters")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PendingDraft draft;
        draft.id = 7;
        draft.body = c.body;
        QPointer<EditDraftSheet> sheet = EditDraftSheet::present(
            draft, [](const QString &) {}, window.get());
        ASSERT_TRUE(test::waitUntil([&] { return sheet && sheet->isVisible(); }));
        QPlainTextEdit *editor = sheet->editor();
        EXPECT_EQ(editor->toPlainText(), c.body);
        EXPECT_EQ(
            sheet->findChild<QLabel *>(QStringLiteral("characterCounter"))->text(), c.counter);
        EXPECT_FALSE(sheet->holdsTypedWords());
        EXPECT_FALSE(sheet->findChild<TLButton *>(QStringLiteral("saveButton"))->isEnabled());
        EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_FALSE(editor->document()->isUndoAvailable());
        sheet->close();
        test::runQueued();
    }
}

TEST_F(ThreadDraftTest, SheetScreenshots)
{
    QTest::mouseClick(button("rejectButton"), Qt::LeftButton);
    auto *reject = openSheet<RejectSheet>();
    ASSERT_TRUE(reject);
    reject->resize(460, 360);
    test::saveScreenshots(*reject, QStringLiteral("reject-sheet"));
    reject->close();
    QTest::mouseClick(button("editButton"), Qt::LeftButton);
    auto *edit = openSheet<EditDraftSheet>();
    ASSERT_TRUE(edit);
    edit->resize(520, 400);
    test::saveScreenshots(*edit, QStringLiteral("edit-draft-sheet"));
    edit->close();
}

} // namespace thread_draft_test
} // namespace tolvane
