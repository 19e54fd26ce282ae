#pragma once

// Bringing into view what arrives to be decided, and holding it there while the panes settle.

class QWidget;

namespace tolvane::TLKeyboard {

// Scrolls every scroll area above `item` so that what it names and its controls show: whole
// where the pane has the room, else from the start of the first it names. The focus, where it
// landed above them in the same page (a title read as the item), shows with them where the pane
// has the room for it and at least the first line of what it names; where it has not, the focus
// shows with as much below it as fits, and the rest comes into view as the person moves on to
// it. Done again once the
// layouts pending now have settled, and whenever a pane above it changes size or place (a
// banner or a composer laid out later), until the person's next key, click or wheel, or until
// something else is brought into view in one of its panes.
// `Keys::leftWhereTheyAre` leaves the focus out of it: a control offered again beside the words of
// its failure (offerAgain) is what the person looks at next wherever the keys stand, and a landing
// far above it would otherwise take the view away from those words.
enum class Keys { shownWithIt, leftWhereTheyAre };
void bringIntoView(QWidget *item, Keys keys = Keys::shownWithIt);

} // namespace tolvane::TLKeyboard
