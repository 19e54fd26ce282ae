#pragma once

// What the conversation shows of a ticket and its messages, as plain values: the kind and author
// line of a timeline entry, and the facts of the conversation's header in each of its three
// arrangements. No widgets: the messages and the header draw what these give, and tests read
// them as tables.

#include "app/design/color.h"
#include "app/design/marks.h"
#include "client/conversation/tickets.h"
#include "core/services/format.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace tolvane {

enum class MessageKind { customer, team, internalNote };

MessageKind messageKind(const QString &entryType);
// The author's name, else "Customer" for a customer's message and "Team" for the rest.
QString messageAuthor(const TimelineEntry &entry);
// Replies the workspace sent, which the service may let an agent take back.
bool isRetractable(const QString &entryType);

// How the conversation shows a timeline entry. A drafted entry ("ai_draft",
// "resolution_proposal") is never drawn as a reply: the workspace did not send it. One still
// waiting shows only as its draft card below the messages; one that was decided (or whose state
// is unknown) shows as a muted line naming who drafted it and what became of it.
enum class EntryShown { message, draftLine, nothing };

EntryShown entryShown(const TimelineEntry &entry);
// The muted line of a decided draft: "Draft by KELO · rejected". A state the app does not know
// is shown as the service wrote it; without one the line names only the drafter.
QString draftLineText(const TimelineEntry &entry);

// The conversation header's facts. Each piece is present or not by the ticket alone; where the
// separators go depends on the arrangement.
struct TicketHeaderFacts {
    struct Pill {
        QString label;
        TLColor hue = TL::accent;
        bool operator==(const Pill &) const = default;
    };

    QString title;
    Pill status;
    std::optional<Pill> priority; // only urgent and high show one
    QString customer;
    // The assignee's name, shown as "Assigned to **name**"; absent shows "Unassigned".
    std::optional<QString> assigneeName;
    std::optional<QString> channel;
    std::optional<QString> opened; // "opened <date and time>"

    static TicketHeaderFacts make(const Ticket &ticket, const FormatEnv &env);
    static TicketHeaderFacts make(const Ticket &ticket);
};

// The arrangements of the facts, widest first.
enum class HeaderLayout { oneLine, twoLines, stacked };

enum class HeaderPiece {
    status,
    priority,
    customer,
    separator,
    channel,
    opened,
    spacer, // pushes what follows to the trailing edge
    assignment,
    lineBreak,
};

// The pieces of `layout` in reading order, lines parted by `lineBreak`.
QList<HeaderPiece> headerPieces(const TicketHeaderFacts &facts, HeaderLayout layout);

} // namespace tolvane
