// Service names on the thread toolbar's buttons and menus: an "&" in them is text, never the mark
// of a shortcut.

#include "app/thread/thread_toolbar.h"
#include "tests/app/thread/thread_fixture.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace tolvane {
namespace toolbar_names_test {

class ToolbarNames : public test::ThreadTest { };

TEST_F(ToolbarNames, AnAmpersandInANameIsText)
{
    service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/tickets/42/assignable"),
        test::Reply::data(R"([{"id":5,"name":"Tom & Jerry","email":"t@x.test"},)"
                          R"({"id":6,"name":"&Ann","email":"a@x.test"}])"));
    test::await(store->loadAssignable());
    loadThread(test::threadJson(R"(,"priority":"r&d","assignee":{"id":5,"name":"Tom & Jerry"})"));
    ThreadToolbar toolbar(store.get());
    toolbar.resize(1100, 40);
    toolbar.show();

    auto *assign = toolbar.findChild<QToolButton *>(QStringLiteral("assignButton"));
    auto *priority = toolbar.findChild<QToolButton *>(QStringLiteral("priorityButton"));
    ASSERT_TRUE(assign && priority);
    EXPECT_EQ(assign->text(), "Assigned: Tom && Jerry");
    // One word to the capitaliser, which splits at blanks only.
    EXPECT_EQ(priority->text(), "Priority: R&&d");
    for (QToolButton *button : toolbar.findChildren<QToolButton *>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(button->shortcut().isEmpty());
    }

    QStringList shown;
    for (const QAction *action : toolbar.assignMenu()->actions()) {
        EXPECT_TRUE(QKeySequence::mnemonic(action->text()).isEmpty())
            << action->text().toStdString();
        shown.append(action->iconText());
    }
    EXPECT_EQ(shown, QStringList({"Unassigned", "Tom & Jerry", "&Ann"}));
}

} // namespace toolbar_names_test
} // namespace tolvane
