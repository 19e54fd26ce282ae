#include "app/thread/thread_toolbar.h"

#include "app/design/accessibility.h"
#include "app/design/color.h"
#include "app/design/draft_names.h"
#include "app/design/elide.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/marks.h"
#include "app/design/painting.h"
#include "app/design/plain_text.h"
#include "app/thread/thread_text.h"
#include "core/services/format.h"
#include "core/stores/thread_store.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyleOptionToolButton>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QToolButton>

namespace tolvane {

namespace {

// The row wraps its items and keeps each title whole where its line has the room: an item given
// less than a longer title needs (a teammate's name of any length) ends it with "…" in the room
// it has, down to the "…" alone, so no title holds the conversation wider than its pane at any
// text size.
class ToolbarItem : public QToolButton {
public:
    ToolbarItem()
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        TLElide::allow(this);
    }

    QSize minimumSizeHint() const override
    {
        QSize hint = sizeHint();
        const int title = tlTextWidth(font(), text());
        const int least = std::min(title, tlTextWidth(font(), QStringLiteral("\u2026")));
        hint.setWidth(hint.width() - (title - least));
        return hint;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const int over = sizeHint().width() - width();
        if (over > 0) {
            const int room = std::max(0, tlTextWidth(font(), option.text) - over);
            option.text = fontMetrics().elidedText(option.text, Qt::ElideRight, room);
        }
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

} // namespace

ThreadToolbar::ThreadToolbar(ThreadStore *store, QWidget *parent) : QWidget(parent), store_(store)
{
    setObjectName(QStringLiteral("threadToolbar"));
    // The items keep their whole titles (a priority, a teammate's name) and wrap onto another
    // line when the conversation is narrow.
    auto *row = new TLFlowLayout(this, TLSpace::gapX::xs);
    row->setCentersRows(true);
    const auto item = [this, row](const char *name) {
        auto *button = new ToolbarItem;
        button->setObjectName(QLatin1String(name));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        TLFont::set(button, TLFont::body());
        row->addWidget(button);
        return button;
    };
    status_ = item("statusButton");
    spam_ = item("spamButton");
    priority_ = item("priorityButton");
    assign_ = item("assignButton");
    fund_ = item("fundButton");
    // Each of these writes the ticket: a listener hears which ticket with it (sync).
    for (QToolButton *writes : {status_, spam_, priority_, assign_, fund_})
        TLAccessible::setWrites(writes);
    refresh_ = item("refreshButton");

    priorityMenu_ = new QMenu(this);
    priorityMenu_->setObjectName(QStringLiteral("priorityMenu"));
    priority_->setMenu(priorityMenu_);
    priority_->setPopupMode(QToolButton::InstantPopup);
    priority_->setToolTip(ThreadText::tr("Change the priority"));
    assignMenu_ = new QMenu(this);
    assignMenu_->setObjectName(QStringLiteral("assignMenu"));
    assign_->setMenu(assignMenu_);
    assign_->setPopupMode(QToolButton::InstantPopup);
    assign_->setToolTip(ThreadText::tr("Assign this conversation to someone"));
    refresh_->setToolTip(ThreadText::tr("Reload this conversation and the inbox"));

    // Each press starts its own store call: changes are not serialised against each other, and
    // no item but refresh is ever disabled.
    connect(status_, &QToolButton::clicked, this, [this] {
        if (!store_ || !store_->ticket())
            return;
        // Nothing a sighted person sees says it either, where the conversation closes with it.
        const bool closing = store_->ticket()->status != QLatin1String("closed");
        const QString subject = TLDraftNames::spokenPart(store_->ticket()->subject);
        const QString said = (closing ? ThreadText::tr("Closed \u201C%1\u201D")
                                      : ThreadText::tr("Reopened \u201C%1\u201D"))
                                 .arg(subject);
        tl::launch(this)(write(
                             store_,
                             [closing](ThreadStore &thread) {
                                 return closing ? thread.setStatus(QStringLiteral("closed"))
                                                : thread.reopen();
                             },
                             QPointer<QWidget>(window()), said),
            closing ? "ticket close" : "ticket reopen");
    });
    connect(spam_, &QToolButton::clicked, this, [this] {
        if (!store_ || !store_->ticket())
            return;
        // The conversation leaves its folder with it: nothing a sighted person sees says it.
        const bool spam = !store_->ticket()->spam.value_or(false);
        const QString subject = TLDraftNames::spokenPart(store_->ticket()->subject);
        const QString said = (spam ? ThreadText::tr("Marked \u201C%1\u201D as spam")
                                   : ThreadText::tr("Moved \u201C%1\u201D back to the inbox"))
                                 .arg(subject);
        tl::launch(this)(write(
                             store_, [spam](ThreadStore &thread) { return thread.setSpam(spam); },
                             QPointer<QWidget>(window()), said),
            spam ? "ticket spam" : "ticket not spam");
    });
    connect(fund_, &QToolButton::clicked, this, &ThreadToolbar::fund);
    connect(refresh_, &QToolButton::clicked, this, &ThreadToolbar::refresh);

    if (store_) {
        connect(store_, &ThreadStore::threadChanged, this, &ThreadToolbar::sync);
        connect(store_, &ThreadStore::assignableChanged, this, &ThreadToolbar::sync);
        connect(store_, &ThreadStore::isRefreshingChanged, this, &ThreadToolbar::sync);
        connect(store_, &ThreadStore::refreshedAtChanged, this, &ThreadToolbar::sync);
    }
    sync();
}

void ThreadToolbar::setFunded(bool funded)
{
    if (funded_ == funded)
        return;
    funded_ = funded;
    sync();
}

void ThreadToolbar::setCanFund(bool canFund)
{
    if (canFund_ == canFund)
        return;
    canFund_ = canFund;
    sync();
}

void ThreadToolbar::sync()
{
    const std::optional<Ticket> ticket = store_ ? store_->ticket() : std::nullopt;
    const auto show = [this](QToolButton *button, const QString &title, const TLSymbol &symbol,
                          const QString &help) {
        // A title holding a value from the service (a teammate's name) is measured and drawn
        // within the kit's bound; the whole title is what a screen reader is told.
        const QString shown = TLBoundedText::capped(title);
        button->setText(shown);
        button->setAccessibleName(shown.size() == title.size() ? QString() : title);
        button->setIcon(TLIcon::icon(symbol, TL::textSecondary, this));
        button->setToolTip(help);
    };
    for (QToolButton *button : {status_, spam_, priority_, assign_, fund_, refresh_})
        button->setVisible(ticket.has_value());
    if (!ticket)
        return;

    // A listener hears the help as the item's description: it names the ticket the item writes,
    // as the ticket is now, so no one closes or assigns a conversation they never heard of; a
    // long subject as far as a name says it.
    const QString subject = TLDraftNames::spokenPart(ticket->subject);
    if (ticket->status == QLatin1String("closed"))
        show(status_, ThreadText::tr("Reopen"), "arrow.uturn.backward.circle"_sym,
            ThreadText::tr("Reopen \u201C%1\u201D").arg(subject));
    else
        show(status_, ThreadText::tr("Close"), "checkmark.circle"_sym,
            ThreadText::tr("Close \u201C%1\u201D").arg(subject));

    if (ticket->spam.value_or(false))
        show(spam_, ThreadText::tr("Not spam"), "tray.and.arrow.up"_sym,
            ThreadText::tr("Move \u201C%1\u201D back to the inbox").arg(subject));
    else
        show(spam_, ThreadText::tr("Spam"), "xmark.bin"_sym,
            ThreadText::tr("Mark \u201C%1\u201D as spam").arg(subject));

    show(priority_,
        ThreadText::tr("Priority: ") + plainMenuText(Format::priority(ticket->priority)),
        "flag"_sym, ThreadText::tr("Change the priority of \u201C%1\u201D").arg(subject));

    const bool named = ticket->assignee && ticket->assignee->name;
    show(assign_,
        named ? ThreadText::tr("Assigned: ") + plainMenuText(*ticket->assignee->name)
              : ThreadText::tr("Assign"),
        "person.crop.circle.badge.plus"_sym,
        ThreadText::tr("Assign \u201C%1\u201D to someone").arg(subject));

    fund_->setVisible(canFund_);
    if (funded_)
        show(fund_, ThreadText::tr("Funded"), "dollarsign.circle"_sym.filled(),
            ThreadText::tr("\u201C%1\u201D has a bounty").arg(subject));
    else
        show(fund_, ThreadText::tr("Fund"), "dollarsign.circle"_sym,
            ThreadText::tr("Put a USDC reward on \u201C%1\u201D so outside experts answer it")
                .arg(subject));
    TLKeyboard::setEnabledInPlace(fund_, !funded_);

    const QString refreshHelp = ThreadText::tr("Reload this conversation and the inbox");
    if (store_->isRefreshing())
        show(refresh_, ThreadText::tr("Refreshing\u2026"), "arrow.clockwise"_sym, refreshHelp);
    else if (store_->refreshedAt())
        show(refresh_, ThreadText::tr("Up to date"), "checkmark"_sym, refreshHelp);
    else
        show(refresh_, ThreadText::tr("Refresh"), "arrow.clockwise"_sym, refreshHelp);
    refresh_->setEnabled(!store_->isRefreshing());

    rebuildMenus();
}

void ThreadToolbar::rebuildMenus()
{
    priorityMenu_->clear();
    assignMenu_->clear();
    const std::optional<Ticket> ticket = store_ ? store_->ticket() : std::nullopt;
    if (!ticket)
        return;
    // The current value is the checked item: drawn with its mark, and said checked to a
    // listener, who hears no mark. A press moves no mark: the menu is built again from the
    // ticket the service answers with.
    const auto markCurrent = [](QAction *action, bool current) {
        action->setCheckable(true);
        action->setChecked(current);
        connect(action, &QAction::triggered, action,
            [action, current] { action->setChecked(current); });
    };
    // An absent priority is "normal"; any other value matches only exactly.
    const QString current = ticket->priority.value_or(QStringLiteral("normal"));
    for (const TicketPriority::Case value : TicketPriority::allCases) {
        const QString priority = TicketPriority(value).rawValue();
        QAction *action = priorityMenu_->addAction(Format::priority(priority));
        action->setObjectName(QStringLiteral("priority:") + priority);
        markCurrent(action, priority == current);
        connect(action, &QAction::triggered, this, [this, priority] {
            if (store_)
                tl::launch(this)(store_->setPriority(priority), "ticket priority");
        });
    }

    QAction *nobody = assignMenu_->addAction(ThreadText::tr("Unassigned"));
    nobody->setObjectName(QStringLiteral("assign:none"));
    // Only a teammate is ever marked: "Unassigned" is what a press does, and the button's own
    // title ("Assign") says that nobody is.
    connect(nobody, &QAction::triggered, this, [this] {
        if (store_)
            tl::launch(this)(store_->assign(std::nullopt), "ticket unassign");
    });
    for (const TeamMember &member : store_->assignable()) {
        QAction *action = assignMenu_->addAction(plainMenuText(member.name));
        action->setObjectName(QStringLiteral("assign:") + QString::number(member.id));
        markCurrent(action, ticket->assignee && ticket->assignee->id == member.id);
        const qint64 id = member.id;
        connect(action, &QAction::triggered, this, [this, id] {
            if (store_)
                tl::launch(this)(store_->assign(id), "ticket assign");
        });
    }
}

QCoro::Task<> ThreadToolbar::write(QPointer<ThreadStore> store,
    std::function<QCoro::Task<bool>(ThreadStore &)> change, QPointer<QWidget> window, QString said)
{
    if (!store)
        co_return;
    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    QCoro::Task<bool> writing = change(*store);
    if (co_await std::move(writing))
        TLAccessible::announceAfterLanding(window, said);
}

void ThreadToolbar::refresh()
{
    if (store_ && !store_->isRefreshing())
        tl::launch(this)(refreshThenTell(), "thread refresh");
}

QCoro::Task<> ThreadToolbar::refreshThenTell()
{
    const QPointer<ThreadToolbar> self(this);
    const QPointer<ThreadStore> store = store_;
    if (!store)
        co_return;
    co_await store->refresh();
    if (!self)
        co_return;
    emit refreshed();
}

} // namespace tolvane
