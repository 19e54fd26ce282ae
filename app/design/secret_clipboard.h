#pragma once

// A secret's copies on the clipboard. Each copy is plain text marked for clipboard managers
// (which then keep no history of it) and leaves the clipboard a minute after the latest copy, or
// sooner through `clear`, which the owner's end also calls; either way only while the clipboard
// still holds a copy of ours, so whatever the member copied since stays. The selection that
// selecting text fills on X11 is watched the same way.

#include "core/async/clock.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

class QMimeData;

namespace tolvane {

class SecretClipboard : public QObject {
    Q_OBJECT
public:
    static constexpr int holdMs = 60'000;
    // The format clipboard managers read to leave a password out of their history.
    static constexpr const char *hint = "x-kde-passwordManagerHint";

    explicit SecretClipboard(QObject *parent = nullptr);
    ~SecretClipboard() override;

    // The clock the minute runs on (the event loop's timers by default; tests drive one).
    void setClock(async::Clock &clock) { clock_ = &clock; }

    // Puts `text` on the clipboard as one marked plain-text entry.
    void copy(const QString &text);
    // Plain text of `text`, marked, for a widget that hands it to the clipboard itself (a text
    // box's copy, its selection, a drag): counted as a copy of ours from now on.
    QMimeData *marked(const QString &text);
    // Empties the clipboard and the selection where they still hold a copy of ours, and forgets
    // the copies.
    void clear();

private:
    void clearIfHeld();

    QStringList copies_;
    quint64 latest_ = 0;
    async::Clock *clock_ = &async::Clock::timers();
};

} // namespace tolvane
