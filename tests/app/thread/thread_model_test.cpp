/*
 * Checks the functions that decide what the thread view shows for a timeline entry and for a
 * ticket's header, without a widget, a store or the fake service. Each test holds a table of cases
 * and one loop, which builds a fresh value for every row, calls the functions under test and
 * compares the results with the row. No state passes from one row or test to the next, so rows can
 * be added or reordered freely. A failed expectation does not stop the loop, and the text streamed
 * after it tells which row it came from.
 */
#include "app/thread/thread_model.h"
#include "tests/support/sample_ticket.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace thread_model_test {

using test::englishUtcEnv;
using test::sampleTicket;

// Types are matched exactly, and one that is not recognised falls back to the team kind without
// being retractable: "Customer_Message" differs from "customer_message" only in its capitals and
// still counts as team.
TEST(MessageKinds, FromEntryTypesAndAuthors)
{
    struct Case {
        const char *type;
        MessageKind kind;
        // Kept apart from the kind because one does not follow from the other: "agent_reply" and
        // "ai_draft" are both team, but only the first can be taken back.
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
        // A name is enough for the author line, even with no id beside it.
        entry.author = Author{std::nullopt, QStringLiteral("Mo"), std::nullopt};
        EXPECT_EQ(messageAuthor(entry), "Mo") << c.type;
        // An email does not stand in for a missing name here, so the line falls back to the kind's
        // own word. The ticket header differs: there a customer without a name is shown by email.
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
    // This author has a name, yet the lines expected below say "an outside agent" and never
    // "Scout". An entry with no author at all is expected to read as KELO's.
    const std::optional<Author> outside
        = Author{QStringLiteral("x402:base:0x8f3Ca1e2b4D5967aB1c2d3"), QStringLiteral("Scout"), {}};
    struct Case {
        const char *type;
        // No status and a blank one give the same line, "Draft by KELO", with no trailing "·".
        std::optional<QString> status;
        std::optional<Author> author;
        EntryShown shown;
        // Null for the rows that show nothing or a message; the loop then leaves the draft line
        // unchecked.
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
        // The type alone would not tell the rows apart, since "ai_draft" comes up several times,
        // so the status is added, with "-" for none: "ai_draft -".
        const std::string what = std::string(c.type) + " " + c.status.value_or("-").toStdString();
        EXPECT_EQ(entryShown(entry), c.shown) << what;
        if (c.line) {
            // Read as UTF-8 because the expected lines hold "·", which takes two bytes there;
            // Latin-1 would turn it into two characters and the comparison would fail.
            EXPECT_EQ(draftLineText(entry), QString::fromUtf8(c.line)) << what;
        }
        // Nothing of a draft kind can be taken back as if it were sent.
        if (c.shown != EntryShown::message) {
            EXPECT_FALSE(isRetractable(entry.type)) << what;
        }
    }
}

// Every row states the whole header, though it changes only a field or two. What it leaves alone
// comes from the sample ticket, so "Ava", "Ann" and "Open" in most rows depend on that sample.
TEST(TicketHeaderFacts, PillsAndTexts)
{
    struct Case {
        const char *name;
        std::function<void(Ticket &)> change;
        QString status;
        // No value means that no pill is shown, which is expected for normal, low and unknown
        // priorities alike.
        std::optional<QString> priority;
        QString customer;
        std::optional<QString> assignee;
        bool channel;
        bool opened;
    };
    // Priority ignores case, status does not: "URGENT" gives the Urgent pill, while "Closed" is
    // not "closed" and so reads as Open.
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
                // Reaching through both fields needs a sample ticket that has a customer and an
                // assignee.
                t.customer->name.reset();
                t.assignee->name.reset();
            },
            "Open", std::nullopt, "ava@example.com", std::nullopt, true, true},
        {"no customer, no channel, bad time",
            [](Ticket &t) {
                t.customer.reset();
                t.source = QString();
                // A time that cannot be read leaves out the opened text instead of showing the raw
                // word.
                t.createdAt = "yesterday";
            },
            "Open", std::nullopt, "Unknown", "Ann", false, false},
    };
    for (const Case &c : cases) {
        Ticket ticket = sampleTicket();
        // Set before the row's change is applied; the other way round, this would overwrite
        // "yesterday" and the bad time would never be tested.
        ticket.createdAt = QStringLiteral("2024-04-30T09:00:00Z");
        c.change(ticket);
        const TicketHeaderFacts facts = TicketHeaderFacts::make(ticket, englishUtcEnv());
        EXPECT_EQ(facts.status.label, c.status) << c.name;
        EXPECT_EQ(facts.status.hue, c.status == "Closed" ? TL::textTertiary : TL::accent) << c.name;
        // Reduced to its label so that a missing pill and a wrong one are both caught by one
        // comparison; the pill's hue is not compared.
        EXPECT_EQ(facts.priority ? std::optional(facts.priority->label) : std::nullopt, c.priority)
            << c.name;
        EXPECT_EQ(facts.customer, c.customer) << c.name;
        EXPECT_EQ(facts.assigneeName, c.assignee) << c.name;
        EXPECT_EQ(facts.channel.has_value(), c.channel) << c.name;
        EXPECT_EQ(facts.opened.has_value(), c.opened) << c.name;
        // The row with the bad time has no text to look into. Whether that is right was already
        // checked on the line before.
        if (facts.opened) {
            EXPECT_TRUE(facts.opened->startsWith("opened Apr 30, 2024"))
                << facts.opened->toStdString();
        }
    }
}

// A separator stands only between two pieces of the same line. With everything present, one line
// has one before the channel and one before the opened time; in two lines the channel begins the
// second line, so only the one between channel and time remains.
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
    // With neither channel nor time, two lines still keep the break and a spacer, while stacked
    // drops its last break along with the empty line.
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
        // Status, customer and assignee stay empty here, yet their pieces are expected in every
        // row: only the channel, the opened time and the priority decide which pieces appear.
        TicketHeaderFacts facts;
        if (c.channel)
            facts.channel = QStringLiteral("email");
        if (c.opened)
            facts.opened = QStringLiteral("opened today");
        if (c.priority)
            facts.priority = TicketHeaderFacts::Pill{QStringLiteral("Urgent"), TL::urgent};
        // The lists must agree in order and length, so a stray spacer or a break too many fails
        // the row.
        EXPECT_EQ(headerPieces(facts, c.layout), c.pieces) << c.name;
    }
}

} // namespace thread_model_test
} // namespace tolvane
