#pragma once

// The type scale. Every font is made here, at the moment it is used: the desktop's interface
// font (or its fixed-pitch font for the monospaced design) at a base size in points, scaled by
// the user's text size and set in pixels, since our points are device-independent pixels.
// A font made here remembers its base size (`TLScaledFont`). A widget is given one through
// `TLFont::set`, which remembers the base size on the widget, so a text-size change sets the
// widget's font again at the new size where it stands (text_size_root.h); a font drawn with is
// made when drawing, so it always has the current size.

#include <QtGui/QFont>

#include <optional>

class QObject;
class QWidget;

namespace tolvane {

namespace TLFont {
enum class Design { standard, monospaced };
}

// One step of the type scale: a base size in points, a weight, a design and letter tracking.
// Plain values, so a family's style header can name its own steps as constants.
struct TLType {
    qreal size;
    QFont::Weight weight = QFont::Normal;
    TLFont::Design design = TLFont::Design::standard;
    qreal tracking = 0; // points between letters

    constexpr TLType withWeight(QFont::Weight other) const
    {
        return {size, other, design, tracking};
    }
};

// A font of the type scale at the current text size, with the base size it was made from: the
// size a widget given it keeps through text-size changes. It is a QFont wherever one is wanted;
// changing its size by hand (a fitted title) leaves it a plain QFont's business.
class TLScaledFont : public QFont {
public:
    TLScaledFont(const QFont &font, qreal base) : QFont(font), base_(base) { }

    qreal base() const { return base_; }

private:
    qreal base_;
};

// A font a widget keeps to draw or measure with (a painted row's title, a chart's labels): it
// follows text-size changes, taking the new size when it is next read. Everything else about it
// (weight, tracking, a strike-out) stays.
class TLKeptFont {
public:
    TLKeptFont() = default;
    TLKeptFont(const TLScaledFont &font); // NOLINT(google-explicit-constructor): a font as kept

    const QFont &font() const;
    operator const QFont &() const { return font(); }

private:
    mutable QFont font_;
    qreal base_ = 0; // none: a font of no step, kept as it is
    mutable int generation_ = 0;
};

// The type scale named by the element each step serves. Screens pick the element; the sizes
// behind them are the design's.
namespace TLText {
using enum QFont::Weight;
inline constexpr TLType amount{52, Medium, TLFont::Design::monospaced};  // the vault's balance
inline constexpr TLType level{44, DemiBold, TLFont::Design::monospaced}; // the crew's level
inline constexpr TLType headline{40, Bold};        // the sign-in headline, before it fits
inline constexpr TLType figure{28, Bold};          // a large count on a card
inline constexpr TLType recordTitle{24, DemiBold}; // a record's or article's own title
inline constexpr TLType panelFigure{24, Medium, TLFont::Design::monospaced}; // a panel's figure
inline constexpr TLType pageTitle{22, DemiBold}; // a detail page's title
inline constexpr TLType sheetTitle{20, DemiBold};
// An article's second heading level: between the section title and reading steps, so it stands
// apart from both the first level and the body.
inline constexpr TLType articleHeading{16.5, DemiBold}; // a sheet's or an empty state's title
inline constexpr TLType panelTitle{18, DemiBold};       // a compact sheet's or panel's title
inline constexpr TLType sectionTitle{16, DemiBold};     // a section or ticket heading
inline constexpr TLType dialogTitle{15, DemiBold};      // a confirmation's question
inline constexpr TLType cardTitle{14, DemiBold};        // a card's or banner's title
inline constexpr TLType rowTitle{13, DemiBold};         // a list row's first line
inline constexpr TLType lead{16};                       // an introduction under a title
inline constexpr TLType reading{14.5};                  // message bodies, articles
inline constexpr TLType bodyLarge{14};                  // sheet fields
inline constexpr TLType control{13.5, Medium};          // buttons and their kin
inline constexpr TLType field{13};                      // one-line fields, combo boxes
inline constexpr TLType menuItem{13};                   // menus and combo box lists
inline constexpr TLType body{13};                       // running text
inline constexpr TLType rowDetail{12.5};                // a list row's second line
inline constexpr TLType meta{12};                       // times, counts, bylines
inline constexpr TLType badge{12, Bold};                // count badges
inline constexpr TLType pill{12, DemiBold};             // status pills
inline constexpr TLType micro{11};                      // the smallest captions
inline constexpr TLType code{12, Normal, TLFont::Design::monospaced};
inline constexpr TLType codeStrong{12.5, Medium, TLFont::Design::monospaced};
inline constexpr TLType eyebrow{12.5, Medium, TLFont::Design::monospaced, 0.6};
inline constexpr TLType keyHint{11.5, Normal, TLFont::Design::monospaced};
inline constexpr TLType tag{12, Normal, TLFont::Design::monospaced}; // source tags
} // namespace TLText

namespace TLFont {

// The font for `size` base points.
TLScaledFont font(
    qreal size, QFont::Weight weight = QFont::Normal, Design design = Design::standard);
// The font of a step of the scale (TLText, or a family's own).
TLScaledFont of(const TLType &type);
// Medium, monospaced: figures whose digits must line up.
TLScaledFont mono(qreal size);

// Gives `widget` `font` and keeps it at the text size: after a change the widget's font is the
// same at the new size (`rescale`). The one way a widget is given a font of the scale.
void set(QWidget *widget, const TLScaledFont &font);
// The base size `widget` was given through `set`; nothing for a widget that was not.
std::optional<qreal> baseOf(const QWidget *widget);
// Sets the font of `widget`, given through `set`, at the current text size; true when it was
// given one. Everything else about the font (weight, tracking, italic) stays.
bool rescale(QWidget *widget);
// How many text-size changes were applied; a kept font made before the last one is made again.
int generation();
// Counts one more (the text-size root, as it applies a change).
void advanceGeneration();

// The named steps.
inline TLScaledFont code()
{
    return font(12, QFont::Normal, Design::monospaced);
}
inline TLScaledFont codeStrong()
{
    return font(12.5, QFont::Medium, Design::monospaced);
}
inline TLScaledFont body()
{
    return font(13);
}
inline TLScaledFont callout()
{
    return font(13.5);
}
inline TLScaledFont bodyLarge()
{
    return font(14);
}
inline TLScaledFont label()
{
    return font(14, QFont::DemiBold);
}
inline TLScaledFont reading()
{
    return font(14.5);
}
inline TLScaledFont emphasis()
{
    return font(15, QFont::Bold);
}
inline TLScaledFont lead()
{
    return font(16);
}
inline TLScaledFont headline()
{
    return font(16, QFont::DemiBold);
}
inline TLScaledFont title()
{
    return font(20, QFont::DemiBold);
}
inline TLScaledFont largeTitle()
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

} // namespace TLFont

} // namespace tolvane
