#pragma once

// A widget placed by hand as a layout places it: as wide as given and as tall as it asks there.
// A long text read whole answers a likely height for what it has not laid out: laid out whole
// here (as once read to its end), it answers the height of its lines.

#include "app/design/read_text.h"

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
        if (const TLReadText *text = tlReadText(&widget))
            text->readLineCount();
    }
    return widget.height();
}

} // namespace tolvane::test
