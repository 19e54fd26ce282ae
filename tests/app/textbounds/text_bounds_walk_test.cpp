// Every screen against a service whose every free-text string (names, titles, bodies, labels,
// subjects, messages) is one awkward value: no label lays out more than its bound, in the
// characters it lays out, the lines and the height it asks for, whatever the value holds.

#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/design/label.h"
#include "app/markdown/markdown_article.h"
#include "app/settings/settings_view.h"
#include "core/stores/inbox_store.h"
#include "tests/support/program_window_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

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
    static void expectWithin(const QWidget &top)
    {
        for (const QWidget *widget : top.findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(&top))
                continue;
            EXPECT_LE(widget->width(), top.width())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        }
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
        const int most = lines * label.fontMetrics().lineSpacing() + 2 * label.margin()
            + margins.top() + margins.bottom() + label.fontMetrics().height();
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
    ASSERT_TRUE(test::waitUntil([&] {
        const QList<QWidget *> tops = QApplication::topLevelWidgets();
        return std::any_of(tops.begin(), tops.end(), [](QWidget *top) {
            return top->isVisible() && top->objectName() == QLatin1String("newTicketSheet");
        });
    }));
    ASSERT_TRUE(settled());
    expectBounded(QStringLiteral("the new-ticket sheet"));
    router().setShowNewTicket(false);
}

INSTANTIATE_TEST_SUITE_P(AwkwardValues, TextBoundsWalkTest, ::testing::ValuesIn(awkwardValues),
    [](const ::testing::TestParamInfo<Awkward> &value) { return std::string(value.param.name); });

} // namespace text_bounds_walk_test
} // namespace tolvane
