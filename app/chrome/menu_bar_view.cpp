/*
 * Draws the tray icon and the popup panel it opens, which shows a cached summary of the workspace.
 * An activation of the icon goes to popUp, which reads the snapshot, rebuilds the widgets, and
 * places and shows the panel; session changes rebuild it too while it is visible. With a snapshot
 * the panel holds figures, recent tickets and buttons, and without one a message and a button.
 * Clicks on tickets and the lower buttons ask for the main window, set the router and hide the
 * panel. The icon itself waits for a tray by looking again on a clock.
 */
#include "app/chrome/menu_bar_view.h"

#include "app/chrome/brand_mark.h"
#include "app/chrome/chrome_style.h"
#include "app/chrome/chrome_text.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/label.h"
#include "app/design/marks.h"
#include "app/design/motion.h"
#include "app/design/painting.h"
#include "app/design/scheme.h"
#include "app/design/state_motion.h"
#include "app/shell/app_router.h"
#include "core/async/clock.h"
#include "core/services/format.h"
#include "core/services/routes.h"
#include "core/session/session.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// One figure: the number over its label, in the accent colours when wanted.
class PanelStat : public QWidget {
public:
    PanelStat(qint64 value, const QString &label, bool wanted, QWidget *parent)
        : QWidget(parent), wanted_(wanted)
    {
        // The figure and its caption are two labels, so the widget joins them into one accessible
        // name, such as "3 open".
        setAccessibleName(QString::number(value) + u' ' + label);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(ChromeStyle::panelStatInsets);
        column->setSpacing(0);
        auto *number = new TLLabel(QString::number(value), TLFont::of(ChromeStyle::panelFigure),
            wanted ? TL::accentText : TL::textPrimary, this);
        number->setObjectName(QStringLiteral("statValue"));
        column->addWidget(number);
        auto *caption = new TLLabel(
            label, TLFont::of(TLText::meta), wanted ? TL::accentText : TL::textSecondary, this);
        caption->setObjectName(QStringLiteral("statLabel"));
        column->addWidget(caption);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        tlOutlined(painter, QRectF(rect()), ChromeStyle::panelStatRadius,
            (wanted_ ? TL::selectionFill : TL::paneBackground).resolve(this),
            (wanted_ ? TL::selectionStroke : TL::fillSubtle).resolve(this));
    }

private:
    // Kept for the tile's fill and outline, which are resolved at each paint; the labels receive
    // their colours once, in the constructor.
    bool wanted_;
};

// A recent ticket: its priority dot, subject and age; hover and press fills.
class PanelRow : public QAbstractButton {
public:
    PanelRow(const WidgetSnapshot::RecentTicket &ticket, const QDateTime &now, QWidget *parent)
        : QAbstractButton(parent), hovering_(new TLStateMotion(this, TLMotion::fast()))
    {
        setObjectName(QStringLiteral("panelRow-%1").arg(ticket.id));
        // Makes Qt send the HoverEnter and HoverLeave events that event() turns into the fill's
        // motion.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(ticket.subject);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(ChromeStyle::panelRowInsets);
        row->setSpacing(TLSpace::gapX::sm);
        // Two fallbacks end at normal: a ticket without a priority starts as "normal", and a text
        // that fromRawValue does not know becomes the normal case. Lower-casing first lets "HIGH"
        // and "high" give the same dot.
        const QString raw = ticket.priority.value_or(QStringLiteral("normal")).toLower();
        const TicketPriority priority
            = TicketPriority::fromRawValue(raw).value_or(TicketPriority::Case::normal);
        auto *dot = new PriorityDot(priority, ChromeStyle::panelDotSide, this);
        dot->setObjectName(QStringLiteral("panelPriority"));
        row->addWidget(dot);
        auto *subject
            = new TLLabel(ticket.subject, TLFont::of(TLText::body), TL::textPrimary, this);
        subject->setObjectName(QStringLiteral("panelSubject"));
        // The panel keeps its width; a long subject ends in "…".
        subject->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        subject->setElideMode(Qt::ElideRight);
        row->addWidget(subject, 1);
        // A ticket without a time gets no age label and no gap before it, so its subject takes the
        // rest of the row.
        if (ticket.at) {
            row->addSpacing(TLSpace::gapX::sm);
            auto *age = new TLLabel(
                Format::relative(ticket.at, now), TLFont::of(TLText::meta), TL::textTertiary, this);
            age->setObjectName(QStringLiteral("panelAge"));
            row->addWidget(age);
        }
        // The dot and the labels let the mouse through, so a click anywhere on the row reaches the
        // button itself. This has to come after the last child is added, since findChildren sees
        // only those that exist by now.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal hovering = hovering_->amount();
        // The pressed fill wins over the hover fill. The hover fill is resolved with the motion's
        // current amount, so it is still drawn while it fades after the pointer has left.
        if (isDown())
            painter.fillPath(tlRoundedRect(rect(), ChromeStyle::panelRowRadius),
                TL::controlFillPressed.resolve(this));
        else if (hovering > 0)
            painter.fillPath(tlRoundedRect(rect(), ChromeStyle::panelRowRadius),
                TL::controlFill.resolve(this, hovering));
    }
    bool event(QEvent *event) override
    {
        // The hover fill comes and goes with the fast motion.
        if (event->type() == QEvent::HoverEnter)
            hovering_->setOn(true);
        else if (event->type() == QEvent::HoverLeave)
            hovering_->setOn(false);
        // The base class still gets the hover events, as it does the other events, so the button's
        // own press and click handling goes on working.
        return QAbstractButton::event(event);
    }

private:
    TLStateMotion *hovering_;
};

// "Quit": plain text in the tertiary colour.
class PanelQuit : public QAbstractButton {
public:
    explicit PanelQuit(QWidget *parent) : QAbstractButton(parent), font_(TLFont::of(TLText::body))
    {
        setObjectName(QStringLiteral("panelQuit"));
        setText(ChromeText::tr("Quit"));
        setCursor(Qt::PointingHandCursor);
    }
    // The text's size plus 8 across and 4 down, measured in the same kept font that paintEvent
    // draws with. Changing the font in one place only would cut the centred text or leave it
    // loose.
    QSize sizeHint() const override
    {
        return {tlTextWidth(font_, text()) + 8, QFontMetrics(font_).height() + 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font_);
        painter.setPen(TL::textTertiary.resolve(this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    TLKeptFont font_;
};

// The strip at the panel's bottom that holds Quit, set off by a line one pixel high along its top
// edge.
class PanelFooter : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(0, 0, width(), 1), TL::fillSubtle.resolve(this));
    }
};

} // namespace

// The session and the router are held by reference and must outlive the panel. As a Qt::Popup
// window it closes on a click outside it. The content is built once here, after the column exists,
// so the panel has widgets and a size before its first showing.
MenuBarView::MenuBarView(Session &session, AppRouter &router, MarkFactory mark, QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint),
      session_(session),
      router_(router),
      mark_(std::move(mark)),
      clock_([] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("menuBarView"));
    // 320 points; a larger text size widens it rather than cutting the buttons' titles.
    setMinimumWidth(ChromeStyle::panelMinWidth);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(ChromeStyle::panelInsets);
    column_->setSpacing(ChromeStyle::panelGap);
    // A hidden panel reads the snapshot when it comes up; only a shown one follows the session.
    const auto follow = [this] {
        if (isVisible())
            reload();
    };
    // Both signals matter: the state decides whether the cache may be read at all, and the
    // workspace supplies the logo and brand colour of the header.
    connect(&session, &Session::stateChanged, this, follow);
    connect(&session, &Session::workspaceChanged, this, follow);
    reload();
}

std::optional<WidgetSnapshot> MenuBarView::readSnapshot() const
{
    // The check comes before the cache, so a snapshot still stored there is not shown once the
    // person is signed out.
    if (session_.state() != Session::State::signedIn)
        return std::nullopt;
    return session_.cache().read<WidgetSnapshot>(QString::fromLatin1(WidgetSnapshot::key));
}

// An empty read replaces the old snapshot as well, which turns a full panel into the empty one.
// The earlier content widgets are deleted on the way, so no pointer to a row or button may be kept
// across this call.
void MenuBarView::reload()
{
    snapshot_ = readSnapshot();
    build();
}

// Reading and sizing come first because the position is computed from the new content's width and
// height. The flag tells showEvent that this showing has already been read, so the content is not
// built twice.
void MenuBarView::popUp(const QRect &anchor)
{
    reload();
    readForShow_ = true;
    adjustSize();
    QPoint at;
    if (anchor.isValid()) {
        at = QPoint(anchor.center().x() - width() / 2, anchor.bottom() + 4);
    } else {
        at = QCursor::pos() + QPoint(-width() / 2, 8);
    }
    // Kept on the screen, above the icon when the icon sits at the bottom.
    if (const QScreen *screen
        = QGuiApplication::screenAt(anchor.isValid() ? anchor.center() : at)) {
        const QRect area = screen->availableGeometry();
        // With an icon at top 1040 and bottom 1063, a panel 400 high would start at 1067 and end
        // at 1467. On an area whose bottom is 1039 that is too low, so it moves to 1040 - 400 - 4
        // = 636.
        if (at.y() + height() > area.bottom() && anchor.isValid())
            at.setY(anchor.top() - height() - 4);
        at.setX(qBound(area.left(), at.x(), area.right() - width()));
        // The qMax keeps the upper bound from falling below the lower one. For an area from 0 to
        // 299 and a panel 400 high the bound would be -101; it becomes 0, and the panel starts at
        // the top with its lower end off the area.
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(at);
    show();
    raise();
}

void MenuBarView::showEvent(QShowEvent *event)
{
    // Whatever the last refresh wrote, read when the panel comes up.
    if (!readForShow_)
        reload();
    // Cleared on each showing, so a later plain show() reads the snapshot again.
    readForShow_ = false;
    QFrame::showEvent(event);
}

void MenuBarView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), TL::surface.resolve(this));
}

void MenuBarView::clearContent()
{
    // takeAt hands over the layout item but deletes nothing, so the widget and its item are each
    // deleted here. A deleted widget takes its children and their click connections with it.
    while (QLayoutItem *item = column_->takeAt(0)) {
        // At once: a later deletion would leave two contents side by side until then.
        delete item->widget();
        delete item;
    }
}

// The window is requested before the route is set, and the panel hides last. The true asks for the
// application to come to the front as well.
void MenuBarView::go(const std::function<void()> &route)
{
    emit openMainWindow(true);
    route();
    hide();
}

// Replaces the whole content: the full or the empty part first, then the footer, which both share.
// The closing adjustSize fits a panel that is already visible to its new content; it changes the
// size, while the position is set in popUp.
void MenuBarView::build()
{
    clearContent();
    if (snapshot_)
        buildFull(*snapshot_);
    else
        column_->addWidget(buildEmpty());

    auto *footer = new PanelFooter(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(ChromeStyle::panelFooterInsets);
    footerRow->setSpacing(TLSpace::gapX::sm);
    footerRow->addStretch(1);
    auto *quit = new PanelQuit(footer);
    // Hidden before the signal, so whatever answers the request finds the panel already closed.
    connect(quit, &QAbstractButton::clicked, this, [this] {
        hide();
        emit quitRequested();
    });
    footerRow->addWidget(quit);
    column_->addWidget(footer);
    adjustSize();
}

// Serves two cases of a missing snapshot: signed in with nothing readable in the cache, and not
// signed in. Nothing here watches the cache, so the loading message stays until a session signal
// or the next opening reads it again. The caller adds the returned box to the column.
QWidget *MenuBarView::buildEmpty()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("panelEmpty"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(ChromeStyle::panelEmptyInsets);
    column->setSpacing(TLSpace::gapY::sm);
    // Calling an empty std::function would throw, so a panel made without a factory skips the
    // mark.
    if (mark_)
        column->addWidget(mark_(box), 0, Qt::AlignHCenter);
    auto *name = new TLLabel(
        QStringLiteral("Tolvane"), TLFont::of(TLText::cardTitle), TL::textPrimary, box);
    column->addWidget(name, 0, Qt::AlignHCenter);
    const bool signedIn = session_.state() == Session::State::signedIn;
    auto *message = new TLLabel(signedIn ? ChromeText::tr("Loading your queue…")
                                         : ChromeText::tr("Sign in to see your queue here."),
        TLFont::of(TLText::body), TL::textSecondary, box);
    message->setObjectName(QStringLiteral("panelMessage"));
    message->setAlignment(Qt::AlignHCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    column->addSpacing(TLSpace::gapY::xs);
    auto *open = new TLButton(ChromeText::tr("Open Tolvane"),
        {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular}, box);
    open->setObjectName(QStringLiteral("panelOpen"));
    open->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Unlike go, this sets no route and passes false, so the window is shown without a request to
    // bring the application forward.
    connect(open, &QAbstractButton::clicked, this, [this] {
        emit openMainWindow(false);
        hide();
    });
    column->addWidget(open);
    return box;
}

void MenuBarView::buildFull(const WidgetSnapshot &snapshot)
{
    // Taken once, so the header's age and those of the rows are measured from the same moment.
    const QDateTime now = clock_();

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("panelHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(ChromeStyle::panelHeaderInsets);
    headerRow->setSpacing(TLSpace::gapX::sm);
    // The name comes from the snapshot, but the logo and the colour come from the live session.
    // The session may have no workspace while a snapshot exists; the mark then gets neither logo
    // nor colour, just the name.
    const auto &workspace = session_.workspace();
    headerRow->addWidget(new BrandMark(workspace ? workspace->logoUrl : std::nullopt,
        workspace ? workspace->brandColor : std::nullopt, snapshot.workspaceName,
        ChromeStyle::panelMarkSide, header));
    auto *name = new TLLabel(
        snapshot.workspaceName, TLFont::of(TLText::rowTitle), TL::textPrimary, header);
    name->setObjectName(QStringLiteral("panelWorkspace"));
    // The panel keeps its width: a long name ends in "…" (its accessible name stays whole).
    name->setElideMode(Qt::ElideRight);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    headerRow->addWidget(name, 1);
    headerRow->addSpacing(TLSpace::gapX::sm);
    const QString written = snapshot.updatedAt.toUTC().toString(Qt::ISODate); // whole seconds, "Z"
    auto *updated = new TLLabel(ChromeText::tr("updated %1").arg(Format::relative(written, now)),
        TLFont::of(TLText::meta), TL::textTertiary, header);
    updated->setObjectName(QStringLiteral("panelUpdated"));
    headerRow->addWidget(updated);
    column_->addWidget(header);

    auto *counters = new QWidget(this);
    auto *countersRow = new QHBoxLayout(counters);
    countersRow->setContentsMargins(0, 0, 0, 0);
    countersRow->setSpacing(TLSpace::gapX::sm);
    // The accent is fixed per figure and does not depend on the count: approvals stand out even at
    // 0, and open tickets stay plain.
    auto *open = new PanelStat(snapshot.openTickets, ChromeText::tr("open"), false, counters);
    open->setObjectName(QStringLiteral("panelOpenStat"));
    auto *approve
        = new PanelStat(snapshot.pendingApprovals, ChromeText::tr("to approve"), true, counters);
    approve->setObjectName(QStringLiteral("panelApproveStat"));
    countersRow->addWidget(open, 1);
    countersRow->addWidget(approve, 1);
    column_->addWidget(counters);

    // An empty list has two meanings, told apart by the open count: with 5 open tickets it says
    // there is no recent activity, with 0 that nothing is open.
    if (snapshot.recent.isEmpty()) {
        auto *quiet = new TLLabel(snapshot.openTickets != 0
                ? ChromeText::tr("No recent activity to show.")
                : ChromeText::tr("Nothing open. KELO is keeping watch."),
            TLFont::of(TLText::body), TL::textTertiary, this);
        quiet->setObjectName(QStringLiteral("panelQuiet"));
        quiet->setContentsMargins(ChromeStyle::panelRowInsets);
        quiet->setWordWrap(true);
        column_->addWidget(quiet);
    } else {
        auto *list = new QWidget(this);
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(ChromeStyle::panelRowGap);
        for (const auto &ticket : snapshot.recent) {
            auto *row = new PanelRow(ticket, now, list);
            // The id is copied for the click handler, because ticket refers into the snapshot,
            // which the next reload replaces.
            const qint64 id = ticket.id;
            connect(row, &QAbstractButton::clicked, this,
                [this, id] { go([this, id] { router_.open(Route::ticket(id)); }); });
            rows->addWidget(row);
        }
        column_->addWidget(list);
    }

    auto *buttons = new QWidget(this);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(ChromeStyle::panelButtonGap);
    // This stretch and the one after the last button keep the group centred in a wider panel.
    buttonRow->addStretch(1);
    // The helper captures by reference and is used only inside this function. The click handler
    // outlives it, so that one holds its own copy of route.
    const auto addButton = [&](const QString &title, TLButtonStyle::Kind kind,
                               const char *objectName, std::function<void()> route) {
        auto *button = new TLButton(title, {kind, TLButtonStyle::Size::regular}, buttons);
        button->setObjectName(QString::fromLatin1(objectName));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QAbstractButton::clicked, this, [this, route] { go(route); });
        buttonRow->addWidget(button);
    };
    addButton(ChromeText::tr("Inbox"), TLButtonStyle::Kind::secondary, "panelInbox",
        [this] { router_.goTo(Section::inbox); });
    addButton(ChromeText::tr("Approvals"), TLButtonStyle::Kind::primary, "panelApprovals",
        [this] { router_.open(Route::approvals()); });
    addButton(
        ChromeText::tr("New ticket"), TLButtonStyle::Kind::secondary, "panelNewTicket", [this] {
            // This is the router's go, not the panel's: the handler made in addButton wraps it
            // with the window request and the hiding.
            router_.go([](AppRouter &router) {
                router.setSection(Section::inbox);
                router.setShowNewTicket(true);
            });
        });
    buttonRow->addStretch(1);
    column_->addWidget(buttons);
}

QIcon TrayIcon::image()
{
    // The tray's own background is not known: an opaque tile reads on any of them. Fixed
    // colours, not the program's scheme.
    QIcon out;
    // One tile per size lets the tray take a picture near its own size instead of scaling one.
    // Radius and inset are fractions of the side, so the proportions are the same at 16 and at 64.
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap tile(side, side);
        // A new pixmap's content is undefined; clearing it keeps the corners outside the rounded
        // tile transparent.
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TL::accent.resolve(Scheme::light));
        const qreal radius = side * ChromeStyle::trayTileRadius;
        painter.drawRoundedRect(QRectF(0, 0, side, side), radius, radius);
        const qreal inset = side * ChromeStyle::trayGlyphInsetFraction;
        TLIcon::paint(painter, QRectF(inset, inset, side - 2 * inset, side - 2 * inset),
            "tray.full"_sym, TL::onAccent.resolve(Scheme::light));
        // The painter must let go of the pixmap before the icon takes a copy of it.
        painter.end();
        out.addPixmap(tile);
    }
    return out;
}

// The panel has no parent widget, since a QSystemTrayIcon is not a widget and cannot be one. The
// connection to destroyed ties its lifetime to the icon's instead, and the QPointer becomes null
// if the panel goes first.
TrayIcon::TrayIcon(
    Session &session, AppRouter &router, MenuBarView::MarkFactory mark, QObject *parent)
    : QSystemTrayIcon(parent), panel_(new MenuBarView(session, router, std::move(mark)))
{
    setIcon(image());
    setToolTip(QStringLiteral("Tolvane"));
    connect(this, &QSystemTrayIcon::activated, this, [this](ActivationReason reason) {
        // Only a plain click and a context request count; double and middle clicks do nothing.
        // Activating the icon while the panel is visible hides it. Where the desktop reports no
        // icon rectangle, popUp falls back to the pointer.
        if (!panel_ || (reason != Trigger && reason != Context))
            return;
        if (panel_->isVisible())
            panel_->hide();
        else
            panel_->popUp(geometry());
    });
    connect(this, &QObject::destroyed, panel_.data(), &QObject::deleteLater);
}

void TrayIcon::showInTray()
{
    showInTray([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, async::Clock::timers());
}

// Takes the tray check and the clock from the caller, so the waiting can be driven without a real
// tray or real time. The clock is kept by reference between looks and must outlive the wait.
void TrayIcon::showInTray(TrayCheck available, async::Clock &clock)
{
    lookForTray(std::move(available), clock, trayLooks);
}

// Looks once, then schedules itself with one look fewer. Starting at 120, it checks at once and
// then after each second, so the last check, with 0 left, comes after 120 seconds and is the
// 121st. After that it gives up silently: the icon stays unshown and docked is not emitted.
void TrayIcon::lookForTray(TrayCheck available, async::Clock &clock, int looksLeft)
{
    if (available()) {
        // Shown before the signal, so a listener to docked finds the icon already visible.
        show();
        emit docked();
        return;
    }
    if (looksLeft <= 0)
        return;
    clock.after(trayLookMs, this, [this, available = std::move(available), &clock, looksLeft] {
        lookForTray(available, clock, looksLeft - 1);
    });
}

} // namespace tolvane
