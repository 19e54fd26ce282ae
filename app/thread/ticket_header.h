#pragma once

// The top of a conversation: the ticket's subject, then its facts (status, priority, customer,
// channel, opening time, assignee) in the widest of three arrangements that fits: one line, two
// lines, or stacked. `ThreadMessage` is one timeline entry as a bubble, offering "Retract reply"
// on a reply the team sent.

#include "app/thread/thread_model.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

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

// A timeline entry holds its bubble only while it is in or near the view (the timeline fills and
// empties it as it scrolls, `TicketThreadView`): away from the view it is as tall as its bubble
// was at that width and text size, else as tall as its text is thought to take, and lays out
// nothing. A conversation of any length costs what its view shows.
class ThreadMessage : public QWidget {
    Q_OBJECT
public:
    // `retract` runs when the user retracts the reply; without it nothing is offered.
    ThreadMessage(
        const TimelineEntry &entry, std::function<void()> retract, QWidget *parent = nullptr);

    // The bubble, made now where the entry holds none.
    MessageBubble *bubble();
    bool isFilled() const { return bubble_ != nullptr; }
    // Makes the bubble; true when it was not there.
    bool fill();
    // Lets the bubble go, the entry keeping its height.
    void empty();
    // The height the entry stands for away from the view; an entry made again for the same
    // message (the conversation read again) takes it over, with whether it was filled, so
    // nothing moves.
    struct Kept {
        int width = -1;
        int height = 0;
        int generation = -1;
        bool filled = false;
    };
    Kept kept() const;
    void takeOver(const Kept &kept);
    qint64 entryId() const { return entryId_; }
    const QString &body() const { return body_; }
    // What the context menu offers: "Retract reply" for a sent reply, nothing otherwise.
    QList<QAction *> menuActions() const { return actions_; }

    // Whether its text is the timeline's one Tab stop (TicketThreadView chooses it among the
    // entries holding their bubbles): the text takes Tab while it is, every other entry's only a
    // click.
    void setKeysStop(bool stop);
    bool isKeysStop() const { return keysStop_; }
    // Puts the keys in its text, the caret on its first line, or on its last (`atEnd`).
    void takeKeys(bool atEnd);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Its text took the keys (by Tab, a click or a step).
    void keysCame();
    // A key that moves by lines went past its text's first line (-1: Up, Page Up) or its last
    // (+1: Down, Page Down): the timeline goes on into the entry before or after it.
    void stepRequested(int step);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The height of the bubble the entry had at `width` and this text size, else a likely one
    // from the length of each line of its text.
    int heightAway(int width) const;
    // Keeps the bubble's height at the entry's width.
    void keep();
    // Gives the bubble's text the focus policy the stop asks for.
    void syncStop();

    qint64 entryId_;
    MessageKind kind_;
    QString author_;
    // When it was written, formatted the first time a bubble shows it: a long conversation's
    // entries far from the view never need it.
    std::optional<QString> createdAt_;
    QString time_;
    QString body_;
    QList<int> lineLengths_; // of the body's lines, in characters
    MessageBubble *bubble_ = nullptr;
    QList<QAction *> actions_;
    // The height the bubble last had, at which width and text size.
    int keptWidth_ = -1;
    int keptHeight_ = 0;
    int keptGeneration_ = -1;
    bool keysStop_ = false;
};

} // namespace tolvane
