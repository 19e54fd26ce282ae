#pragma once

// Drawing symbols (symbol.h): SVG files compiled into the program from app/resources/icons, drawn
// in a colour resolved when they are painted. TLSymbolView (symbol_view.h) is a symbol as a widget.

#include "app/design/color.h"
#include "app/design/symbol.h"

class QIcon;
class QPainter;
class QPixmap;
class QRectF;
class QSize;
class QWidget;

namespace tolvane {

namespace TLIcon {

// Stroke weight of the outline form; filled forms have one weight.
enum class Weight { light, regular, bold };

// The compiled-in file of `symbol`.
QString resourcePath(const TLSymbol &symbol, Weight weight = Weight::regular);
bool exists(const TLSymbol &symbol, Weight weight = Weight::regular);

// The side of the square a symbol takes beside text of `size` base points, text size applied.
int side(qreal size);

// Draws `symbol` fitted into `rect` (aspect kept, centred) in `color`. A name without an icon
// draws nothing and is logged once.
void paint(QPainter &painter, const QRectF &rect, const TLSymbol &symbol, const QColor &color,
    Weight weight = Weight::regular);
// `symbol` in `color` on a transparent pixmap of `size` device-independent pixels.
QPixmap pixmap(const TLSymbol &symbol, const QSize &size, const QColor &color,
    qreal devicePixelRatio = 1.0, Weight weight = Weight::regular);
// For buttons and actions: an icon whose colour is `color` resolved for `widget` each time it
// is drawn, and TL::textFaint while disabled.
QIcon icon(const TLSymbol &symbol, const TLColor &color, const QWidget *widget,
    Weight weight = Weight::regular);

// The program's mark, as the desktop's icon theme holds it (app/resources/hicolor), for the
// windows of both programs. Its PNG sizes, so no image plugin is needed to draw it.
QIcon applicationIcon();

} // namespace TLIcon

} // namespace tolvane
