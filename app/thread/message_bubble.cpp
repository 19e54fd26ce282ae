#include "app/thread/message_bubble.h"

#include "app/design/appearance.h"
#include "app/design/flow_layout.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/thread/thread_style.h"
#include "app/thread/thread_text.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace tolvane {

namespace {

constexpr QMargins bubblePadding = ThreadStyle::bubblePadding;
constexpr qreal bubbleCorner = ThreadStyle::bubbleCorner;
constexpr qreal bubbleTail = ThreadStyle::bubbleTail;
constexpr qreal noteRadius = ThreadStyle::noteRadius;
constexpr qreal teamFillOpacity = ThreadStyle::teamFillOpacity;
constexpr qreal teamBorderOpacity = ThreadStyle::teamBorderOpacity;
constexpr qreal bodyOpacity = ThreadStyle::bodyOpacity;

// A rounded rectangle whose corners differ: top-left, top-right, bottom-right, bottom-left.
QPainterPath bubblePath(const QRectF &r, qreal tl, qreal tr, qreal br, qreal bl)
{
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

// The bubble's shape and colours; its layout holds the header and the text.
class BubbleCard : public QWidget {
public:
    BubbleCard(MessageKind kind, QWidget *parent) : QWidget(parent), kind_(kind) { }

    // The text whose keyboard focus the card rings.
    void setText(QWidget *text)
    {
        text_ = text;
        TLFocus::ringFollows(this, text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The border is drawn inside the edge.
        const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        switch (kind_) {
        case MessageKind::customer: {
            const QPainterPath path
                = bubblePath(inner, bubbleCorner, bubbleCorner, bubbleCorner, bubbleTail);
            painter.fillPath(path, TL::chipFill.resolve(this));
            painter.strokePath(path, QPen(TL::fillSubtle.resolve(this), 1));
            break;
        }
        case MessageKind::team: {
            const QPainterPath path
                = bubblePath(inner, bubbleCorner, bubbleCorner, bubbleTail, bubbleCorner);
            painter.fillPath(path, TL::accent.resolve(this, teamFillOpacity));
            painter.strokePath(path, QPen(TL::accent.resolve(this, teamBorderOpacity), 1));
            break;
        }
        case MessageKind::internalNote: {
            QPen pen(TL::hairlineStrong.resolve(this), 1);
            pen.setDashPattern({4, 3});
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(inner, noteRadius, noteRadius);
            break;
        }
        }
        // The keys in its text ring the whole bubble, as they ring any control.
        if (text_ && TLFocus::visible(text_))
            TLFocus::paintRing(painter, QRectF(rect()),
                kind_ == MessageKind::internalNote ? noteRadius : bubbleCorner, text_);
    }

private:
    MessageKind kind_;
    QPointer<QWidget> text_;
};

MessageBubble::MessageBubble(MessageKind kind, const QString &author, const QString &time,
    const QString &text, QWidget *parent)
    : QWidget(parent), kind_(kind), card_(new BubbleCard(kind, this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto *column = new QVBoxLayout(card_);
    column->setContentsMargins(bubblePadding);
    column->setSpacing(ThreadStyle::bubbleLineGap);
    // Who wrote it and when: on one line while it fits, else wrapping between the pieces.
    auto *headerHolder = new QWidget(card_);
    auto *header = new TLFlowLayout(headerHolder, TLSpace::gapX::sm);
    header->setCentersRows(true);
    TLLabel *noteLabel = nullptr;
    if (kind == MessageKind::internalNote) {
        noteLabel = new TLLabel(ThreadText::tr("INTERNAL NOTE"), TLFont::of(ThreadStyle::noteLabel),
            TL::textTertiary, card_);
        noteLabel->setObjectName(QStringLiteral("noteLabel"));
        header->addWidget(noteLabel);
    }
    author_ = new TLLabel(author, TLFont::of(ThreadStyle::author), TL::textPrimary, card_);
    author_->setObjectName(QStringLiteral("messageAuthor"));
    header->addWidget(author_);
    auto *when = new TLLabel(time, TLFont::of(ThreadStyle::messageTime), TL::textTertiary, card_);
    when->setObjectName(QStringLiteral("messageTime"));
    header->addWidget(when);
    column->addWidget(headerHolder);

    // The primary text colour faded a little. A message is read whole, however long: the
    // timeline makes its bubble only near the view (ThreadMessage).
    auto *body = new TLLabel(
        text, TLFont::of(ThreadStyle::messageBody), TL::textPrimary.faded(bodyOpacity), card_);
    body->setObjectName(QStringLiteral("messageBody"));
    body->setWordWrap(true);
    // The timeline makes one Tab stop of its messages' texts (ThreadMessage::setKeysStop).
    body->setReadByKeys({noteLabel, author_, when});
    // The conversation's menu is the row's, not the label's copy menu.
    body->setContextMenuPolicy(Qt::NoContextMenu);
    body_ = body;
    card_->setText(body_);
    column->addWidget(body_);
}

QWidget *MessageBubble::bubble() const
{
    return card_;
}

int MessageBubble::idealBubbleWidth() const
{
    if (widestLine_ < 0 || widestFont_ != body_->font()) {
        widestFont_ = body_->font();
        averageChar_ = QFontMetrics(widestFont_).averageCharWidth();
        // A line of a label's bound is wider than any bubble: no more of a longer one is
        // measured.
        widestLine_ = body_->widestLine() + 1;
    }
    const int widest = widestLine_;
    const int header = card_->layout()->itemAt(0)->sizeHint().width();
    return std::max(widest, header) + bubblePadding.left() + bubblePadding.right();
}

QRect MessageBubble::bubbleRect(int width) const
{
    if (kind_ == MessageKind::internalNote)
        return QRect(0, 0, width, card_->heightForWidth(width));
    const int widest = int(std::floor(width * TLLayout::bubbleWidthFraction));
    // Never narrower than its header and words need, where the row has that room.
    const int least = std::min(width, card_->minimumSizeHint().width());
    const int bubbleWidth = std::max(least, std::min(idealBubbleWidth(), widest));
    const int x = kind_ == MessageKind::team ? width - bubbleWidth : 0;
    return QRect(x, 0, bubbleWidth, card_->heightForWidth(bubbleWidth));
}

int MessageBubble::heightForWidth(int width) const
{
    return bubbleRect(width).height();
}

QSize MessageBubble::sizeHint() const
{
    // Asks for no wider a line than its body label does, so a long line is not laid out at its
    // full length only to answer a hint.
    const int ideal = idealBubbleWidth();
    const int line = 80 * averageChar_ + bubblePadding.left() + bubblePadding.right();
    const int width = std::max(std::min(ideal, line), ThreadStyle::bubbleMinWidth);
    // Its height where it stands, once placed: a long message is not laid out again at a width
    // of the hint's own.
    return QSize(width, heightForWidth(testAttribute(Qt::WA_Resized) ? this->width() : width));
}

QSize MessageBubble::minimumSizeHint() const
{
    return QSize(card_->minimumSizeHint().width(), 0);
}

bool MessageBubble::event(QEvent *event)
{
    // The card is placed by hand: when its height changes (a long text measured exactly once it
    // stands at its width), it is placed again and the entry asks its own layout again.
    if (event->type() == QEvent::LayoutRequest && width() > 0) {
        const QRect placed = bubbleRect(width());
        if (placed != card_->geometry()) {
            card_->setGeometry(placed);
            updateGeometry();
        }
    }
    return QWidget::event(event);
}

void MessageBubble::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    card_->setGeometry(bubbleRect(width()));
}

DraftLine::DraftLine(const TimelineEntry &entry, const QString &time, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("draftLine"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    QString text = draftLineText(entry);
    if (!time.isEmpty())
        text += QStringLiteral(" \u00B7 ") + time;
    label_ = new TLLabel(text, TLFont::of(ThreadStyle::draftLine), TL::textTertiary, this);
    label_->setObjectName(QStringLiteral("draftLineText"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    row->addWidget(label_);
}

SectionTitle::SectionTitle(
    const QString &title, const std::optional<QString> &detail, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(TLSpace::gapX::sm);
    title_ = new TLLabel(title, TLFont::emphasis(), TL::textPrimary, this);
    title_->setObjectName(QStringLiteral("sectionTitle"));
    row->addWidget(title_, 0, Qt::AlignBaseline);
    if (detail) {
        detail_
            = new TLLabel(*detail, TLFont::of(ThreadStyle::sectionDetail), TL::textSecondary, this);
        detail_->setObjectName(QStringLiteral("sectionDetail"));
        row->addWidget(detail_, 0, Qt::AlignBaseline);
    }
    row->addStretch(1);
}

} // namespace tolvane
