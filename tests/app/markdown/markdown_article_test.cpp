/*
 * Checks how MarkdownArticle turns a markdown source into one widget per block, and how the text
 * inside those widgets is shown, read aloud, selected, copied and clicked. The tests build an
 * article from a string, find its children by type or object name, and compare what they show with
 * the source. The screen-reader, context-menu and scroll-area tests put the article in a shown
 * window first. MarkdownTable and FormattingHelp are also built directly, and the last test saves
 * screenshots and checks that nothing is cut.
 */
#include "app/design/accessibility.h"
#include "app/design/text_size.h"
#include "app/markdown/formatting_help.h"
#include "app/markdown/markdown_article.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/context_menu.h"
#include "tests/support/design_fixture.h"
#include "tests/support/fit_check.h"
#include "tests/support/menu_retirement.h"
#include "tests/support/placed.h"
#include "tests/support/screenshot.h"

#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

namespace tolvane {
namespace markdown_article_test {

using MarkdownArticleTest = test::DesignTest;

// Shared by the block-order test and the screenshots, so a block added here must also be added to
// the expected names and, for a list item, the expected markers. The irregular parts are
// deliberate input: bullets run straight into numbers that start at 3, one table row is shorter
// than the header and another is longer, and the code block holds asterisks that must stay as
// typed.
const char *const everyBlock = R"(# Refunds and returns

Most orders can be returned within **30 days**. Read the *whole* policy at [our site](https://example.com/returns) or call `+1 555 0100`.

## What you need

- The order number, like `TL-2041`
- A photo of the item, if it arrived *damaged*
3. Open **Orders**
4. Choose [Return](tolvane://orders/return) and follow the steps

> Refunds reach the card within five working days.

```
curl -s https://api.example.com/orders \
    -H "Accept: *json*"
```

| Plan | Days | Note |
| --- | --- | --- |
| Basic | 14 |
| Plus | 30 | **free** pick-up | extra |

---

Questions? Write to us.)";

// Walks the article's own layout instead of calling findChildren, so it returns only the top-level
// blocks, in the order they are laid out, and leaves out the widgets nested inside them.
QStringList blockNames(const MarkdownArticle &article)
{
    QStringList names;
    // The cast is unchecked: the article must have a layout, and it must be a QBoxLayout.
    auto *layout = static_cast<QBoxLayout *>(article.layout());
    for (int i = 0; i < layout->count(); ++i) {
        // A spacer or a nested layout has no widget and is skipped.
        if (const QWidget *block = layout->itemAt(i)->widget())
            names.append(block->objectName());
    }
    return names;
}

TEST_F(MarkdownArticleTest, DrawsOneWidgetPerBlockInOrder)
{
    MarkdownArticle article(QString::fromUtf8(everyBlock));
    // Twelve blocks: each list item is a block of its own, with no widget around the list, and the
    // whole table counts as one.
    EXPECT_EQ(blockNames(article),
        (QStringList{"heading", "paragraph", "heading", "listItem", "listItem", "listItem",
            "listItem", "quote", "code", "table", "rule", "paragraph"}));
    QStringList markers;
    for (const QLabel *marker : article.findChildren<QLabel *>(QStringLiteral("listMarker")))
        markers.append(marker->text());
    // Numbered items keep their own numbers.
    EXPECT_EQ(markers, (QStringList{"\u2022", "\u2022", "3.", "4."}));
}

// Headings are set at 20, 16.5 and 14.5 points for level 1, level 2 and every deeper level: the
// level-2 size is off the type scale, and at most text sizes 16.5 and 16 round to different
// pixel sizes.
TEST_F(MarkdownArticleTest, HeadingsTakeTheirLevelsSizes)
{
    // One base size for each of the six headings in the source below, in the same order, so the
    // two lists compare by index.
    const QList<qreal> sizes{20, 16.5, 14.5, 14.5, 14.5, 14.5};
    for (const TextSize::Case textSize : TextSize::allCases) {
        const TextSize size(textSize);
        SCOPED_TRACE(size.rawValue().toStdString());
        // Stored before the article is built, so that its headings are made at this text size.
        storeTextSize(size.rawValue());
        MarkdownArticle article(QStringLiteral("# One\n\n## Two\n\n### Three\n\n#### Four\n\n"
                                               "##### Five\n\n###### Six"));
        QList<int> shown;
        for (const QWidget *heading : article.findChildren<QWidget *>(QStringLiteral("heading")))
            shown.append(heading->findChild<QLabel *>()->font().pixelSize());
        QList<int> expected;
        for (const qreal base : sizes)
            expected.append(TextSize::scaled(base, size.factor()));
        EXPECT_EQ(shown, expected);
    }
    // The loop takes its expected values from scaled() itself, so a wrong result there could match
    // on both sides. This line pins one case to a literal: 16.5 at the large size is 21 pixels.
    EXPECT_EQ(TextSize::scaled(16.5, TextSize(TextSize::Case::large).factor()), 21);
    // Clears the stored size, which the loop leaves at its last case.
    storeTextSize(std::nullopt);
}

TEST_F(MarkdownArticleTest, BlankSourcesDrawNothingAndTakeNoHeight)
{
    for (const QString &source : {QString(), QStringLiteral("\n  \n\t\n")}) {
        MarkdownArticle article(source);
        EXPECT_TRUE(blockNames(article).isEmpty());
        // Exactly 0, not the -1 that QWidget gives when a height does not depend on the width, so
        // the article claims no room for margins either.
        EXPECT_EQ(article.heightForWidth(400), 0);
    }
}

TEST_F(MarkdownArticleTest, CodeBlocksShowEveryCharacterAsTyped)
{
    // The code line starts with two spaces and holds bold, link and tag syntax: the spaces must
    // survive, and none of the syntax may be interpreted.
    MarkdownArticle article(QStringLiteral("```\n  **not bold** [x](https://a.test) <b>\n```"));
    const auto *code
        = article.findChild<QWidget *>(QStringLiteral("code"))->findChild<MarkdownText *>();
    ASSERT_TRUE(code);
    // With Qt::PlainText, Qt shows <b> as characters instead of reading it as a tag.
    EXPECT_EQ(code->textFormat(), Qt::PlainText);
    EXPECT_EQ(code->text(), QStringLiteral("  **not bold** [x](https://a.test) <b>"));
    EXPECT_FALSE(code->runs());
}

// A block is read whole, however long: a paragraph past any label's bound and a code block of a
// thousand lines show every character and copy all of it.
TEST_F(MarkdownArticleTest, ALongBlockShowsAndCopiesAllOfIt)
{
    // 6,000 times 5 characters, less the trailing space: 29,999 characters.
    const QString paragraph = QStringLiteral("word ").repeated(6'000).trimmed();
    // 1,001 lines in all. The last one differs from the rest, so a lost ending can't be mistaken
    // for a repeated line.
    const QString code = QStringLiteral("line\n").repeated(1'000) + QStringLiteral("last line");
    for (const QString &source : {paragraph, QStringLiteral("```\n") + code + "\n```"}) {
        // The fences are not part of what a code block shows or copies.
        const QString whole = source == paragraph ? paragraph : code;
        MarkdownArticle article(source);
        auto *block = article.findChild<MarkdownText *>();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->shownText(), whole);
        block->setFocus();
        // Copying goes through the selection, so this also catches a selection that stops short
        // while shownText() is complete. The two sources differ, so text left from the first round
        // can't satisfy the second.
        QTest::keyClick(block, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(block, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
    }
}

// A plain block past the read bound draws its own lines: all of them, a right-to-left paragraph
// from the right, and all of it highlighted once selected whole; a styled one stays Qt's.
TEST_F(MarkdownArticleTest, ALongPlainBlockIsDrawnWholeFromItsOwnLines)
{
    // Hebrew and Arabic letters with combining marks: 15 UTF-16 units repeated 2,000 times, less
    // the trailing space, is 29,999.
    const QString rightToLeft
        = QString::fromUtf16(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u0643\u064E"
                             u"\u062A\u064E\u0628\u064E ")
              .repeated(2'000)
              .trimmed();
    // The same long text in bold: length alone does not make a block draw its own lines.
    MarkdownArticle styled(QStringLiteral("**") + rightToLeft + QStringLiteral("**"));
    EXPECT_FALSE(styled.findChild<MarkdownText *>()->laysOwnLines());
    // A code block has no runs: its own lines too, not Qt's label laying all of it out at every
    // width asked.
    MarkdownArticle code(
        QStringLiteral("```\n") + QStringLiteral("line\n").repeated(1'000) + QStringLiteral("```"));
    EXPECT_TRUE(code.findChild<MarkdownText *>()->laysOwnLines());

    MarkdownArticle article(rightToLeft);
    auto *block = article.findChild<MarkdownText *>();
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->laysOwnLines());
    EXPECT_EQ(block->shownText(), rightToLeft);
    const int width = 320;
    // The wrapped height depends on the width, so the block is placed before its height is read or
    // it is drawn.
    test::placeAt(*block, width);
    const int line = block->fontMetrics().height();
    // Makes sure the first and last lines checked below are far apart, not the same row of pixels.
    ASSERT_GT(block->height(), 100 * line);

    // Where ink stands across rows [top, top + line): its leftmost and rightmost column.
    const auto inkIn = [&](const QImage &image, int top, QRgb background) {
        // Starts out of range on both sides, so a band without ink returns left greater than
        // right. The last-line check below relies on this.
        int left = image.width(), right = -1;
        for (int y = std::max(0, top); y < std::min(image.height(), top + line); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return std::pair{left, right};
    };
    // Renders without DrawWindowBackground onto a transparent image, so a pixel that no text
    // touched stays at 0 and can be told from ink.
    const auto drawn = [&] {
        QImage image(block->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        block->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage plain = drawn();
    const auto [firstLeft, firstRight] = inkIn(plain, 0, qRgba(0, 0, 0, 0));
    // 320 - 320 / 10 = 288, so the first line must have ink in the rightmost tenth of the block.
    EXPECT_GT(firstRight, width - width / 10); // from the right edge
    const auto [lastLeft, lastRight] = inkIn(plain, block->height() - line, qRgba(0, 0, 0, 0));
    EXPECT_GE(lastRight, lastLeft); // the last line is drawn too

    block->setFocus();
    QTest::keyClick(block, Qt::Key_A, Qt::ControlModifier);
    const QImage selected = drawn();
    const QRgb highlight = block->palette().color(QPalette::Highlight).rgba();
    int highlighted = 0;
    // Counts exact matches along the middle of the last line. Pixels covered by letters have other
    // colours, so the check asks for some highlight, not for a full row of it.
    for (int x = 0; x < width; ++x)
        highlighted += selected.pixel(x, block->height() - line / 2) == highlight;
    EXPECT_GT(highlighted, 0);
}

TEST_F(MarkdownArticleTest, TextThatLooksLikeMarkupReachesQtEscaped)
{
    MarkdownArticle article(
        QStringLiteral("<img src=\"https://x.test/a.png\"> <a href=x>y</a> **ok**"));
    const auto *text = article.findChild<MarkdownText *>();
    ASSERT_TRUE(text);
    // shownText() is what a person reads, with the tags as typed and the asterisks gone; text() is
    // the markup handed to Qt, where the same tags must be escaped.
    EXPECT_EQ(
        text->shownText(), QStringLiteral("<img src=\"https://x.test/a.png\"> <a href=x>y</a> ok"));
    EXPECT_FALSE(text->text().contains(QStringLiteral("<img")));
    EXPECT_FALSE(text->text().contains(QStringLiteral("<a href=x")));
    EXPECT_TRUE(text->text().contains(QStringLiteral("&lt;img")));
}

TEST_F(MarkdownArticleTest, OnlyWebLinksReachTheHandler)
{
    MarkdownArticle article(QStringLiteral("[a](https://x.test/a) [b](tolvane://ticket/1) "
                                           "[c](file:///etc/passwd) [d](http://y.test)"));
    QList<QUrl> opened;
    article.setLinkHandler([&opened](const QUrl &url) { opened.append(url); });
    auto *text = article.findChild<MarkdownText *>();
    ASSERT_TRUE(text);
    // Only the web links are anchors at all; a forged activation of anything else does nothing.
    EXPECT_EQ(text->text().count(QStringLiteral("<a ")), 2);
    // Emitting the signal by hand skips the drawn anchors, so this tests the filter at activation
    // by itself. Of the six addresses only the https and http ones may reach the handler.
    for (const char *href : {"https://x.test/a", "tolvane://ticket/1", "file:///etc/passwd",
             "javascript:alert(1)", "http://y.test", "mailto:a@b.test"})
        emit text->linkActivated(QString::fromUtf8(href));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://x.test/a"), QUrl("http://y.test")}));
}

// Each web link is a link to a screen reader, named by its words (a link set in bold over two
// runs is one link), and announced as Tab reaches it; anything else stays text.
TEST_F(MarkdownArticleTest, LinksAreLinksToAScreenReaderAsTabReachesThem)
{
    test::AccessibleEventLog log;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *article = new MarkdownArticle(
        QStringLiteral("Read [the guide](https://x.test/guide), [app](tolvane://ticket/1) or "
                       "[the **terms**](https://x.test/terms)."));
    column->addWidget(article);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *text = article->findChild<MarkdownText *>();
    ASSERT_TRUE(text);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(text);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), text->shownText());
    ASSERT_EQ(iface->childCount(), 2);
    EXPECT_EQ(iface->child(0)->role(), QAccessible::Link);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), QStringLiteral("the guide"));
    EXPECT_EQ(iface->child(1)->text(QAccessible::Name), QStringLiteral("the terms"));
    EXPECT_EQ(iface->child(1)->text(QAccessible::Value), QStringLiteral("https://x.test/terms"));
    EXPECT_EQ(test::accessibilityFindings(&window), QStringList());

    text->setFocus(Qt::TabFocusReason);
    const auto focusNames = [&] {
        QStringList names;
        for (const auto &entry : log.entries()) {
            if (entry.type == QAccessible::Focus)
                names.append(entry.name);
        }
        return names;
    };
    // Keyboard focus stays on the text widget while Tab moves through its links, so hasFocus()
    // must hold after each press and focusedLink() tells which link is current.
    for (int link = 0; link < 2; ++link) {
        QTest::keyClick(text, Qt::Key_Tab);
        ASSERT_TRUE(text->hasFocus());
        EXPECT_EQ(TLAccessible::focusedLink(text), link);
        EXPECT_TRUE(iface->child(link)->state().focused);
    }
    // Exactly two entries: focusing the text itself must not add a name of its own to the log.
    EXPECT_EQ(focusNames(), (QStringList{"the guide", "the terms"}));
    QSignalSpy opened(text, &MarkdownText::webLinkActivated);
    // Tab has left the second link focused, so pressing the first one shows that the action
    // follows the link it is asked of, not the focused one.
    iface->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().toUrl(), QUrl(QStringLiteral("https://x.test/guide")));
}

TEST_F(MarkdownArticleTest, TablesGiveEveryRowTheWidestRowsColumns)
{
    // The widest of the header and the rows decides: 2, 1 and 3 cells give 3 columns. With no
    // rows, the header's count stands.
    EXPECT_EQ(MarkdownTable::columnCount({"a", "b"}, {{"1"}, {"1", "2", "3"}}), 3);
    EXPECT_EQ(MarkdownTable::columnCount({"a", "b"}, {}), 2);
    MarkdownTable table({"Plan", "Days"}, {{"Basic"}, {"Plus", "30", "**extra**"}});
    const auto cells = table.findChildren<MarkdownText *>(QStringLiteral("tableCell"));
    // Three rows, header included, of three columns. Missing cells are still created, as empty
    // texts.
    ASSERT_EQ(cells.size(), 9);
    QStringList shown;
    for (const MarkdownText *cell : cells)
        shown.append(cell->shownText());
    EXPECT_EQ(shown, (QStringList{"Plan", "Days", "", "Basic", "", "", "Plus", "30", "extra"}));
    // A header without data rows is drawn alone.
    MarkdownTable headerOnly({"Only"}, {});
    EXPECT_GT(headerOnly.heightForWidth(300), 0);
}

// Every block, styled, plain or long, offers Copy and Select All on a right click, as a selectable
// label does; the menu goes with the page it was opened on.
TEST_F(MarkdownArticleTest, ARightClickOnABlockOffersCopyAndSelectAll)
{
    // 600 lines. The final line break is cut off because the closing fence below brings its own.
    const QString longLines = QStringLiteral("Your order number is 4821\nPlease keep this mail.\n")
                                  .repeated(300)
                                  .chopped(1);
    const struct {
        const char *name;
        QString source;
        QString copied;
    } cases[] = {
        {"styled", QStringLiteral("Read the **whole** policy"),
            QStringLiteral("Read the whole policy")},
        {"plain", QStringLiteral("Refunds reach the card"),
            QStringLiteral("Refunds reach the card")},
        {"code past the read bound", QStringLiteral("```\n") + longLines + QStringLiteral("\n```"),
            longLines},
    };
    QWidget window;
    window.resize(480, 320);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        // Each case gets its own page, since the last step of the loop deletes it together with
        // the article.
        auto *page = new QWidget(&window);
        auto *column = new QVBoxLayout(page);
        auto *article = new MarkdownArticle(each.source);
        column->addWidget(article);
        page->resize(window.size());
        page->show();
        auto *block = article->findChild<MarkdownText *>();
        ASSERT_NE(block, nullptr);
        // Emptied for each case, so that a Copy that does nothing can't pass on older text.
        QGuiApplication::clipboard()->clear();
        // Select All has to come first: Copy takes what is selected.
        EXPECT_TRUE(test::chooseFromContextMenu(block, QStringLiteral("Select All")));
        EXPECT_TRUE(test::chooseFromContextMenu(block, QStringLiteral("Copy")));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), each.copied);
        // Must stay last in the loop: it deletes the page, and the article and block with it,
        // while the menu is open.
        EXPECT_TRUE(test::goesWithItsOwner(
            block, [&] { test::openContextMenuOf(block); }, [&] { delete page; }));
    }
}

TEST_F(MarkdownArticleTest, WrappedTextIsNeverCutInsideAScrollArea)
{
    const QString longText = QStringLiteral("A sentence that goes on and wraps. ").repeated(30);
    QScrollArea scroll;
    // Lets the scroll area set the article's width to its own, which is what makes the long text
    // wrap here.
    scroll.setWidgetResizable(true);
    auto *article = new MarkdownArticle(longText + QStringLiteral("\n\n| a | b |\n|-|-|\n| ")
        + longText + QStringLiteral(" | x |"));
    scroll.setWidget(article);
    scroll.resize(320, 300);
    scroll.show();
    // Lets pending layout work finish before any height is read.
    QCoreApplication::processEvents();
    // Taller when narrower: confirms that the text really wraps, without which the checks below
    // would prove little.
    EXPECT_GT(article->heightForWidth(300), article->heightForWidth(900));
    // Includes the table's cells, one of which holds the long text too.
    for (const MarkdownText *text : article->findChildren<MarkdownText *>())
        EXPECT_GE(text->height(), text->heightForWidth(text->width()))
            << text->shownText().left(20).toStdString();
    EXPECT_GE(article->height(), article->heightForWidth(article->width()));
}

TEST_F(MarkdownArticleTest, FormattingHelpListsTheNineRowsInOrder)
{
    FormattingHelp help;
    QStringList syntax;
    // The labels show the markdown signs themselves, so these texts must not be rendered as
    // markdown.
    for (const QLabel *label : help.findChildren<QLabel *>(QStringLiteral("formattingSyntax")))
        syntax.append(label->text());
    EXPECT_EQ(syntax,
        (QStringList{"## Heading", "**bold**", "*italic*", "- item", "1. step",
            "[text](https://\u2026)", "`code`", "> note", "---"}));
    EXPECT_EQ(help.findChildren<QLabel *>(QStringLiteral("formattingMeaning")).first()->text(),
        QStringLiteral("A section heading"));
    // The design's width, whatever the text size (large here).
    EXPECT_EQ(help.width(), 340);
}

TEST_F(MarkdownArticleTest, Screenshots)
{
    QWidget page;
    page.setAutoFillBackground(true);
    auto *box = new QVBoxLayout(&page);
    box->setContentsMargins(24, 24, 24, 24);
    box->addWidget(new MarkdownArticle(QString::fromUtf8(everyBlock)));
    // The page is as tall as its content needs at 560 wide, which leaves the article 512 between
    // the margins. The 900 is used only when the page reports no height for that width.
    page.resize(560, page.heightForWidth(560) > 0 ? page.heightForWidth(560) : 900);
    test::saveScreenshots(page, QStringLiteral("markdown-article"));
    EXPECT_TRUE(test::fitsWithoutCuts(page));

    QWidget holder;
    holder.setAutoFillBackground(true);
    auto *helpBox = new QVBoxLayout(&holder);
    helpBox->setContentsMargins(0, 0, 0, 0);
    helpBox->addWidget(new FormattingHelp);
    // With no margins around it, the holder shrinks to the size of the help panel itself.
    holder.adjustSize();
    test::saveScreenshots(holder, QStringLiteral("formatting-help"));
    EXPECT_TRUE(test::fitsWithoutCuts(holder));
}

} // namespace markdown_article_test
} // namespace tolvane
