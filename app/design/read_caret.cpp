#include "app/design/read_caret.h"

#include "app/design/accessibility.h"
#include "app/design/metrics.h"
#include "app/design/read_text.h"
#include "app/design/text_heard.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace tolvane::TLReadCaret {

namespace {

constexpr char caretInstalledProperty[] = "tlReadCaretInstalled";

const TLReadText *caretText(const QWidget *text)
{
    const TLReadText *read = tlReadText(text);
    return read && read->readByLine() ? read : nullptr;
}

// The scroll areas above `text` that move it, nearest first.
QList<QScrollArea *> caretAreas(QWidget *text)
{
    QList<QScrollArea *> areas;
    for (QWidget *up = text->parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (area && area->widget() && area->widget()->isAncestorOf(text))
            areas.append(area);
    }
    return areas;
}

// Shows `line` (a rectangle of `text`) whole in every scroll area above it, with a little room
// around it, moving the view no more than that.
void caretShow(QWidget *text, const QRect &line)
{
    for (QScrollArea *area : caretAreas(text)) {
        const QPoint in = text->mapTo(area->widget(), line.center());
        area->ensureVisible(in.x(), in.y(), 0, line.height() / 2 + TLSpace::s12);
    }
}

// How far Page Up and Page Down move: the height of the nearest view the text scrolls in, else
// of the text's own visible part.
int caretPage(QWidget *text)
{
    const QList<QScrollArea *> areas = caretAreas(text);
    if (!areas.isEmpty())
        return std::max(1, areas.first()->viewport()->height() - TLSpace::s12 * 2);
    return std::max(1, text->visibleRegion().boundingRect().height());
}

// The offset of the word boundary next to `from` in `all`, forwards or back.
int caretWord(const QString &all, int from, bool forward)
{
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, all);
    words.setPosition(from);
    for (;;) {
        const qsizetype at = forward ? words.toNextBoundary() : words.toPreviousBoundary();
        if (at < 0)
            return forward ? int(all.size()) : 0;
        // A word's start going back, its start going forward (past the spaces after it).
        if (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            return int(at);
    }
}

// The keys of a text read whole: they move its caret and do nothing else.
class CaretKeys : public QObject {
public:
    explicit CaretKeys(QWidget *text) : QObject(text) { text->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *text = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn) {
            // The caret shows where it stands as the keys come.
            text->update();
            const QRect caret = caretRect(text);
            if (!caret.isEmpty())
                caretShow(text, caret);
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            text->update();
            return false;
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const std::optional<int> to = target(text, *key);
        if (!to)
            return false;
        event->accept();
        // A shortcut of the same keys (none is bound to them) waits for the press.
        if (event->type() == QEvent::KeyPress)
            moveTo(text, *to);
        return true;
    }

private:
    // Where `key` puts the caret of `text`; nothing for a key it does not take.
    static std::optional<int> target(QWidget *text, const QKeyEvent &key)
    {
        const TLReadText *read = caretText(text);
        if (!read)
            return std::nullopt;
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        const bool ctrl = modifiers == Qt::ControlModifier;
        if (modifiers != Qt::NoModifier && !ctrl)
            return std::nullopt;
        const int at = caret(text);
        const QString all = read->readText();
        const int count = read->readLineCount();
        const int index = read->readLineIndexAt(at);
        const TLWordLines::LineSpan line = read->readLine(index);
        const auto column = [&](int other) {
            const TLWordLines::LineSpan to = read->readLine(std::clamp(other, 0, count - 1));
            return int(to.start + std::min<qsizetype>(at - line.start, to.length));
        };
        switch (key.key()) {
        case Qt::Key_Left:
            return ctrl ? caretWord(all, at, false) : std::max(0, at - 1);
        case Qt::Key_Right:
            return ctrl ? caretWord(all, at, true) : std::min(int(all.size()), at + 1);
        case Qt::Key_Up:
            return ctrl ? std::nullopt : std::optional<int>(column(index - 1));
        case Qt::Key_Down:
            return ctrl ? std::nullopt : std::optional<int>(column(index + 1));
        case Qt::Key_Home:
            return ctrl ? 0 : int(line.start);
        case Qt::Key_End:
            return ctrl ? int(all.size()) : int(line.start + line.length);
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            if (ctrl)
                return std::nullopt;
            const bool down = key.key() == Qt::Key_PageDown;
            const qreal goal = line.rect.top() + (down ? 1 : -1) * caretPage(text);
            int other = index;
            while (down ? other + 1 < count && read->readLine(other + 1).rect.top() <= goal
                        : other > 0 && read->readLine(other - 1).rect.top() >= goal)
                other += down ? 1 : -1;
            if (other == index)
                other += down ? 1 : -1;
            return column(other);
        }
        default:
            return std::nullopt;
        }
    }
};

} // namespace

void install(QWidget *text, const QString &name)
{
    if (!text || installed(text))
        return;
    text->setProperty(caretInstalledProperty, true);
    text->setFocusPolicy(Qt::StrongFocus);
    text->setAccessibleName(name);
    // Read as a text with a caret, which a reader reads at its caret as it moves; read-only.
    TLAccessible::setRole(text, QAccessible::EditableText);
    TLAccessible::remake(text);
    new CaretKeys(text);
}

bool installed(const QWidget *text)
{
    return text && text->property(caretInstalledProperty).toBool();
}

int caret(const QWidget *text)
{
    return tlReadCaret(text);
}

void moveTo(QWidget *text, int offset, bool heard)
{
    const TLReadText *read = caretText(text);
    if (!read)
        return;
    tlSetReadCaret(text, offset);
    offset = tlReadCaret(text);
    // What the caret comes to is said: the line it stands on.
    if (heard) {
        const TLWordLines::LineSpan line = read->readLineAt(offset);
        TLKeyboard::textHeard(text, line.start, line.start + line.length);
    }
    TLAccessible::tellCaret(text, offset);
    const QRect shown = caretRect(text);
    if (!shown.isEmpty())
        caretShow(text, shown);
    text->update();
}

QRect caretRect(const QWidget *text)
{
    const TLReadText *read = caretText(text);
    if (!read || read->readLineCount() == 0)
        return {};
    const int at = caret(text);
    const TLWordLines::LineSpan line = read->readLineAt(at);
    const QRect drawn = line.rect.toAlignedRect();
    // Where the accessible text interface says the character is drawn, the one place that knows.
    int x = drawn.left();
    if (QAccessibleInterface *iface
        = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(text));
        iface && iface->textInterface() && at > line.start) {
        const QRect before = iface->textInterface()->characterRect(at - 1);
        if (!before.isEmpty())
            x = text->mapFromGlobal(before.topRight()).x() + 1;
    }
    return QRect(std::clamp(x, 0, std::max(0, text->width() - 1)), drawn.top(), 1, drawn.height());
}

} // namespace tolvane::TLReadCaret
