#pragma once

// The one place a secret that the service has just minted (an API key, an agent credential)
// is shown: once, in a sheet, with a note and a Copy button. The secret lives only in the
// sheet's widgets: nothing logs, caches or stores it, and closing the sheet ("Done", Escape, the
// window's close button) clears it from them. Copying it is the only way it leaves: every copy,
// by the button or from the text box, is marked for clipboard managers and leaves the clipboard
// after a minute, when the sheet closes (the window under it closing closes it too), or when the
// sheet goes with the page under it. Done (by any press), Escape and the window's close button take
// nothing before the secret was in view long enough to be read (the press rule's `seenMs`).

#include "app/design/sheet.h"
#include "core/async/clock.h"

#include <QtCore/QPointer>

class QTextEdit;

namespace tolvane {

class CopyButton;
class SecretClipboard;

class RevealSheet : public TLSheet {
    Q_OBJECT
public:
    RevealSheet(const QString &title, const QString &secret, const QString &note,
        QWidget *parent = nullptr);

    // Opens a sheet over `parent` that deletes itself once closed.
    static RevealSheet *present(
        QWidget *parent, const QString &title, const QString &secret, const QString &note);

    // What the sheet shows as the secret now (empty once closed).
    QString shownSecret() const;
    CopyButton *copyButton() const { return copy_; }
    TLButton *doneButton() const { return done_; }
    // The clock the clipboard's minute runs on (tests drive one).
    void setClock(async::Clock &clock);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    SecretClipboard *clipboard_; // the text box's copies
    QTextEdit *secret_;
    CopyButton *copy_;
    TLButton *done_;
    QPointer<QWidget> window_; // the window under the sheet
};

} // namespace tolvane
