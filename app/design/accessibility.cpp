#include "app/design/accessibility.h"

#include "app/design/bridge_clients.h"
#include "app/design/caret_told.h"
#include "app/design/read_caret.h"
#include "app/design/read_text.h"
#include "app/design/screen_reader_setting.h"
#include "app/design/text_heard.h"
#include "app/design/text_units.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtDBus/QDBusVirtualObject>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

namespace tolvane::TLAccessible {

namespace {

constexpr char accessibleRoleProperty[] = "tlAccessibleRole";
constexpr char accessibleSelectedProperty[] = "tlAccessibleSelected";
constexpr char accessibleKeysProperty[] = "tlAccessibleKeys";
constexpr char accessibleAlertProperty[] = "tlAccessibleAlert";
constexpr char accessibleStatusProperty[] = "tlAccessibleStatus";
constexpr char accessibleValueProperty[] = "tlAccessibleValue";
constexpr char accessibleMinimumProperty[] = "tlAccessibleMinimum";
constexpr char accessibleMaximumProperty[] = "tlAccessibleMaximum";
constexpr char accessibleValueTextProperty[] = "tlAccessibleValueText";
constexpr char accessibleTableName[] = "tlAccessibleTable";
constexpr char accessibleWritesProperty[] = "tlWrites";
constexpr char accessibleLinksName[] = "tlAccessibleLinks";
constexpr char accessibleComboFollowsProperty[] = "tlAccessibleComboFollows";
constexpr char accessibleSpokenLineProperty[] = "tlAccessibleSpokenLine";
constexpr char accessibleSaidAheadName[] = "tlAccessibleSaidAhead";

// The characters from `start` to `end` (-1: to the end) of `value`, as a reader asks for them:
// offsets past either end are held to the text.
QString textSpan(const QString &value, int start, int end)
{
    start = std::clamp(start, 0, int(value.size()));
    end = end < 0 ? int(value.size()) : std::clamp(end, start, int(value.size()));
    return value.mid(start, end - start);
}

// The run of one look around any offset of a text drawn in one look: all of it. A reader takes a
// line up to where the run at its start ends, so a run that ends where it starts (no run) cuts
// each line it says by its last character: "12.40" heard as "12.4".
QString oneLookRun(int characterCount, int *start, int *end)
{
    *start = 0;
    *end = std::max(0, characterCount);
    return QString();
}

// Who asks the interfaces their questions now (AskedBy), and where a client, its name on the
// bus if told.
struct AccessibleAsker {
    Asker asker = Asker::program;
    QString client;
};

AccessibleAsker &accessibleAsker()
{
    static AccessibleAsker asker;
    return asker;
}

// What is known of a screen reader: the clients of the bridge that asked what only a reader asks
// since the bridge came on, followed on the bus they ask over (`clientsBus`) until they leave;
// whether one whose name is not known asked (known until the bridge goes off); and the desktop's
// setting, read once asked for.
struct AccessibleReader {
    bool asked = false;
    QString clientsBus = QStringLiteral("a11y");
    QPointer<BridgeClients> clients;
    QString service = QStringLiteral("org.a11y.Bus");
    QPointer<ScreenReaderSetting> setting;

    void forget()
    {
        asked = false;
        if (clients)
            clients->clear();
    }
};

AccessibleReader &accessibleReader()
{
    static AccessibleReader reader;
    return reader;
}

// Qt's bridge come on or gone off: no reader is known on it yet. Come on, its calls are followed
// to their senders once its object stands on the bus (right after it came on).
class AccessibleActivation : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        accessibleReader().forget();
        if (active && qApp)
            QTimer::singleShot(0, qApp, [] { followBridgeCalls(); });
    }

    static void followBridgeCalls() { BridgeClients::followBridge(accessibleReader().clientsBus); }
};

// A question only a screen reader asks (what a control is named or described as, what a text
// says) came in: asked by a client of the bridge, a reader runs, for as long as that client stays
// on the bus. Every interface of ours calls it where such a question enters, and nowhere else.
void readerAsked()
{
    const AccessibleAsker &asking = accessibleAsker();
    if (asking.asker != Asker::client || !bridgeOn())
        return;
    AccessibleReader &reader = accessibleReader();
    const QString client = asking.client.isEmpty() ? BridgeClients::caller() : asking.client;
    if (!reader.clients && qApp && !client.isEmpty())
        reader.clients = new BridgeClients(reader.clientsBus, qApp);
    if (client.isEmpty() || !reader.clients || !reader.clients->asked(client))
        reader.asked = true;
}

void readerAsks(QAccessible::Text t)
{
    if (t == QAccessible::Name || t == QAccessible::Description)
        readerAsked();
}

// A text interface whose characters, words, sentences, paragraphs and lines a reader asks for
// are found by our own code in the text as shown (TLTextUnits), never by Qt's default unit search,
// which fetches the whole text through text() first and, for a word at the start of a text that
// opens with no letter or digit, never returns.
class UnitsTextInterface : public QAccessibleTextInterface {
public:
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        readerAsked();
        return unitAround(offset, boundary, -1, start, end);
    }
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        readerAsked();
        return unitAround(offset, boundary, 0, start, end);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        readerAsked();
        return unitAround(offset, boundary, 1, start, end);
    }

protected:
    // The text the units are found in: what text() gives, taken without giving it to anyone.
    virtual QString unitsText() const = 0;
    // The piece of `boundary` at `offset`, or the one `step` from it (-1 before, 1 after).
    virtual QString unitAround(
        int offset, QAccessible::TextBoundaryType boundary, int step, int *start, int *end) const
    {
        return TLTextUnits::answer(unitsText(), offset, boundary, step, start, end);
    }
};

// What a painted table holds, kept beside its widget.
class AccessibleTableData : public QObject {
public:
    explicit AccessibleTableData(QWidget *widget) : QObject(widget)
    {
        setObjectName(QLatin1String(accessibleTableName));
    }

    static AccessibleTableData *of(const QWidget *widget)
    {
        // Found by its name: it has no meta-object of its own to be told apart by.
        return widget ? static_cast<AccessibleTableData *>(widget->findChild<QObject *>(
                   QLatin1String(accessibleTableName), Qt::FindDirectChildrenOnly))
                      : nullptr;
    }

    QStringList columns;
    QList<QStringList> rows;
    std::function<QRect(int, int)> cellRect;
    // The cell the table's keyboard focus is on, if it takes focus.
    int currentRow = -1;
    int currentColumn = -1;

    bool isCurrent(int row, int column) const
    {
        return row == currentRow && column == currentColumn && row >= 0;
    }
    // The current cell's index among the table's children (the header's cells come first).
    int currentIndex() const
    {
        if (currentRow < 0 || currentRow >= rows.size() || currentColumn < 0
            || currentColumn >= columns.size())
            return -1;
        return int((currentRow + 1) * columns.size() + currentColumn);
    }
};

// The text of a button's label as read aloud: "&&" is an ampersand, a lone "&" marks the mnemonic.
QString accessibleWithoutMnemonic(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                plain.append(u'&');
            ++i;
            if (i < text.size() && text.at(i) != u'&')
                plain.append(text.at(i));
            continue;
        }
        plain.append(text.at(i));
    }
    return plain;
}

class ControlInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ControlInterface(QWidget *widget) : QAccessibleWidget(widget) { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface && hasValue())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return widget()->property(accessibleValueProperty); }
    void setCurrentValue(const QVariant &) override { }
    QVariant maximumValue() const override { return widget()->property(accessibleMaximumProperty); }
    QVariant minimumValue() const override { return widget()->property(accessibleMinimumProperty); }
    QVariant minimumStepSize() const override { return 1.0; }

    QAccessibleInterface *parent() const override
    {
        // The window's spoken line answers to the application: a reader says a notification
        // with the objects it sits in, and a dialog among them is said whole (its title and
        // every text in it) before what is said.
        if (widget()->property(accessibleSpokenLineProperty).toBool())
            return QAccessible::queryAccessibleInterface(qApp);
        return QAccessibleWidget::parent();
    }

    QAccessible::Role role() const override
    {
        const QVariant role = widget()->property(accessibleRoleProperty);
        if (role.isValid()) {
            const auto given = static_cast<QAccessible::Role>(role.toInt());
            // An alert without words is none: a reader says an alert as it comes on screen, and
            // one with nothing in it is heard as an empty notification.
            if (given == QAccessible::AlertMessage && textOf(QAccessible::Name).trimmed().isEmpty())
                return QAccessibleWidget::role();
            return given;
        }
        if (button())
            return QAccessible::Button;
        return QAccessibleWidget::role();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A holder that hands focus to its field (a field's well, an editor's page) is not what
        // takes it: the field says it is focused, under its own name.
        if (widget()->focusProxy()) {
            state.focused = false;
            state.focusable = false;
        }
        if (const QAbstractButton *b = button()) {
            state.pressed = b->isDown();
            state.checkable = b->isCheckable();
            state.checked = b->isChecked();
            if (const auto *push = qobject_cast<const QPushButton *>(b))
                state.defaultButton = push->isDefault();
        }
        const QVariant selected = widget()->property(accessibleSelectedProperty);
        if (selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
        }
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        readerAsks(t);
        return textOf(t);
    }
    // The text of `t`, as the program itself asks it (the role asks for the name).
    QString textOf(QAccessible::Text t) const
    {
        QString text = QAccessibleWidget::text(t);
        switch (t) {
        case QAccessible::Name:
            if (text.isEmpty())
                text = widget()->property(accessibleAlertProperty).toString();
            if (text.isEmpty() && button())
                text = accessibleWithoutMnemonic(button()->text());
            if (const QString value = unspokenValue(); !value.isEmpty())
                text = text.isEmpty() ? value : text + QStringLiteral(", ") + value;
            break;
        case QAccessible::Value:
            if (hasValue())
                text = widget()->property(accessibleValueTextProperty).toString();
            break;
        case QAccessible::Accelerator:
            if (const QKeySequence keys = keyBinding(widget()); !keys.isEmpty())
                text = keys.toString(QKeySequence::NativeText);
            break;
        default:
            break;
        }
        return text;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (const QAbstractButton *b = button(); b && b->isEnabled())
            names << (b->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        QAbstractButton *b = button();
        if (b && b->isEnabled() && (action == pressAction() || action == toggleAction())) {
            b->animateClick();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction() || action == toggleAction()) {
            if (const QKeySequence keys = keyBinding(widget()); !keys.isEmpty())
                return {keys.toString(QKeySequence::NativeText)};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QAbstractButton *button() const { return qobject_cast<QAbstractButton *>(widget()); }
    bool hasValue() const { return widget()->property(accessibleValueProperty).isValid(); }
    // The value's text where a screen reader would not say it: the reader says a value only as
    // the percent its numbers make ("2 of 5 done" is heard as "40 percent"), so a text that is
    // not that percent goes with the name.
    QString unspokenValue() const
    {
        if (!hasValue())
            return QString();
        const QString shown = widget()->property(accessibleValueTextProperty).toString();
        const double minimum = minimumValue().toDouble();
        const double maximum = maximumValue().toDouble();
        const double share
            = maximum > minimum ? (currentValue().toDouble() - minimum) / (maximum - minimum) : 0.0;
        const QString percent = QString::number(qRound(share * 100));
        return shown.contains(percent) ? QString() : shown;
    }
};

// Selects the current item of `combo`'s list, open or not: a screen reader reads a drop-down list
// by the item selected in its list, and Qt selects that item only when the list first opens.
void comboSelectCurrent(QComboBox *combo)
{
    QAbstractItemView *view = combo->view();
    QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
    // In the open list the selection is the item the keys are on: a reader asking for the list
    // must not move them back to the value.
    if (!selection || !combo->model() || view->isVisible())
        return;
    const QModelIndex current = combo->model()->index(
        combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
    if (!current.isValid()) {
        selection->clearSelection();
        return;
    }
    if (selection->isSelected(current) && selection->selectedIndexes().size() == 1)
        return;
    selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
}

// The combo box whose list `object` is, or null.
QComboBox *comboOfList(QObject *object)
{
    auto *view = qobject_cast<QAbstractItemView *>(object);
    // The list opens in a popup of the combo box's own.
    QWidget *popup = view ? view->window() : nullptr;
    auto *combo = popup ? qobject_cast<QComboBox *>(popup->parentWidget()) : nullptr;
    return combo && combo->view() == view ? combo : nullptr;
}

// The child of `view`'s interface that is the item its keys are on, or -1.
int currentItemChild(QAbstractItemView *view)
{
    const QModelIndex current = view->currentIndex();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *table = iface ? iface->tableInterface() : nullptr;
    if (!current.isValid() || !table)
        return -1;
    QAccessibleInterface *item = table->cellAt(current.row(), current.column());
    return item ? iface->indexOfChild(item) : -1;
}

// Tells whether a combo box's open list closed in the event being handled: a choice made in the
// list lands just after the list is hidden, and the reader hears that value as the keys come
// back to the combo box.
class ComboListClosing : public QObject {
public:
    explicit ComboListClosing(QComboBox *combo) : QObject(combo)
    {
        combo->installEventFilter(this);
        if (QAbstractItemView *view = combo->view())
            view->installEventFilter(this);
    }

    bool now() const { return closing_; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            // The open list is a window of its own: it is named for what it chooses, as its combo
            // box is, or the reader says a nameless list as it opens.
            if (watched != parent()) {
                auto *combo = static_cast<QComboBox *>(parent());
                const AskedBy own(Asker::program);
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(combo);
                const QString name = iface ? iface->text(QAccessible::Name) : QString();
                auto *list = static_cast<QWidget *>(watched);
                if (list->accessibleName() != name)
                    list->setAccessibleName(name);
            }
            break;
        case QEvent::Hide:
            if (watched != parent() && !closing_) {
                closing_ = true;
                QTimer::singleShot(0, this, [this] { closing_ = false; });
            }
            break;
        // What the person does next on the combo box itself is a change in place.
        case QEvent::KeyPress:
        case QEvent::Wheel:
            if (watched == parent())
                closing_ = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool closing_ = false;
};

// Keeps `combo`'s current item selected as it changes: before the combo box tells of its new
// value, so the value it is read with is the new one.
void comboFollowCurrent(QComboBox *combo)
{
    if (combo->property(accessibleComboFollowsProperty).toBool())
        return;
    combo->setProperty(accessibleComboFollowsProperty, true);
    auto *closing = new ComboListClosing(combo);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo, closing] {
        comboSelectCurrent(combo);
        // Qt 6.4 gives the platform no selection of a combo box's list, so a reader has nothing
        // to hear when the keys change a closed list in place: its new value is said. A value
        // chosen in the open list is not: the reader says it with the focus coming back.
        const QAbstractItemView *view = combo->view();
        if (combo->hasFocus() && !(view && view->isVisible()) && !closing->now()
            && !combo->currentText().isEmpty())
            announceInWindow(combo, combo->currentText());
    });
    comboSelectCurrent(combo);
}

// A drop-down list, named by what it chooses. Qt's own interface names a combo box by its current
// value on this platform and leaves the label to a relation some readers never follow; this one
// gives the name set on it (or its label's text) as its name and the current item as its value.
class ComboInterface : public QAccessibleWidget, public UnitsTextInterface {
public:
    explicit ComboInterface(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
        comboFollowCurrent(combo);
    }

    // The value as the combo box's text: Qt 6.4 gives the platform no selection of the list, so
    // a reader falls back to the text a drop-down list shows.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int start, int end) const override
    {
        readerAsked();
        return textSpan(unitsText(), start, end);
    }
    int characterCount() const override { return int(unitsText().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int *start, int *end) const override
    {
        return oneLookRun(characterCount(), start, end);
    }

    QString text(QAccessible::Text t) const override
    {
        readerAsks(t);
        switch (t) {
        case QAccessible::Name: {
            QString name = combo()->accessibleName();
            if (name.isEmpty())
                name = QAccessibleWidget::text(QAccessible::Name);
            return name;
        }
        case QAccessible::Value:
            return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text()
                                                                : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = combo()->view() && combo()->view()->isVisible();
        state.editable = combo()->isEditable();
        return state;
    }

    int childCount() const override { return combo()->view() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        if (index != 0 || !combo()->view())
            return nullptr;
        // A value set with the combo box's signals blocked moved no selection.
        comboSelectCurrent(combo());
        return QAccessible::queryAccessibleInterface(combo()->view());
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && combo()->view() && child->object() == combo()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    QString unitsText() const override { return text(QAccessible::Value); }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

class TableInterface;

// One cell of a painted table, the header's included (row -1).
class TableCellInterface : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TableCellInterface(QWidget *table, int row, int column)
        : table_(table), row_(row), column_(column)
    { }

    bool isValid() const override
    {
        const AccessibleTableData *data = AccessibleTableData::of(table_);
        return data && row_ < data->rows.size() && column_ < data->columns.size();
    }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(table_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QWindow *window() const override { return table_ ? table_->window()->windowHandle() : nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        readerAsks(t);
        if (t != QAccessible::Name || !isValid())
            return QString();
        const AccessibleTableData *data = AccessibleTableData::of(table_);
        if (row_ < 0)
            return data->columns.at(column_);
        const QStringList &cells = data->rows.at(row_);
        return column_ < cells.size() ? cells.at(column_) : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        const AccessibleTableData *data = AccessibleTableData::of(table_);
        if (!data || !data->cellRect || !table_)
            return QRect();
        const QRect local = data->cellRect(row_, column_);
        return QRect(table_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        if (!table_ || !table_->isVisible())
            state.invisible = true;
        if (table_ && row_ >= 0 && table_->focusPolicy() != Qt::NoFocus) {
            state.focusable = true;
            const AccessibleTableData *data = AccessibleTableData::of(table_);
            state.focused = table_->hasFocus() && data && data->isCurrent(row_, column_);
        }
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_ < 0 ? 0 : row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<QWidget> table_;
    int row_;
    int column_;
};

// A painted table: its header cells come first among its children, then the rows' cells.
class TableInterface : public ControlInterface, public QAccessibleTableInterface {
public:
    explicit TableInterface(QWidget *widget) : ControlInterface(widget) { }
    ~TableInterface() override
    {
        for (QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return ControlInterface::interface_cast(type);
    }
    QAccessible::Role role() const override { return QAccessible::Table; }

    int childCount() const override { return (rowCount() + 1) * columnCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        return cell(index / columns - 1, index % columns);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (QAccessibleTableCellInterface *cell
            = const_cast<QAccessibleInterface *>(child)->tableCellInterface()) {
            const bool header = child->role() == QAccessible::ColumnHeader;
            return (header ? 0 : cell->rowIndex() + 1) * columnCount() + cell->columnIndex();
        }
        return -1;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override { return cell(row, column); }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        const AccessibleTableData *data = AccessibleTableData::of(widget());
        return data && column >= 0 && column < data->columns.size() ? data->columns.at(column)
                                                                    : QString();
    }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override
    {
        const AccessibleTableData *data = AccessibleTableData::of(widget());
        return data ? int(data->columns.size()) : 0;
    }
    int rowCount() const override
    {
        const AccessibleTableData *data = AccessibleTableData::of(widget());
        return data ? int(data->rows.size()) : 0;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override
    {
        for (QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    // The cell at `row` (-1 for the header) and `column`, made once and kept.
    QAccessibleInterface *cell(int row, int column) const
    {
        if (row < -1 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        const QPair<int, int> key(row, column);
        if (const auto found = cells_.constFind(key); found != cells_.cend())
            return QAccessible::accessibleInterface(*found);
        auto *made = new TableCellInterface(widget(), row, column);
        cells_.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

private:
    mutable QHash<QPair<int, int>, QAccessible::Id> cells_;
};

QList<QAccessibleInterface *> TableCellInterface::columnHeaderCells() const
{
    QAccessibleInterface *table = parent();
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    if (!cells || row_ < 0)
        return {};
    QAccessibleInterface *header = cells->cellAt(-1, column_);
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

// The links drawn in a text, kept beside its widget.
class AccessibleLinkData : public QObject {
public:
    explicit AccessibleLinkData(QWidget *widget) : QObject(widget)
    {
        setObjectName(QLatin1String(accessibleLinksName));
    }

    static AccessibleLinkData *of(const QWidget *widget)
    {
        return widget ? static_cast<AccessibleLinkData *>(widget->findChild<QObject *>(
                   QLatin1String(accessibleLinksName), Qt::FindDirectChildrenOnly))
                      : nullptr;
    }

    QString shown;
    QList<TextLink> links;
    int focused = -1;
};

// One link of a text: named by its words, its address as its value; pressing it follows it.
class LinkInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    LinkInterface(QWidget *text, int index) : text_(text), index_(index) { }

    bool isValid() const override
    {
        const AccessibleLinkData *data = AccessibleLinkData::of(text_);
        return data && index_ < data->links.size();
    }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(text_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QWindow *window() const override { return text_ ? text_->window()->windowHandle() : nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        readerAsks(t);
        if (!isValid())
            return QString();
        const TextLink &link = AccessibleLinkData::of(text_)->links.at(index_);
        switch (t) {
        case QAccessible::Name:
            return link.text;
        case QAccessible::Value:
            return link.target;
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        // Where in the text the link's words are drawn is Qt's to know: the text's whole box.
        return text_ ? QRect(text_->mapToGlobal(QPoint(0, 0)), text_->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!text_ || !text_->isVisible() || !isValid()) {
            state.invisible = true;
            return state;
        }
        state.focusable = true;
        state.linked = true;
        state.readOnly = true;
        state.focused = text_->hasFocus() && AccessibleLinkData::of(text_)->focused == index_;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        auto *label = qobject_cast<QLabel *>(text_.data());
        if (action != pressAction() || !label || !isValid())
            return;
        emit label->linkActivated(AccessibleLinkData::of(text_)->links.at(index_).target);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QWidget> text_;
    int index_;
};

// The pieces of a text read whole a reader was given from its caret on (a sentence, a
// paragraph, a word, a character) and whose end its caret has not reached yet: handed to speech,
// not yet said. Say-all asks a piece at the caret as it queues it, moves the caret to the piece's
// end once it was spoken and back to its start when it is cut short; a piece asked where the last
// one ends is the next in that queue. Kept beside its widget, for the text as it was asked.
class SaidAhead : public QObject {
public:
    explicit SaidAhead(QWidget *widget) : QObject(widget)
    {
        setObjectName(QLatin1String(accessibleSaidAheadName));
    }

    // The pieces of `widget` asked of `text`: none where the text changed since.
    static SaidAhead *of(QWidget *widget, const QString &text)
    {
        auto *ahead = static_cast<SaidAhead *>(widget->findChild<QObject *>(
            QLatin1String(accessibleSaidAheadName), Qt::FindDirectChildrenOnly));
        if (!ahead)
            ahead = new SaidAhead(widget);
        if (ahead->text_ != text) {
            ahead->text_ = text;
            ahead->pieces_.clear();
        }
        return ahead;
    }

    // A piece asked holding the caret: a reading starts there anew.
    void startAt(int start, int end) { pieces_ = {{start, end}}; }
    // A piece asked elsewhere: the next of the queue where it starts at the last one's end.
    void queue(int start, int end)
    {
        if (!pieces_.isEmpty() && pieces_.constLast().second == start && pieces_.size() < maxPieces)
            pieces_.append({start, end});
    }
    // The reader moved the caret from `from` to `to`: the pieces whose end it reached or passed
    // were said (given back for the rule); those behind the caret that it did not pass go.
    QList<QPair<int, int>> passed(int from, int to)
    {
        QList<QPair<int, int>> said;
        QList<QPair<int, int>> kept;
        for (const QPair<int, int> &piece : std::as_const(pieces_)) {
            if (from < piece.second && piece.second <= to)
                said.append(piece);
            else if (piece.second > to)
                kept.append(piece);
        }
        pieces_ = kept;
        return said;
    }

private:
    // A reader queues a few pieces ahead of speech at most; a longer chain is no reading.
    static constexpr qsizetype maxPieces = 64;
    QString text_;
    QList<QPair<int, int>> pieces_;
};

// A text with links: read as its words, its links its children.
class LinkTextInterface : public QAccessibleWidget {
public:
    explicit LinkTextInterface(QWidget *widget) : QAccessibleWidget(widget, QAccessible::StaticText)
    { }
    ~LinkTextInterface() override
    {
        for (QAccessible::Id id : std::as_const(links_))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        readerAsks(t);
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const AccessibleLinkData *data = AccessibleLinkData::of(widget());
            return data ? data->shown : QString();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        // While one of its links has the focus, the link is what is focused.
        const AccessibleLinkData *data = AccessibleLinkData::of(widget());
        if (data && data->focused >= 0)
            state.focused = false;
        return state;
    }
    int childCount() const override
    {
        const AccessibleLinkData *data = AccessibleLinkData::of(widget());
        return data ? int(data->links.size()) : 0;
    }
    QAccessibleInterface *child(int index) const override { return link(index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (qsizetype i = 0; i < links_.size(); ++i) {
            if (QAccessible::accessibleInterface(links_.at(i)) == child)
                return int(i);
        }
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        const AccessibleLinkData *data = AccessibleLinkData::of(widget());
        return data && widget()->hasFocus() ? link(data->focused) : nullptr;
    }

    // The link at `index`, made once and kept.
    QAccessibleInterface *link(int index) const
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (links_.size() <= index) {
            links_.append(QAccessible::registerAccessibleInterface(
                new LinkInterface(widget(), int(links_.size()))));
        }
        return QAccessible::accessibleInterface(links_.at(index));
    }

private:
    mutable QList<QAccessible::Id> links_;
};

// A text read whole (a message, a block of a draft or an article): read by its lines as drawn,
// its paragraphs, sentences, words and characters, with a caret a reader moves through it;
// read-only. What a reader is given of it for a unit it asked where the caret stands (the line,
// paragraph, sentence, word or character holding the caret), and the line where it puts the
// caret, is heard: the press rule counts it read (TLKeyboard::textHeard). A reader says the unit
// at its caret; one asked elsewhere (flat review asks every line in turn to lay out its own view
// and says one of them; mouse review; a cache), a span of its text asked by offsets and its runs
// of attributes are heard by no one: a reader takes those whether or not it says them.
class ReadTextInterface : public LinkTextInterface, public UnitsTextInterface {
public:
    explicit ReadTextInterface(QWidget *widget) : LinkTextInterface(widget) { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && read())
            return static_cast<QAccessibleTextInterface *>(this);
        return LinkTextInterface::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        readerAsks(t);
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && read())
            return read()->readText();
        return LinkTextInterface::text(t);
    }
    // A text the keys read says so: with the role set on it (an article read by keys), or, one
    // that takes the focus and moves its caret by the keys, as a read-only text box, as Qt gives
    // a read-only text edit: landing on it, a reader says its name and the line at its caret,
    // where a label is said whole, however long.
    QAccessible::Role role() const override
    {
        const QVariant set = widget()->property(accessibleRoleProperty);
        if (set.isValid())
            return QAccessible::Role(set.toInt());
        if (read() && read()->movesCaret() && widget()->focusPolicy() != Qt::NoFocus)
            return QAccessible::EditableText;
        return LinkTextInterface::role();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = LinkTextInterface::state();
        state.selectableText = true;
        state.multiLine = true;
        return state;
    }

    // The selection is the text's own (TLReadText::readSelected), told and never set from here.
    void selection(int selectionIndex, int *start, int *end) const override
    {
        *start = *end = 0;
        if (selectionIndex != 0 || selectionCount() == 0)
            return;
        const auto [from, to] = read()->readSelected();
        *start = int(from);
        *end = int(to);
    }
    int selectionCount() const override
    {
        const TLReadText *shown = read();
        if (!shown)
            return 0;
        const auto [from, to] = shown->readSelected();
        return to > from ? 1 : 0;
    }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }

    // The caret is the one the keys move (TLReadCaret): placed here, the view follows it.
    int cursorPosition() const override { return TLReadCaret::at(widget()); }
    void setCursorPosition(int position) override
    {
        const int from = TLReadCaret::at(widget());
        TLReadCaret::place(widget(), position);
        const TLReadText *shown = read();
        if (!shown)
            return;
        // The caret moved to a line: the reader says that line.
        const int to = TLReadCaret::at(widget());
        const TLWordLines::LineSpan line = shown->readLineNear(to);
        TLKeyboard::textHeard(widget(), line.start, line.start + line.length);
        // Moved to a piece's end or past it, the reader said the piece.
        for (const auto &[start, end] :
            SaidAhead::of(widget(), shown->readText())->passed(from, to))
            TLKeyboard::textHeard(widget(), start, end);
    }
    QString text(int start, int end) const override
    {
        readerAsked();
        return textSpan(unitsText(), start, end);
    }
    int characterCount() const override { return int(unitsText().size()); }

    // Where Qt draws each character, from its layout of the line (right-to-left runs drawn from
    // the right, a tab reaching its tab stop).
    QRect characterRect(int offset) const override
    {
        const TLReadText *shown = read();
        if (!shown)
            return {};
        offset = std::clamp(offset, 0, characterCount());
        const TLWordLines::LineSpan line = shown->readLineNear(offset);
        const qreal leading = shown->readCursorX(offset, false);
        qreal left = leading;
        qreal right = leading + 1;
        if (offset < line.start + line.length) {
            const qreal trailing = shown->readCursorX(offset, true);
            left = std::min(leading, trailing);
            right = std::max({leading, trailing, left + 1});
        }
        const QRect local
            = QRectF(left, line.rect.y(), right - left, line.rect.height()).toAlignedRect();
        return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const TLReadText *shown = read();
        const QPoint at = widget()->mapFromGlobal(point);
        if (!shown || !widget()->rect().contains(at))
            return -1;
        const std::optional<TLWordLines::LineSpan> line = shown->readLineAtY(at.y());
        if (!line)
            return -1;
        // The character drawn under the point; past the line's end, its last.
        const qsizetype found = shown->readCursorAt(line->start, at.x(), true);
        return int(TLTextUnits::characterStart(shown->readText(),
            std::min(found, line->start + std::max<qsizetype>(0, line->length - 1))));
    }
    // Where a reader asks to see a piece (say-all, the one it is about to say): its first line.
    void scrollToSubstring(int startIndex, int) override
    {
        TLReadCaret::revealAt(widget(), startIndex);
    }
    QString attributes(int, int *start, int *end) const override
    {
        return oneLookRun(characterCount(), start, end);
    }

protected:
    QString unitsText() const override
    {
        const TLReadText *shown = read();
        return shown ? shown->readText() : QString();
    }
    // The line as drawn; any other unit found in the text. Heard, either way.
    QString unitAround(int offset, QAccessible::TextBoundaryType boundary, int step, int *start,
        int *end) const override
    {
        if (boundary == QAccessible::LineBoundary)
            return lineAround(offset, step, start, end);
        const QString said = UnitsTextInterface::unitAround(offset, boundary, step, start, end);
        return heard(said, *start, *end, boundary);
    }

private:
    const TLReadText *read() const
    {
        const TLReadText *own = tlReadText(widget());
        return own && own->readByLine() ? own : nullptr;
    }

    // The line at `offset`, or the one `step` lines from it: as drawn, its trailing spaces and
    // line break included; heard. A long text is laid out only as far as the lines asked for.
    QString lineAround(int offset, int step, int *start, int *end) const
    {
        *start = *end = -1;
        const TLReadText *shown = read();
        if (!shown)
            return QString();
        const QString all = shown->readText();
        if (offset < 0 || offset > all.size())
            return QString();
        std::optional<TLWordLines::LineSpan> line = shown->readLineNear(offset);
        if (step == 0 && offset == all.size() && line->start + line->length < offset)
            return QString(); // past the last line's end
        if (step != 0)
            line = step < 0 ? shown->readLineBefore(*line) : shown->readLineAfter(*line);
        if (!line)
            return QString();
        *start = int(line->start);
        // A line runs to where the next starts, its paragraph's break too: a reader walking by
        // line then steps over every character, however the layout counts the break.
        const std::optional<TLWordLines::LineSpan> next = shown->readLineAfter(*line);
        *end = next ? int(std::clamp(next->start, line->start + line->length, all.size()))
                    : int(all.size());
        return heard(all.mid(*start, *end - *start), *start, *end, QAccessible::LineBoundary);
    }

    // A line asked at the caret is said whole. Any other unit is handed to speech whole and said
    // over seconds, which a key cuts short: at the question, only what of it lies on the caret's
    // line is heard; the rest once the reader's caret reaches the piece's end (`SaidAhead`).
    QString heard(
        const QString &said, int start, int end, QAccessible::TextBoundaryType boundary) const
    {
        const TLReadText *shown = read();
        if (!shown || boundary == QAccessible::NoBoundary || start < 0 || end <= start)
            return said;
        const int caret = TLReadCaret::at(widget());
        const bool holdsCaret
            = start <= caret && (caret < end || (caret == end && end == characterCount()));
        if (boundary == QAccessible::LineBoundary) {
            if (holdsCaret)
                TLKeyboard::textHeard(widget(), start, end);
            return said;
        }
        SaidAhead *ahead = SaidAhead::of(widget(), shown->readText());
        if (!holdsCaret) {
            ahead->queue(start, end);
            return said;
        }
        const TLWordLines::LineSpan line = shown->readLineNear(caret);
        TLKeyboard::textHeard(widget(), std::max<qsizetype>(start, line.start),
            std::min<qsizetype>(end, line.start + line.length));
        ahead->startAt(start, end);
        return said;
    }
};

// A one-line field. Qt's own interface reads a field's placeholder as its description when it has
// none, so an empty field sounds filled ("Email text. jane@example.com.") and a filled one gets a
// second value. Here the description is only the one set on the field (or its tooltip), and the
// placeholder is the field's hint, given while the field is empty, where the reader says so.
class FieldInterface : public QAccessibleWidget,
                       public UnitsTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit FieldInterface(QLineEdit *field) : QAccessibleWidget(field, QAccessible::EditableText)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        readerAsks(t);
        switch (t) {
        case QAccessible::Value:
            if (field()->echoMode() == QLineEdit::NoEcho)
                return QString();
            return field()->displayText();
        case QAccessible::Description: {
            QString description = field()->accessibleDescription();
            if (description.isEmpty())
                description = field()->toolTip();
            return description;
        }
        case QAccessible::Help:
            if (field()->text().isEmpty() && !field()->placeholderText().isEmpty())
                return field()->placeholderText();
            return QAccessibleWidget::text(t);
        default:
            return QAccessibleWidget::text(t);
        }
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        field()->setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int *start, int *end) const override
    {
        *start = *end = 0;
        if (selectionIndex != 0 || !field()->hasSelectedText())
            return;
        *start = field()->selectionStart();
        *end = *start + int(field()->selectedText().size());
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int start, int end) override
    {
        if (selectionIndex == 0)
            field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        readerAsked();
        return textSpan(unitsText(), start, end);
    }
    int characterCount() const override { return int(unitsText().size()); }
    QRect characterRect(int offset) const override
    {
        // Measured from the caret, which the field tells: it knows how far its text is scrolled.
        const QString shown = field()->displayText();
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics metrics = field()->fontMetrics();
        const int cursor = field()->cursorPosition();
        offset = std::clamp(offset, 0, int(shown.size()));
        const int x = offset >= cursor
            ? caret.x() + metrics.horizontalAdvance(shown.mid(cursor, offset - cursor))
            : caret.x() - metrics.horizontalAdvance(shown.mid(offset, cursor - offset));
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
        const QRect rect(x, caret.y(), width, caret.height());
        return QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int endIndex) override { field()->setCursorPosition(endIndex); }
    QString attributes(int, int *start, int *end) const override
    {
        return oneLookRun(characterCount(), start, end);
    }

    void deleteText(int start, int end) override
    {
        const QString value = field()->text();
        field()->setText(value.left(start) + value.mid(end));
    }
    void insertText(int offset, const QString &text) override
    {
        const QString value = field()->text();
        field()->setText(value.left(offset) + text + value.mid(offset));
    }
    void replaceText(int start, int end, const QString &text) override
    {
        const QString value = field()->text();
        field()->setText(value.left(start) + text + value.mid(end));
    }

protected:
    QString unitsText() const override { return text(QAccessible::Value); }

private:
    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
};

// Whether the class named `key` is one of ours drawn over a plain Qt base: Qt's interface for
// that base would describe none of what it draws. Classes over Qt widgets with content of their
// own (labels, fields, lists, dialogs) keep Qt's interfaces.
bool accessibleOwnsClass(const QString &key, const QObject *object)
{
    // Our button classes without a meta-object of their own, and plain widgets: the interface
    // adds to Qt's only what properties set on them say, so it may be made before they are set.
    if (key == QLatin1String("QAbstractButton") || key == QLatin1String("QWidget"))
        return true;
    // A stack of pages is a holder like any other: Qt's interface gives it a role of its own,
    // which a screen reader says ("layered pane") each time the focus enters one.
    if (key == QLatin1String("QStackedWidget"))
        return true;
    if (!key.startsWith(QLatin1String("tolvane::")))
        return false;
    const QMetaObject *base = object->metaObject();
    while (base && QLatin1String(base->className()).startsWith(QLatin1String("tolvane::")))
        base = base->superClass();
    if (!base)
        return false;
    const QLatin1String name(base->className());
    return name == QLatin1String("QWidget") || name == QLatin1String("QAbstractButton")
        || name == QLatin1String("QPushButton") || name == QLatin1String("QFrame")
        || name == QLatin1String("QStackedWidget");
}

QAccessibleInterface *accessibleFactory(const QString &key, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (key == QLatin1String("QComboBox"))
        return widget ? new ComboInterface(static_cast<QComboBox *>(widget)) : nullptr;
    if (key == QLatin1String("QLineEdit"))
        return widget ? new FieldInterface(static_cast<QLineEdit *>(widget)) : nullptr;
    if (const TLReadText *read = tlReadText(widget); read && read->readByLine())
        return new ReadTextInterface(widget);
    if (AccessibleLinkData::of(widget))
        return new LinkTextInterface(widget);
    if (!widget || !accessibleOwnsClass(key, object))
        return nullptr;
    if (AccessibleTableData::of(widget))
        return new TableInterface(widget);
    return new ControlInterface(widget);
}

EventWatcher &accessibleWatcher()
{
    static EventWatcher watcher;
    return watcher;
}

void accessibleWatch(QWidget *widget, QAccessible::Event type)
{
    if (const EventWatcher &watcher = accessibleWatcher()) {
        const AskedBy own(Asker::program);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        watcher(widget, type, iface ? iface->text(QAccessible::Name) : QString());
    }
}

DeliveryWatcher &accessibleDeliveryWatcher()
{
    static DeliveryWatcher watcher;
    return watcher;
}

// The order events reach the screen reader in. A text field's caret moves as it takes the focus
// (Qt selects a field's text as Tab enters it, before it says the field is focused) or just
// before (a screen places the caret, then focuses the field); a reader that hears of the caret
// first takes the field as focused already and says nothing of the focus that follows. So what
// a text tells of its caret and selection waits while the text is not yet said to be focused:
// until it is, or until the event loop turns, when only the focused text's goes on.
//
// The focus itself waits too. A change of screen passes it through controls about to go (the
// button that opened a closing dialog, a card being rebuilt, a picker being removed) before it
// lands; a reader says each control it hears focused, a removed one included. So the focus is
// told once the loop has turned and what was deleted on the way is gone, and only where it is
// then.
struct AccessibleEventOrder {
    struct Held {
        QPointer<QObject> object;
        QAccessible::Event type;
        int cursor = 0;
        int start = 0;
        int end = 0;
    };
    // A focus not yet told: an object's (with the item inside it, for a view), or an interface's
    // that stands for no object of its own (a link inside a text).
    struct HeldFocus {
        QPointer<QObject> object;
        int child = -1;
        QAccessible::Id id = 0;
        QPointer<QObject> owner; // the widget holding the keyboard's focus for it
    };
    QPointer<QObject> focus; // what was last said to be focused
    QList<Held> held;
    QList<HeldFocus> heldFocus;
    bool releaseQueued = false;
};

AccessibleEventOrder &accessibleEventOrder()
{
    static AccessibleEventOrder order;
    return order;
}

// Passes `event` on to the platform, which Qt does only while no handler is installed.
void accessibleDeliver(QAccessibleEvent *event)
{
    // The bridge asks what it tells its clients (a new name's words); no client asked it.
    const AskedBy own(Asker::program);
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(handler);
    if (const DeliveryWatcher &watcher = accessibleDeliveryWatcher())
        watcher(event->object(), event->type(), event->child());
}

// Delivers what waits for `object` (every object's, when null) in the order it came.
void accessibleRelease(QObject *object)
{
    AccessibleEventOrder &order = accessibleEventOrder();
    QList<AccessibleEventOrder::Held> ready;
    for (auto it = order.held.begin(); it != order.held.end();) {
        if (!object || it->object == object) {
            ready.append(*it);
            it = order.held.erase(it);
        } else {
            ++it;
        }
    }
    for (const AccessibleEventOrder::Held &held : std::as_const(ready)) {
        if (!held.object)
            continue;
        if (held.type == QAccessible::TextCaretMoved) {
            QAccessibleTextCursorEvent event(held.object, held.cursor);
            accessibleDeliver(&event);
        } else {
            QAccessibleTextSelectionEvent event(held.object, held.start, held.end);
            accessibleDeliver(&event);
        }
    }
}

// Whether the focus `held` is still there to be told: neither deleted nor hidden since.
bool accessibleFocusStands(const AccessibleEventOrder::HeldFocus &held)
{
    if (held.id) {
        QAccessibleInterface *iface = QAccessible::accessibleInterface(held.id);
        return iface && iface->isValid() && !iface->state().invisible;
    }
    if (!held.object)
        return false;
    const auto *widget = qobject_cast<QWidget *>(held.object.data());
    return !widget || widget->isVisible();
}

// Tells `held` as focused, and what its text told of its caret and selection meanwhile.
void accessibleTellFocus(const AccessibleEventOrder::HeldFocus &held)
{
    AccessibleEventOrder &order = accessibleEventOrder();
    if (held.id) {
        QAccessibleInterface *iface = QAccessible::accessibleInterface(held.id);
        QAccessibleEvent event(iface, QAccessible::Focus);
        accessibleDeliver(&event);
        order.focus = nullptr;
        return;
    }
    QAccessibleEvent event(held.object, QAccessible::Focus);
    event.setChild(held.child);
    accessibleDeliver(&event);
    order.focus = held.object;
    accessibleRelease(held.object);
}

// Tells the one focus of those waiting that still stands, where the keyboard's focus is if any
// of them is there, else the latest; the others are dropped.
void accessibleReleaseFocus()
{
    AccessibleEventOrder &order = accessibleEventOrder();
    const QList<AccessibleEventOrder::HeldFocus> held = std::exchange(order.heldFocus, {});
    const AccessibleEventOrder::HeldFocus *chosen = nullptr;
    QObject *keyboard = QApplication::focusWidget();
    for (auto it = held.crbegin(); it != held.crend(); ++it) {
        if (!accessibleFocusStands(*it))
            continue;
        if (!chosen)
            chosen = &*it;
        if (keyboard && it->owner == keyboard) {
            chosen = &*it;
            break;
        }
    }
    if (chosen)
        accessibleTellFocus(*chosen);
}

// How many events went to the screen reader lately, to tell a burst: a reader flooded with events
// drops some (100 at once), and words said among them may be the ones dropped.
struct AccessibleBurst {
    QElapsedTimer clock;
    QList<qint64> sent; // when each recent event went, oldest first
};

AccessibleBurst &accessibleBurst()
{
    static AccessibleBurst burst;
    if (!burst.clock.isValid())
        burst.clock.start();
    return burst;
}

// Words said within this long after a burst's events are among them.
constexpr qint64 burstReachMs = 500;
// Events within that reach that make a burst: a reader with more than 50 events waiting drops
// the notifications among them (a focus landing with a rebuilt page sends dozens).
constexpr qsizetype burstEvents = 50;
// A burst is over once no event went for this long.
constexpr int burstQuietMs = 250;
// How long a screen reader takes in each event of a burst: it asks the program about each one as
// it arrives (its role, its source), and only then turns to what waits in its queue. Words that
// reach it before it took in the whole burst join the flood it prunes, however quiet the program
// has been meanwhile (a reject's 150 to 190 events took a reader up to a second).
constexpr qint64 readerIntakeMs = 8;

void accessibleBurstNote()
{
    AccessibleBurst &burst = accessibleBurst();
    const qint64 now = burst.clock.elapsed();
    burst.sent.append(now);
    // Only what a burst's reach can still count is kept.
    while (burst.sent.size() > 4 * burstEvents
        || (!burst.sent.isEmpty() && burst.sent.first() < now - 4 * burstReachMs))
        burst.sent.removeFirst();
}

// How many events went in the burst still under way at `now`: those within its reach, back to
// the last quiet (a reader has caught up with what went before it).
qsizetype accessibleBurstUnderWay(qint64 now)
{
    const QList<qint64> &sent = accessibleBurst().sent;
    qsizetype count = 0;
    qint64 after = now;
    for (auto at = sent.crbegin(); at != sent.crend(); ++at) {
        if (after - *at >= burstQuietMs || now - *at > burstReachMs)
            break;
        ++count;
        after = *at;
    }
    return count;
}

// When a screen reader will have taken in the last burst (events with no quiet between them):
// 0 for fewer than a burst's events, which no reader prunes.
qint64 accessibleBurstTakenIn()
{
    const QList<qint64> &sent = accessibleBurst().sent;
    qsizetype count = 0;
    qint64 first = 0;
    for (auto at = sent.crbegin(); at != sent.crend(); ++at) {
        if (count > 0 && first - *at >= burstQuietMs)
            break;
        ++count;
        first = *at;
    }
    return count < burstEvents ? 0 : first + count * readerIntakeMs;
}

// Releases what waits as the loop turns, after what the turn posted: a posted event of low
// priority goes behind every other one posted before it is handled, so a control deleted later in
// the turn that focused it is gone by then.
class AccessibleReleaser : public QObject {
public:
    static void queue()
    {
        AccessibleEventOrder &order = accessibleEventOrder();
        static QPointer<AccessibleReleaser> releaser;
        if (!qApp)
            return;
        if (!releaser) {
            // A release posted to one gone with its application never comes.
            releaser = new AccessibleReleaser(qApp);
            order.releaseQueued = false;
        }
        if (order.releaseQueued)
            return;
        order.releaseQueued = true;
        QCoreApplication::postEvent(releaser, new QEvent(type()), Qt::LowEventPriority);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != type())
            return QObject::event(event);
        AccessibleEventOrder &order = accessibleEventOrder();
        order.releaseQueued = false;
        accessibleReleaseFocus();
        // What a text told of its caret while it was not focused goes no further: a reader
        // takes a text whose caret moves as where the focus is, and would not say the text when
        // its focus comes in a later turn (a reply field set up before the conversation's
        // focus lands in it).
        QObject *keyboard = QApplication::focusWidget();
        order.held.removeIf([&](const AccessibleEventOrder::Held &held) {
            return held.object != keyboard && held.object != order.focus;
        });
        accessibleRelease(nullptr);
        return true;
    }

private:
    using QObject::QObject;

    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
};

} // namespace

void deliver(QAccessibleEvent *event)
{
    const AskedBy own(Asker::program);
    accessibleBurstNote();
    AccessibleEventOrder &order = accessibleEventOrder();
    QObject *object = event->object();
    switch (event->type()) {
    case QAccessible::TableModelChanged:
        // Qt has told the table's interface already, before this handler; the platform takes
        // nothing from it, and passing it on would tell the table twice.
        return;
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        // A text telling of its caret while its focus waits is where the focus is: the focus is
        // told now, so that what it tells goes at once, as typing needs.
        if (object && !order.heldFocus.isEmpty() && order.heldFocus.last().object == object) {
            accessibleTellFocus(std::exchange(order.heldFocus, {}).last());
        }
        if (object && (object != order.focus || !order.heldFocus.isEmpty())) {
            AccessibleEventOrder::Held held{object, event->type()};
            if (event->type() == QAccessible::TextCaretMoved) {
                held.cursor = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
            } else {
                const auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
                held.start = selection->selectionStart();
                held.end = selection->selectionEnd();
            }
            order.held.append(held);
            AccessibleReleaser::queue();
            return;
        }
        break;
    case QAccessible::Focus: {
        AccessibleEventOrder::HeldFocus held;
        if (object) {
            held.object = object;
            held.child = event->child();
            held.owner = object;
            // A table that takes the focus has it on one cell: that cell is what is read.
            if (const AccessibleTableData *table = held.child < 0 && object->isWidgetType()
                    ? AccessibleTableData::of(static_cast<QWidget *>(object))
                    : nullptr)
                held.child = table->currentIndex();
            // A combo box's list opens on its current item, which the reader says with the list:
            // told as the list alone, the item would go unsaid until the keys move.
            if (held.child < 0 && comboOfList(object))
                held.child = currentItemChild(static_cast<QAbstractItemView *>(object));
        } else if (QAccessibleInterface *iface = event->accessibleInterface()) {
            held.id = QAccessible::uniqueId(iface);
            QAccessibleInterface *parent = iface->parent();
            held.owner = parent ? parent->object() : nullptr;
        } else {
            return;
        }
        order.heldFocus.append(held);
        AccessibleReleaser::queue();
        return;
    }
    default:
        break;
    }
    accessibleDeliver(event);
}

namespace {

void accessibleSend(QWidget *widget, QAccessible::Event type)
{
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
    accessibleWatch(widget, type);
}

// The window's spoken lines: objects with the notification role, which the screen reader says
// (role and name) each time one comes on screen. An alert event, or a new name on anything but
// the focus, is dropped on the way or ignored; a notification shown inside the window is not.
// Each one pixel in the corner, drawing nothing, taking no click or focus, and never an alert: a
// window with an alert among its children is read as having an unfocused dialog.
//
// Each words go on a line of their own: a reader asks a line's name only once it comes to the
// line's showing, a moment later (a second or more while it takes in a burst of events), and a
// line named anew meanwhile would give it the later words twice and the earlier never ("Rejected"
// lost to the refusal of a Return on the next draft). The lines are used in turn, the one said
// longest ago next: a line is named anew only after `spokenLines` other words.
constexpr qsizetype spokenLines = 8;
constexpr char spokenLineName[] = "tlAnnouncement";
constexpr char spokenTurnProperty[] = "tlSpokenTurn";

QWidget *windowAnnouncer(QWidget *window)
{
    static quint64 turn = 0;
    const QList<QWidget *> lines = window->findChildren<QWidget *>(
        QLatin1String(spokenLineName), Qt::FindDirectChildrenOnly);
    QWidget *said = nullptr;
    if (lines.size() < spokenLines) {
        said = new QWidget(window);
        said->setObjectName(QLatin1String(spokenLineName));
        said->setFocusPolicy(Qt::NoFocus);
        said->setAttribute(Qt::WA_TransparentForMouseEvents);
        said->setGeometry(0, 0, 1, 1);
        setRole(said, QAccessible::Notification);
        said->setProperty(accessibleSpokenLineProperty, true);
        said->hide();
    } else {
        said = *std::min_element(lines.cbegin(), lines.cend(), [](QWidget *a, QWidget *b) {
            return a->property(spokenTurnProperty).toULongLong()
                < b->property(spokenTurnProperty).toULongLong();
        });
    }
    said->setProperty(spokenTurnProperty, ++turn);
    return said;
}

// Shows a spoken line of `window` named `text`.
void speak(QWidget *window, const QString &text)
{
    QWidget *said = windowAnnouncer(window);
    said->hide();
    said->setAccessibleName(text);
    said->lower();
    said->show();
    accessibleWatch(said, QAccessible::ObjectShow);
}

// Words said while a burst of events goes to the reader, or before it took that burst in, wait
// until the events have quieted down and the reader took them in, and are said then, once: a reader
// flooded with events drops what it is told meanwhile, and one told the words twice (in the burst
// and again after it) says them twice whenever it was not flooded. Words said in the quiet are said
// at once.
class AccessibleAfterBurst : public QObject {
public:
    // Whether `text` waits for the quiet (a burst is under way); said then.
    static bool holds(QWidget *window, const QString &text)
    {
        if (!qApp || !bridgeOn())
            return false;
        AccessibleAfterBurst *waits = one();
        const qint64 now = accessibleBurst().clock.elapsed();
        if (waits->waiting_.isEmpty() && accessibleBurstUnderWay(now) < burstEvents
            && now >= accessibleBurstTakenIn())
            return false;
        // Behind what waits already, in the order it was said.
        waits->waiting_.append({window, text, now});
        waits->timer_.start(burstQuietMs);
        return true;
    }
    static bool pending() { return one()->timer_.isActive(); }

private:
    struct Said {
        QPointer<QWidget> window;
        QString text;
        qint64 at = 0;
    };

    explicit AccessibleAfterBurst(QObject *parent) : QObject(parent)
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &AccessibleAfterBurst::check);
    }

    static AccessibleAfterBurst *one()
    {
        static QPointer<AccessibleAfterBurst> waits;
        if (!waits)
            waits = new AccessibleAfterBurst(qApp);
        return waits;
    }

    void check()
    {
        const AccessibleBurst &burst = accessibleBurst();
        const qint64 now = burst.clock.elapsed();
        const qint64 last = burst.sent.isEmpty() ? 0 : burst.sent.last();
        // Still going: asked again once it is quiet.
        if (now - last < burstQuietMs) {
            timer_.start(int(burstQuietMs - (now - last)));
            return;
        }
        // Quiet here, while the reader still takes in the burst.
        if (const qint64 takenIn = accessibleBurstTakenIn(); now < takenIn) {
            timer_.start(int(takenIn - now));
            return;
        }
        const QList<Said> said = std::exchange(waiting_, {});
        for (const Said &each : said) {
            if (each.window && each.window->isVisible())
                speak(each.window, each.text);
        }
    }

    QTimer timer_;
    QList<Said> waiting_;
};

// Says `text` in the window `context` is in: its spoken line is named `text` and comes on screen
// again, so the same text twice is said twice.
void say(QWidget *context, const QString &text)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window || !window->isVisible() || text.trimmed().isEmpty())
        return;
    if (!AccessibleAfterBurst::holds(window, text))
        speak(window, text);
}

// Says what waits to be said after a landing (see announceAfterLanding) once no focus waits to be
// told: posted behind what the turn posted, the focus's release among it, and again behind a
// release posted meanwhile (a landing that came after the confirmation was asked for).
class AccessibleAfterLanding : public QObject {
public:
    static void add(QWidget *context, const QString &text)
    {
        if (!qApp || !context || text.trimmed().isEmpty())
            return;
        waiting().append({context, text});
        queue();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != type())
            return QObject::event(event);
        queued_ = false;
        const AccessibleEventOrder &order = accessibleEventOrder();
        if (!order.heldFocus.isEmpty() || order.releaseQueued) {
            queue();
            return true;
        }
        const QList<Waiting> said = std::exchange(waiting(), {});
        for (const Waiting &each : said) {
            if (each.context)
                say(each.context, each.text);
        }
        return true;
    }

private:
    using QObject::QObject;

    struct Waiting {
        QPointer<QWidget> context;
        QString text;
    };
    static QList<Waiting> &waiting()
    {
        static QList<Waiting> texts;
        return texts;
    }

    static void queue()
    {
        static QPointer<AccessibleAfterLanding> one;
        if (!one)
            one = new AccessibleAfterLanding(qApp);
        if (one->queued_)
            return;
        one->queued_ = true;
        QCoreApplication::postEvent(one, new QEvent(type()), Qt::LowEventPriority);
    }

    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    bool queued_ = false;
};

QString accessibleNameOf(QWidget *widget)
{
    const AskedBy own(Asker::program);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Says its widget each time it comes on screen.
class AlertWatch : public QObject {
public:
    explicit AlertWatch(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const QString alert = widget->property(accessibleAlertProperty).toString();
        if (!alert.isEmpty())
            say(widget, alert);
        else if (widget->property(accessibleStatusProperty).toBool())
            say(widget, accessibleNameOf(widget));
        return false;
    }
};

} // namespace

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleFactory);
    QAccessible::installUpdateHandler(deliver);
    static AccessibleActivation activation;
    QAccessible::installActivationObserver(&activation);
    if (QAccessible::isActive())
        AccessibleActivation::followBridgeCalls();
}

void remake(QWidget *widget)
{
    if (QAccessibleInterface *iface
        = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void setRole(QWidget *widget, QAccessible::Role role)
{
    widget->setProperty(accessibleRoleProperty, int(role));
}

void setSelected(QWidget *widget, bool selected)
{
    const QVariant before = widget->property(accessibleSelectedProperty);
    if (before.isValid() && before.toBool() == selected)
        return;
    widget->setProperty(accessibleSelectedProperty, selected);
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
    accessibleWatch(widget, QAccessible::StateChanged);
}

void setWrites(QWidget *control)
{
    control->setProperty(accessibleWritesProperty, true);
}

bool writes(const QWidget *control)
{
    return control && control->property(accessibleWritesProperty).toBool();
}

void setKeyBinding(QWidget *widget, const QKeySequence &keys)
{
    widget->setProperty(accessibleKeysProperty, QVariant::fromValue(keys));
}

QKeySequence keyBinding(const QWidget *widget)
{
    return widget->property(accessibleKeysProperty).value<QKeySequence>();
}

void setAlert(QWidget *widget, const QString &text)
{
    setRole(widget, QAccessible::AlertMessage);
    if (!widget->property(accessibleAlertProperty).isValid()
        && !widget->property(accessibleStatusProperty).toBool())
        new AlertWatch(widget);
    widget->setProperty(accessibleAlertProperty, text);
}

void setToldAlert(QWidget *widget, const QString &text)
{
    setRole(widget, QAccessible::AlertMessage);
    widget->setProperty(accessibleAlertProperty, text);
}

void announce(QWidget *widget, const QString &text)
{
    const bool renamed = widget->property(accessibleAlertProperty).toString() != text;
    setAlert(widget, text);
    if (!renamed || text.isEmpty() || !widget->isVisible())
        return;
    accessibleSend(widget, QAccessible::NameChanged);
    say(widget, text);
}

void announceStatus(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return;
    say(widget, accessibleNameOf(widget));
}

void setStatus(QWidget *widget)
{
    if (widget->property(accessibleStatusProperty).toBool())
        return;
    widget->setProperty(accessibleStatusProperty, true);
    if (!widget->property(accessibleAlertProperty).isValid())
        new AlertWatch(widget);
}

void announceInWindow(QWidget *context, const QString &text)
{
    say(context, text);
}

void announceAfterLanding(QWidget *context, const QString &text)
{
    AccessibleAfterLanding::add(context, text);
}

void setTable(QWidget *widget, const QStringList &columns, const QList<QStringList> &rows,
    std::function<QRect(int row, int column)> cellRect)
{
    AccessibleTableData *data = AccessibleTableData::of(widget);
    const bool made = !data;
    if (made)
        data = new AccessibleTableData(widget);
    data->columns = columns;
    data->rows = rows;
    data->cellRect = std::move(cellRect);
    if (made) {
        // An interface made before the table was set describes a plain widget.
        QAccessible::deleteAccessibleInterface(
            QAccessible::uniqueId(QAccessible::queryAccessibleInterface(widget)));
    } else {
        QAccessibleTableModelChangeEvent event(
            widget, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    }
}

void setTableCurrent(QWidget *widget, int row, int column)
{
    AccessibleTableData *data = AccessibleTableData::of(widget);
    if (!data || (data->currentRow == row && data->currentColumn == column))
        return;
    data->currentRow = row;
    data->currentColumn = column;
    if (!widget->hasFocus())
        return;
    // Sent as Qt sends a widget's focus, through the same delivery.
    QAccessibleEvent event(widget, QAccessible::Focus);
    event.setChild(data->currentIndex());
    deliver(&event);
}

void setValue(QWidget *widget, QAccessible::Role role, double current, double minimum,
    double maximum, const QString &text)
{
    setRole(widget, role);
    const QVariant before = widget->property(accessibleValueProperty);
    widget->setProperty(accessibleMinimumProperty, minimum);
    widget->setProperty(accessibleMaximumProperty, maximum);
    widget->setProperty(accessibleValueTextProperty, text);
    widget->setProperty(accessibleValueProperty, current);
    if (before.isValid() && before.toDouble() != current) {
        QAccessibleValueChangeEvent event(widget, current);
        QAccessible::updateAccessibility(&event);
        accessibleWatch(widget, QAccessible::ValueChanged);
    }
}

void setLinks(QWidget *text, const QString &shown, const QList<TextLink> &links)
{
    AccessibleLinkData *data = AccessibleLinkData::of(text);
    if (!data) {
        data = new AccessibleLinkData(text);
        // An interface made before the links were set describes a plain label.
        QAccessible::deleteAccessibleInterface(
            QAccessible::uniqueId(QAccessible::queryAccessibleInterface(text)));
    }
    data->shown = shown;
    data->links = links;
    if (data->focused >= links.size())
        data->focused = -1;
}

void setFocusedLink(QWidget *text, int index)
{
    AccessibleLinkData *data = AccessibleLinkData::of(text);
    if (!data)
        return;
    if (index < 0 || index >= data->links.size())
        index = -1;
    if (data->focused == index)
        return;
    data->focused = index;
    if (index < 0 || !text->hasFocus())
        return;
    auto *iface = static_cast<LinkTextInterface *>(QAccessible::queryAccessibleInterface(text));
    if (QAccessibleInterface *link = iface ? iface->link(index) : nullptr) {
        const AskedBy own(Asker::program);
        QAccessibleEvent event(link, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
        if (const EventWatcher &watcher = accessibleWatcher())
            watcher(text, QAccessible::Focus, link->text(QAccessible::Name));
    }
}

int focusedLink(const QWidget *text)
{
    const AccessibleLinkData *data = AccessibleLinkData::of(text);
    return data ? data->focused : -1;
}

void setEventWatcher(EventWatcher watcher)
{
    accessibleWatcher() = std::move(watcher);
}

void caretInstalled(QWidget *text)
{
    setRole(text, QAccessible::EditableText);
    remake(text);
}

void caretMoved(QWidget *text, int offset)
{
    accessibleWatch(text, QAccessible::TextCaretMoved);
    if (!bridgeOn())
        return;
    QAccessibleTextCursorEvent event(text, offset);
    deliver(&event);
}

void setDeliveryWatcher(DeliveryWatcher watcher)
{
    accessibleDeliveryWatcher() = std::move(watcher);
    // A bridge come on or gone off anew: no reader known on it yet.
    accessibleReader().forget();
}

bool repeatPending()
{
    return AccessibleAfterBurst::pending();
}

bool bridgeOn()
{
    return QAccessible::isActive() || bool(accessibleDeliveryWatcher());
}

bool readerListens()
{
    AccessibleReader &reader = accessibleReader();
    if (!bridgeOn())
        return false;
    if (!reader.setting && qApp) {
        reader.setting = new ScreenReaderSetting(reader.service, qApp);
        QObject::connect(reader.setting, &ScreenReaderSetting::wentOff, reader.setting,
            [] { accessibleReader().forget(); });
    }
    return reader.asked || (reader.clients && reader.clients->any())
        || (reader.setting && reader.setting->enabled());
}

AskedBy::AskedBy(Asker asker, const QString &client)
    : before_(std::exchange(accessibleAsker().asker, asker)),
      beforeClient_(std::exchange(accessibleAsker().client, client))
{ }

AskedBy::~AskedBy()
{
    accessibleAsker().asker = before_;
    accessibleAsker().client = beforeClient_;
}

bool bridgeCall(const QObject *receiver, const QEvent *event)
{
    // Qt's bridge answers its clients through one object of the bus's virtual kind (it stands
    // for every path of the application's tree); each call reaches it as a posted meta-call.
    return event->type() == QEvent::MetaCall && qobject_cast<const QDBusVirtualObject *>(receiver);
}

void followClientsOn(const QString &connection)
{
    AccessibleReader &reader = accessibleReader();
    reader.clientsBus = connection;
    delete reader.clients;
}

void useScreenReaderSetting(const QString &service)
{
    AccessibleReader &reader = accessibleReader();
    reader.service = service;
    delete reader.setting;
}

} // namespace tolvane::TLAccessible
