/*
 * Wires the program's widgets to their data and hands them out as factories, functions that build
 * a section, sheet or page each time they are called. `programScreens` returns the table for the
 * windows; its content entry, `mainContent`, puts the update banner above a split layout and gives
 * that layout a second table, from `sectionScreens`, for lists, details and conversations. Both
 * columns of a section work over the same `Stores` and router, which is how a choice in one can
 * reach the other. Many factories capture the context and stores by reference, so both must
 * outlive them. `installProgramMenus` stands apart and adds the menus and commands to finished
 * windows.
 */
#include "app/program/program_screens.h"

#include "app/approvals/approvals_stage.h"
#include "app/approvals/approvals_view.h"
#include "app/approvals/new_ticket_sheet.h"
#include "app/approvals/welcome_sheet.h"
#include "app/board/changelog_list.h"
#include "app/board/changelog_pages.h"
#include "app/board/roadmap_list.h"
#include "app/board/signal_list.h"
#include "app/board/survey_list.h"
#include "app/board/survey_pages.h"
#include "app/chrome/brand_mark.h"
#include "app/chrome/leaving.h"
#include "app/chrome/menus.h"
#include "app/chrome/review_prompt.h"
#include "app/chrome/section_intro.h"
#include "app/chrome/split_layout.h"
#include "app/chrome/update_banner.h"
#include "app/crew/crew_view.h"
#include "app/crew/replay_view.h"
#include "app/design/text_size.h"
#include "app/help/get_started_card.h"
#include "app/help/help_center_model.h"
#include "app/help/help_center_view.h"
#include "app/help/section_help_button.h"
#include "app/inbox/inbox_view.h"
#include "app/knowledge/article_detail.h"
#include "app/knowledge/knowledge_view.h"
#include "app/reports/report_detail.h"
#include "app/reports/reports_view.h"
#include "app/root/app_context.h"
#include "app/settings/settings_view.h"
#include "app/signin/signin_flow.h"
#include "app/signin/signin_view.h"
#include "app/thread/conversation.h"
#include "app/thread/draft_card.h"
#include "app/thread/thread_draft.h"
#include "app/thread/thread_view.h"
#include "app/vault/bounty_banner.h"
#include "app/vault/fund_ticket_sheet.h"
#include "app/vault/vault_view.h"
#include "core/async/clock.h"
#include "core/services/wins.h"
#include "core/session/session.h"
#include "core/storage/defaults.h"
#include "core/stores/replay_store.h"
#include "core/stores/stores.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// The approval stage's card and sheets are the conversation's own.
// The ticket's bounty in the conversation: the vault's banner, and its fund sheet whose "Add
// credit in Vault" goes through the router.
ConversationParts conversationParts(AppRouter &router)
{
    ConversationParts parts;
    parts.bountyBanner = [](BountyStore *bounty) -> QWidget * { return new BountyBanner(bounty); };
    // The router is held through a guarded pointer because the sheet is opened long after this
    // function returns. Once the router is destroyed the pointer reads null instead of dangling,
    // and null is what the sheet is then given.
    parts.fund
        = [navigation = QPointer<AppRouter>(&router)](BountyStore *bounty, const QString &subject,
              QWidget *over) { FundTicketSheet::present(bounty, subject, navigation, over); };
    return parts;
}

// Gives the approval stage its card and both sheets as functions, so the stage can make them from
// plain content whenever a draft needs one. Nothing is captured here, so the parts may be copied
// and kept for any length of time.
StageParts stageParts()
{
    StageParts parts;
    parts.card = [](const DraftCardContent &content, QWidget *parent) -> QWidget * {
        // The content has its own style type, translated here to the card's. Only `stage` maps to
        // the stage look; any other value gives the inline one.
        const DraftCard::Style style = content.style == DraftCardStyle::stage
            ? DraftCard::Style::stage
            : DraftCard::Style::inline_;
        auto *card = new DraftCard(content.source, content.timeText, content.text, style,
            content.bindsShortcuts, content.onApprove, content.onEdit, content.onReject, parent);
        // The constructor takes neither of these two states, so they are applied before the card
        // is handed over. A card rebuilt from the same content would otherwise lose them.
        card->setDeciding(content.deciding);
        card->setSpokenDraft(content.spoken);
        return card;
    };
    // A rejection hands back an optional string, so it can come without any text, while the edit
    // sheet below has to hand back a string. Both callbacks arrive by value and are moved into the
    // sheet, which becomes their only holder.
    parts.rejectSheet
        = [](const PendingDraft &draft, std::function<void(std::optional<QString>)> onReject,
              QWidget *parent) -> QDialog * {
        return new RejectSheet(draft, std::move(onReject), parent);
    };
    parts.editSheet = [](const PendingDraft &draft, std::function<void(QString)> onSave,
                          QWidget *parent) -> QDialog * {
        return new EditDraftSheet(draft, std::move(onSave), parent);
    };
    return parts;
}

// The computer's clock, zone, save dialog and file manager; help opens in the help window.
ReportPlatform reportPlatform(AppContext &context)
{
    // Starts from the system's platform and replaces one member, so whatever else it holds stays
    // as the system set it.
    ReportPlatform platform = ReportPlatform::system();
    platform.openHelp
        = [&context](std::optional<QString> slug) { context.openHelp(std::move(slug)); };
    return platform;
}

// The scheme, host and port of the service's address, without a path or a trailing "/".
QString serviceOrigin(const QUrl &base)
{
    // For a base with port 8443, path /app and query x=1, the scheme, host and :8443 remain. User
    // info is removed as well, so a name or password in the base address cannot end up in text
    // shown to others.
    return base
        .adjusted(
            QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::StripTrailingSlash);
}

// The settings section's columns: the session, the router and the workspace's client, with the
// chrome's workspace label and brand mark.
SettingsEnvironment settingsEnvironment(AppContext &context, Stores &stores)
{
    // Runs once for the list and once for the detail, so each column holds an environment of its
    // own. They stay in step because both are built over the same session, router and settings
    // store.
    SettingsParts parts;
    parts.workspaceLabel
        = [&context]() -> QWidget * { return new WorkspaceLabel(context.session()); };
    parts.brandMark = [](const std::optional<QString> &url, const std::optional<QString> &color,
                          const std::optional<QString> &name,
                          int size) -> QWidget * { return new BrandMark(url, color, name, size); };
    SettingsEnvironment environment{context.session(), context.router(), stores.settings(), parts};
    // The invitation names the service this program talks to.
    environment.webOrigin = serviceOrigin(context.baseURL());
    // The result of `withDefaults` is what callers get, so a member has to be set before this line
    // to be part of it.
    return environment.withDefaults();
}

// Fills the table the split layout builds its columns from. A section may have a list, a detail or
// both; a null widget means that it has none in that column.
SectionScreens sectionScreens(AppContext &context, Stores &stores)
{
    SectionScreens screens;
    screens.list = [&context, &stores](Section section) -> QWidget * {
        switch (section) {
        case Section::inbox: {
            auto *inbox = new InboxView(stores.inbox(), context.router(), context.session());
            // A row opened with Return hands the keys to its conversation in the detail column.
            QObject::connect(inbox, &InboxView::ticketOpened, inbox, [inbox] {
                // The search runs when a ticket is opened, not when the view is made, because the
                // new view has no parent yet. It stops at the nearest split layout, and does
                // nothing if the view stands outside one.
                for (QWidget *up = inbox->parentWidget(); up; up = up->parentWidget()) {
                    if (auto *split = qobject_cast<SplitLayout *>(up)) {
                        split->focusDetail();
                        return;
                    }
                }
            });
            return inbox;
        }
        case Section::approvals:
            return new ApprovalsView(stores.approvals(), context.router());
        case Section::knowledge:
            return new KnowledgeView(stores.knowledge(), context.session(), context.router());
        case Section::settings:
            return new SettingsListView(settingsEnvironment(context, stores));
        case Section::roadmap:
            return new RoadmapList(stores.grow(), context.router());
        case Section::signalsView:
            return new SignalList(stores.grow(), context.router());
        case Section::reports:
            return new ReportsView(stores.reports(), context.router());
        // The board's changelog and surveys sections.
        case Section::changelog:
            return new ChangelogList(stores.grow(), context.router());
        case Section::surveys:
            return new SurveyList(stores.grow(), context.router());
        default:
            // The vault, crew and replay end here: they have a detail but no list.
            return nullptr;
        }
    };
    screens.detail = [&context, &stores](Section section) -> QWidget * {
        switch (section) {
        case Section::approvals:
            // The review context is passed as a function taking an owner, so it is made when the
            // stage asks for it and tied to the object the stage names.
            return new ApprovalsStage(
                stores.approvals(),
                [&stores](QObject *owner) { return stores.reviewContext(owner); }, context.router(),
                stageParts(), TolvaneDefaults::standard());
        case Section::knowledge:
            // The host gets a way to open an article by its id rather than one article, since the
            // selection changes while the host stays. The shared knowledge store is passed beside
            // it.
            return new KnowledgeDetailHost(
                [&stores](qint64 id, QObject *parent) { return stores.article(id, parent); },
                stores.knowledge(), context.session(), context.router());
        case Section::vault: {
            auto *vault = new VaultView([&stores](QObject *owner) { return stores.vault(owner); },
                context.session(), context.router(),
                [&context](const QString &slug) { context.openHelp(slug); });
            // The vault takes a finished intro after it is built, whereas the crew and replay
            // views below take a function that makes theirs.
            vault->setIntro(new SectionIntro(Section::vault));
            return vault;
        }
        case Section::settings:
            return new SettingsDetailHost(settingsEnvironment(context, stores));
        case Section::roadmap:
            return new RoadmapDetail(stores.grow(), context.router());
        case Section::signalsView:
            return new SignalDetailPane(stores.grow(), context.router());
        // The crew and replay pages have no list: each is the whole detail.
        case Section::crew:
            return new CrewView([&stores](QObject *owner) { return stores.crew(owner); },
                context.session(), [] { return new SectionIntro(Section::crew); });
        case Section::replay:
            // Time is passed in twice: the replay store gets a replay clock whenever it is made,
            // and the view gets the general one. Both run on timers here.
            return new ReplayView(
                [&stores](QObject *owner) { return stores.replay(ReplayClock::timers(), owner); },
                async::Clock::timers(), [] { return new SectionIntro(Section::replay); });
        case Section::reports:
            return new ReportDetailHost(
                [&stores](
                    const QString &id, QObject *parent) { return stores.reportRun(id, parent); },
                context.session(), context.router(), reportPlatform(context));
        // The board's changelog and surveys sections.
        case Section::changelog:
            return new ChangelogDetail(stores.grow(), context.router());
        case Section::surveys:
            return new SurveyDetail(stores.grow(), context.router());
        default:
            // The inbox has a list but ends here: its detail is a conversation, which `thread`
            // below makes from a ticket id.
            return nullptr;
        }
    };
    screens.getStarted = [&context, &stores]() -> QWidget * {
        return new GetStartedCard(
            context.session(), context.router(), stores.onboarding(), context.suite());
    };
    screens.toolbarEnd = [&context]() -> QWidget * {
        return new SectionHelpButton(context.router(),
            [&context](std::optional<QString> slug) { context.openHelp(std::move(slug)); });
    };
    screens.thread = [&context, &stores](qint64 ticketId) -> QWidget * {
        auto *view = new TicketThreadView(ticketId, stores.tickets(), context.router());
        // The view is built with only its tickets and router; the conversation is fitted before
        // the view is returned, so no caller receives one without it.
        fitConversation(*view, conversationParts(context.router()), &context.session());
        return view;
    };
    return screens;
}

QWidget *mainContent(AppContext &context, Stores &stores)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("mainContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new UpdateBannerHost(context.updates(), {}, content));
    // The stretch of 1 gives the split layout all the height the banner leaves, since the banner
    // is added with none.
    column->addWidget(
        new SplitLayout(context.session(), context.router(), stores,
            sectionScreens(context, stores), context.suite(), TextSize::defaults(), content),
        1);
    new AskForReviewAfterWins(Wins::shared(), content);
    return content;
}

} // namespace

MainScreens programScreens()
{
    MainScreens screens;
    // Each entry receives its context or session when it is called, so this table can be built
    // before either exists.
    screens.content = mainContent;
    screens.newTicket = [](AppContext &context, Stores &stores, QWidget *parent) -> QDialog * {
        return new NewTicketSheet(stores.inbox(), context.router(), parent);
    };
    screens.welcome = [](AppContext &context, QWidget *parent) -> QDialog * {
        return new WelcomeSheet(context.router(), context.suite(), parent);
    };
    screens.help = [](AppContext &context, QWidget &window) -> QWidget * {
        // One store and one choice for the window's life.
        auto *model
            = new HelpCenterModel(context.network(), context.helpWeb(), context.router(), &window);
        // The model belongs to the window and the view only refers to it. A second call for the
        // same window would add another model, with a separate choice, that lives until the window
        // goes.
        return new HelpCenterView(*model);
    };
    screens.signIn = [](Session &session, const std::optional<QUrl> &signInWeb) {
        auto flow = signInWeb ? std::make_unique<SignInFlow>(session, *signInWeb)
                              : std::make_unique<SignInFlow>(session);
        // The plain pointer is taken before the move below, which leaves `flow` empty. Both
        // functions use it, so they are valid only while `parts.flow` lives; moving the parts is
        // fine, because the flow itself stays where it is on the heap.
        SignInFlow *made = flow.get();
        SignInParts parts;
        parts.flow = std::move(flow);
        parts.handle = [made](const QString &link) { return made->handle(link); };
        parts.screen = [made, &session]() -> QWidget * { return new SignInView(session, *made); };
        return parts;
    };
    return screens;
}

TolvaneCommands *installProgramMenus(
    QMainWindow &window, QMainWindow *help, AppContext &context, std::function<void()> quit)
{
    Session &session = context.session();
    // The replies at risk are looked up when the menus ask, not now, so the answer reflects the
    // session at the moment of quitting. The menus come first because the commands below need the
    // File menu they return.
    const InstalledMenus menus = installMenus(&window, &context.router(), std::move(quit),
        [&session] { return repliesLeavingLoses(session, Leaving::quit); });
    CommandHooks hooks;
    hooks.openHelp = [&context](std::optional<QString> slug) { context.openHelp(std::move(slug)); };
    hooks.shared = context.suite();
    hooks.standard = TextSize::defaults();
    auto *commands = new TolvaneCommands(context.router(), context.session(), hooks, &window);
    commands->installOn(&window, menus.file);
    // The help window is optional. It gets the same commands object as the main window, but no
    // File menu is passed for it.
    if (help)
        commands->installOn(help);
    return commands;
}

} // namespace tolvane
