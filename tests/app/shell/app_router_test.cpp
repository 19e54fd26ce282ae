/*
 * Pins down the navigation state of AppRouter, the texts and raw values of its sections and
 * settings pages, and the way an opened link travels through handleOpenURL. Changes listens to a
 * router and keeps the names of the signals that fired, so a test can compare one ordered list
 * instead of separate flags. Table rows carry a starting state, an action and the expected result.
 * Setup writes come before the recorder is built, or are dropped with clear(), because they would
 * otherwise show up in the list under test.
 */
#include "app/shell/app_router.h"
#include "app/shell/open_url.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

#include <array>
#include <functional>

namespace tolvane {
namespace app_router_test {

// Records every change signal of a router by name, in the order they fire.
class Changes {
public:
    // The router must outlive the recorder or at least still be valid while connecting; tests
    // declare it first, so the recorder is destroyed before it.
    explicit Changes(AppRouter &router)
    {
        using Signal = void (AppRouter::*)();
        // A pointer to a signal has no printable name, hence the pairs. A signal missing here
        // would never appear in fired(), so the expectations on exact lists could not notice it
        // firing. The member pointer type admits signals without parameters.
        const std::pair<const char *, Signal> all[] = {
            {"sectionChanged", &AppRouter::sectionChanged},
            {"ticketIdChanged", &AppRouter::ticketIdChanged},
            {"articleIdChanged", &AppRouter::articleIdChanged},
            {"roadmapIdChanged", &AppRouter::roadmapIdChanged},
            {"changelogIdChanged", &AppRouter::changelogIdChanged},
            {"surveyIdChanged", &AppRouter::surveyIdChanged},
            {"signalIdChanged", &AppRouter::signalIdChanged},
            {"reportIdChanged", &AppRouter::reportIdChanged},
            {"reportTitleChanged", &AppRouter::reportTitleChanged},
            {"draftIdChanged", &AppRouter::draftIdChanged},
            {"approvalsOneAtATimeChanged", &AppRouter::approvalsOneAtATimeChanged},
            {"reportsAreFreeChanged", &AppRouter::reportsAreFreeChanged},
            {"showNewTicketChanged", &AppRouter::showNewTicketChanged},
            {"settingsPageChanged", &AppRouter::settingsPageChanged},
            {"showWelcomeChanged", &AppRouter::showWelcomeChanged},
            {"helpSlugChanged", &AppRouter::helpSlugChanged},
            {"pendingWorkspaceChanged", &AppRouter::pendingWorkspaceChanged},
        };
        for (const auto &[name, signal] : all) {
            // The lambda takes its own copy of this text, since the array and the loop variables
            // are gone by the time a signal fires.
            const QString text = QString::fromLatin1(name);
            connections_.append(
                QObject::connect(&router, signal, [this, text] { fired_.append(text); }));
        }
    }
    // The lambdas hold this and were connected without a context object, so Qt would not drop them
    // when the recorder goes. Without this loop, a router that lives longer would append to a
    // destroyed list.
    ~Changes()
    {
        for (const auto &connection : std::as_const(connections_))
            QObject::disconnect(connection);
    }
    // A copy would share the connection handles: destroying it would silence the original, while
    // the signals would still be written to the original's list.
    Changes(const Changes &) = delete;
    Changes &operator=(const Changes &) = delete;

    // Refers to the live list, so later signals and clear() change what the caller sees.
    const QStringList &fired() const { return fired_; }
    void clear() { fired_.clear(); }

private:
    // Repeats are kept: a signal emitted twice for one write gives two entries and fails a
    // comparison with a single name.
    QStringList fired_;
    QList<QMetaObject::Connection> connections_;
};

TEST(AppRouterTest, StartsAtTheInboxWithNothingSelected)
{
    AppRouter router;
    EXPECT_EQ(router.section(), Section::inbox);
    // The one flag here that starts out true, which is why the setter test further down writes
    // false to it.
    EXPECT_TRUE(router.approvalsOneAtATime());
    EXPECT_TRUE(router.reportTitle().isEmpty());
    // Each optional counts as set when it holds a value at all, so an id of 0 or an empty text
    // would fail here too.
    EXPECT_FALSE(router.ticketId() || router.articleId() || router.roadmapId()
        || router.changelogId() || router.surveyId() || router.signalId() || router.reportId()
        || router.draftId() || router.settingsPage() || router.helpSlug()
        || router.pendingWorkspace());
    EXPECT_FALSE(router.reportsAreFree() || router.showNewTicket() || router.showWelcome());
}

TEST(AppRouterTest, SectionsAndPagesInDeclaredOrder)
{
    // One section with the texts expected for it; bounty is the expected answer of isBountyGroup.
    struct Row {
        Section section;
        const char *raw;
        const char *title;
        const char *subtitle;
        const char *symbol;
        bool bounty;
    };
    // Row order matters, as the sections are gathered from here and compared with allSections() as
    // a list. The raw value need not equal the enumerator: signalsView is stored as "signals".
    const Row rows[] = {
        {Section::inbox, "inbox", "Inbox", "Customer conversations", "tray.full", false},
        {Section::approvals, "approvals", "Approvals", "AI replies to check", "checkmark.seal",
            false},
        {Section::knowledge, "knowledge", "Knowledge", "Articles the AI answers from", "book",
            false},
        {Section::reports, "reports", "Reports", "How your support is doing", "chart.bar", false},
        {Section::crew, "crew", "Crew", "Your AI agents and their level", "person.3", true},
        {Section::replay, "replay", "Replay", "Replays of paid answers", "play.rectangle", true},
        {Section::vault, "vault", "Vault", "Credit for paid answers", "banknote", true},
        {Section::roadmap, "roadmap", "Roadmap", "Ideas customers vote on", "map", false},
        {Section::changelog, "changelog", "Changelog", "What shipped, for customers", "sparkles",
            false},
        {Section::surveys, "surveys", "Surveys", "Ratings and questions", "list.clipboard", false},
        {Section::signalsView, "signals", "Signals", "Errors your customers hit",
            "waveform.path.ecg", false},
        {Section::settings, "settings", "Settings", "Workspace, team and billing", "gearshape",
            false},
    };
    QList<Section> expected;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.raw);
        expected.append(row.section);
        EXPECT_EQ(rawValue(row.section), row.raw);
        // Together with the line above this proves the round trip: the raw text of a section leads
        // back to the same section.
        EXPECT_EQ(sectionFromRaw(row.raw), row.section);
        EXPECT_EQ(title(row.section), row.title);
        EXPECT_EQ(subtitle(row.section), row.subtitle);
        EXPECT_EQ(symbol(row.section), row.symbol);
        EXPECT_EQ(isBountyGroup(row.section), row.bounty);
        // Any text will do here; the exact wording is checked for the inbox alone, after the loop.
        EXPECT_FALSE(summary(row.section).isEmpty());
    }
    EXPECT_EQ(allSections(), expected);
    // The set drops duplicates, so twelve rows with one section listed twice in place of another
    // would give 11. A new section needs its row above and a new number here.
    EXPECT_EQ(QSet<Section>(expected.cbegin(), expected.cend()).size(), 12);
    EXPECT_EQ(summary(Section::inbox),
        "Every customer conversation, from email, chat and your website widget. Open one to read "
        "it and reply.");

    // The three texts are raw value, title and symbol, in that order. Titles cannot be derived
    // from raw values: "domains" is shown as "Custom domain".
    const std::pair<SettingsPage, std::array<const char *, 3>> pages[] = {
        {SettingsPage::workspace, {"workspace", "Workspace", "building.2"}},
        {SettingsPage::team, {"team", "Team", "person.2"}},
        {SettingsPage::devices, {"devices", "Devices", "laptopcomputer.and.iphone"}},
        {SettingsPage::install, {"install", "Install", "chevron.left.forwardslash.chevron.right"}},
        {SettingsPage::branding, {"branding", "Branding", "paintpalette"}},
        {SettingsPage::domains, {"domains", "Custom domain", "globe"}},
        {SettingsPage::email, {"email", "Email", "envelope"}},
        {SettingsPage::integrations, {"integrations", "Integrations", "puzzlepiece.extension"}},
        {SettingsPage::collections, {"collections", "Collections", "square.stack.3d.up"}},
        {SettingsPage::agents, {"agents", "Agents", "cpu"}},
        {SettingsPage::apiKeys, {"apiKeys", "API keys", "key"}},
        {SettingsPage::bounties, {"bounties", "Bounties", "dollarsign.circle"}},
        {SettingsPage::account, {"account", "Account", "person.crop.circle"}},
        {SettingsPage::notifications, {"notifications", "Notifications", "bell"}},
    };
    QList<SettingsPage> expectedPages;
    for (const auto &[page, texts] : pages) {
        SCOPED_TRACE(texts[0]);
        expectedPages.append(page);
        EXPECT_EQ(rawValue(page), texts[0]);
        EXPECT_EQ(settingsPageFromRaw(texts[0]), page);
        EXPECT_EQ(title(page), texts[1]);
        EXPECT_EQ(symbol(page), texts[2]);
    }
    EXPECT_EQ(allSettingsPages(), expectedPages);

    // Raw values match exactly; titles and other spellings are not raw values.
    for (const char *text : {"Inbox", "INBOX", " inbox", "signalsView", "", "Settings"})
        EXPECT_EQ(sectionFromRaw(text), std::nullopt) << text;
    // "apikeys" differs from "apiKeys" in case alone, "API keys" and "Email" are titles, and
    // "domain" lacks its final s. None may be accepted as a near match.
    for (const char *text : {"apikeys", "API keys", "Email", "domain"})
        EXPECT_EQ(settingsPageFromRaw(text), std::nullopt) << text;
}

// Writes through every setter: a first write of a new value tells its field's observers once; a
// second write of the same value tells nobody.
TEST(AppRouterTest, EverySetterTellsOnlyOfRealChanges)
{
    // The signal expected from a write, and the write itself; std::function lets setters with
    // different argument types share one table.
    struct Write {
        const char *signal;
        std::function<void(AppRouter &)> write;
    };
    // Each value must differ from the one a new router starts with, or the first write would be
    // silent and its row would fail.
    const Write writes[] = {
        {"sectionChanged", [](AppRouter &r) { r.setSection(Section::vault); }},
        {"ticketIdChanged", [](AppRouter &r) { r.setTicketId(42); }},
        {"articleIdChanged", [](AppRouter &r) { r.setArticleId(3); }},
        {"roadmapIdChanged", [](AppRouter &r) { r.setRoadmapId(QStringLiteral("r-1")); }},
        {"changelogIdChanged", [](AppRouter &r) { r.setChangelogId(QStringLiteral("c-1")); }},
        {"surveyIdChanged", [](AppRouter &r) { r.setSurveyId(QStringLiteral("s-1")); }},
        {"signalIdChanged", [](AppRouter &r) { r.setSignalId(QStringLiteral("g-1")); }},
        {"reportIdChanged", [](AppRouter &r) { r.setReportId(QStringLiteral("volume")); }},
        {"reportTitleChanged", [](AppRouter &r) { r.setReportTitle(QStringLiteral("Volume")); }},
        {"draftIdChanged", [](AppRouter &r) { r.setDraftId(8); }},
        {"approvalsOneAtATimeChanged", [](AppRouter &r) { r.setApprovalsOneAtATime(false); }},
        {"reportsAreFreeChanged", [](AppRouter &r) { r.setReportsAreFree(true); }},
        {"showNewTicketChanged", [](AppRouter &r) { r.setShowNewTicket(true); }},
        {"settingsPageChanged", [](AppRouter &r) { r.setSettingsPage(SettingsPage::team); }},
        {"showWelcomeChanged", [](AppRouter &r) { r.setShowWelcome(true); }},
        {"helpSlugChanged", [](AppRouter &r) { r.setHelpSlug(QStringLiteral("getting-started")); }},
        {"pendingWorkspaceChanged", [](AppRouter &r) { r.setPendingWorkspace(7); }},
    };
    // One router serves all rows, so earlier values stay in place. That works because no two rows
    // write the same field.
    AppRouter router;
    Changes changes(router);
    for (const Write &write : writes) {
        SCOPED_TRACE(write.signal);
        changes.clear();
        write.write(router);
        // Comparing the whole list catches a missing signal, a doubled one and one belonging to
        // another field.
        EXPECT_EQ(changes.fired(), QStringList{write.signal});
        changes.clear();
        write.write(router);
        EXPECT_EQ(changes.fired(), QStringList());
    }
    // Back to none (and to the empty title) is a change too; an equal text is not.
    changes.clear();
    router.setTicketId(std::nullopt);
    router.setReportTitle(QString());
    // The title is already a null QString, which Qt compares equal to an empty one, so this write
    // stays silent.
    router.setReportTitle(QStringLiteral(""));
    router.setPendingWorkspace(std::nullopt);
    router.setPendingWorkspace(std::nullopt);
    // Five writes, three signals: ticket 42 to none, title "Volume" to empty, workspace 7 to none.
    // The second empty title and the second clearing of the workspace add nothing.
    EXPECT_EQ(changes.fired(),
        (QStringList{"ticketIdChanged", "reportTitleChanged", "pendingWorkspaceChanged"}));
    EXPECT_EQ(router.ticketId(), std::nullopt);
}

TEST(AppRouterTest, OpenAppliesARouteAndNothingElse)
{
    // The fields from section on are what is expected after open(): the state, then the signals in
    // the order they fired.
    struct Case {
        const char *name;
        std::function<void(AppRouter &)> before;
        Route route;
        Section section;
        std::optional<qint64> ticketId;
        std::optional<qint64> pendingWorkspace;
        QStringList fired;
    };
    // Leaves no ticket selected and a switch to workspace 7 pending, so a route that clears the
    // switch can be told from one that keeps it.
    const auto reportsWithWorkspace = [](AppRouter &r) {
        r.setSection(Section::reports);
        r.setPendingWorkspace(7);
    };
    const auto inboxOnTicket = [](AppRouter &r) { r.setTicketId(5); };
    // In the first row the router stands on reports with workspace 7 pending. Route::ticket(42)
    // sets the ticket from none to 42, turns the section to the inbox and empties the pending
    // workspace, hence three signals. Ticket and approvals routes clear the pending workspace when
    // they name none, while the knowledge route leaves the 7 alone.
    const Case cases[] = {
        // The ticket is chosen before the section turns: the inbox never shows without it.
        {"ticket without workspace clears a pending switch", reportsWithWorkspace,
            Route::ticket(42), Section::inbox, 42, std::nullopt,
            {"ticketIdChanged", "sectionChanged", "pendingWorkspaceChanged"}},
        {"ticket of another workspace records the switch and waits for it", inboxOnTicket,
            Route::ticket(42, 2), Section::inbox, 5, 2, {"pendingWorkspaceChanged"}},
        {"ticket naming the workspace entered opens at once",
            [](AppRouter &r) {
                // Being in workspace 2 is what separates this row from the one before: the same
                // route now replaces ticket 5 with 42 at once, and 2 is still recorded as pending.
                r.enterWorkspace(2);
                r.setTicketId(5);
            },
            Route::ticket(42, 2), Section::inbox, 42, 2,
            {"ticketIdChanged", "pendingWorkspaceChanged"}},
        {"the same ticket again tells nobody", inboxOnTicket, Route::ticket(5), Section::inbox, 5,
            std::nullopt, {}},
        {"approvals with a workspace", inboxOnTicket, Route::approvals(3), Section::approvals, 5, 3,
            {"sectionChanged", "pendingWorkspaceChanged"}},
        {"approvals without one clears it", reportsWithWorkspace, Route::approvals(),
            Section::approvals, std::nullopt, std::nullopt,
            {"sectionChanged", "pendingWorkspaceChanged"}},
        {"inbox while on the inbox keeps the ticket", inboxOnTicket, Route::inbox(), Section::inbox,
            5, std::nullopt, {}},
        {"knowledge keeps the pending switch", reportsWithWorkspace, Route::knowledge(),
            Section::knowledge, std::nullopt, 7, {"sectionChanged"}},
        {"reports", inboxOnTicket, Route::reports(), Section::reports, 5, std::nullopt,
            {"sectionChanged"}},
        {"settings", inboxOnTicket, Route::settings(), Section::settings, 5, std::nullopt,
            {"sectionChanged"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppRouter router;
        // These fields get values unlike their defaults, so a route that reset one of them would
        // be caught by the checks at the end of the loop.
        router.setSettingsPage(SettingsPage::team);
        router.setDraftId(9);
        router.setHelpSlug(QStringLiteral("inbox"));
        router.setShowWelcome(true);
        router.setArticleId(4);
        c.before(router);
        // Built after the setup and before(), so the list holds signals from open() alone.
        Changes changes(router);
        router.open(c.route);
        EXPECT_EQ(router.section(), c.section);
        EXPECT_EQ(router.ticketId(), c.ticketId);
        EXPECT_EQ(router.pendingWorkspace(), c.pendingWorkspace);
        EXPECT_EQ(changes.fired(), c.fired);
        // Other selections, pages and sheets stay.
        EXPECT_EQ(router.settingsPage(), SettingsPage::team);
        EXPECT_EQ(router.draftId(), 9);
        EXPECT_EQ(router.helpSlug(), QStringLiteral("inbox"));
        EXPECT_TRUE(router.showWelcome());
        EXPECT_EQ(router.articleId(), 4);
    }
}

// A selection belongs to the workspace it was made in.
TEST(AppRouterTest, SelectionsBelongToTheirWorkspace)
{
    // The steps below build on one another through this single router, so moving or removing one
    // changes what the later ones should find.
    AppRouter router;
    // Made before any workspace is entered (a link that started the program): the first one's.
    router.setTicketId(3);
    router.enterWorkspace(7);
    EXPECT_EQ(router.workspace(), 7);
    EXPECT_EQ(router.ticketId(), 3);

    // Derives the ids from one number, so a value leaking from another workspace is easy to spot:
    // ticket 126 gives draft 226, article 326 and roadmap "r126".
    const auto select = [&router](qint64 ticket, const char *report) {
        router.setTicketId(ticket);
        router.setDraftId(ticket + 100);
        router.setArticleId(ticket + 200);
        router.setReportId(QString::fromLatin1(report));
        router.setReportTitle(QString::fromLatin1(report).toUpper());
        router.setRoadmapId(QStringLiteral("r") + QString::number(ticket));
        router.setChangelogId(QStringLiteral("c") + QString::number(ticket));
        router.setSurveyId(QStringLiteral("s") + QString::number(ticket));
        router.setSignalId(QStringLiteral("g") + QString::number(ticket));
    };
    // The counterpart of select(), using the same arithmetic. No ticket together with an empty
    // report means that nothing is selected.
    const auto expectSelected = [&router](std::optional<qint64> ticket, const char *report) {
        EXPECT_EQ(router.ticketId(), ticket);
        EXPECT_EQ(router.draftId(), ticket ? std::optional(*ticket + 100) : std::nullopt);
        EXPECT_EQ(router.articleId(), ticket ? std::optional(*ticket + 200) : std::nullopt);
        EXPECT_EQ(
            router.reportId(), *report ? std::optional(QString::fromLatin1(report)) : std::nullopt);
        // The title is a plain text, not an optional, so having none shows as an empty string.
        EXPECT_EQ(router.reportTitle(), QString::fromLatin1(report).toUpper());
        const auto id = [&](const char *prefix) {
            return ticket ? std::optional(QString::fromLatin1(prefix) + QString::number(*ticket))
                          : std::nullopt;
        };
        EXPECT_EQ(router.roadmapId(), id("r"));
        EXPECT_EQ(router.changelogId(), id("c"));
        EXPECT_EQ(router.surveyId(), id("s"));
        EXPECT_EQ(router.signalId(), id("g"));
    };
    // Replaces the ticket 3 that workspace 7 took over, and fills the other selections that should
    // come back later.
    select(126, "ai-vs-human");
    router.setSection(Section::reports);
    router.setSettingsPage(SettingsPage::team);

    // A new workspace starts with nothing selected; the section and the page stay.
    router.enterWorkspace(8);
    expectSelected(std::nullopt, "");
    EXPECT_EQ(router.section(), Section::reports);
    EXPECT_EQ(router.settingsPage(), SettingsPage::team);
    select(5, "volume");

    // Back: each workspace at what it had when it was left.
    router.enterWorkspace(7);
    expectSelected(126, "ai-vs-human");
    {
        // The block ends the recorder before the router moves on to other workspaces.
        Changes changes(router);
        router.enterWorkspace(7); // the same one: nothing changes
        EXPECT_TRUE(changes.fired().isEmpty());
    }
    router.enterWorkspace(8);
    expectSelected(5, "volume");

    // A route naming the other workspace's ticket waits there; this one keeps its own.
    router.open(Route::ticket(42, 7));
    EXPECT_EQ(router.pendingWorkspace(), 7);
    expectSelected(5, "volume");
    router.enterWorkspace(7);
    // The routed ticket wins over the 126 that workspace 7 had when it was left, while its report
    // is restored as before.
    EXPECT_EQ(router.ticketId(), 42);
    EXPECT_EQ(router.reportId(), QStringLiteral("ai-vs-human"));

    // Signed out: every workspace's selections are forgotten.
    router.enterWorkspace(std::nullopt);
    expectSelected(std::nullopt, "");
    // Workspace 8 had ticket 5 and the "volume" report before signing out; coming back must not
    // restore them.
    router.enterWorkspace(8);
    expectSelected(std::nullopt, "");
}

TEST(AppRouterTest, OpenedLinksGoToSignInFirstThenToTheRouter)
{
    // signInTakesIt is what the sign-in callback answers: true means the link is used up and must
    // not reach the router.
    struct Case {
        const char *link;
        bool signInTakesIt;
        std::optional<Section> section; // nothing: the router does not move
        std::optional<qint64> ticketId;
    };
    // The ticket link appears twice to show that the callback's answer decides, not the link's
    // form. "ticket/abc" still turns to the inbox but selects no ticket, and the https link is
    // ignored although the rest of it matches a ticket link.
    const Case cases[] = {
        {"tolvane://ticket/42", false, Section::inbox, 42},
        {"tolvane://approvals", false, Section::approvals, std::nullopt},
        {"tolvane://ticket/abc", false, Section::inbox, std::nullopt},
        {"tolvane://auth?state=s&code=c", true, std::nullopt, std::nullopt},
        {"tolvane://ticket/42", true, std::nullopt, std::nullopt},
        {"tolvane://nowhere", false, std::nullopt, std::nullopt},
        {"https://ticket/42", false, std::nullopt, std::nullopt},
        {"", false, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        AppRouter router;
        // No link in the table leads to reports, so staying here and moving away cannot be
        // confused.
        router.setSection(Section::reports);
        Changes changes(router);
        QStringList seen;
        handleOpenURL(
            QString::fromUtf8(c.link),
            [&](const QString &link) {
                seen.append(link);
                return c.signInTakesIt;
            },
            router);
        // The callback sees the link exactly once and unaltered, even when it is empty or leads
        // nowhere.
        EXPECT_EQ(seen, QStringList{c.link});
        EXPECT_EQ(router.section(), c.section.value_or(Section::reports));
        EXPECT_EQ(router.ticketId(), c.ticketId);
        // An unchanged section could hide a change elsewhere, so links that must not move the
        // router are also required to fire no signal.
        if (!c.section) {
            EXPECT_EQ(changes.fired(), QStringList());
        }
    }
}

} // namespace app_router_test
} // namespace tolvane
