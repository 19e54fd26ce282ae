#pragma once

// Symbols: the icons of the interface, named as the screens' designs name them ("tray.full",
// "checkmark.seal"; a ".fill" name is the filled form). Write every name as a `_sym` literal
// ("tray.full"_sym): a test reads the sources for these literals and fails for any name without
// an icon. The icons are SVG files compiled into the program (app/resources/icons, picked by
// pick_icons.mjs there), drawn in a token's colour resolved when they are painted.

#include "app/design/color.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <cstddef>

class QIcon;
class QPainter;
class QPixmap;

namespace tolvane {

class TLSymbol {
public:
    constexpr explicit TLSymbol(const char *name, bool filled = false)
        : name_(name), filled_(filled)
    { }
    // The same symbol in its filled form ("tray.full" becomes "tray.full.fill") or not.
    constexpr TLSymbol filled(bool on = true) const { return TLSymbol(name_, on); }
    // The full name, ".fill" included when filled.
    QString name() const;
    bool operator==(const TLSymbol &other) const { return name() == other.name(); }

private:
    const char *name_;
    bool filled_;
};

inline namespace literals {
constexpr TLSymbol operator""_sym(const char *name, std::size_t)
{
    return TLSymbol(name);
}
} // namespace literals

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

} // namespace TLIcon

// A symbol on its own, sized like text of `size` base points.
class TLSymbolView : public QWidget {
    Q_OBJECT
public:
    TLSymbolView(const TLSymbol &symbol, qreal size, const TLColor &color,
        TLIcon::Weight weight = TLIcon::Weight::regular, QWidget *parent = nullptr);

    void setSymbol(const TLSymbol &symbol);
    void setColor(const TLColor &color);
    const TLSymbol &symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TLSymbol symbol_;
    TLColor color_;
    TLIcon::Weight weight_;
    int side_;
};

} // namespace tolvane
