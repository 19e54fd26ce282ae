#pragma once

// The actions on the open ticket: close or reopen, spam or back to the inbox, priority and
// assignee menus, the bounty button and reload. A row of tool buttons that the conversation puts
// in its window's toolbar. Every change is one call of the thread's store, which reloads the
// ticket; the buttons then follow the reloaded ticket. Close and Reopen say what they did, naming
// the ticket.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

class QMenu;
class QToolButton;

namespace tolvane {

class ThreadStore;

class ThreadToolbar : public QWidget {
    Q_OBJECT
public:
    explicit ThreadToolbar(ThreadStore *store, QWidget *parent = nullptr);

    // The ticket already carries a bounty: the fund button reads "Funded" and is disabled.
    void setFunded(bool funded);
    bool funded() const { return funded_; }
    // Whether the fund button is offered at all (administrators only).
    void setCanFund(bool canFund);
    bool canFund() const { return canFund_; }

    QMenu *priorityMenu() const { return priorityMenu_; }
    QMenu *assignMenu() const { return assignMenu_; }

signals:
    // The fund button was pressed: the host opens the fund-ticket sheet.
    void fund();
    // A reload started from the refresh button has finished, whatever its outcome.
    void refreshed();

private:
    void sync();
    void rebuildMenus();
    void refresh();
    QCoro::Task<> refreshThenTell();
    // Closes (or reopens) the ticket; `said` is spoken in `window` once the ticket read again
    // shows it, after the keys landed: a closed ticket's conversation may be gone by then.
    static QCoro::Task<> writeStatus(
        QPointer<ThreadStore> store, bool closing, QPointer<QWidget> window, QString said);

    QPointer<ThreadStore> store_;
    bool funded_ = false;
    bool canFund_ = false;
    QToolButton *status_;
    QToolButton *spam_;
    QToolButton *priority_;
    QToolButton *assign_;
    QToolButton *fund_;
    QToolButton *refresh_;
    QMenu *priorityMenu_;
    QMenu *assignMenu_;
};

} // namespace tolvane
