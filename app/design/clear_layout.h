#pragma once

class QLayout;

namespace tolvane {

// Empties `layout` at once: its widgets leave the screen now and are deleted soon after, since
// one of them may be in the middle of the signal that asked for the rebuild.
void tlClearLayout(QLayout *layout);

} // namespace tolvane
