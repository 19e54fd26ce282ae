/*
 * Supplies the inbox list's rows and paints them. The model reads either the store's tickets or
 * its own list of hits, as its mode says, and announces changes as whole resets. The delegate
 * fetches the ticket or hit behind an index, turns a ticket into display texts and paints it at a
 * height set by the fonts, not by the row's content. The selection lives outside both: the
 * delegate asks a callback for the selected id and blends the look between the old row and the
 * new. For that fade, followSelection must have run before selectionMoved.
 */
#include "app/inbox/ticket_list.h"

#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/motion.h"
#include "app/design/painting.h"
#include "app/design/state_motion.h"
#include "app/inbox/inbox_style.h"
#include "app/inbox/inbox_text.h"
#include "core/stores/inbox_store.h"

#include <QtGui/QPainter>

namespace tolvane {

namespace {

// Around each row inside the list, then inside the row's rounded shape.
constexpr QMargins listRowInsets = InboxStyle::rowInsets;
constexpr QMargins listRowPadding = InboxStyle::rowPadding;
constexpr QMargins listHitPadding = InboxStyle::hitPadding;
constexpr qreal listDotSize = InboxStyle::dotSize;
constexpr int listDotTop = InboxStyle::dotTop;
constexpr int listDotGap = InboxStyle::dotGap;
constexpr int listLineGap = InboxStyle::lineGap;
constexpr int listHitLineGap = InboxStyle::hitLineGap;
// Dims all that a closed ticket's row draws, its selection look included, but not the focus ring.
constexpr qreal listClosedOpacity = InboxStyle::closedOpacity;
const QString listMiddleDot = QStringLiteral("·");

} // namespace

TicketListModel::TicketListModel(InboxStore *store, QObject *parent)
    : QAbstractListModel(parent), store_(store)
{
    if (store_) {
        // Ticket changes are ignored while hits are shown; the reset in setMode picks them up on
        // the way back.
        connect(store_, &InboxStore::ticketsChanged, this, [this] {
            if (mode_ == Mode::tickets)
                reset();
        });
        // Qt clears every QPointer before it emits destroyed, so store_ is already null here and a
        // list in tickets mode resets to no rows.
        connect(store_, &QObject::destroyed, this, [this] { reset(); });
    }
}

void TicketListModel::reset()
{
    // A view forgets its current index and selection when its model resets, so these two signals
    // have to stay outside the begin and end pair.
    emit aboutToReset();
    beginResetModel();
    endResetModel();
    emit wasReset();
}

void TicketListModel::setMode(Mode mode)
{
    if (mode_ == mode)
        return;
    mode_ = mode;
    reset();
}

void TicketListModel::setHits(QList<TicketHit> hits)
{
    // In tickets mode the hits are only stored; a later setMode(Mode::hits) does the reset that
    // shows them.
    hits_ = std::move(hits);
    if (mode_ == Mode::hits)
        reset();
}

int TicketListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invisible root has rows, and a row has no children.
    if (parent.isValid())
        return 0;
    if (mode_ == Mode::hits)
        return int(hits_.size());
    return store_ ? int(store_->tickets().size()) : 0;
}

const Ticket *TicketListModel::ticketAt(int row) const
{
    if (mode_ != Mode::tickets || !store_ || row < 0 || row >= store_->tickets().size())
        return nullptr;
    // Points into the store's own list, so use it at once and do not keep it across a change of
    // the tickets.
    return &store_->tickets().at(row);
}

const TicketHit *TicketListModel::hitAt(int row) const
{
    if (mode_ != Mode::hits || row < 0 || row >= hits_.size())
        return nullptr;
    // Points into hits_ and is good only until the next setHits.
    return &hits_.at(row);
}

std::optional<qint64> TicketListModel::idAt(int row) const
{
    // Each lookup gives null in the other's mode, so at most one of the two answers.
    if (const Ticket *ticket = ticketAt(row))
        return ticket->id;
    if (const TicketHit *hit = hitAt(row))
        return hit->id;
    return std::nullopt;
}

int TicketListModel::rowOf(qint64 id) const
{
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        // An empty optional never equals a number, so a row without an id cannot match. The scan
        // is linear and the first match wins.
        if (idAt(row) == id)
            return row;
    }
    return -1;
}

QVariant TicketListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == idRole) {
        const auto id = idAt(index.row());
        return id ? QVariant(*id) : QVariant();
    }
    if (role == Qt::DisplayRole) {
        // A ticket's subject goes through Format::subject, while a hit's is given as it stands.
        if (const Ticket *ticket = ticketAt(index.row()))
            return Format::subject(ticket->subject);
        if (const TicketHit *hit = hitAt(index.row()))
            return hit->subject;
    }
    // A screen reader reads the whole line the row draws, not only its subject.
    if (role == Qt::AccessibleTextRole) {
        if (const Ticket *ticket = ticketAt(index.row()))
            return TicketRowModel::make(*ticket, youName_ ? youName_() : std::nullopt).spokenLine();
        if (const TicketHit *hit = hitAt(index.row()))
            return hit->subject + QStringLiteral(", ") + searchHitDetail(*hit);
    }
    return {};
}

TicketRowDelegate::TicketRowDelegate(std::function<std::optional<QString>()> youName,
    std::function<std::optional<qint64>()> selectedId, QObject *parent)
    : QStyledItemDelegate(parent),
      youName_(std::move(youName)),
      selectedId_(std::move(selectedId)),
      subjectFont_(TLFont::of(InboxStyle::subject)),
      closedSubjectFont_(TLFont::of(InboxStyle::closedSubject)),
      timeFont_(TLFont::of(InboxStyle::time)),
      detailFont_(TLFont::of(InboxStyle::detail)),
      tagFont_(SourceTag::tagFont()),
      hitSubjectFont_(TLFont::of(InboxStyle::subject)),
      hitDetailFont_(TLFont::of(InboxStyle::hitDetail))
{ }

void TicketRowDelegate::followSelection(QWidget *viewport)
{
    // Calling this again replaces the earlier motion. The new one starts switched on, so the row
    // selected now has its full look without a fade.
    delete arrival_;
    arrival_ = new TLStateMotion(viewport, TLMotion::quick(), true);
    selected_ = selectedId_ ? selectedId_() : std::nullopt;
    leaving_.reset();
}

void TicketRowDelegate::selectionMoved()
{
    const std::optional<qint64> now = selectedId_ ? selectedId_() : std::nullopt;
    // A repeated call for the same id must not start the fade over.
    if (now == selected_)
        return;
    // Only one leaving row is kept. Moving quickly from 5 to 7 to 9 leaves 7 fading out, while 5
    // loses its look at once.
    leaving_ = selected_;
    selected_ = now;
    if (!arrival_)
        return;
    // The new row's look comes as the old row's goes.
    arrival_->setOn(false, false);
    arrival_->setOn(true);
}

qreal TicketRowDelegate::highlightOf(qint64 id) const
{
    // With the motion at 0.3, the arriving row shows 0.3 of the look and the leaving one 0.7.
    // Without a motion the selected row shows 1 and the others 0.
    const std::optional<qint64> selected = selectedId_ ? selectedId_() : std::nullopt;
    const qreal arrived = arrival_ ? arrival_->amount() : 1.0;
    // The callback may already name a row that selectionMoved has not been told of; that row shows
    // the full look, as the motion's amount still belongs to the earlier one.
    if (selected == id)
        return arrival_ && selected_ == id ? arrived : 1.0;
    if (leaving_ == id && arrival_ && arrival_->isRunning())
        return 1.0 - arrived;
    return 0;
}

int TicketRowDelegate::ticketRowHeight() const
{
    const int first = QFontMetrics(subjectFont_).height();
    // The tag's height is counted even for tickets that have no source, so ticket rows are all
    // equally high.
    const int second = std::max(
        QFontMetrics(detailFont_).height(), SourceTag::sizeFor(QStringLiteral("x")).height());
    return listRowInsets.top() + listRowPadding.top() + first + listLineGap + second
        + listRowPadding.bottom() + listRowInsets.bottom();
}

int TicketRowDelegate::hitRowHeight() const
{
    return listRowInsets.top() + listHitPadding.top() + QFontMetrics(hitSubjectFont_).height()
        + listHitLineGap + QFontMetrics(hitDetailFont_).height() + listHitPadding.bottom()
        + listRowInsets.bottom();
}

QSize TicketRowDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const TicketListModel *>(index.model());
    const bool hit = model && model->mode() == TicketListModel::Mode::hits;
    return QSize(option.rect.width(), hit ? hitRowHeight() : ticketRowHeight());
}

void TicketRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const TicketListModel *>(index.model());
    // Another kind of model, such as a proxy put in between, would leave the rows blank, as the
    // tickets and hits are read from TicketListModel itself.
    if (!model)
        return;
    // The row painters change font, pen and opacity; save and restore keep these from reaching the
    // next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (const Ticket *ticket = model->ticketAt(index.row())) {
        const TicketRowModel row
            = TicketRowModel::make(*ticket, youName_ ? youName_() : std::nullopt);
        paintTicket(*painter, option.rect, option.widget, row, highlightOf(ticket->id));
    } else if (const TicketHit *hit = model->hitAt(index.row())) {
        paintHit(*painter, option.rect, option.widget, *hit, highlightOf(hit->id));
    }
    // The current row of a list that has keyboard focus.
    painter->setOpacity(1);
    if (option.state & QStyle::State_HasFocus)
        TLFocus::paintRowRing(*painter, QRectF(option.rect.marginsRemoved(listRowInsets)),
            InboxStyle::rowRadius, option.widget);
    painter->restore();
}

void TicketRowDelegate::paintTicket(QPainter &painter, const QRect &rect, const QWidget *widget,
    const TicketRowModel &row, qreal highlight) const
{
    const QRect outer = rect.marginsRemoved(listRowInsets);
    if (row.isClosed)
        painter.setOpacity(listClosedOpacity);
    if (highlight > 0)
        tlOutlined(painter, QRectF(outer), InboxStyle::rowRadius,
            TL::selectionFill.resolve(widget, highlight),
            TL::selectionStroke.resolve(widget, highlight));
    const QRect inner = outer.marginsRemoved(listRowPadding);

    const int side = PriorityDot::sideFor(listDotSize);
    // The mark's square may be larger than the dot, so it is moved out by half the difference to
    // keep the dot itself on the padding edge. A side of 12 and a dot of 8 give a halo of 2.
    const qreal halo = (side - listDotSize) / 2;
    PriorityDot::paint(painter,
        QRectF(inner.left() - halo, inner.top() + listDotTop - halo, side, side), row.priority,
        listDotSize, widget);
    const int left = inner.left() + int(listDotSize) + listDotGap;
    // QRect::right() is one less than left plus width, hence the + 1 here and wherever something
    // is set against the trailing edge.
    const int width = inner.right() + 1 - left;

    // First line: the subject, then the time at the trailing edge, on one baseline.
    const QFont &subjectFont = row.isClosed ? closedSubjectFont_ : subjectFont_;
    const QFontMetrics subjectMetrics(subjectFont);
    const QFontMetrics timeMetrics(timeFont_);
    const int baseline = inner.top() + subjectMetrics.ascent();
    const int timeWidth = timeMetrics.horizontalAdvance(row.relativeTime);
    painter.setFont(timeFont_);
    painter.setPen(TL::textTertiary.resolve(widget));
    painter.drawText(QPoint(inner.right() + 1 - timeWidth, baseline), row.relativeTime);
    // The time is never shortened; the subject gives way, down to no room at all in a very narrow
    // list.
    const int subjectRoom = std::max(0, width - timeWidth - TLSpace::gapX::sm - TLSpace::gapX::xs);
    painter.setFont(subjectFont);
    painter.setPen((row.isClosed ? TL::textSecondary : TL::textPrimary).resolve(widget));
    painter.drawText(
        QPoint(left, baseline), TLBoundedText::elided(subjectMetrics, row.subject, subjectRoom));

    // Second line: customer · assignee (or "closed"), the channel tag at the trailing edge.
    const QFontMetrics detailMetrics(detailFont_);
    const int lineTop = inner.top() + subjectMetrics.height() + listLineGap;
    // A default QSize is -1 by -1: its height loses to the text's in the max below, and isEmpty()
    // keeps its width out of the room.
    const QSize tag = row.source.isEmpty() ? QSize() : SourceTag::sizeFor(row.source);
    const int lineHeight = std::max(detailMetrics.height(), tag.height());
    // Text and tag are each centred in the taller of the two. With text 16 high and a tag of 20,
    // the text starts 2 lower than the tag.
    const int detailBaseline
        = lineTop + (lineHeight - detailMetrics.height()) / 2 + detailMetrics.ascent();
    if (!row.source.isEmpty()) {
        painter.setFont(tagFont_);
        SourceTag::paint(painter,
            QRect(
                QPoint(inner.right() + 1 - tag.width(), lineTop + (lineHeight - tag.height()) / 2),
                tag),
            row.source, widget);
    }
    const int room = std::max(0, width - (tag.isEmpty() ? 0 : tag.width() + TLSpace::gapX::xs));
    const QString second = row.isClosed ? InboxText::tr("closed") : row.assignee;
    const int dotWidth = detailMetrics.horizontalAdvance(listMiddleDot);
    const int secondWidth = TLBoundedText::lineWidth(detailFont_, second, room);
    // The customer gets what the second text leaves, but at least half. With room 200, dot 4 and
    // gaps of 4, a second text of 60 leaves 128; one of 150 would leave 38, so the customer gets
    // 100.
    const int customerRoom
        = std::max(room / 2, room - dotWidth - secondWidth - 2 * InboxStyle::metaGap);
    const QString customer = TLBoundedText::elided(detailMetrics, row.customer, customerRoom);
    int x = left;
    painter.setFont(detailFont_);
    painter.setPen(TL::textSecondary.resolve(widget));
    painter.drawText(QPoint(x, detailBaseline), customer);
    x += detailMetrics.horizontalAdvance(customer) + InboxStyle::metaGap + 1;
    painter.setPen(TL::textFaint.resolve(widget));
    painter.drawText(QPoint(x, detailBaseline), listMiddleDot);
    x += dotWidth + InboxStyle::metaGap + 1;
    painter.setPen(TL::textTertiary.resolve(widget));
    // The second text is cut to what remains between x and the end of the room, so it cannot run
    // under the tag.
    painter.drawText(QPoint(x, detailBaseline),
        TLBoundedText::elided(detailMetrics, second, std::max(0, left + room - x)));
}

void TicketRowDelegate::paintHit(QPainter &painter, const QRect &rect, const QWidget *widget,
    const TicketHit &hit, qreal highlight) const
{
    const QRect outer = rect.marginsRemoved(listRowInsets);
    if (highlight > 0)
        tlOutlined(painter, QRectF(outer), InboxStyle::rowRadius,
            TL::selectionFill.resolve(widget, highlight),
            TL::selectionStroke.resolve(widget, highlight));
    const QRect inner = outer.marginsRemoved(listHitPadding);
    const QFontMetrics subjectMetrics(hitSubjectFont_);
    const QFontMetrics detailMetrics(hitDetailFont_);
    painter.setFont(hitSubjectFont_);
    painter.setPen(TL::textPrimary.resolve(widget));
    painter.drawText(QPoint(inner.left(), inner.top() + subjectMetrics.ascent()),
        TLBoundedText::elided(subjectMetrics, hit.subject, inner.width()));
    painter.setFont(hitDetailFont_);
    painter.setPen(TL::textSecondary.resolve(widget));
    // These steps must add up as in hitRowHeight, or the second line leaves the row.
    const int top = inner.top() + subjectMetrics.height() + listHitLineGap;
    painter.drawText(QPoint(inner.left(), top + detailMetrics.ascent()),
        TLBoundedText::elided(detailMetrics, searchHitDetail(hit), inner.width()));
}

} // namespace tolvane
