#include "app/inbox/ticket_row_model.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace row_model_test {

const QDateTime rowNow = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

FormatEnv rowEnv()
{
    return {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc(), {}};
}

Ticket baseTicket()
{
    Ticket ticket;
    ticket.id = 42;
    ticket.subject = QStringLiteral("Refund");
    ticket.status = QStringLiteral("active");
    ticket.customer = Customer{1, QStringLiteral("Ava"), QStringLiteral("ava@example.com")};
    ticket.assignee = Assignee{7, QStringLiteral("Ann"), std::nullopt};
    ticket.source = QStringLiteral("email");
    ticket.lastMessageAt = QStringLiteral("2024-05-01T11:00:00Z");
    ticket.updatedAt = QStringLiteral("2024-05-01T09:00:00Z");
    return ticket;
}

struct RowCase {
    const char *name;
    std::function<void(Ticket &)> change;
    std::optional<QString> youName;
    std::function<void(TicketRowModel &)> expect; // the base model changed as expected
};

TEST(TicketRowModel, ReadsEachFieldByItsRules)
{
    TicketRowModel base;
    base.id = QStringLiteral("42");
    base.subject = QStringLiteral("Refund");
    base.customer = QStringLiteral("Ava");
    base.assignee = QStringLiteral("Ann");
    base.source = QStringLiteral("email");
    base.relativeTime = Format::relative(QStringLiteral("2024-05-01T11:00:00Z"), rowNow, rowEnv());
    const RowCase cases[] = {
        {"as sent", [](Ticket &) {}, std::nullopt, [](TicketRowModel &) {}},
        {"empty subject", [](Ticket &t) { t.subject.clear(); }, std::nullopt,
            [](TicketRowModel &m) { m.subject = "(no subject)"; }},
        {"blank subject stays", [](Ticket &t) { t.subject = "   "; }, std::nullopt,
            [](TicketRowModel &m) { m.subject = "   "; }},
        {"email only", [](Ticket &t) { t.customer->name.reset(); }, std::nullopt,
            [](TicketRowModel &m) { m.customer = "ava@example.com"; }},
        {"empty name used", [](Ticket &t) { t.customer->name = QString(); }, std::nullopt,
            [](TicketRowModel &m) { m.customer = QString(); }},
        {"no customer", [](Ticket &t) { t.customer.reset(); }, std::nullopt,
            [](TicketRowModel &m) { m.customer = "Unknown"; }},
        {"customer without name or email",
            [](Ticket &t) {
                t.customer = Customer{1, std::nullopt, std::nullopt};
            },
            std::nullopt, [](TicketRowModel &m) { m.customer = "Unknown"; }},
        {"no assignee", [](Ticket &t) { t.assignee.reset(); }, QStringLiteral("Ann"),
            [](TicketRowModel &m) { m.assignee = "unassigned"; }},
        {"assignee without name", [](Ticket &t) { t.assignee->name.reset(); }, std::nullopt,
            [](TicketRowModel &m) { m.assignee = "unassigned"; }},
        {"assignee is you", [](Ticket &) {}, QStringLiteral("Ann"),
            [](TicketRowModel &m) { m.assignee = "you"; }},
        {"you compares exactly", [](Ticket &) {}, QStringLiteral("ann"), [](TicketRowModel &) {}},
        {"no source", [](Ticket &t) { t.source.reset(); }, std::nullopt,
            [](TicketRowModel &m) { m.source.clear(); }},
        {"updatedAt without lastMessageAt", [](Ticket &t) { t.lastMessageAt.reset(); },
            std::nullopt,
            [](TicketRowModel &m) {
                m.relativeTime
                    = Format::relative(QStringLiteral("2024-05-01T09:00:00Z"), rowNow, rowEnv());
            }},
        {"no times", [](Ticket &t) { t.lastMessageAt.reset(), t.updatedAt.reset(); }, std::nullopt,
            [](TicketRowModel &m) { m.relativeTime.clear(); }},
        {"URGENT in capitals", [](Ticket &t) { t.priority = "URGENT"; }, std::nullopt,
            [](TicketRowModel &m) { m.priority = TicketPriority::Case::urgent; }},
        {"low", [](Ticket &t) { t.priority = "low"; }, std::nullopt,
            [](TicketRowModel &m) { m.priority = TicketPriority::Case::low; }},
        {"unknown priority", [](Ticket &t) { t.priority = "asap"; }, std::nullopt,
            [](TicketRowModel &) {}},
        {"closed", [](Ticket &t) { t.status = "closed"; }, std::nullopt,
            [](TicketRowModel &m) { m.isClosed = true; }},
        {"Closed is not closed", [](Ticket &t) { t.status = "Closed"; }, std::nullopt,
            [](TicketRowModel &) {}},
    };
    for (const RowCase &c : cases) {
        Ticket ticket = baseTicket();
        c.change(ticket);
        TicketRowModel expected = base;
        c.expect(expected);
        const TicketRowModel got = TicketRowModel::make(ticket, c.youName, rowNow, rowEnv());
        EXPECT_EQ(got, expected) << c.name << ": " << got.subject.toStdString() << " / "
                                 << got.customer.toStdString() << " / "
                                 << got.assignee.toStdString() << " / "
                                 << got.relativeTime.toStdString();
        EXPECT_EQ(qHash(got), qHash(expected)) << c.name;
    }
}

// The line a screen reader reads for a row: everything the row draws, in the order drawn.
TEST(TicketRowModel, ReadsAloudAsItsWholeLine)
{
    struct Case {
        const char *name;
        std::function<void(Ticket &)> change;
        const char *line; // %1: the relative time
    };
    const Case cases[] = {
        {"as sent", [](Ticket &) {}, "Normal priority, Refund, Ava, Ann, %1, email"},
        {"urgent", [](Ticket &t) { t.priority = "urgent"; }, "Urgent, Refund, Ava, Ann, %1, email"},
        // A low priority has a blank mark, and so nothing to read.
        {"low", [](Ticket &t) { t.priority = "low"; }, "Refund, Ava, Ann, %1, email"},
        {"closed says so instead of the assignee", [](Ticket &t) { t.status = "closed"; },
            "Normal priority, Refund, Ava, closed, %1, email"},
        {"unassigned", [](Ticket &t) { t.assignee.reset(); },
            "Normal priority, Refund, Ava, unassigned, %1, email"},
        {"the parts it lacks are left out",
            [](Ticket &t) {
                t.source.reset();
                t.lastMessageAt.reset();
                t.updatedAt.reset();
            },
            "Normal priority, Refund, Ava, Ann"},
    };
    const QString time = Format::relative(QStringLiteral("2024-05-01T11:00:00Z"), rowNow, rowEnv());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ticket ticket = baseTicket();
        c.change(ticket);
        const TicketRowModel row = TicketRowModel::make(ticket, std::nullopt, rowNow, rowEnv());
        EXPECT_EQ(
            row.spokenLine().toStdString(), QString::fromUtf8(c.line).arg(time).toStdString());
    }
}

TEST(TicketRowModel, SearchHitDetailJoinsCustomerAndStatus)
{
    EXPECT_EQ(searchHitDetail({1, "A", "active", QStringLiteral("Ava")}), "Ava · Open");
    EXPECT_EQ(searchHitDetail({1, "A", "closed", std::nullopt}), "Closed");
    EXPECT_EQ(searchHitDetail({1, "A", "snoozed", std::nullopt}), "Snoozed");
}

TEST(MessageKinds, FromEntryTypesAndAuthors)
{
    struct Case {
        const char *type;
        MessageKind kind;
        bool retractable;
        const char *authorWithout; // the author line when the entry has no author
    };
    const Case cases[] = {
        {"customer_message", MessageKind::customer, false, "Customer"},
        {"internal_note", MessageKind::internalNote, false, "Team"},
        {"agent_reply", MessageKind::team, true, "Team"},
        {"slack_reply", MessageKind::team, true, "Team"},
        {"discord_reply", MessageKind::team, true, "Team"},
        {"ai_draft", MessageKind::team, false, "Team"},
        {"Customer_Message", MessageKind::team, false, "Team"},
        {"", MessageKind::team, false, "Team"},
    };
    for (const Case &c : cases) {
        TimelineEntry entry;
        entry.type = QString::fromLatin1(c.type);
        EXPECT_EQ(messageKind(entry.type), c.kind) << c.type;
        EXPECT_EQ(isRetractable(entry.type), c.retractable) << c.type;
        EXPECT_EQ(messageAuthor(entry), QString::fromLatin1(c.authorWithout)) << c.type;
        entry.author = Author{std::nullopt, QStringLiteral("Mo"), std::nullopt};
        EXPECT_EQ(messageAuthor(entry), "Mo") << c.type;
        entry.author = Author{QStringLiteral("1"), std::nullopt, QStringLiteral("mo@x.io")};
        EXPECT_EQ(messageAuthor(entry), QString::fromLatin1(c.authorWithout)) << c.type;
        // A blank name says no more than none: the line never starts with a bare "·".
        entry.author = Author{QStringLiteral("1"), QStringLiteral(" "), std::nullopt};
        EXPECT_EQ(messageAuthor(entry), QString::fromLatin1(c.authorWithout)) << c.type;
    }
}

// A drafted entry is never a sent reply: waiting, it is its card alone; decided, a muted line.
TEST(MessageKinds, DraftEntriesAreNeverMessages)
{
    const std::optional<Author> kelo = Author{QStringLiteral("kelo"), QStringLiteral("KELO"), {}};
    const std::optional<Author> outside
        = Author{QStringLiteral("x402:base:0x8f3Ca1e2b4D5967aB1c2d3"), QStringLiteral("Scout"), {}};
    struct Case {
        const char *type;
        std::optional<QString> status;
        std::optional<Author> author;
        EntryShown shown;
        const char *line; // the draft line, when one shows
    };
    const Case cases[] = {
        {"ai_draft", QStringLiteral("draft"), kelo, EntryShown::nothing, nullptr},
        {"resolution_proposal", QStringLiteral("draft"), outside, EntryShown::nothing, nullptr},
        {"ai_draft", QStringLiteral("approved"), kelo, EntryShown::draftLine,
            "Draft by KELO \u00B7 approved"},
        {"ai_draft", QStringLiteral("rejected"), outside, EntryShown::draftLine,
            "Draft by an outside agent \u00B7 rejected"},
        {"resolution_proposal", QStringLiteral("rejected"), outside, EntryShown::draftLine,
            "Draft by an outside agent \u00B7 rejected"},
        {"resolution_proposal", QStringLiteral("approved"), std::nullopt, EntryShown::draftLine,
            "Draft by KELO \u00B7 approved"},
        // A state of the service's own shows as it was written; none names only the drafter.
        {"ai_draft", QStringLiteral("superseded"), kelo, EntryShown::draftLine,
            "Draft by KELO \u00B7 superseded"},
        {"ai_draft", std::nullopt, kelo, EntryShown::draftLine, "Draft by KELO"},
        {"ai_draft", QStringLiteral("  "), kelo, EntryShown::draftLine, "Draft by KELO"},
        // Comparisons are exact: "Draft" is not waiting, "AI_DRAFT" is not a draft kind.
        {"ai_draft", QStringLiteral("Draft"), kelo, EntryShown::draftLine,
            "Draft by KELO \u00B7 Draft"},
        {"AI_DRAFT", QStringLiteral("draft"), kelo, EntryShown::message, nullptr},
        // Every other kind is a message, a draft state or not.
        {"agent_reply", QStringLiteral("draft"), kelo, EntryShown::message, nullptr},
        {"customer_message", std::nullopt, std::nullopt, EntryShown::message, nullptr},
        {"internal_note", std::nullopt, std::nullopt, EntryShown::message, nullptr},
        {"slack_reply", std::nullopt, std::nullopt, EntryShown::message, nullptr},
        {"", std::nullopt, std::nullopt, EntryShown::message, nullptr},
    };
    for (const Case &c : cases) {
        TimelineEntry entry;
        entry.type = QString::fromLatin1(c.type);
        entry.draftStatus = c.status;
        entry.author = c.author;
        const std::string what = std::string(c.type) + " " + c.status.value_or("-").toStdString();
        EXPECT_EQ(entryShown(entry), c.shown) << what;
        if (c.line) {
            EXPECT_EQ(draftLineText(entry), QString::fromUtf8(c.line)) << what;
        }
        // Nothing of a draft kind can be taken back as if it were sent.
        if (c.shown != EntryShown::message) {
            EXPECT_FALSE(isRetractable(entry.type)) << what;
        }
    }
}

TEST(TicketHeaderFacts, PillsAndTexts)
{
    struct Case {
        const char *name;
        std::function<void(Ticket &)> change;
        QString status;
        std::optional<QString> priority;
        QString customer;
        std::optional<QString> assignee;
        bool channel;
        bool opened;
    };
    const Case cases[] = {
        {"open urgent", [](Ticket &t) { t.priority = "URGENT"; }, "Open", "Urgent", "Ava", "Ann",
            true, true},
        {"high", [](Ticket &t) { t.priority = "high"; }, "Open", "High", "Ava", "Ann", true, true},
        {"normal, low, none, unknown show no pill", [](Ticket &t) { t.priority = "Normal"; },
            "Open", std::nullopt, "Ava", "Ann", true, true},
        {"low", [](Ticket &t) { t.priority = "low"; }, "Open", std::nullopt, "Ava", "Ann", true,
            true},
        {"unknown", [](Ticket &t) { t.priority = "asap"; }, "Open", std::nullopt, "Ava", "Ann",
            true, true},
        {"closed", [](Ticket &t) { t.status = "closed"; }, "Closed", std::nullopt, "Ava", "Ann",
            true, true},
        {"Closed capitalised is open", [](Ticket &t) { t.status = "Closed"; }, "Open", std::nullopt,
            "Ava", "Ann", true, true},
        {"email only, unnamed assignee",
            [](Ticket &t) {
                t.customer->name.reset();
                t.assignee->name.reset();
            },
            "Open", std::nullopt, "ava@example.com", std::nullopt, true, true},
        {"no customer, no channel, bad time",
            [](Ticket &t) {
                t.customer.reset();
                t.source = QString();
                t.createdAt = "yesterday";
            },
            "Open", std::nullopt, "Unknown", "Ann", false, false},
    };
    for (const Case &c : cases) {
        Ticket ticket = baseTicket();
        ticket.createdAt = QStringLiteral("2024-04-30T09:00:00Z");
        c.change(ticket);
        const TicketHeaderFacts facts = TicketHeaderFacts::make(ticket, rowEnv());
        EXPECT_EQ(facts.status.label, c.status) << c.name;
        EXPECT_EQ(facts.status.hue, c.status == "Closed" ? TL::textTertiary : TL::accent) << c.name;
        EXPECT_EQ(facts.priority ? std::optional(facts.priority->label) : std::nullopt, c.priority)
            << c.name;
        EXPECT_EQ(facts.customer, c.customer) << c.name;
        EXPECT_EQ(facts.assigneeName, c.assignee) << c.name;
        EXPECT_EQ(facts.channel.has_value(), c.channel) << c.name;
        EXPECT_EQ(facts.opened.has_value(), c.opened) << c.name;
        if (facts.opened) {
            EXPECT_TRUE(facts.opened->startsWith("opened Apr 30, 2024"))
                << facts.opened->toStdString();
        }
    }
}

TEST(TicketHeaderFacts, SeparatorsPerLayout)
{
    using P = HeaderPiece;
    struct Case {
        const char *name;
        bool channel;
        bool opened;
        bool priority;
        HeaderLayout layout;
        QList<P> pieces;
    };
    const Case cases[] = {
        {"one line, everything", true, true, true, HeaderLayout::oneLine,
            {P::status, P::priority, P::customer, P::separator, P::channel, P::separator, P::opened,
                P::spacer, P::assignment}},
        {"one line, time only", false, true, false, HeaderLayout::oneLine,
            {P::status, P::customer, P::separator, P::opened, P::spacer, P::assignment}},
        {"one line, neither", false, false, false, HeaderLayout::oneLine,
            {P::status, P::customer, P::spacer, P::assignment}},
        {"two lines, everything", true, true, true, HeaderLayout::twoLines,
            {P::status, P::priority, P::customer, P::spacer, P::assignment, P::lineBreak,
                P::channel, P::separator, P::opened, P::spacer}},
        {"two lines, time only: no separator", false, true, false, HeaderLayout::twoLines,
            {P::status, P::customer, P::spacer, P::assignment, P::lineBreak, P::opened, P::spacer}},
        {"two lines, neither: only the spacer", false, false, false, HeaderLayout::twoLines,
            {P::status, P::customer, P::spacer, P::assignment, P::lineBreak, P::spacer}},
        {"stacked, everything", true, true, true, HeaderLayout::stacked,
            {P::status, P::priority, P::lineBreak, P::customer, P::lineBreak, P::assignment,
                P::lineBreak, P::channel, P::separator, P::opened}},
        {"stacked, channel only", true, false, false, HeaderLayout::stacked,
            {P::status, P::lineBreak, P::customer, P::lineBreak, P::assignment, P::lineBreak,
                P::channel}},
        {"stacked, neither", false, false, false, HeaderLayout::stacked,
            {P::status, P::lineBreak, P::customer, P::lineBreak, P::assignment}},
    };
    for (const Case &c : cases) {
        TicketHeaderFacts facts;
        if (c.channel)
            facts.channel = QStringLiteral("email");
        if (c.opened)
            facts.opened = QStringLiteral("opened today");
        if (c.priority)
            facts.priority = TicketHeaderFacts::Pill{QStringLiteral("Urgent"), TL::urgent};
        EXPECT_EQ(headerPieces(facts, c.layout), c.pieces) << c.name;
    }
}

} // namespace row_model_test
} // namespace tolvane
