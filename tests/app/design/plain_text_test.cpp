#include "app/design/plain_text.h"

#include "tests/support/shown_text.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace tolvane {
namespace plain_text_test {

const QStringList serviceTexts{
    QStringLiteral("Tom & Jerry"),
    QStringLiteral("&Bold"),
    QStringLiteral("Ends with &"),
    QStringLiteral("R&&D"),
    QStringLiteral("<b>x</b>"),
    QStringLiteral("a < b && c > d"),
    QStringLiteral("&amp; &lt;"),
    QStringLiteral("<img src=\"https://x.test/a.png\">"),
    QStringLiteral("Two  spaces\nand a second line"),
    QStringLiteral("Plain"),
};

TEST(PlainMenuText, TitlesShowAsWrittenAndGrabNoShortcut)
{
    QMenu menu;
    QPushButton push;
    QToolButton tool;
    for (const QString &text : serviceTexts) {
        SCOPED_TRACE(text.toStdString());
        const QString title = plainMenuText(text);
        // No letter is marked: nothing to underline, no Alt shortcut.
        EXPECT_TRUE(QKeySequence::mnemonic(title).isEmpty());
        QAction *action = menu.addAction(title);
        EXPECT_EQ(action->text(), title);
        // What a menu or tool button draws: the title with its marks taken out.
        EXPECT_EQ(action->iconText(), text);
        push.setText(title);
        tool.setText(title);
        EXPECT_TRUE(push.shortcut().isEmpty());
        EXPECT_TRUE(tool.shortcut().isEmpty());
    }
    EXPECT_EQ(plainMenuText(QStringLiteral("Tom & Jerry")), "Tom && Jerry");
    // Qt would draw only one of a title's length variants: all of it shows.
    EXPECT_EQ(plainMenuText(QStringLiteral("Anna\u009CBerg")), QStringLiteral("Anna\uFFFDBerg"));
    // Unhelped, the same name takes Alt+J.
    QPushButton raw(QStringLiteral("Tom & Jerry"));
    EXPECT_FALSE(raw.shortcut().isEmpty());
}

TEST(PlainToolTip, ShowsMarkupAsText)
{
    for (const QString &text : serviceTexts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(test::shownToolTip(plainToolTip(text)), text);
    }
    EXPECT_TRUE(plainToolTip(QString()).isEmpty());
    // The same texts unhelped: markup is read as markup.
    EXPECT_EQ(test::shownToolTip(QStringLiteral("<b>x</b>")), "x");
}

} // namespace plain_text_test
} // namespace tolvane
