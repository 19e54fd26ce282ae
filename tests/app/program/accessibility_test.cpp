// The accessibility check over every screen the program builds, each in the states a user meets
// it in: signed in (the inbox, a conversation with a pending draft, the approvals in both modes,
// every other section, the page of a changelog entry, a survey and an article, published and not,
// the workspace list, the sheets and the confirmation) and signed out (the
// sign-in screen's choice, e-mail and code steps), every settings page, every report (tables
// among them) and the help window (a search's results and an article). 0 findings everywhere.

#include "app/approvals/approvals_stage.h"
#include "app/board/changelog_pages.h"
#include "app/board/survey_pages.h"
#include "app/chrome/brand_mark.h"
#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/design/keyboard.h"
#include "app/help/help_center_view.h"
#include "app/inbox/inbox_view.h"
#include "app/inbox/ticket_row_model.h"
#include "app/knowledge/article_detail.h"
#include "app/knowledge/knowledge_rules.h"
#include "app/reports/report_body.h"
#include "app/reports/report_detail.h"
#include "app/reports/reports_view.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_view.h"
#include "app/signin/signin_view.h"
#include "app/thread/draft_card.h"
#include "app/thread/thread_draft.h"
#include "app/thread/thread_view.h"
#include "core/markdown/markdown_block.h"
#include "core/stores/board_store.h"
#include "core/stores/knowledge_store.h"
#include "core/stores/review.h"
#include "core/stores/thread_store.h"
#include "tests/app/program/program_window_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/wait.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

namespace tolvane {
namespace accessibility_test {

class ProgramAccessibilityTest : public test::ProgramWindowFixture {
protected:
    void expectNoFindings(const char *where)
    {
        EXPECT_TRUE(test::requestsSettled(network));
        const QStringList findings = test::accessibilityFindingsInWindows();
        EXPECT_TRUE(findings.isEmpty())
            << where << ":\n  " << findings.join(QStringLiteral("\n  ")).toStdString();
        // Every control there that decides names what it decides.
        const QStringList unnamed = test::decisionNameFindings(decisionObjects());
        EXPECT_TRUE(unnamed.isEmpty())
            << where << ":\n  " << unnamed.join(QStringLiteral("\n  ")).toStdString();
    }

    // What each control that decides, in any screen, decides: the words that must be heard with
    // it, read from the stores, not from the words the screens make.
    QList<test::DecisionObject> decisionObjects() const
    {
        // A draft: its ticket's title, the first words of its reply, and what approving pays.
        const auto draftWords = [](const QString &subject, const PendingDraft &draft) {
            QString reply;
            for (const QString &line : draft.body.split(u'\n')) {
                reply = MarkdownBlock::plainPreview(line).simplified();
                if (!reply.isEmpty())
                    break;
            }
            QStringList words{subject, reply.section(u' ', 0, 2)};
            if (DraftSource::of(draft.author).isOutsideAgent())
                words.append(QStringLiteral("pays the agent"));
            words.removeAll(QString());
            return words;
        };
        const auto cardOf = [](QWidget *control) -> DraftCard * {
            for (QWidget *at = control; at; at = at->parentWidget()) {
                if (auto *card = qobject_cast<DraftCard *>(at))
                    return card;
            }
            return nullptr;
        };
        return {
            {QStringLiteral("a draft card's button"),
                [cardOf](QWidget *control) { return cardOf(control) != nullptr; },
                [this, cardOf, draftWords](QWidget *control) -> QStringList {
                    DraftCard *card = cardOf(control);
                    // In a conversation: the conversation's ticket.
                    const ThreadDraft *inThread = nullptr;
                    for (QWidget *at = card; at; at = at->parentWidget()) {
                        if (auto *draft = qobject_cast<ThreadDraft *>(at))
                            inThread = draft;
                        auto *view = qobject_cast<TicketThreadView *>(at);
                        if (inThread && view && view->store() && view->store()->thread())
                            return draftWords(
                                view->store()->thread()->ticket.subject, inThread->draft());
                    }
                    // In the approvals: the queue's draft of that card.
                    const qint64 id = card->objectName().section(u'-', 1).toLongLong();
                    for (const PendingDraft &draft : mainView()->stores()->approvals().drafts()) {
                        if (draft.id == id)
                            return draftWords(draft.ticketSubject.value_or(QString()), draft);
                    }
                    return {};
                }},
            {QStringLiteral("the new-ticket sheet's Create"),
                [](QWidget *control) {
                    return control->window()->objectName() == QLatin1String("newTicketSheet");
                },
                [](QWidget *) { return QStringList{QStringLiteral("ticket")}; }},
            // A settings page's save: what it writes, by the page it stands on.
            {QStringLiteral("a settings page's Save"),
                [](QWidget *control) {
                    return control->objectName() == QLatin1String("saveButton")
                        && control->parentWidget()
                        && control->parentWidget()->inherits("tolvane::SettingsSaveBar");
                },
                [](QWidget *control) -> QStringList {
                    for (QWidget *at = control; at; at = at->parentWidget()) {
                        const QString page = at->objectName();
                        if (page == QLatin1String("settingsPage-workspace")
                            || page == QLatin1String("settingsPage-branding"))
                            return {QStringLiteral("name and colour")};
                        if (page == QLatin1String("settingsPage-account"))
                            return {QStringLiteral("profile"), QStringLiteral("signature")};
                        if (page == QLatin1String("settingsPage-collections"))
                            return {QStringLiteral("Discord")};
                    }
                    return {};
                }},
            // A control of a listed row (a key, a credential, a member's menu, a collection): the
            // name its row shows.
            {QStringLiteral("a listed row's control"),
                [](QWidget *control) { return !rowName(control).isEmpty(); },
                [](QWidget *control) { return QStringList{rowName(control)}; }},
            // A card's control that takes something away or writes (Disconnect, Remove, Turn
            // off): the card's title, what it acts on.
            {QStringLiteral("a settings card's control"),
                [](QWidget *control) { return !cardTitle(control).isEmpty(); },
                [](QWidget *control) { return QStringList{cardTitle(control)}; }},
            // "Discard them": the tickets of the drafts it rejects, as the queue holds them.
            {QStringLiteral("the stale drafts' Discard"),
                [](QWidget *control) {
                    return control->objectName() == QLatin1String("discardStale");
                },
                [this](QWidget *) {
                    QStringList titles;
                    for (const PendingDraft &draft :
                        mainView()->stores()->approvals().stale().mid(0, 3))
                        titles.append(draft.ticketSubject.value_or(QString()));
                    titles.removeAll(QString());
                    return titles;
                }},
            // The reject and edit sheets' Reject and Save: the draft the sheet was opened for, in
            // the conversation or on the stage it stands over.
            {QStringLiteral("a draft sheet's button"),
                [](QWidget *control) {
                    const QString sheet = control->window()->objectName();
                    return sheet == QLatin1String("rejectSheet")
                        || sheet == QLatin1String("editDraftSheet")
                        || sheet == QLatin1String("editSheet");
                },
                [draftWords](QWidget *control) -> QStringList {
                    QWidget *over = control->window()->parentWidget();
                    if (auto *stage = qobject_cast<ApprovalsStage *>(over)) {
                        const std::optional<PendingDraft> draft
                            = stage->rejecting() ? stage->rejecting() : stage->editing();
                        return draft ? draftWords(draft->ticketSubject.value_or(QString()), *draft)
                                     : QStringList();
                    }
                    for (ThreadDraft *inThread :
                        over ? over->findChildren<ThreadDraft *>() : QList<ThreadDraft *>()) {
                        for (QWidget *at = inThread; inThread->isVisible() && at;
                             at = at->parentWidget()) {
                            auto *view = qobject_cast<TicketThreadView *>(at);
                            if (view && view->store() && view->store()->thread())
                                return draftWords(
                                    view->store()->thread()->ticket.subject, inThread->draft());
                        }
                    }
                    return {};
                }},
            // A control of a board record's page or an article's that writes it (Publish or
            // Unpublish, Go live, Delete): the record's title as its section lists it.
            {QStringLiteral("a record page's control"),
                [](QWidget *control) { return recordPageOf(control) != nullptr; },
                [this](QWidget *control) -> QStringList {
                    const QWidget *page = recordPageOf(control);
                    Stores *stores = mainView()->stores();
                    if (qobject_cast<const ArticleDetail *>(page)) {
                        for (const KbArticleSummary &article : stores->knowledge().articles()) {
                            if (article.id == router().articleId())
                                return {article.title};
                        }
                    } else if (qobject_cast<const ChangelogEntryPage *>(page)) {
                        for (const ChangelogRow &row : stores->grow().changelog()) {
                            if (row.id.value == router().changelogId())
                                return {row.title};
                        }
                    } else if (qobject_cast<const SurveyPage *>(page)) {
                        for (const SurveyRow &row : stores->grow().surveys()) {
                            if (row.id.value == router().surveyId())
                                return {row.name};
                        }
                    }
                    return {};
                }},
            // A conversation's toolbar item that writes the ticket (Close or Reopen, Spam or Not
            // spam, the priority, Assign, Fund): the conversation's ticket.
            {QStringLiteral("a conversation's toolbar item"),
                [](QWidget *control) {
                    for (QWidget *at = control; at; at = at->parentWidget()) {
                        if (at->objectName() == QLatin1String("threadToolbar"))
                            return true;
                    }
                    return false;
                },
                [](QWidget *control) -> QStringList {
                    for (QWidget *at = control; at; at = at->parentWidget()) {
                        auto *view = qobject_cast<TicketThreadView *>(at);
                        if (view && view->store() && view->store()->thread())
                            return {view->store()->thread()->ticket.subject};
                    }
                    return {};
                }},
        };
    }

    // The name shown by the listed row `control` stands in (a settings list's row, a collection,
    // a member), or empty.
    static QString rowName(const QWidget *control)
    {
        for (const QWidget *at = control; at; at = at->parentWidget()) {
            if (!at->property("adminList").isValid()
                && !at->objectName().startsWith(QLatin1String("collection-"))
                && !at->objectName().startsWith(QLatin1String("member-")))
                continue;
            for (const QLabel *label : at->findChildren<QLabel *>()) {
                if (label->property("adminListName").toBool()
                    || label->objectName() == QLatin1String("collectionName")
                    || label->objectName() == QLatin1String("memberName"))
                    return label->text();
            }
        }
        return {};
    }

    // The page of one record `control` stands in (a changelog entry, a survey, an article), or
    // null.
    static const QWidget *recordPageOf(const QWidget *control)
    {
        for (const QWidget *at = control; at; at = at->parentWidget()) {
            if (qobject_cast<const RecordPage *>(at) || qobject_cast<const ArticleDetail *>(at))
                return at;
        }
        return nullptr;
    }

    // The title of the settings card `control` stands in, or empty.
    static QString cardTitle(const QWidget *control)
    {
        for (const QWidget *at = control; at; at = at->parentWidget()) {
            if (const auto *card = dynamic_cast<const SettingsCard *>(at))
                return card->title();
        }
        return {};
    }

    SplitLayout *split() const
    {
        MainView *main = mainView();
        return main && main->content() ? main->content()->findChild<SplitLayout *>() : nullptr;
    }

    QDialog *openDialog(const QString &name) const
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(top);
                dialog && dialog->isVisible() && dialog->objectName() == name)
                return dialog;
        }
        return nullptr;
    }

    void closeDialog(const QString &name)
    {
        QDialog *dialog = openDialog(name);
        ASSERT_NE(dialog, nullptr) << name.toStdString();
        dialog->reject();
        ASSERT_TRUE(test::waitUntil([&] { return !openDialog(name); }, 5000));
    }
};

TEST_F(ProgramAccessibilityTest, EverySignedInScreenNamesItsControls)
{
    open();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    expectNoFindings("the inbox");

    // An inbox row reads as its whole line: the customer and the time are in it.
    auto *inbox = qobject_cast<InboxView *>(split()->listScreen());
    ASSERT_NE(inbox, nullptr);
    const Ticket first = mainView()->stores()->inbox().tickets().first();
    QAccessibleInterface *row = test::accessibleRow(inbox->listView(), 0);
    ASSERT_NE(row, nullptr);
    const QString rowText = row->text(QAccessible::Name);
    ASSERT_TRUE(first.customer && first.customer->name);
    EXPECT_TRUE(rowText.contains(*first.customer->name)) << rowText.toStdString();
    EXPECT_TRUE(rowText.contains(first.subject)) << rowText.toStdString();
    const QString time = TicketRowModel::make(first, std::nullopt).relativeTime;
    ASSERT_FALSE(time.isEmpty());
    EXPECT_TRUE(rowText.contains(time)) << rowText.toStdString();

    // A conversation with a draft waiting (the queue loads as its section opens).
    router().setSection(Section::approvals);
    ASSERT_TRUE(test::waitUntil(
        [&] { return !mainView()->stores()->approvals().drafts().isEmpty(); }, 10000));
    router().setSection(Section::inbox);
    const auto withDraft = [&]() -> std::optional<qint64> {
        for (const PendingDraft &draft : mainView()->stores()->approvals().drafts()) {
            if (draft.ticketId)
                return draft.ticketId;
        }
        return std::nullopt;
    }();
    ASSERT_TRUE(withDraft.has_value());
    router().setTicketId(*withDraft);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            auto *thread = qobject_cast<TicketThreadView *>(split()->detailScreen());
            return thread && thread->store() && thread->store()->thread()
                && thread->findChild<DraftCard *>();
        },
        10000));
    expectNoFindings("a conversation with a pending draft");

    // Its reject and edit sheets.
    auto *card = split()->detailScreen()->findChild<DraftCard *>();
    // It takes a press once it has been in front of the person a moment.
    ASSERT_TRUE(test::waitUntil([&] { return TLKeyboard::takesDecision(card); }));
    QTest::mouseClick(
        card->findChild<QAbstractButton *>(QStringLiteral("rejectButton")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return openDialog(QStringLiteral("rejectSheet")); }, 5000));
    expectNoFindings("the reject sheet");
    closeDialog(QStringLiteral("rejectSheet"));
    QTest::mouseClick(
        card->findChild<QAbstractButton *>(QStringLiteral("editButton")), Qt::LeftButton);
    ASSERT_TRUE(
        test::waitUntil([&] { return openDialog(QStringLiteral("editDraftSheet")); }, 5000));
    expectNoFindings("the edit sheet");
    closeDialog(QStringLiteral("editDraftSheet"));

    // The approvals, one at a time and all drafts.
    router().setSection(Section::approvals);
    router().setApprovalsOneAtATime(true);
    router().setDraftId(mainView()->stores()->approvals().drafts().first().id);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return split()->detailScreen() && split()->detailScreen()->findChild<DraftCard *>();
        },
        10000));
    expectNoFindings("the approvals, one at a time");
    router().setApprovalsOneAtATime(false);
    test::runQueued();
    expectNoFindings("the approvals, all drafts");
    router().setApprovalsOneAtATime(true);

    // Every other section.
    QList<Section> sections = Sidebar::workSections();
    sections += Sidebar::boardSections();
    sections.append(Section::settings);
    for (const Section section : sections) {
        router().setSection(section);
        test::runQueued();
        expectNoFindings(qPrintable(QStringLiteral("section ") + rawValue(section)));
    }

    // The page of a record of each kind, published and not: every control there that writes
    // the record is in the walk, and names the record.
    GrowStore &board = mainView()->stores()->grow();
    KnowledgeStore &knowledge = mainView()->stores()->knowledge();
    struct Record {
        QString what;
        Section section;
        std::function<void()> open;
        std::function<bool()> shown; // its page shows the record
        QStringList writes;          // the object names of its controls that write it
    };
    QList<Record> records;
    router().setSection(Section::changelog);
    ASSERT_TRUE(test::waitUntil([&] { return !board.changelog().isEmpty(); }, 10000));
    const auto entryShown = [&] {
        auto *detail = qobject_cast<ChangelogDetail *>(split()->detailScreen());
        return detail && detail->page() && detail->page()->isShowingEntry();
    };
    for (const bool published : {true, false}) {
        for (const ChangelogRow &entry : board.changelog()) {
            if ((entry.status == QLatin1String("published")) != published)
                continue;
            records.append({QStringLiteral("changelog entry ") + entry.id.value, Section::changelog,
                [&, id = entry.id.value] { router().setChangelogId(id); }, entryShown,
                {"deleteEntry", "publishEntry"}});
            break;
        }
    }
    router().setSection(Section::surveys);
    ASSERT_TRUE(test::waitUntil([&] { return !board.surveys().isEmpty(); }, 10000));
    records.append({QStringLiteral("survey ") + board.surveys().first().id.value, Section::surveys,
        [&, id = board.surveys().first().id.value] { router().setSurveyId(id); },
        [&] {
            auto *detail = qobject_cast<SurveyDetail *>(split()->detailScreen());
            return detail && detail->page() && detail->page()->isShowingSurvey();
        },
        {}});
    router().setSection(Section::knowledge);
    ASSERT_TRUE(test::waitUntil([&] { return !knowledge.articles().isEmpty(); }, 10000));
    const auto articleShown = [&] {
        auto *host = qobject_cast<KnowledgeDetailHost *>(split()->detailScreen());
        return host && host->detail() && host->detail()->isShowingArticle()
            && host->detail()->articleId() == router().articleId();
    };
    for (const bool published : {true, false}) {
        for (const KbArticleSummary &article : knowledge.articles()) {
            if (KnowledgeRules::isPublished(article.status) != published)
                continue;
            records.append({QStringLiteral("article %1").arg(article.id), Section::knowledge,
                [&, id = article.id] { router().setArticleId(id); }, articleShown,
                {"deleteArticle", "publishArticle"}});
            break;
        }
    }
    EXPECT_EQ(records.size(), 5);
    for (const Record &record : std::as_const(records)) {
        SCOPED_TRACE(record.what.toStdString());
        router().setSection(record.section);
        record.open();
        ASSERT_TRUE(test::waitUntil(
            [&] { return record.shown() && test::requestsSettled(network); }, 10000));
        test::runQueued();
        QStringList walked;
        for (const test::DecisionControl &found : test::decisionControlsInWindows()) {
            if (recordPageOf(found.control))
                walked.append(found.control->objectName());
        }
        walked.sort();
        if (record.writes.isEmpty()) {
            // A survey's: Delete, and each control that moves it between draft, live and stopped.
            EXPECT_TRUE(walked.contains(QStringLiteral("deleteSurvey")))
                << walked.join(", ").toStdString();
            EXPECT_GE(walked.size(), 2) << walked.join(", ").toStdString();
            EXPECT_FALSE(walked.contains(QStringLiteral("editSurvey")));
        } else {
            EXPECT_EQ(walked, record.writes);
        }
        expectNoFindings(qPrintable(record.what));
    }
    router().setSection(Section::inbox);

    // The workspace list.
    WorkspacePicker *picker = split()->sidebar()->picker();
    picker->open();
    ASSERT_TRUE(picker->isChoosing());
    expectNoFindings("the workspace list");
    picker->list()->close();
    test::runQueued();

    // The new-ticket sheet and the sign-out confirmation.
    router().setShowNewTicket(true);
    ASSERT_TRUE(
        test::waitUntil([&] { return openDialog(QStringLiteral("newTicketSheet")); }, 5000));
    expectNoFindings("the new-ticket sheet");
    closeDialog(QStringLiteral("newTicketSheet"));
    split()->sidebar()->confirmSignOut();
    ASSERT_TRUE(test::waitUntil([&] { return openDialog(QStringLiteral("signOutDialog")); }, 5000));
    expectNoFindings("the sign-out confirmation");
    closeDialog(QStringLiteral("signOutDialog"));

    // The welcome sheet.
    router().setShowWelcome(true);
    ASSERT_TRUE(test::waitUntil([&] { return openDialog(QStringLiteral("welcomeSheet")); }, 5000));
    expectNoFindings("the welcome sheet");
    closeDialog(QStringLiteral("welcomeSheet"));
}

// Each of the settings pages once it has loaded what it shows.
TEST_F(ProgramAccessibilityTest, EverySettingsPageNamesItsControls)
{
    open();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    router().setSection(Section::settings);
    const QList<SettingsPage> pages = allSettingsPages();
    EXPECT_EQ(pages.size(), 14);
    for (const SettingsPage page : pages) {
        router().setSettingsPage(page);
        ASSERT_TRUE(test::waitUntil(
            [&] {
                auto *host = qobject_cast<SettingsDetailHost *>(split()->detailScreen());
                SettingsPageView *shown = host ? host->pageView() : nullptr;
                return shown && shown->page() == page && shown->content()
                    && shown->content()->isVisible();
            },
            10000))
            << rawValue(page).toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return test::requestsSettled(network); }, 10000));
        test::runQueued();
        expectNoFindings(qPrintable(QStringLiteral("settings page ") + rawValue(page)));
    }
}

// Every report the workspace lists, run: charts, rings, the map, flows and tables.
TEST_F(ProgramAccessibilityTest, EveryReportNamesItsControls)
{
    open();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    router().setSection(Section::reports);
    const auto list = [&] { return qobject_cast<ReportsView *>(split()->listScreen()); };
    ASSERT_TRUE(test::waitUntil([&] { return list() && !list()->rows().isEmpty(); }, 10000));
    QStringList reports;
    for (ReportListRow *row : list()->rows())
        reports.append(row->reportId());
    int tables = 0;
    for (const QString &id : reports) {
        router().setReportId(id);
        ReportDetail *page = nullptr;
        ASSERT_TRUE(test::waitUntil(
            [&] {
                auto *host = qobject_cast<ReportDetailHost *>(split()->detailScreen());
                page = host ? host->detail() : nullptr;
                return page && page->reportId() == id && !page->isRunning()
                    && ((page->body() && page->body()->isComplete()) || page->planRequired());
            },
            10000))
            << id.toStdString();
        test::runQueued();
        if (page->body() && page->body()->findChild<QWidget *>(QStringLiteral("reportTable-0")))
            ++tables;
        expectNoFindings(qPrintable(QStringLiteral("report ") + id));
    }
    EXPECT_GT(tables, 0) << "no report with a table was run";
}

// The help window: its list, a search's results, and an article opened from them.
TEST_F(ProgramAccessibilityTest, TheHelpWindowNamesItsControls)
{
    open();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitForWorkspace(QStringLiteral("Harbor Tea Co.")));
    HelpWindow help(*context);
    context->openHelp(std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    HelpCenterView *view = help.findChild<HelpCenterView *>();
    ASSERT_NE(view, nullptr);
    const auto shownRows = [&] {
        QList<HelpArticleRow *> shown;
        for (HelpArticleRow *row : view->rows()) {
            if (row->isVisible())
                shown.append(row);
        }
        return shown;
    };
    ASSERT_TRUE(test::waitUntil([&] { return shownRows().size() >= 2; }, 10000));
    ASSERT_TRUE(test::waitUntil([&] { return test::requestsSettled(network); }, 10000));
    expectNoFindings("the help window");

    const QString word = shownRows().first()->accessibleName().section(u' ', 0, 0);
    view->searchField()->setText(word);
    ASSERT_TRUE(test::waitUntil([&] { return !shownRows().isEmpty(); }, 10000));
    test::runQueued();
    expectNoFindings("the help window's search results");

    QTest::mouseClick(shownRows().first(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return view->pane() == HelpCenterView::Pane::article && test::requestsSettled(network);
        },
        10000));
    test::runQueued();
    expectNoFindings("an article in the help window");
    help.close();
}

TEST_F(ProgramAccessibilityTest, TheSignInScreenNamesItsControls)
{
    open(false);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(test::waitUntil(
        [&] { return qobject_cast<SignInView *>(root()->signInScreen()) != nullptr; }, 10000));
    SignInView *signIn = qobject_cast<SignInView *>(root()->signInScreen());
    ASSERT_TRUE(test::requestsSettled(network));
    expectNoFindings("the sign-in choice");
    signIn->useEmail();
    expectNoFindings("the e-mail step");
    auto *email = signIn->findChild<QLineEdit *>(QStringLiteral("emailField"));
    ASSERT_NE(email, nullptr);
    QTest::keyClicks(email, service.memberEmail());
    QTest::keyClick(email, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return signIn->form().sent; }, 10000));
    expectNoFindings("the code step");
}

} // namespace accessibility_test
} // namespace tolvane
