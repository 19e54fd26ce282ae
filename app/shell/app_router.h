#pragma once

// The one navigation model of the application: which section the main window shows, what is
// selected in each section, which sheets are up, which settings page and help article are asked
// for, and which workspace the user asked to switch to. Sidebar, menus, screens, links and tapped
// notifications all go through it. Main thread only; nothing of it is saved.
//
// What is selected in the sections (a ticket, a draft, an article, a report, a board record)
// belongs to the workspace it was chosen in: `enterWorkspace` keeps the selections of the
// workspace left and brings back those of the one entered (none the first time), so no screen of
// one workspace asks for another's records.

#include "core/services/routes.h"

#include <QtCore/QHash>
#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace tolvane {

// The sections of the main window, in the sidebar's order. Qt reserves the word "signals", so the
// signals section is `signalsView` here; its raw value is still "signals".
enum class Section {
    inbox,
    approvals,
    knowledge,
    reports,
    crew,
    replay,
    vault,
    roadmap,
    changelog,
    surveys,
    signalsView,
    settings,
};

// The pages of the settings section, in their list order.
enum class SettingsPage {
    workspace,
    team,
    devices,
    install,
    branding,
    domains,
    email,
    integrations,
    collections,
    agents,
    apiKeys,
    bounties,
    account,
    notifications,
};

inline size_t qHash(Section section, size_t seed = 0)
{
    return ::qHash(static_cast<int>(section), seed);
}
inline size_t qHash(SettingsPage page, size_t seed = 0)
{
    return ::qHash(static_cast<int>(page), seed);
}

// Every case in declared order.
QList<Section> allSections();
QList<SettingsPage> allSettingsPages();

// The raw value ("inbox", ..., "signals", ..., "settings"), also the case's id.
QString rawValue(Section section);
QString rawValue(SettingsPage page);
// The case whose raw value is exactly `raw` (case-sensitive); nothing for any other text.
std::optional<Section> sectionFromRaw(const QString &raw);
std::optional<SettingsPage> settingsPageFromRaw(const QString &raw);

// Localized texts, English when no translation is there.
QString title(Section section);
QString subtitle(Section section);
QString summary(Section section);
QString title(SettingsPage page);
// The icon name ("tray.full", "gearshape", ...); never localized.
QString symbol(Section section);
QString symbol(SettingsPage page);
// Crew, replay and vault: shown without a list column.
bool isBountyGroup(Section section);

class AppRouter : public QObject {
    Q_OBJECT

public:
    using Section = tolvane::Section;

    explicit AppRouter(QObject *parent = nullptr);

    Section section() const { return section_; }
    std::optional<qint64> ticketId() const { return current_.ticketId; }
    std::optional<qint64> articleId() const { return current_.articleId; }
    const std::optional<QString> &roadmapId() const { return current_.roadmapId; }
    const std::optional<QString> &changelogId() const { return current_.changelogId; }
    const std::optional<QString> &surveyId() const { return current_.surveyId; }
    const std::optional<QString> &signalId() const { return current_.signalId; }
    const std::optional<QString> &reportId() const { return current_.reportId; }
    const QString &reportTitle() const { return current_.reportTitle; }
    std::optional<qint64> draftId() const { return current_.draftId; }
    bool approvalsOneAtATime() const { return approvalsOneAtATime_; }
    bool reportsAreFree() const { return reportsAreFree_; }
    bool showNewTicket() const { return showNewTicket_; }
    std::optional<SettingsPage> settingsPage() const { return settingsPage_; }
    bool showWelcome() const { return showWelcome_; }
    const std::optional<QString> &helpSlug() const { return helpSlug_; }
    std::optional<qint64> pendingWorkspace() const { return pendingWorkspace_; }

    // Each setter stores silently when the value is equal and emits its field's signal once when
    // it differs.
    void setSection(Section section);
    void setTicketId(std::optional<qint64> id);
    void setArticleId(std::optional<qint64> id);
    void setRoadmapId(std::optional<QString> id);
    void setChangelogId(std::optional<QString> id);
    void setSurveyId(std::optional<QString> id);
    void setSignalId(std::optional<QString> id);
    void setReportId(std::optional<QString> id);
    void setReportTitle(QString title);
    void setDraftId(std::optional<qint64> id);
    void setApprovalsOneAtATime(bool oneAtATime);
    void setReportsAreFree(bool free);
    void setShowNewTicket(bool show);
    void setSettingsPage(std::optional<SettingsPage> page);
    void setShowWelcome(bool show);
    void setHelpSlug(std::optional<QString> slug);
    void setPendingWorkspace(std::optional<qint64> workspace);

    // The inbox with `ticketId` open. The ticket is chosen before the section turns, so the inbox
    // never shows for a moment without it: its empty detail (the checklist, which reads the
    // get-started facts when shown) is not built for nothing on the way to the conversation.
    void openTicket(qint64 ticketId);

    // Applies a link's or a tapped notification's destination. A ticket route selects the inbox
    // and the ticket; ticket and approvals routes also record the workspace they name (none when
    // they name none). A ticket of another workspace than the one entered is that workspace's
    // selection: it shows once the switch has entered it. Nothing else changes: other
    // selections, sheets and pages stay. Goes as `go` does.
    void open(const Route &route);

    // The one way to another page, for whatever asks for one: a link, a tapped notification, the
    // tray's rows and buttons, the menus' commands and their keys, the sidebar, a page's own way
    // to another (a checklist step, "Open vault"). `change` is made to this router once
    // `setBeforeOpen`'s wait lets it, else at once; of the changes asked while one waits, only
    // the last is made, once: a destination asked again and again behind a sheet opens once.
    // The router keeps `change` until then: it reaches only the router it is given and what
    // outlives the router.
    void go(std::function<void(AppRouter &)> change);
    // `go` to `section`, with nothing else changed.
    void goTo(Section section);
    // `go` to the inbox with no conversation open (where the get-started checklist shows).
    void goToInbox();
    // `go` to the settings' `page`.
    void goToSettings(SettingsPage page);

    // What `go` waits for before it changes the page: `wait` runs what it is given once nothing
    // stands in the way (words typed in a sheet of the page another would replace), and runs it
    // unless the router went. Nothing: at once. A change asked while one waits calls `lookAgain`,
    // which runs what `wait` holds where nothing stands in the way any more (the words were
    // deleted): the page changes as it is asked, not only once the sheet closes.
    void setBeforeOpen(
        std::function<void(std::function<void()>)> wait, std::function<void()> lookAgain = {});

    // The workspace whose selections the router holds; nothing before the first and after
    // sign-out.
    std::optional<qint64> workspace() const { return workspace_; }
    // Makes `workspace` the one the selections belong to: the selections of the workspace left
    // are kept for a return, and the entered one's come back, or none. Selections made before
    // any workspace was entered (a link that started the program) stay with the first one.
    // Nothing (signed out) forgets every workspace's selections. Entering the same workspace
    // changes nothing.
    void enterWorkspace(std::optional<qint64> workspace);

signals:
    void sectionChanged();
    void ticketIdChanged();
    void articleIdChanged();
    void roadmapIdChanged();
    void changelogIdChanged();
    void surveyIdChanged();
    void signalIdChanged();
    void reportIdChanged();
    void reportTitleChanged();
    void draftIdChanged();
    void approvalsOneAtATimeChanged();
    void reportsAreFreeChanged();
    void showNewTicketChanged();
    void settingsPageChanged();
    void showWelcomeChanged();
    void helpSlugChanged();
    void pendingWorkspaceChanged();

private:
    void apply(const Route &route);
    // Makes the change `go` holds, if any.
    void applyHeld();

    std::function<void(std::function<void()>)> beforeOpen_;
    std::function<void()> lookAgain_;
    // The last change asked while the wait holds it back; empty when none waits.
    std::function<void(AppRouter &)> held_;

    // What belongs to one workspace.
    struct Selections {
        std::optional<qint64> ticketId;
        std::optional<qint64> articleId;
        std::optional<QString> roadmapId;
        std::optional<QString> changelogId;
        std::optional<QString> surveyId;
        std::optional<QString> signalId;
        std::optional<QString> reportId;
        QString reportTitle;
        std::optional<qint64> draftId;
    };
    void setSelections(const Selections &selections);

    std::optional<qint64> workspace_;
    Selections current_;             // the entered workspace's
    QHash<qint64, Selections> left_; // by workspace, as each was left
    Section section_ = Section::inbox;
    bool approvalsOneAtATime_ = true;
    bool reportsAreFree_ = false;
    bool showNewTicket_ = false;
    std::optional<SettingsPage> settingsPage_;
    bool showWelcome_ = false;
    std::optional<QString> helpSlug_;
    std::optional<qint64> pendingWorkspace_;
};

} // namespace tolvane
