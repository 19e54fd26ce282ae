#include "app/design/color.h"

#include "app/design/scheme.h"

namespace tolvane {

QColor TLColor::resolve(Scheme scheme) const
{
    const quint32 value = rgb(scheme);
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
    color.setAlphaF(color.alphaF() * static_cast<float>(opacity));
    return color;
}

namespace TL {

const std::array<TLNamedColor, 41> &all()
{
    static const std::array<TLNamedColor, 41> tokens{{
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
    }};
    return tokens;
}

} // namespace TL

} // namespace tolvane
