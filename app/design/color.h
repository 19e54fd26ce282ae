#pragma once

// The colour tokens. Every colour the application paints is one of these, resolved for the widget
// being painted at the moment it paints: a token holds a light and a dark value, each with its
// opacity, and the widget's scheme (the desktop's, or one that the widget or a parent pinned; see
// appearance.h) picks one. Never resolve a token into a style sheet or a colour kept past the
// paint: a scheme change would not reach it.
//
// Tints are applied where the colour is used: `TL::accent.resolve(this, 0.10)` is the accent at a
// tenth of its own opacity.

#include "app/design/scheme.h"

#include <QtGui/QColor>

#include <array>
#include <span>

class QWidget;

namespace tolvane {

class TLColor {
public:
    // The same colour in both schemes: 0xRRGGBB and an opacity between 0 and 1.
    static constexpr TLColor hex(quint32 rgb, qreal opacity = 1.0)
    {
        return TLColor(rgb, rgb, opacity, opacity);
    }
    // One value for the light scheme and one for the dark.
    static constexpr TLColor adaptive(
        quint32 light, quint32 dark, qreal lightOpacity = 1.0, qreal darkOpacity = 1.0)
    {
        return TLColor(light, dark, lightOpacity, darkOpacity);
    }

    QColor resolve(Scheme scheme) const;
    // For `widget`'s scheme; a null widget takes the desktop's.
    QColor resolve(const QWidget *widget) const;
    // As above with the opacity multiplied by `opacity`.
    QColor resolve(const QWidget *widget, qreal opacity) const;

    constexpr quint32 rgb(Scheme scheme) const { return scheme == Scheme::dark ? dark_ : light_; }
    constexpr qreal opacity(Scheme scheme) const
    {
        return scheme == Scheme::dark ? darkOpacity_ : lightOpacity_;
    }
    // The same colour at `opacity` of its own opacity (a text faded a little), in both schemes.
    constexpr TLColor faded(qreal opacity) const
    {
        return TLColor(light_, dark_, lightOpacity_ * opacity, darkOpacity_ * opacity);
    }
    constexpr bool isFixed() const { return light_ == dark_ && lightOpacity_ == darkOpacity_; }
    constexpr bool operator==(const TLColor &) const = default;

private:
    constexpr TLColor(quint32 light, quint32 dark, qreal lightOpacity, qreal darkOpacity)
        : light_(light), dark_(dark), lightOpacity_(lightOpacity), darkOpacity_(darkOpacity)
    { }
    quint32 light_;
    quint32 dark_;
    qreal lightOpacity_;
    qreal darkOpacity_;
};

struct TLNamedColor {
    const char *name;
    const TLColor *color;
};

// The palette. Roles are in the comments; where a token is used decides nothing else about it.
// Every text token reaches 4.5:1 on every surface it is drawn on, and the edges of fields and
// controls 3:1, light and dark: tests/app/design/contrast_test.cpp holds the pairs, and a token
// added here must join them (or be named there as a mark that carries no text).
namespace TL {
// Backgrounds
inline constexpr TLColor paneBackground
    = TLColor::adaptive(0xFFFFFF, 0x16161A); // window, detail, sheets
inline constexpr TLColor sunkenBackground
    = TLColor::adaptive(0xF4F4F5, 0x0F0F12); // list column, list pages
inline constexpr TLColor sidebarBackground = TLColor::adaptive(0xF4F4F5, 0x0B0B0F);
inline constexpr TLColor surface = TLColor::adaptive(0xFBFBFC, 0x1B1B20); // cards and raised panels
inline constexpr TLColor cardRaised
    = TLColor::adaptive(0xFFFFFF, 0x1C1C24); // the drafted-reply card
inline constexpr TLColor well
    = TLColor::adaptive(0xF6F6F7, 0x111115); // editors, fields, code boxes
inline constexpr TLColor controlFill = TLColor::adaptive(0xFFFFFF, 0x1F1F26);
inline constexpr TLColor controlFillPressed = TLColor::adaptive(0xFFFFFF, 0x26262D);
inline constexpr TLColor chipFill = TLColor::adaptive(0xF4F4F5, 0x1F1F25);
inline constexpr TLColor skeleton = TLColor::adaptive(0xEDEDEF, 0x202027);
// Lines and subtle fills
inline constexpr TLColor hairline = TLColor::adaptive(0x09090B, 0xFFFFFF, 0.08, 0.08);
inline constexpr TLColor hairlineStrong = TLColor::adaptive(0x09090B, 0xFFFFFF, 0.14, 0.13);
inline constexpr TLColor fillSubtle = TLColor::adaptive(0x09090B, 0xFFFFFF, 0.06, 0.06);
// Cast shadows under raised cards, always tinted by the opacity they are drawn at.
inline constexpr TLColor shadow = TLColor::hex(0x000000);
// The edge of fields and controls (and a scroll bar's thumb at rest): the hairline is too faint
// to find a control by.
inline constexpr TLColor controlEdge = TLColor::adaptive(0x8A8A93, 0x6A6A72);
// The keyboard focus ring, with a halo between it and the control it surrounds so the ring
// shows on every fill, the accent's included.
inline constexpr TLColor focusRing = TLColor::adaptive(0x4F46E5, 0xA5B4FC);
inline constexpr TLColor focusHalo = TLColor::adaptive(0xFFFFFF, 0x16161A);
// Text
inline constexpr TLColor textPrimary = TLColor::adaptive(0x18181B, 0xECECEF);
inline constexpr TLColor textBody = TLColor::adaptive(0x3F3F46, 0xC4C4CA);
inline constexpr TLColor textStrong = TLColor::adaptive(0x3F3F46, 0xD6D6DC);
inline constexpr TLColor textSecondary = TLColor::adaptive(0x52525B, 0xA0A0A8);
inline constexpr TLColor textTertiary = TLColor::adaptive(0x66666F, 0x8F8F97);
inline constexpr const TLColor &caption = textTertiary; // captions on the reports screen
// Too faint to read: separators between texts, disabled labels, empty marks. Never a text of
// its own.
inline constexpr TLColor textFaint = TLColor::adaptive(0xA1A1AA, 0x5F5F68);
// Accent and selection
// Dark enough under a white label.
inline constexpr TLColor accent = TLColor::hex(0x6563EF);
inline constexpr TLColor accentStrong = TLColor::hex(0x4338CA);
inline constexpr TLColor accentDeep = TLColor::hex(0x1E1B4B);
inline constexpr TLColor accentText = TLColor::adaptive(0x4F46E5, 0xA5B4FC);
// Labels on the accent fill (primary buttons, count badges).
inline constexpr TLColor onAccent = TLColor::hex(0xFFFFFF);
inline constexpr TLColor selectionFill = TLColor::adaptive(0xECECFD, 0x6366F1, 1.0, 0.20);
inline constexpr TLColor selectionStroke = TLColor::hex(0x6366F1, 0.30);
// States
inline constexpr TLColor success = TLColor::adaptive(0x0D9488, 0x3CC6A8);
inline constexpr TLColor successText = TLColor::adaptive(0x0F766E, 0x5EEAD4);
inline constexpr TLColor warning = TLColor::hex(0xF59E0B);
inline constexpr TLColor warningText = TLColor::adaptive(0x92400E, 0xFDE68A);
inline constexpr TLColor caution = TLColor::adaptive(0xD97706, 0xF59E0B);
inline constexpr TLColor danger = TLColor::adaptive(0xDC2626, 0xEF4444);
inline constexpr TLColor dangerText = TLColor::adaptive(0xB91C1C, 0xF87171);
inline constexpr TLColor rejectText = TLColor::adaptive(0xB91C1C, 0xFCA5A5);
// Priorities
inline constexpr TLColor urgent = TLColor::hex(0xEF4444);
inline constexpr TLColor priorityHigh = TLColor::adaptive(0xD97706, 0xF59E0B);
inline constexpr TLColor priorityNormal = TLColor::adaptive(0xA1A1AA, 0x818188);
// Charts, tracks and outlines
inline constexpr TLColor track = TLColor::adaptive(0xE4E4E7, 0x26262C);
inline constexpr TLColor strokeMuted = TLColor::adaptive(0xD4D4D8, 0x3A3A42);
inline constexpr TLColor chartNeutral = TLColor::adaptive(0x71717A, 0x9A9AA3);
inline constexpr TLColor heatmapEmpty = TLColor::adaptive(0xF1F1F3, 0x222228);

// The window's frame: the sidebar is always dark, so these hold one value.
namespace frame {
inline constexpr TLColor cardFill = TLColor::hex(0x111118); // the sidebar's cards
inline constexpr TLColor icon = TLColor::hex(0xA1A1AA);
inline constexpr TLColor selectedIcon = TLColor::hex(0xA5B4FC); // also the KELO tile's glyph
inline constexpr TLColor title = TLColor::hex(0xD4D4D8);
inline constexpr TLColor onBrand = TLColor::hex(0xFFFFFF); // initials on a workspace's colour
} // namespace frame

// The brand: the animated mark and the sign-in introduction, drawn on their own dark backdrop
// whatever the desktop's scheme.
namespace brand {
inline constexpr TLColor backdrop = TLColor::hex(0x07070B);
inline constexpr TLColor indigo = TLColor::hex(0x4F46E5);
inline constexpr TLColor indigoLight = TLColor::hex(0x6366F1);
inline constexpr TLColor violet = TLColor::hex(0x8B5CF6);
inline constexpr TLColor teal = TLColor::hex(0x14B8A6);
inline constexpr TLColor tealLight = TLColor::hex(0x2DD4BF);
inline constexpr TLColor periwinkle = TLColor::hex(0xC7D2FE);
inline constexpr TLColor lavender = TLColor::hex(0xA5B4FC);
inline constexpr TLColor mint = TLColor::hex(0x99F6E4);
inline constexpr TLColor light = TLColor::hex(0xFFFFFF); // glints and highlights
inline constexpr TLColor shade = TLColor::hex(0x000000); // shadows
// Texts over the backdrop.
inline constexpr TLColor heading = TLColor::hex(0xFFFFFF);
inline constexpr TLColor detail = TLColor::hex(0xFFFFFF, 0.60);
inline constexpr TLColor tagline = TLColor::hex(0xFFFFFF, 0.62);
inline constexpr TLColor prompt = TLColor::hex(0xFFFFFF, 0.50);
inline constexpr TLColor terms = TLColor::hex(0xFFFFFF, 0.50);

// A brand colour (the same in both schemes) with its opacity multiplied by `opacity`.
QColor at(const TLColor &color, qreal opacity = 1.0);
} // namespace brand

// Every token with its name, in the order above, groups as "group.name"; `caption` is listed as
// itself.
std::span<const TLNamedColor> all();
} // namespace TL

// Chart series, in the order charts assign them.
namespace TLSeries {
inline constexpr TLColor indigo = TLColor::hex(0x6366F1);
inline constexpr TLColor teal = TLColor::adaptive(0x0D9488, 0x14B8A6);
inline constexpr TLColor amber = TLColor::hex(0xD97706);
// indigo, teal, amber, then the muted text colour (not a fourth hue).
inline constexpr std::array<TLColor, 4> all{indigo, teal, amber, TL::textTertiary};
} // namespace TLSeries

} // namespace tolvane
