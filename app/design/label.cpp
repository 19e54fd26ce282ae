#include "app/design/label.h"

#include "app/design/appearance.h"

#include <QtCore/QEvent>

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
