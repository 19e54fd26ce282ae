#include "app/design/copy_button.h"

#include "app/design/accessibility.h"
#include "app/design/painting.h"
#include "app/design/texts.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>

namespace tolvane {

using namespace literals;

CopyButton::CopyButton(const QString &copyText, const QString &label, QWidget *parent)
    : TLButton(label, {TLButtonStyle::Kind::secondary, TLButtonStyle::Size::regular}, parent),
      copyText_(copyText),
      label_(label)
{
    setSymbol("doc.on.doc"_sym);
    connect(this, &QAbstractButton::clicked, this, &CopyButton::copy);
}

void CopyButton::clearCopyText()
{
    copyText_.clear();
    copyText_.squeeze();
}

void CopyButton::setSecret(bool secret)
{
    if (secret == (secret_ != nullptr))
        return;
    if (secret) {
        secret_ = new SecretClipboard(this);
        secret_->setClock(*clock_);
        return;
    }
    delete secret_;
    secret_ = nullptr;
}

void CopyButton::setClock(async::Clock &clock)
{
    clock_ = &clock;
    if (secret_)
        secret_->setClock(clock);
}

void CopyButton::clearFromClipboard()
{
    if (secret_)
        secret_->clear();
}

void CopyButton::copy()
{
    if (secret_) {
        secret_->copy(copyText_);
    } else {
        // One plain-text entry replaces everything the clipboard held, in every format.
        auto *mime = new QMimeData;
        mime->setText(copyText_);
        QGuiApplication::clipboard()->setMimeData(mime);
    }
    setConfirming(true);
    // Each press starts its own timer; the first to expire ends the confirmation. The button
    // is the timer's context, so a timer outliving it does nothing.
    clock_->after(confirmationMs, this, [this] { setConfirming(false); });
}

void CopyButton::setConfirming(bool confirming)
{
    if (confirming_ == confirming)
        return;
    confirming_ = confirming;
    setText(confirming_ ? DesignText::tr("Copied") : label_);
    setSymbol(confirming_ ? "checkmark"_sym : "doc.on.doc"_sym);
    if (confirming_)
        TLAccessible::announceStatus(this);
}

QSize CopyButton::sizeHint() const
{
    // As wide as the wider of its two titles, so the confirmation does not move its neighbours.
    const int shown = tlTextWidth(font(), text());
    const int extra = tlTextWidth(font(), DesignText::tr("Copied")) - shown;
    const int labelExtra = tlTextWidth(font(), label_) - shown;
    QSize size = TLButton::sizeHint();
    size.rwidth() += std::max({0, extra, labelExtra});
    return size;
}

} // namespace tolvane
