#pragma once

// The one way the stores of a workspace tell each other what happened: a store that changed
// something on the service publishes it here, and the stores that show the same records subscribe
// (the bundle connects them, in stores.cpp). Direct connections only: a subscriber hears of a
// change before the publishing operation goes on, so what it does at once (a row merged into the
// inbox) is done when the operation returns. A ticket's change may also have followers whose work
// takes time (the inbox's reload): the operation that published it ends only once that work has,
// so whoever awaits a conversation's action sees the lists that followed it. Main thread.

#include "client/conversation/tickets.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tolvane {

class WorkspaceEvents : public QObject {
    Q_OBJECT
public:
    // What a conversation changed on its ticket. `refreshed` changes nothing on the service: the
    // person asked for the ticket as the service has it now, and the lists follow.
    enum class TicketChange { status, reply, spam, priority, assignee, refreshed };
    Q_ENUM(TicketChange)

    // What became of a draft.
    enum class Decision { approved, rejected, edited };
    Q_ENUM(Decision)

    // The work a ticket's change sets off, awaited by the operation that made the change.
    using TicketFollower = std::function<QCoro::Task<>(TicketChange change)>;

    // What a settings write changed that other screens show: the workspace's name, colour or
    // logo, or the signed-in person's own name.
    enum class ProfileChange { workspace, member };
    Q_ENUM(ProfileChange)
    using ProfileFollower = std::function<QCoro::Task<>(ProfileChange change)>;

    explicit WorkspaceEvents(QObject *parent = nullptr) : QObject(parent) { }

    // `follower` runs after every ticket change, while `context` lives, after the subscribers of
    // `ticketChanged` have heard of it; followers run one after another, in the order they came.
    void followTickets(QObject *context, TicketFollower follower)
    {
        followers_.append({context, std::move(follower)});
    }

    // `ticket` is the ticket as the service answered after the change; nothing when that read
    // failed (the change went through all the same). Tells the subscribers at once, then ends
    // when the followers' work has ended.
    QCoro::Task<> publishTicket(qint64 ticketId, TicketChange change, std::optional<Ticket> ticket)
    {
        // Taken before anything runs: the hub may end while a follower works.
        const QList<Follower> followers = followers_;
        emit ticketChanged(ticketId, change, ticket);
        co_await follow(followers, change);
    }
    // `follower` runs after every profile change, while `context` lives (the session reads the
    // person's record again, which carries the workspace).
    void followProfile(QObject *context, ProfileFollower follower)
    {
        profileFollowers_.append({context, std::move(follower)});
    }
    // Tells the subscribers at once, then ends when the followers' work has ended.
    QCoro::Task<> publishProfile(ProfileChange change)
    {
        const QList<ProfileFollowerOf> followers = profileFollowers_;
        emit profileChanged(change);
        for (const ProfileFollowerOf &follower : followers) {
            if (follower.context)
                co_await follower.work(change);
        }
    }
    // `by` is the store that decided it, which follows its own decision already.
    void publishDraft(qint64 draftId, Decision decision, const QObject *by = nullptr)
    {
        emit draftDecided(draftId, decision, by);
    }
    // A store read a ticket's conversation after a change it made there (the queue, after
    // approving one of its drafts): an open conversation of that ticket shows this read rather
    // than making its own.
    void publishThread(const TicketThread &thread) { emit threadRead(thread); }
    // The inbox's list as it now stands (a load, the change feed, a merged change), or the
    // tickets the change feed read, listed or not: an open conversation whose ticket it holds in
    // another version reads itself again.
    void publishListed(const QList<Ticket> &tickets) { emit ticketsListed(tickets); }
    // An article was created, edited, published or unpublished, or (`removed`) deleted.
    void publishArticle(qint64 articleId, bool removed = false)
    {
        emit articleChanged(articleId, removed);
    }

signals:
    void ticketChanged(qint64 ticketId, tolvane::WorkspaceEvents::TicketChange change,
        const std::optional<tolvane::Ticket> &ticket);
    void draftDecided(
        qint64 draftId, tolvane::WorkspaceEvents::Decision decision, const QObject *by);
    void threadRead(const tolvane::TicketThread &thread);
    void ticketsListed(const QList<tolvane::Ticket> &tickets);
    void articleChanged(qint64 articleId, bool removed);
    void profileChanged(tolvane::WorkspaceEvents::ProfileChange change);

private:
    struct Follower {
        QPointer<QObject> context;
        TicketFollower work;
    };

    static QCoro::Task<> follow(QList<Follower> followers, TicketChange change)
    {
        for (const Follower &follower : followers) {
            if (follower.context)
                co_await follower.work(change);
        }
    }

    QList<Follower> followers_;

    struct ProfileFollowerOf {
        QPointer<QObject> context;
        ProfileFollower work;
    };
    QList<ProfileFollowerOf> profileFollowers_;
};

} // namespace tolvane
