// The program's screens against the development service at the default window and text size,
// and at the window's minimum with the largest text, light and dark: saved for review as
// <build>/screenshots/tour-<screen>-<default|minimum-huge>-light.png and -dark, each checked
// for cuts first. Beside them, what a person saw cut or torn apart at those sizes.

#include "app/board/roadmap_issue_page.h"
#include "app/chrome/menu_bar_view.h"
#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/design/banners.h"
#include "app/design/button.h"
#include "app/design/error_banner.h"
#include "app/design/figures/sankey_view.h"
#include "app/design/fit.h"
#include "app/design/keyboard.h"
#include "app/design/spinner.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/reports/report_body.h"
#include "app/reports/report_detail.h"
#include "app/reports/reports_view.h"
#include "app/thread/draft_card.h"
#include "tests/app/program/program_window_fixture.h"
#include "tests/support/await.h"
#include "tests/support/entries_drawn.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <functional>

namespace tolvane {
namespace screen_tour_test {

// The first child of `in` whose object name matches `pattern`; null when none does.
template <typename T> T *firstNamed(const QObject *in, const char *pattern)
{
    const QList<T *> found = in->findChildren<T *>(QRegularExpression(QLatin1String(pattern)));
    return found.isEmpty() ? nullptr : found.first();
}

struct Size {
    const char *name;
    TextSize::Case text;
    QSize window; // empty: the window's minimum
};
const Size defaultSize{"default", TextSize::Case::standard, QSize(1180, 760)};
const Size smallestWithLargestText{"minimum-huge", TextSize::Case::huge, QSize()};

class ScreenTourTest : public test::ProgramWindowFixture {
protected:
    ~ScreenTourTest() override
    {
        TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::standard));
        TLAppearance::setSystemScheme(Scheme::light);
    }

    SplitLayout *split() const
    {
        return mainView() ? mainView()->findChild<SplitLayout *>() : nullptr;
    }
    QWidget *detail() const { return split() ? split()->detailScreen() : nullptr; }

    // The text size set as the View menu sets it, applied to the window, and the window sized.
    void use(const Size &size)
    {
        TLTextSizeRoot::setTextSize(TextSize(size.text));
        test::runQueued();
        ASSERT_TRUE(test::waitUntil([&] { return split() && mainView()->isVisible(); }));
        ASSERT_TRUE(waitForWorkspace(workspaceName));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->resize(size.window.isEmpty() ? QSize(1, 1) : size.window);
        test::runQueued();
    }

    QString at(const Size &size) const
    {
        return QStringLiteral("%1 (%2×%3)")
            .arg(QLatin1String(size.name))
            .arg(window->width())
            .arg(window->height());
    }

    // The row's title is shown whole, on as many lines as it takes, and given their height.
    static void expectWhole(ReportListRow &row, const QString &chosen)
    {
        ClampedText *title = row.titleText();
        SCOPED_TRACE(title->text().toStdString() + ", chosen: " + chosen.toStdString() + ", "
            + TextSize::current().rawValue().toStdString());
        const QStringList lines = title->linesAt(title->width());
        EXPECT_EQ(lines.join(u' ').simplified(), title->text())
            << "title " << title->width() << " wide, row " << row.width();
        EXPECT_GE(title->height(), title->heightForWidth(title->width()));
    }

    ReportsView *reportList() const
    {
        return split() ? qobject_cast<ReportsView *>(split()->listScreen()) : nullptr;
    }

    // The settings page shown once its loads have answered.
    bool settingsShown(SettingsPage page)
    {
        router().setSettingsPage(page);
        return test::waitUntil([&] {
            const auto spinners
                = detail() ? detail()->findChildren<TLSpinner *>() : QList<TLSpinner *>();
            return detail()
                && std::none_of(spinners.begin(), spinners.end(),
                    [](const TLSpinner *spinner) { return spinner->isVisible(); });
        }) && test::requestsSettled(network);
    }

    // The sidebar's rows, each scrolled half out of the list, reached in each way a person reaches
    // one, at `size`.
    void reachRowsHalfHidden(const Size &size);

    QString workspaceName = QStringLiteral("Harbor Tea Co.");
};

// A report's title in the list is whole at the default window, at every text size, chosen
// (semibold) or not: the list is narrow, so a long title takes a second line.
TEST_F(ScreenTourTest, AReportsTitleIsWholeInTheList)
{
    open();
    ASSERT_TRUE(waitForWorkspace("Harbor Tea Co."));
    for (const TextSize::Case text : TextSize::allCases) {
        const Size size{"default", text, QSize(1180, 760)};
        use(size);
        router().setSection(Section::reports);
        ASSERT_TRUE(
            test::waitUntil([&] { return reportList() && reportList()->rows().size() == 7; }));
        test::runQueued();
        // As the list first shows, and with each report chosen (its title semibold).
        QStringList chosen{QString()};
        for (ReportListRow *row : reportList()->rows())
            chosen.append(row->reportId());
        for (const QString &id : chosen) {
            if (!id.isEmpty()) {
                router().setReportId(id);
                test::runQueued();
            }
            for (ReportListRow *row : reportList()->rows())
                expectWhole(*row, id);
            if (id == QLatin1String("customer-geo")) {
                test::saveScreenshots(*window,
                    QStringLiteral("tour-report-list-default-") + TextSize(text).rawValue());
            }
        }
    }
}

// The roadmap idea's actions stay together at the window's minimum and the largest text: Delete
// is never alone on a line under the others.
TEST_F(ScreenTourTest, TheRoadmapIdeasActionsStayTogether)
{
    open();
    ASSERT_TRUE(waitForWorkspace("Harbor Tea Co."));
    for (const Size &size : {defaultSize, smallestWithLargestText}) {
        SCOPED_TRACE(size.name);
        use(size);
        router().setSection(Section::roadmap);
        RoadmapIssuePage *page = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            if (!router().roadmapId() && split()) {
                if (auto *row = firstNamed<QAbstractButton>(split()->listScreen(), "^roadmapRow-"))
                    row->click();
            }
            page = detail() ? detail()->findChild<RoadmapIssuePage *>() : nullptr;
            return page && page->control("deleteButton") && page->control("statusButton");
        }));
        test::runQueued();
        QWidget *remove = page->control("deleteButton");
        QWidget *status = page->control("statusButton");
        QWidget *visibility = page->control("visibilityButton");
        ASSERT_TRUE(remove->isVisible());
        const auto line = [](QWidget *control) {
            return control->mapTo(control->window(), QPoint(0, control->height() / 2)).y();
        };
        const auto left
            = [](QWidget *control) { return control->mapTo(control->window(), QPoint(0, 0)).x(); };
        const bool oneLine = line(remove) == line(status) && line(remove) == line(visibility);
        const bool oneColumn = left(remove) == left(status) && left(remove) == left(visibility);
        EXPECT_TRUE(oneLine || oneColumn) << at(size).toStdString();
        EXPECT_TRUE(test::fitsWithoutCuts(*window, QStringLiteral("roadmap idea, ") + at(size)));
    }
}

// The review pane's mode switch is whole in both modes at the window's minimum with the largest
// text, light and dark: each segment inside its track, the track inside the pane and clear of
// the scroll bars beside it. Each draft card's header shows its source badge whole there, and
// the list of all drafts does not scroll sideways.
TEST_F(ScreenTourTest, TheApprovalsModeSwitchIsWholeAtTheSmallestSize)
{
    open();
    ASSERT_TRUE(waitForWorkspace(workspaceName));
    use(smallestWithLargestText);
    router().setSection(Section::approvals);
    Stores *stores = mainView()->stores();
    ASSERT_TRUE(test::waitUntil([&] { return !stores->approvals().drafts().isEmpty(); }));
    router().setDraftId(stores->approvals().drafts().first().id);
    for (const bool oneAtATime : {true, false}) {
        SCOPED_TRACE(oneAtATime ? "one at a time" : "all drafts");
        router().setApprovalsOneAtATime(oneAtATime);
        ASSERT_TRUE(test::waitUntil(
            [&] { return detail() && firstNamed<QWidget>(detail(), "^draftCard"); }));
        test::runQueued();
        auto *modes = window->findChild<QWidget *>(QStringLiteral("modeSwitch"));
        ASSERT_NE(modes, nullptr);
        ASSERT_TRUE(modes->isVisible());
        const auto inWindow = [&](const QWidget *widget) {
            return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        };
        const QRect track = inWindow(modes);
        for (const char *name : {"modeOneAtATime", "modeAllDrafts"}) {
            auto *segment = modes->findChild<QWidget *>(QLatin1String(name));
            ASSERT_NE(segment, nullptr);
            EXPECT_TRUE(track.contains(inWindow(segment))) << name;
            EXPECT_GE(segment->width(), segment->sizeHint().width()) << name;
        }
        // The pane shows the whole track: no part of it lies beyond the column's view, and no
        // scroll bar stands over it or beside it without a gap.
        for (QWidget *up = modes->parentWidget(); up && up != window.get();
             up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                EXPECT_TRUE(inWindow(area->viewport()).contains(track)) << "beyond the view";
                for (const QScrollBar *bar :
                    {area->verticalScrollBar(), area->horizontalScrollBar()}) {
                    if (bar->isVisible()) {
                        EXPECT_FALSE(inWindow(bar).intersects(track)) << "under a scroll bar";
                    }
                }
            }
        }
        // "DRAFT", the badge, the wallet and the time apart from each other inside the header,
        // those beside each other centred together; the badge whole, on a line of its own where
        // the header is narrow.
        const QList<QWidget *> headers
            = detail()->findChildren<QWidget *>(QStringLiteral("draftHeader"));
        ASSERT_FALSE(headers.isEmpty());
        for (const QWidget *header : headers) {
            if (!header->isVisibleTo(window.get()))
                continue;
            ASSERT_GE(
                header->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
            EXPECT_TRUE(test::piecesApart(*header));
            const auto *badge = header->findChild<DraftSourceBadge *>();
            ASSERT_NE(badge, nullptr);
            EXPECT_EQ(badge->shownTitle(), badge->title());
        }
        if (!oneAtATime) {
            auto *scroll = firstNamed<QScrollArea>(detail(), "^allDraftsScroll$");
            ASSERT_NE(scroll, nullptr);
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
            EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        }
        const QString name = QStringLiteral("tour-approvals-%1-minimum-huge")
                                 .arg(QLatin1String(oneAtATime ? "stage" : "all-drafts"));
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            TLAppearance::setSystemScheme(scheme);
            EXPECT_TRUE(test::fitsWithoutCuts(*window, name));
        }
        TLAppearance::setSystemScheme(Scheme::light);
        EXPECT_EQ(test::saveScreenshots(*window, name).size(), 2);
        // Every card of the list, also those below the window's edge.
        if (QWidget *list
            = oneAtATime ? nullptr : firstNamed<QWidget>(detail(), "^allDraftsList$")) {
            EXPECT_EQ(test::saveScreenshots(*list, name + QStringLiteral("-page")).size(), 2);
        }
    }
}

// One case per size, so that the sizes run in different test processes.
class ScreenTourSizeTest : public ScreenTourTest, public ::testing::WithParamInterface<Size> { };

// For review: each screen the last round of changes touched, at the default size and at the
// window's minimum with the largest text, light and dark, each checked for cuts as it is saved.
TEST_P(ScreenTourSizeTest, ScreenshotsOfEachScreen)
{
    open();
    ASSERT_TRUE(waitForWorkspace("Harbor Tea Co."));
    const auto shown = [this](const char *name) -> QWidget * {
        QWidget *found = window->findChild<QWidget *>(QLatin1String(name));
        return found && found->isVisible() ? found : nullptr;
    };
    const Size &size = GetParam();
    use(size);
    const auto shoot = [&](QWidget &widget, const QString &screen) {
        test::runQueued();
        const QString name = QStringLiteral("tour-%1-%2").arg(screen, QLatin1String(size.name));
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            TLAppearance::setSystemScheme(scheme);
            EXPECT_TRUE(test::fitsWithoutCuts(widget, name));
        }
        TLAppearance::setSystemScheme(Scheme::light);
        EXPECT_EQ(test::saveScreenshots(widget, name).size(), 2);
    };
    // The detail pane's whole page, also what lies below the window's edge.
    const auto shootPage = [&](const QString &screen) {
        QScrollArea *deepest = nullptr;
        for (QScrollArea *area :
            detail() ? detail()->findChildren<QScrollArea *>() : QList<QScrollArea *>()) {
            if (area->isVisible() && area->widget() && area->widget()->isVisible()
                && (!deepest || area->widget()->height() > deepest->widget()->height()))
                deepest = area;
        }
        if (deepest)
            shoot(*deepest->widget(), screen + QStringLiteral("-page"));
    };
    const auto visit = [&](Section section, const char *screen, const char *ready) {
        router().setSection(section);
        EXPECT_TRUE(test::waitUntil([&] { return shown(ready) != nullptr; }))
            << screen << " never showed " << ready;
        shoot(*window, QLatin1String(screen));
        shootPage(QLatin1String(screen));
    };

    // A conversation with its pending draft card, and the approval stage.
    router().setSection(Section::inbox);
    Stores *stores = mainView()->stores();
    for (const Ticket &ticket : stores->inbox().tickets()) {
        if (ticket.subject == QLatin1String("Where is my parcel?"))
            router().setTicketId(ticket.id);
    }
    EXPECT_TRUE(
        test::waitUntil([&] { return detail() && firstNamed<QWidget>(detail(), "^draftCard"); }));
    shoot(*window, QStringLiteral("conversation"));
    if (auto *conversation = window->findChild<TicketThreadView *>();
        conversation && conversation->isVisible())
        test::expectEntriesInViewDrawn(*conversation);
    else
        ADD_FAILURE() << "no conversation shown";
    router().setSection(Section::approvals);
    EXPECT_TRUE(test::waitUntil([&] { return !stores->approvals().drafts().isEmpty(); }));
    if (!stores->approvals().drafts().isEmpty())
        router().setDraftId(stores->approvals().drafts().first().id);
    EXPECT_TRUE(
        test::waitUntil([&] { return detail() && firstNamed<QWidget>(detail(), "^draftCard"); }));
    shoot(*window, QStringLiteral("approvals"));

    // Reports: a chart, the flow with its paths table, the locked one.
    router().setSection(Section::reports);
    for (const char *id : {"volume", "ai-vs-human", "board-pnl"}) {
        router().setReportId(QString::fromLatin1(id));
        EXPECT_TRUE(test::waitUntil([&] {
            auto *host = detail() ? qobject_cast<ReportDetailHost *>(detail()) : nullptr;
            ReportDetail *page = host ? host->detail() : nullptr;
            return page && page->reportId() == QLatin1String(id) && !page->isRunning()
                && ((page->body() && page->body()->isComplete()) || page->planRequired());
        })) << id;
        shoot(*window, QStringLiteral("report-") + QLatin1String(id));
        shootPage(QStringLiteral("report-") + QLatin1String(id));
    }

    visit(Section::knowledge, "knowledge", "newArticleButton");
    if (QWidget *add = shown("newArticleButton")) {
        qobject_cast<QAbstractButton *>(add)->click();
        QWidget *editor = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            editor = window->findChild<QWidget *>("articleEditor");
            return editor && editor->isVisible();
        }));
        if (editor) {
            shoot(*editor, QStringLiteral("knowledge-editor"));
            QMetaObject::invokeMethod(editor, "reject");
            test::runQueued();
        }
    }
    router().setSection(Section::roadmap);
    EXPECT_TRUE(test::waitUntil([&] {
        if (!router().roadmapId() && split()) {
            if (auto *row = firstNamed<QAbstractButton>(split()->listScreen(), "^roadmapRow-"))
                row->click();
        }
        return detail() && detail()->findChild<RoadmapIssuePage *>();
    }));
    shoot(*window, QStringLiteral("roadmap-idea"));
    shootPage(QStringLiteral("roadmap-idea"));
    visit(Section::vault, "vault", "standingRule");
    visit(Section::crew, "crew", "crewView");
    visit(Section::replay, "replay", "replayView");

    router().setSection(Section::settings);
    for (const SettingsPage page :
        {SettingsPage::branding, SettingsPage::install, SettingsPage::email, SettingsPage::domains,
            SettingsPage::devices, SettingsPage::bounties, SettingsPage::team,
            SettingsPage::notifications, SettingsPage::collections, SettingsPage::account,
            SettingsPage::agents, SettingsPage::apiKeys}) {
        router().setSettingsPage(page);
        EXPECT_TRUE(test::waitUntil([&] {
            const auto spinners
                = detail() ? detail()->findChildren<TLSpinner *>() : QList<TLSpinner *>();
            return detail()
                && std::none_of(spinners.begin(), spinners.end(),
                    [](const TLSpinner *spinner) { return spinner->isVisible(); });
        }));
        test::requestsSettled(network);
        shoot(*window, QStringLiteral("settings-") + rawValue(page));
        shootPage(QStringLiteral("settings-") + rawValue(page));
    }
    router().setSettingsPage(std::nullopt);
    router().setSection(Section::inbox);

    // The tray's panel, as its icon opens it.
    MenuBarView panel(session(), router());
    panel.popUp(QRect());
    shoot(panel, QStringLiteral("tray-panel"));
}

INSTANTIATE_TEST_SUITE_P(TheDefaultAndTheSmallestSize, ScreenTourSizeTest,
    ::testing::Values(defaultSize, smallestWithLargestText),
    [](const ::testing::TestParamInfo<Size> &sized) {
        return QString::fromLatin1(sized.param.name).replace(u'-', u'_').toStdString();
    });

// At the window's minimum with the largest text the cards stay at the bottom of the sidebar,
// under its sections, and after a workspace switch the row of the section shown is in view,
// whole, not under the cards below the list.
TEST_F(ScreenTourTest, TheSidebarShowsItsSectionsAndKeepsTheCurrentOneInView)
{
    open();
    ASSERT_TRUE(waitForWorkspace(workspaceName));
    use(smallestWithLargestText);
    router().setSection(Section::signalsView);
    const auto sections = [&] {
        return split()->sidebar()->findChild<QScrollArea *>(QStringLiteral("sidebarSections"));
    };
    const auto currentInView = [&] {
        Sidebar *sidebar = split() ? split()->sidebar() : nullptr;
        SidebarRow *row = sidebar ? sidebar->row(router().section()) : nullptr;
        if (!row || !row->isVisible())
            return false;
        QWidget *view = sections()->viewport();
        return view->rect().contains(QRect(row->mapTo(view, QPoint()), row->size()));
    };
    const auto cardsBelow = [&] {
        Sidebar *sidebar = split()->sidebar();
        QWidget *view = sections()->viewport();
        EXPECT_FALSE(view->isAncestorOf(sidebar->keloCard()));
        EXPECT_LE(view->mapTo(sidebar, QPoint(0, view->height())).y(),
            sidebar->keloCard()->mapTo(sidebar, QPoint()).y())
            << at(smallestWithLargestText).toStdString();
    };
    ASSERT_TRUE(test::waitUntil(currentInView));
    cardsBelow();

    const QPointer<MainView> before = mainView();
    test::await(session().switchWorkspace(2));
    workspaceName = QStringLiteral("Pinecrest Labs");
    ASSERT_TRUE(test::waitUntil([&] { return before.isNull(); }));
    ASSERT_TRUE(waitForWorkspace(workspaceName));
    ASSERT_TRUE(test::requestsSettled(network));
    test::runQueued();
    EXPECT_EQ(router().section(), Section::signalsView);
    EXPECT_TRUE(test::waitUntil(currentInView));
    cardsBelow();
    EXPECT_TRUE(test::fitsWithoutCuts(*split()->sidebar(), at(smallestWithLargestText)));
    EXPECT_EQ(test::saveScreenshots(*window, "tour-sidebar-after-switch-minimum-huge").size(), 2);
}

// With the largest text the sidebar's rows scroll between the "WORK" heading above them and the
// Get started card below them, at the window's minimum and in a taller window. Nothing of a row
// shows over the heading, the list is drawn on the sidebar's own colour (no panel sliding under
// the heading), and a row the person reaches, with a key or a click, comes whole into view
// between the two, wherever it stood half hidden before.
TEST_F(ScreenTourTest, NoSidebarRowIsLeftPartlyUnderTheHeading)
{
    open();
    ASSERT_TRUE(waitForWorkspace(workspaceName));
    const Size tallWithLargestText{"tall-huge", TextSize::Case::huge, QSize(1180, 1000)};
    for (const Size &size : {smallestWithLargestText, tallWithLargestText}) {
        SCOPED_TRACE(size.name);
        reachRowsHalfHidden(size);
    }
}

void ScreenTourTest::reachRowsHalfHidden(const Size &size)
{
    use(size);
    router().setSection(Section::inbox);
    test::runQueued();
    Sidebar *sidebar = split()->sidebar();
    auto *sections = sidebar->findChild<QScrollArea *>(QStringLiteral("sidebarSections"));
    ASSERT_NE(sections, nullptr);
    QScrollBar *bar = sections->verticalScrollBar();
    // The Get started card comes once the checklist has loaded.
    const bool minimum = !size.window.isValid();
    ASSERT_TRUE(test::waitUntil([&] { return sidebar->getStartedCard()->isVisible(); }));
    test::runQueued();
    const auto inSidebar = [&](const QWidget *widget) {
        return QRect(widget->mapTo(sidebar, QPoint()), widget->size());
    };
    const QList<PromptLabel *> labels = sidebar->findChildren<PromptLabel *>();
    const auto work = std::find_if(labels.begin(), labels.end(),
        [](const PromptLabel *label) { return label->text() == QLatin1String("WORK"); });
    ASSERT_NE(work, labels.end());
    const QRect heading = inSidebar(*work);
    const QRect view = inSidebar(sections->viewport());
    ASSERT_GT(bar->maximum(), 0) << "the list does not scroll at " << at(size).toStdString();
    // The Get started card stays under the list.
    ASSERT_LE(view.bottom(), inSidebar(sidebar->getStartedCard()).top());

    // However far the list is scrolled, what shows of a row lies below the heading.
    for (const int value : {0, bar->maximum() / 3, bar->maximum() / 2 + 7, bar->maximum()}) {
        bar->setValue(value);
        for (const SidebarRow *row : sidebar->rows()) {
            const QRect shown = inSidebar(row) & view;
            EXPECT_TRUE(shown.isEmpty() || shown.top() > heading.bottom())
                << rawValue(row->section()).toStdString() << " shows at " << shown.top()
                << ", over the heading ending at " << heading.bottom();
        }
    }
    // The list's margin beside the rows has the colour of the heading's margin beside its text.
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QImage image = test::render(*sidebar, scheme);
        const qreal ratio = image.devicePixelRatio();
        const auto colourAt = [&](QPoint point) {
            return image.pixelColor((QPointF(point) * ratio).toPoint()).name().toStdString();
        };
        EXPECT_EQ(colourAt(QPoint(2, view.center().y())), colourAt(QPoint(2, heading.center().y())))
            << (scheme == Scheme::light ? "light" : "dark");
    }

    // Each way of reaching a row, with the row half under the heading and half past the end of
    // the list.
    const auto wholeInView = [&](const SidebarRow *row) {
        const QRect placed = inSidebar(row);
        return view.contains(placed) && placed.top() > heading.bottom();
    };
    const auto focusOn = [](QWidget *widget) {
        widget->setFocus(Qt::OtherFocusReason);
        test::runQueued();
    };
    const auto press = [](QKeyCombination keys) {
        return [keys](SidebarRow *) {
            QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
        };
    };
    const auto neighbour = [&](SidebarRow *row, int step) {
        return sidebar->rows().at(sidebar->rows().indexOf(row) + step);
    };
    struct Way {
        const char *name;
        Section section;
        // Before the row is scrolled half out: the section shown and where focus is.
        std::function<void(SidebarRow *)> before;
        std::function<void(SidebarRow *)> reach;
    };
    // A click on the half of the row that shows.
    const auto clickShown = [&](SidebarRow *row) {
        const bool topHidden = row->mapTo(sections->viewport(), QPoint()).y() < 0;
        QTest::mouseClick(row, Qt::LeftButton, {},
            QPoint(row->width() / 2, topHidden ? row->height() * 3 / 4 : row->height() / 4));
    };
    const Way ways[] = {
        {"a click on the row of the section shown", Section::crew,
            [&](SidebarRow *row) { router().setSection(row->section()); }, clickShown},
        {"a click on another section's row", Section::surveys,
            [&](SidebarRow *) { router().setSection(Section::inbox); }, clickShown},
        // From the KELO card, so the row gets the focus anew each time.
        {"the focus given to the row", Section::replay,
            [&](SidebarRow *) { focusOn(sidebar->keloCard()); },
            [&](SidebarRow *row) { row->setFocus(Qt::OtherFocusReason); }},
        // The sections are one Tab stop, at the one shown.
        {"Tab into the list from the picker above it", Section::knowledge,
            // The section is shown first: a section opened while the keys are in the sidebar
            // takes them into itself.
            [&](SidebarRow *row) {
                router().setSection(row->section());
                focusOn(sidebar->picker());
            },
            press(Qt::Key_Tab)},
        {"Shift+Tab into the list from what follows it", Section::roadmap,
            [&](SidebarRow *row) {
                router().setSection(row->section());
                focusOn(row);
                focusOn(TLKeyboard::nextInOrder(window.get(), true));
            },
            press(Qt::SHIFT | Qt::Key_Backtab)},
        {"Down from the row above", Section::changelog,
            [&](SidebarRow *row) { focusOn(neighbour(row, -1)); }, press(Qt::Key_Down)},
        {"Up from the row below", Section::vault,
            [&](SidebarRow *row) { focusOn(neighbour(row, 1)); }, press(Qt::Key_Up)},
        {"Go to the bottom row", Section::settings,
            [&](SidebarRow *) { router().setSection(Section::inbox); },
            [&](SidebarRow *) { QTest::keyClick(window.get(), Qt::Key_8, Qt::ControlModifier); }},
        {"Go to the top row", Section::inbox,
            [&](SidebarRow *) { router().setSection(Section::settings); },
            [&](SidebarRow *) { QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier); }},
    };
    // How many rows stood half hidden at each edge before they were reached.
    size_t underHeading = 0;
    size_t pastEnd = 0;
    for (const Way &way : ways) {
        const size_t before = underHeading + pastEnd;
        for (const bool atTop : {true, false}) {
            SCOPED_TRACE(std::string(way.name)
                + (atTop ? ", half under the heading" : ", half past the end"));
            SidebarRow *row = sidebar->row(way.section);
            way.before(row);
            test::runQueued();
            const int top = row->mapTo(sections->widget(), QPoint()).y();
            const int half = row->height() / 2;
            bar->setValue(atTop ? top + half : top + half - sections->viewport()->height());
            if (bar->value() <= 0 || bar->value() >= bar->maximum())
                continue; // the list cannot hide this row at this edge
            ASSERT_FALSE(wholeInView(row));
            ++(atTop ? underHeading : pastEnd);
            way.reach(row);
            test::runQueued();
            EXPECT_TRUE(test::waitUntil([&] { return wholeInView(row); }))
                << rawValue(way.section).toStdString() << " at " << inSidebar(row).top() << "–"
                << inSidebar(row).bottom() << ", the rows shown from " << view.top() << " to "
                << view.bottom() << ", the heading ending at " << heading.bottom();
            // For review: the row a click reached, whole below the heading, and the bottom row
            // reached by its key, whole above the Get started card.
            if (way.section == Section::crew && atTop && minimum) {
                EXPECT_EQ(
                    test::saveScreenshots(*window, "tour-sidebar-row-reached-minimum-huge").size(),
                    2);
            }
            if (way.section == Section::settings && !atTop && !minimum) {
                EXPECT_EQ(
                    test::saveScreenshots(*window, "tour-sidebar-row-reached-tall-huge").size(), 2);
            }
        }
        // At the minimum the list scrolls far enough to hide each row it reaches.
        EXPECT_TRUE(!minimum || underHeading + pastEnd > before) << way.name;
    }
    // The taller window's list scrolls less, but rows stand half under the heading and half
    // under the Get started card there too.
    EXPECT_GE(underHeading, 1U);
    EXPECT_GE(pastEnd, 1U);
}

// A section changed by its key, at the default window and at the window's minimum with the
// largest text: the list comes to rest with the chosen row whole below the heading over it and
// nothing of a row or the "GROW" heading cut at the list's top edge.
TEST_F(ScreenTourTest, AKeyedSectionChangeLeavesNoRowCutUnderTheHeading)
{
    open();
    ASSERT_TRUE(waitForWorkspace(workspaceName));
    for (const Size &size : {defaultSize, smallestWithLargestText}) {
        SCOPED_TRACE(size.name);
        use(size);
        router().setSection(Section::inbox);
        Sidebar *sidebar = split()->sidebar();
        // The list's height is settled once the checklist has loaded.
        ASSERT_TRUE(test::waitUntil([&] { return sidebar->getStartedCard()->isVisible(); }));
        test::runQueued();
        auto *sections = sidebar->findChild<QScrollArea *>(QStringLiteral("sidebarSections"));
        ASSERT_NE(sections, nullptr);
        ASSERT_GT(sections->verticalScrollBar()->maximum(), 0)
            << "the list does not scroll at " << at(size).toStdString();
        const auto inSidebar = [&](const QWidget *widget) {
            return QRect(widget->mapTo(sidebar, QPoint()), widget->size());
        };
        const QList<PromptLabel *> labels = sidebar->findChildren<PromptLabel *>();
        const auto work = std::find_if(labels.begin(), labels.end(),
            [](const PromptLabel *label) { return label->text() == QLatin1String("WORK"); });
        ASSERT_NE(work, labels.end());
        const QRect heading = inSidebar(*work);
        const QRect view = inSidebar(sections->viewport());

        // What is wrong with where the list rests, or empty.
        const auto fault = [&](Section section) -> std::string {
            const QRect chosen = inSidebar(sidebar->row(section));
            if (chosen.top() < heading.bottom() || chosen.top() < view.top()
                || chosen.bottom() > view.bottom())
                return "the row from " + std::to_string(chosen.top()) + " to "
                    + std::to_string(chosen.bottom()) + ", the heading ending at "
                    + std::to_string(heading.bottom()) + ", the rows shown from "
                    + std::to_string(view.top()) + " to " + std::to_string(view.bottom());
            const auto items
                = sections->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            for (const QWidget *item : items) {
                const QRect placed = inSidebar(item);
                if (item->isVisible() && placed.top() < view.top() && placed.bottom() >= view.top())
                    return std::string(item->metaObject()->className()) + " "
                        + item->objectName().toStdString() + " cut at the top, from "
                        + std::to_string(placed.top()) + ", the rows shown from "
                        + std::to_string(view.top());
            }
            return {};
        };
        struct Key {
            QKeyCombination keys;
            Section section;
        };
        const Key keys[] = {
            {Qt::CTRL | Qt::ALT | Qt::Key_2, Section::changelog},
            {Qt::CTRL | Qt::Key_1, Section::inbox},
            {Qt::CTRL | Qt::ALT | Qt::Key_4, Section::signalsView},
            {Qt::CTRL | Qt::Key_8, Section::settings},
            {Qt::CTRL | Qt::Key_2, Section::approvals},
            {Qt::CTRL | Qt::ALT | Qt::Key_2, Section::changelog},
        };
        for (const Key &key : keys) {
            SCOPED_TRACE(rawValue(key.section).toStdString());
            QTest::keyClick(window.get(), key.keys.key(), key.keys.keyboardModifiers());
            ASSERT_EQ(router().section(), key.section);
            test::runQueued();
            EXPECT_TRUE(test::waitUntil([&] { return fault(key.section).empty(); }))
                << fault(key.section);
        }
        // For review: the list where the last key left it.
        EXPECT_EQ(test::saveScreenshots(
                      *window, QStringLiteral("tour-sidebar-keyed-changelog-%1").arg(size.name))
                      .size(),
            2);
    }
}

// For review: a free workspace's custom domain and e-mail pages, whose plan limits show as
// upgrade cards, at the default size and at the window's minimum with the largest text.
TEST_F(ScreenTourTest, ScreenshotsOfTheUpgradeCardsOfAFreeWorkspace)
{
    open();
    ASSERT_TRUE(waitForWorkspace("Harbor Tea Co."));
    const QPointer<MainView> before = mainView();
    test::await(session().switchWorkspace(2));
    workspaceName = QStringLiteral("Pinecrest Labs");
    ASSERT_TRUE(test::waitUntil([&] { return before.isNull(); }));
    ASSERT_TRUE(waitForWorkspace(workspaceName));
    for (const Size &size : {defaultSize, smallestWithLargestText}) {
        SCOPED_TRACE(size.name);
        use(size);
        router().setSection(Section::settings);
        for (const SettingsPage page : {SettingsPage::domains, SettingsPage::email}) {
            ASSERT_TRUE(settingsShown(page)) << rawValue(page).toStdString();
            EXPECT_NE(detail()->findChild<UpgradeCard *>(), nullptr)
                << rawValue(page).toStdString();
            test::runQueued();
            const QString name = QStringLiteral("tour-free-settings-%1-%2")
                                     .arg(rawValue(page), QLatin1String(size.name));
            for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
                TLAppearance::setSystemScheme(scheme);
                EXPECT_TRUE(test::fitsWithoutCuts(*window, name));
            }
            TLAppearance::setSystemScheme(Scheme::light);
            EXPECT_EQ(test::saveScreenshots(*window, name).size(), 2);
        }
        router().setSettingsPage(std::nullopt);
        router().setSection(Section::inbox);
    }
}

// The flow's captions keep within the card's padding at every text size and window size: where
// the card is narrow they wrap in their places rather than run to its edge.
TEST_F(ScreenTourTest, TheFlowsCaptionsKeepTheCardsPadding)
{
    open();
    ASSERT_TRUE(waitForWorkspace("Harbor Tea Co."));
    for (const TextSize::Case text : TextSize::allCases) {
        for (const QSize &windowSize : {QSize(), QSize(1180, 760), QSize(1440, 900)}) {
            const Size size{"flow", text, windowSize};
            use(size);
            router().setSection(Section::reports);
            router().setReportId(QStringLiteral("ai-vs-human"));
            SankeyView *card = nullptr;
            ASSERT_TRUE(test::waitUntil([&] {
                card = detail() ? detail()->findChild<SankeyView *>() : nullptr;
                return card && card->isVisible();
            }));
            test::runQueued();
            // The whole card shows, its padding included: nothing of it lies beyond the edge of
            // the column it would otherwise scroll sideways in.
            for (QWidget *up = card->parentWidget(); up; up = up->parentWidget()) {
                if (auto *area = qobject_cast<QScrollArea *>(up->parentWidget());
                    area && area->viewport() == up) {
                    EXPECT_LE(card->width(), up->width()) << TextSize(text).rawValue().toStdString()
                                                          << ", " << at(size).toStdString();
                    break;
                }
            }
            const QRect inside = card->rect().marginsRemoved(card->layout()->contentsMargins());
            for (const char *name : {"CHANNEL IN", "FIRST ANSWER", "HOW IT ENDED"}) {
                SCOPED_TRACE(
                    name + (", " + TextSize(text).rawValue() + ", " + at(size)).toStdString());
                QLabel *caption = nullptr;
                for (QLabel *label : card->findChildren<QLabel *>()) {
                    if (label->text() == QLatin1String(name))
                        caption = label;
                }
                ASSERT_NE(caption, nullptr);
                const QRect drawn(caption->mapTo(card, QPoint(0, 0)), caption->size());
                EXPECT_TRUE(inside.contains(drawn)) << "card " << card->width() << ", caption from "
                                                    << drawn.left() << " to " << drawn.right();
                EXPECT_GE(caption->width(), caption->minimumSizeHint().width());
                EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()));
            }
        }
    }
}

} // namespace screen_tour_test
} // namespace tolvane
