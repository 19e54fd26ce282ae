/*
 * Builds one clickable row for a waiting draft and paints its selection and focus. The constructor
 * derives the texts from the draft once and hands them to child widgets that draw themselves, so
 * nothing here refreshes a title, age or preview later. After that, setCurrent moves the
 * selection, and paintEvent reads the running highlight amount to draw the background behind the
 * children.
 */
#include "app/approvals/queue_row.h"

#include "app/approvals/approvals_copy.h"
#include "app/approvals/approvals_style.h"
#include "app/approvals/approvals_text.h"
#include "app/approvals/approvals_widgets.h"
#include "app/design/accessibility.h"
#include "app/design/card.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/motion.h"
#include "app/design/painting.h"
#include "app/design/state_motion.h"
#include "app/design/symbol_view.h"
#include "core/markdown/markdown_block.h"
#include "core/stores/review.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

QueueRow::QueueRow(const PendingDraft &draft, bool isCurrent, const QDateTime &now, QWidget *parent)
    : QAbstractButton(parent),
      draftId_(draft.id),
      isCurrent_(isCurrent),
      outsideAgent_(DraftSource::of(draft.author).isOutsideAgent()),
      highlight_(new TLStateMotion(this, TLMotion::quick(), isCurrent))
{
    setObjectName(QStringLiteral("queueRow-%1").arg(draft.id));
    setCursor(Qt::PointingHandCursor);
    // The width follows the list, while the height stays at what the two-line layout asks for.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QString title = ApprovalsCopy::ticketTitle(draft);
    setAccessibleName(title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ApprovalsStyle::rowInsets);
    column->setSpacing(ApprovalsStyle::rowLineGap);

    auto *first = new QHBoxLayout;
    first->setSpacing(TLSpace::gapX::sm);
    title_ = new ElidedText(title, TLFont::of(ApprovalsStyle::rowTitle), TL::textPrimary);
    // The title takes the width the age leaves and is cut there, since its own horizontal size
    // policy is Ignored.
    first->addWidget(title_, 1);
    first->addSpacing(TLSpace::gapX::xs);
    // Measured once against the caller's `now`: rows made with the same `now` agree, and the text
    // does not advance by itself.
    age_ = Format::relative(draft.createdAt, now);
    auto *age = new TLLabel(age_, TLFont::of(TLText::meta), TL::textTertiary);
    age->setObjectName(QStringLiteral("queueRowAge"));
    // A press on the age falls through to the row, which is the button; ElidedText does the same
    // for itself.
    age->setAttribute(Qt::WA_TransparentForMouseEvents);
    first->addWidget(age);
    column->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(ApprovalsStyle::rowMarkGap);
    if (outsideAgent_) {
        auto *mark = new TLSymbolView("dollarsign.circle"_sym.filled(), 11.5, TL::warning);
        mark->setObjectName(QStringLiteral("outsideAgentMark"));
        mark->setToolTip(ApprovalsText::tr("An outside agent's answer to your bounty"));
        mark->setAccessibleName(mark->toolTip());
        second->addWidget(mark, 0, Qt::AlignVCenter);
    }
    // One line of preview reads only the start of a body: the rest of a long one is never shown.
    preview_ = new ElidedText(MarkdownBlock::plainPreview(TLBoundedText::capped(draft.body)),
        TLFont::of(TLText::rowDetail), TL::textTertiary);
    second->addWidget(preview_, 1);
    column->addLayout(second);

    // An item of the queue, the current draft selected; read as its title, then when it came
    // and how it begins.
    TLAccessible::setRole(this, QAccessible::ListItem);
    TLAccessible::setSelected(this, isCurrent);
    // An outside agent's answer says so, as its coin does.
    QStringList described{age_};
    if (outsideAgent_)
        described.append(ApprovalsText::tr("An outside agent's answer to your bounty"));
    // This is the whole capped preview, not the part that fits, so a screen reader's text does not
    // depend on the row's width.
    described.append(preview_->text());
    setAccessibleDescription(described.join(QStringLiteral(", ")));
}

void QueueRow::setCurrent(bool current)
{
    // A repeated call neither reports the selection again nor touches the motion.
    if (current == isCurrent_)
        return;
    isCurrent_ = current;
    // Accessibility gets the new state at once, while the visible highlight follows through the
    // motion.
    TLAccessible::setSelected(this, current);
    highlight_->setOn(current);
}

QString QueueRow::title() const
{
    return title_->text();
}

QString QueueRow::preview() const
{
    return preview_->text();
}

QString QueueRow::age() const
{
    return age_;
}

void QueueRow::paintEvent(QPaintEvent *)
{
    const bool ring = TLFocus::visible(this);
    const qreal highlight = highlight_->amount();
    // A row neither highlighted nor focused needs no painting of its own; a highlight still fading
    // out has an amount above 0 and is drawn.
    if (highlight <= 0 && !ring)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (highlight > 0)
        tlOutlined(painter, QRectF(rect()), TLRadius::row,
            TL::selectionFill.resolve(this, highlight),
            TL::selectionStroke.resolve(this, highlight));
    // Drawn after the fill so that the ring stays on top when the current row also has focus.
    if (ring)
        TLFocus::paintRing(painter, QRectF(rect()), TLRadius::row, this);
}

} // namespace tolvane
