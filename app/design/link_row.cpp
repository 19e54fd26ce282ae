#include "app/design/link_row.h"

#include "app/design/color.h"
#include "app/design/desktop_open.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/plain_text.h"
#include "core/services/format.h"

#include <QtGui/QPainter>

namespace tolvane {

using namespace literals;

namespace {

constexpr qreal linkRowTextSize = 13;
constexpr int linkRowGap = TLSpace::s5;
// Room for the focus ring around the symbol and title.
constexpr int linkRowInset = TLControl::focusRingWidth + TLControl::focusHaloWidth + 1;
} // namespace

TLPopover *LinkRow::unopenedNotice() const
{
    return TLDesktop::notice(this);
}

void LinkRow::open()
{
    if (url_)
        TLDesktop::open(*url_, this);
}

LinkRow::LinkRow(const QString &title, const QString &url, QWidget *parent)
    : QAbstractButton(parent), title_(title), url_(ExternalLink::web(url))
{
    // The title may be the service's: no letter of it becomes a shortcut.
    setText(plainMenuText(title));
    TLFont::set(this, TLFont::font(linkRowTextSize));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    if (url_) {
        setPlainToolTip(this, url_->toString());
        connect(this, &QAbstractButton::clicked, this, &LinkRow::open);
    } else {
        setFocusPolicy(Qt::NoFocus);
        QAbstractButton::setVisible(false);
    }
}

void LinkRow::setVisible(bool visible)
{
    QAbstractButton::setVisible(visible && url_.has_value());
}

QSize LinkRow::sizeHint() const
{
    if (!url_)
        return QSize(0, 0);
    const QFontMetrics metrics(font());
    const int side = TLIcon::side(linkRowTextSize);
    return QSize(side + linkRowGap + tlTextWidth(font(), title_), std::max(side, metrics.height()))
        .grownBy(QMargins(linkRowInset, linkRowInset, linkRowInset, linkRowInset));
}

void LinkRow::paintEvent(QPaintEvent *)
{
    if (!url_)
        return;
    QPainter painter(this);
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, QRectF(rect()), TLRadius::tag, this);
    const QColor color = TL::accentText.resolve(this);
    const int side = TLIcon::side(linkRowTextSize);
    const int left = linkRowInset;
    TLIcon::paint(painter, QRectF(left, (height() - side) / 2.0, side, side),
        "arrow.up.right.square"_sym, color);
    painter.setFont(font());
    painter.setPen(color);
    // Plain text: the title is drawn as given, never read as markup.
    const int textLeft = left + side + linkRowGap;
    painter.drawText(QRect(textLeft, 0, width() - textLeft - linkRowInset, height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

} // namespace tolvane
