/*
 * Tells from an author id who wrote a draft, loads the ticket and customer message the draft
 * answers, and picks which draft to select as the queue changes. The context remembers the ticket
 * it last loaded with success, so selecting it again costs no request, while a failure leaves
 * nothing remembered and can be retried. Its two values change together before either signal goes
 * out. The queue rules hold no state and work on the list they are given.
 */
#include "core/stores/review.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/stores/store_support.h"
#include "core/util/graphemes.h"

#include <QtCore/QPointer>

namespace tolvane {

DraftSource DraftSource::of(const std::optional<Author> &author)
{
    if (!author || !author->id || !author->id->startsWith(QLatin1String("x402:")))
        return kelo();
    // The last non-empty piece is the wallet: "x402:a:b" gives "b". A bare "x402:" leaves only
    // "x402", which means an outside agent without a wallet.
    const QStringList pieces = author->id->split(u':', Qt::SkipEmptyParts);
    const QString last = pieces.isEmpty() ? QString() : pieces.last();
    if (last.isEmpty() || last == QLatin1String("x402"))
        return outsideAgent(std::nullopt);
    return outsideAgent(last);
}

std::optional<QString> DraftSource::shortWallet() const
{
    if (kind != Kind::OutsideAgent || !wallet)
        return std::nullopt;
    // The boundaries hold one more entry than there are characters, and cutting at them never
    // splits a character made of several code units.
    const QList<qsizetype> bounds = Graphemes::boundaries(*wallet);
    const qsizetype characters = bounds.size() - 1;
    if (characters < 13)
        return *wallet;
    // With 13 characters this keeps 0 to 3 and 7 to 12, so three give way to the ellipsis; 12
    // characters are returned whole.
    return wallet->left(bounds.at(4)) + QChar(0x2026) + wallet->mid(bounds.at(characters - 6));
}

ReviewContext::ReviewContext(APIClient &client, QObject *parent) : QObject(parent), client_(client)
{ }

QCoro::Task<> ReviewContext::load(std::optional<qint64> ticketId)
{
    // Every call supersedes the ones before it, whatever it does.
    const auto run = loads_.begin(this);
    if (!ticketId) {
        show(std::nullopt, std::nullopt);
        async::setProperty(this, error_, std::nullopt, &ReviewContext::errorChanged);
        loadedTicketId_.reset();
        // The overtaken load may have left the flag up, and this path raises none of its own, so
        // it is lowered by hand.
        async::setProperty(this, isLoading_, false, &ReviewContext::isLoadingChanged);
        co_return;
    }
    if (ticketId == loadedTicketId_) {
        async::setProperty(this, isLoading_, false, &ReviewContext::isLoadingChanged);
        co_return;
    }
    // Another ticket's message must not stand beside this draft while it loads.
    if (loadedTicketId_)
        show(std::nullopt, std::nullopt);
    // Forgotten before the wait: if this load is overtaken, going back to the earlier ticket must
    // fetch it again, as its content has been cleared.
    loadedTicketId_.reset();
    const async::Raised loading(this, isLoading_, &ReviewContext::isLoadingChanged, true, &run);

    const auto thread = co_await async::attempt(client_.thread(*ticketId));
    if (!run)
        co_return;
    if (thread) {
        std::optional<TimelineEntry> message;
        // Searches from the end, so the customer message latest in the timeline's order is taken;
        // without one the ticket is shown alone.
        for (auto it = thread->timeline.crbegin(); it != thread->timeline.crend(); ++it) {
            if (it->type == QLatin1String("customer_message")) {
                message = *it;
                break;
            }
        }
        show(thread->ticket, std::move(message));
        async::setProperty(this, error_, std::nullopt, &ReviewContext::errorChanged);
        loadedTicketId_ = ticketId;
    } else {
        show(std::nullopt, std::nullopt);
        async::setProperty(this, error_, thread.failedWith(), &ReviewContext::errorChanged);
        loadedTicketId_.reset();
    }
}

void ReviewContext::show(std::optional<Ticket> ticket, std::optional<TimelineEntry> message)
{
    // Both change before either is told: a listener never sees a ticket beside another ticket's
    // message, and shows the two at once.
    const bool ticketMoved = ticket_ != ticket;
    // Both comparisons must come before the moves below, which overwrite the old values.
    const bool messageMoved = customerMessage_ != message;
    ticket_ = std::move(ticket);
    customerMessage_ = std::move(message);
    if (ticketMoved)
        emit ticketChanged();
    if (messageMoved)
        emit customerMessageChanged();
}

namespace ReviewQueue {

std::optional<qsizetype> position(qint64 draftId, const QList<PendingDraft> &drafts)
{
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        if (drafts.at(i).id == draftId)
            return i + 1;
    }
    return std::nullopt;
}

// With ids 5, 7, 9, leaving 7 gives 9 and leaving 9 gives 7. An id not in the list gives 5, and a
// list holding only the leaving draft gives nothing. The list must still contain the leaving draft
// for its neighbour to be found.
std::optional<qint64> next(qint64 draftId, const QList<PendingDraft> &drafts)
{
    if (drafts.isEmpty())
        return std::nullopt;
    const auto place = position(draftId, drafts);
    if (!place)
        return drafts.first().id;
    if (drafts.size() == 1)
        return std::nullopt;
    const qsizetype index = *place - 1;
    // The index before is valid here: the list has at least two drafts and this one is the last.
    return index + 1 < drafts.size() ? drafts.at(index + 1).id : drafts.at(index - 1).id;
}

// A selection still in the queue stays, wherever it has moved to; otherwise the first draft is
// taken, also when nothing was selected.
std::optional<qint64> resolve(std::optional<qint64> current, const QList<PendingDraft> &drafts)
{
    if (current && position(*current, drafts))
        return current;
    if (drafts.isEmpty())
        return std::nullopt;
    return drafts.first().id;
}

} // namespace ReviewQueue

} // namespace tolvane
