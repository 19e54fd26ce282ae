/*
 * Turns counts, tickets and errors into the sentences the approval screens show, and decides when
 * the new-ticket form may be sent. The text functions keep no state: each builds its string from
 * its arguments, and the few that share wording call one another, as the failure texts do. The
 * form's methods read its fields as typed, so the checks and the optional values sent stay in step
 * with what the person sees.
 */
#include "app/approvals/approvals_copy.h"

#include "app/approvals/approvals_text.h"
#include "app/design/marks.h"
#include "core/stores/review.h"

#include <algorithm>

namespace tolvane {

namespace {

// Only these two characters count as blank: a line break or a no-break space passes as content.
bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

namespace ApprovalsCopy {

QString waitingSubtitle(qsizetype count)
{
    // Zero and negative counts give a null string, so the caller has no "0 waiting" to show.
    if (count <= 0)
        return {};
    return ApprovalsText::tr("%1 waiting").arg(count);
}

QString hiddenDrafts(qsizetype count)
{
    // Only exactly 1 takes the singular; 0 reads "0 hidden drafts".
    if (count == 1)
        return ApprovalsText::tr("1 hidden draft");
    return ApprovalsText::tr("%1 hidden drafts").arg(count);
}

QString staleExplanation(qint64 closed, qint64 spam)
{
    // Each arg() fills the lowest-numbered marker left, so closed must come before spam.
    return ApprovalsText::tr("For tickets you closed: %1. For tickets marked spam: %2. They no "
                             "longer need an answer. Discarding rejects them: nothing is sent to "
                             "anyone, and the tickets stay as they are.")
        .arg(closed)
        .arg(spam);
}

QString discardTitle(qsizetype count)
{
    return ApprovalsText::tr("Discard %1 drafts?").arg(count);
}

QString discardButton(qsizetype count)
{
    return ApprovalsText::tr("Discard %1 drafts").arg(count);
}

QString discardedDrafts(const QList<PendingDraft> &drafts)
{
    // A few named, the rest counted: a long list heard whole buries the question.
    constexpr qsizetype named = 3;
    QStringList titles;
    // The bound is the smaller of 3 and the list's size, so at() stays in range for short lists.
    for (qsizetype i = 0; i < std::min(named, drafts.size()); ++i)
        titles.append(QStringLiteral("\u201C%1\u201D").arg(ticketTitle(drafts.at(i))));
    const QString list = titles.join(QStringLiteral(", "));
    // Five drafts give three titles "and 2 more"; exactly three stop here, which keeps "and 0
    // more" from appearing.
    if (drafts.size() <= named)
        return ApprovalsText::tr("The drafts for %1.").arg(list);
    return ApprovalsText::tr("The drafts for %1 and %2 more.").arg(list).arg(drafts.size() - named);
}

QString discarded(qsizetype count)
{
    if (count == 1)
        return ApprovalsText::tr("Discarded 1 draft");
    return ApprovalsText::tr("Discarded %1 drafts").arg(count);
}

QString position(qsizetype place, qsizetype count)
{
    return QStringLiteral("%1 / %2").arg(place).arg(count);
}

QString customerLabel(const Ticket &ticket)
{
    if (ticket.customer && ticket.customer->name)
        return *ticket.customer->name;
    if (ticket.customer && ticket.customer->email)
        return *ticket.customer->email;
    return ApprovalsText::tr("Unknown");
}

QString messageAuthor(const Ticket &ticket)
{
    // Unlike customerLabel, this skips the e-mail: a customer with only an address is shown as
    // "Customer".
    if (ticket.customer && ticket.customer->name)
        return *ticket.customer->name;
    return ApprovalsText::tr("Customer");
}

TicketPriority linePriority(const Ticket &ticket)
{
    return TicketPriority::lenient(ticket.priority);
}

QString waiting(const QString &createdAt, const QDateTime &now, const FormatEnv &env)
{
    return ApprovalsText::tr("waiting ") + Format::relative(createdAt, now, env);
}

QString failure(const APIError &error)
{
    if (error.isOutcomeUnknown())
        return ApprovalsText::tr("No answer from the service: the decision on this draft may have "
                                 "gone through. Check its conversation before deciding again.");
    return error.message();
}

QString newTicketFailure(const stores::WriteFailure &failure)
{
    // Without the unsure part the failure is definite, and the error's own message is enough.
    if (!failure.unsure)
        return failure.error.message();
    if (failure.unsure->found == stores::Unsure::Found::nothing)
        return newTicketUnanswered();
    // This separates a request that went out unanswered, where a repeat could make a second
    // ticket, from a check that failed before anything was sent.
    if (failure.unsure->sent)
        return ApprovalsText::tr("No answer from the service, and the open tickets could not be "
                                 "read: the ticket may have been created. Check them before "
                                 "creating it again.");
    return ApprovalsText::tr("Could not check whether the ticket was created: nothing was sent. "
                             "Press Create ticket again to create it anyway.");
}

QString newTicketUnanswered()
{
    return ApprovalsText::tr("No answer from the service: the ticket may have been created. "
                             "Check the open tickets before creating it again.");
}

QString contextProblem(const APIError &problem)
{
    return ApprovalsText::tr("Could not load the conversation this answers: ") + failure(problem);
}

} // namespace ApprovalsCopy

bool NewTicketInput::canCreate(bool busy) const
{
    // The "@" may stand anywhere: "a@b" passes, and so does "@" alone.
    if (busy || !email.contains(u'@'))
        return false;
    // An empty subject has no character to match, so any_of returns false and refuses it just as
    // it does " ".
    return std::any_of(subject.cbegin(), subject.cend(), [](QChar c) { return !isSpaceOrTab(c); });
}

bool NewTicketInput::needsEmailHint() const
{
    // Trimming serves this test only: a field of spaces gets no hint, though canCreate still
    // refuses it.
    return !email.trimmed().isEmpty() && !email.contains(u'@');
}

std::optional<QString> NewTicketInput::customerName() const
{
    // Only a truly empty name is left out; a single space is sent as typed.
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

std::optional<QString> NewTicketInput::firstMessage() const
{
    return body.isEmpty() ? std::nullopt : std::optional(body);
}

const QStringList &NewTicketInput::priorities()
{
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const QStringList values = [] {
        QStringList raw;
        for (const TicketPriority::Case value : TicketPriority::allCases)
            raw.append(TicketPriority(value).rawValue());
        return raw;
    }();
    return values;
}

} // namespace tolvane
