#include "app/approvals/approvals_copy.h"

#include "app/approvals/approvals_text.h"
#include "app/design/marks.h"
#include "core/markdown/markdown_block.h"
#include "core/stores/review.h"

#include <QtCore/QStringTokenizer>

#include <algorithm>

namespace tolvane {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Whether `text` already ends a sentence: its last mark before closing quotes and brackets
// stops one, in any script a title may come in (Arabic's question mark, the full-width marks,
// the Devanagari stops...). A cut text ends in "…", which a listener hears as a stop.
bool endsSentence(QStringView text)
{
    static const QString stops = QStringLiteral(
        ".!?\u2026\u203C\u2047\u2048\u2049\u3002\uFF01\uFF1F\uFF0E\u061F\u06D4\u0964\u0965"
        "\u1362\u0589");
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        const bool closes = c.category() == QChar::Punctuation_FinalQuote
            || c.category() == QChar::Punctuation_Close || c == u'"' || c == u'\'';
        if (!closes)
            break;
        --end;
    }
    return end > 0 && stops.contains(text.at(end - 1));
}

// `text` said as one sentence: no space or pause mark left at its end, and a full stop unless
// it already ends one, so what follows it is heard apart and never after a second stop.
QString asSentence(QString text)
{
    while (
        !text.isEmpty() && (text.back().isSpace() || QStringLiteral(",;:").contains(text.back())))
        text.chop(1);
    if (!text.isEmpty() && !endsSentence(text))
        text += u'.';
    return text;
}

} // namespace

namespace ApprovalsCopy {

QString ticketTitle(const PendingDraft &draft)
{
    if (draft.ticketSubject)
        return *draft.ticketSubject;
    const QString prefix = ApprovalsText::tr("Ticket ");
    return draft.ticketId ? prefix + QString::number(*draft.ticketId) : prefix;
}

QString waitingSubtitle(qsizetype count)
{
    if (count <= 0)
        return {};
    return ApprovalsText::tr("%1 waiting").arg(count);
}

QString hiddenDrafts(qsizetype count)
{
    if (count == 1)
        return ApprovalsText::tr("1 hidden draft");
    return ApprovalsText::tr("%1 hidden drafts").arg(count);
}

QString staleExplanation(qint64 closed, qint64 spam)
{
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
    if (!failure.unsure)
        return failure.error.message();
    if (failure.unsure->found == stores::Unsure::Found::nothing)
        return newTicketUnanswered();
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

QString spokenDraft(const PendingDraft &draft)
{
    // At most `spokenLength` characters of a service's text, cut after a whole word where one ends
    // in the second half.
    const auto bounded = [](const QString &text) {
        if (text.size() <= spokenLength)
            return text;
        QString cut = text.left(spokenLength - 1);
        if (cut.back().isHighSurrogate())
            cut.chop(1);
        if (const qsizetype space = cut.lastIndexOf(u' '); space > spokenLength / 2)
            cut.truncate(space);
        return cut.trimmed() + QStringLiteral("\u2026");
    };
    // The first line with text, read no further than a bounded stretch of it: a reply may be
    // long, and only its start is said.
    QString firstLine;
    for (const QStringView line : QStringTokenizer(draft.body, u'\n')) {
        firstLine = MarkdownBlock::plainPreview(line.left(8 * spokenLength).toString());
        if (!firstLine.isEmpty())
            break;
    }
    // One pass over each format, so a title holding "%2" stays as it is. The title and the
    // reply's start are each said as a sentence, so what follows is heard apart.
    const QString title = asSentence(bounded(ticketTitle(draft)));
    const bool pays = DraftSource::of(draft.author).isOutsideAgent();
    const QString who = (pays ? ApprovalsText::tr("%1 Draft reply by an outside agent").arg(title)
                              : ApprovalsText::tr("%1 Draft reply by KELO").arg(title))
                            .trimmed();
    const QString reply = asSentence(bounded(firstLine));
    const QString named
        = reply.isEmpty() ? who + u'.' : ApprovalsText::tr("%1: %2").arg(who, reply);
    return pays
        ? ApprovalsText::tr("%1 Approving pays the agent from this ticket's reward.").arg(named)
        : named;
}

} // namespace ApprovalsCopy

bool NewTicketInput::canCreate(bool busy) const
{
    if (busy || !email.contains(u'@'))
        return false;
    return std::any_of(subject.cbegin(), subject.cend(), [](QChar c) { return !isSpaceOrTab(c); });
}

bool NewTicketInput::needsEmailHint() const
{
    return !email.trimmed().isEmpty() && !email.contains(u'@');
}

std::optional<QString> NewTicketInput::customerName() const
{
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

std::optional<QString> NewTicketInput::firstMessage() const
{
    return body.isEmpty() ? std::nullopt : std::optional(body);
}

const QStringList &NewTicketInput::priorities()
{
    static const QStringList values = [] {
        QStringList raw;
        for (const TicketPriority::Case value : TicketPriority::allCases)
            raw.append(TicketPriority(value).rawValue());
        return raw;
    }();
    return values;
}

} // namespace tolvane
