#pragma once

// Copies a text to the clipboard as plain text and says "Copied" for 1.5 seconds.

#include "app/design/button.h"
#include "core/async/clock.h"

namespace tolvane {

class CopyButton : public TLButton {
    Q_OBJECT
public:
    // `label` is the title while not confirming ("Copy").
    CopyButton(const QString &copyText, const QString &label, QWidget *parent = nullptr);

    static constexpr int confirmationMs = 1500;

    const QString &copyText() const { return copyText_; }
    void setCopyText(const QString &text) { copyText_ = text; }
    // Forgets the text (a secret whose sheet closed).
    void clearCopyText();
    bool isConfirming() const { return confirming_; }
    // The clock the confirmation runs on (the event loop's timers by default; tests drive one).
    void setClock(async::Clock &clock) { clock_ = &clock; }

    QSize sizeHint() const override;

private:
    void copy();
    void setConfirming(bool confirming);

    QString copyText_;
    QString label_;
    bool confirming_ = false;
    async::Clock *clock_ = &async::Clock::timers();
};

} // namespace tolvane
