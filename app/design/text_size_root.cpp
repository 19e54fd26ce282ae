#include "app/design/text_size_root.h"

#include "core/storage/defaults.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

TLTextSizeRoot::TLTextSizeRoot(QObject *parent) : QObject(parent) { }

TLTextSizeRoot &TLTextSizeRoot::instance()
{
    static QPointer<TLTextSizeRoot> one;
    if (!one)
        one = new TLTextSizeRoot(QCoreApplication::instance());
    return *one;
}

QString TLTextSizeRoot::identity()
{
    // The desktop's interface font, which the application's own font is made from.
    return TextSize::storedRawValue().value_or(QString()) + u'-'
        + QFontDatabase::systemFont(QFontDatabase::GeneralFont).toString();
}

void TLTextSizeRoot::install(QWidget *window, ContentFactory factory)
{
    if (!window || !factory)
        return;
    TLTextSizeRoot &self = instance();
    std::erase_if(self.entries_, [](const Entry &entry) { return entry.window.isNull(); });
    if (self.entries_.empty())
        self.builtIdentity_ = identity();
    self.entries_.push_back({window, nullptr, std::move(factory)});
    window->installEventFilter(&self);
    build(self.entries_.back());
}

QWidget *TLTextSizeRoot::content(const QWidget *window)
{
    for (const Entry &entry : instance().entries_) {
        if (entry.window == window)
            return entry.content;
    }
    return nullptr;
}

void TLTextSizeRoot::setTextSize(TextSize size)
{
    TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), size.rawValue());
    instance().queueRefresh();
}

void TLTextSizeRoot::makeBigger()
{
    if (const std::optional<TextSize> next = TextSize::current().bigger())
        setTextSize(*next);
}

void TLTextSizeRoot::makeSmaller()
{
    if (const std::optional<TextSize> next = TextSize::current().smaller())
        setTextSize(*next);
}

void TLTextSizeRoot::queueRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, &TLTextSizeRoot::refresh, Qt::QueuedConnection);
}

void TLTextSizeRoot::refresh()
{
    refreshQueued_ = false;
    const QString now = identity();
    if (now == builtIdentity_)
        return;
    builtIdentity_ = now;
    std::erase_if(entries_, [](const Entry &entry) { return entry.window.isNull(); });
    for (Entry &entry : entries_)
        build(entry);
    emit rebuilt();
}

bool TLTextSizeRoot::eventFilter(QObject *watched, QEvent *event)
{
    // The desktop's font changes reach an application with a font of its own as a theme change.
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::ThemeChange)
        queueRefresh();
    return QObject::eventFilter(watched, event);
}

void TLTextSizeRoot::build(Entry &entry)
{
    QWidget *window = entry.window;
    QWidget *content = entry.factory();
    if (!window || !content)
        return;
    const QSize size = window->size();
    // The old content may be the sender of the signal that led here: hide it now, delete later.
    const auto retire = [](QWidget *old) {
        if (!old)
            return;
        old->hide();
        old->deleteLater();
    };
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        retire(main->takeCentralWidget());
        main->setCentralWidget(content);
    } else {
        QLayout *layout = window->layout();
        if (!layout) {
            layout = new QVBoxLayout(window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        if (entry.content) {
            layout->removeWidget(entry.content);
            retire(entry.content);
        }
        layout->addWidget(content);
    }
    entry.content = content;
    window->resize(size);
}

} // namespace tolvane
