#include "app/design/label.h"

#include "app/design/appearance.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

namespace tolvane {

namespace {

// The label's text colour for its current scheme; sets the palette only on a change, so the
// palette change it causes ends here.
void setTextColor(QLabel &label, const QColor &color)
{
    if (label.palette().color(QPalette::WindowText) == color)
        return;
    // Only the text colour is the label's own; every other role keeps following its parent.
    QPalette own;
    own.setColor(QPalette::WindowText, color);
    label.setPalette(own);
}

// A window that was never shown gets no palette events: follow the desktop's scheme directly.
template <typename Sync> void followScheme(QLabel *label, Sync sync)
{
    QObject::connect(&TLAppearance::instance(), &TLAppearance::schemeChanged, label, sync);
}

// An eliding label's one line: a line break in a service text must not start a second one.
QString labelOneLine(QString text)
{
    text.replace(u'\n', u' ');
    return text;
}

bool mayChangeScheme(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
        return true;
    default:
        return false;
    }
}

} // namespace

TLLabel::TLLabel(const QString &text, const QFont &font, const TLColor &color, QWidget *parent)
    : QLabel(parent), color_(color)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    // Its own colour role: inside a button a label would otherwise inherit the button's text
    // role, which the token never reaches.
    setForegroundRole(QPalette::WindowText);
    syncColor();
    followScheme(this, [this] { syncColor(); });
}

void TLLabel::setColor(const TLColor &color)
{
    color_ = color;
    syncColor();
}

void TLLabel::setElideMode(Qt::TextElideMode mode)
{
    if (elide_ == mode)
        return;
    elide_ = mode;
    updateGeometry();
    update();
}

QString TLLabel::shownText() const
{
    if (!elides())
        return text();
    const int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(labelOneLine(text()), elide_, std::max(room, 0));
}

QSize TLLabel::sizeHint() const
{
    if (!elides())
        return QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(labelOneLine(text())) + 2 * margin()
            + margins.left() + margins.right(),
        fontMetrics().height() + 2 * margin() + margins.top() + margins.bottom());
}

QSize TLLabel::minimumSizeHint() const
{
    if (!elides())
        return QLabel::minimumSizeHint();
    // Room for the ellipsis alone.
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + 2 * margin()
            + margins.left() + margins.right(),
        sizeHint().height());
}

void TLLabel::paintEvent(QPaintEvent *event)
{
    if (!elides()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area,
        int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(), isEnabled(),
        shownText(), foregroundRole());
}

bool TLLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (mayChangeScheme(event))
        syncColor();
    return handled;
}

void TLLabel::syncColor()
{
    setTextColor(*this, color_.resolve(this));
}

TLEmphasizedLabel::TLEmphasizedLabel(const QString &format, const QStringList &arguments,
    const TLColor &strongColor, const QFont &font, const TLColor &color, QWidget *parent)
    : QLabel(parent),
      runs_(emphasizedText(format, arguments)),
      strongColor_(strongColor),
      color_(color)
{
    // Rich text made only by emphasizedHtml, which escapes every character of the runs.
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setOpenExternalLinks(false);
    setFont(font);
    sync();
    followScheme(this, [this] { sync(); });
}

bool TLEmphasizedLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (mayChangeScheme(event))
        sync();
    return handled;
}

void TLEmphasizedLabel::sync()
{
    setTextColor(*this, color_.resolve(this));
    const QString html = emphasizedHtml(runs_, strongColor_.resolve(this));
    if (text() != html)
        setText(html);
}

} // namespace tolvane
