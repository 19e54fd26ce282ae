#pragma once

class QLayout;
class QWidget;

namespace tolvane {

// Takes `widget` off the screen at once (hidden, out of its layout and its parent, so nothing
// finds or draws it) and deletes it soon after, since it may be in the middle of the signal that
// asked for it to go. Does nothing for a null widget.
void tlRetire(QWidget *widget);

// Empties `layout` at once, nested layouts included: each widget retires as above.
void tlClearLayout(QLayout *layout);

} // namespace tolvane
