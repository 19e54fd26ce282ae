#include "app/approvals/new_ticket_sheet.h"

#include "app/design/button.h"
#include "tests/app/approvals/approvals_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/component_pixels.h"
#include "tests/support/fit_check.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/wait.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

namespace tolvane {
namespace new_ticket_sheet_test {

using test::FakeService;
using test::waitUntil;
using Reply = FakeService::Reply;

class NewTicketSheetTest : public test::ApprovalsFixture {
protected:
    NewTicketSheetTest() : inbox(*client, DiskCache(home.path() + "/cache"), Defaults::inMemory())
    {
        router.setSection(Section::approvals);
        router.setShowNewTicket(true);
    }
    QPointer<NewTicketSheet> open()
    {
        // The open tickets were read when the inbox first showed: a new ticket is told from them.
        if (!inbox.hasLoaded()) {
            service.enqueueFor("/api/v1/app/tickets",
                Reply::json(R"({"data":[],"page":1,"totalPages":1,"totalDocs":0})"));
            test::await(inbox.load(true));
            service.clear();
        }
        auto *sheet = new NewTicketSheet(inbox, router);
        sheet->show();
        return sheet;
    }
    // The answer to the next creation, after the read of the open tickets right before it.
    void answerCreation(Reply reply)
    {
        service.enqueueFor("/api/v1/app/tickets",
            Reply::json(R"({"data":[],"page":1,"totalPages":1,"totalDocs":0})"));
        service.enqueueFor("/api/v1/app/tickets", std::move(reply));
    }
    void type(NewTicketSheet &sheet, const QString &email, const QString &subject)
    {
        QTest::keyClicks(sheet.emailField(), email);
        QTest::keyClicks(sheet.subjectField(), subject);
    }
    // A sheet of its own creates `subject` for `email`, whose outcome is left unknown: one POST,
    // the sheet stays open with the words of an unknown outcome, opens no ticket and keeps what
    // was typed.
    void expectCreationKeptInDoubt(
        const QString &email, const QString &subject, const QString &message)
    {
        const QString path = QStringLiteral("/api/v1/app/tickets");
        const int posts = service.count("POST", path);
        QPointer<NewTicketSheet> sheet = open();
        type(*sheet, email, subject);
        sheet->messageEditor()->setPlainText(message);
        QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheet && !sheet->isBusy() && sheet->error(); }));
        EXPECT_EQ(*sheet->error(),
            "No answer from the service: the ticket may have been created. Check the open "
            "tickets before creating it again.");
        EXPECT_FALSE(closed(sheet));
        EXPECT_EQ(router.ticketId(), std::nullopt);
        EXPECT_EQ(sheet->subjectField()->text(), subject);
        EXPECT_EQ(sheet->messageEditor()->toPlainText(), message);
        EXPECT_EQ(service.count("POST", path), posts + 1);
        delete sheet.data();
    }
    const FakeService::Request *creation() const
    {
        for (const auto &request : service.requests()) {
            if (request.method == "POST" && request.path == "/api/v1/app/tickets")
                return &request;
        }
        return nullptr;
    }
    static bool closed(const QPointer<NewTicketSheet> &sheet)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return sheet.isNull();
    }
    bool inboxReloaded() const
    {
        return std::any_of(service.requests().cbegin(), service.requests().cend(),
            [](const auto &r) { return r.method == "GET" && r.path == "/api/v1/app/tickets"; });
    }

    QTemporaryDir home;
    InboxStore inbox;
};

// The sheet's fields are the design's field well, as every field is: the edge is the accent
// while a field has focus, and the focus ring shows only when that focus came from the keyboard.
TEST_F(NewTicketSheetTest, FieldsAreTheDesignsFieldWell)
{
    QPointer<NewTicketSheet> sheet = open();
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    const auto pixel = [&](QWidget *field, int x, Scheme scheme) {
        QWidget *well = field->parentWidget();
        return test::render(*sheet, scheme)
            .pixelColor(well->mapTo(sheet.data(), QPoint(x, well->height() / 2)));
    };
    for (QWidget *field : {static_cast<QWidget *>(sheet->subjectField()),
             static_cast<QWidget *>(sheet->messageEditor())}) {
        SCOPED_TRACE(field->objectName().toStdString());
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_TRUE(field->hasFocus());
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            EXPECT_TRUE(test::near(pixel(field, 0, scheme), TL::accent.resolve(scheme), 24))
                << test::describe(pixel(field, 0, scheme)) << " for the focused edge";
            EXPECT_TRUE(test::near(pixel(field, 1, scheme), TL::well.resolve(scheme), 8))
                << test::describe(pixel(field, 1, scheme)) << " with no ring after a click";
            EXPECT_TRUE(test::near(
                pixel(sheet->nameField(), 0, scheme), TL::controlEdge.resolve(scheme), 24))
                << test::describe(pixel(sheet->nameField(), 0, scheme)) << " for a resting edge";
        }
        sheet->nameField()->setFocus(Qt::MouseFocusReason);
        field->setFocus(Qt::TabFocusReason);
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            EXPECT_TRUE(test::near(pixel(field, 1, scheme), TL::focusRing.resolve(scheme), 24))
                << test::describe(pixel(field, 1, scheme)) << " on keyboard focus";
        }
    }
    sheet->close();
}

TEST_F(NewTicketSheetTest, TheRequestCarriesOptionalFieldsOnlyWhenGiven)
{
    struct Case {
        const char *what;
        QString name;
        QString body;
        int priority; // index in the picker; -1 leaves it untouched
        QJsonObject expected;
    };
    const QJsonObject base{{"subject", " Order late"}, {"customerEmail", "ava@example.com"}};
    const auto with = [&](std::initializer_list<std::pair<const char *, QString>> extra) {
        QJsonObject body = base;
        for (const auto &[key, value] : extra)
            body.insert(QString::fromLatin1(key), value);
        return body;
    };
    const Case cases[] = {
        {"untouched", {}, {}, -1, with({{"priority", "normal"}})},
        {"name and message", "Ava", "Hello\nthere", 0,
            with({{"customerName", "Ava"}, {"body", "Hello\nthere"}, {"priority", "urgent"}})},
        {"spaces are sent as typed", "  ", " ", 3,
            with({{"customerName", "  "}, {"body", " "}, {"priority", "low"}})},
    };
    for (const Case &c : cases) {
        service.clear();
        QPointer<NewTicketSheet> sheet = open();
        type(*sheet, "ava@example.com", " Order late");
        QTest::keyClicks(sheet->nameField(), c.name);
        sheet->messageEditor()->setPlainText(c.body);
        if (c.priority >= 0)
            sheet->priorityPicker()->setCurrentIndex(c.priority);
        QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return creation() != nullptr; })) << c.what;
        EXPECT_EQ(creation()->json().toObject(), c.expected) << c.what;
        ASSERT_TRUE(waitUntil([&] { return closed(sheet); })) << c.what;
    }
}

TEST_F(NewTicketSheetTest, CreatingLandsOnTheNewTicket)
{
    QPointer<NewTicketSheet> sheet = open();
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    EXPECT_EQ(sheet->createButton()->text(), "Create ticket");
    EXPECT_EQ(sheet->priorityPicker()->currentText(), "Normal");
    type(*sheet, "ava@example.com", "Order late");
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    answerCreation(Reply::data(R"({"ticketId":900})").after(150));
    // Return creates.
    QTest::keyClick(sheet->subjectField(), Qt::Key_Return);
    EXPECT_TRUE(sheet->isBusy());
    EXPECT_EQ(sheet->createButton()->text(), "Creating…");
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return closed(sheet); }));
    EXPECT_TRUE(inboxReloaded());
    EXPECT_EQ(router.section(), Section::inbox);
    EXPECT_EQ(router.ticketId(), 900);
    EXPECT_FALSE(router.showNewTicket());
}

// A ticket created with the answer cut short, or answered by a gateway after the service made it:
// the newest tickets are read again, and Create does nothing meanwhile. Found, it counts as
// created: the sheet closes on it, and one ticket was made. A read that fails too says that the
// ticket may have been created, and only then offers Create again.
TEST_F(NewTicketSheetTest, ACreationWhoseAnswerWasLostIsReadAgainAndNeverSentTwice)
{
    const QString path = QStringLiteral("/api/v1/app/tickets");
    struct Case {
        const char *name;
        int gateway; // 0: a 200 cut short
        bool readFails;
        qint64 made; // the ticket the service makes
    };
    for (const Case &c :
        {Case{"a 200 cut short", 0, false, 126}, Case{"a gateway's 502", 502, false, 127},
            Case{"a gateway's 504, and the read fails", 504, true, 128}}) {
        SCOPED_TRACE(c.name);
        service.clear();
        router.setSection(Section::approvals);
        router.setTicketId(std::nullopt);
        router.setShowNewTicket(true);
        QPointer<NewTicketSheet> sheet = open();
        type(*sheet, "ava@example.com", "Order late");
        const QByteArray made = QByteArray::number(c.made);
        const QByteArray listed = R"({"data":[{"id":)" + made
            + R"(,"subject":"Order late","status":"active","customer":{"email":"ava@example.com"}}],)"
              R"("page":1,"totalPages":1,"totalDocs":1})";
        const qsizetype posts = service.count("POST", path);
        const qsizetype reads = service.count("GET", path);
        // The open tickets as read right before the creation: without it.
        service.enqueueFor(
            path, Reply::json(R"({"data":[],"page":1,"totalPages":1,"totalDocs":0})"));
        service.enqueueFor(path, Reply::data(R"({"ticketId":)" + made + '}'));
        service.loseAnswer("POST", path, c.gateway);
        // Its conversation, read to confirm it: made with no first message.
        service.route("GET", path + '/' + QString::number(c.made),
            Reply::data(R"({"ticket":{"id":)" + made
                + R"(,"status":"active"},"timeline":[],"pendingDrafts":[]})"));
        for (int read = 0; read < 2; ++read) {
            service.enqueueFor(path,
                c.readFails ? Reply::error(500, "boom", "Server trouble").after(100)
                            : Reply::json(listed).after(100));
        }
        QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
        // Read before and after the creation.
        ASSERT_TRUE(waitUntil([&] { return service.count("GET", path) == reads + 2; }));
        // A second press while the read is on its way sends nothing.
        EXPECT_TRUE(sheet->isBusy());
        EXPECT_FALSE(sheet->createButton()->isEnabled());
        QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
        if (!c.readFails) {
            ASSERT_TRUE(waitUntil([&] { return closed(sheet); }));
            EXPECT_EQ(router.section(), Section::inbox);
            EXPECT_EQ(router.ticketId(), c.made);
            EXPECT_EQ(inbox.tickets().value(0).id, c.made);
        } else {
            ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy(); }));
            ASSERT_TRUE(sheet->error().has_value());
            EXPECT_EQ(*sheet->error(),
                "No answer from the service, and the open tickets could not be read: the ticket "
                "may have been created. Check them before creating it again.");
            EXPECT_TRUE(sheet->createButton()->isEnabled());
            delete sheet.data();
        }
        EXPECT_EQ(service.count("POST", path), posts + 1);
    }
}

// Return held four seconds in the subject field, where it presses Create, on a creation answered
// by a gateway after the service made it and whose reads fail: one ticket sent, however long
// after Create was offered again beside its words the repeats arrive, straight from the keyboard
// and through a screen reader's late copies.
TEST_F(NewTicketSheetTest, AReturnHeldOnCreateSendsOneTicket)
{
    const QString path = QStringLiteral("/api/v1/app/tickets");
    using Through = test::KeyboardClock::Through;
    for (const Through through : {Through::keyboard, Through::reader}) {
        SCOPED_TRACE(through == Through::reader ? "a reader listening" : "the keyboard");
        service.clear();
        router.setSection(Section::approvals);
        router.setTicketId(std::nullopt);
        router.setShowNewTicket(true);
        QPointer<NewTicketSheet> sheet = open();
        type(*sheet, "ava@example.com", "Order late");
        service.enqueueFor(
            path, Reply::json(R"({"data":[],"page":1,"totalPages":1,"totalDocs":0})"));
        service.enqueueFor(path, Reply::data(R"({"ticketId":130})"));
        service.loseAnswer("POST", path, 502);
        for (int read = 0; read < 2; ++read)
            service.enqueueFor(path, Reply::error(500, "boom", "Server trouble"));
        const qsizetype posts = service.count("POST", path);
        clock.look();
        clock.hold(
            sheet->subjectField(), Qt::Key_Return, Qt::NoModifier, 4000,
            [&] { ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isBusy(); })); }, through);
        EXPECT_EQ(service.count("POST", path), posts + 1);
        ASSERT_FALSE(sheet.isNull());
        EXPECT_TRUE(sheet->error().has_value());
        delete sheet.data();
    }
}

// With the service no longer answering, the words that the ticket may have been created show as
// the creation's deadline passes, while the open tickets are still being read again, and Create
// does nothing meanwhile. What that read finds then takes their place: the ticket listed, the
// sheet closes on it; nothing new, or no list at all, Create is offered again beside the words.
TEST_F(NewTicketSheetTest, TheWordsOfACreationLeftUnansweredShowAtItsDeadline)
{
    const QString path = QStringLiteral("/api/v1/app/tickets");
    const QByteArray none = R"({"data":[],"page":1,"totalPages":1,"totalDocs":0})";
    const QString unanswered = QStringLiteral("No answer from the service: the ticket may have "
                                              "been created. Check the open tickets before "
                                              "creating it again.");
    struct Case {
        const char *name;
        Reply read;                  // the open tickets read after the creation
        std::optional<QString> said; // none: the sheet closed on the ticket
    };
    int made = 900;
    for (const Case &c : {
             Case{"the ticket listed",
                 Reply::json(R"({"data":[{"id":901,"subject":"Order late","status":"active",)"
                             R"("customer":{"email":"ava@example.com"}}],)"
                             R"("page":1,"totalPages":1,"totalDocs":1})"),
                 std::nullopt},
             Case{"nothing new listed", Reply::json(none), unanswered},
             Case{"the read fails too", Reply::error(500, "boom", "Server trouble"),
                 "No answer from the service, and the open tickets could not be read: the "
                 "ticket may have been created. Check them before creating it again."},
         }) {
        SCOPED_TRACE(c.name);
        ++made;
        router.setSection(Section::approvals);
        router.setTicketId(std::nullopt);
        router.setShowNewTicket(true);
        APIClient impatient(context, &network, {.requestTimeout = test::impatientTimeout});
        InboxStore unanswering(impatient,
            DiskCache(home.path() + QStringLiteral("/impatient-%1").arg(made)),
            Defaults::inMemory());
        service.enqueueFor(path, Reply::json(none));
        test::await(unanswering.load(true));
        QPointer<NewTicketSheet> sheet = new NewTicketSheet(unanswering, router);
        sheet->show();
        type(*sheet, "ava@example.com", "Order late");
        service.route("GET", path, c.read);
        // The ticket's conversation, read to confirm it: made with no first message.
        service.route("GET", path + "/901",
            Reply::data(R"({"ticket":{"id":901,"status":"active"},"timeline":[],)"
                        R"("pendingDrafts":[]})"));
        service.enqueueFor(path, Reply::json(none)); // read right before the creation
        service.hold("POST", path);
        const int posts = service.count("POST", path);
        QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return service.count("POST", path) == posts + 1; }));
        service.hold("GET", path);
        const int reads = service.count("GET", path);
        ASSERT_TRUE(waitUntil([&] { return service.count("GET", path) == reads + 1; }));
        // The read after the deadline is held: the words stand, and Create is not offered again.
        EXPECT_EQ(sheet->error(), unanswered);
        EXPECT_TRUE(sheet->errorLine()->isVisible());
        EXPECT_TRUE(sheet->isBusy());
        EXPECT_FALSE(sheet->createButton()->isEnabled());
        service.releaseHeld();
        if (!c.said) {
            ASSERT_TRUE(waitUntil([&] { return closed(sheet); }));
            EXPECT_EQ(router.section(), Section::inbox);
            EXPECT_EQ(router.ticketId(), 901);
        } else {
            ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy(); }));
            EXPECT_EQ(sheet->error(), c.said);
            EXPECT_EQ(sheet->errorLine()->text(), *c.said);
            EXPECT_TRUE(sheet->createButton()->isEnabled());
            EXPECT_EQ(router.ticketId(), std::nullopt);
            delete sheet.data();
        }
        EXPECT_EQ(service.count("POST", path), posts + 1);
        // Nothing of this client's is on its way when it goes.
        ASSERT_TRUE(requestsSettled());
        service.clear();
    }
}

// With Closed or Spam shown, or a search typed, a new ticket refused by a gateway before the
// service saw it is never taken for the open ticket of the same subject and address: the sheet
// stays open over what was typed, with the words of an unknown outcome.
TEST_F(NewTicketSheetTest, ARefusedCreationIsNeverTakenForAnOpenTicketOfTheSameSubject)
{
    const QString path = QStringLiteral("/api/v1/app/tickets");
    service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
        if (r.method == "POST" && r.path == path)
            return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
        if (r.method == "GET" && r.path == path + "/search")
            return Reply::data("[]");
        if (r.method != "GET" || r.path != path)
            return std::nullopt;
        const QByteArray row = r.query.contains("status=closed")
            ? R"({"id":50,"subject":"Other","status":"closed","customer":{"email":"x@example.com"}})"
            : r.query.contains("status=spam")
            ? R"({"id":119,"subject":"Win","status":"active","spam":true,)"
              R"("customer":{"email":"y@example.com"}})"
            : R"({"id":136,"subject":"Order late","status":"active",)"
              R"("customer":{"email":"ava@example.com"}})";
        return Reply::json(R"({"data":[)" + row + R"(],"page":1,"totalPages":1,"totalDocs":1})");
    });
    test::await(inbox.load(true));
    for (const char *shown : {"Closed", "Spam", "a search"}) {
        SCOPED_TRACE(shown);
        if (QByteArray(shown) == "a search")
            test::await(inbox.search("Order late"));
        else
            inbox.setFilter(QByteArray(shown) == "Closed" ? InboxStore::Filter::Closed
                                                          : InboxStore::Filter::Spam);
        ASSERT_TRUE(waitUntil([&] { return !inbox.isLoading(); }));
        router.setTicketId(std::nullopt);
        ASSERT_NO_FATAL_FAILURE(
            expectCreationKeptInDoubt("ava@example.com", "Order late", "It has not arrived."));
    }
}

// With Closed shown, a ticket of the same subject and address reached the open tickets since the
// inbox last read them: made by the sheet a moment ago, or arrived from elsewhere. A new one
// refused by a gateway before the service saw it is never taken for that ticket: the sheet stays
// open over what was typed, with the words of an unknown outcome.
TEST_F(NewTicketSheetTest, ANewTicketIsNeverTakenForOneThatReachedTheOpenTicketsSinceTheirRead)
{
    const QString path = QStringLiteral("/api/v1/app/tickets");
    QList<QByteArray> listed;
    qint64 nextId = 126;
    bool gatewayBefore = false;
    const auto arrive = [&](const QString &subject, const QString &email) {
        const qint64 id = nextId++;
        listed.prepend(
            QJsonDocument(QJsonObject{{"id", id}, {"subject", subject}, {"status", "active"},
                              {"customer", QJsonObject{{"email", email}}}})
                .toJson(QJsonDocument::Compact));
        return id;
    };
    service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
        if (r.method == "POST" && r.path == path) {
            if (gatewayBefore)
                return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
            const QJsonObject sent = r.json().toObject();
            return Reply::data(R"({"ticketId":)"
                + QByteArray::number(arrive(
                    sent.value("subject").toString(), sent.value("customerEmail").toString()))
                + '}');
        }
        if (r.method != "GET" || r.path != path)
            return std::nullopt;
        const QByteArray rows = r.query.contains("status=closed") ? QByteArray() : listed.join(',');
        return Reply::json(R"({"data":[)" + rows + R"(],"page":1,"totalPages":1,"totalDocs":1})");
    });
    test::await(inbox.load(true));
    inbox.setFilter(InboxStore::Filter::Closed);
    ASSERT_TRUE(waitUntil([&] { return !inbox.isLoading(); }));
    struct Case {
        const char *name;
        const char *subject;
        bool madeHere;
    };
    for (const Case &c : {Case{"made by the sheet", "Tin arrived dented", true},
             Case{"arrived from elsewhere", "Lid missing", false}}) {
        SCOPED_TRACE(c.name);
        gatewayBefore = false;
        router.setSection(Section::approvals);
        router.setTicketId(std::nullopt);
        router.setShowNewTicket(true);
        if (c.madeHere) {
            QPointer<NewTicketSheet> first = open();
            type(*first, "ana@example.com", c.subject);
            QTest::mouseClick(first->createButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return closed(first); }));
            ASSERT_EQ(router.ticketId(), nextId - 1);
            router.setSection(Section::approvals);
            router.setTicketId(std::nullopt);
            router.setShowNewTicket(true);
        } else {
            arrive(c.subject, "ana@example.com");
        }
        gatewayBefore = true;
        ASSERT_NO_FATAL_FAILURE(
            expectCreationKeptInDoubt("ana@example.com", c.subject, "The tin came dented."));
    }
}

// Create offered again after a creation left in doubt, the read after it failing too: the rest of
// a double click (at 80 and 150 ms) and Return pressed twice, before the words were in view half
// a second, create nothing more. A press once they were seen reads first and, refused again,
// sends nothing and says so: the rest of that double click sends nothing either, as those words
// are new. A press once they were seen creates it anyway.
TEST_F(NewTicketSheetTest, CreateOfferedAgainTakesNoPressBeforeItsWordsWereSeen)
{
    const QString path = QStringLiteral("/api/v1/app/tickets");
    QPointer<NewTicketSheet> sheet = open();
    type(*sheet, "ava@example.com", "Order late");
    service.route("POST", path, Reply{502, "<html><body>502 Bad Gateway</body></html>", {}});
    service.route("GET", path, Reply::error(500, "boom", "Server trouble"));
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy() && sheet->error(); }));
    EXPECT_EQ(*sheet->error(),
        "No answer from the service, and the open tickets could not be read: the ticket may have "
        "been created. Check them before creating it again.");
    const auto pressAgainAtOnce = [&] {
        clock.advance(80);
        QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
        clock.advance(70);
        QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
        QTest::keyClick(sheet->subjectField(), Qt::Key_Return);
        QTest::keyClick(sheet->subjectField(), Qt::Key_Return);
        return waitUntil([&] { return !sheet->isBusy(); });
    };
    ASSERT_TRUE(pressAgainAtOnce());
    EXPECT_EQ(service.count("POST", path), 1);

    clock.look();
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return !sheet->isBusy() && sheet->error() && sheet->error()->startsWith("Could not check");
    }));
    EXPECT_EQ(service.count("POST", path), 1);
    ASSERT_TRUE(pressAgainAtOnce());
    EXPECT_EQ(service.count("POST", path), 1);
    clock.look();
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", path) == 2 && !sheet->isBusy(); }));
    delete sheet.data();
}

TEST_F(NewTicketSheetTest, AFailureKeepsTheSheetAndItsInput)
{
    test::AccessibleEventLog log;
    QPointer<NewTicketSheet> sheet = open();
    type(*sheet, "ava@example.com", "Order late");
    QTest::keyClicks(sheet->nameField(), "Ava");
    answerCreation(Reply::error(429, "rate_limited", "slow down"));
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet->error().has_value(); }));
    EXPECT_EQ(*sheet->error(), "Too many requests. Try again in a moment.");
    // Said as it shows, not only drawn.
    EXPECT_EQ(log.spoken(), QStringList{"Too many requests. Try again in a moment."});
    EXPECT_TRUE(sheet->errorLine()->isVisible());
    EXPECT_EQ(sheet->errorLine()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(sheet->isBusy());
    EXPECT_EQ(sheet->nameField()->text(), "Ava");
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    EXPECT_EQ(router.section(), Section::approvals);

    // The line stays through the next attempt and gives way to its message.
    answerCreation(Reply::error(403, "forbidden", "<b>Not in this workspace</b>").after(100));
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet->errorLine()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy(); }));
    EXPECT_EQ(sheet->errorLine()->text(), "<b>Not in this workspace</b>");
    sheet->close();
}

// Every field is named by its label, and Tab goes through them all and out of the message.
TEST_F(NewTicketSheetTest, TheFormByKeyboardAndScreenReader)
{
    QPointer<NewTicketSheet> sheet = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.data()));
    type(*sheet, "ava@example.com", "Order late");
    const QStringList findings = test::accessibilityFindings(sheet.data());
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    sheet->emailField()->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int step = 0; step < 7; ++step) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(
        visited.join(u' ').toStdString(), "email name subject priority firstMessage cancel create");
    EXPECT_TRUE(sheet->messageEditor()->toPlainText().isEmpty()) << "Tab typed into the message";
    // The fields are called by their labels; the priority list, whose name is its choice on
    // this desktop, is labelled by its caption.
    const auto name = [](QWidget *field) {
        return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name).toStdString();
    };
    EXPECT_EQ(name(sheet->emailField()), "Email");
    EXPECT_EQ(name(sheet->nameField()), "Name (optional)");
    EXPECT_EQ(name(sheet->subjectField()), "Subject");
    EXPECT_EQ(name(sheet->messageEditor()), "First message (optional)");
    const auto labels = QAccessible::queryAccessibleInterface(sheet->priorityPicker())
                            ->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first->text(QAccessible::Name).toStdString(), "Priority");
    sheet->close();
}

TEST_F(NewTicketSheetTest, CancellingWhileCreatingStillLandsOnTheTicket)
{
    QPointer<NewTicketSheet> sheet = open();
    type(*sheet, "ava@example.com", "Order late");
    answerCreation(Reply::data(R"({"ticketId":900})").after(200));
    QTest::mouseClick(sheet->createButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(router.showNewTicket());
    // Gone from the screen at once; the sheet itself stays until the creation under way ends.
    EXPECT_TRUE(sheet->isHidden());
    EXPECT_FALSE(closed(sheet));
    EXPECT_EQ(router.section(), Section::approvals);
    ASSERT_TRUE(waitUntil([&] { return router.ticketId() == 900; }));
    EXPECT_EQ(router.section(), Section::inbox);
    EXPECT_TRUE(inboxReloaded());
    ASSERT_TRUE(waitUntil([&] { return closed(sheet); }));
}

TEST_F(NewTicketSheetTest, EscapeCancelsAndSendsNothing)
{
    QPointer<NewTicketSheet> sheet = open();
    type(*sheet, "ava@example.com", "Order late");
    QTest::keyClick(sheet->subjectField(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return closed(sheet); }));
    EXPECT_EQ(creation(), nullptr);
    EXPECT_FALSE(router.showNewTicket());
    EXPECT_EQ(router.section(), Section::approvals);
}

TEST_F(NewTicketSheetTest, ReturnDoesNothingWhileCreateIsDisabled)
{
    QPointer<NewTicketSheet> sheet = open();
    type(*sheet, "no-at-sign", "Order late");
    QTest::keyClick(sheet->subjectField(), Qt::Key_Return);
    ASSERT_TRUE(requestsSettled());
    EXPECT_FALSE(sheet.isNull());
    EXPECT_EQ(creation(), nullptr);
    EXPECT_GE(sheet->minimumWidth(), 620);
    EXPECT_GE(sheet->minimumHeight(), 540);
    sheet->close();
}

// Why "Create ticket" stays off for an address without "@": the rule shows under the field while
// the address breaks it, and the form still fits; nothing shows for an empty field.
TEST_F(NewTicketSheetTest, AnAddressWithoutItsAtSaysTheRuleBesideTheField)
{
    QPointer<NewTicketSheet> sheet = open();
    sheet->resize(sheet->minimumSize());
    const auto hintShown
        = [&] { return sheet->emailHint() && sheet->emailHint()->isVisibleTo(sheet); };
    EXPECT_FALSE(hintShown());
    type(*sheet, "jane", "Order late");
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    ASSERT_TRUE(hintShown());
    EXPECT_EQ(sheet->emailHint()->text(), "Write the whole address, with its @.");
    EXPECT_TRUE(test::fitsWithoutCuts(*sheet));
    // Beside its field: under it, in the field's column.
    const QRect field(sheet->emailField()->mapTo(sheet, QPoint()), sheet->emailField()->size());
    const QRect hint(sheet->emailHint()->mapTo(sheet, QPoint()), sheet->emailHint()->size());
    EXPECT_GE(hint.top(), field.bottom());
    EXPECT_LT(hint.left(), field.right());
    QTest::keyClicks(sheet->emailField(), "@example.com");
    EXPECT_FALSE(hintShown());
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    sheet->emailField()->clear();
    EXPECT_FALSE(hintShown());
    sheet->close();
}

} // namespace new_ticket_sheet_test
} // namespace tolvane
