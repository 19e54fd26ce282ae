/*
 * Builds rows from a sample ticket and compares each one whole with a row written out by hand. The
 * first test keeps one base row, and every case edits a new ticket and a copy of that base, so a
 * case states only the difference it should cause. The second test checks the line read aloud,
 * with the relative time put in by the same formatter the row uses. The last checks the short
 * detail of a search hit.
 */
#include "app/inbox/ticket_row_model.h"
#include "tests/support/sample_ticket.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace row_model_test {

// Passed as now wherever a row or an expected time is made, so no result depends on the machine's
// clock. The times used below, 11:00 and 09:00 on the same day, lie one and three hours before it.
const QDateTime rowNow = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

using test::englishUtcEnv;
using test::sampleTicket;

struct RowCase {
    const char *name;
    std::function<void(Ticket &)> change;
    // Given to make as it is. Nullopt leaves the assignee's own name, and a name equal to it turns
    // it into "you".
    std::optional<QString> youName;
    std::function<void(TicketRowModel &)> expect; // the base model changed as expected
};

TEST(TicketRowModel, ReadsEachFieldByItsRules)
{
    // priority and isClosed are left as a new row has them, so "as sent" also checks that the
    // sample ticket leads to those values.
    TicketRowModel base;
    base.id = QStringLiteral("42");
    base.subject = QStringLiteral("Refund");
    base.customer = QStringLiteral("Ava");
    base.assignee = QStringLiteral("Ann");
    base.source = QStringLiteral("email");
    base.relativeTime
        = Format::relative(QStringLiteral("2024-05-01T11:00:00Z"), rowNow, englishUtcEnv());
    // Empty and missing differ here. An empty subject is replaced but three spaces are kept; an
    // empty customer name is used as it is, while a missing one gives way to the email. Letter
    // case differs too: "URGENT" is read as urgent, yet "Closed" does not close the row.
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
                // The customer is there but both texts are missing, so the search through name and
                // email runs to its end at "Unknown".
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
                // The sample's updatedAt is 09:00, so the row's age grows from one hour to three
                // when the last message time is gone.
                m.relativeTime = Format::relative(
                    QStringLiteral("2024-05-01T09:00:00Z"), rowNow, englishUtcEnv());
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
        // The change edits the ticket in place, so a shared one would carry one case's edits into
        // the next.
        Ticket ticket = sampleTicket();
        c.change(ticket);
        TicketRowModel expected = base;
        c.expect(expected);
        const TicketRowModel got = TicketRowModel::make(ticket, c.youName, rowNow, englishUtcEnv());
        // Comparing whole rows also catches a field that changed when it should not. The message
        // prints four texts only; for a difference in priority, source or isClosed, start from the
        // case name.
        EXPECT_EQ(got, expected) << c.name << ": " << got.subject.toStdString() << " / "
                                 << got.customer.toStdString() << " / "
                                 << got.assignee.toStdString() << " / "
                                 << got.relativeTime.toStdString();
        // Equal rows must hash alike, or a QHash or QSet keyed by them would miss entries.
        // Different rows may share a hash, so that is not checked.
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
    // The parts are joined by a comma and a space, and an absent part takes its comma along:
    // without times and source the line ends at "Ava, Ann".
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
                // Both times have to go, since updatedAt stands in for a missing lastMessageAt and
                // would still give a time to read.
                t.lastMessageAt.reset();
                t.updatedAt.reset();
            },
            "Normal priority, Refund, Ava, Ann"},
    };
    // Worked out once: each case either keeps the last message at 11:00 or has no time at all.
    const QString time
        = Format::relative(QStringLiteral("2024-05-01T11:00:00Z"), rowNow, englishUtcEnv());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ticket ticket = sampleTicket();
        c.change(ticket);
        const TicketRowModel row
            = TicketRowModel::make(ticket, std::nullopt, rowNow, englishUtcEnv());
        // The last line has no %1. QString::arg then logs a warning and returns the text
        // unchanged, so the comparison still holds.
        EXPECT_EQ(
            row.spokenLine().toStdString(), QString::fromUtf8(c.line).arg(time).toStdString());
    }
}

TEST(TicketRowModel, SearchHitDetailJoinsCustomerAndStatus)
{
    // The status appears under its label, so "active" becomes "Open". Without a customer name the
    // separator goes too, as the next two lines show.
    EXPECT_EQ(searchHitDetail({1, "A", "active", QStringLiteral("Ava")}), "Ava · Open");
    EXPECT_EQ(searchHitDetail({1, "A", "closed", std::nullopt}), "Closed");
    EXPECT_EQ(searchHitDetail({1, "A", "snoozed", std::nullopt}), "Snoozed");
}

} // namespace row_model_test
} // namespace tolvane
