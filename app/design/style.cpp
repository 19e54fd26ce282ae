/*
 * A proxy over Fusion that replaces the measuring and painting of fields, combo boxes, tool
 * buttons, menus and scroll bars, and passes the rest to the base style. Polishing prepares
 * widgets with hover tracking, fonts and translucent popups. After that Qt asks for sizes, then
 * for the rectangles of parts, then for the drawing. These three answers use the same insets and
 * constants and must change together, or text is cut off and clicks miss what is drawn. Colours
 * are resolved against the widget at each paint.
 */
#include "app/design/style.h"

#include "app/design/accessibility.h"
#include "app/design/card.h"
#include "app/design/color.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/keyboard.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"

#include <QtCore/QPointer>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace tolvane {

using namespace literals;

namespace {

// The chevron of combo boxes and menu buttons: its box, and the gap before it.
constexpr int chevronSide = 10;
constexpr int chevronGap = TLSpace::s6;
// A menu row: at least this tall; the check column and the gap before a shortcut.
constexpr int menuItemMinHeight = 24;
constexpr int menuCheckSide = 14;
constexpr int menuShortcutGap = TLSpace::s24;
// An odd height puts the one-pixel line exactly in the middle: row 4, with 4 pixels above it and 4
// below.
constexpr int menuSeparatorHeight = 9;
// A tool button's padding around its label.
constexpr int toolButtonPadX = TLSpace::s6;
constexpr int toolButtonPadY = TLSpace::s4;

bool isComboPopup(const QWidget *widget)
{
    // The class is private to Qt and has no public header to cast to, so it is matched by name. A
    // null widget gives false.
    return widget && widget->inherits("QComboBoxPrivateContainer");
}

// The menu panel's fill; its edge parts it from the window.
const TLColor &menuFill()
{
    return TL::paneBackground;
}

// The width of a menu item's icon column: a menu's, when any of its items has an icon; a combo
// box's list reserves one for every row, so there only a row with an icon has one.
int iconColumn(const QStyleOptionMenuItem *item, const QWidget *widget)
{
    if (qobject_cast<const QMenu *>(widget))
        return item->maxIconWidth;
    return item->icon.isNull() ? 0 : item->maxIconWidth;
}

// A font the screen chose stays.
void setFontUnlessSet(QWidget *widget, const TLType &type)
{
    // Qt raises this attribute when a font is set on the widget itself; an inherited font does not
    // count.
    if (!widget->testAttribute(Qt::WA_SetFont))
        TLFont::set(widget, TLFont::of(type));
}

// The overflow button's icon of a tool bar or menu bar, which every menu bar asks for when it is
// made although the button shows only when the menus do not fit. The base style reads it from a
// picture file, and telling that file's format opens every image format plugin there is (and the
// libraries they link) before the first frame. It is asked for when first drawn or measured.
class StyleDeferredIcon final : public QIconEngine {
public:
    StyleDeferredIcon(const QStyle *base, QStyle::StandardPixmap which, const QWidget *widget)
        : base_(base), widget_(widget), which_(which)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    // In pixels: an engine's pixmap is scaled by its caller.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(
        const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // The base style has a picture for both overflow buttons.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("StyleDeferredIcon"); }
    // A copy carries over an icon already fetched; one made before the first use fetches its own.
    QIconEngine *clone() const override { return new StyleDeferredIcon(*this); }

private:
    // Every drawing and measuring call comes through here, and the first one fetches the icon. The
    // flag is set before the fetch and whatever its outcome, so the base style is asked at most
    // once. If that style is gone by then, the icon stays null and draws nothing.
    const QIcon &icon()
    {
        if (!made_) {
            made_ = true;
            if (base_)
                icon_ = base_->standardIcon(which_, nullptr, widget_);
        }
        return icon_;
    }

    // The icon can outlive both the style and the widget. These pointers turn null when their
    // object is destroyed, where plain ones would dangle.
    QPointer<const QStyle> base_;
    QPointer<const QWidget> widget_;
    QStyle::StandardPixmap which_;
    bool made_ = false;
    QIcon icon_;
};

} // namespace

QIcon TLStyle::standardIcon(
    StandardPixmap which, const QStyleOption *option, const QWidget *widget) const
{
    // Deferred only when no option comes along: an option is valid just for the duration of the
    // call, and the engine keeps none to pass on later. The QIcon takes ownership of the engine.
    if (!option
        && (which == SP_ToolBarHorizontalExtensionButton
            || which == SP_ToolBarVerticalExtensionButton))
        return QIcon(new StyleDeferredIcon(baseStyle(), which, widget));
    return QProxyStyle::standardIcon(which, option, widget);
}

void tlFieldWell(
    QPainter &painter, const QRectF &rect, const QWidget *widget, bool focused, bool enabled)
{
    // Disabled comes before focused, so a disabled field never shows the accent edge. The edge
    // follows `focused`, while the ring below depends on TLFocus::visible(); a field can therefore
    // have the accent edge without the ring.
    const QColor edge = !enabled ? TL::hairlineStrong.resolve(widget)
        : focused                ? TL::accent.resolve(widget)
                                 : TL::controlEdge.resolve(widget);
    tlOutlined(painter, rect, TLRadius::control, TL::well.resolve(widget), edge);
    if (enabled && TLFocus::visible(widget))
        TLFocus::paintRing(painter, rect, TLRadius::control, widget);
}

void tlChevronDown(QPainter &painter, const QRectF &rect, const QColor &color)
{
    // At most 8 wide and 4 high: a box of 10 or more gives 10 * 0.8, and half of that. A narrower
    // box shrinks both, and the shape stays centred in the rectangle.
    const qreal width = std::min(rect.width(), qreal(chevronSide)) * 0.8;
    const qreal height = width / 2;
    const QPointF middle = rect.center();
    QPainterPath path;
    path.moveTo(middle.x() - width / 2, middle.y() - height / 2);
    path.lineTo(middle.x(), middle.y() + height / 2);
    path.lineTo(middle.x() + width / 2, middle.y() - height / 2);
    // Saved and restored because callers go on painting with the same painter and expect their
    // pen, brush and hints unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

// The proxy style takes ownership of the Fusion style created here.
TLStyle::TLStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) { }

void TLStyle::install()
{
    // A second call changes nothing, so the application is not polished again with a fresh style.
    // The application owns the style it is given.
    if (qobject_cast<TLStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new TLStyle);
}

void TLStyle::polish(QApplication *application)
{
    QProxyStyle::polish(application);
    // The keyboard's rules act on a key after the focus ring has heard it (the filter installed
    // last sees events first).
    TLKeyboard::install();
    TLFocus::track();
    TLAccessible::install();
}

void TLStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Qt repaints these widgets when the pointer enters or leaves only if they have the hover
    // attribute. Without it, the State_MouseOver looks drawn further down would appear late or not
    // at all.
    if (qobject_cast<QScrollBar *>(widget) || qobject_cast<QToolButton *>(widget)
        || qobject_cast<QComboBox *>(widget)) {
        widget->setAttribute(Qt::WA_Hover);
    }
    if (qobject_cast<QComboBox *>(widget) || qobject_cast<QLineEdit *>(widget))
        setFontUnlessSet(widget, TLText::field);
    if (qobject_cast<QMenu *>(widget) || isComboPopup(widget)) {
        setFontUnlessSet(widget, TLText::menuItem);
        // The panel's rounded corners show what is behind the menu.
        widget->setAttribute(Qt::WA_TranslucentBackground);
    }
    // The view is known by its parent, the popup container. The view and its viewport each fill
    // their own background, so both fills must be off or a square would cover the panel's rounded
    // corners.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget);
        view && isComboPopup(view->parentWidget())) {
        // A combo box's list lies on the menu panel.
        view->viewport()->setAutoFillBackground(false);
        view->setAutoFillBackground(false);
    }
}

void TLStyle::unpolish(QWidget *widget)
{
    // Takes back the translucency that polish() set, so that the next style finds an ordinary
    // opaque window.
    if (qobject_cast<QMenu *>(widget) || isComboPopup(widget))
        widget->setAttribute(Qt::WA_TranslucentBackground, false);
    QProxyStyle::unpolish(widget);
}

int TLStyle::pixelMetric(
    PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return TLControl::scrollBarWidth;
    case PM_ScrollBarSliderMin:
        return TLControl::scrollThumbMinLength;
    // The menu adds this panel width to the two margins below, which each give up one pixel for
    // it. The items therefore start exactly TLInsets::menu from the panel's outer edge.
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuHMargin:
        return TLInsets::menu.left() - 1;
    case PM_MenuVMargin:
        return TLInsets::menu.top() - 1;
    case PM_SubMenuOverlap:
        return -TLInsets::menu.left();
    // The same room that sizeFromContents() adds for a chevron and its gap.
    case PM_MenuButtonIndicator:
        return chevronSide + chevronGap;
    case PM_ComboBoxFrameWidth:
        return 1;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int TLStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
    QStyleHintReturn *returnData) const
{
    switch (hint) {
    // Scroll bars that do not fade keep a place of their own beside the content instead of lying
    // over it.
    case SH_ScrollBar_Transient:
        return 0;
    case SH_ComboBox_Popup:
        // The list opens as a menu, its rows drawn as menu items.
        return 1;
    // With the platform's own popup the list would bypass this style's menu drawing.
    case SH_ComboBox_UseNativePopup:
        return 0;
    // A menu taller than the screen scrolls instead of breaking into columns.
    case SH_Menu_Scrollable:
        return 1;
    case SH_Menu_FlashTriggeredItem:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QRect TLStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
    SubControl subControl, const QWidget *widget) const
{
    if (control == CC_ScrollBar) {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (!bar)
            return {};
        // No arrow buttons: the thumb runs the bar's whole length.
        const QRect whole = bar->rect;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int length = horizontal ? whole.width() : whole.height();
        // Widened before subtracting: from the lowest int to the highest, the difference does not
        // fit in an int.
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        int thumb = length;
        // The thumb is to the bar as a page is to the whole content. A bar 200 long with a range
        // of 300 and a page of 100 gets 200 * 100 / 400 = 50. With no range the thumb fills the
        // bar.
        if (range > 0) {
            const qint64 page = std::max(0, bar->pageStep);
            thumb = page + range > 0 ? int(qint64(length) * page / (page + range)) : length;
            // The thumb keeps a length that can be grabbed, however long the content. On a bar
            // shorter than that minimum the lower bound falls to the bar's length, which keeps the
            // clamp's bounds in order.
            thumb = std::clamp(thumb, std::min(length, TLControl::scrollThumbMinLength), length);
        }
        // The thumb's start can travel only over what the thumb leaves free. In the example above
        // that is 150, so position 150 in a range of 0 to 300 starts the thumb at 75.
        const int start = sliderPositionFromValue(
            bar->minimum, bar->maximum, bar->sliderPosition, length - thumb, bar->upsideDown);
        const auto span = [&](int from, int size) {
            return horizontal ? QRect(whole.x() + from, whole.y(), size, whole.height())
                              : QRect(whole.x(), whole.y() + from, whole.width(), size);
        };
        QRect result;
        switch (subControl) {
        case SC_ScrollBarGroove:
            result = whole;
            break;
        case SC_ScrollBarSlider:
            result = span(start, thumb);
            break;
        case SC_ScrollBarSubPage:
            // The stretch before the thumb, the thumb and the stretch after it cover the bar
            // without gap or overlap, so a click on the bar lands in exactly one of them.
            result = span(0, start);
            break;
        case SC_ScrollBarAddPage:
            result = span(start + thumb, length - start - thumb);
            break;
        default: // the arrow buttons and the first and last jumps have no place
            return {};
        }
        // The parts are worked out left to right and mirrored once here for right-to-left layouts.
        // A vertical bar's parts span its full width, so mirroring leaves them as they are.
        return visualRect(bar->direction, whole, result);
    }
    if (control == CC_ComboBox) {
        const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (!box)
            return QProxyStyle::subControlRect(control, option, subControl, widget);
        const QRect whole = box->rect;
        // The arrow's area holds the chevron and the field's right inset after it.
        const int arrowWidth = chevronSide + TLInsets::field.right();
        QRect result;
        switch (subControl) {
        case SC_ComboBoxFrame:
            result = whole;
            break;
        case SC_ComboBoxListBoxPopup:
            // The list opens with its rows' text over the box's: its check column and the
            // menu's inset lie to the left.
            result
                = whole.adjusted(-(menuCheckSide + TLSpace::s6 + TLInsets::menu.left()), 0, 0, 0);
            break;
        case SC_ComboBoxArrow:
            // QRect::right() is the last pixel inside the rectangle, hence the 1 added to reach
            // the edge.
            result = QRect(whole.right() + 1 - arrowWidth, whole.y(), arrowWidth, whole.height());
            break;
        case SC_ComboBoxEditField:
            // The text ends a gap before the arrow's area; the 1 at the top and bottom leaves the
            // edge line free.
            result = whole.adjusted(TLInsets::field.left(), 1, -(arrowWidth + chevronGap), -1);
            break;
        default:
            return QProxyStyle::subControlRect(control, option, subControl, widget);
        }
        return visualRect(box->direction, whole, result);
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QRect TLStyle::subElementRect(
    SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element == SE_LineEditContents) {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // A line width above 0 is what marks a framed field, here and in the sizing and the
        // painting. All three must test the same thing, or a field would reserve insets for a box
        // nobody draws.
        if (frame && frame->lineWidth > 0) {
            const QMargins inset(TLInsets::field.left(), 1, TLInsets::field.right(), 1);
            return visualRect(option->direction, option->rect, option->rect.marginsRemoved(inset));
        }
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize TLStyle::sizeFromContents(
    ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const
{
    switch (type) {
    case CT_LineEdit: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (!frame || frame->lineWidth <= 0)
            break;
        // The insets are added around the text, and the height is raised to the common control
        // height when the text needs less.
        const QSize grown = size.grownBy(TLInsets::field);
        return QSize(grown.width(), std::max(grown.height(), TLControl::height));
    }
    case CT_ComboBox: {
        // The width added is what the edit field's rectangle takes away again: the left inset, the
        // gap, the chevron and the right inset. The text thus gets back the width it asked for.
        const QSize grown = size.grownBy(TLInsets::field) + QSize(chevronGap + chevronSide, 0);
        return QSize(grown.width(), std::max(grown.height(), TLControl::height));
    }
    case CT_ToolButton: {
        const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
        QSize grown = size + QSize(2 * toolButtonPadX, 2 * toolButtonPadY);
        // Only a button with its menu in one piece gets room for the chevron here. For a button
        // with a separate menu part, QToolButton adds PM_MenuButtonIndicator to its size hint
        // itself.
        if (button && (button->features & QStyleOptionToolButton::HasMenu)
            && !(button->features & QStyleOptionToolButton::MenuButtonPopup)) {
            grown.rwidth() += chevronGap + chevronSide;
        }
        return grown;
    }
    case CT_MenuItem: {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (!item)
            break;
        // A separator has no text, so its given width is kept and only the height is set.
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return QSize(size.width(), menuSeparatorHeight);
        // A menu hands in its text's size; a combo box's list hands in whatever its row's
        // rectangle is, so there the text is measured here.
        const QSize text = qobject_cast<const QMenu *>(widget)
            ? size
            : QSize(item->fontMetrics.horizontalAdvance(item->text), item->fontMetrics.height());
        // From here the width grows by one column at a time: check, icon, shortcut gap and submenu
        // arrow. drawMenuItem() walks through the same columns with the same gaps, so one added
        // here must be added there too.
        int width = text.width() + TLInsets::menuItem.left() + TLInsets::menuItem.right();
        if (item->menuHasCheckableItems)
            width += menuCheckSide + TLSpace::s6;
        if (iconColumn(item, widget) > 0)
            width += iconColumn(item, widget) + TLSpace::s6;
        // A menu tells the room for shortcuts only once it has measured every item, so an
        // item with a shortcut (after a tab in its text) keeps the gap before it itself.
        if (item->reservedShortcutWidth > 0 || item->text.contains(u'\t'))
            width += menuShortcutGap;
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
            width += TLSpace::s8 + chevronSide;
        const int height
            = std::max(text.height() + TLInsets::menuItem.top() + TLInsets::menuItem.bottom(),
                menuItemMinHeight);
        return QSize(width, height);
    }
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void TLStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
    const QWidget *widget) const
{
    // A case that returns has replaced the base style's drawing altogether; one that breaks still
    // gets it from the call at the end.
    switch (element) {
    case PE_PanelLineEdit: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // A field without a frame sits in a box its screen draws.
        if (!frame || frame->lineWidth <= 0)
            return;
        // Inside an editable combo box the combo draws the box.
        if (widget && qobject_cast<const QComboBox *>(widget->parentWidget()))
            return;
        tlFieldWell(*painter, QRectF(option->rect), widget, option->state & State_HasFocus,
            option->state & State_Enabled);
        return;
    }
    case PE_FrameLineEdit:
        return; // the panel draws the edge
    case PE_PanelMenu: {
        const QColor edge = TL::hairlineStrong.resolve(widget);
        // The fill and the edge are drawn in one go with the same rounded outline, which is why
        // the separate frame elements draw nothing.
        tlOutlined(
            *painter, QRectF(option->rect), TLRadius::control, menuFill().resolve(widget), edge);
        return;
    }
    case PE_FrameMenu:
        return; // the panel draws the edge
    case PE_Frame:
        // The popup container is a framed widget too, and its frame would put a second edge on the
        // menu panel.
        if (isComboPopup(widget))
            return;
        break;
    case PE_FrameFocusRect:
        // Rows of item views and anything else that asks: the one ring, on keyboard focus.
        if (widget && TLFocus::visible(widget))
            TLFocus::paintRing(*painter, QRectF(option->rect), TLRadius::chip, widget);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TLStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
    const QWidget *widget) const
{
    // Menu rows are drawn here whole. Combo box lists ask for the same element, so both kinds of
    // popup share one look.
    switch (element) {
    case CE_MenuItem:
        drawMenuItem(option, painter, widget);
        return;
    case CE_MenuEmptyArea:
    case CE_MenuVMargin:
    case CE_MenuHMargin:
        return; // the panel is already there
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

void TLStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
    QPainter *painter, const QWidget *widget) const
{
    switch (control) {
    case CC_ScrollBar:
        drawScrollBar(option, painter, widget);
        return;
    case CC_ComboBox:
        drawComboBox(option, painter, widget);
        return;
    case CC_ToolButton:
        drawToolButton(option, painter, widget);
        return;
    default:
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
}

void TLStyle::drawScrollBar(
    const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // When there is nothing to scroll, the bar stays blank; otherwise only the thumb is drawn,
    // with no groove behind it.
    if (!bar || bar->maximum <= bar->minimum)
        return;
    // The rectangle comes from the same function that answers Qt's hit tests, so the thumb is
    // drawn where it can be grabbed.
    const QRect slider = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const qreal across = TLControl::scrollThumbWidth;
    // QRect::center() gives a whole pixel, and adding 0.5 moves to that pixel's middle: across a
    // bar 11 wide the center is 5 and the middle 5.5. Along the bar, 2 pixels stay free at each
    // end of the thumb, so it looks slightly shorter than the part that takes the clicks.
    const QRectF thumb = horizontal
        ? QRectF(slider.x() + 2, slider.center().y() + 0.5 - across / 2, slider.width() - 4, across)
        : QRectF(
            slider.center().x() + 0.5 - across / 2, slider.y() + 2, across, slider.height() - 4);
    // Both tests are needed: the state tells that the pointer is over the bar or pressing it, and
    // the active sub-control tells that it is on the thumb. Hovering beside the thumb does not
    // highlight it.
    const bool active = (bar->activeSubControls & SC_ScrollBarSlider)
        && (bar->state & (State_Sunken | State_MouseOver));
    const QColor fill = (active ? TL::textSecondary : TL::controlEdge).resolve(widget);
    tlOutlined(*painter, thumb, tlCapsule, fill, QColor(Qt::transparent));
}

void TLStyle::drawComboBox(
    const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (!box)
        return;
    const QRectF frame(box->rect);
    const bool enabled = box->state & State_Enabled;
    if (box->editable) {
        // An editable combo box is a field with a chevron; the focus is its field's.
        const QWidget *field = widget ? widget->focusProxy() : nullptr;
        // The colours and the ring are resolved for the focus proxy when there is one, and for the
        // combo box itself otherwise.
        tlFieldWell(*painter, frame, field ? field : widget, box->state & State_HasFocus, enabled);
    } else {
        // Qt keeps State_On while the list is open, so the box looks pressed until the list
        // closes.
        const bool down = box->state & (State_Sunken | State_On);
        const TLColor &fill = down ? TL::controlFillPressed : TL::controlFill;
        tlOutlined(*painter, frame, TLRadius::control, fill.resolve(widget),
            (enabled ? TL::controlEdge : TL::hairlineStrong).resolve(widget));
        // The hover tint is a second layer over the fill just drawn and has no edge of its own.
        // The focus ring comes last, so the tint does not cover it.
        if (enabled && (box->state & State_MouseOver))
            tlOutlined(*painter, frame, TLRadius::control, TL::fillSubtle.resolve(widget),
                QColor(Qt::transparent));
        if (enabled && TLFocus::visible(widget))
            TLFocus::paintRing(*painter, frame, TLRadius::control, widget);
    }
    const QRect arrow = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
    // The chevron takes the first 10 pixels of the arrow's area and is centred on its height; the
    // area already comes mirrored.
    const QRectF chevron(
        arrow.x(), arrow.center().y() + 0.5 - chevronSide / 2.0, chevronSide, chevronSide);
    tlChevronDown(*painter, chevron, (enabled ? TL::textSecondary : TL::textFaint).resolve(widget));
}

void TLStyle::drawToolButton(
    const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (!button)
        return;
    const QRectF frame(button->rect);
    const bool enabled = button->state & State_Enabled;
    const bool down = button->state & (State_Sunken | State_On);
    const bool hover = enabled && (button->state & State_MouseOver);
    // An auto-raise button has no box at rest and gets a fill only when pressed or hovered.
    // Pressed is tested first, because a pressed button is usually hovered as well. Any other
    // button has its fill and edge drawn at all times.
    if (button->state & State_AutoRaise) {
        if (down)
            tlOutlined(*painter, frame, TLRadius::control, TL::hairlineStrong.resolve(widget),
                QColor(Qt::transparent));
        else if (hover)
            tlOutlined(*painter, frame, TLRadius::control, TL::fillSubtle.resolve(widget),
                QColor(Qt::transparent));
    } else {
        tlOutlined(*painter, frame, TLRadius::control,
            (down ? TL::controlFillPressed : TL::controlFill).resolve(widget),
            (enabled ? TL::controlEdge : TL::hairlineStrong).resolve(widget));
    }
    if (enabled && TLFocus::visible(widget))
        TLFocus::paintRing(*painter, frame, TLRadius::control, widget);

    // The same test as in sizeFromContents(). If the two differed, the label would give up room
    // that was never added, or the chevron would lie over it.
    const bool menuChevron = (button->features & QStyleOptionToolButton::HasMenu)
        && !(button->features & QStyleOptionToolButton::MenuButtonPopup);
    // The option belongs to the caller and is read-only, so the label's rectangle and state are
    // changed in a copy.
    QStyleOptionToolButton label = *button;
    label.rect
        = button->rect.adjusted(toolButtonPadX, toolButtonPadY, -toolButtonPadX, -toolButtonPadY);
    if (menuChevron)
        label.rect.setRight(label.rect.right() - chevronGap - chevronSide);
    // The label keeps still while pressed: the fill says it.
    label.state &= ~(State_Sunken | State_On);
    // Mirrored only after the chevron's room has been taken from the right. The chevron's box is
    // mirrored within the same button rectangle below, so in right-to-left layouts the two change
    // sides together.
    label.rect = visualRect(button->direction, button->rect, label.rect);
    // Goes through proxy() so that a style wrapped around this one can still draw the label its
    // own way.
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
    if (menuChevron) {
        const QRect box = visualRect(button->direction, button->rect,
            QRect(button->rect.right() + 1 - toolButtonPadX - chevronSide, button->rect.y(),
                chevronSide, button->rect.height()));
        const QRectF chevron(
            box.x(), box.center().y() + 0.5 - chevronSide / 2.0, chevronSide, chevronSide);
        tlChevronDown(
            *painter, chevron, (enabled ? TL::textSecondary : TL::textFaint).resolve(widget));
    }
}

void TLStyle::drawMenuItem(
    const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return;
    const QRect rect = item->rect;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // A one-pixel line on the row's middle pixel, kept clear of both ends by the same
        // distance.
        const int y = rect.center().y();
        painter->fillRect(QRect(rect.x() + TLSpace::s4, y, rect.width() - 2 * TLSpace::s4, 1),
            TL::hairlineStrong.resolve(widget));
        return;
    }
    if (item->menuItemType == QStyleOptionMenuItem::EmptyArea
        || item->menuItemType == QStyleOptionMenuItem::Margin) {
        return;
    }
    const bool enabled = item->state & State_Enabled;
    // The keyboard can land on a disabled row, which then stays without a highlight.
    const bool selected = enabled && (item->state & State_Selected);
    if (selected) {
        tlOutlined(*painter, QRectF(rect), TLRadius::chip, TL::selectionFill.resolve(widget),
            QColor(Qt::transparent));
    }
    const QColor ink = (enabled ? TL::textPrimary : TL::textFaint).resolve(widget);
    // `x` is where the next column starts and moves right as columns are placed. `right` lies one
    // past the last usable pixel, so widths are plain differences.
    int x = rect.x() + TLInsets::menuItem.left();
    const int right = rect.right() + 1 - TLInsets::menuItem.right();
    if (item->menuHasCheckableItems) {
        if (item->checked) {
            const QRectF check(
                x, rect.center().y() + 0.5 - menuCheckSide / 2.0, menuCheckSide, menuCheckSide);
            TLIcon::paint(*painter, check, "checkmark"_sym, ink, TLIcon::Weight::bold);
        }
        // The column is skipped over whether or not this row is checked, so the titles of all rows
        // in the menu line up.
        x += menuCheckSide + TLSpace::s6;
    }
    if (const int column = iconColumn(item, widget); column > 0) {
        if (!item->icon.isNull()) {
            // The icon is a square as wide as its column, but no taller than the row.
            const int side = std::min(column, rect.height());
            // The pixmap is requested at the device's pixel ratio, so it stays sharp on
            // high-density screens while its drawn size is the same. Without a device the ratio is
            // taken as 1.
            const QPixmap pixmap = item->icon.pixmap(QSize(side, side),
                painter->device() ? painter->device()->devicePixelRatioF() : 1.0,
                enabled ? QIcon::Normal : QIcon::Disabled);
            // The 1 makes up for center() rounding down on an even height. In a row 24 high the
            // center is 11, so an icon of 16 starts at 12 - 8 = 4 and leaves 4 pixels above and
            // below.
            painter->drawPixmap(QRect(x, rect.center().y() + 1 - side / 2, side, side), pixmap);
        }
        // A row without an icon moves on by the column too, where a column is reserved for it, and
        // keeps its title in line with the rest.
        x += column + TLSpace::s6;
    }
    // The right limit of the text. The submenu arrow and then the shortcut each move it left, and
    // the title gets what remains, so the title has to be drawn last.
    int textRight = right;
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        textRight -= chevronSide + TLSpace::s8;
        const QRectF arrow(right - chevronSide, rect.center().y() + 0.5 - chevronSide / 2.0,
            chevronSide, chevronSide);
        TLIcon::paint(*painter, arrow, "chevron.right"_sym,
            (enabled ? TL::textSecondary : TL::textFaint).resolve(widget));
    }
    // Qt puts the shortcut after a tab in the item's text. Without a tab, the whole text is the
    // title and the shortcut stays empty.
    const qsizetype tab = item->text.indexOf(u'\t');
    const QString title = tab < 0 ? item->text : item->text.left(tab);
    const QString shortcut = tab < 0 ? QString() : item->text.mid(tab + 1);
    painter->save();
    painter->setFont(item->font);
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    // Both flags treat the ampersand in a title as a marker and do not print it; they differ in
    // whether the letter after it is underlined.
    flags |= proxy()->styleHint(SH_UnderlineShortcut, item, widget) ? Qt::TextShowMnemonic
                                                                    : Qt::TextHideMnemonic;
    if (!shortcut.isEmpty()) {
        painter->setPen((enabled ? TL::textTertiary : TL::textFaint).resolve(widget));
        painter->drawText(
            QRect(x, rect.y(), textRight - x, rect.height()), flags | Qt::AlignRight, shortcut);
        // Once the shortcut stands at the right, its width and the gap are taken off, so a long
        // title is shortened before it can run into it.
        textRight -= QFontMetrics(item->font).horizontalAdvance(shortcut) + menuShortcutGap;
    }
    // The shortcut may have changed the pen, so the title's colour is set only now.
    painter->setPen(ink);
    const QString shown
        = QFontMetrics(item->font)
              .elidedText(title, Qt::ElideRight, std::max(0, textRight - x), Qt::TextShowMnemonic);
    // In a very narrow row the columns can use up more than its width. The limit of 0, here and in
    // the shortening above, keeps the text's width from turning negative.
    painter->drawText(QRect(x, rect.y(), std::max(0, textRight - x), rect.height()),
        flags | Qt::AlignLeft, shown);
    painter->restore();
}

} // namespace tolvane
