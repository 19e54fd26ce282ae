#pragma once

// The desktop's own controls in the design's look: the one place standard widgets are drawn.
//
// `TLStyle` is a proxy over Fusion (which draws with the palette alone, so it looks the same on
// every desktop) that replaces what would look foreign beside the design's components:
//   - scroll bars: thin, no arrow buttons, a rounded thumb over nothing, so a list keeps its
//     column's colour under the bar;
//   - one-line fields (QLineEdit with a frame, search fields included): the well, with an edge
//     that reads on every surface, the accent edge while focused;
//   - combo boxes: a control at the design's type and radius, a chevron, a list drawn as a menu;
//   - menus: a rounded panel, rows at the design's type with a rounded highlight, checks and
//     shortcuts; tool buttons with a menu show their chevron beside the label;
//   - every control it draws shows the focus ring (focus.h) on keyboard focus, and so do rows of
//     item views.
// Scroll bars follow their widget's policy; with the default (as needed) a bar is hidden while
// nothing scrolls.
//
// `TLStyle::install()` sets it on the application (main, through TLAppearance::followDesktop,
// and the widget tests' main).

#include <QtWidgets/QProxyStyle>

class QPainter;

namespace tolvane {

class TLStyle : public QProxyStyle {
    Q_OBJECT
public:
    TLStyle();

    // Makes a TLStyle the application's style, once; later calls do nothing.
    static void install();

    void polish(QApplication *application) override;
    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr, QStyleHintReturn *returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
        SubControl subControl, const QWidget *widget = nullptr) const override;
    QRect subElementRect(
        SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
        const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
        QPainter *painter, const QWidget *widget = nullptr) const override;
    // The overflow buttons' icons are read from the base style when first drawn.
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;

private:
    void drawScrollBar(
        const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawComboBox(
        const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawToolButton(
        const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    void drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
};

// The well of a field, as the style draws it for one-line fields: for a multi-line editor or a
// field that composes its own box, so every field looks alike. The edge is the accent while
// `focused`; the focus ring follows `widget`'s keyboard focus.
void tlFieldWell(QPainter &painter, const QRectF &rect, const QWidget *widget, bool focused,
    bool enabled = true);

// A small downward chevron centred in `rect`, stroked in `color`.
void tlChevronDown(QPainter &painter, const QRectF &rect, const QColor &color);

} // namespace tolvane
