/*
 * Holds where the application is: the section, the item selected in each, and what every workspace
 * had selected when it was left. Two tables describe the sections and settings pages, and the
 * lookups read them by enumerator. Navigation asked through open or the goTo methods passes
 * through go, which keeps one pending change until an optional wait lets it through; applyHeld
 * then makes it with the plain setters. The setters themselves do not wait. A link to another
 * workspace leaves its ticket among that workspace's selections, where enterWorkspace finds it.
 */
#include "app/shell/app_router.h"

#include "app/shell/shell_text.h"

#include "core/async/work.h"

#include <QtCore/QPointer>

#include <iterator>
#include <utility>

namespace tolvane {

namespace {

// The texts are stored untranslated: QT_TRANSLATE_NOOP only marks them for the translation tools,
// and the lookups translate them when asked.
struct SectionInfo {
    Section section;
    // The text form that rawValue gives and sectionFromRaw reads back. It need not match the
    // enumerator: signalsView is "signals".
    const char *raw;
    const char *title;
    const char *subtitle;
    const char *symbol;
    bool bountyGroup;
    const char *summary;
};

// In declared order; `allSections` and the lookups below read this one table.
constexpr SectionInfo sectionTable[] = {
    {Section::inbox, "inbox", QT_TRANSLATE_NOOP("Shell", "Inbox"),
        QT_TRANSLATE_NOOP("Shell", "Customer conversations"), "tray.full", false,
        QT_TRANSLATE_NOOP("Shell",
            "Every customer conversation, from email, chat and your website widget. Open one to "
            "read it and reply.")},
    {Section::approvals, "approvals", QT_TRANSLATE_NOOP("Shell", "Approvals"),
        QT_TRANSLATE_NOOP("Shell", "AI replies to check"), "checkmark.seal", false,
        QT_TRANSLATE_NOOP("Shell",
            "Replies your AI crew drafted. Nothing reaches a customer until you approve it. "
            "Approve, edit or reject each one.")},
    {Section::knowledge, "knowledge", QT_TRANSLATE_NOOP("Shell", "Knowledge"),
        QT_TRANSLATE_NOOP("Shell", "Articles the AI answers from"), "book", false,
        QT_TRANSLATE_NOOP("Shell",
            "Your help articles. The AI answers customers from these, so keep them accurate and "
            "add one for every question it could not answer.")},
    {Section::reports, "reports", QT_TRANSLATE_NOOP("Shell", "Reports"),
        QT_TRANSLATE_NOOP("Shell", "How your support is doing"), "chart.bar", false,
        QT_TRANSLATE_NOOP("Shell",
            "How your support is doing: how many tickets come in, how fast they are answered, "
            "and how much the AI handles.")},
    {Section::crew, "crew", QT_TRANSLATE_NOOP("Shell", "Crew"),
        QT_TRANSLATE_NOOP("Shell", "Your AI agents and their level"), "person.3", true,
        QT_TRANSLATE_NOOP("Shell",
            "Your AI agents. KELO drafts the replies you approve, and the others help her. The "
            "crew gains experience as you approve drafts and publish articles, and each new "
            "level can bring a new agent onto the desk.")},
    {Section::replay, "replay", QT_TRANSLATE_NOOP("Shell", "Replay"),
        QT_TRANSLATE_NOOP("Shell", "Replays of paid answers"), "play.rectangle", true,
        QT_TRANSLATE_NOOP("Shell",
            "When your AI cannot answer a question, you can offer it as a paid bounty to outside "
            "experts. Replay plays back a finished round: the question, the winning answer, your "
            "approval and the payment.")},
    {Section::vault, "vault", QT_TRANSLATE_NOOP("Shell", "Vault"),
        QT_TRANSLATE_NOOP("Shell", "Credit for paid answers"), "banknote", true,
        QT_TRANSLATE_NOOP("Shell",
            "Credit in USDC that pays outside experts for bounty answers. Each answered question "
            "uses one bounty from this balance. Add credit here, or set a standing order to top "
            "it up.")},
    {Section::roadmap, "roadmap", QT_TRANSLATE_NOOP("Shell", "Roadmap"),
        QT_TRANSLATE_NOOP("Shell", "Ideas customers vote on"), "map", false,
        QT_TRANSLATE_NOOP("Shell",
            "Your public feedback board. Customers suggest ideas and vote on them; you set each "
            "one's status as it moves from open to planned, in progress and shipped.")},
    {Section::changelog, "changelog", QT_TRANSLATE_NOOP("Shell", "Changelog"),
        QT_TRANSLATE_NOOP("Shell", "What shipped, for customers"), "sparkles", false,
        QT_TRANSLATE_NOOP("Shell",
            "Announcements of what shipped. Published entries appear on your board's changelog "
            "and in the widget's What's new.")},
    {Section::surveys, "surveys", QT_TRANSLATE_NOOP("Shell", "Surveys"),
        QT_TRANSLATE_NOOP("Shell", "Ratings and questions"), "list.clipboard", false,
        QT_TRANSLATE_NOOP("Shell",
            "Ask customers how it went. A survey asks one question after a conversation, or "
            "becomes a longer form on its own page when you add questions.")},
    {Section::signalsView, "signals", QT_TRANSLATE_NOOP("Shell", "Signals"),
        QT_TRANSLATE_NOOP("Shell", "Errors your customers hit"), "waveform.path.ecg", false,
        QT_TRANSLATE_NOOP("Shell",
            "Errors from your customers' browsers and your server, grouped so one broken page "
            "shows up as one signal, before the tickets arrive.")},
    {Section::settings, "settings", QT_TRANSLATE_NOOP("Shell", "Settings"),
        QT_TRANSLATE_NOOP("Shell", "Workspace, team and billing"), "gearshape", false,
        QT_TRANSLATE_NOOP("Shell",
            "Your workspace, team, notifications, AI agents, billing and the website widget.")},
};

// The same scheme as SectionInfo, for settings pages: `raw` is matched as it stands, and `title`
// is translated on lookup.
struct PageInfo {
    SettingsPage page;
    const char *raw;
    const char *title;
    const char *symbol;
};

constexpr PageInfo pageTable[] = {
    {SettingsPage::workspace, "workspace", QT_TRANSLATE_NOOP("Shell", "Workspace"), "building.2"},
    {SettingsPage::team, "team", QT_TRANSLATE_NOOP("Shell", "Team"), "person.2"},
    {SettingsPage::devices, "devices", QT_TRANSLATE_NOOP("Shell", "Devices"),
        "laptopcomputer.and.iphone"},
    {SettingsPage::install, "install", QT_TRANSLATE_NOOP("Shell", "Install"),
        "chevron.left.forwardslash.chevron.right"},
    {SettingsPage::branding, "branding", QT_TRANSLATE_NOOP("Shell", "Branding"), "paintpalette"},
    {SettingsPage::domains, "domains", QT_TRANSLATE_NOOP("Shell", "Custom domain"), "globe"},
    {SettingsPage::email, "email", QT_TRANSLATE_NOOP("Shell", "Email"), "envelope"},
    {SettingsPage::integrations, "integrations", QT_TRANSLATE_NOOP("Shell", "Integrations"),
        "puzzlepiece.extension"},
    {SettingsPage::collections, "collections", QT_TRANSLATE_NOOP("Shell", "Collections"),
        "square.stack.3d.up"},
    {SettingsPage::agents, "agents", QT_TRANSLATE_NOOP("Shell", "Agents"), "cpu"},
    {SettingsPage::apiKeys, "apiKeys", QT_TRANSLATE_NOOP("Shell", "API keys"), "key"},
    {SettingsPage::bounties, "bounties", QT_TRANSLATE_NOOP("Shell", "Bounties"),
        "dollarsign.circle"},
    {SettingsPage::account, "account", QT_TRANSLATE_NOOP("Shell", "Account"), "person.crop.circle"},
    {SettingsPage::notifications, "notifications", QT_TRANSLATE_NOOP("Shell", "Notifications"),
        "bell"},
};

// The enumerator's value is the index: the second entry, approvals, has value 1 and so sits at
// sectionTable[1]. There is no range check, so the argument must be a declared enumerator.
const SectionInfo &info(Section section)
{
    return sectionTable[static_cast<int>(section)];
}

const PageInfo &info(SettingsPage page)
{
    return pageTable[static_cast<int>(page)];
}

// The tables are indexed by the enumerations: their order must stay the declared order.
constexpr bool tablesInOrder()
{
    // Compares each entry with its position, so two swapped rows or one inserted in the wrong
    // place stop the build.
    for (int i = 0; i < static_cast<int>(std::size(sectionTable)); ++i) {
        if (static_cast<int>(sectionTable[i].section) != i)
            return false;
    }
    for (int i = 0; i < static_cast<int>(std::size(pageTable)); ++i) {
        if (static_cast<int>(pageTable[i].page) != i)
            return false;
    }
    // The loops check only the rows that exist and would accept a table whose last row was
    // forgotten. The fixed counts catch that, so a new section or page means raising its number
    // here as well.
    return std::size(sectionTable) == 12 && std::size(pageTable) == 14;
}
static_assert(tablesInOrder());

} // namespace

QList<Section> allSections()
{
    QList<Section> out;
    for (const SectionInfo &entry : sectionTable)
        out.append(entry.section);
    return out;
}

QList<SettingsPage> allSettingsPages()
{
    QList<SettingsPage> out;
    for (const PageInfo &entry : pageTable)
        out.append(entry.page);
    return out;
}

QString rawValue(Section section)
{
    return QString::fromLatin1(info(section).raw);
}

QString rawValue(SettingsPage page)
{
    return QString::fromLatin1(info(page).raw);
}

std::optional<Section> sectionFromRaw(const QString &raw)
{
    // The match is exact, including case: "inbox" finds its section, while "Inbox" or an unknown
    // word gives nothing.
    for (const SectionInfo &entry : sectionTable) {
        if (raw == QLatin1String(entry.raw))
            return entry.section;
    }
    return std::nullopt;
}

std::optional<SettingsPage> settingsPageFromRaw(const QString &raw)
{
    // Exact here too: "apiKeys" is found and "apikeys" is not.
    for (const PageInfo &entry : pageTable) {
        if (raw == QLatin1String(entry.raw))
            return entry.page;
    }
    return std::nullopt;
}

QString title(Section section)
{
    // Translated on each call and not kept, so the text is that of the translation in force at
    // that moment.
    return ShellText::tr(info(section).title);
}

QString subtitle(Section section)
{
    return ShellText::tr(info(section).subtitle);
}

QString summary(Section section)
{
    return ShellText::tr(info(section).summary);
}

QString title(SettingsPage page)
{
    return ShellText::tr(info(page).title);
}

QString symbol(Section section)
{
    return QString::fromLatin1(info(section).symbol);
}

QString symbol(SettingsPage page)
{
    return QString::fromLatin1(info(page).symbol);
}

bool isBountyGroup(Section section)
{
    return info(section).bountyGroup;
}

AppRouter::AppRouter(QObject *parent) : QObject(parent) { }

void AppRouter::setSection(Section section)
{
    async::setProperty(this, section_, section, &AppRouter::sectionChanged);
}

// Writes into current_, the set of selections that enterWorkspace puts away and brings back. The
// setters for article, roadmap, changelog, survey, signal, report and draft do the same.
void AppRouter::setTicketId(std::optional<qint64> id)
{
    async::setProperty(this, current_.ticketId, id, &AppRouter::ticketIdChanged);
}

// The ticket is set before the section, so whoever reacts to the change of section already finds
// the right ticket.
void AppRouter::openTicket(qint64 ticketId)
{
    setTicketId(ticketId);
    setSection(Section::inbox);
}

void AppRouter::setArticleId(std::optional<qint64> id)
{
    async::setProperty(this, current_.articleId, id, &AppRouter::articleIdChanged);
}

void AppRouter::setRoadmapId(std::optional<QString> id)
{
    async::setProperty(this, current_.roadmapId, std::move(id), &AppRouter::roadmapIdChanged);
}

void AppRouter::setChangelogId(std::optional<QString> id)
{
    async::setProperty(this, current_.changelogId, std::move(id), &AppRouter::changelogIdChanged);
}

void AppRouter::setSurveyId(std::optional<QString> id)
{
    async::setProperty(this, current_.surveyId, std::move(id), &AppRouter::surveyIdChanged);
}

void AppRouter::setSignalId(std::optional<QString> id)
{
    async::setProperty(this, current_.signalId, std::move(id), &AppRouter::signalIdChanged);
}

void AppRouter::setReportId(std::optional<QString> id)
{
    async::setProperty(this, current_.reportId, std::move(id), &AppRouter::reportIdChanged);
}

void AppRouter::setReportTitle(QString title)
{
    async::setProperty(
        this, current_.reportTitle, std::move(title), &AppRouter::reportTitleChanged);
}

void AppRouter::setDraftId(std::optional<qint64> id)
{
    async::setProperty(this, current_.draftId, id, &AppRouter::draftIdChanged);
}

// This setter and the ones after it, up to setPendingWorkspace, write members outside current_, so
// entering another workspace leaves them as they are.
void AppRouter::setApprovalsOneAtATime(bool oneAtATime)
{
    async::setProperty(
        this, approvalsOneAtATime_, oneAtATime, &AppRouter::approvalsOneAtATimeChanged);
}

void AppRouter::setReportsAreFree(bool free)
{
    async::setProperty(this, reportsAreFree_, free, &AppRouter::reportsAreFreeChanged);
}

void AppRouter::setShowNewTicket(bool show)
{
    async::setProperty(this, showNewTicket_, show, &AppRouter::showNewTicketChanged);
}

void AppRouter::setSettingsPage(std::optional<SettingsPage> page)
{
    async::setProperty(this, settingsPage_, page, &AppRouter::settingsPageChanged);
}

void AppRouter::setShowWelcome(bool show)
{
    async::setProperty(this, showWelcome_, show, &AppRouter::showWelcomeChanged);
}

void AppRouter::setHelpSlug(std::optional<QString> slug)
{
    async::setProperty(this, helpSlug_, std::move(slug), &AppRouter::helpSlugChanged);
}

void AppRouter::setPendingWorkspace(std::optional<qint64> workspace)
{
    async::setProperty(this, pendingWorkspace_, workspace, &AppRouter::pendingWorkspaceChanged);
}

// Goes through the setters, not one assignment to current_, so that each value comes with its own
// change signal. An empty set clears them all. A selection added to the structure needs a line
// here, or it would stay behind from the workspace just left.
void AppRouter::setSelections(const Selections &selections)
{
    setTicketId(selections.ticketId);
    setArticleId(selections.articleId);
    setRoadmapId(selections.roadmapId);
    setChangelogId(selections.changelogId);
    setSurveyId(selections.surveyId);
    setSignalId(selections.signalId);
    setReportId(selections.reportId);
    setReportTitle(selections.reportTitle);
    setDraftId(selections.draftId);
}

// Puts away the selections of the workspace being left and brings back those of the one entered.
// Leaving workspace 7 with ticket 41 for workspace 9 stores 41 under 7 and shows what 9 had, or
// nothing on a first visit; returning to 7 brings 41 back.
void AppRouter::enterWorkspace(std::optional<qint64> workspace)
{
    // Entering the current workspace again must not touch the selections: the code below would put
    // them away and take them out again for nothing.
    if (workspace == workspace_)
        return;
    // Set before any selection changes, so whoever reacts to those signals already sees the new
    // workspace.
    const std::optional<qint64> leaving = std::exchange(workspace_, workspace);
    // Having no workspace forgets the selections of all of them, not just of the one left, so none
    // can return when a workspace is entered later.
    if (!workspace) {
        left_.clear();
        setSelections({});
        return;
    }
    if (leaving)
        left_.insert(*leaving, current_);
    // Made before any workspace was entered, the current selections are the first one's, unless
    // a link left some for it.
    if (leaving || left_.contains(*workspace))
        setSelections(left_.take(*workspace));
}

// `wait` receives a function to call once navigation may go on. Until that call the change stays
// held and go asks for no other wait, so a `wait` that never calls it holds back all later
// navigation. `lookAgain` prompts the waiting side to check whether it can finish now.
void AppRouter::setBeforeOpen(
    std::function<void(std::function<void()>)> wait, std::function<void()> lookAgain)
{
    beforeOpen_ = std::move(wait);
    lookAgain_ = std::move(lookAgain);
}

// The route is copied into the change, as it may be applied long after the caller's own is gone.
void AppRouter::open(const Route &route)
{
    go([route](AppRouter &router) { router.apply(route); });
}

void AppRouter::go(std::function<void(AppRouter &)> change)
{
    // A wait already asked makes whichever change is held when it ends: the newest replaces the
    // one held, and no other wait is asked, so thousands asked behind a sheet cost one.
    const bool waiting = static_cast<bool>(held_);
    // Stored only after `waiting` was read, since a filled held_ is the sign that a wait is
    // running. If A, B and C are asked during one wait, only C is made.
    held_ = std::move(change);
    if (waiting) {
        // What held the first back may be gone by now: then the newest goes as it is asked.
        if (lookAgain_)
            lookAgain_();
        return;
    }
    // With no wait installed the change is made before go returns.
    if (!beforeOpen_) {
        applyHeld();
        return;
    }
    // The wait may end after the router is gone, hence the QPointer. The change is not passed
    // along: applyHeld takes whichever is held by then.
    beforeOpen_([self = QPointer<AppRouter>(this)] {
        if (self)
            self->applyHeld();
    });
}

void AppRouter::goTo(Section section)
{
    go([section](AppRouter &router) { router.setSection(section); });
}

// Clears the selected ticket, unlike an inbox route in apply, which only changes the section and
// keeps it.
void AppRouter::goToInbox()
{
    go([](AppRouter &router) {
        router.setSection(Section::inbox);
        router.setTicketId(std::nullopt);
    });
}

void AppRouter::goToSettings(SettingsPage page)
{
    // Section and page travel as one change, so a newer request replaces both and cannot leave the
    // page of one with the section of another.
    go([page](AppRouter &router) {
        router.setSection(Section::settings);
        router.setSettingsPage(page);
    });
}

// Emptying held_ also ends the waiting state that go looks at. A second call finds nothing held
// and does nothing.
void AppRouter::applyHeld()
{
    // Taken first: the change may ask for another (a link's route), which goes on its own.
    if (const std::function<void(AppRouter &)> change = std::exchange(held_, {}))
        change(*this);
}

// Carries out a route at once; the waiting is done by then, since open gets here through go.
void AppRouter::apply(const Route &route)
{
    switch (route.kind()) {
    case Route::Kind::ticket:
        // With workspace 7 current, a link to ticket 41 in workspace 9 takes the other branch of
        // openTicket's path: 41 is left for 9, and 7 keeps its ticket. The same happens before any
        // workspace is entered, as an empty workspace_ differs from 9. A route that names no
        // workspace opens its ticket here.
        if (route.workspace() && route.workspace() != workspace_) {
            // Another workspace's ticket: it waits there, and this workspace keeps its own.
            setSection(Section::inbox);
            // The index operator makes an empty entry if the workspace has none. An existing entry
            // keeps its other selections and only its ticket is replaced.
            Selections &there = left_[*route.workspace()];
            there.ticketId = route.ticketId();
        } else {
            openTicket(route.ticketId());
        }
        // Set last, so whoever reacts by entering that workspace finds the ticket already waiting
        // there. A route without a workspace clears an earlier pending one.
        setPendingWorkspace(route.workspace());
        break;
    case Route::Kind::approvals:
        setSection(Section::approvals);
        setPendingWorkspace(route.workspace());
        break;
    case Route::Kind::inbox:
        // This kind and the ones below change only the section: the selections, the settings page
        // and a pending workspace stay as they were.
        setSection(Section::inbox);
        break;
    case Route::Kind::knowledge:
        setSection(Section::knowledge);
        break;
    case Route::Kind::reports:
        setSection(Section::reports);
        break;
    case Route::Kind::settings:
        setSection(Section::settings);
        break;
    }
}

} // namespace tolvane
