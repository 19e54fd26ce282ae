#pragma once

// Copies a text to the clipboard as plain text and says "Copied" for 1.5 seconds. A secret is
// copied through a `SecretClipboard`: marked for clipboard managers, and gone from the clipboard
// after a minute, through `clearFromClipboard`, or with the button, while the clipboard still
// holds it.

#include "app/design/button.h"
#include "app/design/secret_clipboard.h"
#include "core/async/clock.h"

namespace tolvane {

class CopyButton : public TLButton {
    Q_OBJECT
public:
    // `label` is the title while not confirming ("Copy").
    CopyButton(const QString &copyText, const QString &label, QWidget *parent = nullptr);

    static constexpr int confirmationMs = 1500;
    static constexpr int secretClipboardMs = SecretClipboard::holdMs;
    static constexpr const char *secretHint = SecretClipboard::hint;

    const QString &copyText() const { return copyText_; }
    void setCopyText(const QString &text) { copyText_ = text; }
    // Forgets the text (a secret whose sheet closed).
    void clearCopyText();
    // The text is a secret: see above.
    void setSecret(bool secret);
    // Empties the clipboard when it still holds this button's secret as copied.
    void clearFromClipboard();
    bool isConfirming() const { return confirming_; }
    // The clock the confirmation runs on (the event loop's timers by default; tests drive one).
    void setClock(async::Clock &clock);

    QSize sizeHint() const override;

private:
    void copy();
    void setConfirming(bool confirming);

    QString copyText_;
    QString label_;
    bool confirming_ = false;
    SecretClipboard *secret_ = nullptr; // a child, while the text is a secret
    async::Clock *clock_ = &async::Clock::timers();
};

} // namespace tolvane
