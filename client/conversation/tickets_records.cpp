// The readers of the records of `tickets.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/conversation/tickets.h"

TOLVANE_RECORD_READERS(, tolvane::Customer);
TOLVANE_RECORD_READERS(, tolvane::Assignee);
TOLVANE_RECORD_READERS(, tolvane::Author);
TOLVANE_RECORD_READERS(, tolvane::Ticket);
TOLVANE_RECORD_READERS(, tolvane::TimelineEntry);
TOLVANE_RECORD_READERS(, tolvane::PendingDraft);
TOLVANE_RECORD_READERS(, tolvane::TicketThread);
TOLVANE_RECORD_READERS(, tolvane::TicketPage);
TOLVANE_RECORD_READERS(, tolvane::TicketHit);
TOLVANE_RECORD_READERS(, tolvane::ThreadCounts);
TOLVANE_RECORD_READERS(, tolvane::TeamMember);
TOLVANE_RECORD_READERS(, tolvane::ChangedTicket);
TOLVANE_RECORD_READERS(, tolvane::Changes);
