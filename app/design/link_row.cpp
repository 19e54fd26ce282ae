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

#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

namespace tolvane {

using namespace literals;

namespace {

constexpr qreal linkRowTextSize = 13;
constexpr int linkRowGap = TLSpace::s5;
// Room for the focus ring around the symbol and title.
constexpr int linkRowInset = TLControl::focusRingWidth + TLControl::focusHaloWidth + 1;
// The fewest characters a line of a wrapped title keeps.
constexpr int linkRowLeastCharacters = 12;

// Lays `text` out in lines of `width`, at word boundaries where it can, anywhere where a word is
// longer than a line; answers the height used.
qreal linkRowLines(QTextLayout &layout, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return tlLayLines(layout, option, width);
}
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
    // As tall as its lines at the width it is given: a fixed height would be capped at one line's.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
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

QSize LinkRow::minimumSizeHint() const
{
    if (!url_)
        return QSize(0, 0);
    const QSize hint = sizeHint();
    const QFontMetrics metrics(font());
    const int fixed = TLIcon::side(linkRowTextSize) + linkRowGap + 2 * linkRowInset;
    const int least = fixed + metrics.averageCharWidth() * linkRowLeastCharacters;
    // One line high: how many lines the title takes is for the width the row is given
    // (heightForWidth). The lines of its narrowest width would be kept by every column that
    // holds it, wherever that column is wide enough for one.
    return QSize(std::min(hint.width(), least), hint.height());
}

int LinkRow::titleHeight(int width) const
{
    QTextLayout layout(title_, font());
    return qCeil(linkRowLines(layout, std::max(1, width)));
}

int LinkRow::heightForWidth(int width) const
{
    if (!url_)
        return 0;
    // With the room for its title on one line it is as tall as that line.
    const QSize hint = sizeHint();
    if (width >= hint.width())
        return hint.height();
    const int side = TLIcon::side(linkRowTextSize);
    const int text = width - side - linkRowGap - 2 * linkRowInset;
    return std::max(hint.height(), titleHeight(text) + 2 * linkRowInset);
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
    // On one line the symbol sits beside it in the middle; beside more, by the first.
    const bool oneLine = width() >= sizeHint().width();
    const int firstLine = std::max(side, QFontMetrics(font()).height());
    const qreal symbolTop
        = oneLine ? (height() - side) / 2.0 : linkRowInset + (firstLine - side) / 2.0;
    TLIcon::paint(painter, QRectF(left, symbolTop, side, side), "arrow.up.right.square"_sym, color);
    painter.setPen(color);
    // Plain text: the title is drawn as given, never read as markup.
    const int textLeft = left + side + linkRowGap;
    if (oneLine) {
        painter.setFont(font());
        painter.drawText(QRect(textLeft, 0, width() - textLeft - linkRowInset, height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
        return;
    }
    QTextLayout layout(title_, font());
    const qreal used = linkRowLines(layout, std::max(1, width() - textLeft - linkRowInset));
    layout.draw(&painter, QPointF(textLeft, (height() - used) / 2.0));
}

} // namespace tolvane
