#pragma once

// What the press rule (press_rule.cpp), bringing into view (into_view.cpp) and the note of a
// refused press (press_note.cpp) share; for those files only.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace tolvane::TLKeyboard::pressDetail {

// Whether `widget` is the content a scroll area moves: its place changes as the area scrolls.
bool pressScrolled(const QWidget *widget);

// Has `watcher` watch each of `starts` and every widget above them, in place of those it
// watched (`watched`, which it keeps).
void pressWatchUp(
    QObject *watcher, QList<QPointer<QWidget>> &watched, const QList<QWidget *> &starts);

// What must show of `item` for a decision on it: what it names and its controls; nothing where it
// is no decision item.
QList<const QWidget *> pressDecisionShows(const QWidget *item);

// Marks `cover` (a note raised over a pane) as standing over what is under it: no line it stands
// over counts as seen, and what it uncovers counts from when it moved, hid or went.
void setCovers(QWidget *cover);

// What a refusal's words rest on may have changed (a key, a click, the keys moving): each note
// whose reason went leaves now where the person acted (`act`: a press, a click, the keys moving;
// not a release nor a held key's repeat, which end nothing the person did after reading), or
// its words had time to be read, on the rule's clock, not at its next look, so what it stood over
// counts from this moment; room it took under a view comes back once the events under way are
// handled.
void refusalsLookAgain(bool act);

// The person acted (a key, a click, a wheel): what was held in view is held no longer.
void releaseViewHolds();

// The milliseconds the rules measure with now (see useClock).
qint64 pressNowMs();

// Where a press refused until something is read has the person read from: the first line not
// yet read (`line`, in the coordinates of `text`). A note that takes room from the view for itself
// keeps that line in view; controls may go out of view under it, the reading coming first.
struct NoteReading {
    QPointer<QWidget> text;
    QRect line;
};

// What a note refused until something is read says as the reading goes on: its words now, and
// the first line not yet read now. Nothing where no line was read since it was last asked.
struct NoteNow {
    QString words;
    NoteReading reading;
};
using NoteFollows = std::function<std::optional<NoteNow>()>;

// Shows `words`, what a refused press says to a listener, on screen beside `control`, where the
// press was made (named "pressRefusal"), hiding neither the control, nor `keepClear` (what the
// press asks to be read and the other controls of its decision), nor any other control in view,
// nor what is left to read: over the pane it scrolls in where there is room, moving nothing, else
// under the pane's view, as wide as the view, the reading starting in view. Its words follow the
// reading (`follows`, asked as it looks again): shown, never said again, for a listener heard
// them once and reads on. It goes once `stands` says its reason went (asked as the view around
// the control changes, and often) and its words were up long enough to be read, once the control
// goes or hides, and when another refusal in its window takes its place.
void showRefusal(QWidget *control, const QString &words, std::function<bool()> stands,
    const QList<const QWidget *> &keepClear = {},
    const std::optional<NoteReading> &reading = std::nullopt, NoteFollows follows = {});

} // namespace tolvane::TLKeyboard::pressDetail
