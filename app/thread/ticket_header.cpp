/*
 * Builds two widgets of a conversation: a header with the ticket's title and facts, and a timeline
 * entry that makes its text bubble on demand. The header builds its three fact arrangements once,
 * in its constructor, and leaves the choice between them to `fit_`. An entry moves between filled
 * and empty: `fill` makes the bubble, `empty` records its height and lets it go, and
 * `heightForWidth` answers from the bubble or from `heightAway`. `bubble_` being null or not is
 * the state that nearly all of the entry's methods branch on. The kept width, height and font
 * generation belong together and carry the height across an emptying or over to a new entry.
 */
#include "app/thread/ticket_header.h"

#include "app/design/clear_layout.h"
#include "app/design/fit.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/marks.h"
#include "app/design/metrics.h"
#include "app/design/popup_menu.h"
#include "app/design/read_caret.h"
#include "app/thread/message_bubble.h"
#include "app/thread/thread_style.h"
#include "app/thread/thread_text.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace tolvane {

namespace {

constexpr QMargins headerPadding = ThreadStyle::headerPadding;
constexpr int headerFactsGap = ThreadStyle::headerFactsGap;
constexpr int headerLineGap = ThreadStyle::headerLineGap;
constexpr int headerSpacerMin = ThreadStyle::headerSpacerMin;
constexpr qreal headerTitleKerning = ThreadStyle::headerTitleKerning;

} // namespace

TicketHeader::TicketHeader(const Ticket &ticket, QWidget *parent)
    : QWidget(parent), facts_(TicketHeaderFacts::make(ticket))
{
    setObjectName(QStringLiteral("ticketHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(headerPadding);
    column->setSpacing(headerFactsGap);
    TLScaledFont titleFont = TLFont::largeTitle();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, headerTitleKerning);
    title_ = new TLLabel(facts_.title, titleFont, TL::textPrimary, this);
    title_->setObjectName(QStringLiteral("ticketTitle"));
    title_->setWordWrap(true);
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(title_);
    fit_ = new TLFit(this);
    fit_->setObjectName(QStringLiteral("ticketFacts"));
    // The order matters: `layoutShown` casts the index of the current candidate back to a
    // `HeaderLayout`, so candidates have to be added in the order of the enumerators' values.
    for (const HeaderLayout layout :
        {HeaderLayout::oneLine, HeaderLayout::twoLines, HeaderLayout::stacked})
        fit_->addCandidate(arrangement(layout));
    column->addWidget(fit_);
}

HeaderLayout TicketHeader::layoutShown() const
{
    // A negative index, as when no candidate is current, is read as 0 and so as the first
    // arrangement.
    return static_cast<HeaderLayout>(std::max(0, fit_->currentIndex()));
}

// Splits the pieces into lines at each `lineBreak`, then builds one row per line. Just the stacked
// arrangement lets its texts wrap; the other two keep each text on one line, so their width tells
// whether they fit.
QWidget *TicketHeader::arrangement(HeaderLayout layout)
{
    const TLScaledFont font = TLFont::body();
    const bool wraps = layout == HeaderLayout::stacked;
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(headerLineGap);
    const QList<HeaderPiece> pieces = headerPieces(facts_, layout);
    // Starts with one empty line so that `lines.last()` is valid for the first piece.
    QList<QList<HeaderPiece>> lines(1);
    for (const HeaderPiece piece : pieces) {
        if (piece == HeaderPiece::lineBreak)
            lines.append(QList<HeaderPiece>());
        else
            lines.last().append(piece);
    }
    for (const QList<HeaderPiece> &line : std::as_const(lines)) {
        auto *row = new QHBoxLayout;
        // In the stacked arrangement, the row holding the channel or the opening time uses the
        // smaller `headerLineGap` constant between its pieces instead of `headerFactsGap`.
        const bool timeRow
            = wraps && (line.contains(HeaderPiece::opened) || line.contains(HeaderPiece::channel));
        row->setSpacing(timeRow ? headerLineGap : headerFactsGap);
        bool stretched = false;
        for (const HeaderPiece piece : line) {
            QWidget *widget = nullptr;
            switch (piece) {
            case HeaderPiece::status:
                widget = new StatusPill(facts_.status.label, facts_.status.hue, box);
                break;
            case HeaderPiece::priority:
                // Dereferenced without a check, as are the channel and the opening time below:
                // `headerPieces` may list one of these pieces only when its optional fact is set.
                widget = new StatusPill(facts_.priority->label, facts_.priority->hue, box);
                break;
            case HeaderPiece::customer: {
                auto *label = new TLLabel(
                    facts_.customer, TLFont::of(ThreadStyle::headerCustomer), TL::textPrimary, box);
                label->setObjectName(QStringLiteral("headerCustomer"));
                label->setWordWrap(wraps);
                widget = label;
                break;
            }
            case HeaderPiece::separator: {
                auto *label = new TLLabel(QStringLiteral("·"), font, TL::textFaint, box);
                label->setObjectName(QStringLiteral("headerSeparator"));
                label->setAccessibleName(QString());
                widget = label;
                break;
            }
            case HeaderPiece::channel:
                widget = new SourceTag(*facts_.channel, box);
                break;
            case HeaderPiece::opened: {
                auto *label = new TLLabel(*facts_.opened, font, TL::textSecondary, box);
                label->setObjectName(QStringLiteral("headerOpened"));
                label->setWordWrap(wraps);
                widget = label;
                break;
            }
            case HeaderPiece::spacer:
                if (piece == line.last()) {
                    row->addStretch(1);
                } else {
                    // A spacer item gets no row spacing of its own, but the widgets around it
                    // still have `headerFactsGap` between them once. Adding the difference makes
                    // the gap at least `headerSpacerMin` in a row with that spacing, and the
                    // stretch lets it grow.
                    row->addSpacing(headerSpacerMin - headerFactsGap);
                    row->addStretch(1);
                }
                stretched = true;
                break;
            case HeaderPiece::assignment: {
                QLabel *label = nullptr;
                if (facts_.assigneeName) {
                    // The name is an argument, so nothing in it is read as markup.
                    label = new TLEmphasizedLabel(ThreadText::tr("Assigned to **%1**"),
                        {*facts_.assigneeName}, TL::textPrimary, font, TL::textSecondary, box);
                } else {
                    label = new TLLabel(ThreadText::tr("Unassigned"), font, TL::textTertiary, box);
                }
                label->setObjectName(QStringLiteral("headerAssignment"));
                label->setWordWrap(wraps);
                widget = label;
                break;
            }
            case HeaderPiece::lineBreak:
                break;
            }
            // A spacer has already gone into the row and a line break makes nothing, so neither
            // has a widget to add.
            if (!widget)
                continue;
            // A wrapping text takes the rest of its line and wraps only where that is short: a
            // label's own size hint would wrap a short text (a name) that fits.
            auto *label = qobject_cast<QLabel *>(widget);
            if (label && label->wordWrap()) {
                row->addWidget(widget, 1);
                stretched = true;
            } else {
                row->addWidget(widget, 0, Qt::AlignVCenter);
            }
        }
        // With no stretch and no wrapping text in the row, the spare width would be shared among
        // the widgets; a trailing stretch takes it and keeps them together at the start.
        if (!stretched)
            row->addStretch(1);
        column->addLayout(row);
    }
    return box;
}

void TicketHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), TL::fillSubtle.resolve(this));
}

// Makes no bubble. It stores what `fill` will need later and measures the body's lines in
// characters, which is enough for `heightAway` to estimate a height.
ThreadMessage::ThreadMessage(
    const TimelineEntry &entry, std::function<void()> retract, QWidget *parent)
    : QWidget(parent),
      entryId_(entry.id),
      kind_(messageKind(entry.type)),
      author_(messageAuthor(entry)),
      createdAt_(entry.createdAt),
      body_(entry.body)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // No layout of its own: the timeline's asks the entry for its height, filled or not.
    qsizetype from = 0;
    // Runs one past the end so that the last line, which has no newline after it, is counted too.
    // "ab", an empty line and "c" give 2, 0, 1; an empty body gives a single 0.
    for (qsizetype i = 0; i <= body_.size(); ++i) {
        if (i == body_.size() || body_[i] == u'\n') {
            lineLengths_.append(int(i - from));
            from = i + 1;
        }
    }
    // Both conditions are needed: a callback and an entry type that can be retracted. Otherwise
    // `actions_` stays empty and `contextMenuEvent` passes the event on.
    if (retract && isRetractable(entry.type)) {
        auto *action = new QAction(ThreadText::tr("Retract reply"), this);
        action->setObjectName(QStringLiteral("retractReply"));
        connect(action, &QAction::triggered, this, [retract] { retract(); });
        actions_.append(action);
    }
}

MessageBubble *ThreadMessage::bubble()
{
    fill();
    return bubble_;
}

bool ThreadMessage::fill()
{
    if (bubble_)
        return false;
    // The relative time is worked out once and then kept in `time_`: a bubble made again after
    // `empty` shows the same words, not a newly computed age. Without a creation time `time_`
    // stays empty.
    if (createdAt_) {
        time_ = Format::relative(*createdAt_, QDateTime::currentDateTimeUtc());
        createdAt_.reset();
    }
    bubble_ = new MessageBubble(kind_, author_, time_, body_, this);
    // Focus goes to the label inside the bubble, not to this widget, so the filter is how the
    // entry learns of it and emits `keysCame`.
    bubble_->bodyLabel()->installEventFilter(this);
    // `setKeysStop` may have been called while there was no bubble; the remembered choice reaches
    // the new label here.
    syncStop();
    bubble_->setGeometry(rect());
    // Shown now, so what the view shows is drawn in the frame that brought it near.
    bubble_->show();
    // From here the size hints come from the bubble instead of the estimate, so the parent's
    // layout has to ask again.
    updateGeometry();
    return true;
}

void ThreadMessage::setKeysStop(bool stop)
{
    keysStop_ = stop;
    syncStop();
}

void ThreadMessage::syncStop()
{
    if (bubble_)
        bubble_->bodyLabel()->setFocusPolicy(keysStop_ ? Qt::StrongFocus : Qt::ClickFocus);
}

void ThreadMessage::takeKeys(bool atEnd)
{
    // Whether the bubble is new decides if pending layout requests must be run before the caret is
    // placed by drawn lines. The caret is set before the focus, so that whoever hears `keysCame`
    // finds it in place.
    const bool made = fill();
    TLLabel *text = bubble_->bodyLabel();
    // A bubble made now stands at its width only once its layouts ran: its lines are the ones
    // drawn there.
    if (made)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (atEnd)
        TLReadCaret::placeOnLastLine(text);
    else
        TLReadCaret::place(text, 0);
    text->setFocus(Qt::OtherFocusReason);
}

bool ThreadMessage::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event still goes on to the label, which handles its focus as usual.
    if (bubble_ && watched == bubble_->bodyLabel() && event->type() == QEvent::FocusIn)
        emit keysCame();
    return QWidget::eventFilter(watched, event);
}

void ThreadMessage::keyPressEvent(QKeyEvent *event)
{
    // What its text passed on: a key that moves by lines, past its first or last line.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Stays 0 for any other key and for a line key held with Shift, Ctrl or the like; those go to
    // the base class. The keypad flag was dropped above because arrow keys can carry it.
    int step = 0;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            step = -1;
            break;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            step = 1;
            break;
        default:
            break;
        }
    }
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    emit stepRequested(step);
}

void ThreadMessage::empty()
{
    if (!bubble_)
        return;
    // The height must be read while the bubble still exists. At width 0 there is no meaningful
    // height, so what was kept earlier stays.
    if (width() > 0)
        keep();
    tlRetire(bubble_);
    bubble_ = nullptr;
    // The layout asks again and, at the same width and font generation, gets the kept height from
    // `heightAway`, so the entries below don't move.
    updateGeometry();
}

ThreadMessage::Kept ThreadMessage::kept() const
{
    // A filled entry is measured afresh rather than trusting the last kept values. One without a
    // width yet reports those values and counts as not filled.
    if (bubble_ && width() > 0)
        return {width(), bubble_->heightForWidth(width()), TLFont::generation(), true};
    return {keptWidth_, keptHeight_, keptGeneration_, false};
}

void ThreadMessage::takeOver(const Kept &kept)
{
    // Set before `fill`, so an entry that stays empty, or is emptied before it gets a width, still
    // has the height it took over.
    keptWidth_ = kept.width;
    keptHeight_ = kept.height;
    keptGeneration_ = kept.generation;
    if (kept.filled)
        fill();
    updateGeometry();
}

int ThreadMessage::heightForWidth(int width) const
{
    if (bubble_)
        return bubble_->heightForWidth(width);
    return heightAway(width);
}

QSize ThreadMessage::sizeHint() const
{
    if (bubble_)
        return bubble_->sizeHint();
    // Its height where it stands, once placed; before, at a width a bubble of average lines has.
    return QSize(ThreadStyle::bubbleMinWidth,
        heightAway(testAttribute(Qt::WA_Resized) ? width() : 2 * ThreadStyle::bubbleMinWidth));
}

QSize ThreadMessage::minimumSizeHint() const
{
    if (bubble_)
        return bubble_->minimumSizeHint();
    return QSize(0, 0);
}

bool ThreadMessage::event(QEvent *event)
{
    // The bubble is placed by hand: a change of its height reaches the timeline's layout.
    if (event->type() == QEvent::LayoutRequest && bubble_ && width() > 0
        && bubble_->heightForWidth(width()) != height()) {
        // Qt posts `LayoutRequest` here when the bubble's size hints change, since this widget has
        // no layout to tell. Comparing with the current height first avoids asking the timeline
        // for a new layout when nothing would differ.
        keep();
        updateGeometry();
    }
    return QWidget::event(event);
}

void ThreadMessage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (bubble_) {
        bubble_->setGeometry(rect());
        keep();
    }
}

// Reads `bubble_` without a check, so callers make sure it is there. The three values are written
// together because `heightAway` trusts the height only when both width and generation match.
void ThreadMessage::keep()
{
    // The bubble's own height at the entry's width: a layout squeezed for a moment (its room not
    // yet grown to a bubble just made) is no height to stand for.
    keptWidth_ = width();
    keptHeight_ = bubble_->heightForWidth(width());
    keptGeneration_ = TLFont::generation();
}

int ThreadMessage::heightAway(int width) const
{
    // The exact height wins when it still applies. The initial kept width of -1 matches no real
    // width, so an entry never filled falls through to the estimate.
    if (width == keptWidth_ && keptGeneration_ == TLFont::generation())
        return keptHeight_;
    // The bubble's lines at a width of characters of average width: a likely height, laid out
    // only once the entry comes near the view. The fonts' measures are taken once for each text
    // size: a long conversation's layout asks each entry for its height at a few widths.
    static const TLKeptFont body(TLFont::of(ThreadStyle::messageBody));
    static const TLKeptFont author(TLFont::of(ThreadStyle::author));
    static struct {
        int generation = -1;
        int average = 1;
        int bodyLine = 0;
        int authorLine = 0;
    } measures;
    // The measures are static and shared by all entries, so a change of font generation costs one
    // new measurement, not one per entry.
    if (measures.generation != TLFont::generation()) {
        const QFontMetrics bodyMetrics(body.font());
        measures = {TLFont::generation(), std::max(1, bodyMetrics.averageCharWidth()),
            bodyMetrics.lineSpacing(), QFontMetrics(author.font()).lineSpacing()};
    }
    const QMargins padding = ThreadStyle::bubblePadding;
    // An internal note takes the full width, other kinds a fraction of it. The lower bound of 1
    // keeps the division below valid when the padding is wider than the entry.
    const int inner = std::max(1,
        (kind_ == MessageKind::internalNote
                ? width
                : int(std::floor(width * TLLayout::bubbleWidthFraction)))
            - padding.left() - padding.right());
    const int average = measures.average;
    // Each line's width is divided by `inner`, rounding up. With 100 characters, an average of 7
    // and an inner width of 300, (700 + 299) / 300 gives 3 lines; an empty line gives 0 and is
    // raised to 1. The 64-bit sums keep long texts from overflowing.
    qint64 lines = 0;
    for (const int length : lineLengths_)
        lines += std::max<qint64>(1, (qint64(length) * average + inner - 1) / inner);
    const qint64 height = padding.top() + measures.authorLine + ThreadStyle::bubbleLineGap
        + lines * measures.bodyLine + padding.bottom();
    // Capped before the cast, so a huge body still gives a height that fits an `int` and stays
    // below Qt's largest widget size.
    return int(std::min<qint64>(height, QWIDGETSIZE_MAX / 2));
}

void ThreadMessage::contextMenuEvent(QContextMenuEvent *event)
{
    // An ignored event travels on to the parent widget, which may offer a menu of its own.
    if (actions_.isEmpty()) {
        event->ignore();
        return;
    }
    QMenu *menu = TLPopupMenu::make(this);
    menu->addActions(actions_);
    TLPopupMenu::popUp(menu, event->globalPos());
}

} // namespace tolvane
