#include "app/chrome/split_layout.h"

#include "app/chrome/chrome_style.h"
#include "app/chrome/chrome_text.h"
#include "app/chrome/section_intro.h"
#include "app/chrome/sidebar.h"
#include "app/design/accessibility.h"
#include "app/design/appearance.h"
#include "app/design/icon.h"
#include "app/design/keyboard.h"
#include "app/design/metrics.h"
#include "app/design/motion.h"
#include "app/design/pane_states.h"
#include "app/design/scroll.h"
#include "app/design/text_size.h"
#include "core/session/session.h"
#include "core/stores/onboarding_store.h"
#include "core/stores/stores.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// A column: its background token behind one screen. The list and detail columns hold theirs in
// a scroll area: the window's width is the user's, so a screen that needs more than its column
// gets scrolls there instead of widening the window.
class SplitColumn : public QWidget {
public:
    SplitColumn(const TLColor &background, bool scrolls, QWidget *parent)
        : QWidget(parent), background_(background)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (scrolls) {
            holder_ = new QScrollArea(this);
            holder_->setObjectName(QStringLiteral("columnScroll"));
            holder_->setFrameShape(QFrame::NoFrame);
            holder_->setFocusPolicy(Qt::NoFocus);
            holder_->setWidgetResizable(true);
            holder_->setAutoFillBackground(false);
            holder_->viewport()->setAutoFillBackground(false);
            layout->addWidget(holder_);
        }
    }

    void setScreen(QWidget *screen)
    {
        // Hidden at once: its shortcuts stop answering, focus leaves it now, and until it is
        // deleted it would still take part in the column.
        const auto drop = [](QWidget *old) {
            if (old) {
                old->hide();
                old->deleteLater();
            }
        };
        if (holder_) {
            drop(holder_->takeWidget());
            if (screen) {
                holder_->setWidget(screen);
                // Shown now, not on the next turn of the event loop, so focus can land on it.
                screen->show();
            }
            return;
        }
        while (QLayoutItem *item = layout()->takeAt(0)) {
            drop(item->widget());
            delete item;
        }
        if (screen) {
            layout()->addWidget(screen);
            screen->show();
        }
    }

    // What the screen asks for, whatever the column gives it.
    QSize screenNeeds() const
    {
        const QWidget *screen = holder_ ? holder_->widget() : nullptr;
        if (!holder_) {
            const QLayout *own = layout();
            return own ? own->minimumSize() : QSize(0, 0);
        }
        if (!screen)
            return QSize(0, 0);
        return screen->layout() ? screen->layout()->totalMinimumSize()
                                : screen->minimumSizeHint().expandedTo(screen->minimumSize());
    }

    // Where the screen's own requests for room arrive.
    QWidget *screenParent() const { return holder_ ? holder_->viewport() : nullptr; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), background_.resolve(this));
    }

private:
    TLColor background_;
    QScrollArea *holder_ = nullptr;
};

// The 1-point rule between columns.
class SplitRule : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), TL::paneBackground.resolve(this));
        painter.fillRect(rect(), TL::hairline.resolve(this));
    }
};

// The columns side by side. Their widths are the layout's to set (`place`), again whenever the
// room or what a column's screen needs changes; the minimum (`needs`) depends on the text size
// alone, never on the screens shown, so no section changes the window's size.
class SplitRules : public QSplitter {
public:
    explicit SplitRules(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
    {
        setHandleWidth(1);
        setChildrenCollapsible(false);
    }

    std::function<void()> place;
    std::function<QSize()> needs;

    QSize minimumSizeHint() const override
    {
        return (needs ? needs() : QSplitter::minimumSizeHint()).expandedTo(TLLayout::windowMinSize);
    }

protected:
    QSplitterHandle *createHandle() override { return new SplitRule(orientation(), this); }

    void resizeEvent(QResizeEvent *event) override
    {
        QSplitter::resizeEvent(event);
        if (place)
            place();
    }

    bool event(QEvent *event) override
    {
        const bool handled = QSplitter::event(event);
        // A column's screen changed what it needs.
        if (event->type() == QEvent::LayoutRequest && place)
            place();
        return handled;
    }
};

// What a column's screen needs: its least width whatever width the column has been given.
int splitNeeds(const QWidget *column)
{
    const auto *split = static_cast<const SplitColumn *>(column);
    return split ? split->screenNeeds().width() : 0;
}

// The slim bar above the columns: the sidebar toggle at its leading edge.
class SplitToolbar : public QWidget {
public:
    explicit SplitToolbar(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(ChromeStyle::toolbarHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), TL::paneBackground.resolve(this));
        painter.fillRect(QRect(0, height() - 1, width(), 1), TL::hairline.resolve(this));
    }
};

QWidget *splitStandIn(Section section)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(TLInsets::page);
    // Not aligned: an aligned item gets its one-line size hint, and the wrapped summary would be
    // cut; unaligned it gets the height its width needs and stays left at its maximum width.
    layout->addWidget(new SectionIntro(section, page));
    return new TLScroll(page);
}

} // namespace

namespace {

QPointer<SplitLayout> &newestSplitLayout()
{
    static QPointer<SplitLayout> layout;
    return layout;
}

} // namespace

SplitLayout *SplitLayout::newest()
{
    return newestSplitLayout();
}

qreal SplitLayout::columnScale(const std::optional<QString> &storedTextSize)
{
    qreal factor = 1.125;
    if (storedTextSize) {
        if (const auto size = TextSize::fromRawValue(*storedTextSize)) {
            switch (size->value()) {
            case TextSize::Case::standard:
                factor = 1.0;
                break;
            case TextSize::Case::large:
                factor = 1.125;
                break;
            case TextSize::Case::extraLarge:
                factor = 1.25;
                break;
            case TextSize::Case::huge:
                factor = 1.4;
                break;
            }
        }
    }
    return qMin<qreal>(factor, 1.2);
}

int SplitLayout::sidebarWidth()
{
    return qRound(TLLayout::sidebarWidth * columnScale(TextSize::storedRawValue()));
}

int SplitLayout::listWidth(Section section)
{
    const int base = section == Section::reports ? TLLayout::reportsListWidth : TLLayout::listWidth;
    return qRound(base * columnScale(TextSize::storedRawValue()));
}

SplitLayout::SplitLayout(Session &session, AppRouter &router, Stores &stores,
    SectionScreens screens, Defaults shared, Defaults standard, QWidget *parent)
    : QWidget(parent),
      session_(session),
      router_(router),
      stores_(stores),
      screens_(std::move(screens)),
      shared_(shared),
      standard_(std::move(standard))
{
    setObjectName(QStringLiteral("splitLayout"));
    sidebarShown_ = standard_.boolean(QString::fromLatin1(sidebarShownKey)).value_or(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    newestSplitLayout() = this;
    toggle_ = new QAction(this);
    toggle_->setObjectName(QStringLiteral("sidebarToggle"));
    // Ctrl+Alt+S belongs to the View menu's command, which acts on the newest layout: a layout
    // is made per workspace and text size, and Qt fires no shortcut that two actions hold.
    toggle_->setIcon(TLIcon::icon("sidebar.left"_sym, TL::textSecondary, this));
    connect(toggle_, &QAction::triggered, this, &SplitLayout::toggleSidebar);
    addAction(toggle_);

    // F5 anywhere in the window refreshes what the columns show.
    auto *refresh = new QAction(this);
    refresh->setObjectName(QStringLiteral("refreshShown"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    connect(refresh, &QAction::triggered, this, &SplitLayout::refreshShown);
    addAction(refresh);

    auto *bar = new SplitToolbar(this);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(ChromeStyle::toolbarInsets);
    toggleButton_ = new QToolButton(bar);
    toggleButton_->setObjectName(QStringLiteral("sidebarToggleButton"));
    toggleButton_->setDefaultAction(toggle_);
    toggleButton_->setAutoRaise(true);
    toggleButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    barRow->addWidget(toggleButton_);
    barRow->addStretch(1);
    if (QWidget *end = screens_.toolbarEnd ? screens_.toolbarEnd() : nullptr) {
        end->setParent(bar);
        barRow->addWidget(end);
    }
    outer->addWidget(bar);

    auto *rules = new SplitRules(this);
    rules->place = [this] { placeColumns(); };
    rules->needs = [this] { return columnNeeds(); };
    splitter_ = rules;
    outer->addWidget(splitter_, 1);

    auto *sidebarColumn = new SplitColumn(TL::sidebarBackground, false, splitter_);
    TLAppearance::pinDark(sidebarColumn);
    sidebar_ = new Sidebar(session, router, stores, shared_, sidebarColumn);
    sidebarColumn->setScreen(sidebar_);
    sidebarColumn_ = sidebarColumn;
    listColumn_ = new SplitColumn(TL::sunkenBackground, true, splitter_);
    listColumn_->setObjectName(QStringLiteral("listColumn"));
    detailColumn_ = new SplitColumn(TL::paneBackground, true, splitter_);
    // Focus landing anywhere in the window (a workspace's screens built anew) goes to the screens,
    // not to the title bar's first control.
    TLKeyboard::setLanding(listColumn_, TLKeyboard::Landing::content);
    TLKeyboard::setLanding(detailColumn_, TLKeyboard::Landing::content);
    detailColumn_->setObjectName(QStringLiteral("detailColumn"));
    splitter_->addWidget(sidebarColumn_);
    splitter_->addWidget(listColumn_);
    splitter_->addWidget(detailColumn_);
    // A column's screen that needs another width asks through its column's layout.
    for (QWidget *column : {sidebarColumn_.data(), listColumn_.data(), detailColumn_.data()})
        column->installEventFilter(this);
    // The list's screen asks for room through its scroll area: the list may widen.
    listScreenParent_ = static_cast<SplitColumn *>(listColumn_.data())->screenParent();
    listScreenParent_->installEventFilter(this);
    splitter_->setStretchFactor(2, 1);
    sidebarColumn_->setVisible(sidebarShown_);

    connect(&router, &AppRouter::sectionChanged, this, [this] {
        rebuildColumns();
        // The keys land on the new section's first control, which does not say where it is: the
        // section is said after it, with the window it opened in.
        QString said
            = ChromeText::tr("%1, %2").arg(title(router_.section()), window()->windowTitle());
        // Reports opens on the report it had open, which is named with it as opening it names it.
        if (router_.section() == Section::reports && detailScreen_
            && !detailScreen_->windowTitle().isEmpty())
            said = ChromeText::tr("%1. %2").arg(said, detailScreen_->windowTitle());
        TLAccessible::announceInWindow(this, said);
    });
    connect(&router, &AppRouter::ticketIdChanged, this, &SplitLayout::syncDetail);
    connect(&session, &Session::workspaceChanged, this, &SplitLayout::syncDetail);
    connect(&stores.onboarding(), &OnboardingStore::changed, this, &SplitLayout::syncDetail);
    connect(&OnboardingMemoryEvents::instance(), &OnboardingMemoryEvents::changed, this,
        &SplitLayout::syncDetail);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &SplitLayout::catchThrownFocus);
    rebuildColumns();
    syncToggle();
}

void SplitLayout::setSidebarShown(bool shown)
{
    if (sidebarShown_ == shown)
        return;
    sidebarShown_ = shown;
    standard_.setBoolean(QString::fromLatin1(sidebarShownKey), shown);
    syncToggle();
    if (animation_)
        animation_->stop();
    if (!isVisible() || TLAppearance::reduceMotion()) {
        sidebarColumn_->setVisible(shown);
        placeColumns();
        return;
    }
    const int full = columnWidths().sidebar;
    // The column grows or shrinks; the other columns take or give up the space.
    auto *animation = new QVariantAnimation(this);
    TLMotion::apply(*animation, TLMotion::slow());
    animation->setStartValue(shown ? 0 : sidebarColumn_->width());
    animation->setEndValue(shown ? full : 0);
    sidebarColumn_->setVisible(true);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { sidebarColumn_->setFixedWidth(value.toInt()); });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        sidebarColumn_->setVisible(sidebarShown_);
        placeColumns();
    });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SplitLayout::syncToggle()
{
    toggle_->setText(
        sidebarShown_ ? ChromeText::tr("Hide sidebar") : ChromeText::tr("Show sidebar"));
    toggle_->setToolTip(
        sidebarShown_ ? ChromeText::tr("Hide the sidebar") : ChromeText::tr("Show the sidebar"));
}

bool SplitLayout::focusIsOnColumns() const
{
    const QWidget *focus = QApplication::focusWidget();
    return !focus || focus->window() != window() || TLKeyboard::holdsFocus(listColumn_)
        || TLKeyboard::holdsFocus(detailColumn_);
}

bool SplitLayout::focusFollowsSection() const
{
    if (focusIsOnColumns())
        return true;
    // A row pressed in the sidebar opened the section it names: the person goes on along the
    // rows from there. From anywhere else in the window (another row, a card, the title bar) a
    // section's key takes the keys into the section it opens.
    const auto *row = qobject_cast<const SidebarRow *>(QApplication::focusWidget());
    return !row || !sidebar_ || !sidebar_->isAncestorOf(row) || row->section() != router_.section();
}

SplitLayout::~SplitLayout()
{
    // Focus moves while the widgets below go; by then this is no longer a split layout.
    disconnect(focusWatch_);
}

bool SplitLayout::focusNextPrevChild(bool next)
{
    // Qt hands the focus of a widget being hidden to the window's next Tab stop at once: when a
    // page closes or a section changes, that is the title bar's first control, which a screen
    // reader announces before focus lands where it belongs. The focus is held where it is for
    // this turn instead: whoever closed the page lands it on what comes next, else it lands on
    // the columns once the turn is over.
    // A focused button disabled while its work runs (a rotation, a removal) keeps the focus while
    // it shows: landed elsewhere, the keys would leave the place the person acts on next (the
    // button offered again, the row that takes a removed one's place), and a second press would
    // act on whatever they landed on.
    QWidget *focus = QApplication::focusWidget();
    if (focus && (!focus->isVisible() || !focus->isEnabled()) && isAncestorOf(focus)
        && focusWatch_) {
        landThrownFocus(focus);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void SplitLayout::catchThrownFocus(QWidget *old, QWidget *now)
{
    // Only a focus widget hidden with its page: a click or a key moves focus with `old` shown.
    if (!old || !detailColumn_ || !detailColumn_->isAncestorOf(old) || old->isVisible())
        return;
    landThrownFocus(now);
}

void SplitLayout::landThrownFocus(QWidget *thrownTo)
{
    // Whoever closed the page may land focus on its successor in the same turn; only focus
    // still where it was left is caught. A page that reloads in place (a settings page after a
    // removal) keeps it; a page that closed hands it to the list.
    const QPointer<QWidget> thrown(thrownTo);
    const QPointer<QWidget> page(detailScreen_);
    QMetaObject::invokeMethod(
        this,
        [this, thrown, page, wasNull = thrownTo == nullptr] {
            QWidget *focus = QApplication::focusWidget();
            if (focus != thrown.data() || (!wasNull && !thrown) || !isVisible())
                return;
            if (thrown && thrown->isVisible())
                return; // only disabled: it takes the keys again once its work is over
            if (page && page == detailScreen_ && TLKeyboard::land(page))
                return;
            if (!TLKeyboard::land(listScreen_))
                TLKeyboard::landSoon(detailScreen_);
        },
        Qt::QueuedConnection);
}

void SplitLayout::focusDetail()
{
    TLKeyboard::land(detailScreen_);
}

void SplitLayout::refreshShown()
{
    for (QWidget *screen : {listScreen_.data(), detailScreen_.data()}) {
        if (screen && screen->metaObject()->indexOfMethod("refresh()") >= 0)
            QMetaObject::invokeMethod(screen, "refresh");
    }
}

void SplitLayout::rebuildColumns()
{
    // Focus lands on the new section's screens, unless the person chose it from the sidebar's
    // rows, where it stays on the row.
    const bool landFocus = focusFollowsSection();
    const Section section = router_.section();
    auto *list = static_cast<SplitColumn *>(listColumn_.data());
    if (isBountyGroup(section)) {
        list->setScreen(nullptr);
        listScreen_ = nullptr;
        list->hide();
    } else {
        QWidget *screen = screens_.list ? screens_.list(section) : nullptr;
        list->setScreen(screen);
        listScreen_ = screen;
        list->show();
    }
    placeColumns();
    shownSection_.reset();
    syncDetail();
    // A section without a list opens on its page, which may still be loading: focus waits for
    // its first control rather than falling to the window's first. A section with a list waits
    // for the list, never for its page: a page that loads later (a workspace's settings page
    // opened under a switch) would take the keys from the list they were given.
    if (landFocus && !TLKeyboard::land(listScreen_))
        TLKeyboard::landSoon(listScreen_ ? listScreen_.data() : detailScreen_.data());
}

SplitLayout::ColumnWidths SplitLayout::columnWidths() const
{
    // Each column keeps its width for the text size across sections, or is wider where its own
    // screen needs it. Only where the window is too narrow to leave the detail column its floor
    // does the sidebar give way first (its descriptions end in "…"), then the list, each down to
    // what its screen needs; a detail screen that needs more than it gets scrolls.
    const bool sidebarIn = sidebarShown_;
    const bool listIn = !listColumn_->isHidden();
    const int sidebarNeeds = splitNeeds(sidebarColumn_);
    const int listNeeds = splitNeeds(listColumn_);
    ColumnWidths widths;
    widths.sidebar = sidebarIn ? std::max(sidebarWidth(), sidebarNeeds) : 0;
    widths.list = listIn ? std::max(listWidth(router_.section()), listNeeds) : 0;
    const int rules = ruleWidth() * ((sidebarIn ? 1 : 0) + (listIn ? 1 : 0));
    int over = widths.sidebar + widths.list + detailFloor() + rules - splitter_->width();
    if (over > 0 && sidebarIn) {
        const int given = std::max(0, std::min(over, widths.sidebar - sidebarNeeds));
        widths.sidebar -= given;
        over -= given;
    }
    if (over > 0 && listIn)
        widths.list -= std::max(0, std::min(over, widths.list - listNeeds));
    return widths;
}

int SplitLayout::ruleWidth() const
{
    // The style may draw a handle wider than the width asked for.
    return splitter_->handle(1)->sizeHint().width();
}

int SplitLayout::minimumColumnsWidth()
{
    const qreal scale = columnScale(TextSize::storedRawValue());
    return std::max(
        TLLayout::windowMinSize.width(), qRound(TLLayout::windowMinSize.width() * scale));
}

int SplitLayout::detailFloor() const
{
    // What the detail column has beside the inbox's columns at the window's minimum.
    return minimumColumnsWidth() - sidebarWidth() - listWidth(Section::inbox) - 2 * ruleWidth();
}

QSize SplitLayout::columnNeeds() const
{
    // The text size decides it, never the screens shown: the sidebar's own height aside (it is
    // the same in every section), the columns' screens scroll in what they get.
    const int sidebarHeight = sidebarColumn_ && sidebarColumn_->layout()
        ? sidebarColumn_->layout()->minimumSize().height()
        : 0;
    return QSize(minimumColumnsWidth(), std::max(TLLayout::windowMinSize.height(), sidebarHeight));
}

void SplitLayout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every holder up to the window reads the columns' minimum afresh: the window's minimum is
    // the one for this text size from the moment the columns show, not after a later change.
    for (QWidget *holder = splitter_; holder && !holder->isWindow();
         holder = holder->parentWidget())
        holder->updateGeometry();
}

bool SplitLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest
        && (watched == sidebarColumn_ || watched == listColumn_ || watched == detailColumn_
            || watched == listScreenParent_)) {
        placeColumns();
        // The window reads its minimum again (the sidebar's height counts in it; the text size
        // may have changed since it was last read).
        splitter_->updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

void SplitLayout::placeColumns()
{
    const ColumnWidths widths = columnWidths();
    // The sidebar's width is the animation's while it slides.
    const bool sliding = animation_ != nullptr;
    if (!sliding && sidebarShown_)
        sidebarColumn_->setFixedWidth(widths.sidebar);
    if (!listColumn_->isHidden())
        listColumn_->setFixedWidth(widths.list);
    if (sliding)
        return;
    // The splitter would share a change of its width out among the columns by their old sizes:
    // the detail column takes all that is left.
    const int sidebar = sidebarShown_ ? widths.sidebar : 0;
    const int list = listColumn_->isHidden() ? 0 : widths.list;
    const int rules = ruleWidth() * ((sidebar > 0 ? 1 : 0) + (list > 0 ? 1 : 0));
    splitter_->setSizes({sidebar, list, std::max(0, splitter_->width() - sidebar - list - rules)});
}

SplitLayout::InboxDetail SplitLayout::inboxDetail() const
{
    if (router_.ticketId())
        return InboxDetail::thread;
    const std::optional<qint64> workspace
        = session_.workspace() ? std::optional<qint64>(session_.workspace()->id) : std::nullopt;
    if (screens_.getStarted && getStartedShouldShow(stores_, workspace, shared_))
        return InboxDetail::getStarted;
    return InboxDetail::placeholder;
}

void SplitLayout::syncDetail()
{
    const Section section = router_.section();
    const InboxDetail inbox = section == Section::inbox ? inboxDetail() : InboxDetail::none;
    const std::optional<qint64> ticket
        = inbox == InboxDetail::thread ? router_.ticketId() : std::nullopt;
    if (shownSection_ == section && shownInbox_ == inbox && shownTicket_ == ticket)
        return;
    // A conversation that closed under the keys (its ticket closed or marked spam, and gone from
    // the list) gives them back to the list it was opened from: what takes its place (the
    // checklist, its first button) is nothing the person acted on.
    const bool conversationClosed = shownSection_ == section && shownInbox_ == InboxDetail::thread
        && inbox != InboxDetail::thread;
    // Another conversation in place of the one whose reply was being typed (a link, a
    // notification, a row of the tray's panel): the letters typed on are meant for the reply
    // that went, never for another customer's, nor for a draft's button a space would press.
    const bool typedOn = shownSection_ == section && shownInbox_ == InboxDetail::thread
        && inbox == InboxDetail::thread && TLKeyboard::typesText(QApplication::focusWidget());
    shownSection_ = section;
    shownInbox_ = inbox;
    shownTicket_ = ticket;
    // Focus in the old detail lands on the new one; focus elsewhere stays.
    const bool landFocus = TLKeyboard::holdsFocus(detailColumn_);
    QWidget *screen = makeDetail();
    static_cast<SplitColumn *>(detailColumn_.data())->setScreen(screen);
    detailScreen_ = screen;
    if (!landFocus)
        return;
    if (typedOn) {
        TLKeyboard::landToRead(detailScreen_);
    } else if (conversationClosed) {
        if (!TLKeyboard::land(listScreen_))
            TLKeyboard::land(detailScreen_);
    } else if (!TLKeyboard::land(detailScreen_)) {
        TLKeyboard::land(listScreen_);
    }
}

QWidget *SplitLayout::makeDetail()
{
    const Section section = *shownSection_;
    QWidget *screen = nullptr;
    switch (shownInbox_) {
    case InboxDetail::thread:
        screen = screens_.thread ? screens_.thread(*shownTicket_) : nullptr;
        break;
    case InboxDetail::getStarted:
        if (QWidget *card = screens_.getStarted()) {
            auto *page = new QWidget;
            auto *layout = new QVBoxLayout(page);
            layout->setContentsMargins(TLInsets::page);
            layout->addWidget(card);
            screen = new TLScroll(page);
        }
        break;
    case InboxDetail::placeholder: {
        EmptyState state;
        state.prompt = ChromeText::tr("no ticket open");
        state.title = ChromeText::tr("Choose a conversation");
        state.message = ChromeText::tr("Pick a ticket from the list to read it and reply.");
        auto *view = new EmptyStateView(state, new SymbolTile("tray.full"_sym, TL::textSecondary));
        view->setObjectName(QStringLiteral("inboxPlaceholder"));
        screen = view;
        break;
    }
    case InboxDetail::none:
        screen = screens_.detail ? screens_.detail(section) : nullptr;
        break;
    }
    return screen ? screen : splitStandIn(section);
}

} // namespace tolvane
