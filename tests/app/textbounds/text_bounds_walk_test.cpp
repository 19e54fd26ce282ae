// Every screen against a service whose every free-text string (names, titles, bodies, labels,
// subjects, messages) is one awkward value: no label lays out more than its bound, in the
// characters it lays out, the lines and the height it asks for, whatever the value holds, and
// nothing is wider than its window. The walk goes through every section and settings page, the
// draft's stage, every sheet a page opens (a draft's Edit and Reject, funding a ticket, inviting a
// teammate, a key, a new ticket...), each report with its tables and its PDF's page.

#include "app/approvals/approvals_stage.h"
#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/design/label.h"
#include "app/markdown/markdown_article.h"
#include "app/reports/report_body.h"
#include "app/reports/report_detail.h"
#include "app/reports/report_pdf.h"
#include "app/reports/reports_style.h"
#include "app/settings/settings_view.h"
#include "core/stores/inbox_store.h"
#include "core/stores/reports_store.h"
#include "tests/support/program_window_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextDocumentFragment>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include <cmath>
#include <functional>
#include <limits>

namespace tolvane {
namespace text_bounds_walk_test {

struct Awkward {
    const char *name;
    QString (*make)();
};

QString repeated(const QString &piece, qsizetype size)
{
    return piece.repeated((size + piece.size() - 1) / piece.size()).left(size);
}

const Awkward awkwardValues[] = {
    {"LineBreaks", [] { return repeated(QStringLiteral("ab\n"), 100'000); }},
    {"OneWord", [] { return repeated(QStringLiteral("ab"), 100'000); }},
    {"TenThousandLines", [] { return QStringLiteral("line\r\n").repeated(10'000); }},
    // Hebrew letters with their points, and Arabic with its vowel marks.
    {"RightToLeftMarks",
        [] {
            return repeated(
                QString::fromUtf16(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u0643\u064E"
                                   u"\u062A\u064E\u0628\u064E "),
                20'000);
        }},
    {"ZeroWidth",
        [] { return repeated(QString::fromUtf16(u"\u200B\u200C\u200D\uFEFF"), 100'000); }},
    // Each sent as an escape: "\u0000", "\ud800", "\udc00".
    {"NulAndLoneSurrogates",
        [] {
            QString piece = QStringLiteral("a");
            piece += QChar(0);
            piece += QStringLiteral("b");
            piece += QChar(0xD800);
            piece += QStringLiteral("c");
            piece += QChar(0xDC00);
            return repeated(piece, 30'000);
        }},
};

class TextBoundsWalkTest : public test::ProgramWindowFixture,
                           public ::testing::WithParamInterface<Awkward> {
protected:
    TextBoundsWalkTest() : ProgramWindowFixture(GetParam().make()) { }

    SplitLayout *split() const
    {
        return mainView() ? mainView()->findChild<SplitLayout *>() : nullptr;
    }

    // The main view with its inbox loaded: the workspace's name is the awkward value too.
    bool loaded()
    {
        return test::waitUntil(
            [&] {
                MainView *main = mainView();
                Stores *stores = main ? main->stores() : nullptr;
                return main && main->isVisible() && stores && session().workspace()
                    && !stores->inbox().tickets().isEmpty() && !stores->inbox().isLoading();
            },
            20'000);
    }

    QElapsedTimer sinceLast;

    bool settled()
    {
        const bool done = test::requestsSettled(network, 20'000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        test::runQueued();
        return done;
    }

    // Every label shown, in the window and every window open over it. How long the screen took
    // since the last one is kept in the results (what a value costs where).
    void expectBounded(const QString &where)
    {
        SCOPED_TRACE(where.toStdString());
        RecordProperty(where.toStdString(), static_cast<int>(sinceLast.restart()));
        int checked = 0;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QLabel *label : top->findChildren<QLabel *>()) {
                if (!label->isVisibleTo(top))
                    continue;
                // A block of an article or a draft, a message, is read whole: it shows all of
                // it, and its page makes it only in or near its view.
                auto *own = qobject_cast<TLLabel *>(label);
                if (qobject_cast<MarkdownText *>(label) || (own && own->readsWhole()))
                    continue;
                expectBounded(*label);
                ++checked;
            }
            expectWithin(*top);
        }
        EXPECT_GT(checked, 0);
    }

    // No value holds anything wider than its window: a long word wraps or is cut, where it
    // would push the rest of the page out of sight.
    static void expectWithin(const QWidget &top, int width = -1)
    {
        for (const QWidget *widget : top.findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(&top))
                continue;
            EXPECT_LE(widget->width(), width < 0 ? top.width() : width)
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        }
    }

    // The window that shows over the main one named `name`, once it shows.
    QWidget *shownWindow(const QString &name)
    {
        QWidget *found = nullptr;
        test::waitUntil([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->objectName() == name)
                    found = top;
            }
            return found != nullptr;
        });
        return found;
    }

    // The sheet `open` shows, named `name`, walked like a page and closed again.
    void expectSheet(const QString &name, const std::function<void()> &open)
    {
        open();
        QWidget *sheet = shownWindow(name);
        QStringList windows;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                windows.append(top->objectName());
        }
        ASSERT_NE(sheet, nullptr) << name.toStdString() << " among "
                                  << windows.join(u", ").toStdString();
        ASSERT_TRUE(settled());
        expectBounded(QStringLiteral("the sheet ") + name);
        const QPointer<QWidget> shown(sheet);
        if (auto *dialog = qobject_cast<QDialog *>(sheet))
            dialog->reject();
        else
            sheet->close();
        ASSERT_TRUE(test::waitUntil([&] { return !shown || !shown->isVisible(); }))
            << name.toStdString();
        ASSERT_TRUE(settled());
    }

    // Clicks the shown button `name` inside `area`.
    static bool click(QWidget *area, const QString &name)
    {
        for (auto *button : area->findChildren<QAbstractButton *>(name)) {
            if (button->isVisible() && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        ADD_FAILURE() << "no button " << name.toStdString();
        return false;
    }

    // The window open on its loaded inbox, where each case starts.
    void start()
    {
        sinceLast.start();
        open();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(loaded());
        ASSERT_TRUE(settled());
    }

    ReportDetail *reportDetail() const
    {
        auto *host = split() ? qobject_cast<ReportDetailHost *>(split()->detailScreen()) : nullptr;
        return host ? host->detail() : nullptr;
    }

    // The spacing of the tallest line `laid` makes in `font`: a character the font lacks is drawn
    // in a fallback font, whose lines may be taller than the label's own font says (which fonts
    // those are is the machine's to choose).
    static qreal laidLineSpacing(const QString &laid, const QFont &font)
    {
        QString lines = laid;
        lines.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(lines, font);
        layout.beginLayout();
        qreal tallest = QFontMetricsF(font).lineSpacing();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::numeric_limits<int>::max() / 4);
            tallest = std::max(tallest, line.height() + line.leading());
        }
        layout.endLayout();
        return tallest;
    }

    static void expectBounded(const QLabel &label)
    {
        auto *own = qobject_cast<const TLLabel *>(&label);
        const qsizetype chars = own ? own->boundChars() : TLBoundedText::maxChars;
        const int lines = own ? own->boundLines() : TLBoundedText::maxLines;
        QString laid;
        int laidLines = 0;
        if (own) {
            laid = own->shownText();
            laidLines = own->shownLineCount();
        } else {
            laid = label.textFormat() == Qt::PlainText
                ? label.text()
                : QTextDocumentFragment::fromHtml(label.text()).toPlainText();
        }
        const QString name = label.objectName().isEmpty()
            ? QString::fromLatin1(label.metaObject()->className())
            : label.objectName();
        const QString path
            = (label.parentWidget() ? label.parentWidget()->objectName() : QString()) + u'/' + name;
        // The "…" that ends a cut text comes on top, and a sentence of ours around a value (a
        // TLEmphasizedLabel's) its own words.
        const qsizetype ownWords = own ? 0 : 200;
        EXPECT_LE(laid.size(), chars + 1 + ownWords) << path.toStdString();
        EXPECT_LE(laidLines, lines) << path.toStdString();
        const QMargins margins = label.contentsMargins();
        // A line as tall as the fonts the layout drew it in, rounded up: a large type's fraction
        // of a pixel a line adds up over the lines of a bound.
        const int line = int(std::ceil(laidLineSpacing(laid, label.font())));
        const int most = lines * line + 2 * label.margin() + margins.top() + margins.bottom()
            + label.fontMetrics().height();
        const int asked = label.hasHeightForWidth() ? label.heightForWidth(label.width())
                                                    : label.sizeHint().height();
        EXPECT_LE(asked, most) << path.toStdString() << " " << laidLines << " lines";
    }
};

TEST_P(TextBoundsWalkTest, EveryScreenLaysOutABoundedAmount)
{
    sinceLast.start();
    open();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(settled());
    expectBounded(QStringLiteral("the inbox"));

    const qint64 ticket = mainView()->stores()->inbox().tickets().first().id;
    router().setTicketId(ticket);
    ASSERT_TRUE(settled());
    expectBounded(QStringLiteral("a ticket"));

    QList<Section> sections = Sidebar::workSections();
    sections += Sidebar::boardSections();
    for (const Section section : sections) {
        router().setSection(section);
        ASSERT_TRUE(settled());
        expectBounded(QStringLiteral("section ") + rawValue(section));
    }

    router().setSection(Section::settings);
    for (const SettingsPage page : allSettingsPages()) {
        router().setSettingsPage(page);
        ASSERT_TRUE(test::waitUntil(
            [&] {
                auto *host = qobject_cast<SettingsDetailHost *>(split()->detailScreen());
                SettingsPageView *shown = host ? host->pageView() : nullptr;
                return shown && shown->page() == page && shown->content()
                    && shown->content()->isVisible();
            },
            20'000))
            << rawValue(page).toStdString();
        ASSERT_TRUE(settled());
        expectBounded(QStringLiteral("settings page ") + rawValue(page));
    }

    router().setShowNewTicket(true);
    ASSERT_NE(shownWindow(QStringLiteral("newTicketSheet")), nullptr);
    ASSERT_TRUE(settled());
    expectBounded(QStringLiteral("the new-ticket sheet"));
    router().setShowNewTicket(false);
}

TEST_P(TextBoundsWalkTest, ADraftsSheetsAndTheStage)
{
    start();
    if (HasFatalFailure())
        return;
    Stores &stores = *mainView()->stores();

    // A conversation with a draft waiting: its draft's sheets, and funding the ticket.
    router().setSection(Section::inbox);
    ASSERT_TRUE(test::waitUntil([&] { return !stores.approvals().drafts().isEmpty(); }));
    const PendingDraft draft = stores.approvals().drafts().first();
    ASSERT_TRUE(draft.ticketId.has_value());
    router().openTicket(*draft.ticketId);
    ASSERT_TRUE(settled());
    expectBounded(QStringLiteral("the conversation of a draft"));
    QWidget *conversation = split()->detailScreen();
    ASSERT_NE(conversation, nullptr);
    expectSheet(QStringLiteral("editDraftSheet"), [&] { click(conversation, "editButton"); });
    expectSheet(QStringLiteral("fundTicketSheet"), [&] { click(window.get(), "fundButton"); });

    // The draft on the stage, its customer's message above it, and its sheets.
    router().setSection(Section::approvals);
    router().setApprovalsOneAtATime(true);
    router().setDraftId(draft.id);
    ApprovalsStage *stage = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        stage = mainView()->findChild<ApprovalsStage *>();
        return stage && stage->isVisible() && stage->showing() == ApprovalsStage::Showing::stage
            && stage->findChild<QWidget *>(QStringLiteral("draftCard-%1").arg(draft.id));
    }));
    ASSERT_TRUE(settled());
    expectBounded(QStringLiteral("the stage"));
    expectSheet(QStringLiteral("editSheet"), [&] { stage->startEditing(draft); });
    expectSheet(QStringLiteral("rejectSheet"), [&] { stage->startRejecting(draft); });
    router().setApprovalsOneAtATime(false);
    ASSERT_TRUE(settled());
    expectBounded(QStringLiteral("all drafts"));
}

TEST_P(TextBoundsWalkTest, TheSettingsAndBoardSheets)
{
    start();
    if (HasFatalFailure())
        return;
    // The settings pages' sheets.
    router().setSection(Section::settings);
    const struct {
        SettingsPage page;
        const char *opener;
        const char *sheet;
    } settingsSheets[] = {
        {SettingsPage::team, "inviteButton", "inviteSheet"},
        {SettingsPage::apiKeys, "createKey", "apiKeySheet"},
        {SettingsPage::agents, "newCredential", "credentialSheet"},
        {SettingsPage::collections, "connectCollection", "addCollectionSheet"},
    };
    for (const auto &each : settingsSheets) {
        router().setSettingsPage(each.page);
        ASSERT_TRUE(test::waitUntil([&] {
            auto *host = qobject_cast<SettingsDetailHost *>(split()->detailScreen());
            SettingsPageView *shown = host ? host->pageView() : nullptr;
            return shown && shown->page() == each.page && shown->content()
                && shown->content()->isVisible()
                && !shown->findChildren<QAbstractButton *>(each.opener).isEmpty();
        })) << each.sheet;
        ASSERT_TRUE(settled());
        expectSheet(QString::fromLatin1(each.sheet),
            [&] { click(split()->detailScreen(), QString::fromLatin1(each.opener)); });
    }

    // The board's sheets.
    const struct {
        Section section;
        const char *opener;
        const char *sheet;
    } boardSheets[] = {
        {Section::changelog, "newEntryButton", "changelogEditor"},
        {Section::surveys, "newSurveyButton", "surveyEditor"},
    };
    for (const auto &each : boardSheets) {
        router().setSection(each.section);
        ASSERT_TRUE(settled());
        expectSheet(QString::fromLatin1(each.sheet),
            [&] { click(mainView(), QString::fromLatin1(each.opener)); });
    }
}

TEST_P(TextBoundsWalkTest, EachReportAndItsPdf)
{
    start();
    if (HasFatalFailure())
        return;
    Stores &stores = *mainView()->stores();

    // Each report the workspace has, its tables held within the window, and its PDF's page
    // within the page's width.
    router().setSection(Section::reports);
    ASSERT_TRUE(test::waitUntil([&] { return stores.reports().list().has_value(); }));
    const QList<ReportDef> reports = stores.reports().list()->reports;
    ASSERT_FALSE(reports.isEmpty());
    for (const ReportDef &report : reports) {
        router().setReportId(report.id);
        ASSERT_TRUE(test::waitUntil([&] {
            ReportDetail *page = reportDetail();
            return page && page->reportId() == report.id && !page->isRunning()
                && ((page->body() && page->body()->isComplete()) || page->planRequired());
        })) << report.id.toStdString();
        ASSERT_TRUE(settled());
        expectBounded(QStringLiteral("report ") + report.id);
        ReportDetail *page = reportDetail();
        if (!page->presentation())
            continue;
        const std::unique_ptr<QWidget> printed
            = printablePage(*page->presentation(), page->title());
        expectWithin(*printed, ReportsStyle::pdf.pageWidth);
        const std::optional<QByteArray> pdf = renderReportPDF(*page->presentation(), page->title());
        ASSERT_TRUE(pdf.has_value()) << report.id.toStdString();
        EXPECT_TRUE(pdf->startsWith("%PDF-")) << report.id.toStdString();
        RecordProperty(
            ("PDF of " + report.id).toStdString(), static_cast<int>(sinceLast.restart()));
    }
}

INSTANTIATE_TEST_SUITE_P(AwkwardValues, TextBoundsWalkTest, ::testing::ValuesIn(awkwardValues),
    [](const ::testing::TestParamInfo<Awkward> &value) { return std::string(value.param.name); });

} // namespace text_bounds_walk_test
} // namespace tolvane
