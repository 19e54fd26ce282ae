#pragma once

// The top of a conversation: the ticket's subject, then its facts (status, priority, customer,
// channel, opening time, assignee) in the widest of three arrangements that fits: one line, two
// lines, or stacked. `ThreadMessage` is one timeline entry as a bubble, offering "Retract reply"
// on a reply the team sent.

#include "app/thread/thread_model.h"

#include <QtWidgets/QWidget>

#include <functional>

class QAction;
class QLabel;

namespace tolvane {

class MessageBubble;
class TLFit;

class TicketHeader : public QWidget {
    Q_OBJECT
public:
    explicit TicketHeader(const Ticket &ticket, QWidget *parent = nullptr);

    const TicketHeaderFacts &facts() const { return facts_; }
    QLabel *titleLabel() const { return title_; }
    TLFit *factsBlock() const { return fit_; }
    // The arrangement shown now.
    HeaderLayout layoutShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *arrangement(HeaderLayout layout);

    TicketHeaderFacts facts_;
    QLabel *title_;
    TLFit *fit_;
};

class ThreadMessage : public QWidget {
    Q_OBJECT
public:
    // `retract` runs when the user retracts the reply; without it nothing is offered.
    ThreadMessage(
        const TimelineEntry &entry, std::function<void()> retract, QWidget *parent = nullptr);

    MessageBubble *bubble() const { return bubble_; }
    // What the context menu offers: "Retract reply" for a sent reply, nothing otherwise.
    QList<QAction *> menuActions() const { return actions_; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    MessageBubble *bubble_;
    QList<QAction *> actions_;
};

} // namespace tolvane
