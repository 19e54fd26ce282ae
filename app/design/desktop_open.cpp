#include "app/design/desktop_open.h"

#include "app/design/accessibility.h"
#include "app/design/color.h"
#include "app/design/copy_button.h"
#include "app/design/error_banner.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/popover.h"
#include "app/design/texts.h"

#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

constexpr int desktopNoticePadding = TLSpace::s12;
constexpr int desktopNoticeWidth = 300;
// A path or address has no spaces to wrap at: it breaks anywhere, over at most this many lines.
constexpr int desktopNoticeAddressLines = 6;

bool desktopHandOver(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

TLDesktop::Opener &desktopOpener()
{
    static TLDesktop::Opener opener = desktopHandOver;
    return opener;
}

// What did not open, as the notice says it and what its button copies.
struct DesktopUnopened {
    QString sentence;
    QString shown;
    QString copyTitle;
};

DesktopUnopened desktopUnopened(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (url.isLocalFile()) {
        return {DesignText::tr(
                    "No file manager opened the folder. Copy its path and open it yourself."),
            url.toLocalFile(), DesignText::tr("Copy path")};
    }
    const QString address = url.toString();
    const QString copy = DesignText::tr("Copy link");
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return {DesignText::tr("No browser opened the link. Copy it and open it in your browser."),
            address, copy};
    }
    if (scheme == QLatin1String("mailto")) {
        return {
            DesignText::tr("No mail program opened the message. Copy the link and open it in your "
                           "mail program."),
            address, copy};
    }
    return {DesignText::tr("Nothing on this computer opened the link. Copy it and open it "
                           "yourself."),
        address, copy};
}

// Where a notice without a control of its own hangs: the window's menu bar, else the window.
QWidget *desktopFallbackAnchor()
{
    QWidget *window = QApplication::activeWindow();
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        if (QWidget *bar = main->menuWidget(); bar && bar->isVisible())
            return bar;
    }
    return window;
}

// A notice of an earlier try goes: the next one says afresh.
void desktopDropNotice(QWidget *from)
{
    if (TLPopover *earlier = TLDesktop::notice(from)) {
        earlier->setObjectName(QString());
        earlier->close();
        earlier->deleteLater();
    }
}

void desktopShowNotice(QWidget *said, QWidget *from)
{
    auto *content = new QWidget;
    auto *padded = new QVBoxLayout(content);
    padded->setContentsMargins(TLInsets::all(desktopNoticePadding));
    padded->addWidget(said);
    content->setFixedWidth(desktopNoticeWidth);
    auto *shown = new TLPopover(content, from);
    shown->setObjectName(QStringLiteral("unopenedNotice"));
    shown->popUp();
}

} // namespace

namespace TLDesktop {

void setOpener(Opener opener)
{
    desktopOpener() = opener ? std::move(opener) : Opener(desktopHandOver);
}

TLPopover *notice(const QWidget *anchor)
{
    return anchor ? anchor->findChild<TLPopover *>(
               QStringLiteral("unopenedNotice"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QWidget *unopenedContent(const QUrl &url)
{
    const DesktopUnopened unopened = desktopUnopened(url);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("linkNotOpened"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(TLSpace::gapY::sm);
    auto *sentence = new TLLabel(unopened.sentence, TLFont::of(TLText::body), TL::textPrimary);
    sentence->setObjectName(QStringLiteral("linkNotOpenedText"));
    sentence->setWordWrap(true);
    TLAccessible::setAlert(sentence, sentence->text());
    column->addWidget(sentence);
    auto *shown
        = new ClampedText(unopened.shown, TLFont::of(TLText::body), desktopNoticeAddressLines);
    shown->setObjectName(QStringLiteral("linkNotOpenedAddress"));
    shown->setColor(TL::textSecondary);
    column->addWidget(shown);
    auto *copy = new CopyButton(unopened.shown, unopened.copyTitle, content);
    copy->setObjectName(QStringLiteral("linkNotOpenedCopy"));
    column->addWidget(copy, 0, Qt::AlignLeft);
    return content;
}

bool hand(const QUrl &url)
{
    return desktopOpener()(url);
}

bool open(const QUrl &url, QWidget *anchor)
{
    QWidget *from = anchor ? anchor : desktopFallbackAnchor();
    desktopDropNotice(from);
    if (hand(url))
        return true;
    if (from)
        desktopShowNotice(unopenedContent(url), from);
    return false;
}

void say(const QString &sentence, QWidget *anchor)
{
    QWidget *from = anchor ? anchor : desktopFallbackAnchor();
    if (!from)
        return;
    desktopDropNotice(from);
    auto *text = new TLLabel(sentence, TLFont::of(TLText::body), TL::textPrimary);
    text->setObjectName(QStringLiteral("linkNotOpenedText"));
    text->setWordWrap(true);
    TLAccessible::setAlert(text, sentence);
    desktopShowNotice(text, from);
}

} // namespace TLDesktop

} // namespace tolvane
