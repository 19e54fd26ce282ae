#pragma once

// The design's confirmation: a question before a choice, what the choice does, and two buttons.
// Cancel is the default (Return) and Escape's; the choice's role says how it looks: a
// destructive choice (signing out, discarding) is drawn as a reject-kind button, any other as
// the primary button. Every text is plain text. Opened window-modal over its parent.

#include "app/design/button.h"
#include "app/design/sheet.h"

#include <functional>

namespace tolvane {

class TLLabel;

class TLConfirmDialog : public TLSheet {
    Q_OBJECT
public:
    enum class Role { standard, destructive };

    struct Texts {
        QString question;
        QString detail;  // may be empty
        QString confirm; // the choice's title ("Sign out")
        QString cancel;  // "Cancel"
    };

    TLConfirmDialog(const Texts &texts, Role role, QWidget *parent = nullptr);

    // Opens a dialog over `parent`, window-modal, deleted once closed.
    static TLConfirmDialog *ask(QWidget *parent, const Texts &texts, Role role);
    // Ends the program by `quit`, from any window or sheet. Where an open sheet holds words typed
    // in it (TLSheet::holdsTypedWords), asks first over that sheet; else, where `loses` says what
    // else quitting loses (words kept only while the program runs), asks first over the window in
    // front, or `window` brought forward when none of the program's is. Asked again while asking,
    // it brings that question forward.
    static void quitAsking(
        const std::function<void()> &quit, QWidget *window = nullptr, const QString &loses = {});

    QString question() const;
    QString detail() const;
    Role role() const { return role_; }
    TLButton *confirmButton() const { return confirm_; }
    TLButton *cancelButton() const { return cancel_; }

    QSize sizeHint() const override;

signals:
    // The choice was made; emitted before the dialog closes.
    void confirmed();

private:
    Role role_;
    TLLabel *question_;
    TLLabel *detail_;
    TLButton *confirm_;
    TLButton *cancel_;
};

} // namespace tolvane
