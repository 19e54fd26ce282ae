/*
 * Lays out the inbox column and keeps it in step with the store, the router and the win ledger.
 * Changes in the store or the ledger arrive at updateState, which reads everything anew and picks
 * the page, the count, the tip and the banner. Typing passes through queryChanged, which switches
 * to the search layout at once and shows the hits when runSearch gets its answer. The selected row
 * and the router's ticket follow each other in both directions, with syncingSelection_ keeping one
 * from echoing the other. The constructor builds all widgets before its first updateState, which
 * uses them without null tests.
 */
#include "app/inbox/inbox_view.h"

#include "app/design/accessibility.h"
#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/error_banner.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/marks.h"
#include "app/design/metrics.h"
#include "app/design/motion.h"
#include "app/design/pane_states.h"
#include "app/design/scroll.h"
#include "app/design/segmented.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/inbox/inbox_style.h"
#include "app/inbox/inbox_text.h"
#include "app/inbox/ticket_list.h"
#include "app/shell/app_router.h"
#include "core/services/format.h"
#include "core/services/wins.h"
#include "core/session/session.h"
#include "core/stores/inbox_store.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QAccessible>
#include <QtGui/QActionGroup>
#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

constexpr int inboxSkeletonRows = InboxStyle::skeletonRows;
constexpr int tipIconSide = InboxStyle::tipIconSide;
constexpr qreal tipIconRadius = InboxStyle::tipIconRadius;
constexpr qreal tipIconOpacity = InboxStyle::tipIconOpacity;
constexpr int tipDismissSide = InboxStyle::tipDismissSide;

// The priority menu's choices: the value written into the store, nothing for any priority.
// The menu's choices: any priority, then each one.
QList<std::optional<QString>> inboxPriorities()
{
    QList<std::optional<QString>> choices{std::nullopt};
    for (const TicketPriority::Case value : TicketPriority::allCases)
        choices.append(TicketPriority(value).rawValue());
    return choices;
}

// This wording is for the entries of the menu; the button itself reads "Priority" while nothing is
// chosen, which syncPriorityMenu sets.
QString priorityLabel(const std::optional<QString> &value)
{
    return value ? Format::priority(value) : InboxText::tr("Any priority");
}

// Each text starts with a space because updateState puts it straight after the number: 12 tickets
// under the active filter read "12 open". A translation has to keep that space.
QString filterSuffix(InboxStore::Filter filter)
{
    switch (filter) {
    case InboxStore::Filter::Active:
        return InboxText::tr(" open");
    case InboxStore::Filter::Closed:
        return InboxText::tr(" closed");
    case InboxStore::Filter::Spam:
        return InboxText::tr(" spam");
    }
    return {};
}

// The filter bar, with its divider along the bottom edge.
class InboxFilterBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // One pixel high, on the last row inside the widget: a bar 48 high gets its line at y 47.
        // The colour is resolved at each paint, so a repaint is enough after a change of colours.
        painter.fillRect(QRect(0, height() - 1, width(), 1), TL::fillSubtle.resolve(this));
    }
};

// The tip's icon: the symbol on a faint accent tile.
class TipIcon : public QWidget {
public:
    explicit TipIcon(QWidget *parent) : QWidget(parent)
    {
        TLTextSizeRoot::follow(this, [this] {
            // The tile's size depends on the text size, so it is set in this callback and not once
            // in the constructor.
            const int side = TextSize::scaled(tipIconSide);
            setFixedSize(side, side);
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TL::accent.resolve(this, tipIconOpacity));
        painter.drawPath(tlRoundedRect(QRectF(rect()), tipIconRadius));
        const int symbolSide = TLIcon::side(InboxStyle::tipSymbolSide);
        // Dividing by 2.0 keeps the half pixel when the difference is odd: a tile of 45 with a
        // symbol of 22 puts it at 11.5, where whole numbers would give 11 and leave it off centre.
        const QRectF symbol(
            (width() - symbolSide) / 2.0, (height() - symbolSide) / 2.0, symbolSide, symbolSide);
        TLIcon::paint(painter, symbol, "square.grid.2x2"_sym, TL::accentText.resolve(this),
            TLIcon::Weight::bold);
    }
};

} // namespace

// The card holds no state about being dismissed: it passes the click on as its own signal, and
// InboxView decides what happens to the tip.
WidgetTipCard::WidgetTipCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("widgetTip"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(InboxStyle::tipInsets);
    row->setSpacing(InboxStyle::tipGap);
    row->addWidget(new TipIcon(this), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(InboxStyle::tipLineGap);
    // Both texts wrap, so the card fits the list's column at every text size. The dismiss button
    // sits beside the title only, so the explanation under it has the card's whole width.
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(TLSpace::gapX::sm);
    auto *title = new TLLabel(InboxText::tr("Keep your inbox on your desktop"),
        TLFont::of(InboxStyle::tipTitle), TL::textPrimary, this);
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    dismiss_ = new QToolButton(this);
    dismiss_->setObjectName(QStringLiteral("widgetTipDismiss"));
    dismiss_->setAccessibleName(InboxText::tr("Dismiss"));
    dismiss_->setToolTip(InboxText::tr("Dismiss"));
    dismiss_->setAutoRaise(true);
    dismiss_->setIcon(TLIcon::icon("xmark"_sym, TL::textTertiary, dismiss_, TLIcon::Weight::bold));
    // The symbol grows with the text size and the style keeps room for the focus ring around it:
    // never smaller than either asks.
    TLTextSizeRoot::follow(dismiss_, [dismiss = dismiss_] {
        // The icon size has to be set before the size hint is read, since the hint is worked out
        // from it. The hint then grows to the style's floor in each direction: with a floor of 28,
        // a hint of 24 by 30 becomes 28 by 30.
        const int side = TLIcon::side(11);
        dismiss->setIconSize(QSize(side, side));
        dismiss->setFixedSize(
            dismiss->sizeHint().expandedTo(QSize(tipDismissSide, tipDismissSide)));
    });
    connect(dismiss_, &QToolButton::clicked, this, &WidgetTipCard::dismissed);
    titleRow->addWidget(dismiss_, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    auto *how
        = new TLLabel(InboxText::tr("Start Inbox (Tolvane Widget) from your applications "
                                    "menu, or run tolvane-widget, and it stays on your desktop."),
            TLFont::of(InboxStyle::tipText), TL::textSecondary, this);
    how->setWordWrap(true);
    how->setObjectName(QStringLiteral("widgetTipText"));
    column->addWidget(how);
    row->addLayout(column, 1);
}

void WidgetTipCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    tlCard(painter, QRectF(rect()), TL::surface, InboxStyle::tipRadius, this);
}

// A null ledger falls back to the shared one. The header and the filter bar come first because
// they create the search field, the segments and the priority button that the later steps use.
InboxView::InboxView(
    InboxStore &inbox, AppRouter &router, Session &session, Wins *wins, QWidget *parent)
    : QWidget(parent),
      store_(&inbox),
      router_(&router),
      session_(&session),
      wins_(wins ? wins : &Wins::shared())
{
    setObjectName(QStringLiteral("inboxView"));
    setWindowTitle(title());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(makeFilterBar());

    // The box around the scroll area exists to be squeezed: the closing animation lowers its
    // maximum height, and the layout hands the freed room to the stack below.
    tipBox_ = new QWidget(this);
    auto *tipOuter = new QVBoxLayout(tipBox_);
    tipOuter->setContentsMargins(0, 0, 0, 0);
    // Where the column is short (a large text size in a small window) the tip scrolls rather
    // than squeezing the list away or cutting its text.
    auto *tipScroll = new TLScrollArea(tipBox_);
    tipScroll->setObjectName(QStringLiteral("widgetTipScroll"));
    tipScroll->setFitsContent(true);
    auto *tipHolder = new QWidget;
    auto *tipRow = new QVBoxLayout(tipHolder);
    tipRow->setContentsMargins(InboxStyle::tipBoxInsets);
    auto *tip = new WidgetTipCard(tipHolder);
    tipRow->addWidget(tip);
    tipScroll->setWidget(tipHolder);
    tipHolder->setAutoFillBackground(false);
    tipOuter->addWidget(tipScroll);
    // The click tells the ledger and leaves the box alone; updateState takes the tip away once
    // tipDue no longer holds.
    connect(tip, &WidgetTipCard::dismissed, this, [this] {
        if (wins_)
            wins_->widgetTipDone();
    });
    column->addWidget(tipBox_);
    tipAnimation_ = new QVariantAnimation(this);
    connect(tipAnimation_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { tipBox_->setMaximumHeight(value.toInt()); });
    // At a maximum height of 0 the box is still not hidden as far as Qt is concerned. Hiding it
    // matters because updateState and setTipShown use isHidden to tell whether the tip is up.
    connect(tipAnimation_, &QVariantAnimation::finished, this, [this] {
        if (tipAnimation_->endValue().toInt() == 0)
            tipBox_->hide();
    });

    resultsHeader_ = new TLLabel(
        InboxText::tr("Results"), TLFont::of(InboxStyle::resultsHeading), TL::textSecondary, this);
    resultsHeader_->setObjectName(QStringLiteral("resultsHeader"));
    resultsHeader_->setContentsMargins(InboxStyle::resultsHeadingInsets);
    column->addWidget(resultsHeader_);
    noMatches_ = new TLLabel(InboxText::tr("No matches"), TLFont::body(), TL::textSecondary, this);
    noMatches_->setObjectName(QStringLiteral("noMatches"));
    // Said as it appears: a search that finds nothing changes nothing else a person hears.
    TLAccessible::setStatus(noMatches_);
    noMatches_->setContentsMargins(InboxStyle::noMatchesInsets);
    column->addWidget(noMatches_);

    stack_ = new QStackedWidget(this);
    model_ = new TicketListModel(store_, this);
    // A function and not a string, because the signed-in agent can change while the view lives.
    // The model and the delegate ask for the name when they need it, and it is nothing while no
    // one is signed in.
    const auto youName = [this]() -> std::optional<QString> {
        if (!session_ || !session_->me())
            return std::nullopt;
        return session_->me()->agent.name;
    };
    model_->setYouName(youName);
    // The delegate also asks the router for the open ticket through a function, so it has no copy
    // that could fall behind; the ticketIdChanged handler below has the rows painted again.
    delegate_ = new TicketRowDelegate(
        youName,
        [this]() -> std::optional<qint64> { return router_ ? router_->ticketId() : std::nullopt; },
        this);
    list_ = new QListView(stack_);
    list_->setObjectName(QStringLiteral("ticketList"));
    list_->setAccessibleName(InboxText::tr("Tickets"));
    // Where focus lands in the inbox: the list, or the search field while the list is not shown.
    TLKeyboard::setLanding(list_, TLKeyboard::Landing::list);
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    delegate_->followSelection(list_->viewport());
    // The view measures one row and takes that height for all, which is quick on long lists. Rows
    // shown together must therefore be equally high, or they would be laid out wrongly.
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->installEventFilter(this);
    stack_->addWidget(list_);
    skeleton_ = new SkeletonList(inboxSkeletonRows, stack_);
    skeleton_->setObjectName(QStringLiteral("inboxSkeleton"));
    // The stack's page is this holder and not the skeleton inside it, so updateState reaches the
    // page through the skeleton's parent. Wrapping the skeleton in another widget would break
    // that.
    auto *skeletonHolder = new QWidget(stack_);
    auto *skeletonColumn = new QVBoxLayout(skeletonHolder);
    skeletonColumn->setContentsMargins(InboxStyle::skeletonInsets);
    skeletonColumn->addWidget(skeleton_);
    skeletonColumn->addStretch(1);
    stack_->addWidget(skeletonHolder);
    // The states other than the list never hold the screen taller than the list would.
    skeletonHolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    emptyHolder_ = new QWidget(stack_);
    emptyHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The holder owns this layout; rebuildEmptyState finds it again through layout(). The
    // failure's holder below works the same way with showFailure.
    new QVBoxLayout(emptyHolder_);
    stack_->addWidget(emptyHolder_);
    failedHolder_ = new QWidget(stack_);
    failedHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    new QVBoxLayout(failedHolder_);
    stack_->addWidget(failedHolder_);
    column->addWidget(stack_, 1);

    // A selection lost in a reset is not a choice anyone made. Without this guard, selectionMade
    // could pass it to the router as no ticket and close the open conversation.
    connect(model_, &TicketListModel::aboutToReset, this, [this] { syncingSelection_ = true; });
    connect(model_, &TicketListModel::wasReset, this, [this] {
        syncingSelection_ = false;
        syncSelection();
        // The keyboard always has a row to start from (and to draw its ring around), even with
        // nothing selected.
        if (list_->hasFocus() && !list_->currentIndex().isValid() && model_->rowCount() > 0)
            list_->selectionModel()->setCurrentIndex(
                model_->index(0, 0), QItemSelectionModel::NoUpdate);
        // The last row may carry the same id as before the reset, and checkPaging would then take
        // it as already dealt with. The check waits for the event loop so that the list can lay
        // out its new rows first.
        lastRowInView_.reset();
        QTimer::singleShot(0, this, [this] { checkPaging(); });
    });
    // This has to come after setModel, which gives the list a new selection model; a connection
    // made earlier would listen to the old one.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { selectionMade(); });
    // Return on a row opens it: its conversation takes the keys.
    connect(list_, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (!index.isValid() || !router_)
            return;
        // The row may already be the selected one, in which case selectionMade stays silent. The
        // ticket is therefore set here too, and the signal goes out either way.
        router_->setTicketId(model_->idAt(index.row()));
        emit ticketOpened();
    });
    // The value covers scrolling. The range covers what changes the content or the viewport
    // without moving the scroll position, such as a taller window that brings the last row into
    // view.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkPaging(); });
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { checkPaging(); });

    if (store_) {
        for (auto signal : {&InboxStore::ticketsChanged, &InboxStore::isLoadingChanged,
                 &InboxStore::totalDocsChanged})
            connect(store_, signal, this, &InboxView::updateState);
        // The filter can also be changed from elsewhere, so the segments follow the store and not
        // just their own clicks. The empty state is rebuilt before updateState, so the page it may
        // bring up already has the new filter's texts.
        connect(store_, &InboxStore::filterChanged, this, [this] {
            segments_->setCurrentValue(InboxStore::rawValue(store_->filter()));
            rebuildEmptyState();
            updateState();
        });
        connect(store_, &InboxStore::priorityChanged, this, &InboxView::syncPriorityMenu);
        connect(store_, &InboxStore::errorChanged, this, &InboxView::updateState);
        connect(store_, &InboxStore::knownChanged, this, &InboxView::updateState);
    }
    if (router_)
        connect(router_, &AppRouter::ticketIdChanged, this, [this] {
            // The selection moves first, then the delegate is told, and the repaint covers rows
            // whose look depends on the open ticket.
            syncSelection();
            delegate_->selectionMoved();
            list_->viewport()->update();
        });
    if (session_)
        connect(session_, &Session::meChanged, list_->viewport(),
            [this] { list_->viewport()->update(); });
    if (wins_)
        connect(wins_, &Wins::countChanged, this, &InboxView::updateState);

    // The signals above report changes, so the starting state has to be read once by hand. The
    // view is not on screen yet, and setTipShown therefore shows or hides the tip without motion.
    rebuildEmptyState();
    syncPriorityMenu();
    setTipShown(wins_ && wins_->showWidgetTip());
    updateState();
    syncSelection();
}

InboxView::~InboxView() = default;

// Builds the title row and the search field, and sets subtitleLabel_ and search_ for the rest of
// the class. The count under the title stays empty until updateState has one to show.
QWidget *InboxView::makeHeader()
{
    auto *header = new QWidget(this);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(InboxStyle::headerInsets);
    column->setSpacing(TLSpace::gapY::sm);
    // The title, then the buttons at the right; where the column is short of room the buttons
    // go under the title.
    auto *rowHolder = new QWidget(header);
    auto *row = new TLFlowLayout(rowHolder, TLSpace::gapX::sm);
    row->setCentersRows(true);
    auto *titlesHolder = new QWidget(rowHolder);
    auto *titles = new QVBoxLayout(titlesHolder);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    titles->addWidget(new TLLabel(title(), TLFont::headline(), TL::textPrimary, header));
    subtitleLabel_
        = new TLLabel(QString(), TLFont::of(InboxStyle::subtitle), TL::textSecondary, header);
    subtitleLabel_->setObjectName(QStringLiteral("inboxSubtitle"));
    titles->addWidget(subtitleLabel_);
    row->addWidget(titlesHolder);

    auto *refreshButton = new TLButton(QString(), {TLButtonStyle::Kind::ghost}, header);
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    refreshButton->setSymbol("arrow.clockwise"_sym);
    refreshButton->setToolTip(InboxText::tr("Refresh (F5)"));
    // The button has a symbol and no text, so a screen reader depends on this name.
    refreshButton->setAccessibleName(InboxText::tr("Refresh"));
    connect(refreshButton, &QAbstractButton::clicked, this, &InboxView::refresh);
    row->addWidget(refreshButton);
    row->setAlignment(refreshButton, Qt::AlignRight);

    auto *newTicket
        = new TLButton(InboxText::tr("New ticket"), {TLButtonStyle::Kind::ghost}, header);
    newTicket->setObjectName(QStringLiteral("newTicketButton"));
    newTicket->setSymbol("square.and.pencil"_sym);
    connect(newTicket, &QAbstractButton::clicked, this, [this] {
        if (router_)
            router_->setShowNewTicket(true);
    });
    row->addWidget(newTicket);
    row->setAlignment(newTicket, Qt::AlignRight);
    column->addWidget(rowHolder);

    search_ = new QLineEdit(header);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setAccessibleName(InboxText::tr("Search tickets"));
    TLKeyboard::setLanding(search_, TLKeyboard::Landing::search);
    search_->setPlaceholderText(InboxText::tr("Search subject, customer or message"));
    search_->setClearButtonEnabled(true);
    TLFont::set(search_, TLFont::body());
    QAction *magnifier = search_->addAction(
        TLIcon::icon("magnifyingglass"_sym, TL::textTertiary, search_), QLineEdit::LeadingPosition);
    magnifier->setText(InboxText::tr("Search"));
    connect(magnifier, &QAction::triggered, search_, [this] { search_->setFocus(); });
    // textChanged also fires for the clear button and for text set from code, so query_ cannot
    // fall behind what the field holds.
    connect(search_, &QLineEdit::textChanged, this, &InboxView::queryChanged);
    column->addWidget(search_);
    return header;
}

// Builds the filter and the priority menu. Both write a choice to the store and take their look
// back from it, through the filterChanged and priorityChanged handlers.
QWidget *InboxView::makeFilterBar()
{
    filterBar_ = new InboxFilterBar(this);
    filterBar_->setObjectName(QStringLiteral("filterBar"));
    // The filter at the left and the priority menu at the right, which goes under the filter
    // where the column is short of room.
    auto *row = new TLFlowLayout(filterBar_, TLSpace::gapX::sm);
    row->setCentersRows(true);
    row->setContentsMargins(InboxStyle::filterBarInsets);
    segments_ = new TLSegmented(filterBar_);
    segments_->setObjectName(QStringLiteral("filterPicker"));
    segments_->setAccessibleName(InboxText::tr("Filter"));
    for (const InboxStore::Filter filter : InboxStore::allFilters()) {
        // The raw value is what a segment hands back when chosen, and filterFrom turns it into a
        // filter again. The same value marks the current segment in setCurrentValue.
        const QString raw = InboxStore::rawValue(filter);
        segments_->addSegment(InboxStore::title(filter), raw, QStringLiteral("filter-") + raw);
    }
    if (store_)
        segments_->setCurrentValue(InboxStore::rawValue(store_->filter()));
    connect(segments_, &TLSegmented::chosen, this, [this](const QString &value) {
        if (const auto filter = InboxStore::filterFrom(value); filter && store_)
            store_->setFilter(*filter);
    });
    row->addWidget(segments_);

    priority_ = new QToolButton(filterBar_);
    priority_->setObjectName(QStringLiteral("priorityMenu"));
    priority_->setPopupMode(QToolButton::InstantPopup);
    priority_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    priority_->setAutoRaise(true);
    TLFont::set(priority_, TLFont::body());
    TLTextSizeRoot::follow(priority_, [priority = priority_] {
        const int side = TLIcon::side(13);
        priority->setIconSize(QSize(side, side));
    });
    auto *menu = new QMenu(priority_);
    menu->setObjectName(QStringLiteral("priorityOptions"));
    // An action group is exclusive unless told otherwise, so ticking one priority unticks the one
    // before.
    auto *group = new QActionGroup(menu);
    for (const auto &value : inboxPriorities()) {
        QAction *action = menu->addAction(priorityLabel(value));
        // The name doubles as the key by which syncPriorityMenu finds the entry to tick: the
        // prefix, then the raw value, or "priority-any" for no priority. No priority may have the
        // raw value "any", or two entries would share a name.
        action->setObjectName(QStringLiteral("priority-") + value.value_or(QStringLiteral("any")));
        action->setCheckable(true);
        group->addAction(action);
        // triggered comes from a person's choice and not from setChecked, so the ticks set by
        // syncPriorityMenu do not write back to the store.
        connect(action, &QAction::triggered, this, [this, value] {
            if (store_)
                store_->setPriority(value);
        });
    }
    priority_->setMenu(menu);
    row->addWidget(priority_);
    row->setAlignment(priority_, Qt::AlignRight);
    return filterBar_;
}

// Brings the button's text, icon and ticks in line with the store's priority. A chosen priority is
// named on the button with a filled icon in the accent colour; without one the button shows its
// plain label.
void InboxView::syncPriorityMenu()
{
    const std::optional<QString> current = store_ ? store_->priority() : std::nullopt;
    if (current) {
        priority_->setText(Format::priority(current));
        priority_->setIcon(TLIcon::icon(
            "line.3.horizontal.decrease.circle"_sym.filled(), TL::accentText, priority_));
    } else {
        priority_->setText(InboxText::tr("Priority"));
        priority_->setIcon(
            TLIcon::icon("line.3.horizontal.decrease"_sym, TL::textSecondary, priority_));
    }
    for (QAction *action : priority_->menu()->actions()) {
        // Cutting off the prefix leaves the raw value: "priority-any" gives "any", which is ticked
        // when the store holds no priority.
        const QString name = action->objectName().mid(QStringLiteral("priority-").size());
        action->setChecked(current ? name == *current : name == QLatin1String("any"));
    }
}

// Makes the empty page's view anew for the current filter, since its texts and its button are
// handed over when it is constructed. Without a store it shows the texts of the active filter.
void InboxView::rebuildEmptyState()
{
    delete empty_;
    empty_ = nullptr;
    const InboxStore::Filter filter = store_ ? store_->filter() : InboxStore::Filter::Active;
    EmptyState content;
    content.prompt = InboxText::tr("inbox clear");
    content.primaryAction = false;
    switch (filter) {
    case InboxStore::Filter::Active:
        content.title = InboxText::tr("Inbox zero");
        content.message = InboxText::tr(
            "New conversations from your widget, email and chat channels land here.");
        content.actionTitle = InboxText::tr("New ticket");
        // Just the active filter gets a button. The handler holds its own copy of the router
        // pointer and tests it at the click.
        content.action = [router = router_] {
            if (router)
                router->setShowNewTicket(true);
        };
        break;
    case InboxStore::Filter::Closed:
        content.title = InboxText::tr("Nothing closed yet");
        content.message = InboxText::tr("Closed conversations will show here.");
        break;
    case InboxStore::Filter::Spam:
        content.title = InboxText::tr("No spam");
        content.message = InboxText::tr("Messages the filter catches will show here.");
        break;
    }
    // The content is moved into the view, so it must be filled completely before this line and not
    // read after it.
    auto *view = new EmptyStateView(
        std::move(content), new SymbolTile("tray"_sym, TL::textSecondary, false), emptyHolder_);
    view->setObjectName(QStringLiteral("inboxEmpty"));
    emptyHolder_->layout()->addWidget(view);
    empty_ = view;
}

QString InboxView::title() const
{
    return InboxText::tr("Inbox");
}

QString InboxView::subtitle() const
{
    return subtitle_;
}

// Fills the failure page; updateState decides when that page is shown.
void InboxView::showFailure(const QString &text)
{
    // The same text keeps the view as it is. updateState comes here on every update while the
    // failure stands, and rebuilding each time would take the focus off the Retry button.
    if (failure_ && text == failureText_)
        return;
    delete failure_;
    failureText_ = text;
    EmptyState content;
    content.title = InboxText::tr("Could not load the inbox");
    content.message = text;
    content.actionTitle = InboxText::tr("Retry");
    content.action = [this] { refresh(); };
    auto *view = new EmptyStateView(std::move(content),
        new SymbolTile("exclamationmark.triangle"_sym, TL::textSecondary, false), failedHolder_);
    view->setObjectName(QStringLiteral("inboxFailed"));
    failedHolder_->layout()->addWidget(view);
    failure_ = view;
}

// The answer is read from the stack and not stored, so it is right only once updateState has set
// the current page. Whatever is none of the three known pages counts as the skeleton.
InboxView::Pane InboxView::pane() const
{
    QWidget *shown = stack_->currentWidget();
    if (shown == list_)
        return Pane::list;
    if (shown == emptyHolder_)
        return Pane::empty;
    return shown == failedHolder_ ? Pane::failed : Pane::skeleton;
}

// Works out the whole view from the query, the store and the ledger, and remembers little between
// calls, so it can run after a change of any of them. The order inside matters: the tip compares
// with the previous search state, and the banner asks which page is current.
void InboxView::updateState()
{
    // The text is not trimmed, so a single space already counts as a search.
    const bool searching = !query_.isEmpty();
    const bool loading = store_ && store_->isLoading();
    const bool noTickets = !store_ || store_->tickets().isEmpty();
    // An empty list whose load failed is no empty inbox: it shows the failure, and its count
    // says nothing.
    const bool failed = noTickets && !loading && store_ && store_->error();

    QString subtitle;
    // The count needs a finished load and a total the store knows. While rows are on screen it
    // stays through a reload: 12 tickets reloading still read "12 open". With no tickets and a
    // load running the subtitle is empty, so no 0 flashes up before the answer.
    if (store_ && store_->hasLoaded() && store_->isKnown() && !(noTickets && loading))
        subtitle = QString::number(store_->totalDocs()) + filterSuffix(store_->filter());
    if (subtitle != subtitle_) {
        subtitle_ = subtitle;
        subtitleLabel_->setText(subtitle_);
        emit subtitleChanged(subtitle_);
    }

    filterBar_->setVisible(!searching);
    // The ledger is read on every update, so a dismissal anywhere takes the tip away here too.
    // A tip that falls due while the rows are on screen (a draft approved in the conversation
    // beside them) would push them down under the pointer: it waits until the list is laid out
    // anew, when the screen is shown again or a search ends.
    const bool due = tipDue();
    // Has to be read before wasSearching_ takes the new value on the next line, or the end of a
    // search would never be seen.
    const bool searchEnded = wasSearching_ && !searching;
    wasSearching_ = searching;
    // A tip that is no longer due goes through at once, as does one already on screen. The one
    // case held back is a due tip whose box is hidden while the view is visible and no search has
    // just ended.
    if (!due || !tipBox_->isHidden() || !isVisible() || searchEnded)
        setTipShown(due);
    resultsHeader_->setVisible(searching);
    noMatches_->setVisible(searching && model_->hits().isEmpty());
    model_->setMode(searching ? TicketListModel::Mode::hits : TicketListModel::Mode::tickets);

    // A search always shows the list, even without hits, where the "No matches" label speaks for
    // it. Outside a search, tickets on hand keep the list up through a reload or a failed one.
    // With none, loading comes before failure and failure before the empty state.
    QWidget *shown = list_;
    if (!searching && noTickets)
        shown = loading ? skeleton_->parentWidget() : failed ? failedHolder_ : emptyHolder_;
    if (shown == failedHolder_) {
        // This page is chosen only when there is a store with an error, so neither is tested
        // again.
        const QString text = store_->error()->message();
        // Read before showFailure replaces failureText_ and before the stack moves; afterwards
        // both would match and a new failure would go unannounced.
        const bool said = stack_->currentWidget() == failedHolder_ && text == failureText_;
        showFailure(text);
        // Said as it comes, as the banner is said where it shows instead.
        if (!said && isVisible())
            TLAccessible::announceInWindow(this, text);
    }
    // The page is set before the banner is updated, because updateBanner asks pane() whether the
    // failure already has the page to itself.
    stack_->setCurrentWidget(shown);
    updateBanner();
    // Focus that landed on the search field while the list was loading goes on to the list.
    if (shown == list_ && TLKeyboard::holdsLandedFocus(search_))
        TLKeyboard::land(this);
    placeBanner();
}

// A tip is never due during a search, so starting one takes the tip away and ending one can bring
// it back.
bool InboxView::tipDue() const
{
    return query_.isEmpty() && wins_ && wins_->showWidgetTip();
}

// Shows the tip at once, or folds it away. Repeated calls with the same value are harmless, which
// updateState relies on because it passes the state on with most updates.
void InboxView::setTipShown(bool shown)
{
    if (shown) {
        // Stops a fold that is under way and lifts the height limit it left behind. After a
        // finished fold that limit is 0, and the box would be shown without any height.
        tipAnimation_->stop();
        tipBox_->setMaximumHeight(QWIDGETSIZE_MAX);
        tipBox_->show();
        return;
    }
    // A fold already running is left to finish; starting it again at every update would keep
    // restarting its clock.
    if (tipBox_->isHidden() || (tipAnimation_->state() == QAbstractAnimation::Running))
        return;
    // The card leaves with the standard motion, or at once where motion is reduced.
    if (TLAppearance::reduceMotion() || !isVisible()) {
        tipBox_->hide();
        return;
    }
    TLMotion::apply(*tipAnimation_, TLMotion::standard());
    // The fold starts from the height on screen. From the unlimited maximum, nearly all of the
    // animation would pass above the real height and the box would vanish in a jump at the end.
    tipAnimation_->setStartValue(tipBox_->height());
    tipAnimation_->setEndValue(0);
    tipAnimation_->start();
}

// Creates, changes or removes the banner to match the store's error. It reads pane(), so the
// stack's page must already be set.
void InboxView::updateBanner()
{
    // The service's own words for every kind of failure; over the rows only, since a list that
    // could not load shows its failure in its own place.
    const std::optional<QString> error = store_ && store_->error() && pane() != Pane::failed
        ? std::optional(store_->error()->message())
        : std::nullopt;
    if (!error) {
        delete banner_;
        banner_ = nullptr;
        return;
    }
    // An existing banner just gets the new words, which spares it a flicker and keeps focus on its
    // button.
    if (banner_) {
        banner_->setText(*error);
    } else {
        banner_ = new ErrorBanner(
            *error, InboxText::tr("Retry"), [this] { refresh(); }, this);
        // A child created after its parent is on screen stays hidden until it is shown.
        banner_->show();
    }
    placeBanner();
}

// The banner is in no layout, so its place has to be set by hand whenever the stack or the
// banner's text changes.
void InboxView::placeBanner()
{
    if (!banner_)
        return;
    // Over the bottom of the list: the rows already loaded stay visible above it.
    const QRect area = stack_->geometry();
    // A height for the width of 0 or less means the banner offers none, and its size hint is used.
    // The result is capped at the stack's height, so a long message in a low window does not run
    // over the header.
    const int height = std::min(area.height(),
        banner_->heightForWidth(area.width()) > 0 ? banner_->heightForWidth(area.width())
                                                  : banner_->sizeHint().height());
    // bottom() is the last row inside the rectangle, hence the 1: a stack from 100 with a height
    // of 400 has its bottom at 499, and a banner 60 high starts at 440 and ends at 499.
    banner_->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
    banner_->raise();
}

void InboxView::showEvent(QShowEvent *event)
{
    // Shown anew, the list is laid out anew: a tip that fell due meanwhile moves nothing now.
    setTipShown(tipDue());
    QWidget::showEvent(event);
}

void InboxView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBanner();
    // The stack's geometry may still change as the layout settles, so the banner is placed again
    // once the event loop has run. By then the list's rows can also be tested against the new
    // viewport.
    QTimer::singleShot(0, this, [this] {
        placeBanner();
        checkPaging();
    });
}

// Serves the refresh button and the Retry buttons of both the failure page and the banner. Nothing
// waits for the result here: it arrives through the store's signals.
void InboxView::refresh()
{
    if (store_)
        tl::launch(this)(store_->load(true), "inbox refresh");
}

// The layout switches before the search starts, so the first key already hides the filter bar and
// clearing the field brings the tickets back without waiting for an answer.
void InboxView::queryChanged(const QString &text)
{
    query_ = text;
    updateState();
    tl::launch(this)(runSearch(text), "inbox search");
}

// The text is taken by value because the coroutine outlives the call: a reference to the caller's
// string could dangle after the first suspension.
QCoro::Task<> InboxView::runSearch(QString text)
{
    // The view can be destroyed while the search is under way, so after the wait it is tested
    // through this pointer before a member is touched.
    const QPointer<InboxView> self(this);
    const QPointer<InboxStore> store = store_;
    if (!store)
        co_return;
    const std::optional<QList<TicketHit>> hits = co_await store->search(text);
    // The store answers nothing to a search that a newer one overtook, so the hits shown are
    // always those of the search started last; nothing lands on a screen that is gone.
    if (!self || !hits)
        co_return;
    // The hits go in before updateState, which reads them to decide on the "No matches" label.
    model_->setHits(*hits);
    updateState();
}

// Gives the list a current row when focus enters and takes it away when focus leaves. It watches
// and does not consume: every path ends in the base class, so the list still handles the event
// itself.
bool InboxView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != list_ || !list_->selectionModel())
        return QWidget::eventFilter(watched, event);
    QItemSelectionModel *selection = list_->selectionModel();
    if (event->type() == QEvent::FocusIn) {
        // The keyboard always has a row to start from (and to draw its ring around): the one it
        // left, else the open ticket's, else the first.
        if (!list_->currentIndex().isValid()) {
            // The remembered index is persistent: it follows its row when others are inserted
            // above and turns invalid when the row is removed, and then the next choice is tried.
            QModelIndex start = listCurrent_;
            if (!start.isValid() && !selection->selectedIndexes().isEmpty())
                start = selection->selectedIndexes().first();
            if (!start.isValid() && model_->rowCount() > 0)
                start = model_->index(0, 0);
            if (start.isValid())
                selection->setCurrentIndex(start, QItemSelectionModel::NoUpdate);
        }
        // From here the list's own current index holds the place, until focus leaves again.
        listCurrent_ = QPersistentModelIndex();
        // The row is told as it becomes current, before the list is said to be focused, and a
        // reader entering the list says only the list: the row is told again once it has.
        QMetaObject::invokeMethod(
            list_,
            [list = QPointer<QListView>(list_)] {
                // This runs later, from the event loop, when the list may be gone or may have lost
                // the focus again.
                if (!list || !list->hasFocus() || !list->currentIndex().isValid())
                    return;
                if (!TLAccessible::bridgeOn())
                    return;
                QAccessibleEvent row(list, QAccessible::Focus);
                row.setChild(list->currentIndex().row());
                TLAccessible::deliver(&row);
            },
            Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut) {
        // Focus that went to another window or a menu comes back to the list as it was.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && list_->currentIndex().isValid()) {
            // The place is kept aside and the current row cleared, with NoUpdate leaving the
            // selection alone. Leaving row 4 with Tab stores row 4 and shows no current row;
            // coming back makes row 4 current again.
            listCurrent_ = list_->currentIndex();
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Carries the router's ticket over to the list; selectionMade goes the other way.
void InboxView::syncSelection()
{
    if (!router_)
        return;
    const std::optional<qint64> id = router_->ticketId();
    const int row = id ? model_->rowOf(*id) : -1;
    const QModelIndex index = model_->index(row, 0);
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    // Stops when the list already agrees: nothing to select and nothing selected, or exactly the
    // right row selected.
    if ((row < 0 && selected.isEmpty()) || (selected.size() == 1 && selected.first() == index))
        return;
    // Without the guard, a ticket that is not among the rows would be closed by its own update:
    // clearing the selection would reach selectionMade, which would set the router to no ticket.
    syncingSelection_ = true;
    if (row < 0) {
        list_->selectionModel()->clearSelection();
    } else if (list_->hasFocus()) {
        // With focus in the list, the current row moves along with the selection. Without it, the
        // row is selected and remembered as the place to start from, because an unfocused list has
        // no current row.
        list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        list_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        listCurrent_ = index;
    }
    syncingSelection_ = false;
}

// Hands a person's selection to the router. An emptied selection means no ticket; changes made by
// syncSelection or during a model reset are ignored through the flag.
void InboxView::selectionMade()
{
    if (syncingSelection_ || !router_)
        return;
    const QModelIndexList selected = list_->selectionModel()->selectedIndexes();
    router_->setTicketId(selected.isEmpty() ? std::nullopt : model_->idAt(selected.first().row()));
}

// Asks the store for more when the last row comes into view, once per arrival. It runs on
// scrolling, resizing and model resets, so most calls have to end without a request.
void InboxView::checkPaging()
{
    // Hits are not paged from here, and a hidden list has no row in view. Forgetting the last row
    // lets the check ask afresh when the tickets are back.
    if (!store_ || model_->mode() != TicketListModel::Mode::tickets || !list_->isVisible()) {
        lastRowInView_.reset();
        return;
    }
    const int rows = model_->rowCount();
    if (rows == 0) {
        lastRowInView_.reset();
        return;
    }
    const QModelIndex last = model_->index(rows - 1, 0);
    const bool inView = list_->visualRect(last).intersects(list_->viewport()->rect());
    const std::optional<qint64> id = model_->idAt(rows - 1);
    if (!inView) {
        lastRowInView_.reset();
        return;
    }
    // With 90 as the last id in view, the first call asks and further scrolling does not. A new
    // last row has another id and can ask again; scrolling 90 out of view and back also asks
    // again.
    if (lastRowInView_ == id)
        return;
    lastRowInView_ = id;
    tl::launch(this)(store_->loadMore(), "inbox next page");
}

} // namespace tolvane
