// A link from the desktop (a second start hands it over; the program opens it and brings its
// window forward), a clicked notification, a row or button of the tray's panel or a command while
// a page's sheet holds words typed in it: the sheet stays open with its words and its keys, and
// the destination is acted on once the sheet has closed, the last one only, once. Without a
// sheet, it is acted on at once; a reply being typed is no sheet, and the letters typed after the
// destination opened never reach the reply of the ticket it opened.

#include "app/approvals/approvals_stage.h"
#include "app/chrome/menu_bar_view.h"
#include "app/design/sheet.h"
#include "app/thread/composer.h"
#include "app/thread/thread_view.h"
#include "core/services/routes.h"
#include "core/stores/approvals_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/stores.h"
#include "core/stores/thread_store.h"
#include "tests/app/program/keyboard_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariantMap>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <functional>

namespace tolvane {
namespace link_over_sheet_test {

constexpr int waitMs = 10'000;

class LinkOverSheetTest : public test::KeyboardFixture {
protected:
    void openAtTheList()
    {
        open();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
        ASSERT_TRUE(test::waitUntil(
            [&] { return focus() && focus()->objectName() == QLatin1String("ticketList"); },
            waitMs));
    }

    // As the program takes a link a second start handed over.
    void linkArrives(qint64 ticketId)
    {
        context->openURL(NotificationRouter::url(Route::ticket(ticketId)).toString());
        window->bringForward();
    }

    // As a clicked notification's payload or a row of the tray's panel reaches the router.
    void destinationArrives(qint64 ticketId)
    {
        window->bringForward();
        router().open(*NotificationRouter::route(
            QVariantMap{{QStringLiteral("kind"), QStringLiteral("ticket")},
                {QStringLiteral("ticketId"), ticketId}}));
    }

    // The ways a destination arrives from outside the page.
    struct Arrival {
        const char *what;
        std::function<void(qint64)> arrive;
    };
    QList<Arrival> arrivals()
    {
        return {{"a link", [this](qint64 ticketId) { linkArrives(ticketId); }},
            {"a notification or the tray's row",
                [this](qint64 ticketId) { destinationArrives(ticketId); }}};
    }

    // The conversation of `ticketId` is what the window shows.
    bool showsTicket(qint64 ticketId) const
    {
        auto *thread
            = split() ? qobject_cast<TicketThreadView *>(split()->detailScreen()) : nullptr;
        return router().section() == Section::inbox && router().ticketId() == ticketId && thread
            && thread->isVisible() && thread->store() && thread->store()->thread()
            && thread->store()->thread()->ticket.id == ticketId;
    }

    // What the field one types into holds.
    static QString typed(const QWidget *field)
    {
        if (const auto *line = qobject_cast<const QLineEdit *>(field))
            return line->text();
        if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
            return plain->toPlainText();
        return {};
    }

    // The approvals' stage on its first draft, taking presses.
    ApprovalsStage *stageOnFirstDraft()
    {
        router().setSection(Section::approvals);
        const ApprovalsStore &approvals = mainView()->stores()->approvals();
        if (!test::waitUntil(
                [&] { return !approvals.isLoading() && !approvals.drafts().isEmpty(); }, waitMs))
            return nullptr;
        router().setDraftId(approvals.drafts().constFirst().id);
        ApprovalsStage *stage = nullptr;
        (void)test::waitUntil(
            [&] {
                stage = split() ? split()->findChild<ApprovalsStage *>() : nullptr;
                return stage && stage->isVisible() && stage->draftSeen();
            },
            waitMs);
        return stage;
    }

    // The stage's card button named `name`, shown.
    static QAbstractButton *stageButton(ApprovalsStage *stage, const QString &name)
    {
        for (auto *button : stage->findChildren<QAbstractButton *>(name)) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    }

    // The stage's Reject sheet open with `typed` typed in its reason: the field, or null.
    QWidget *rejectSheetHolding(const QString &typed)
    {
        ApprovalsStage *stage = stageOnFirstDraft();
        if (!stage)
            return nullptr;
        QTest::mouseClick(stageButton(stage, QStringLiteral("rejectButton")), Qt::LeftButton);
        if (!test::waitUntil(
                [&] {
                    return focus() && focus()->objectName() == QLatin1String("reasonField")
                        && focus()->window()->objectName() == QLatin1String("rejectSheet");
                },
                waitMs))
            return nullptr;
        type(typed);
        return focus();
    }

    // How often the section changes while it lives.
    struct SectionChanges : QObject {
        explicit SectionChanges(AppRouter &router)
        {
            connect(&router, &AppRouter::sectionChanged, this, [this] { ++count; });
        }
        int count = 0;
    };

    // The Reject sheet holding `words` when `ask` asks for another page: the sheet stays, with
    // its words, and the page under it. The sheet's field, or null; `changes` counts from the
    // ask on.
    QPointer<QWidget> heldBehindRejectSheet(
        const QString &words, const std::function<void()> &ask, SectionChanges &changes)
    {
        const QPointer<QWidget> field = rejectSheetHolding(words);
        EXPECT_NE(field, nullptr) << "focus is on " << describe(focus()).toStdString();
        if (!field)
            return nullptr;
        const QPointer<QWidget> sheet = field->window();
        changes.count = 0;
        ask();
        test::runQueued();
        const bool kept = sheet && sheet->isVisible() && field;
        EXPECT_TRUE(kept) << "the sheet went";
        EXPECT_EQ(router().section(), Section::approvals);
        EXPECT_FALSE(router().showNewTicket());
        return kept ? field : nullptr;
    }

    // The reply field of the conversation shown, once it is there.
    ComposerField *shownReply() const
    {
        QWidget *detail = split() ? split()->detailScreen() : nullptr;
        auto *field = detail ? detail->findChild<ComposerField *>() : nullptr;
        return field && field->isVisible() ? field : nullptr;
    }

    // The reads of one conversation each, by the service's log.
    qsizetype conversationsRead() const
    {
        static const QRegularExpression conversation(
            QStringLiteral("^/api/v1/app/tickets/[0-9]+$"));
        return served(QStringLiteral("GET"), conversation);
    }
};

// The sheets a page owns: each goes with its page where the link shows another screen.
TEST_F(LinkOverSheetTest, ALinkWaitsUntilAPagesSheetHoldingTypedWordsCloses)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    struct Case {
        const char *sheet;
        // The sheet's name, and the field it opens on.
        QString name;
        QString field;
        // Shows the page and opens its sheet.
        std::function<void()> openSheet;
    };
    const Case cases[] = {
        {"the stage's Reject", QStringLiteral("rejectSheet"), QStringLiteral("reasonField"),
            [&] {
                ApprovalsStage *stage = stageOnFirstDraft();
                ASSERT_NE(stage, nullptr);
                QTest::mouseClick(
                    stageButton(stage, QStringLiteral("rejectButton")), Qt::LeftButton);
            }},
        {"the stage's Edit", QStringLiteral("editSheet"), QStringLiteral("draftEditor"),
            [&] {
                ApprovalsStage *stage = stageOnFirstDraft();
                ASSERT_NE(stage, nullptr);
                QTest::mouseClick(stageButton(stage, QStringLiteral("editButton")), Qt::LeftButton);
            }},
        {"New API key", QStringLiteral("apiKeySheet"), QStringLiteral("fieldInput"),
            [&] {
                router().setSection(Section::settings);
                router().setSettingsPage(SettingsPage::apiKeys);
                QWidget *create = nullptr;
                ASSERT_TRUE(test::waitUntil(
                    [&] {
                        QWidget *page = split() ? split()->detailScreen() : nullptr;
                        create = page ? page->findChild<QWidget *>(QStringLiteral("createKey"))
                                      : nullptr;
                        // Laid out, so a click lands on it.
                        return create && create->isVisible() && !create->size().isEmpty();
                    },
                    waitMs));
                QTest::mouseClick(static_cast<QAbstractButton *>(create), Qt::LeftButton);
            }},
    };
    const QList<Ticket> tickets = mainView()->stores()->inbox().tickets();
    ASSERT_GT(tickets.size(), qsizetype(std::size(cases)) * arrivals().size());
    int index = 0;
    for (const Arrival &arrival : arrivals()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.sheet);
            SCOPED_TRACE(arrival.what);
            // A ticket not open now, another for each case.
            const qint64 linked = tickets.at(tickets.size() - 1 - index++).id;
            ASSERT_NE(router().ticketId(), linked);
            c.openSheet();
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(test::waitUntil(
                [&] {
                    return focus() && focus()->objectName() == c.field
                        && focus()->window()->objectName() == c.name;
                },
                waitMs))
                << "focus is on " << describe(focus()).toStdString();
            const QPointer<QWidget> field = focus();
            const QPointer<QWidget> sheet = field->window();
            ASSERT_NE(qobject_cast<TLSheet *>(sheet.data()), nullptr);
            ASSERT_NE(sheet->parentWidget(), window.get())
                << "a sheet of a page, not of the window";
            const Section section = router().section();

            type(QStringLiteral("Held until "));
            arrival.arrive(linked);
            test::runQueued();
            const bool kept = sheet && sheet->isVisible() && field;
            EXPECT_TRUE(kept) << "the destination took the sheet";
            // Taken, the link was acted on: the next sheet starts from there.
            if (!kept)
                continue;
            EXPECT_TRUE(typed(field).contains(QStringLiteral("Held until ")));
            EXPECT_EQ(router().section(), section);
            EXPECT_NE(router().ticketId(), linked);

            // The keys typed next go on into the sheet, not to the list behind it.
            type(QStringLiteral("the sheet closes"));
            test::runQueued();
            ASSERT_TRUE(sheet && sheet->isVisible());
            ASSERT_TRUE(field);
            EXPECT_TRUE(typed(field).contains(QStringLiteral("Held until the sheet closes")))
                << typed(field).toStdString();
            EXPECT_EQ(focus(), field.data()) << "focus is on " << describe(focus()).toStdString();
            EXPECT_EQ(router().section(), section);
            EXPECT_NE(router().ticketId(), linked);

            // Closed: the destination is acted on.
            press(Qt::Key_Escape);
            ASSERT_TRUE(test::waitUntil([&] { return !sheet || !sheet->isVisible(); }, waitMs));
            EXPECT_TRUE(test::waitUntil([&] { return showsTicket(linked); }, waitMs))
                << "the destination was not acted on after the sheet closed";
            if (HasFatalFailure())
                return;
        }
    }
}

// The tray panel's Inbox and New ticket, Ctrl+, and every key of the Go menu and New Ticket (the
// commands that reach the sheet) while the stage's Reject sheet holds typed words: the sheet keeps
// its words and the keys, and the page changes once, after the sheet closed. Asked one after
// another, only the last is acted on.
TEST_F(LinkOverSheetTest, TheTraysButtonsAndCommandsWaitUntilASheetHoldingTypedWordsCloses)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    // As the tray icon opens it, and as the program follows its buttons.
    MenuBarView panel(session(), router());
    QObject::connect(&panel, &MenuBarView::openMainWindow, window.get(),
        [this](bool) { window->bringForward(); });
    ASSERT_TRUE(test::waitUntil([&] { return panel.readSnapshot().has_value(); }, waitMs));
    const auto panelButton = [&](const char *name) {
        panel.popUp(QRect());
        auto *button = panel.findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(panel.isVisible());
    };
    struct Case {
        const char *what;
        std::function<void()> ask;
        // Where the page is once the sheet closed.
        std::function<bool()> arrived;
        // How often the section changed on the way there.
        int sectionChanges = 1;
    };
    const Case cases[] = {
        {"the tray's Inbox", [&] { panelButton("panelInbox"); },
            [&] { return router().section() == Section::inbox && !router().showNewTicket(); }},
        {"the tray's New ticket", [&] { panelButton("panelNewTicket"); },
            [&] {
                return router().section() == Section::inbox && router().showNewTicket()
                    && mainView()->newTicketSheet() && mainView()->newTicketSheet()->isVisible();
            }},
        {"Ctrl+,", [&] { press(Qt::Key_Comma, Qt::ControlModifier); },
            [&] { return router().section() == Section::settings; }},
        {"all three, Ctrl+, last",
            [&] {
                panelButton("panelInbox");
                panelButton("panelNewTicket");
                press(Qt::Key_Comma, Qt::ControlModifier);
            },
            [&] { return router().section() == Section::settings && !router().showNewTicket(); }},
        // The Go menu's keys and New Ticket's.
        {"Ctrl+1", [&] { press(Qt::Key_1, Qt::ControlModifier); },
            [&] { return router().section() == Section::inbox && !router().showNewTicket(); }},
        {"Ctrl+7", [&] { press(Qt::Key_7, Qt::ControlModifier); },
            [&] { return router().section() == Section::vault; }},
        {"Ctrl+8", [&] { press(Qt::Key_8, Qt::ControlModifier); },
            [&] { return router().section() == Section::settings; }},
        {"Ctrl+Alt+1", [&] { press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier); },
            [&] { return router().section() == Section::roadmap; }},
        // Over the page as it is.
        {"Ctrl+N", [&] { press(Qt::Key_N, Qt::ControlModifier); },
            [&] {
                return router().section() == Section::approvals && router().showNewTicket()
                    && mainView()->newTicketSheet() && mainView()->newTicketSheet()->isVisible();
            },
            0},
        {"Ctrl+N, Ctrl+3, Ctrl+, then Ctrl+4 last",
            [&] {
                press(Qt::Key_N, Qt::ControlModifier);
                press(Qt::Key_3, Qt::ControlModifier);
                press(Qt::Key_Comma, Qt::ControlModifier);
                press(Qt::Key_4, Qt::ControlModifier);
            },
            [&] { return router().section() == Section::reports && !router().showNewTicket(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SectionChanges sectionChanges(router());
        const QPointer<QWidget> field
            = heldBehindRejectSheet(QStringLiteral("Held until "), c.ask, sectionChanges);
        ASSERT_NE(field, nullptr);
        const QPointer<QWidget> sheet = field->window();
        // The keys stay with the sheet: what is typed next goes on into it.
        type(QStringLiteral("the sheet closes"));
        test::runQueued();
        EXPECT_EQ(focus(), field.data()) << "focus is on " << describe(focus()).toStdString();
        EXPECT_TRUE(typed(field).contains(QStringLiteral("Held until the sheet closes")))
            << typed(field).toStdString();
        EXPECT_EQ(sectionChanges.count, 0);

        press(Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return !sheet || !sheet->isVisible(); }, waitMs));
        EXPECT_TRUE(test::waitUntil(c.arrived, waitMs));
        test::runQueued();
        EXPECT_EQ(sectionChanges.count, c.sectionChanges);
        if (QDialog *made = mainView()->newTicketSheet(); made && made->isVisible()) {
            made->reject();
            ASSERT_TRUE(test::waitUntil([&] { return !router().showNewTicket(); }, waitMs));
        }
    }
}

// A destination held behind a sheet's typed words, the words deleted, and a destination asked
// again: the page changes at once, to the one asked last, and only once.
TEST_F(LinkOverSheetTest, AWayAskedAgainOnceTheSheetsWordsAreGoneGoesAtOnce)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    const QList<Ticket> tickets = mainView()->stores()->inbox().tickets();
    ASSERT_GE(tickets.size(), 2);
    struct Case {
        const char *what;
        std::function<void()> first;
        std::function<void()> again;
        std::function<bool()> arrived;
    };
    const qint64 linked = tickets.constLast().id;
    const Case cases[] = {
        {"Ctrl+, twice", [&] { press(Qt::Key_Comma, Qt::ControlModifier); },
            [&] { press(Qt::Key_Comma, Qt::ControlModifier); },
            [&] { return router().section() == Section::settings; }},
        {"a link twice", [&] { linkArrives(linked); }, [&] { linkArrives(linked); },
            [&] { return showsTicket(linked); }},
        {"Ctrl+, then Ctrl+5", [&] { press(Qt::Key_Comma, Qt::ControlModifier); },
            [&] { press(Qt::Key_5, Qt::ControlModifier); },
            [&] { return router().section() == Section::crew; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SectionChanges sectionChanges(router());
        const QPointer<QWidget> field
            = heldBehindRejectSheet(QStringLiteral("Too long"), c.first, sectionChanges);
        ASSERT_NE(field, nullptr);
        const QPointer<QWidget> sheet = field->window();

        // The words deleted, as a person does: every letter, back to the field as it opened.
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Backspace);
        ASSERT_TRUE(field);
        ASSERT_EQ(typed(field), QString());
        test::runQueued();
        EXPECT_EQ(router().section(), Section::approvals) << "deleting the words changed the page";

        c.again();
        EXPECT_TRUE(test::waitUntil(c.arrived, waitMs)) << "the page stayed";
        EXPECT_TRUE(test::waitUntil([&] { return !sheet || !sheet->isVisible(); }, waitMs));
        test::runQueued();
        EXPECT_EQ(sectionChanges.count, 1);
        if (HasFatalFailure())
            return;
    }
}

// Thousands of links behind a sheet (a script, a stuck key on a link): once it closed, the last
// one opens, read once, and none of the others is read at all.
TEST_F(LinkOverSheetTest, OfTheLinksHeldBehindASheetOnlyTheLastOpens)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    const QList<Ticket> tickets = mainView()->stores()->inbox().tickets();
    ASSERT_GE(tickets.size(), 3);
    const QPointer<QWidget> field = rejectSheetHolding(QStringLiteral("Held"));
    ASSERT_NE(field, nullptr) << "focus is on " << describe(focus()).toStdString();
    const QPointer<QWidget> sheet = field->window();
    const qsizetype readBefore = conversationsRead();

    constexpr int links = 2'000;
    qint64 last = 0;
    for (int i = 0; i < links; ++i) {
        last = tickets.at(i % tickets.size()).id;
        context->openURL(NotificationRouter::url(Route::ticket(last)).toString());
    }
    test::runQueued();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(typed(field), QStringLiteral("Held"));
    EXPECT_EQ(conversationsRead(), readBefore);

    press(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !sheet || !sheet->isVisible(); }, waitMs));
    EXPECT_TRUE(test::waitUntil([&] { return showsTicket(last); }, waitMs));
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(conversationsRead() - readBefore, 1);
}

// A reply being typed is no sheet: a destination opens at once. The letters typed after it
// opened, while the keys go on, never reach the reply of the ticket it opened (another
// customer's); they reach no other ticket either.
TEST_F(LinkOverSheetTest, LettersTypedAfterADestinationOpensNeverReachItsReply)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    const QList<Ticket> tickets = mainView()->stores()->inbox().tickets();
    ASSERT_GE(tickets.size(), 4);
    int index = 0;
    for (const Arrival &arrival : arrivals()) {
        SCOPED_TRACE(arrival.what);
        const qint64 writing = tickets.at(index++).id;
        const qint64 linked = tickets.at(tickets.size() - index).id;
        router().openTicket(writing);
        ComposerField *reply = nullptr;
        ASSERT_TRUE(test::waitUntil(
            [&] { return showsTicket(writing) && (reply = shownReply()) != nullptr; }, waitMs));
        reply->setFocus(Qt::MouseFocusReason);
        type(QStringLiteral("Thanks for "));
        ASSERT_EQ(reply->toPlainText(), QStringLiteral("Thanks for "));

        arrival.arrive(linked);
        type(QStringLiteral("waiting"));
        ASSERT_TRUE(test::waitUntil([&] { return showsTicket(linked) && shownReply(); }, waitMs));
        // The keys go on after the conversation has come whole.
        type(QStringLiteral(" on us"));
        test::runQueued();
        EXPECT_EQ(router().ticketId(), linked);
        EXPECT_EQ(shownReply()->toPlainText(), QString())
            << "the letters went into the reply to the linked ticket";
        EXPECT_NE(qobject_cast<ComposerField *>(focus()), shownReply());
        // The reply that was being typed is kept as it was left.
        router().openTicket(writing);
        EXPECT_TRUE(test::waitUntil(
            [&] {
                return showsTicket(writing) && shownReply()
                    && shownReply()->toPlainText() == QStringLiteral("Thanks for ");
            },
            waitMs))
            << (shownReply() ? shownReply()->toPlainText().toStdString() : "no reply field");
    }
}

// No sheet open, or one with nothing typed in it: the link, or a notification's destination, is
// acted on as it arrives.
TEST_F(LinkOverSheetTest, ALinkWithNoTypedSheetIsActedOnAtOnce)
{
    openAtTheList();
    if (HasFatalFailure())
        return;
    const QList<Ticket> tickets = mainView()->stores()->inbox().tickets();
    ASSERT_GE(tickets.size(), 2);

    router().setSection(Section::approvals);
    const qint64 first = tickets.constLast().id;
    linkArrives(first);
    EXPECT_EQ(router().section(), Section::inbox);
    EXPECT_EQ(router().ticketId(), first);
    EXPECT_TRUE(test::waitUntil([&] { return showsTicket(first); }, waitMs));
    router().setSection(Section::approvals);
    destinationArrives(first);
    EXPECT_EQ(router().section(), Section::inbox) << "a notification's destination waited";

    ApprovalsStage *stage = stageOnFirstDraft();
    ASSERT_NE(stage, nullptr);
    QTest::mouseClick(stageButton(stage, QStringLiteral("rejectButton")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] { return focus() && focus()->objectName() == QLatin1String("reasonField"); }, waitMs));
    const qint64 second = tickets.at(tickets.size() - 2).id;
    linkArrives(second);
    EXPECT_EQ(router().section(), Section::inbox);
    EXPECT_EQ(router().ticketId(), second);
    EXPECT_TRUE(test::waitUntil([&] { return showsTicket(second); }, waitMs));
}

} // namespace link_over_sheet_test
} // namespace tolvane
