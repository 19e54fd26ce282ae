// A text-size change builds a window's content anew; what was typed into named fields carries
// over, with the focus.

#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace tolvane {
namespace typed_text_test {

// Builds one field for each case of the carry-over: two with a name of their own inside a panel,
// one with no name, two sharing a name, and one read-only. The result has no parent, and each call
// makes a fresh tree, since the test hands this to install as the builder for every rebuild.
QWidget *typedContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *panel = new QWidget(content);
    panel->setObjectName(QStringLiteral("panel"));
    auto *inner = new QVBoxLayout(panel);
    auto *search = new QLineEdit(panel);
    search->setObjectName(QStringLiteral("search"));
    inner->addWidget(search);
    auto *notes = new QPlainTextEdit(panel);
    notes->setObjectName(QStringLiteral("notes"));
    inner->addWidget(notes);
    column->addWidget(panel);
    column->addWidget(new QLineEdit(content)); // no name: nothing says which one it is
    for (int i = 0; i < 2; ++i) {
        auto *twin = new QLineEdit(content);
        twin->setObjectName(QStringLiteral("twin"));
        column->addWidget(twin);
    }
    auto *shown = new QLineEdit(content);
    shown->setObjectName(QStringLiteral("shown"));
    shown->setReadOnly(true);
    column->addWidget(shown);
    return content;
}

// Searches the whole tree, so it finds the fields inside the panel too. Gives null when no child
// has that name and type, so callers name only fields that typedContent makes.
template <typename T> T *field(QWidget *content, const char *name)
{
    return content->findChild<T *>(QString::fromLatin1(name));
}

TEST(TypedText, NamedFieldsKeepTheirTextAndTheFocusAcrossARebuild)
{
    test::TempHome home;
    QWidget window;
    TLTextSizeRoot::install(&window, [] { return typedContent(); });
    window.show();
    // Focus is reported only in the active window, so the hasFocus check needs this.
    QApplication::setActiveWindow(&window);
    QWidget *before = TLTextSizeRoot::content(&window);
    field<QLineEdit>(before, "search")->setText("refund");
    field<QPlainTextEdit>(before, "notes")->setPlainText("two\nlines");
    // Direct children only, so the search field in the panel is passed over, and the unnamed field
    // comes first because it was created first.
    before->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly).first()->setText("x");
    for (QLineEdit *twin : before->findChildren<QLineEdit *>("twin"))
        twin->setText("twin");
    // Read-only stops typing, not setText, so there is text here to lose.
    field<QLineEdit>(before, "shown")->setText("read only");
    field<QPlainTextEdit>(before, "notes")->setFocus();

    // Turns null when the old content is destroyed, which the wait below relies on; the plain
    // pointer dangles from then on.
    const QPointer<QWidget> old(before);
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::huge));
    // The new content is in place before the old one goes.
    ASSERT_TRUE(test::waitUntil([&] { return old.isNull(); }));
    QWidget *after = TLTextSizeRoot::content(&window);
    EXPECT_EQ(field<QLineEdit>(after, "search")->text(), "refund");
    EXPECT_EQ(field<QPlainTextEdit>(after, "notes")->toPlainText(), "two\nlines");
    EXPECT_TRUE(field<QPlainTextEdit>(after, "notes")->hasFocus());
    EXPECT_EQ(
        after->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly).first()->text(),
        "");
    for (QLineEdit *twin : after->findChildren<QLineEdit *>("twin"))
        EXPECT_EQ(twin->text(), "");
    EXPECT_EQ(field<QLineEdit>(after, "shown")->text(), "");
    // A second change, with its queued work run while the window and the temporary home still
    // exist.
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::large));
    test::runQueued();
}

} // namespace typed_text_test
} // namespace tolvane
