#pragma once

// Light and dark. Each window follows the desktop's colour scheme; a widget can pin itself and
// everything inside it to one scheme (the help window, the sign-in screen and the sidebar are
// always dark). The desktop's choice is read from the desktop portal's "color-scheme" setting
// and followed as it changes; without a portal, the platform palette's lightness decides.
//
// Widgets never ask which scheme is active to choose a colour: they resolve a token
// (`TL::textPrimary.resolve(this)`), which asks `schemeOf` here. Standard widgets follow through
// the palette, which is built from the same tokens.

#include "app/design/scheme.h"

#include <QtCore/QObject>

class QPalette;

namespace tolvane {

class TLAppearance : public QObject {
    Q_OBJECT
public:
    // The one instance, for its signals; made on first use, owned by the application object.
    static TLAppearance &instance();

    // The scheme the desktop asks for (light until told otherwise).
    static Scheme systemScheme();
    // The scheme `widget` is drawn in: the nearest pin on it or its parents, else the desktop's.
    // Like palettes, a pin stops at a window's edge unless that window has
    // Qt::WA_WindowPropagation. A null widget gets the desktop's.
    static Scheme schemeOf(const QWidget *widget);

    // Pins `widget` and its subtree to `scheme`: resolved tokens and the palette of standard
    // widgets inside it follow the pin, whatever the desktop does.
    static void pin(QWidget *widget, Scheme scheme);
    static void pinDark(QWidget *widget) { pin(widget, Scheme::dark); }

    // The palette standard widgets get, built from the tokens (placeholders in the tertiary text
    // colour: a placeholder is read like any text).
    static QPalette palette(Scheme scheme);

    // Whether screens with a still variant should use it: the desktop's animation switch where
    // the portal offers it, else false.
    static bool reduceMotion();

    // Installs the design's style (style.h), sets the application palette for the desktop's
    // scheme and starts following the desktop portal on the session bus: its settings
    // are read once and watched. Without a session bus or portal it falls back quietly.
    // `portalService` is the bus name to ask; tests pass a fake one.
    static void followDesktop(
        const QString &portalService = QStringLiteral("org.freedesktop.portal.Desktop"));

    // What the desktop asks for. Sets the application palette, repaints every widget and emits
    // schemeChanged when the scheme differs. The portal watcher calls these; tests call them to
    // force a scheme.
    static void setSystemScheme(Scheme scheme);
    static void setReduceMotion(bool reduce);

signals:
    void schemeChanged(tolvane::Scheme scheme);
    void reduceMotionChanged(bool reduce);

private:
    explicit TLAppearance(QObject *parent);
    bool reduceMotion_ = false;
    bool paletteApplied_ = false;
};

} // namespace tolvane
