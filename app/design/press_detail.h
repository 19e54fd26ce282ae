#pragma once

// What the press rule (press_rule.cpp) and bringing into view (into_view.cpp) share; for those
// two files only.

#include <QtCore/QList>
#include <QtCore/QPointer>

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

} // namespace tolvane::TLKeyboard::pressDetail
