#pragma once

// Copies a text to the clipboard as plain text and says "Copied" for 1.5 seconds.

#include "app/design/button.h"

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

    QSize sizeHint() const override;

private:
    void copy();
    void setConfirming(bool confirming);

    QString copyText_;
    QString label_;
    bool confirming_ = false;
};

} // namespace tolvane
