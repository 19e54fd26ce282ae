#pragma once

// Reading rendered components back: a pixel of a widget drawn in one scheme, and the colour a
// translucent token gives over an opaque background.

#include "app/design/color.h"
#include "tests/support/screenshot.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <string>

namespace tolvane::test {

inline QColor pixelOf(QWidget &widget, const QPoint &point, Scheme scheme)
{
    return render(widget, scheme).pixelColor(point);
}

// `top` painted over the opaque `bottom`.
inline QColor over(const QColor &top, const QColor &bottom)
{
    const auto mix = [a = top.alphaF()](float t, float b) { return a * t + (1 - a) * b; };
    return QColor::fromRgbF(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()),
        mix(top.blueF(), bottom.blueF()));
}

// Equal within `tolerance` per channel (rounding and antialiasing).
inline bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

inline std::string describe(const QColor &color)
{
    return color.name(QColor::HexArgb).toStdString();
}

// `color` in `scheme` at `opacity` of its own opacity, as components tint their tokens.
inline QColor tinted(const TLColor &color, Scheme scheme, qreal opacity)
{
    QColor resolved = color.resolve(scheme);
    resolved.setAlphaF(resolved.alphaF() * opacity);
    return resolved;
}

} // namespace tolvane::test
