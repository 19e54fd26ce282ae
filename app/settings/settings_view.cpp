/*
 * Draws the two columns of the settings section and keeps them in step through the router. A click
 * on a row does no more than store its page there; the router's change signal then lets the list
 * move its selection and the detail column swap its page. A page is built with a copy of the
 * environment in which missing parts have been given defaults, and a page without a view falls
 * back to the empty pane. The rows are built for one role at a time and built again when the
 * session's role differs from it.
 */
#include "app/settings/settings_view.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/pane_states.h"
#include "app/design/popup_menu.h"
#include "app/design/scroll.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size_root.h"
#include "app/settings/agents_page.h"
#include "app/settings/api_keys_page.h"
#include "app/settings/bounties_page.h"
#include "app/settings/collections_page.h"
#include "app/settings/domains_page.h"
#include "app/settings/email_page.h"
#include "app/settings/install_page.h"
#include "app/settings/integrations_page.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_rules.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_text.h"
#include "app/settings/settings_workspace.h"
#include "app/shell/app_delegate.h"
#include "app/shell/notification_settings.h"
#include "core/async/clock.h"
#include "core/session/session.h"

#include <QtCore/QMimeDatabase>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

using namespace literals;

namespace {

// The pane comes back without a parent; the caller's layout takes it over. The detail host uses it
// while no page is chosen, and a page view uses it when its page has no view.
QWidget *settingsEmptyPane()
{
    auto *empty = new EmptyStateView(
        {
            .prompt = SettingsText::tr("settings"),
            .title = SettingsText::tr("Choose a setting"),
            .message = SettingsText::tr(
                "Pick a page on the left. Everything the web dashboard can change is here too."),
        },
        new SymbolTile("gearshape"_sym, TL::textSecondary));
    empty->setObjectName(QStringLiteral("settingsEmpty"));
    return empty;
}

} // namespace

// The one table from a page to its view. Pages of other families come through the environment.
QWidget *settingsPage(SettingsPage page, const SettingsEnvironment &environment)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // page added without a case.
    switch (page) {
    case SettingsPage::workspace:
        return new WorkspacePage(environment);
    case SettingsPage::team:
        return new TeamPage(environment);
    case SettingsPage::devices:
        return new DevicesPage(environment);
    case SettingsPage::install:
        return new InstallPage(environment);
    // Branding has no view of its own: it opens the same page as the workspace does.
    case SettingsPage::branding:
        return new WorkspacePage(environment);
    case SettingsPage::domains:
        return new DomainsPage(environment);
    case SettingsPage::email:
        return new EmailPage(environment);
    case SettingsPage::integrations:
        return new IntegrationsPage(environment);
    case SettingsPage::collections:
        // A page handed in for it (a test's stand-in) goes first.
        if (environment.parts.page)
            break;
        return new CollectionsPage(environment);
    case SettingsPage::agents:
        return new AgentsPage(environment);
    case SettingsPage::apiKeys:
        return new ApiKeysPage(environment);
    case SettingsPage::bounties:
        return new BountiesPage(environment);
    case SettingsPage::account:
        return new AccountPage(environment);
    case SettingsPage::notifications:
        return new NotificationsPage(environment);
    }
    // Reached by collections when a page function is handed in, and by a value without a case
    // above. The function may itself return null; SettingsPageView then shows the empty pane.
    return environment.parts.page ? environment.parts.page(page, environment) : nullptr;
}

// Works on a copy and fills just the parts that are unset, so a part set by the caller stays as it
// is. SettingsPageView calls this before settingsPage, which fills in nothing itself; code that
// calls settingsPage directly has to do the same if its page relies on these parts.
SettingsEnvironment SettingsEnvironment::withDefaults() const
{
    SettingsEnvironment out = *this;
    if (!out.parts.chooseLogo) {
        out.parts.chooseLogo = [](QWidget *parent, std::function<void(const QString &)> chosen) {
            // The types by what the desktop knows of them, so every spelling of their endings
            // counts.
            const QMimeDatabase mimes;
            QStringList patterns;
            for (const char *name : {"image/png", "image/jpeg", "image/svg+xml"})
                patterns.append(mimes.mimeTypeForName(QString::fromLatin1(name)).globPatterns());
            // The file dialog's filter form is a name with space-separated patterns in brackets:
            // the patterns *.png and *.jpg give "Images (*.png *.jpg)".
            const QString filter
                = SettingsText::tr("Images") + QStringLiteral(" (") + patterns.join(u' ') + u')';
            tlAskForFile(
                parent, {SettingsText::tr("Choose a logo"), QString(), filter}, std::move(chosen));
        };
    }
    if (!out.parts.openNotificationSettings)
        out.parts.openNotificationSettings = &openNotificationSettings;
    if (!out.parts.clock)
        out.parts.clock = &async::Clock::timers();
    return out;
}

// --- Row --------------------------------------------------------------------------------------

SettingsRow::SettingsRow(SettingsPage page, bool isSelected, QWidget *parent)
    : TLListRow(rawValue(page), isSelected, 0, parent), page_(page)
{
    const SettingsStyle::List &style = SettingsStyle::list;
    setObjectName(QStringLiteral("settingsRow-") + rawValue(page));
    setAccessibleName(title(page));
    TLAccessible::setRole(this, QAccessible::PageTab);
    TLAccessible::setSelected(this, isSelected);

    auto *line = new QHBoxLayout(this);
    // paintEvent draws the row's shape inset by rowLinePadding above and below. Adding the same
    // amount to the margins here leaves rowVertical between that shape and the content, so the two
    // places must change together.
    line->setContentsMargins(style.rowHorizontal, style.rowVertical + style.rowLinePadding,
        style.rowHorizontal, style.rowVertical + style.rowLinePadding);
    line->setSpacing(style.rowGap);
    auto *symbol = new TLSymbolView(SettingsRules::pageSymbol(page), style.symbolSize,
        isSelected ? TL::accentText : TL::textTertiary);
    // setSelected finds the symbol again by this name to recolour it.
    symbol->setObjectName(QStringLiteral("rowSymbol"));
    // The symbol, its frame and the title let the mouse through, so a press on them reaches the
    // row, which is the button.
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The symbol's column is the same in every row, so the titles line up: 17 points, or the
    // symbol's own width where the text size makes it wider (it is never cut).
    auto *frame = new QWidget;
    TLTextSizeRoot::follow(frame, [frame, symbol, least = style.symbolColumn] {
        // A symbol 14 wide gets the column's 17, one 21 wide gets 21.
        frame->setFixedWidth(std::max(least, symbol->sizeHint().width()));
    });
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *centred = new QHBoxLayout(frame);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(symbol, 0, Qt::AlignCenter);
    line->addWidget(frame);
    title_ = new TLLabel(title(page), TLFont::font(style.titleSize), TL::textPrimary);
    setTitle(title_, style.titleSize);
    title_->setObjectName(QStringLiteral("rowTitle"));
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(title_, 1);
}

// The colour and the accessible state are set once in the constructor and again here, so both
// places have to agree on what a selected row looks like.
void SettingsRow::setSelected(bool selected)
{
    // syncSelection calls this on all the rows; those whose state stays the same stop here, so a
    // change of page touches just the old row and the new one.
    if (isSelected() == selected)
        return;
    TLListRow::setSelected(selected);
    if (auto *symbol = findChild<TLSymbolView *>(QStringLiteral("rowSymbol")))
        symbol->setColor(selected ? TL::accentText : TL::textTertiary);
    TLAccessible::setSelected(this, selected);
}

// Stands in for the base class's painting, which is not called. The symbol and the title are child
// widgets and paint themselves above this.
void SettingsRow::paintEvent(QPaintEvent *)
{
    const SettingsStyle::List &style = SettingsStyle::list;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, style.rowLinePadding, 0, -style.rowLinePadding);
    if (isSelected()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(TL::accent.resolve(this, style.selectedOpacity));
        painter.drawPath(tlRoundedRect(box, style.rowRadius));
    }
    // Drawn after the fill, so the ring is not covered on a row that is both selected and focused.
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, box, style.rowRadius, this);
}

// --- List -------------------------------------------------------------------------------------

SettingsListView::SettingsListView(SettingsEnvironment environment, QWidget *parent)
    : QWidget(parent), environment_(std::move(environment))
{
    const SettingsStyle::List &style = SettingsStyle::list;
    setObjectName(QStringLiteral("settingsList"));
    setWindowTitle(SettingsText::tr("Settings"));
    holder_ = new QWidget;
    column_ = new QVBoxLayout(holder_);
    column_->setContentsMargins(style.horizontal, 0, style.horizontal, style.bottom);
    column_->setSpacing(style.spacing);
    if (environment_.parts.workspaceLabel) {
        if (QWidget *label = environment_.parts.workspaceLabel()) {
            auto *padded = new QWidget;
            auto *box = new QVBoxLayout(padded);
            box->setContentsMargins(style.labelHorizontal, style.labelVertical,
                style.labelHorizontal, style.labelVertical);
            box->addWidget(label);
            column_->addWidget(padded);
        }
    }
    // Has to be counted before the first rebuild: 1 with a workspace label, 0 when the part is
    // unset or returns null. rebuild clears the column down to this count, so anything permanent
    // must be added above this line.
    fixedItems_ = column_->count();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new TLScroll(holder_));
    rebuild();
    // A role change shows or hides the admin groups; the selection is left alone.
    connect(&environment_.session, &Session::meChanged, this, [this] {
        // Compared with the role the rows were built for, so a change to the member that leaves
        // the role alone keeps the rows and their focus.
        if (environment_.session.isAdmin() != builtForAdmin_)
            rebuild();
    });
    connect(&environment_.router, &AppRouter::settingsPageChanged, this,
        &SettingsListView::syncSelection);
}

QStringList SettingsListView::groupTitles() const
{
    return groupTitles_;
}

// Null when the page is in none of the groups now shown, as an admin page is for a member who is
// no admin.
SettingsRow *SettingsListView::row(SettingsPage page) const
{
    for (SettingsRow *row : rows_) {
        if (row->page() == page)
            return row;
    }
    return nullptr;
}

// Replaces the headings and rows but keeps the workspace label. The selection is read from the
// router, not from the old rows, so it survives; if the chosen page is no longer listed, no row is
// selected and the router keeps its page.
void SettingsListView::rebuild()
{
    const SettingsStyle::List &style = SettingsStyle::list;
    // Asked before the old rows are retired, while one of them can still hold the focus.
    const bool hadFocus = std::any_of(
        rows_.cbegin(), rows_.cend(), [](const SettingsRow *row) { return row->hasFocus(); });
    for (QWidget *widget : std::as_const(built_))
        tlRetire(widget);
    built_.clear();
    rows_.clear();
    groupTitles_.clear();
    // Deleting a layout item does not delete its widget; the widgets were handed to tlRetire
    // above. This also takes out the stretch of the last build, which is not in built_. With a
    // label, a heading, three rows and the stretch, it stops when the label's item is left.
    while (column_->count() > fixedItems_) {
        QLayoutItem *item = column_->takeAt(column_->count() - 1);
        delete item;
    }

    builtForAdmin_ = environment_.session.isAdmin();
    const std::optional<SettingsPage> chosen = environment_.router.settingsPage();
    for (const SettingsRules::ListGroup &group : SettingsRules::listGroups(builtForAdmin_)) {
        auto *heading = new Eyebrow(group.title, TL::textTertiary);
        heading->setObjectName(QStringLiteral("settingsGroup"));
        heading->setContentsMargins(style.headingHorizontal, style.headingTop,
            style.headingHorizontal, style.headingBottom);
        TLAccessible::setRole(heading, QAccessible::Heading);
        column_->addWidget(heading);
        built_.append(heading);
        groupTitles_.append(group.title);
        for (const SettingsPage page : group.pages) {
            // An empty optional equals no page, so without a choice no row starts selected.
            auto *row = new SettingsRow(page, chosen == page);
            // The row is not selected here: that follows from the router's signal, through
            // syncSelection, so a page chosen elsewhere takes the same path.
            connect(row, &QAbstractButton::clicked, this,
                [this, page] { environment_.router.setSettingsPage(page); });
            column_->addWidget(row);
            built_.append(row);
            rows_.append(row);
        }
    }
    // Takes the spare height, so the rows stay together at the top.
    column_->addStretch(1);
    syncTabStop();
    // The row that had the focus is gone, so the first row takes it. Without this the keyboard
    // user would lose their place in the list.
    if (hadFocus && !rows_.isEmpty())
        rows_.first()->setFocus();
}

void SettingsListView::syncSelection()
{
    const std::optional<SettingsPage> chosen = environment_.router.settingsPage();
    for (SettingsRow *row : std::as_const(rows_))
        row->setSelected(chosen == row->page());
    syncTabStop();
}

// Runs after a rebuild and after a change of selection, since both the rows and the current one
// are handed over. The current row is null when none is selected.
void SettingsListView::syncTabStop()
{
    // One Tab stop for the whole list, as a list view is.
    SettingsRow *current = nullptr;
    for (SettingsRow *row : std::as_const(rows_)) {
        if (row->isSelected())
            current = row;
    }
    TLKeyboard::setListRows(this, rows_, current);
}

// --- Page and host ----------------------------------------------------------------------------

SettingsPageView::SettingsPageView(
    SettingsPage page, const SettingsEnvironment &environment, QWidget *parent)
    : QWidget(parent), page_(page)
{
    setObjectName(QStringLiteral("settingsPage-") + rawValue(page));
    const QString shownTitle = title(page);
    setWindowTitle(shownTitle);
    // The caller's environment is constant and shared between pages, so the defaults and this
    // page's title go into a copy.
    SettingsEnvironment pageEnvironment = environment.withDefaults();
    pageEnvironment.title = shownTitle;
    content_ = settingsPage(page, pageEnvironment);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // page() still gives the page asked for when there is no content, so the detail host takes it
    // as shown and does not rebuild it when the same page is chosen again.
    if (content_) {
        layout->addWidget(content_);
        return;
    }
    // Not built yet: the same invitation as with no page chosen.
    layout->addWidget(settingsEmptyPane());
}

SettingsDetailHost::SettingsDetailHost(SettingsEnvironment environment, QWidget *parent)
    : QWidget(parent), environment_(std::move(environment))
{
    setObjectName(QStringLiteral("settingsDetail"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    connect(&environment_.router, &AppRouter::settingsPageChanged, this, &SettingsDetailHost::sync);
    // The signal tells of later changes; this call shows what the router holds already.
    sync();
}

// Leaves one of two things in the layout: the chosen page or the empty pane. Going from team to
// devices builds a new page; going from team to none and back to team builds team afresh, without
// what was typed before.
void SettingsDetailHost::sync()
{
    const std::optional<SettingsPage> chosen = environment_.router.settingsPage();
    if (chosen && pageView_ && pageView_->page() == *chosen)
        return; // the page shown keeps everything typed into it
    if (!chosen && empty_)
        return;
    // Read before the old page is retired, as the focus may be on a control inside it. With no
    // focused widget at all this is false.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    // At least one of the two is null here, and both are on the first run.
    tlRetire(pageView_);
    tlRetire(empty_);
    // A QPointer clears itself when its widget is destroyed, not when it is retired. Clearing both
    // by hand makes pageView() and emptyPane() right at once.
    pageView_ = nullptr;
    empty_ = nullptr;
    if (chosen) {
        pageView_ = new SettingsPageView(*chosen, environment_);
        setWindowTitle(pageView_->windowTitle());
        layout_->addWidget(pageView_);
        // A page opened from the list says which it is, once, where it opens: the keys stay on
        // the list's row, and the page's first control says nothing of the page.
        if (isVisible())
            TLAccessible::announceInWindow(this, pageView_->windowTitle());
    } else {
        setWindowTitle(QString());
        empty_ = settingsEmptyPane();
        layout_->addWidget(empty_);
    }
    // Done last, when the new content is in the layout to receive the focus. If the focus was
    // elsewhere, such as on a row of the list, it stays there.
    if (hadFocus)
        TLKeyboard::land(this);
}

} // namespace tolvane
