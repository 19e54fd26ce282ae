#include "app/design/fit.h"
#include "app/design/flow_layout.h"

#include "tests/support/design_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QVBoxLayout>

namespace tolvane::test {
namespace layout_test {

// A widget of a given ideal size.
class Sized : public QWidget {
public:
    explicit Sized(QSize hint) : hint_(hint) { }
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

private:
    QSize hint_;
};

// Three arrangements of one content: wide and short, middle, narrow and tall.
void addArrangements(TLFit &fit)
{
    fit.addCandidate(new Sized(QSize(300, 20)));
    fit.addCandidate(new Sized(QSize(200, 40)));
    fit.addCandidate(new Sized(QSize(100, 60)));
}

TEST(FitContainer, ChoosesTheFirstArrangementThatFitsTheWidth)
{
    TLFit fit;
    addArrangements(fit);
    fit.show();
    const struct {
        int width;
        int index;
        int height;
    } rows[] = {
        {400, 0, 20}, {300, 0, 20}, {299, 1, 40}, {200, 1, 40}, {199, 2, 60}, {100, 2, 60},
        {40, 2, 60}, // none fits: the last
    };
    for (const auto &row : rows) {
        EXPECT_EQ(fit.indexForWidth(row.width), row.index) << row.width;
        EXPECT_EQ(fit.heightForWidth(row.width), row.height) << row.width;
        fit.resize(row.width, row.height);
        EXPECT_EQ(fit.currentIndex(), row.index) << row.width;
        for (int i = 0; i < fit.count(); ++i)
            EXPECT_EQ(fit.candidate(i)->isVisibleTo(&fit), i == row.index) << row.width;
        EXPECT_EQ(fit.candidate(row.index)->geometry(), fit.rect());
    }
    EXPECT_EQ(fit.sizeHint(), QSize(300, 20));
    EXPECT_EQ(fit.minimumSizeHint().width(), 0);
}

TEST(FitContainer, SettlesInALayoutWhenTheChoiceChangesItsHeight)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *fit = new TLFit;
    addArrangements(*fit);
    column->addWidget(fit);
    column->addStretch();
    QSignalSpy changes(fit, &TLFit::currentChanged);
    window.show();

    const struct {
        int width;
        int index;
        int height;
    } rows[] = {{350, 0, 20}, {250, 1, 40}, {150, 2, 60}, {320, 0, 20}, {310, 0, 20}};
    for (const auto &row : rows) {
        const int before = fit->currentIndex();
        changes.clear();
        window.resize(row.width, 300);
        for (int spin = 0; spin < 5; ++spin)
            QCoreApplication::processEvents();
        EXPECT_EQ(fit->currentIndex(), row.index) << row.width;
        EXPECT_EQ(fit->height(), row.height) << row.width;
        EXPECT_EQ(changes.size(), before == row.index ? 0 : 1)
            << row.width << ": one change per resize, no back and forth";
    }
}

TEST(FlowLayout, WrapsItemsAtTheirSizesOrAsAnAdaptiveGrid)
{
    const struct {
        int minimumColumn; // 0 flows at size hints
        int width;
        int columns;
        int height;
    } rows[] = {
        {0, 520, 1, 30 * 2 + 12},       // four 100-wide items fit a row, the fifth wraps
        {0, 230, 1, 30 * 3 + 12 * 2},   // two a row
        {0, 60, 1, 30 * 5 + 12 * 4},    // one a row, each no wider than the row
        {160, 520, 3, 30 * 2 + 12},     // (520 + 12) / (160 + 12) = 3 columns of 165
        {160, 331, 1, 30 * 5 + 12 * 4}, // a point short of two columns
        {160, 332, 2, 30 * 3 + 12 * 2},
    };
    for (const auto &row : rows) {
        QWidget host;
        auto *flow = new TLFlowLayout(&host, 12);
        flow->setMinimumColumnWidth(row.minimumColumn);
        QList<Sized *> items;
        for (int i = 0; i < 5; ++i) {
            items.append(new Sized(QSize(100, 30)));
            flow->addWidget(items.last());
        }
        EXPECT_EQ(flow->columnsFor(row.width), row.columns) << row.width;
        EXPECT_EQ(flow->heightForWidth(row.width), row.height) << row.width;

        flow->setGeometry(QRect(0, 0, row.width, row.height));
        EXPECT_EQ(items.last()->geometry().bottom() + 1, row.height) << row.width;
        for (const Sized *item : items)
            EXPECT_LE(item->geometry().right(), row.width - 1) << row.width;
        if (row.minimumColumn > 0) {
            const int columnWidth = (row.width - (row.columns - 1) * 12) / row.columns;
            EXPECT_EQ(items.first()->width(), columnWidth) << row.width;
        }
    }
}

TEST(FlowLayout, HiddenItemsTakeNoPlace)
{
    QWidget host;
    auto *flow = new TLFlowLayout(&host, 12);
    auto *a = new Sized(QSize(100, 30));
    auto *b = new Sized(QSize(100, 30));
    auto *c = new Sized(QSize(100, 30));
    for (QWidget *item :
        {static_cast<QWidget *>(a), static_cast<QWidget *>(b), static_cast<QWidget *>(c)})
        flow->addWidget(item);
    b->hide();
    EXPECT_EQ(flow->heightForWidth(212), 30);
    flow->setGeometry(QRect(0, 0, 212, 30));
    EXPECT_EQ(c->geometry().topLeft(), QPoint(112, 0));
}

} // namespace layout_test
} // namespace tolvane::test
