#pragma once

// Copies a text to the clipboard as plain text and says "Copied" for 1.5 seconds. A secret is
// marked so for clipboard managers (which then keep no history of it) and leaves the clipboard
// after a minute, or sooner through `clearFromClipboard`, if the clipboard still holds it.

#include "app/design/button.h"
#include "core/async/clock.h"

namespace tolvane {

class CopyButton : public TLButton {
    Q_OBJECT
public:
    // `label` is the title while not confirming ("Copy").
    CopyButton(const QString &copyText, const QString &label, QWidget *parent = nullptr);

    static constexpr int confirmationMs = 1500;
    static constexpr int secretClipboardMs = 60'000;
    // The format clipboard managers read to leave a password out of their history.
    static constexpr const char *secretHint = "x-kde-passwordManagerHint";

    const QString &copyText() const { return copyText_; }
    void setCopyText(const QString &text) { copyText_ = text; }
    // Forgets the text (a secret whose sheet closed).
    void clearCopyText();
    // The text is a secret: see above.
    void setSecret(bool secret) { secret_ = secret; }
    // Empties the clipboard when it still holds this button's secret as copied.
    void clearFromClipboard();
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
    bool secret_ = false;
    async::Clock *clock_ = &async::Clock::timers();
};

} // namespace tolvane
