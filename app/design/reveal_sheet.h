#pragma once

// The one place a secret that the service has just minted (an API key, an agent credential)
// is shown: once, in a sheet, with a note and a Copy button. The secret lives only in the
// sheet's widgets: nothing logs, caches or stores it, and closing the sheet ("Done", Escape, the
// window's close button) clears it from them. Copying it is the only way it leaves.

#include "app/design/sheet.h"

class QTextEdit;

namespace tolvane {

class CopyButton;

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

    void done(int result) override;

private:
    QTextEdit *secret_;
    CopyButton *copy_;
    TLButton *done_;
};

} // namespace tolvane
