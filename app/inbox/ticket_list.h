#pragma once

// The inbox's list, painted: a model over the store's tickets (read in place, never copied) or
// over the hits of a search, and a delegate that paints ticket rows and hit rows, so thousands
// of tickets cost no widget each.

#include "app/design/font.h"
#include "app/inbox/ticket_row_model.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtWidgets/QStyledItemDelegate>

#include <functional>

namespace tolvane {

class InboxStore;
class TLStateMotion;

class TicketListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Mode { tickets, hits };
    enum Role { idRole = Qt::UserRole + 1 };

    explicit TicketListModel(InboxStore *store, QObject *parent = nullptr);

    // The signed-in agent's name, for rows read aloud ("you" for their own tickets).
    void setYouName(std::function<std::optional<QString>()> youName)
    {
        youName_ = std::move(youName);
    }

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    const QList<TicketHit> &hits() const { return hits_; }
    void setHits(QList<TicketHit> hits);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Null outside the mode's rows.
    const Ticket *ticketAt(int row) const;
    const TicketHit *hitAt(int row) const;
    std::optional<qint64> idAt(int row) const;
    // -1 when no row has the id.
    int rowOf(qint64 id) const;

signals:
    // Before and after every reset of the rows, so the view can keep its selection.
    void aboutToReset();
    void wasReset();

private:
    void reset();

    QPointer<InboxStore> store_;
    Mode mode_ = Mode::tickets;
    std::function<std::optional<QString>()> youName_;
    QList<TicketHit> hits_;
};

class TicketRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `youName` gives the signed-in agent's name, `selectedId` the ticket the router shows.
    TicketRowDelegate(std::function<std::optional<QString>()> youName,
        std::function<std::optional<qint64>()> selectedId, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    int ticketRowHeight() const;
    int hitRowHeight() const;

    // The rows' selection look, fill and border, fades from the row that was selected to the
    // one that is, on `viewport`; `selectionMoved` after each change of the selected id.
    void followSelection(QWidget *viewport);
    void selectionMoved();
    // How much of the selection look the row of `id` shows now, 0 to 1.
    qreal highlightOf(qint64 id) const;
    const TLStateMotion *selectionMotion() const { return arrival_; }

private:
    void paintTicket(QPainter &painter, const QRect &rect, const QWidget *widget,
        const TicketRowModel &row, qreal highlight) const;
    void paintHit(QPainter &painter, const QRect &rect, const QWidget *widget, const TicketHit &hit,
        qreal highlight) const;

    std::function<std::optional<QString>()> youName_;
    std::function<std::optional<qint64>()> selectedId_;
    std::optional<qint64> selected_; // as last told
    std::optional<qint64> leaving_;  // the row the selection left
    TLStateMotion *arrival_ = nullptr;
    // Made with the delegate; each takes a new text size when next read.
    TLKeptFont subjectFont_;
    TLKeptFont closedSubjectFont_;
    TLKeptFont timeFont_;
    TLKeptFont detailFont_;
    TLKeptFont tagFont_;
    TLKeptFont hitSubjectFont_;
    TLKeptFont hitDetailFont_;
};

} // namespace tolvane
