#pragma once

// Screenshots of widgets for review: each is rendered offscreen once in the light and once in
// the dark scheme and saved as <build>/screenshots/<name>-light.png and <name>-dark.png.

#include "app/design/color.h"

#include <QtCore/QStringList>
#include <QtGui/QImage>

class QWidget;

namespace tolvane::test {

// Pins the interface fonts to DejaVu Sans and DejaVu Sans Mono so screenshots and measured
// sizes are alike on every machine. The widget tests' main calls it.
void pinTestFonts();

// `widget` laid out and rendered with the desktop's scheme forced to `scheme`. The scheme is
// left as it was afterwards.
QImage render(QWidget &widget, Scheme scheme);

// Saves both renderings; answers the two paths written.
QStringList saveScreenshots(QWidget &widget, const QString &name);

// The folder screenshots go to.
QString screenshotDir();

} // namespace tolvane::test
