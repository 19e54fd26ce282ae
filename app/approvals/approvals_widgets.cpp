#include "app/approvals/approvals_widgets.h"

#include "app/approvals/approvals_style.h"
#include "app/approvals/approvals_text.h"
#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/elide.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/symbol_view.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

ElidedText::ElidedText(const QString &text, const TLScaledFont &font, const TLColor &color,
    Qt::TextElideMode mode, QWidget *parent)
    : QWidget(parent),
      text_(text),
      // Line breaks in a service text must not start a second line; a row measures and draws no
      // more of a value than the kit's bound.
      line_(tlOneLineText(TLBoundedText::capped(text))),
      color_(color),
      mode_(mode)
{
    TLFont::set(this, font);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    TLElide::allow(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString ElidedText::shownText() const
{
    if (shownWidth_ != width() || shownFont_ != font()) {
        // Cut at its end, only as much of a long value is measured as fills the width.
        shown_ = mode_ == Qt::ElideRight ? TLBoundedText::elided(fontMetrics(), line_, width())
                                         : fontMetrics().elidedText(line_, mode_, width());
        shownWidth_ = width();
        shownFont_ = font();
    }
    return shown_;
}

QSize ElidedText::sizeHint() const
{
    // No wider than its screen: a long value's width past that tells nothing.
    const QScreen *on = screen();
    const int widest = on ? on->virtualGeometry().width() : QWIDGETSIZE_MAX;
    return QSize(TLBoundedText::lineWidth(font(), line_, widest), fontMetrics().height());
}

QSize ElidedText::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

void ElidedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(color_.resolve(this));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

QueueErrorBanner::QueueErrorBanner(
    const QString &actionTitle, std::function<void()> action, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(ApprovalsStyle::errorBannerInsets);
    row->setSpacing(TLSpace::gapX::sm);
    row->addWidget(
        new TLSymbolView("exclamationmark.triangle"_sym, 13, TL::dangerText), 0, Qt::AlignVCenter);
    text_ = new TLLabel(QString(), TLFont::of(TLText::rowDetail), TL::textPrimary);
    text_->setObjectName(QStringLiteral("errorBannerText"));
    text_->setWordWrap(true);
    row->addWidget(text_, 1);
    auto *button = new TLButton(actionTitle, {TLButtonStyle::Kind::secondary});
    button->setObjectName(QStringLiteral("errorBannerAction"));
    connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    button_ = button;
    row->addWidget(button_, 0, Qt::AlignVCenter);
}

void QueueErrorBanner::setText(const QString &text)
{
    text_->setText(text);
    TLAccessible::announce(this, text);
}

QString QueueErrorBanner::text() const
{
    return text_->text();
}

void QueueErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    tlOutlined(painter, QRectF(rect()), TLRadius::row, TL::surface.resolve(this),
        TL::dangerText.resolve(this, 0.35));
}

ProgressStrip::ProgressStrip(int count, int current, QWidget *parent)
    : QWidget(parent), count_(count), current_(current)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(ApprovalsStyle::progressHeight);
}

void ProgressStrip::setPlace(int count, int current)
{
    if (count == count_ && current == current_)
        return;
    count_ = count;
    current_ = current;
    updateGeometry();
    update();
}

QRectF ProgressStrip::capsuleRect(int index) const
{
    constexpr qreal gap = ApprovalsStyle::progressGap;
    constexpr int height = ApprovalsStyle::progressHeight;
    if (count_ <= 0)
        return {};
    const qreal each = (width() - gap * (count_ - 1)) / count_;
    return QRectF(
        index * (each + gap), (this->height() - height) / 2.0, std::max<qreal>(each, 0), height);
}

QSize ProgressStrip::sizeHint() const
{
    return QSize(count_ * ApprovalsStyle::progressCapsuleHint, ApprovalsStyle::progressHeight);
}

void ProgressStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A long queue has hundreds of capsules: their colours are looked up once, and those left no
    // width by the gaps draw nothing.
    const QColor each = TL::hairline.resolve(this);
    const QColor current = TL::accent.resolve(this);
    for (int i = 0; i < count_; ++i) {
        const QRectF capsule = capsuleRect(i);
        if (capsule.width() <= 0)
            continue;
        painter.setBrush(i == current_ ? current : each);
        painter.drawPath(tlRoundedRect(capsule, ApprovalsStyle::progressRadius));
    }
}

StageHeading::StageHeading(const QString &title, const QString &spoken, QWidget *parent)
    : TLLabel(title, TLFont::title(), TL::textPrimary, parent)
{
    setObjectName(QStringLiteral("stageTitle"));
    setWordWrap(true);
    // Its ring goes round the text, not through it.
    constexpr int room = ApprovalsStyle::stageTitleRoom;
    setContentsMargins(room, room, room, room);
    // Reached by Tab as well, before the draft's buttons: the draft is read before it is decided.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(spoken);
}

void StageHeading::keyPressEvent(QKeyEvent *event)
{
    // The keys land here after each decision, and a press meant for Approve may reach the title
    // first: it decides nothing, and the person hears so and where deciding is, not silence.
    const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Space;
    const Qt::KeyboardModifiers plain = event->modifiers() & ~Qt::KeypadModifier;
    if (!press || plain != Qt::NoModifier) {
        TLLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key says it once, and so does a press the accessibility bridge hands on again (the
    // same press, its timestamp unchanged).
    const bool again = event->timestamp() != 0 && event->timestamp() == lastPress_;
    lastPress_ = event->timestamp();
    if (!event->isAutoRepeat() && !again)
        TLAccessible::announceInWindow(this,
            ApprovalsText::tr("%1 is the draft's title and decides nothing. Its buttons follow: "
                              "press Tab to reach them.")
                .arg(text()));
}

void StageHeading::paintEvent(QPaintEvent *event)
{
    TLLabel::paintEvent(event);
    if (!TLFocus::visible(this))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TLFocus::paintRing(painter, QRectF(rect()), TLRadius::r4, this);
}

StageBubble::StageBubble(
    const QString &author, const QString &time, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("customerMessage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ApprovalsStyle::bubbleInsets);
    column->setSpacing(ApprovalsStyle::bubbleGap);
    auto *header = new QHBoxLayout;
    header->setSpacing(TLSpace::gapX::sm);
    author_ = new TLLabel(author, TLFont::of(ApprovalsStyle::bubbleAuthor), TL::textPrimary);
    author_->setObjectName(QStringLiteral("customerMessageAuthor"));
    header->addWidget(author_);
    auto *when = new TLLabel(time, TLFont::of(TLText::meta), TL::textTertiary);
    header->addWidget(when);
    header->addStretch();
    column->addLayout(header);
    text_ = new TLLabel(text, TLFont::reading(), TL::textBody);
    text_->setObjectName(QStringLiteral("customerMessageText"));
    text_->setWordWrap(true);
    // The message the draft answers is read whole, by the keys too, as the conversation's are:
    // a stop between the ticket's line and the reply.
    text_->setReadByKeys({author_, when});
    TLFocus::ringFollows(this, text_);
    column->addWidget(text_);
}

QString StageBubble::author() const
{
    return author_->text();
}

QString StageBubble::text() const
{
    return text_->text();
}

void StageBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    tlCard(painter, QRectF(rect()), TL::surface, TLRadius::card, this);
    // The keys in its text ring the whole message, as they ring any control.
    if (TLFocus::visible(text_))
        TLFocus::paintRing(painter, QRectF(rect()), TLRadius::card, text_);
}

} // namespace tolvane
