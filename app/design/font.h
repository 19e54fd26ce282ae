#pragma once

// The type scale. Every font is made here, at the moment it is used: the desktop's interface
// font (or its fixed-pitch font for the monospaced design) at a base size in points, scaled by
// the user's text size and set in pixels, since our points are device-independent pixels.
// A font made before a text-size change keeps its old size; the window content is rebuilt on a
// change (text_size_root.h), so nothing needs to watch the setting.

#include <QtGui/QFont>

class QObject;

namespace tolvane::TLFont {

enum class Design { standard, monospaced };

// The font for `size` base points.
QFont font(qreal size, QFont::Weight weight = QFont::Normal, Design design = Design::standard);
// Medium, monospaced: figures whose digits must line up.
QFont mono(qreal size);

// The named steps.
inline QFont code()
{
    return font(12, QFont::Normal, Design::monospaced);
}
inline QFont codeStrong()
{
    return font(12.5, QFont::Medium, Design::monospaced);
}
inline QFont body()
{
    return font(13);
}
inline QFont callout()
{
    return font(13.5);
}
inline QFont bodyLarge()
{
    return font(14);
}
inline QFont label()
{
    return font(14, QFont::DemiBold);
}
inline QFont reading()
{
    return font(14.5);
}
inline QFont emphasis()
{
    return font(15, QFont::Bold);
}
inline QFont lead()
{
    return font(16);
}
inline QFont headline()
{
    return font(16, QFont::DemiBold);
}
inline QFont title()
{
    return font(20, QFont::DemiBold);
}
inline QFont largeTitle()
{
    return font(22, QFont::DemiBold);
}

// The families fonts are made from; empty means the desktop's. Tests pin them so screenshots
// are alike on every machine.
void setFamilies(const QString &standard, const QString &monospaced);

// The application's font is the body step, so a widget without a font of its own (a standard
// box, a menu) is drawn like the rest rather than in the platform's default. Sets it now.
void applyToApplication();
// Sets it now and again after every text-size change, for as long as `context` lives (the
// program's start-up passes the application).
void followTextSize(QObject *context);

} // namespace tolvane::TLFont
