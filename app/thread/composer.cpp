#include "app/thread/composer.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/error_banner.h"
#include "app/design/field_text.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/spinner.h"
#include "app/design/stack_row.h"
#include "app/design/write_error.h"
#include "app/thread/thread_style.h"
#include "app/thread/thread_text.h"
#include "app/thread/thread_view.h"
#include "core/stores/thread_store.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>

#include <algorithm>

namespace tolvane {

namespace {

bool composerIsReturn(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The send button: "Send" and its key hint on the pressed control fill, faint while it cannot
// send. The hint is quieter than the title, in the secondary text colour.
class ComposerSendButton : public QPushButton {
public:
    ComposerSendButton()
    {
        setObjectName(QStringLiteral("sendButton"));
        setCursor(Qt::PointingHandCursor);
        setAutoDefault(false);
        setAccessibleName(title());
        TLAccessible::setKeyBinding(this, QKeySequence(Qt::CTRL | Qt::Key_Return));
    }

    static TLScaledFont titleFont() { return TLFont::of(ThreadStyle::sendTitle); }
    static TLScaledFont hintFont() { return TLFont::of(ThreadStyle::sendHint); }
    static QString title() { return ThreadText::tr("Send"); }
    static QString hint() { return KeyHint::keys(QKeySequence(Qt::CTRL | Qt::Key_Return)); }

    QSize sizeHint() const override
    {
        constexpr int pad = ThreadStyle::sendPadX;
        return QSize(pad + tlTextWidth(titleFont(), title()) + ThreadStyle::sendHintGap
                + tlTextWidth(hintFont(), hint()) + pad,
            ThreadStyle::sendHeight);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool live = isEnabled();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        tlOutlined(painter, rect(), ThreadStyle::sendRadius,
            TL::controlFillPressed.resolve(this, live ? 1.0 : 0.5), TL::hairline.resolve(this));
        if (TLFocus::visible(this))
            TLFocus::paintRing(painter, QRectF(rect()), ThreadStyle::sendRadius, this);
        const QRect inner = rect().adjusted(ThreadStyle::sendPadX, 0, -ThreadStyle::sendPadX, 0);
        painter.setPen((live ? TL::textPrimary : TL::textFaint).resolve(this));
        painter.setFont(titleFont());
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, title());
        painter.setPen((live ? TL::textSecondary : TL::textFaint).resolve(this));
        painter.setFont(hintFont());
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, hint());
    }
};

} // namespace

// ---- ComposerField -----------------------------------------------------------------------------

ComposerField::ComposerField(QWidget *parent)
    : GrowingTextEdit(2, 8, TLFont::of(ThreadStyle::composerField), parent)
{
    setObjectName(QStringLiteral("replyField"));
    setPlaceholderText(ThreadText::tr("Write a reply\u2026"));
    setAccessibleName(ThreadText::tr("Reply to the customer"));
    // Where focus lands in a conversation, after any draft waiting to be decided.
    TLKeyboard::setLanding(this, TLKeyboard::Landing::reply);
    // Its Return and Ctrl+Return send: where a decision on a draft brought the keys here, they
    // send only once the person has touched the reply.
    TLKeyboard::setSendsByKey(this);
}

bool ComposerField::event(QEvent *event)
{
    // The field keeps Ctrl+Return for itself while it has focus; see the keyboard map in
    // draft_card.cpp.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (composerIsReturn(key)) {
            event->accept();
            return true;
        }
    }
    return GrowingTextEdit::event(event);
}

void ComposerField::keyPressEvent(QKeyEvent *event)
{
    if (!composerIsReturn(event)) {
        GrowingTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    // Shift+Return breaks the line (a reply may have several); with any other key held beside
    // Shift it does nothing, and it never sends.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (held == Qt::ShiftModifier) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (held & Qt::ShiftModifier)
        return;
    emit submitted();
}

// ---- Composer ----------------------------------------------------------------------------------

Composer::Composer(ThreadStore *store, QWidget *parent) : QWidget(parent), store_(store)
{
    setObjectName(QStringLiteral("composer"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(ThreadStyle::composerInsets);
    box_ = new QWidget;
    box_->setObjectName(QStringLiteral("composerBox"));
    outer->addWidget(box_);
    auto *stack = new QVBoxLayout(box_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    field_ = new ComposerField;
    auto *fieldBox = new QVBoxLayout;
    fieldBox->setContentsMargins(ThreadStyle::composerFieldInsets);
    fieldBox->addWidget(field_);
    stack->addLayout(fieldBox);

    // The caption and Ask beside each other and Send at the end while they fit; narrower, the
    // caption above; narrower still, one under the other, Send at the right.
    actions_ = new QWidget;
    actions_->setObjectName(QStringLiteral("composerActions"));
    actionRow_ = new TLStackRow(actions_, TLSpace::gapX::sm);
    actionRow_->setContentsMargins(ThreadStyle::composerActionsInsets);
    actionRow_->setStackedSpacing(ThreadStyle::composerStackedGap);
    actionRow_->setCentersRow(true);
    auto *caption = new TLLabel(ThreadText::tr("Replying to the customer"),
        TLFont::of(ThreadStyle::composerCaption), TL::textTertiary);
    caption->setObjectName(QStringLiteral("composerCaption"));
    // One line where it fits; in a pane narrower than its words it wraps, never widening it.
    caption->setWordWrap(true);
    caption->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    caption_ = caption;
    actionRow_->addWidget(caption);
    actionRow_->setAlignment(caption, Qt::AlignLeft);

    buttons_ = new QWidget;
    // Ask and Send stay apart by the gap the row keeps before a stretch.
    buttonRow_ = new TLStackRow(buttons_, 2 * TLSpace::gapX::sm);
    buttonRow_->setContentsMargins(0, 0, 0, 0);
    buttonRow_->setStackedSpacing(ThreadStyle::composerStackedGap);
    buttonRow_->setCentersRow(true);
    auto *ask = new TLButton(ThreadText::tr("Ask for contact details"),
        {TLButtonStyle::Kind::ghost, TLButtonStyle::Size::regular});
    ask->setObjectName(QStringLiteral("askContactButton"));
    ask->setToolTip(ThreadText::tr("Email the customer asking for their contact details"));
    ask->setAutoDefault(false);
    ask->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(ask, &QPushButton::clicked, this, &Composer::askForContact);
    buttonRow_->addWidget(ask);
    buttonRow_->setAlignment(ask, Qt::AlignLeft);

    // Send at the right end of whatever room it is given, never narrower than it and the
    // spinner.
    auto *cluster = new QWidget;
    cluster->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto *clusterRow = new QHBoxLayout(cluster);
    clusterRow->setContentsMargins(0, 0, 0, 0);
    clusterRow->setSpacing(TLSpace::gapX::sm);
    clusterRow->addStretch(1);
    // A small turning arc while a send is under way.
    auto *spinner = new TLSpinner;
    spinner->setObjectName(QStringLiteral("sendProgress"));
    spinner->setSide(ThreadStyle::spinnerSide);
    spinner->setFixedSize(ThreadStyle::spinnerSide, ThreadStyle::spinnerSide);
    spinner->setVisible(false);
    spinner_ = spinner;
    auto *sendButton = new ComposerSendButton;
    sendButton_ = sendButton;
    connect(sendButton, &QPushButton::clicked, this, &Composer::send);
    clusterRow->addWidget(spinner_, 0, Qt::AlignVCenter);
    clusterRow->addWidget(sendButton, 0, Qt::AlignVCenter);
    buttonRow_->addWidget(cluster, 1);
    actionRow_->addWidget(buttons_, 1);
    stack->addWidget(actions_);

    connect(field_, &ComposerField::submitted, this, &Composer::send);
    // The ring around the box follows the field's keyboard focus.
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        if (!syncing_ && store_)
            store_->setDraft(tlFieldText(field_));
        sync();
    });
    if (store_) {
        // A listener hears whom the reply goes to, and on which ticket, as the field is reached.
        const auto nameField = [this] {
            const std::optional<TicketThread> &thread = store_->thread();
            const Ticket *ticket = thread ? &thread->ticket : nullptr;
            const QString to = !ticket || !ticket->customer ? QString()
                : ticket->customer->name.value_or(QString()).isEmpty()
                ? ticket->customer->email.value_or(QString())
                : *ticket->customer->name;
            const QString subject = ticket ? ticket->subject : QString();
            if (!to.isEmpty() && !subject.isEmpty())
                field_->setAccessibleName(
                    ThreadText::tr("Reply to %1 on \u201C%2\u201D").arg(to, subject));
            else if (!to.isEmpty())
                field_->setAccessibleName(ThreadText::tr("Reply to %1").arg(to));
            else if (!subject.isEmpty())
                field_->setAccessibleName(
                    ThreadText::tr("Reply to the customer on \u201C%1\u201D").arg(subject));
            else
                field_->setAccessibleName(ThreadText::tr("Reply to the customer"));
        };
        connect(store_, &ThreadStore::threadChanged, this, nameField);
        nameField();
        connect(store_, &ThreadStore::draftChanged, this, &Composer::sync);
        connect(store_, &ThreadStore::isSendingChanged, this, &Composer::sync);
        connect(store_, &ThreadStore::errorChanged, this, &Composer::sync);
        tlFillField(field_, store_->draft());
        restoreCursor();
    }
    // The cursor's place goes with the draft, so the ticket's next conversation puts it back.
    const auto tellCursor = [this] {
        if (syncing_ || !store_)
            return;
        const QTextCursor cursor = field_->textCursor();
        store_->setDraftCursor(cursor.position(), cursor.anchor());
    };
    connect(field_, &QPlainTextEdit::cursorPositionChanged, this, tellCursor);
    connect(field_, &QPlainTextEdit::selectionChanged, this, tellCursor);
    sync();
}

Composer::~Composer()
{
    // The field outlives this part of the composer by a moment: what it says as it goes is not
    // the person's doing.
    field_->disconnect(this);
}

void Composer::restoreCursor()
{
    const int end = int(field_->toPlainText().size());
    QTextCursor cursor(field_->document());
    cursor.setPosition(std::clamp(store_->draftAnchor(), 0, end));
    cursor.setPosition(std::clamp(store_->draftCursor(), 0, end), QTextCursor::KeepAnchor);
    field_->setTextCursor(cursor);
}

bool Composer::canSend() const
{
    return store_ && !store_->draft().trimmed().isEmpty() && !store_->isSending();
}

int Composer::arrangement() const
{
    if (!actionRow_->stacksAt(actions_->width()))
        return 0;
    return buttonRow_->stacksAt(buttons_->width()) ? 2 : 1;
}

QSize Composer::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    hint.setHeight(std::max(hint.height(), heightForWidth(width())));
    return hint;
}

void Composer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width may stack the action row or put it back in one line.
    if (heightForWidth(width()) != height())
        updateGeometry();
}

void Composer::sync()
{
    if (store_ && tlFieldText(field_) != store_->draft()) {
        syncing_ = true;
        tlFillField(field_, store_->draft());
        field_->moveCursor(QTextCursor::End);
        syncing_ = false;
    }
    const bool live = canSend();
    const bool sending = store_ && store_->isSending();
    // A field kept whole after a send does not empty: the caption is what shows the reply went.
    const QString caption = store_ && store_->keptAfterSend() && !sending
        ? keptAfterSendText()
        : ThreadText::tr("Replying to the customer");
    if (caption_->text() != caption) {
        caption_->setText(caption);
        // Longer words may stack the action row, and the composer's height follows it.
        updateGeometry();
    }
    sendButton_->setEnabled(live);
    spinner_->setVisible(sending);
    // Offered again beside the conversation's words that the reply may have been sent: the rest
    // of a double click or a second Ctrl+Return that began before those words showed sends
    // nothing. Each send that ends shows them anew.
    const TicketThreadView *view = nullptr;
    for (QWidget *up = parentWidget(); up && !view; up = up->parentWidget())
        view = qobject_cast<TicketThreadView *>(up);
    // The place the banner stands in outlives each banner shown there.
    QWidget *words = view && view->errorBanner() ? view->errorBanner()->parentWidget() : nullptr;
    // Before the banner has a place, the button alone is what must have been seen. Marked only
    // when that changes, not at every keystroke: each send that ends counts anew by its deciding.
    QWidget *beside = words ? words : sendButton_;
    if (offeredAgain() != offered_ || beside != offeredBeside_) {
        offered_ = offeredAgain();
        offeredBeside_ = beside;
        offerAgain(sendButton_, beside, offered_);
    }
    TLKeyboard::setDeciding(sendButton_, sending);
}

bool Composer::offeredAgain() const
{
    return store_ && store_->replyInDoubt();
}

void Composer::send()
{
    // Every way of pressing Send comes here: its button by click, Return, Space or an assistive
    // press, and the field's Return and Ctrl+Return.
    if (offeredAgain() && !TLKeyboard::decide(sendButton_))
        return;
    // No test of canSend here: the store refuses an empty reply or a second send itself.
    tl::launch(this)(sendReply(store_, window()), "reply send");
}

QCoro::Task<> Composer::sendReply(QPointer<ThreadStore> store, QPointer<QWidget> window)
{
    if (!store)
        co_return;
    // Built before the co_await: g++ 12 mishandles a temporary task inside one.
    QCoro::Task<bool> sending = store->send();
    // The field emptying is all a sighted person sees of a reply gone out, unless it was kept.
    if (co_await std::move(sending))
        TLAccessible::announceInWindow(window,
            store && store->keptAfterSend() ? keptAfterSendText() : ThreadText::tr("Reply sent"));
}

QString Composer::keptAfterSendText()
{
    return ThreadText::tr("Reply sent. Your changed text is still here.");
}

void Composer::askForContact()
{
    if (store_)
        tl::launch(this)(store_->requestContact(), "contact request");
}

void Composer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    tlOutlined(painter, box_->geometry(), ThreadStyle::composerRadius, TL::well.resolve(this),
        TL::hairlineStrong.resolve(this));
    if (TLFocus::visible(field_))
        TLFocus::paintRing(painter, QRectF(box_->geometry()), ThreadStyle::composerRadius, this);
}

} // namespace tolvane
