#include "app/design/clear_layout.h"

#include "tests/support/design_fixture.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace tolvane::test {
namespace clear_layout_test {

class ClearLayout : public DesignTest {
protected:
    static void runDeferredDeletions()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// What goes leaves the screen and the widget tree at once, nested rows included, and is deleted
// only on the next turn: a button whose click asked for the rebuild is still there to return to.
TEST_F(ClearLayout, EverythingLeavesAtOnceAndIsDeletedAfterwards)
{
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    const QPointer<QLabel> title = new QLabel(QStringLiteral("Title"), &page);
    column->addWidget(title);
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    const QPointer<QPushButton> inRow = new QPushButton(QStringLiteral("Save"), &page);
    row->addWidget(inRow);
    page.show();

    tlClearLayout(column);
    EXPECT_EQ(column->count(), 0);
    for (const QPointer<QWidget> &gone : {QPointer<QWidget>(title), QPointer<QWidget>(inRow)}) {
        ASSERT_FALSE(gone.isNull()) << "deleted while its signal may still run";
        EXPECT_TRUE(gone->isHidden());
        EXPECT_EQ(gone->parentWidget(), nullptr);
    }
    EXPECT_TRUE(page.findChildren<QWidget *>().isEmpty());
    runDeferredDeletions();
    EXPECT_TRUE(title.isNull());
    EXPECT_TRUE(inRow.isNull());
}

TEST_F(ClearLayout, ARetiredWidgetLeavesItsLayoutAndANullOneIsNothing)
{
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    auto *kept = new QLabel(QStringLiteral("Kept"), &page);
    const QPointer<QLabel> gone = new QLabel(QStringLiteral("Gone"), &page);
    column->addWidget(gone);
    column->addWidget(kept);
    tlRetire(gone);
    tlRetire(nullptr);
    ASSERT_EQ(column->count(), 1);
    EXPECT_EQ(column->itemAt(0)->widget(), kept);
    runDeferredDeletions();
    EXPECT_TRUE(gone.isNull());
}

} // namespace clear_layout_test
} // namespace tolvane::test
