/*
 * Turns a colour token into the QColor to paint with, and lists the palette by name. The overloads
 * build on one another: a widget gives a scheme, the scheme picks a packed RGB value and its
 * opacity, and an extra opacity scales the resulting alpha. No resolved colour is kept here, so a
 * scheme change shows only once the caller resolves again.
 */
#include "app/design/color.h"

#include "app/design/scheme.h"

namespace tolvane {

QColor TLColor::resolve(Scheme scheme) const
{
    const quint32 value = rgb(scheme);
    // The value is packed as 0xRRGGBB: 0x4F46E5 splits into 79, 70 and 229. Opacity is not part of
    // it and is set separately.
    QColor color = QColor::fromRgb(static_cast<int>((value >> 16) & 0xFF),
        static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF));
    color.setAlphaF(static_cast<float>(opacity(scheme)));
    return color;
}

QColor TLColor::resolve(const QWidget *widget) const
{
    return resolve(schemes::of(widget));
}

QColor TLColor::resolve(const QWidget *widget, qreal opacity) const
{
    QColor color = resolve(widget);
    // Scales the token's own alpha rather than replacing it: hairline, at 0.08, asked for at 0.5
    // comes out near 0.04.
    color.setAlphaF(color.alphaF() * static_cast<float>(opacity));
    return color;
}

namespace TL {

QColor brand::at(const TLColor &color, qreal opacity)
{
    // A fixed token resolves alike in both schemes, so no widget is needed; an adaptive one would
    // give its dark value on a light desktop too.
    QColor made = color.resolve(Scheme::dark);
    made.setAlphaF(made.alphaF() * opacity);
    return made;
}

std::span<const TLNamedColor> all()
{
    // Static storage keeps the returned span valid after the call. Since caption is a reference to
    // textTertiary, their two rows hold the same address, and a search by pointer from the front
    // meets textTertiary first.
    static const TLNamedColor tokens[] = {
        {"paneBackground", &paneBackground},
        {"sunkenBackground", &sunkenBackground},
        {"sidebarBackground", &sidebarBackground},
        {"surface", &surface},
        {"cardRaised", &cardRaised},
        {"well", &well},
        {"controlFill", &controlFill},
        {"controlFillPressed", &controlFillPressed},
        {"chipFill", &chipFill},
        {"skeleton", &skeleton},
        {"hairline", &hairline},
        {"hairlineStrong", &hairlineStrong},
        {"fillSubtle", &fillSubtle},
        {"shadow", &shadow},
        {"controlEdge", &controlEdge},
        {"focusRing", &focusRing},
        {"focusHalo", &focusHalo},
        {"textPrimary", &textPrimary},
        {"textBody", &textBody},
        {"textStrong", &textStrong},
        {"textSecondary", &textSecondary},
        {"textTertiary", &textTertiary},
        {"caption", &caption},
        {"textFaint", &textFaint},
        {"accent", &accent},
        {"accentStrong", &accentStrong},
        {"accentDeep", &accentDeep},
        {"accentText", &accentText},
        {"onAccent", &onAccent},
        {"selectionFill", &selectionFill},
        {"selectionStroke", &selectionStroke},
        {"success", &success},
        {"successText", &successText},
        {"warning", &warning},
        {"warningText", &warningText},
        {"caution", &caution},
        {"danger", &danger},
        {"dangerText", &dangerText},
        {"rejectText", &rejectText},
        {"urgent", &urgent},
        {"priorityHigh", &priorityHigh},
        {"priorityNormal", &priorityNormal},
        {"track", &track},
        {"strokeMuted", &strokeMuted},
        {"chartNeutral", &chartNeutral},
        {"heatmapEmpty", &heatmapEmpty},
        {"frame.cardFill", &frame::cardFill},
        {"frame.icon", &frame::icon},
        {"frame.selectedIcon", &frame::selectedIcon},
        {"frame.title", &frame::title},
        {"frame.onBrand", &frame::onBrand},
        {"brand.backdrop", &brand::backdrop},
        {"brand.indigo", &brand::indigo},
        {"brand.indigoLight", &brand::indigoLight},
        {"brand.violet", &brand::violet},
        {"brand.teal", &brand::teal},
        {"brand.tealLight", &brand::tealLight},
        {"brand.periwinkle", &brand::periwinkle},
        {"brand.lavender", &brand::lavender},
        {"brand.mint", &brand::mint},
        {"brand.light", &brand::light},
        {"brand.shade", &brand::shade},
        {"brand.heading", &brand::heading},
        {"brand.detail", &brand::detail},
        {"brand.tagline", &brand::tagline},
        {"brand.prompt", &brand::prompt},
        {"brand.terms", &brand::terms},
    };
    return tokens;
}

} // namespace TL

} // namespace tolvane
