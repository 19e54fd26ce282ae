#pragma once

// The reply box at the foot of a conversation. The text lives in the thread's store (`draft`),
// which keeps it with the ticket beyond the conversation (`UnsentReplies`); the composer tells the
// store where its cursor stands and puts it back from there when it is made, so a conversation
// left and opened again shows the reply being written as it was. Sending and asking for contact
// details are the store's work.
// Return sends (the store refuses an empty reply or a second send), Shift+Return breaks the line,
// Ctrl+Return sends as well; the action row stands in one line, else the caption goes above, else
// everything stacks. While a reply that went out unanswered is in doubt, Send is offered again
// beside the conversation's words about it: any press (click, Space, Return, Ctrl+Return) takes
// only once those words have been in view, so the rest of a double press sends nothing.
// After a send the words that went leave the field and what was typed since stays; a field edited
// within them stays whole, and the caption says the reply was sent until the text changes.

#include "app/design/field_well.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

namespace tolvane {

class TLLabel;
class TLStackRow;
class ThreadStore;

// The reply field: Return submits, Shift+Return inserts a line break, and Ctrl+Return is taken
// before the window's shortcuts see it (a pending draft's Ctrl+Return approves everywhere else).
class ComposerField : public GrowingTextEdit {
    Q_OBJECT
public:
    explicit ComposerField(QWidget *parent = nullptr);

signals:
    void submitted();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class Composer : public QWidget {
    Q_OBJECT
public:
    explicit Composer(ThreadStore *store, QWidget *parent = nullptr);
    ~Composer() override;

    // Something to send once trimmed, and no send under way.
    bool canSend() const;
    ComposerField *field() const { return field_; }
    // Which arrangement of the action row shows: 0 one row, 1 caption above a row, 2 all stacked.
    int arrangement() const;
    // Its height is fixed, and a fixed height is read from the size hint: the hint is as tall as
    // the composer's width needs, the action row stacked there or not.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    // Puts the cursor and selection back where the store says the draft had them.
    void restoreCursor();
    // A reply went out with no answer and is not in the conversation yet: Send offers it again.
    bool offeredAgain() const;
    void send();
    void askForContact();
    // Says "Reply sent" in `window` once the reply went out.
    static QCoro::Task<> sendReply(QPointer<ThreadStore> store, QPointer<QWidget> window);
    // What the caption and the announcement say when the field was kept after a send.
    static QString keptAfterSendText();

    QPointer<ThreadStore> store_;
    QWidget *box_;
    ComposerField *field_;
    QWidget *actions_;
    TLStackRow *actionRow_; // the caption, then the buttons
    TLLabel *caption_;
    QWidget *buttons_;
    TLStackRow *buttonRow_; // Ask, then Send
    QWidget *sendButton_;
    QWidget *spinner_;
    bool syncing_ = false;
    // Whether Send is offered again, and beside what: marked anew only when that changes.
    bool offered_ = false;
    QPointer<QWidget> offeredBeside_;
};

} // namespace tolvane
