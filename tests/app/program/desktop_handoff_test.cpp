// Every place that hands an address to the desktop says in place when nothing took it: a panel
// beside the control that asked, saying so, with the address (or the folder's path) to copy.

#include "app/chrome/update_banner.h"
#include "app/design/desktop_open.h"
#include "app/design/error_banner.h"
#include "app/design/link_row.h"
#include "app/design/popover.h"
#include "app/help/help_center_model.h"
#include "app/markdown/markdown_article.h"
#include "app/reports/report_platform.h"
#include "tests/app/program/program_window_fixture.h"
#include "tests/support/wait.h"
#include "widget/inbox_widget.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace tolvane {
namespace desktop_handoff_test {

// Compared word for word with the notice's text, so a change of wording there has to be made here
// too. Web addresses call for the browser sentence and a folder for the file manager's; the
// widget's ticket link expects the third.
const char browserSentence[] = "No browser opened the link. Copy it and open it in your browser.";
const char folderSentence[]
    = "No file manager opened the folder. Copy its path and open it yourself.";
const char otherSentence[]
    = "Nothing on this computer opened the link. Copy it and open it yourself.";

// A desktop where nothing opens: what it was handed.
class DesktopHandOffTest : public test::ProgramWindowFixture {
protected:
    // The opener is replaced before a test body runs, so no address reaches the real desktop. Its
    // answer of false is what makes the program put up a notice; with true the waits in
    // expectNotice would run out.
    void SetUp() override
    {
        TLDesktop::setOpener([this](const QUrl &url) {
            handed.append(url);
            return false;
        });
    }
    // The lambda set above holds `this`, so it is taken out before the fixture goes away.
    void TearDown() override { TLDesktop::setOpener({}); }

    // The notice hanging from `anchor` says `sentence` and shows `shown`, which its button
    // copies.
    void expectNotice(QWidget *anchor, const char *sentence, const QString &shown)
    {
        // A failed ASSERT leaves only this helper, not the test that called it: in the table
        // below, the next case still runs.
        ASSERT_NE(anchor, nullptr);
        // The notice may come up after the click has returned, so it is waited for and then looked
        // up once more for the checks.
        ASSERT_TRUE(test::waitUntil([&] { return TLDesktop::notice(anchor) != nullptr; }));
        TLPopover *notice = TLDesktop::notice(anchor);
        EXPECT_TRUE(notice->isVisible());
        auto *text = notice->findChild<QLabel *>("linkNotOpenedText");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QString::fromUtf8(sentence));
        auto *address = notice->findChild<ClampedText *>("linkNotOpenedAddress");
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->text(), shown);
        auto *copy = notice->findChild<QAbstractButton *>("linkNotOpenedCopy");
        ASSERT_NE(copy, nullptr);
        // The shown addresses in the table all differ, so text an earlier case left on the
        // clipboard can't pass for this one's.
        copy->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
        // The three menu commands share one anchor. A notice left open there could meet the next
        // command's wait before its own notice is up.
        notice->close();
    }

    // What the opener was given, in order. Tests clear it before each action, so one entry also
    // proves that the address was handed over once and not twice.
    QList<QUrl> handed;
    // Used by the help model alone, in a test that opens no program window. As a fixture member it
    // outlives each case's host and the model built in it.
    AppRouter helpRouter;
};

// The places built on their own, each handing its address over as a person's click does.
TEST_F(DesktopHandOffTest, EachPlaceSaysANotOpenedAddressBesideItsControl)
{
    // The folder exists, but volume.csv is never written. Given <folder>/volume.csv, the reveal is
    // expected to hand over <folder> itself.
    QTemporaryDir folder;
    const QString saved = QDir(folder.path()).filePath(QStringLiteral("volume.csv"));
    const struct {
        const char *place;
        // Builds the place in `host`, hands the address over and answers the control the notice
        // hangs from.
        std::function<QWidget *(QWidget &host)> act;
        // Kept apart from `shown` because the two can differ: the folder is handed over as a file
        // URL but shown as a plain path.
        QUrl handed;
        const char *sentence;
        QString shown;
    } cases[] = {
        {"a link row",
            [](QWidget &host) -> QWidget * {
                auto *row = new LinkRow(
                    QStringLiteral("Docs"), QStringLiteral("https://help.example.com/a"), &host);
                host.layout()->addWidget(row);
                row->click();
                return row;
            },
            QUrl("https://help.example.com/a"), browserSentence, "https://help.example.com/a"},
        {"the update banner's Download",
            [](QWidget &host) -> QWidget * {
                auto *banner
                    = new UpdateBanner(UpdateManifest{QStringLiteral("9.9"),
                                           QStringLiteral("https://tolvane.app/download/9.9"),
                                           std::nullopt, std::nullopt},
                        {}, {}, &host);
                host.layout()->addWidget(banner);
                banner->downloadButton()->click();
                return banner->downloadButton();
            },
            QUrl("https://tolvane.app/download/9.9"), browserSentence,
            "https://tolvane.app/download/9.9"},
        {"the help window's open in browser",
            [this](QWidget &host) -> QWidget * {
                auto *model
                    = new HelpCenterModel(nullptr, QUrl("https://tolvane.app"), helpRouter, &host);
                // A bare widget will do, as open() is told which control asked; the notice needs
                // only something to hang from.
                auto *button = new QWidget(&host);
                host.layout()->addWidget(button);
                model->open(QUrl("https://tolvane.app/help/tour"), button);
                return button;
            },
            QUrl("https://tolvane.app/help/tour"), browserSentence,
            "https://tolvane.app/help/tour"},
        {"a link in an article",
            [](QWidget &host) -> QWidget * {
                auto *article = new MarkdownArticle(
                    QStringLiteral("Read [the guide](https://help.example.com/guide)."), &host);
                host.layout()->addWidget(article);
                auto *text = article->findChild<MarkdownText *>();
                // The signal is emitted directly, so the test needn't find where the link's words
                // lie in the laid-out text.
                emit text->webLinkActivated(QUrl("https://help.example.com/guide"));
                return text;
            },
            QUrl("https://help.example.com/guide"), browserSentence,
            "https://help.example.com/guide"},
        {"Show in Folder after an export",
            [&saved](QWidget &host) -> QWidget * {
                auto *button = new QWidget(&host);
                host.layout()->addWidget(button);
                revealInFileManager(saved, button);
                return button;
            },
            QUrl::fromLocalFile(folder.path()), folderSentence, folder.path()},
        {"a link in the widget",
            [](QWidget &host) -> QWidget * {
                // No program is at this path, and the link is then expected at the desktop's
                // opener, as the check of `handed` shows.
                InboxWidget::openLink(
                    InboxWidget::ticketLink(42), QStringLiteral("/nonexistent/tolvane"), &host);
                return &host;
            },
            InboxWidget::ticketLink(42), otherSentence, InboxWidget::ticketLink(42).toString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.place);
        handed.clear();
        QWidget host;
        // The layout installs itself on the host. The cases call host.layout() without a check, so
        // it has to be there before `act` runs.
        new QVBoxLayout(&host);
        host.show();
        QWidget *anchor = c.act(host);
        expectNotice(anchor, c.sentence, c.shown);
        EXPECT_EQ(handed, QList<QUrl>{c.handed});
    }
}

// The program's commands and its sign-in hand their pages over without a control of their own
// beside them: the notice hangs from the button that asked, or the window's menu bar.
TEST_F(DesktopHandOffTest, TheProgramsCommandsAndSignInSayItInTheWindow)
{
    open(true);
    ASSERT_TRUE(waitForWorkspace("Harbor Tea Co."));
    for (const char *name : {"whatsNewAction", "requestFeatureAction", "helpCenterAction"}) {
        SCOPED_TRACE(name);
        handed.clear();
        auto *action = window->findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(action, nullptr);
        action->trigger();
        // Checked before first(), which needs a list that isn't empty. The page's address isn't
        // fixed here: the notice must show whatever was handed over.
        ASSERT_EQ(handed.size(), 1);
        expectNotice(window->menuWidget(), browserSentence, handed.first().toString());
    }
}

TEST_F(DesktopHandOffTest, SignInSaysItBesideItsButton)
{
    open(false);
    QAbstractButton *begin = nullptr;
    // The sign-in screen may take a moment to appear. The wait also fills `begin`, which is set
    // and visible once it succeeds.
    ASSERT_TRUE(test::waitUntil([&] {
        begin = window->findChild<QAbstractButton *>("browserSignInButton");
        return begin && begin->isVisible();
    }));
    begin->click();
    ASSERT_EQ(handed.size(), 1);
    expectNotice(begin, browserSentence, handed.first().toString());
}

} // namespace desktop_handoff_test
} // namespace tolvane
