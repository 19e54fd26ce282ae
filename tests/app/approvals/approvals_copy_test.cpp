#include "app/approvals/approvals_copy.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace approvals_copy_test {

PendingDraft titled(std::optional<qint64> ticket, std::optional<QString> subject)
{
    return PendingDraft{1, "ai_draft", "b", "draft", "t", ticket, std::move(subject), {}};
}

TEST(ApprovalsCopy, TicketTitles)
{
    struct Case {
        std::optional<qint64> ticket;
        std::optional<QString> subject;
        QString expected;
    };
    const Case cases[] = {
        {42, QStringLiteral("Where is my order?"), QStringLiteral("Where is my order?")},
        {42, QString(), QString()}, // an empty subject stays empty
        {42, std::nullopt, QStringLiteral("Ticket 42")},
        {std::nullopt, std::nullopt, QStringLiteral("Ticket ")},
        {std::nullopt, QStringLiteral("<b>bold</b>"), QStringLiteral("<b>bold</b>")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApprovalsCopy::ticketTitle(titled(c.ticket, c.subject)), c.expected)
            << c.expected.toStdString();
}

// What a listener hears first at a draft: which ticket, how the reply begins (its first line
// with text, in plain words, cut where the service sent much), and that approving pays when it
// does. The words around them are kept whole.
TEST(ApprovalsCopy, ASpokenDraftNamesItsTicketItsReplyAndWhatItPays)
{
    const Author agent{QStringLiteral("x402:base:0x8f3Ca1e2b4D5967aB1c2d3E4f5A6b7C8d9"), {}, {}};
    const QString longWord = QString(300, u'x');
    const QString longLine = QStringLiteral("word ").repeated(60);
    struct Case {
        const char *what;
        std::optional<QString> subject;
        QString body;
        std::optional<Author> author;
        QString expected;
    };
    const Case cases[] = {
        {"KELO's draft", QStringLiteral("Order #4821"),
            QStringLiteral("Hi Anna,\n\nIt ships today."), std::nullopt,
            QStringLiteral("Order #4821. Draft reply by KELO: Hi Anna.")},
        {"an outside agent's draft pays", QStringLiteral("Where is my parcel?"),
            QStringLiteral("Your parcel is on its way.\nTracking: 123"), agent,
            QStringLiteral("Where is my parcel? Draft reply by an outside agent: Your parcel is "
                           "on its way. Approving pays the agent from this ticket's reward.")},
        {"blank and marked-up lines", QStringLiteral("Refund"),
            QStringLiteral("\n  \n**Sorry** about [this](https://x.example)!\nMore"), std::nullopt,
            QStringLiteral("Refund. Draft reply by KELO: Sorry about this!")},
        {"an empty reply", QStringLiteral("Hello"), QString(), std::nullopt,
            QStringLiteral("Hello. Draft reply by KELO.")},
        {"a title holding a place marker", QStringLiteral("%2 off"), QStringLiteral("Yes"),
            std::nullopt, QStringLiteral("%2 off. Draft reply by KELO: Yes.")},
        {"a long line is cut after a word", QStringLiteral("Long"), longLine, std::nullopt,
            QStringLiteral("Long. Draft reply by KELO: ") + QStringLiteral("word ").repeated(22)
                + QStringLiteral("word\u2026")},
        {"one long word is cut in it", QStringLiteral("Word"), longWord, std::nullopt,
            QStringLiteral("Word. Draft reply by KELO: ") + QString(119, u'x')
                + QStringLiteral("\u2026")},
        {"a long subject is cut too", longWord, QStringLiteral("Yes"), std::nullopt,
            QString(119, u'x') + QStringLiteral("\u2026 Draft reply by KELO: Yes.")},
    };
    for (const Case &c : cases) {
        PendingDraft draft{1, "ai_draft", c.body, "draft", "t", 7, c.subject, c.author};
        EXPECT_EQ(ApprovalsCopy::spokenDraft(draft), c.expected) << c.what;
    }
    // A cut never splits a character made of two code units.
    PendingDraft emoji{1, "ai_draft",
        QStringLiteral("ab") + QStringLiteral("\U0001F600").repeated(100), "draft", "t", 7,
        QStringLiteral("E"), std::nullopt};
    const QString spoken = ApprovalsCopy::spokenDraft(emoji);
    ASSERT_TRUE(spoken.endsWith(QStringLiteral("\u2026")));
    EXPECT_TRUE(spoken.at(spoken.size() - 2).isLowSurrogate()) << spoken.toStdString();
}

// The title and the reply's start are each said as one sentence: a stop where they end none,
// and never a second one after a title or line that ends with its own mark, in whatever script.
TEST(ApprovalsCopy, ASpokenDraftSaysEachPartAsOneSentence)
{
    struct Case {
        QString subject;
        QString body;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Where is my parcel?"), QStringLiteral("Yes"),
            QStringLiteral("Where is my parcel? Draft reply by KELO: Yes.")},
        {QStringLiteral("Order #4821"), QStringLiteral("Shipped today!"),
            QStringLiteral("Order #4821. Draft reply by KELO: Shipped today!")},
        {QStringLiteral("Done."), QStringLiteral("Why?"),
            QStringLiteral("Done. Draft reply by KELO: Why?")},
        {QStringLiteral("Wow!"), QStringLiteral("Thanks,"),
            QStringLiteral("Wow! Draft reply by KELO: Thanks.")},
        {QStringLiteral("Still waiting\u2026"), QStringLiteral("Sorry\u2026"),
            QStringLiteral("Still waiting\u2026 Draft reply by KELO: Sorry\u2026")},
        {QStringLiteral("He said \u201CStop.\u201D"), QStringLiteral("(We did.)"),
            QStringLiteral("He said \u201CStop.\u201D Draft reply by KELO: (We did.)")},
        {QStringLiteral("Re: refund: "), QStringLiteral("Ok"),
            QStringLiteral("Re: refund. Draft reply by KELO: Ok.")},
        // Right to left: the Arabic question mark ends a sentence, a Hebrew title without a mark
        // is given a stop.
        {QStringLiteral("\u0623\u064A\u0646 \u0637\u0631\u062F\u064A\u061F"),
            QStringLiteral("\u0646\u0639\u0645"),
            QStringLiteral("\u0623\u064A\u0646 \u0637\u0631\u062F\u064A\u061F Draft reply by "
                           "KELO: \u0646\u0639\u0645.")},
        {QStringLiteral("\u05D4\u05D6\u05DE\u05E0\u05D4"), QStringLiteral("\u05DB\u05DF?"),
            QStringLiteral("\u05D4\u05D6\u05DE\u05E0\u05D4. Draft reply by KELO: \u05DB\u05DF?")},
        {QStringLiteral("\u4F60\u597D\uFF1F"), QString(),
            QStringLiteral("\u4F60\u597D\uFF1F Draft reply by KELO.")},
        // An empty subject leaves only who drafted it.
        {QString(), QStringLiteral("Hi"), QStringLiteral("Draft reply by KELO: Hi.")},
    };
    for (const Case &c : cases) {
        PendingDraft draft{1, "ai_draft", c.body, "draft", "t", 7, c.subject, std::nullopt};
        EXPECT_EQ(ApprovalsCopy::spokenDraft(draft), c.expected) << c.subject.toStdString();
    }
}

TEST(ApprovalsCopy, CountedLines)
{
    EXPECT_EQ(ApprovalsCopy::waitingSubtitle(0), QString());
    EXPECT_EQ(ApprovalsCopy::waitingSubtitle(3), "3 waiting");
    EXPECT_EQ(ApprovalsCopy::hiddenDrafts(1), "1 hidden draft");
    EXPECT_EQ(ApprovalsCopy::hiddenDrafts(3), "3 hidden drafts");
    EXPECT_EQ(ApprovalsCopy::discardTitle(3), "Discard 3 drafts?");
    EXPECT_EQ(ApprovalsCopy::discardButton(3), "Discard 3 drafts");
    EXPECT_EQ(ApprovalsCopy::discarded(1), "Discarded 1 draft");
    EXPECT_EQ(ApprovalsCopy::discarded(3), "Discarded 3 drafts");
    // The drafts a discard rejects are named: a few, then counted.
    EXPECT_EQ(ApprovalsCopy::discardedDrafts({titled(4, "Late parcel"), titled(9, std::nullopt)}),
        "The drafts for \u201CLate parcel\u201D, \u201CTicket 9\u201D.");
    QList<PendingDraft> many;
    for (int i = 1; i <= 5; ++i)
        many.append(titled(i, QStringLiteral("S%1").arg(i)));
    EXPECT_EQ(ApprovalsCopy::discardedDrafts(many),
        "The drafts for \u201CS1\u201D, \u201CS2\u201D, \u201CS3\u201D and 2 more.");
    EXPECT_EQ(ApprovalsCopy::position(3, 7), "3 / 7");
    EXPECT_TRUE(ApprovalsCopy::staleExplanation(2, 1).startsWith(
        "For tickets you closed: 2. For tickets marked spam: 1. They no longer need an answer."));
}

TEST(ApprovalsCopy, CustomerLineAndPriority)
{
    struct Case {
        const char *what;
        std::optional<Customer> customer;
        std::optional<QString> priority;
        QString label;
        QString author;
        TicketPriority dot;
    };
    using P = TicketPriority::Case;
    const Case cases[] = {
        {"name and email", Customer{1, QStringLiteral("Ava"), QStringLiteral("ava@example.com")},
            QStringLiteral("URGENT"), "Ava", "Ava", P::urgent},
        {"email only", Customer{1, std::nullopt, QStringLiteral("ava@example.com")},
            QStringLiteral("high"), "ava@example.com", "Customer", P::high},
        {"neither", Customer{1, std::nullopt, std::nullopt}, std::nullopt, "Unknown", "Customer",
            P::normal},
        {"no customer", std::nullopt, QStringLiteral("critical"), "Unknown", "Customer", P::normal},
        {"low", std::nullopt, QStringLiteral("Low"), "Unknown", "Customer", P::low},
    };
    for (const Case &c : cases) {
        Ticket ticket;
        ticket.customer = c.customer;
        ticket.priority = c.priority;
        EXPECT_EQ(ApprovalsCopy::customerLabel(ticket), c.label) << c.what;
        EXPECT_EQ(ApprovalsCopy::messageAuthor(ticket), c.author) << c.what;
        EXPECT_EQ(ApprovalsCopy::linePriority(ticket), c.dot) << c.what;
    }
}

TEST(ApprovalsCopy, WaitingAndProblem)
{
    const QDateTime now = QDateTime::fromString("2024-05-01T12:00:00Z", Qt::ISODate);
    const FormatEnv env{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc(), {}};
    EXPECT_EQ(ApprovalsCopy::waiting("2024-05-01T11:59:30Z", now, env), "waiting now");
    EXPECT_EQ(ApprovalsCopy::waiting("garbage", now, env), "waiting ");
    EXPECT_EQ(ApprovalsCopy::contextProblem(APIError::server(500, "Server down")),
        "Could not load the conversation this answers: Server down");
}

// A decision or a new ticket that went out and was never answered may have gone through; any
// other failure reads as the service or the network says it.
TEST(ApprovalsCopy, AnUnansweredWriteMayHaveGoneThrough)
{
    const APIError noAnswer = APIError::outcomeUnknown("Socket operation timed out");
    EXPECT_EQ(ApprovalsCopy::failure(noAnswer),
        "No answer from the service: the decision on this draft may have gone through. Check "
        "its conversation before deciding again.");
    using Found = stores::Unsure::Found;
    EXPECT_EQ(ApprovalsCopy::newTicketFailure({noAnswer, stores::Unsure{Found::nothing, true, {}}}),
        "No answer from the service: the ticket may have been created. Check the open tickets "
        "before creating it again.");
    for (const APIError &error :
        {APIError::transport("Connection refused"), APIError::server(500, "Server down")}) {
        EXPECT_EQ(ApprovalsCopy::failure(error), error.message());
        EXPECT_EQ(ApprovalsCopy::newTicketFailure({error, std::nullopt}), error.message());
    }
}

TEST(NewTicketInput, CreateRule)
{
    struct Case {
        const char *subject;
        const char *email;
        bool busy;
        bool expected;
    };
    const Case cases[] = {
        {"Order", "a@b", false, true},
        {" Order", "a@b", false, true}, // a leading space is allowed, and sent
        {"   ", "a@b", false, false},
        {" \t ", "a@b", false, false},
        {"", "a@b", false, false},
        {"Order", "ab", false, false},
        {"Order", "@", false, true}, // anything with "@"; the service checks the rest
        {"Order", "a@b", true, false},
    };
    for (const Case &c : cases) {
        NewTicketInput input;
        input.subject = QString::fromUtf8(c.subject);
        input.email = QString::fromUtf8(c.email);
        EXPECT_EQ(input.canCreate(c.busy), c.expected) << c.subject << " / " << c.email;
    }
}

} // namespace approvals_copy_test
} // namespace tolvane
