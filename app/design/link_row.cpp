#include "app/design/link_row.h"

#include "app/design/accessibility.h"
#include "app/design/color.h"
#include "app/design/copy_button.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/plain_text.h"
#include "app/design/popover.h"
#include "app/design/texts.h"
#include "core/services/format.h"

#include <QtGui/QDesktopServices>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

constexpr qreal linkRowTextSize = 13;
constexpr int linkRowGap = TLSpace::s5;
// Room for the focus ring around the symbol and title.
constexpr int linkRowInset = TLControl::focusRingWidth + TLControl::focusHaloWidth + 1;
// The panel saying no browser opened the link.
constexpr int linkRowNoticePadding = TLSpace::s12;
constexpr int linkRowNoticeWidth = 300;

LinkRow::Opener &linkRowOpener()
{
    static LinkRow::Opener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

TLPopover *LinkRow::unopenedNotice() const
{
    return notice_.data();
}

void LinkRow::setOpener(Opener opener)
{
    linkRowOpener() = opener
        ? std::move(opener)
        : Opener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

void LinkRow::open()
{
    if (!url_)
        return;
    // A notice of an earlier click goes: this click says afresh.
    if (notice_) {
        notice_->close();
        notice_->deleteLater();
        notice_ = nullptr;
    }
    if (linkRowOpener()(*url_))
        return;
    // Said in place, with the address to open by hand.
    const QString address = url_->toString();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("linkNotOpened"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(TLInsets::all(linkRowNoticePadding));
    column->setSpacing(TLSpace::gapY::sm);
    auto *note = new TLLabel(
        DesignText::tr("No browser opened the link. Copy it and open it in your browser."),
        TLFont::font(linkRowTextSize), TL::textPrimary);
    note->setObjectName(QStringLiteral("linkNotOpenedText"));
    note->setWordWrap(true);
    TLAccessible::setAlert(note, note->text());
    column->addWidget(note);
    auto *shown = new TLLabel(address, TLFont::font(linkRowTextSize), TL::textSecondary);
    shown->setObjectName(QStringLiteral("linkNotOpenedAddress"));
    shown->setWordWrap(true);
    column->addWidget(shown);
    auto *copy = new CopyButton(address, DesignText::tr("Copy link"), content);
    copy->setObjectName(QStringLiteral("linkNotOpenedCopy"));
    column->addWidget(copy, 0, Qt::AlignLeft);
    content->setFixedWidth(linkRowNoticeWidth);
    notice_ = new TLPopover(content, this);
    notice_->popUp();
}

LinkRow::LinkRow(const QString &title, const QString &url, QWidget *parent)
    : QAbstractButton(parent), title_(title), url_(ExternalLink::web(url))
{
    // The title may be the service's: no letter of it becomes a shortcut.
    setText(plainMenuText(title));
    setFont(TLFont::font(linkRowTextSize));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    if (url_) {
        setToolTip(plainToolTip(url_->toString()));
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
