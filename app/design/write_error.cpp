#include "app/design/write_error.h"

#include "app/design/accessibility.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/symbol_view.h"
#include "app/design/write_state.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

constexpr qreal writeErrorTextSize = 12.5;

} // namespace

void offerAgain(QWidget *control, QWidget *words, bool shown)
{
    static constexpr char offered[] = "tlOfferedAgain";
    if (!control)
        return;
    if (shown && words) {
        control->setProperty(offered, true);
        TLKeyboard::setDecisionItem(control, {words});
    } else if (control->property(offered).toBool()) {
        // Once offered again it stays a decision item; only the words it waited on went.
        control->setProperty(offered, false);
        TLKeyboard::setDecisionItem(control);
    }
}

WriteError::WriteError(WriteState *state, Words words, QWidget *parent)
    : WriteError(state, std::move(words), true, parent)
{ }

WriteError::WriteError(WriteState *state, Words words, bool telling, QWidget *parent)
    : QWidget(parent), state_(state), words_(std::move(words)), telling_(telling)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(TLSpace::s5);
    row->addWidget(
        new TLSymbolView("exclamationmark.triangle"_sym, writeErrorTextSize, TL::dangerText), 0,
        Qt::AlignTop);
    auto *label = new TLLabel({}, TLFont::font(writeErrorTextSize), TL::dangerText);
    label->setObjectName(QStringLiteral("writeError"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_ = label;
    row->addWidget(label_, 1);
    if (state_) {
        connect(state_, &WriteState::errorChanged, this, &WriteError::sync);
        // A press on the control offered again while its write runs would be a second write; it
        // counts anew once that write came back (TLKeyboard::setDeciding).
        connect(state_, &WriteState::busyChanged, this, [this] {
            if (offered_ && state_)
                TLKeyboard::setDeciding(offered_, state_->isBusy());
        });
    }
    sync();
}

bool WriteError::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Qt sends ParentChange before it settles the placed line's own visibility: shown then, a line
    // would end marked hidden yet still drawn, and no later hide() would take it away. It is
    // shown, or hidden, once the placing is over.
    if (event->type() == QEvent::ParentChange)
        QMetaObject::invokeMethod(this, &WriteError::sync, Qt::QueuedConnection);
    return handled;
}

void WriteError::offers(QWidget *control, UnsureWords words)
{
    if (offered_ && offered_ != control)
        TLKeyboard::setDeciding(offered_, false);
    offered_ = control;
    unsureWords_ = std::move(words);
    sync();
    if (offered_ && state_)
        TLKeyboard::setDeciding(offered_, state_->isBusy());
}

void WriteError::sync()
{
    const bool failed = telling_ && state_ && state_->error();
    const bool unsure = failed && state_->unsure() && unsureWords_;
    std::optional<QString> error;
    if (unsure)
        error = unsureWords_(*state_->error(), *state_->unsure());
    else if (failed)
        error = words_ ? words_(*state_->error()) : state_->error()->message();
    if (offered_)
        offerAgain(offered_, this, unsure);
    label_->setText(error.value_or(QString()));
    if (error)
        TLAccessible::announce(this, *error);
    if (!error)
        hide();
    else if (!isWindow() || isVisible())
        show(); // a line without a parent yet shows once it is placed, not as a window
}

} // namespace tolvane
