#pragma once

// The approval queue's helpers: who wrote a draft, the ticket and customer message beside the
// draft under review, and the rules that move the selection through the queue.

#include "client/conversation/tickets.h"
#include "client/transport/api_error.h"
#include "core/async/work.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

namespace tolvane {

class APIClient;

// The AI persona KELO, or an outside agent of the bounty market named by its wallet.
struct DraftSource {
    enum class Kind { OutsideAgent, Kelo };
    Kind kind = Kind::Kelo;
    std::optional<QString> wallet; // outside agents only; absent when the author id names none

    static DraftSource kelo() { return {}; }
    static DraftSource outsideAgent(std::optional<QString> wallet)
    {
        return {Kind::OutsideAgent, std::move(wallet)};
    }
    // An author id "x402:" followed by the wallet marks an outside agent.
    static DraftSource of(const std::optional<Author> &author);

    bool isOutsideAgent() const { return kind == Kind::OutsideAgent; }
    // The first 4 characters, "…" and the last 6, for wallets of 13 characters or more.
    std::optional<QString> shortWallet() const;

    bool operator==(const DraftSource &) const = default;
};

// The ticket and the customer's message that the draft under review answers. Main thread.
class ReviewContext : public QObject {
    Q_OBJECT
public:
    explicit ReviewContext(APIClient &client, QObject *parent = nullptr);

    const std::optional<Ticket> &ticket() const { return ticket_; }
    const std::optional<TimelineEntry> &customerMessage() const { return customerMessage_; }
    bool isLoading() const { return isLoading_; }
    // The failure of the last load, with its kind: the screen words it.
    const std::optional<APIError> &error() const { return error_; }

    // Loads the thread of the selected draft's ticket (nothing clears). The latest call wins:
    // a reply for a ticket no longer selected is dropped, and the properties never show one
    // ticket while another is being loaded.
    QCoro::Task<> load(std::optional<qint64> ticketId);

signals:
    void ticketChanged();
    void customerMessageChanged();
    void isLoadingChanged();
    void errorChanged();

private:
    void show(std::optional<Ticket> ticket, std::optional<TimelineEntry> message);

    APIClient &client_;
    std::optional<Ticket> ticket_;
    std::optional<TimelineEntry> customerMessage_;
    bool isLoading_ = false;
    std::optional<APIError> error_;
    std::optional<qint64> loadedTicketId_;
    async::Generation loads_;
};

// Pure rules over the queue's drafts (only their ids count; the order is kept).
namespace ReviewQueue {

// The draft to show after `draftId` leaves the queue.
std::optional<qint64> next(qint64 draftId, const QList<PendingDraft> &drafts);
// The selection kept valid when the queue changes.
std::optional<qint64> resolve(std::optional<qint64> current, const QList<PendingDraft> &drafts);
// The place of the draft, counted from 1.
std::optional<qsizetype> position(qint64 draftId, const QList<PendingDraft> &drafts);

} // namespace ReviewQueue

} // namespace tolvane
