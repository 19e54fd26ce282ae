#include "tests/support/accessibility_check.h"

#include "app/design/accessibility.h"
#include "app/design/color.h"
#include "app/design/press_rule.h"
#include "app/design/read_caret.h"

#include <QtCore/QHash>
#include <QtCore/QMetaEnum>
#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

namespace tolvane::test {

namespace {

// The focus tracker's mark on the focused widget: whether its focus shows a ring.
constexpr char checkKeyboardMark[] = "tlKeyboardFocus";

// Roles that say what a control does; anything else on a control that takes focus or a click
// leaves a screen reader's user guessing.
bool checkRoleSaysWhatItDoes(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::ScrollBar:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Table:
    case QAccessible::Cell:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::MenuBar:
    case QAccessible::MenuItem:
    case QAccessible::PopupMenu:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::HotkeyField:
    case QAccessible::StaticText:
    case QAccessible::Document:
    case QAccessible::WebDocument:
    case QAccessible::Terminal:
    case QAccessible::ColorChooser:
        return true;
    default:
        return false;
    }
}

bool checkIsRowContainer(QAccessible::Role role)
{
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree;
}

QString checkPath(const QObject *object)
{
    QStringList parts;
    for (const QObject *at = object; at; at = at->parent()) {
        const QString name = at->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            parts.prepend(name);
        else if (at == object)
            parts.prepend(QString::fromLatin1(at->metaObject()->className()));
        if (const auto *widget = qobject_cast<const QWidget *>(at); widget && widget->isWindow())
            break;
    }
    return parts.join(u'/');
}

bool checkIsClickable(QAccessibleInterface *iface)
{
    if (QAccessibleActionInterface *actions = iface->actionInterface()) {
        const QStringList names = actions->actionNames();
        if (names.contains(QAccessibleActionInterface::pressAction())
            || names.contains(QAccessibleActionInterface::toggleAction())
            || names.contains(QAccessibleActionInterface::showMenuAction()))
            return true;
    }
    const auto *widget = qobject_cast<const QWidget *>(iface->object());
    if (!widget || !widget->isEnabled())
        return false;
    return qobject_cast<const QAbstractButton *>(widget)
        || (widget->testAttribute(Qt::WA_SetCursor)
            && widget->cursor().shape() == Qt::PointingHandCursor);
}

// Roles of what shows a state by drawing it: a screen reader has only their text or value.
bool checkShowsState(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::ProgressBar:
    case QAccessible::Indicator:
    case QAccessible::Graphic:
    case QAccessible::Animation:
    case QAccessible::Chart:
        return true;
    default:
        return false;
    }
}

bool checkHasValue(QAccessibleInterface *iface)
{
    QAccessibleValueInterface *value = iface->valueInterface();
    return value && value->currentValue().isValid();
}

// The name of the item selected in a drop-down list's list, which is what a screen reader reads
// as its value; empty when none or several are.
QString checkSelectedItem(QAccessibleInterface *combo)
{
    QStringList selected;
    for (int i = 0; i < combo->childCount(); ++i) {
        QAccessibleInterface *list = combo->child(i);
        for (int row = 0; list && row < list->childCount(); ++row) {
            QAccessibleInterface *item = list->child(row);
            if (item && item->state().selected)
                selected.append(item->text(QAccessible::Name));
        }
    }
    return selected.size() == 1 ? selected.first() : QString();
}

// How a screen reader says a progress bar's value: the percent its numbers make.
int checkSpokenPercent(QAccessibleValueInterface *value)
{
    const double minimum = value->minimumValue().toDouble();
    const double maximum = value->maximumValue().toDouble();
    if (maximum <= minimum)
        return 0;
    return int(
        std::lround((value->currentValue().toDouble() - minimum) / (maximum - minimum) * 100));
}

// The controls under one named object (the window, a named group), by what a screen reader says
// of each: two alike are two a listener cannot tell apart.
struct CheckGroups {
    QHash<QAccessibleInterface *, QHash<QString, QString>> spoken;
    QStringList findings;
};

// The links shown in `label`'s text, as Qt draws them.
int checkDrawnLinks(const QLabel *label)
{
    if (label->textFormat() == Qt::PlainText
        || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()))
        || !(label->textInteractionFlags()
            & (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard)))
        return 0;
    QTextDocument document;
    document.setHtml(label->text());
    int links = 0;
    QString previous;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QString href = fragment.fragment().charFormat().anchorHref();
            if (!href.isEmpty() && href != previous)
                ++links;
            previous = href;
        }
    }
    return links;
}

// The prompt a text field draws while it is empty.
QString checkPlaceholder(const QObject *object)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(object))
        return line->placeholderText();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(object))
        return plain->placeholderText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(object))
        return rich->placeholderText();
    return QString();
}

void checkInterface(QAccessibleInterface *iface, QStringList &findings, QSet<const QObject *> &read,
    CheckGroups &groups, QAccessibleInterface *group, int depth)
{
    if (!iface || !iface->isValid() || depth > 64)
        return;
    if (iface->object())
        read.insert(iface->object());
    const QAccessible::State state = iface->state();
    if (state.invisible)
        return;
    const QAccessible::Role role = iface->role();
    const QString name = iface->text(QAccessible::Name).trimmed();
    // What says it is focused is what a screen reader reads out as the focus.
    const bool control = state.focusable || state.focused || checkIsClickable(iface);
    const QString where = iface->object() ? checkPath(iface->object()) : QStringLiteral("(item)");
    const QString description = iface->text(QAccessible::Description);
    // Markup as Qt writes it (a tooltip made rich text): a text that merely mentions a tag is
    // read as written, which is right.
    if (description.trimmed().startsWith(u'<') && Qt::mightBeRichText(description))
        findings.append(QStringLiteral("%1 \"%2\": its description is markup, read out as such: %3")
                            .arg(where, name, description));
    // A placeholder read as the description sounds like a value: an empty field seems filled, a
    // filled one has two.
    if (const QString placeholder = checkPlaceholder(iface->object());
        !placeholder.trimmed().isEmpty() && description.trimmed() == placeholder.trimmed())
        findings.append(
            QStringLiteral("%1 \"%2\": its description is its placeholder, heard as its value: %3")
                .arg(where, name, placeholder));
    if (control && !name.isEmpty() && group) {
        // A screen reader says the role, the name and the description: alike, and no named
        // group between them, the two are one to a listener.
        const QString said = roleName(role) + u'|' + name + u'|' + description.trimmed();
        QHash<QString, QString> &seen = groups.spoken[group];
        if (const auto found = seen.constFind(said); found != seen.cend())
            groups.findings.append(
                QStringLiteral("%1 \"%2\": said exactly as %3, in the same group, with nothing to "
                               "tell them apart")
                    .arg(where, name, *found));
        else
            seen.insert(said, where);
    }
    if (const auto *label = qobject_cast<const QLabel *>(iface->object())) {
        int links = 0;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            links += child && child->role() == QAccessible::Link;
        }
        if (const int drawn = checkDrawnLinks(label); drawn > links)
            findings.append(
                QStringLiteral("%1: links drawn in its text: %2, links to a screen reader: %3")
                    .arg(where, QString::number(drawn), QString::number(links)));
    }
    if (control) {
        if (name.isEmpty())
            findings.append(QStringLiteral("%1 (%2): takes focus or a click but has no name")
                                .arg(where, roleName(role)));
        if (!checkRoleSaysWhatItDoes(role))
            findings.append(
                QStringLiteral("%1 \"%2\": takes focus or a click but its role, %3, says nothing "
                               "of what it does")
                    .arg(where, name, roleName(role)));
    }
    if (role == QAccessible::ComboBox && !name.isEmpty()
        && name == iface->text(QAccessible::Value).trimmed())
        findings.append(
            QStringLiteral("%1 \"%2\": a drop-down list named only by its current value")
                .arg(where, name));
    if (checkShowsState(role) && name.isEmpty() && !checkHasValue(iface))
        findings.append(
            QStringLiteral("%1 (%2): shows a state by drawing it, with no text or value")
                .arg(where, roleName(role)));
    if (role == QAccessible::ProgressBar && !checkHasValue(iface))
        findings.append(QStringLiteral("%1 \"%2\": a progress bar with no value").arg(where, name));
    if (role == QAccessible::ProgressBar && checkHasValue(iface)) {
        // The reader says the percent and nothing of the text: a text that is not that percent
        // (a page of several, steps done) is heard only with the name.
        const QString percent = QString::number(checkSpokenPercent(iface->valueInterface()));
        const QString shown = iface->text(QAccessible::Value).trimmed();
        if (!shown.contains(percent) && !name.contains(shown))
            findings.append(
                QStringLiteral("%1 \"%2\": a progress value read as %3 percent, with no text: "
                               "\"%4\" is heard by no one")
                    .arg(where, name, percent, shown));
    }
    if (role == QAccessible::Dialog && !description.trimmed().isEmpty()) {
        // A reader opening a dialog says its name, the texts shown in it, then its description.
        const QString said = description.trimmed();
        bool shown = false;
        const std::function<void(QAccessibleInterface *, int)> find
            = [&](QAccessibleInterface *at, int level) {
                  for (int i = 0; at && !shown && level < 32 && i < at->childCount(); ++i) {
                      QAccessibleInterface *child = at->child(i);
                      if (!child || child->state().invisible)
                          continue;
                      shown = child->role() == QAccessible::StaticText
                          && child->text(QAccessible::Name).trimmed() == said;
                      find(child, level + 1);
                  }
              };
        find(iface, 0);
        if (shown)
            findings.append(
                QStringLiteral("%1 \"%2\": its description is a text shown in it, read twice as "
                               "it opens: %3")
                    .arg(where, name, said));
    }
    if (role == QAccessible::ComboBox && !iface->text(QAccessible::Value).isEmpty()) {
        const QString value = iface->text(QAccessible::Value);
        if (const QString item = checkSelectedItem(iface); item != value)
            findings.append(
                QStringLiteral("%1 \"%2\": its value \"%3\" is not the item selected in its "
                               "list (\"%4\"), which is what a screen reader reads")
                    .arg(where, name, value, item));
    }
    if (role == QAccessible::Table) {
        QAccessibleTableInterface *table = iface->tableInterface();
        if (!table || table->columnCount() == 0 || iface->childCount() == 0)
            findings.append(QStringLiteral("%1 \"%2\": a table without cells").arg(where, name));
    }
    const int children = iface->childCount();
    for (int i = 0; i < children; ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child)
            continue;
        if (role == QAccessible::Table && iface->tableInterface() && !child->object()) {
            // A cell may be empty; a column's header must say what the column holds.
            if (child->role() == QAccessible::ColumnHeader
                && child->text(QAccessible::Name).trimmed().isEmpty())
                findings.append(
                    QStringLiteral("%1 header %2: has no name").arg(where, QString::number(i)));
            continue;
        }
        if (checkIsRowContainer(role) && !child->object()) {
            // A row of a list, table or tree, drawn by its view.
            const QAccessible::Role childRole = child->role();
            if ((childRole == QAccessible::ListItem || childRole == QAccessible::Cell
                    || childRole == QAccessible::TreeItem)
                && child->text(QAccessible::Name).trimmed().isEmpty())
                findings.append(QStringLiteral("%1 row %2 (%3): has no name")
                                    .arg(where, QString::number(i), roleName(childRole)));
            continue;
        }
        // A named object that is not a control itself starts a group of its own (the reader
        // says its name on the way in), and so does a scroll area (a pane of the window: the
        // same action offered in the list and in the page beside it is two ways to one thing).
        const bool named = !name.isEmpty() && !control;
        const bool pane = qobject_cast<const QAbstractScrollArea *>(iface->object()) != nullptr;
        checkInterface(
            child, findings, read, groups, named || pane || !group ? iface : group, depth + 1);
    }
}

// Tab traps, read from the widgets themselves.
void checkKeyboard(QWidget *widget, QStringList &findings, const QSet<const QObject *> &read)
{
    if (!widget->isVisible())
        return;
    const bool tabStop = (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    // Every Tab stop is read by its name, also one the accessible tree does not lead to.
    if (tabStop && widget->isEnabled() && !widget->focusProxy() && !read.contains(widget)) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            findings.append(checkPath(widget) + QStringLiteral(": a Tab stop without a name"));
    }
    if (tabStop && qobject_cast<QScrollArea *>(widget))
        findings.append(checkPath(widget) + QStringLiteral(": a scroll area is a Tab stop"));
    if (const auto *plain = qobject_cast<QPlainTextEdit *>(widget);
        plain && tabStop && !plain->isReadOnly() && !plain->tabChangesFocus())
        findings.append(
            checkPath(widget) + QStringLiteral(": Tab types into this field and never leaves it"));
    if (const auto *rich = qobject_cast<QTextEdit *>(widget);
        rich && tabStop && !rich->isReadOnly() && !rich->tabChangesFocus())
        findings.append(
            checkPath(widget) + QStringLiteral(": Tab types into this field and never leaves it"));
    // A choice of several is one stop, the arrows moving inside it: Tab through each of its
    // buttons is a stop per choice to a keyboard user.
    int radioStops = 0;
    for (QObject *child : widget->children()) {
        auto *inner = qobject_cast<QWidget *>(child);
        if (!inner || inner->isWindow() || !inner->isVisible() || !inner->isEnabled()
            || inner->focusProxy() || (inner->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(inner);
        radioStops += iface && iface->role() == QAccessible::RadioButton;
    }
    if (radioStops > 1)
        findings.append(checkPath(widget)
            + QStringLiteral(": a group of choices with %1 Tab stops, not one")
                  .arg(QString::number(radioStops)));
    for (QObject *child : widget->children()) {
        if (auto *inner = qobject_cast<QWidget *>(child); inner && !inner->isWindow())
            checkKeyboard(inner, findings, read);
    }
}

bool checkNear(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 10 && std::abs(qGreen(a) - qGreen(b)) <= 10
        && std::abs(qBlue(a) - qBlue(b)) <= 10;
}

// Whether `widget` coming on screen is spoken: the reader says a notification that shows, by its
// role and name, and takes nothing else that shows (a label, an alert) as something to say.
bool checkIsSpoken(QWidget *widget, QAccessible::Event type, const QString &name)
{
    if (type != QAccessible::ObjectShow || !widget || name.trimmed().isEmpty())
        return false;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface || iface->role() != QAccessible::Notification || iface->state().invisible
        || iface->text(QAccessible::Name) != name)
        return false;
    // Inside the window and on screen with it: what is not showing is not said.
    return widget->isVisible() && widget->window()->isVisible() && !widget->isWindow();
}

// What Qt tells a screen reader of the focus and of a text's caret and selection, and when: it
// tells no one in tests, so this sends the same events from the widgets' signals, through the
// design system's delivery, as Qt does (a field's caret or selection as it changes, the focus
// once the focused widget has taken it).
class CheckQtEvents : public QObject {
public:
    explicit CheckQtEvents(std::function<void()> input)
        : generation_(++generations()), input_(std::move(input))
    {
        for (QWidget *widget : QApplication::allWidgets())
            follow(widget);
        qApp->installEventFilter(this);
        // Where the focus is as the log starts, as Qt told it then.
        if (QWidget *focus = QApplication::focusWidget()) {
            QAccessibleEvent event(focus, QAccessible::Focus);
            TLAccessible::deliver(&event);
        }
        connect(qApp, &QApplication::focusChanged, this, [](QWidget *, QWidget *now) {
            if (!now)
                return;
            QAccessibleEvent event(now, QAccessible::Focus);
            TLAccessible::deliver(&event);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            if (watched->isWidgetType())
                follow(static_cast<QWidget *>(watched));
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            input_();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static int &generations()
    {
        static int count = 0;
        return count;
    }

    void follow(QWidget *widget)
    {
        static constexpr char followed[] = "tlCheckQtEvents";
        if (widget->property(followed).toInt() == generation_)
            return;
        widget->setProperty(followed, generation_);
        if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            // A field with text selected tells of the selection, not of the caret.
            connect(line, &QLineEdit::cursorPositionChanged, this, [line](int, int now) {
                if (line->hasSelectedText())
                    return;
                QAccessibleTextCursorEvent caret(line, now);
                TLAccessible::deliver(&caret);
            });
            connect(line, &QLineEdit::selectionChanged, this, [line] {
                QAccessibleTextSelectionEvent selection(
                    line, line->selectionStart(), line->selectionStart() + line->selectionLength());
                TLAccessible::deliver(&selection);
            });
        } else if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
            connect(rich, &QTextEdit::cursorPositionChanged, this, [rich] {
                QAccessibleTextCursorEvent caret(rich, rich->textCursor().position());
                TLAccessible::deliver(&caret);
            });
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
            connect(plain, &QPlainTextEdit::cursorPositionChanged, this, [plain] {
                QAccessibleTextCursorEvent caret(plain, plain->textCursor().position());
                TLAccessible::deliver(&caret);
            });
        }
    }

    int generation_;
    std::function<void()> input_;
};

QString checkDescribe(QObject *object)
{
    if (!object)
        return QStringLiteral("(item)");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return QStringLiteral("%1 (%2 \"%3\")")
        .arg(checkPath(object), iface ? roleName(iface->role()) : QString(),
            iface ? iface->text(QAccessible::Name) : QString());
}

} // namespace

bool readLineByLine(QWidget *widget, int from)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface *text = iface ? iface->textInterface() : nullptr;
    if (!text)
        return false;
    for (int offset = from, end = 0; offset < text->characterCount(); offset = end) {
        int start = 0;
        placeCaretAsKeys(text, offset);
        text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        if (end <= offset)
            return false;
    }
    return true;
}

void placeCaretAsKeys(QAccessibleTextInterface *text, int offset)
{
    const auto *iface = dynamic_cast<QAccessibleInterface *>(text);
    QWidget *widget = iface ? qobject_cast<QWidget *>(iface->object()) : nullptr;
    if (widget)
        TLReadCaret::place(widget, offset);
}

QString saidText(QAccessibleTextInterface *text, int start, int end)
{
    int reached = start;
    for (int offset = start; offset < end;) {
        int runStart = -1;
        int runEnd = -1;
        text->attributes(offset, &runStart, &runEnd);
        reached = std::max(reached, std::min(runEnd, end));
        offset = std::max(runEnd, offset + 1);
    }
    return text->text(start, reached);
}

QString roleName(QAccessible::Role role)
{
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    const char *key = roles.valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(int(role));
}

QStringList accessibilityFindings(QWidget *root)
{
    QStringList findings;
    if (!root || !root->isVisible())
        return findings;
    QSet<const QObject *> read;
    CheckGroups groups;
    checkInterface(QAccessible::queryAccessibleInterface(root), findings, read, groups, nullptr, 0);
    findings += groups.findings;
    checkKeyboard(root, findings, read);
    return findings;
}

QStringList accessibilityFindingsInWindows()
{
    QStringList findings;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            findings += accessibilityFindings(window);
    }
    return findings;
}

QList<DecisionControl> decisionControlsInWindows()
{
    QList<DecisionControl> found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        QList<QWidget *> widgets{window};
        widgets += window->findChildren<QWidget *>();
        for (QWidget *widget : std::as_const(widgets)) {
            const bool control = qobject_cast<QAbstractButton *>(widget)
                || (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
            // A sheet's controls are also children of the window it stands over: they are walked
            // once, with the sheet they are heard in.
            if (!control || !widget->isVisible() || widget->window() != window
                || !(TLKeyboard::asksRule(widget) || TLAccessible::writes(widget)))
                continue;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
            QStringList heard;
            if (iface)
                heard << iface->text(QAccessible::Name) << iface->text(QAccessible::Description);
            if (qobject_cast<QDialog *>(window))
                heard << window->windowTitle();
            heard.removeAll(QString());
            found.append({widget, checkDescribe(widget), heard.join(QStringLiteral(" | "))});
        }
    }
    return found;
}

QStringList decisionNameFindings(const QList<DecisionObject> &table)
{
    QStringList findings;
    for (const DecisionControl &found : decisionControlsInWindows()) {
        const auto row = std::find_if(table.cbegin(), table.cend(),
            [&](const DecisionObject &object) { return object.covers(found.control); });
        if (row == table.cend()) {
            findings.append(found.where
                + QStringLiteral(": decides, and no row of the table says "
                                 "what; heard as \"%1\"")
                      .arg(found.heard));
            continue;
        }
        const QStringList names = row->names(found.control);
        if (names.isEmpty())
            findings.append(
                found.where + QStringLiteral(": %1, with no object known").arg(row->what));
        for (const QString &name : names) {
            // Heard the same whatever its case ("Widget", "Rotate widget key").
            if (!found.heard.contains(name, Qt::CaseInsensitive))
                findings.append(found.where
                    + QStringLiteral(": %1, heard as \"%2\", never names \"%3\"")
                          .arg(row->what, found.heard, name));
        }
    }
    return findings;
}

QAccessibleInterface *accessibleRow(QWidget *list, int row)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    if (!iface)
        return nullptr;
    if (QAccessibleTableInterface *table = iface->tableInterface())
        return table->cellAt(row, 0);
    return iface->child(row);
}

bool shownWhole(const QWidget *widget)
{
    if (!widget || !widget->isVisible() || widget->rect().isEmpty())
        return false;
    return (QRegion(widget->rect()) - widget->visibleRegion()).isEmpty();
}

int focusRingPixels(QWidget *widget)
{
    if (!widget || !widget->hasFocus())
        return 0;
    QWidget *window = widget->window();
    const QRect area
        = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).adjusted(-24, -24, 24, 24)
        & window->rect();
    const QVariant mark = widget->property(checkKeyboardMark);
    const auto picture = [&](bool ring) {
        widget->setProperty(checkKeyboardMark, ring);
        return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage without = picture(false);
    const QImage with = picture(true);
    widget->setProperty(checkKeyboardMark, mark);
    window->update();
    const QRgb ring = TL::focusRing.resolve(widget).rgb();
    int pixels = 0;
    for (int y = 0; y < with.height() && y < without.height(); ++y) {
        for (int x = 0; x < with.width() && x < without.width(); ++x) {
            if (checkNear(with.pixel(x, y), ring) && !checkNear(without.pixel(x, y), ring))
                ++pixels;
        }
    }
    return pixels;
}

void askAsClient(const std::function<void()> &ask, const QString &client)
{
    const TLAccessible::AskedBy asked(TLAccessible::Asker::client, client);
    ask();
}

namespace {

// `text` and, where it is another, the focus, with their interfaces.
QList<QAccessibleInterface *> askedOf(QWidget *text)
{
    QList<QAccessibleInterface *> asked;
    for (QWidget *widget : {QApplication::focusWidget(), text}) {
        QAccessibleInterface *iface
            = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        if (iface && !asked.contains(iface))
            asked.append(iface);
    }
    return asked;
}

} // namespace

void askAsKeyboard(QWidget *text)
{
    askAsClient([text] {
        for (QAccessibleInterface *iface : askedOf(text)) {
            iface->role();
            iface->state();
            iface->rect();
            if (QAccessibleTextInterface *caret = iface->textInterface())
                caret->characterRect(caret->cursorPosition());
        }
    });
}

void askAsReader(QWidget *text)
{
    askAsClient([text] {
        for (QAccessibleInterface *iface : askedOf(text)) {
            iface->text(QAccessible::Name);
            iface->text(QAccessible::Description);
            if (QAccessibleTextInterface *said = iface->textInterface()) {
                int start = 0;
                int end = 0;
                said->textAtOffset(said->cursorPosition(), QAccessible::LineBoundary, &start, &end);
            }
        }
    });
}

AccessibleEventLog::AccessibleEventLog(Reader reader)
{
    TLAccessible::setEventWatcher(
        [this](QWidget *widget, QAccessible::Event type, const QString &name) {
            entries_.append({type, widget, name, checkIsSpoken(widget, type, name)});
            if (entries_.constLast().spoken)
                told_.append(QStringLiteral("said ") + name);
        });
    qtEvents_ = nullptr;
    if (reader == Reader::absent)
        return;
    const TLAccessible::Asker asker
        = reader == Reader::listens ? TLAccessible::Asker::client : TLAccessible::Asker::program;
    TLAccessible::setDeliveryWatcher(
        [this, asker](QObject *object, QAccessible::Event type, int child) {
            delivered_.append({type, object, checkDescribe(object), child});
            if (type == QAccessible::Focus) {
                focusTold(object);
                // A reader asks the name of what it is told is focused, to say it.
                const TLAccessible::AskedBy asked(asker);
                QAccessibleInterface *iface
                    = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
                told_.append(QStringLiteral("focus ")
                    + (iface ? iface->text(QAccessible::Name) : QString()));
            }
        });
    qtEvents_ = new CheckQtEvents([this] { inputSinceFocus_ = true; });
    // A reader asks names as it starts: it is known to run from now.
    if (reader == Reader::listens) {
        askAsClient([] {
            QWidget asked;
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&asked))
                iface->text(QAccessible::Name);
        });
    }
}

AccessibleEventLog::~AccessibleEventLog()
{
    if (qtEvents_)
        TLAccessible::setDeliveryWatcher({});
    delete qtEvents_;
    TLAccessible::setEventWatcher({});
}

void AccessibleEventLog::focusTold(QObject *object)
{
    // Where no key or click sent the focus, and none came before it moved on, the focus was
    // passing through; a control gone by then was said on its way out.
    if (!lastFocusByInput_ && !inputSinceFocus_ && lastFocusWas_) {
        const auto *widget = qobject_cast<const QWidget *>(lastFocus_.data());
        if (!lastFocus_ || (widget && !widget->isVisible())) {
            passedThrough_.append(
                QStringLiteral("%1: said focused on its way out, before the focus landed")
                    .arg(lastFocusWhere_));
        }
    }
    lastFocusByInput_ = std::exchange(inputSinceFocus_, false);
    lastFocus_ = object;
    lastFocusWas_ = object != nullptr;
    lastFocusWhere_ = delivered_.constLast().where;
}

QStringList AccessibleEventLog::orderFindings() const
{
    QStringList findings = passedThrough_;
    const QObject *focus = nullptr;
    // The texts whose caret or selection was told since the focus last moved, while something
    // else was focused.
    QHash<const QObject *, QString> early;
    for (const Delivered &event : delivered_) {
        switch (event.type) {
        case QAccessible::TextCaretMoved:
        case QAccessible::TextSelectionChanged:
            if (event.object && event.object != focus && !early.contains(event.object))
                early.insert(event.object, event.where);
            break;
        case QAccessible::Focus:
            focus = event.object;
            if (const auto found = early.constFind(focus); found != early.cend()) {
                findings.append(
                    QStringLiteral("%1: its caret moved before it was said to be focused, so "
                                   "its focus is never read")
                        .arg(*found));
            }
            // Told before an earlier focus, the reader had found the text unfocused.
            early.clear();
            break;
        default:
            break;
        }
    }
    return findings;
}

QStringList AccessibleEventLog::spoken() const
{
    QStringList names;
    for (const Entry &entry : entries_) {
        if (entry.spoken)
            names.append(entry.name);
    }
    return names;
}

} // namespace tolvane::test
