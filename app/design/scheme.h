#pragma once

// Which of the two appearances a widget is drawn in. The colour tokens (color.h) resolve through
// here; TLAppearance (appearance.h) follows the desktop and sets the desktop's scheme here.

class QWidget;

namespace tolvane {

enum class Scheme { light, dark };

namespace schemes {

// The nearest pin on `widget` or its parents, else the desktop's scheme. Like palettes, a pin
// stops at a window's edge unless that window has Qt::WA_WindowPropagation. A null widget gets
// the desktop's.
Scheme of(const QWidget *widget);
// Marks `widget` and its subtree as drawn in `scheme` (the palette is the caller's business).
void pin(QWidget *widget, Scheme scheme);

// The desktop's scheme as last told (light until told otherwise).
Scheme desktop();
void setDesktop(Scheme scheme);

} // namespace schemes

} // namespace tolvane
