#pragma once

// How a draft is named for a listener wherever a decision on it stands: the conversation's draft
// card, the cards of "All drafts", the stage's title and the stage's card. A listener hears only
// what the keys reach: each control that decides on a draft says which draft first, in these
// words, so no one presses on a reply without knowing which (a reply these words hold whole was
// heard with them; a longer one is read at its own stop, before its buttons).

#include "client/conversation/tickets.h"

#include <QtCore/QString>

namespace tolvane::TLDraftNames {

// The subject as sent (even empty), else "Ticket " and the id, else "Ticket ".
QString ticketTitle(const PendingDraft &draft);

// The draft named in plain words, said as sentences: its ticket's title, who drafted it and the
// reply's first line, and for an outside agent's answer that approving pays the agent. The
// service's texts in it are cut to `spokenLength` characters, ending in "…", so a listener hears
// the draft named and not a whole reply before the button.
QString spoken(const PendingDraft &draft);
inline constexpr qsizetype spokenLength = 120;

// A service's text as a name says it (a ticket's subject in a control's help): at most
// `spokenLength` characters, cut after a whole word where one ends in the second half, with "…".
QString spokenPart(const QString &text);

} // namespace tolvane::TLDraftNames
