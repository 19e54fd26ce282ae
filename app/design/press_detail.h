#pragma once

// What the press rule (press_rule.cpp), bringing into view (into_view.cpp) and the note of a
// refused press (press_note.cpp) share; for those files only.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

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

// The person acted (a key, a click, a wheel): what was held in view is held no longer.
void releaseViewHolds();

// What a refusal's note keeps in view where it must take room from the view: the control, for a
// press refused for a moment or a key; the reading, for one refused until what it names is read
// (the view stays where the reading starts, the control may go under the note).
enum class NoteKeeps { control, reading };

// Shows `words`, what a refused press says to a listener, on screen beside `control`, where the
// press was made (named "pressRefusal"), hiding neither the control, nor `keepClear` (what the
// press asks to be read and the other controls of its decision), nor any other control in view:
// over the pane it scrolls in where there is room, moving nothing, else under the pane's view. It
// goes once `stands` says its reason went (asked as the view around the control changes, and
// often), once the control goes or hides, and when another refusal in its window takes its place.
void showRefusal(QWidget *control, const QString &words, std::function<bool()> stands,
    const QList<const QWidget *> &keepClear = {}, NoteKeeps keeps = NoteKeeps::control);

} // namespace tolvane::TLKeyboard::pressDetail
