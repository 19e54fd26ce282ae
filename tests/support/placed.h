#pragma once

// A widget placed by hand as a layout places it: as wide as given and as tall as it asks there.
// A long text read whole answers a likely height at a width it does not stand at, and measures
// exactly once it stands there and the events waiting have been handled, as a layout's second
// pass does.

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

namespace tolvane::test {

inline int placeAt(QWidget &widget, int width)
{
    // A hidden widget has its resize events only once shown: asked again where it stands, it
    // looks then.
    for (int pass = 0; pass < 3; ++pass) {
        widget.resize(width, widget.heightForWidth(width));
        QCoreApplication::sendPostedEvents(&widget);
    }
    return widget.height();
}

} // namespace tolvane::test
