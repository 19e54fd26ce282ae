#include "app/design/text_size_root.h"

#include "core/storage/defaults.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

namespace {

// What the person typed into a window's content: the text of every editable field, keyed by the
// object names from the content down to the field, and which of them had the focus.
struct TypedText {
    QHash<QString, QString> texts;
    QString focused;
};

// The field's key; empty when the field has no name of its own.
QString typedKey(const QWidget *field, const QWidget *content)
{
    if (field->objectName().isEmpty())
        return {};
    QStringList names;
    for (const QWidget *widget = field; widget && widget != content;
         widget = widget->parentWidget()) {
        if (!widget->objectName().isEmpty())
            names.prepend(widget->objectName());
    }
    return names.join(u'/');
}

// Each editable field of `content` with its key; fields whose keys repeat are left out, since
// nothing says which of the new ones is which.
QList<std::pair<QString, QWidget *>> typedFields(QWidget *content)
{
    QList<std::pair<QString, QWidget *>> fields;
    QHash<QString, int> seen;
    if (!content)
        return fields;
    for (QWidget *widget : content->findChildren<QWidget *>()) {
        const auto *line = qobject_cast<QLineEdit *>(widget);
        const auto *plain = qobject_cast<QPlainTextEdit *>(widget);
        const auto *rich = qobject_cast<QTextEdit *>(widget);
        const bool editable = (line && !line->isReadOnly()) || (plain && !plain->isReadOnly())
            || (rich && !rich->isReadOnly());
        if (!editable)
            continue;
        const QString key = typedKey(widget, content);
        if (key.isEmpty())
            continue;
        ++seen[key];
        fields.append({key, widget});
    }
    fields.removeIf([&](const auto &field) { return seen.value(field.first) > 1; });
    return fields;
}

QString typedTextOf(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(field))
        return rich->toPlainText();
    return {};
}

TypedText collectTyped(QWidget *content)
{
    TypedText typed;
    const QWidget *focus = QApplication::focusWidget();
    for (const auto &[key, field] : typedFields(content)) {
        typed.texts.insert(key, typedTextOf(field));
        if (field == focus)
            typed.focused = key;
    }
    return typed;
}

// Puts the typed texts into the new content's fields of the same keys (a screen hears it as
// typing), and the focus back where it was.
void restoreTyped(QWidget *content, const TypedText &typed)
{
    for (const auto &[key, field] : typedFields(content)) {
        const auto text = typed.texts.constFind(key);
        if (text != typed.texts.cend() && typedTextOf(field) != *text) {
            if (auto *line = qobject_cast<QLineEdit *>(field))
                line->setText(*text);
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
                plain->setPlainText(*text);
            else if (auto *rich = qobject_cast<QTextEdit *>(field))
                rich->setPlainText(*text);
        }
        if (key == typed.focused)
            field->setFocus();
    }
}

} // namespace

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
    // Read before the factory runs: a new content may take over parts of the old one.
    const TypedText typed = collectTyped(entry.content);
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
    restoreTyped(content, typed);
}

} // namespace tolvane
