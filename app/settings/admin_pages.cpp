#include "app/settings/admin_pages.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/reveal_sheet.h"
#include "app/settings/admin_style.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_text.h"

#include "core/async/work.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

TLLabel *adminNote(const QString &text, qreal size, const TLColor &color)
{
    auto *label = new TLLabel(text, TLFont::font(size), color);
    label->setWordWrap(true);
    return label;
}

TLButton *adminButton(const QString &title, const QString &objectName, bool reject)
{
    auto *button = new TLButton(title,
        {reject ? TLButtonStyle::Kind::reject : TLButtonStyle::Kind::secondary,
            TLButtonStyle::Size::regular});
    button->setObjectName(objectName);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // What takes something away writes, and names what it takes.
    if (reject)
        TLAccessible::setWrites(button);
    return button;
}

QWidget *adminLine(std::initializer_list<QWidget *> parts, int gap)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    for (QWidget *part : parts) {
        if (part)
            row->addWidget(part, 0, Qt::AlignVCenter);
        else
            row->addStretch(1);
    }
    return line;
}

QWidget *adminLabelled(const QString &label, QWidget *control)
{
    const AdminStyle::Rows &style = AdminStyle::rows;
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.labelGap);
    auto *title = new TLLabel(label, TLFont::font(style.labelSize, QFont::Medium), TL::textBody);
    title->setWordWrap(true);
    title->setBuddy(control);
    control->setAccessibleName(label);
    column->addWidget(title);
    column->addWidget(control, 0, Qt::AlignLeft);
    return box;
}

void adminFitPicker(QComboBox *picker)
{
    qsizetype longest = 0;
    for (int i = 0; i < picker->count(); ++i)
        longest = std::max(longest, picker->itemText(i).size());
    picker->setMinimumContentsLength(int(longest) + 1);
}

namespace {

// What marks the rows of a list a write may take away, and where the keys land in it.
constexpr char adminListProperty[] = "adminList";
constexpr char adminKeyProperty[] = "adminListKey";
constexpr char adminNameProperty[] = "adminListName";
constexpr char adminEndProperty[] = "adminListEnd";

// The focus ring of a label that takes the keys, drawn around its text in the room beside it,
// so the text stays on the line of what is under it. A see-through widget over the nearest parent
// with that room (a card's inner margin, the page's) that follows the label wherever it moves.
class AdminKeysRing : public QWidget {
public:
    explicit AdminKeysRing(QWidget *label) : QWidget(label), label_(label)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        label->installEventFilter(this);
        // Once over another parent, it goes with the label all the same.
        connect(label, &QObject::destroyed, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            follow();
            break;
        case QEvent::Paint:
            // The label repaints when its ring comes or goes; only then is the ring repainted,
            // as repainting it repaints the label under it.
            if (watched == label_ && TLFocus::visible(label_) != drawn_)
                update();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        drawn_ = label_ && TLFocus::visible(label_);
        if (!drawn_)
            return;
        QPainter painter(this);
        TLFocus::paintRing(painter, QRectF(rect()), TLRadius::tag, label_);
    }

private:
    void follow()
    {
        if (!label_ || !label_->isVisible() || !label_->parentWidget()) {
            hide();
            return;
        }
        const int room = AdminStyle::rows.ringRoom;
        const QRect around = label_->rect().adjusted(-room, -room, room, room);
        QWidget *over = label_->parentWidget();
        QRect ring = around.translated(label_->pos());
        // The parents on the way move the label without telling it: they are followed too.
        while (!over->rect().contains(ring) && over->parentWidget() && !over->isWindow()) {
            over->installEventFilter(this);
            over = over->parentWidget();
            ring = QRect(label_->mapTo(over, around.topLeft()), around.size());
        }
        if (parentWidget() != over)
            setParent(over);
        setGeometry(ring);
        raise();
        show();
    }

    QPointer<QWidget> label_;
    bool drawn_ = false;
};

bool adminCanLand(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled()
        && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The rows of `list` inside `area`, in the order they are shown.
QList<QWidget *> adminRows(const QWidget *area, const QString &list)
{
    QList<QWidget *> rows;
    for (QWidget *widget : area->findChildren<QWidget *>()) {
        if (widget->property(adminListProperty).toString() == list)
            rows.append(widget);
    }
    return rows;
}

// Where the keys land in `list` once its row at `place` went: the name of the row now there,
// else of the last row, else the list's end; null when none shows.
QWidget *adminListLanding(QWidget *area, const QString &list, qsizetype place)
{
    const QList<QWidget *> rows = adminRows(area, list);
    if (!rows.isEmpty()) {
        QWidget *row = rows.at(std::min(place, rows.size() - 1));
        for (QWidget *name : row->findChildren<QWidget *>()) {
            if (name->property(adminNameProperty).toBool() && adminCanLand(name))
                return name;
        }
        return nullptr;
    }
    for (QWidget *end : area->findChildren<QWidget *>()) {
        if (!end->property(adminEndProperty).toStringList().contains(list) || !end->isVisible()
            || !end->isEnabled())
            continue;
        // A labelled field stands for its input.
        if (end->focusProxy() || adminCanLand(end))
            return end;
        for (QWidget *part : end->findChildren<QWidget *>()) {
            if (adminCanLand(part))
                return part;
        }
    }
    return nullptr;
}

} // namespace

void adminTakesKeys(TLLabel *label)
{
    label->setFocusPolicy(Qt::TabFocus);
    if (label->accessibleName().isEmpty())
        label->setAccessibleName(label->text());
    // Read as what it says: a card's title is no longer only a heading once it is a stop.
    TLAccessible::setRole(label, QAccessible::StaticText);
    new AdminKeysRing(label);
}

void adminListRow(QWidget *row, const QString &list, const QString &key, TLLabel *name)
{
    row->setProperty(adminListProperty, list);
    row->setProperty(adminKeyProperty, key);
    if (name) {
        name->setProperty(adminNameProperty, true);
        adminTakesKeys(name);
    }
}

void adminListEnd(QWidget *end, const QString &list)
{
    // One place may end several lists (a card's title, below its rows and its own controls).
    QStringList ends = end->property(adminEndProperty).toStringList();
    ends.append(list);
    end->setProperty(adminEndProperty, ends);
}

namespace {

// Where the keys are in `area`'s window: the focus while that window has it, else where the window
// gives them once it is active again (a sheet over it, or one just closed before the desktop gave
// the window back its activation). A page read again meanwhile keeps them in place all the same:
// lost with the control they were on, they would go to the window's first control.
QWidget *adminKeys(const QWidget *area)
{
    if (!area)
        return nullptr;
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() == area->window())
        return focus;
    return area->window()->focusWidget();
}

} // namespace

AdminRebuild::AdminRebuild(QWidget *area)
    : area_(area), focus_(TLKeyboard::keepFocus(area, adminKeys(area)))
{
    const QWidget *focus = adminKeys(area);
    if (!area || !focus || !area->isAncestorOf(focus))
        return;
    for (const QWidget *at = focus; at && at != area; at = at->parentWidget()) {
        const QString list = at->property(adminListProperty).toString();
        if (list.isEmpty())
            continue;
        list_ = list;
        key_ = at->property(adminKeyProperty).toString();
        place_ = std::max<qsizetype>(0, adminRows(area, list).indexOf(at));
        return;
    }
}

void AdminRebuild::retire(QWidget *old)
{
    const QWidget *focus = adminKeys(area_);
    if (old && area_ && focus && (old == focus || old->isAncestorOf(focus))) {
        leaving_.append(old);
        return;
    }
    tlRetire(old);
}

AdminRebuild::~AdminRebuild()
{
    if (!leaving_.isEmpty()) {
        QList<QWidget *> old;
        for (const QPointer<QWidget> &each : std::as_const(leaving_)) {
            if (each)
                old.append(each);
        }
        if (area_)
            TLKeyboard::handOver(area_, focus_, old);
        for (QWidget *each : std::as_const(old))
            tlRetire(each);
    }
    if (!area_)
        return;
    if (!list_.isEmpty()) {
        const QList<QWidget *> rows = adminRows(area_, list_);
        const bool stays = std::any_of(rows.begin(), rows.end(),
            [this](const QWidget *row) { return row->property(adminKeyProperty) == key_; });
        if (!stays) {
            TLKeyboard::restoreFocus(
                area_, focus_, [area = area_, list = list_, place = place_]() -> QWidget * {
                    return area ? adminListLanding(area, list, place) : nullptr;
                });
            return;
        }
    }
    TLKeyboard::restoreFocus(area_, focus_);
}

std::unique_ptr<AdminRebuild> adminClearBlocks(SettingsFrame *frame)
{
    auto rebuild = std::make_unique<AdminRebuild>(frame);
    tlClearLayout(frame->content());
    return rebuild;
}

namespace {

QCoro::Task<> adminSay(QPointer<QWidget> window, QString said, bool afterLanding)
{
    if (afterLanding)
        TLAccessible::announceAfterLanding(window, said);
    else
        TLAccessible::announceInWindow(window, said);
    co_return;
}

} // namespace

WriteState::Work adminSaying(QWidget *page, const QString &said, bool afterLanding)
{
    const QPointer<QWidget> window(page->window());
    return [window, said, afterLanding] { return adminSay(window, said, afterLanding); };
}

RevealSheet *adminReveal(QWidget *page, const QString &title, const std::optional<QString> &secret,
    const QString &note, QWidget *window)
{
    if (!secret)
        return nullptr;
    QWidget *host = page;
    if (!host)
        host = QApplication::activeWindow();
    if (!host)
        host = window;
    if (!host) {
        // Nowhere to show it: the program is closing. Said without the secret.
        qCWarning(async::workLog, "a minted secret arrived after every window closed");
        return nullptr;
    }
    return RevealSheet::present(host, title, *secret, note);
}

AdminRemovals::AdminRemovals(QObject *parent) : QObject(parent) { }

AdminRemovals::Hold AdminRemovals::hold(const QString &what)
{
    if (isRemoving(what))
        return {};
    running_.removeIf([](const std::pair<const QString &, std::weak_ptr<const int> &> &entry) {
        return entry.second.expired();
    });
    Hold held = std::make_shared<const int>(0);
    running_.insert(what, held);
    return held;
}

bool AdminRemovals::isRemoving(const QString &what) const
{
    const auto running = running_.constFind(what);
    return running != running_.constEnd() && !running->expired();
}

AdminMinting::AdminMinting(QObject *parent) : QObject(parent) { }

AdminMinting::Hold AdminMinting::hold()
{
    if (isBusy())
        return {};
    const QPointer<AdminMinting> self(this);
    Hold held(new int(0), [self](const int *token) {
        delete token;
        if (self)
            emit self->busyChanged();
    });
    current_ = held;
    origin_ = QApplication::focusWidget();
    emit busyChanged();
    return held;
}

AdminSheetFailure::AdminSheetFailure(WriteState *state, Words words, QWidget *parent)
    // The words of a write of another control (a key's rotation), which stay on the page until
    // that control is tried again, are not the sheet's.
    : WriteError(state, std::move(words), false, parent,
        [](const WriteState::Failed &failed) { return failed.offer.control.isEmpty(); })
{
    // After the line has followed the state (it connected first).
    connect(state, &WriteState::errorChanged, this, [this] { told_ = true; });
    connect(state, &WriteState::busyChanged, this, &AdminSheetFailure::ended);
}

void AdminSheetFailure::opened()
{
    // A failure left from before this opening, or by another of the page's writes, is neither
    // shown nor offers the sheet's button again: the person has seen nothing of it here.
    attempted_ = false;
    setTelling(false);
    sync();
}

void AdminSheetFailure::asked()
{
    attempted_ = true;
    told_ = false;
    setTelling(true);
}

void AdminSheetFailure::ended()
{
    if (!attempted_ || told_ || !state() || state()->isBusy())
        return;
    told_ = true;
    sync();
}

} // namespace tolvane
