#include "app/design/secret_clipboard.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace tolvane {

SecretClipboard::SecretClipboard(QObject *parent) : QObject(parent) { }

SecretClipboard::~SecretClipboard()
{
    // However the owner ends (its page gone with a sign-out, a workspace switch, a closing
    // window), its copies go with it.
    clear();
}

void SecretClipboard::copy(const QString &text)
{
    QGuiApplication::clipboard()->setMimeData(marked(text));
}

QMimeData *SecretClipboard::marked(const QString &text)
{
    // One plain-text entry replaces everything the clipboard held, in every format.
    auto *mime = new QMimeData;
    mime->setText(text);
    mime->setData(QLatin1String(hint), QByteArrayLiteral("secret"));
    if (!text.isEmpty() && !copies_.contains(text))
        copies_.append(text);
    // The minute counts from the latest copy; the timers of earlier ones do nothing.
    const quint64 copy = ++latest_;
    clock_->after(holdMs, this, [this, copy] {
        if (copy == latest_)
            clearIfHeld();
    });
    return mime;
}

void SecretClipboard::clear()
{
    clearIfHeld();
    copies_.clear();
    copies_.squeeze();
}

void SecretClipboard::clearIfHeld()
{
    // Past the application's end there is no clipboard to ask.
    if (copies_.isEmpty() || QCoreApplication::closingDown()
        || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        if (mode == QClipboard::Selection && !clipboard->supportsSelection())
            continue;
        const QMimeData *held = clipboard->mimeData(mode);
        // Only our own copy goes: whatever the member copied since stays.
        if (held && held->hasFormat(QLatin1String(hint)) && copies_.contains(held->text()))
            clipboard->clear(mode);
    }
}

} // namespace tolvane
