/*
 * Holds the Reduce Motion flag and spreads changes of it and of the desktop's scheme to the
 * palette, the widgets and the signals. New values come in through setSystemScheme() and
 * setReduceMotion(), which drop repeats and emit last. At start-up applyDesignStyle() takes a
 * scheme from the platform palette, and watchDesktopPortal() then lets the portal's answers
 * replace it. That order matters, as the stored guess is the fallback when the portal states no
 * preference.
 */
#include "app/design/appearance.h"
#include "app/design/appearance_startup.h"

#include "app/design/color.h"
#include "app/design/portal_settings.h"
#include "app/design/style.h"

#include <QtCore/QPointer>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace tolvane {

namespace {

struct DesktopFollower {
    QPointer<PortalSettings> portal;
    // The scheme the platform palette suggests, for when the portal has no answer.
    Scheme paletteGuess = Scheme::light;
};

DesktopFollower &follower()
{
    static DesktopFollower state;
    return state;
}

// A window darker than its own text means dark: lightness 0.2 under text of 0.9 gives dark. Equal
// values give light.
Scheme judgePalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF()
            < palette.color(QPalette::WindowText).lightnessF()
        ? Scheme::dark
        : Scheme::light;
}

} // namespace

TLAppearance::TLAppearance(QObject *parent) : QObject(parent) { }

TLAppearance &TLAppearance::instance()
{
    // The application object deletes its children, which clears this pointer, so a later
    // application in the same process gets a fresh instance instead of a dangling one.
    static QPointer<TLAppearance> one;
    if (!one)
        one = new TLAppearance(QCoreApplication::instance());
    return *one;
}

Scheme TLAppearance::systemScheme()
{
    return schemes::desktop();
}

Scheme TLAppearance::schemeOf(const QWidget *widget)
{
    return schemes::of(widget);
}

void TLAppearance::pin(QWidget *widget, Scheme scheme)
{
    if (!widget)
        return;
    // Recorded before setPalette(), which notifies the widget at once: a change handler that
    // resolves a token then already finds the new pin.
    schemes::pin(widget, scheme);
    widget->setPalette(palette(scheme));
    widget->update();
}

QPalette TLAppearance::palette(Scheme scheme)
{
    const auto c = [scheme](const TLColor &token) { return token.resolve(scheme); };
    QPalette p;
    p.setColor(QPalette::Window, c(TL::paneBackground));
    p.setColor(QPalette::WindowText, c(TL::textPrimary));
    p.setColor(QPalette::Base, c(TL::well));
    p.setColor(QPalette::AlternateBase, c(TL::sunkenBackground));
    p.setColor(QPalette::Text, c(TL::textPrimary));
    p.setColor(QPalette::PlaceholderText, c(TL::textTertiary));
    p.setColor(QPalette::Button, c(TL::controlFill));
    p.setColor(QPalette::ButtonText, c(TL::textPrimary));
    p.setColor(QPalette::BrightText, c(TL::dangerText));
    p.setColor(QPalette::Light, c(TL::controlFill));
    p.setColor(QPalette::Midlight, c(TL::surface));
    p.setColor(QPalette::Mid, c(TL::strokeMuted));
    p.setColor(QPalette::Dark, c(TL::textFaint));
    p.setColor(QPalette::Shadow, c(TL::textSecondary));
    p.setColor(QPalette::Highlight, c(TL::accent));
    p.setColor(QPalette::HighlightedText, c(TL::onAccent));
    p.setColor(QPalette::Link, c(TL::accentText));
    p.setColor(QPalette::LinkVisited, c(TL::accentText));
    p.setColor(QPalette::ToolTipBase, c(TL::surface));
    p.setColor(QPalette::ToolTipText, c(TL::textPrimary));
    // setColor() without a group fills every group, so the disabled text colours must be set after
    // the general ones or they would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(TL::textFaint));
    return p;
}

bool TLAppearance::reduceMotion()
{
    return instance().reduceMotion_;
}

void TLAppearance::followDesktop(const QString &portalService)
{
    TLAppearanceStartup::applyDesignStyle();
    TLAppearanceStartup::watchDesktopPortal(portalService);
}

void TLAppearanceStartup::applyDesignStyle()
{
    DesktopFollower &state = follower();
    // Read before the style is installed, since that replaces the application palette. While a
    // portal watcher exists the palette may already reflect the portal's answer, so the earlier
    // guess is kept.
    if (!state.portal)
        state.paletteGuess = judgePalette(QGuiApplication::palette());
    // Standard widgets in the design's look, the same on every desktop.
    TLStyle::install();
    TLAppearance::setSystemScheme(state.paletteGuess);
    // Installing the style gave the application the style's palette: the design's goes back on
    // also when the scheme stayed.
    QApplication::setPalette(TLAppearance::palette(schemes::desktop()));
}

void TLAppearanceStartup::watchDesktopPortal(const QString &portalService)
{
    TLAppearance &self = TLAppearance::instance();
    DesktopFollower &state = follower();
    // Deleting the old watcher also drops its connection, so a second call leaves a single one
    // reporting.
    delete state.portal;
    state.portal = new PortalSettings(portalService, &self);
    QObject::connect(state.portal, &PortalSettings::valueChanged, &self,
        [](const QString &nameSpace, const QString &key, const QVariant &value) {
            if (nameSpace == QLatin1String(PortalSettings::appearanceNamespace)
                && key == QLatin1String(PortalSettings::colorSchemeKey)) {
                // Three outcomes: true gives dark, false gives light, and no preference returns to
                // the palette's guess, read when the value arrives.
                const std::optional<bool> dark = PortalSettings::prefersDark(value);
                TLAppearance::setSystemScheme(
                    dark ? (*dark ? Scheme::dark : Scheme::light) : follower().paletteGuess);
            } else if (nameSpace == QLatin1String(PortalSettings::interfaceNamespace)
                && key == QLatin1String(PortalSettings::animationsKey)
                && value.metaType() == QMetaType::fromType<bool>()) {
                // The setting says whether animations are on, so it is inverted: false turns
                // Reduce Motion on. Values of other types are ignored above, because an invalid
                // QVariant also converts to false.
                TLAppearance::setReduceMotion(!value.toBool());
            }
        });
}

void TLAppearance::setSystemScheme(Scheme scheme)
{
    TLAppearance &self = instance();
    // Light is the scheme from the start, so a first call with light differs in nothing;
    // paletteApplied_ still lets it through once to set the palette, without a signal.
    if (schemes::desktop() == scheme && self.paletteApplied_)
        return;
    // Compared before setDesktop() stores the new scheme; afterwards the two would be equal.
    const bool changed = schemes::desktop() != scheme;
    schemes::setDesktop(scheme);
    self.paletteApplied_ = true;
    QApplication::setPalette(palette(scheme));
    if (!changed)
        return;
    // Widgets that paint tokens themselves repaint too, palette or not.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets)
        widget->update();
    // Emitted last, so listeners find the scheme and the palette already changed.
    emit self.schemeChanged(scheme);
}

void TLAppearance::setReduceMotion(bool reduce)
{
    TLAppearance &self = instance();
    if (self.reduceMotion_ == reduce)
        return;
    // Stored before the signal, because slots such as AnimatedMark's read reduceMotion() again
    // instead of using the argument.
    self.reduceMotion_ = reduce;
    emit self.reduceMotionChanged(reduce);
}

} // namespace tolvane
