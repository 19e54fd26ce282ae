#pragma once

// The approval screens' texts and rules that need no widget: titles, counted lines, the ticket
// facts beside a draft, and what the new-ticket form sends.

#include "app/design/draft_names.h"
#include "app/design/marks.h"
#include "client/conversation/tickets.h"
#include "client/transport/api_error.h"
#include "core/services/format.h"
#include "core/stores/store_support.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace tolvane {

namespace ApprovalsCopy {

// The subject as sent (even empty), else "Ticket " and the id, else "Ticket ".
inline QString ticketTitle(const PendingDraft &draft)
{
    return TLDraftNames::ticketTitle(draft);
}
// "%1 waiting", or empty without drafts.
QString waitingSubtitle(qsizetype count);
// "1 hidden draft" or "%1 hidden drafts".
QString hiddenDrafts(qsizetype count);
QString staleExplanation(qint64 closed, qint64 spam);
QString discardTitle(qsizetype count);
QString discardButton(qsizetype count);
// Which drafts a discard rejects, by their tickets: the first few titles, then "and N more".
QString discardedDrafts(const QList<PendingDraft> &drafts);
// What a discard that went through says: "Discarded 3 drafts".
QString discarded(qsizetype count);
// "2 / 7": the place counted from 1 and the queue's length.
QString position(qsizetype place, qsizetype count);
// The customer's name, else e-mail, else "Unknown".
QString customerLabel(const Ticket &ticket);
// The bubble names the customer only by name.
QString messageAuthor(const Ticket &ticket);
// The ticket's priority read without case; unknown and absent priorities are normal.
TicketPriority linePriority(const Ticket &ticket);
// "waiting " and the draft's age.
QString waiting(const QString &createdAt, const QDateTime &now, const FormatEnv &env);
// What the queue says for a failure of its stores: the service's own words, except for a decision
// that went out and was never answered, which may have gone through.
QString failure(const APIError &error);
// What the new-ticket sheet says when the ticket was not created, or may have been.
QString newTicketFailure(const stores::WriteFailure &failure);
// What it says as the creation's deadline passes, the open tickets not read again yet.
QString newTicketUnanswered();
QString contextProblem(const APIError &problem);
// How a screen reader names a draft where the keys reach it (the stage's title, the decision
// buttons of its card): the words every place that decides on a draft uses.
inline QString spokenDraft(const PendingDraft &draft)
{
    return TLDraftNames::spoken(draft);
}

} // namespace ApprovalsCopy

// What the new-ticket form holds and sends. Nothing is trimmed before sending.
struct NewTicketInput {
    QString subject;
    QString email;
    QString name;
    QString body;
    QString priority = QStringLiteral("normal");

    // A subject with more than spaces and tabs, an e-mail with "@", and no creation running.
    bool canCreate(bool busy) const;
    // An e-mail typed without its "@": the sheet says the rule beside the field.
    bool needsEmailHint() const;
    // Left out of the request when empty.
    std::optional<QString> customerName() const;
    std::optional<QString> firstMessage() const;

    // The raw values offered, in the picker's order.
    static const QStringList &priorities();
};

} // namespace tolvane
