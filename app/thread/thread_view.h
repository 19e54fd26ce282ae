#pragma once

// One conversation: the ticket's header, the timeline of messages, and the places where the
// draft review, the bounty banner, the composer and the toolbar go. The view asks the workspace's
// TicketStores for a fresh ThreadStore each time it comes on screen (and for each ticket it is
// given) and a BountyStore beside it; both end with the view or the next ticket. Those stores
// come connected to the inbox and the approval queue; the view only closes the conversation
// (clears the router's ticket) when a change confirmed here took the ticket out of the inbox's
// list, and when the failure of a ticket that could not be read is dismissed. A host that closes
// the conversation when the router's ticket goes replaces the view with deleteLater(): the
// clearing comes from inside the store's own work.
//
// A ticket that could not be read (it does not exist, or the service was out of reach) shows the
// failure and no composer; it is read again each time the conversation comes back on screen, as
// any ticket is, and when asked (refresh).
//
// The header stays above the scrolling timeline while there is height for both; in a short
// window at a large text size it scrolls at the top of the timeline instead.

#include "client/conversation/tickets.h"
#include "core/stores/thread_store.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class BountyStore;
class DraftLine;
class ErrorBanner;
class ThreadMessage;
class TicketHeader;
class TicketStores;

class TicketThreadView : public QWidget {
    Q_OBJECT
public:
    // `stores` makes the view's per-ticket stores; the router's ticket is cleared when the
    // ticket leaves the inbox.
    TicketThreadView(
        qint64 ticketId, TicketStores &stores, AppRouter &router, QWidget *parent = nullptr);
    ~TicketThreadView() override;

    qint64 ticketId() const { return ticketId_; }
    // Another ticket: a fresh store, loaded from the start; the old store's late replies are lost
    // with it.
    void setTicketId(qint64 ticketId);

    // Null until the view first comes on screen.
    ThreadStore *store() const { return store_; }
    BountyStore *bountyStore() const { return bounty_; }
    // The subject, or "Ticket" while no ticket is loaded.
    QString title() const;
    // What the banner says for a failure of the conversation's store: the service's words, or
    // ours for a change the service did not take.
    static QString failureText(const ThreadStore::Failure &failure);

    // Where the other pieces of the conversation go; each takes ownership and replaces what
    // was there. The toolbar sits above the header, the bounty banner below it, the drafts
    // after the last message inside the timeline, and the composer below the timeline.
    void setToolbarSlot(QWidget *widget);
    void setBountySlot(QWidget *widget);
    void setDraftSlot(QWidget *widget);
    void setComposerSlot(QWidget *widget);
    QWidget *toolbarSlot() const { return toolbarSlot_; }
    QWidget *bountySlot() const { return bountySlot_; }

    TicketHeader *header() const { return header_; }
    // The entries drawn as messages; a draft waiting for approval is not one of them (its card
    // shows it), and a decided draft is a muted line.
    QList<ThreadMessage *> messages() const { return messages_; }
    QList<DraftLine *> draftLines() const { return draftLines_; }
    QScrollArea *timeline() const { return scroll_; }
    ErrorBanner *errorBanner() const { return banner_; }
    bool showsProgress() const;
    // Whether the header scrolls with the timeline: only where the height is short.
    bool headerScrolls() const { return headerScrolls_; }

    QSize minimumSizeHint() const override;

public slots:
    // Loads the conversation again (F5), as the toolbar's refresh does.
    void refresh();

signals:
    void storeChanged(tolvane::ThreadStore *store);
    void bountyStoreChanged(tolvane::BountyStore *store);
    void titleChanged(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    // Clears the router's ticket when it is still `ticketId`.
    void closeConversation(qint64 ticketId);
    void threadChanged();
    void updateBanner();
    void syncComposer();
    void scrollToEnd();
    // Fills the entries within a view's height of the visible part of the timeline (and the one
    // the keys are in) with their bubbles, and empties those two views' heights away, keeping
    // their heights; an entry filled above the visible part keeps what shows where it stood, and
    // a timeline scrolled to its end stays there.
    void fillNearView();
    // fillNearView once what is being handled now (a layout, a scroll) is done; once for many.
    void fillNearViewSoon();
    void placeHeader();
    // Makes one entry's text the timeline's one Tab stop (ThreadMessage::setKeysStop).
    void syncKeysStop();
    // The keys went past the first or last line of `from`'s text: on into the entry before or
    // after it, if there is one.
    void stepKeys(ThreadMessage *from, int step);
    static void setSlot(QWidget *holder, QPointer<QWidget> &slot, QWidget *widget);

    qint64 ticketId_;
    QPointer<TicketStores> stores_;
    QPointer<AppRouter> router_;

    ThreadStore *store_ = nullptr;
    BountyStore *bounty_ = nullptr;
    std::optional<qsizetype> timelineCount_;
    // The entry the keys were last in: the timeline's Tab stop while it holds its bubble.
    std::optional<qint64> keysEntry_;
    QPointer<QVariantAnimation> scrolling_; // the glide to the newest message
    QString title_;

    QVBoxLayout *column_;
    QProgressBar *progress_;
    QWidget *body_;
    QVBoxLayout *bodyColumn_;
    QScrollArea *scroll_;
    QVBoxLayout *scrolledColumn_;
    bool headerScrolls_ = false;
    bool filling_ = false;
    bool fillQueued_ = false;
    bool endPending_ = false; // a scroll to the end is on its way
    QWidget *timelineContent_;
    QVBoxLayout *timelineColumn_;
    QWidget *bannerHolder_;
    QWidget *toolbarHolder_;
    QWidget *headerHolder_;
    QWidget *bountyHolder_;
    QWidget *draftHolder_;
    QWidget *composerHolder_;
    TicketHeader *header_ = nullptr;
    ErrorBanner *banner_ = nullptr;
    QList<ThreadMessage *> messages_;
    QList<DraftLine *> draftLines_;
    QPointer<QWidget> toolbarSlot_;
    QPointer<QWidget> bountySlot_;
    QPointer<QWidget> draftSlot_;
    QPointer<QWidget> composerSlot_;
};

} // namespace tolvane
