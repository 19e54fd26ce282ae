#include "app/design/elide.h"
#include "app/design/fit.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/painting.h"
#include "app/design/scroll.h"
#include "app/design/segmented.h"
#include "app/design/stack_row.h"
#include "app/design/word_lines.h"
#include "core/util/graphemes.h"

#include "tests/support/design_fixture.h"
#include "tests/support/long_mail.h"
#include "tests/support/placed.h"
#include "tests/support/qt_lines.h"
#include "tests/support/wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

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

// A toolbar's trailing items keep to the right edge, also alone on a wrapped line; items of
// different heights share their line's middle.
TEST(FlowLayout, TrailingItemsAlignRightAndRowsCanCentre)
{
    QWidget host;
    auto *flow = new TLFlowLayout(&host, 10);
    flow->setCentersRows(true);
    auto *title = new Sized(QSize(120, 40));
    auto *refresh = new Sized(QSize(30, 20));
    auto *create = new Sized(QSize(80, 20));
    flow->addWidget(title);
    flow->addWidget(refresh);
    flow->addWidget(create);
    flow->setAlignment(refresh, Qt::AlignRight);
    flow->setAlignment(create, Qt::AlignRight);
    const struct {
        int width;
        QRect title;
        QRect refresh;
        QRect create;
    } rows[] = {
        // One line: the two buttons at the right edge, centred on the title's line.
        {400, {0, 0, 120, 40}, {280, 10, 30, 20}, {320, 10, 80, 20}},
        // The buttons wrap to a line of their own, still at the right.
        {150, {0, 0, 120, 40}, {30, 50, 30, 20}, {70, 50, 80, 20}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        flow->setGeometry(QRect(0, 0, row.width, flow->heightForWidth(row.width)));
        EXPECT_EQ(title->geometry(), row.title);
        EXPECT_EQ(refresh->geometry(), row.refresh);
        EXPECT_EQ(create->geometry(), row.create);
    }
}

// Side by side while the row holds a stretching item at its least width beside the other at its
// ideal one, else stacked; the least width is the widest item's, so a page holding the row is
// never made wider than its column for it.
TEST(StackRow, SideBySideWhileThereIsRoomElseStacked)
{
    const struct {
        int width;
        bool stacks;
        QRect first;  // the stretching item: least 150, ideal 300
        QRect second; // ideal 100, least 60
    } rows[] = {
        {500, false, QRect(0, 0, 388, 40), QRect(400, 0, 100, 20)}, // the rest to the stretch
        {262, false, QRect(0, 0, 150, 40), QRect(162, 0, 100, 20)}, // just room
        {261, true, QRect(0, 0, 261, 40), QRect(0, 48, 100, 20)},   // a point short: stacked
        {150, true, QRect(0, 0, 150, 40), QRect(0, 48, 100, 20)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        QWidget host;
        auto *stack = new TLStackRow(&host, 12);
        stack->setStackedSpacing(8);
        auto *first = new Sized(QSize(300, 40));
        first->setMinimumWidth(150);
        auto *second = new Sized(QSize(100, 20));
        second->setMinimumWidth(60);
        second->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        stack->addWidget(first, 1);
        stack->addWidget(second);
        EXPECT_EQ(stack->minimumSize().width(), 150);
        EXPECT_EQ(stack->stacksAt(row.width), row.stacks);
        const int height = stack->heightForWidth(row.width);
        EXPECT_EQ(height, row.stacks ? 40 + 8 + 20 : 40);
        stack->setGeometry(QRect(0, 0, row.width, height));
        EXPECT_EQ(first->geometry(), row.first);
        EXPECT_EQ(second->geometry(), row.second);
    }
}

// Items given an alignment (a row of buttons) keep their ideal widths side by side and stacked,
// where they would otherwise share the row or take its width.
TEST(StackRow, AlignedItemsKeepTheirIdealWidths)
{
    const struct {
        int width;
        QRect first;  // ideal 100
        QRect second; // ideal 80
        QRect third;  // ideal 120, taller
    } rows[] = {
        {500, QRect(0, 0, 100, 20), QRect(110, 0, 80, 20), QRect(200, 0, 120, 30)}, // rest empty
        {320, QRect(0, 0, 100, 20), QRect(110, 0, 80, 20), QRect(200, 0, 120, 30)},
        {319, QRect(0, 0, 100, 20), QRect(0, 26, 80, 20), QRect(0, 52, 120, 30)},
        {90, QRect(0, 0, 90, 20), QRect(0, 26, 80, 20), QRect(0, 52, 90, 30)}, // at most the row
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        QWidget host;
        auto *stack = new TLStackRow(&host, 10);
        stack->setStackedSpacing(6);
        QList<QWidget *> items;
        for (const QSize hint : {QSize(100, 20), QSize(80, 20), QSize(120, 30)}) {
            items.append(new Sized(hint));
            stack->addWidget(items.last());
            stack->setAlignment(items.last(), Qt::AlignLeft);
        }
        EXPECT_EQ(stack->sideBySideWidth(), 320);
        stack->setGeometry(QRect(0, 0, row.width, stack->heightForWidth(row.width)));
        EXPECT_EQ(items[0]->geometry(), row.first);
        EXPECT_EQ(items[1]->geometry(), row.second);
        EXPECT_EQ(items[2]->geometry(), row.third);
    }
}

// A row inside a row stacks only after the outer one: the caption goes above first, and the
// buttons beside each other go under one another only where even they do not fit.
TEST(StackRow, ARowInsideARowStacksAfterIt)
{
    const struct {
        int width;
        bool outerStacks;
        bool innerStacks;
    } rows[] = {{400, false, false}, {260, false, false}, {259, true, false}, {150, true, false},
        {149, true, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        QWidget host;
        auto *outer = new TLStackRow(&host, 10);
        auto *caption = new Sized(QSize(100, 20));
        outer->addWidget(caption);
        outer->setAlignment(caption, Qt::AlignLeft);
        auto *buttons = new QWidget;
        auto *inner = new TLStackRow(buttons, 10);
        inner->setContentsMargins(0, 0, 0, 0);
        auto *ask = new Sized(QSize(80, 20));
        inner->addWidget(ask);
        inner->setAlignment(ask, Qt::AlignLeft);
        auto *send = new Sized(QSize(60, 20));
        send->setMinimumWidth(60);
        inner->addWidget(send, 1);
        outer->addWidget(buttons, 1);
        EXPECT_EQ(outer->stacksAt(row.width), row.outerStacks);
        outer->setGeometry(QRect(0, 0, row.width, outer->heightForWidth(row.width)));
        inner->setGeometry(buttons->rect());
        EXPECT_EQ(inner->stacksAt(buttons->width()), row.innerStacks);
        // Side by side, Send takes what Ask leaves.
        if (!row.innerStacks) {
            EXPECT_EQ(send->geometry().right(), buttons->width() - 1);
        }
        EXPECT_EQ(buttons->y() > caption->y(), row.outerStacks);
        EXPECT_EQ(send->y() > ask->y(), row.innerStacks);
    }
}

// Segments stand side by side while their titles fit, sharing the rest; narrower, they take
// rows of equal columns as wide as the widest title, never less than a title and never more
// than the width given.
TEST(Segmented, SideBySideWhileTheTitlesFitElseInRowsOfEqualColumns)
{
    QWidget host;
    auto *segments = new TLSegmented(&host);
    const QStringList titles = {QStringLiteral("Small"), QStringLiteral("Standard"),
        QStringLiteral("Large"), QStringLiteral("Extra large"), QStringLiteral("Huge")};
    QList<QAbstractButton *> buttons;
    for (const QString &title : titles)
        buttons.append(segments->addSegment(title, title.toLower()));
    int titleWidths = 0;
    int widest = 0;
    for (const QAbstractButton *button : buttons) {
        titleWidths += button->sizeHint().width();
        widest = std::max(widest, button->sizeHint().width());
    }
    const int row = buttons.first()->sizeHint().height();
    // The track's inset round the segments and between them.
    const int inset = (segments->sizeHint().width() - titleWidths) / 6;
    ASSERT_GT(inset, 0);
    EXPECT_EQ(segments->minimumSizeHint().width(), widest + 2 * inset);

    const struct {
        const char *name;
        int width;
        int rows;
    } cases[] = {
        {"room to spare", segments->sizeHint().width() + 50, 1},
        {"just room", segments->sizeHint().width(), 1},
        {"a point short: three and two", segments->sizeHint().width() - 1, 2},
        {"two a row", 2 * widest + 3 * inset, 3},
        {"one a row", widest + 2 * inset, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int height = segments->heightForWidth(c.width);
        EXPECT_EQ(height, c.rows * row + (c.rows + 1) * inset);
        segments->layout()->setGeometry(QRect(0, 0, c.width, height));
        for (const QAbstractButton *button : buttons) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_GE(button->width(), button->sizeHint().width());
            EXPECT_TRUE(QRect(0, 0, c.width, height).contains(button->geometry()));
        }
        EXPECT_EQ(buttons.last()->geometry().bottom() + 1 + inset, height);
        if (c.rows > 1) {
            EXPECT_EQ(buttons[0]->width(), buttons[1]->width());
        }
    }
}

// A label that breaks words lays its one long word out in lines no wider than it is given, asks
// for no more than a character's width, and grows down instead; dragged over, it selects (and
// copies) the characters between, wherever they were broken.
TEST(Label, ALongWordBreaksAnywhereAndStaysSelectable)
{
    const QString address = QStringLiteral("0x52908400098527886E0F7030069857D2E4169EE7");
    TLLabel label(address, TLFont::mono(12));
    label.setTextInteractionFlags(Qt::TextSelectableByMouse);
    TLLabel plain(address, TLFont::mono(12));
    plain.setWordWrap(true);
    // A wrapping label holds its column as wide as the word; this one does not.
    EXPECT_GE(plain.minimumSizeHint().width(), plain.fontMetrics().horizontalAdvance(address));
    label.setBreaksWords(true);
    EXPECT_TRUE(label.hasHeightForWidth());
    EXPECT_LE(label.minimumSizeHint().width(), 2 * label.fontMetrics().maxWidth());
    EXPECT_GE(label.sizeHint().width(), label.fontMetrics().horizontalAdvance(address));
    const int lineHeight = label.heightForWidth(label.sizeHint().width());

    const int narrow = label.fontMetrics().horizontalAdvance(address) / 3;
    const int height = label.heightForWidth(narrow);
    EXPECT_GE(height, 3 * lineHeight);
    EXPECT_LE(height, 5 * lineHeight);
    label.resize(narrow, height);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));

    // From the first line's start to the middle of the second.
    QTextLayout layout(address, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(narrow);
    layout.endLayout();
    const int perLine = first.textLength();
    ASSERT_GT(perLine, 2);
    ASSERT_LT(perLine, address.size());
    const QPoint start(1, lineHeight / 2);
    const int to = perLine + perLine / 2;
    const QPoint end(static_cast<int>(first.cursorToX(perLine / 2)), lineHeight * 3 / 2);
    QTest::mousePress(&label, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, end, label.mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &move);
    QTest::mouseRelease(&label, Qt::LeftButton, {}, end);
    EXPECT_EQ(label.selectedText(), address.left(to));

    QTest::mouseDClick(&label, Qt::LeftButton, {}, start);
    EXPECT_EQ(label.selectedText(), address);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
}

// One word of `length` characters, as a wallet address or a DNS name from the service may be.
QString longWord(int length)
{
    QString word;
    word.reserve(length);
    for (int i = 0; i < length; ++i)
        word.append(QChar(i % 7 == 0 ? u'0' + i % 10 : u'a' + i % 26));
    return word;
}

// Hebrew letters with their points and Arabic with its vowel marks, in words: each line of it
// shaped in fonts other than the label's own.
QString rightToLeft(int length)
{
    return QString::fromUtf16(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u0643\u064E\u062A\u064E"
                              u"\u0628\u064E ")
        .repeated(length / 13 + 1)
        .left(length);
}

// Whether anything is drawn in `image`: it is not all one colour.
bool hasInk(const QImage &image)
{
    const QColor background = image.pixelColor(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background)
                return true;
        }
    }
    return false;
}

// Painting, measuring and selecting a label that breaks words use the lines laid out for its
// width; only a new width, text or font lays them out again.
TEST(Label, ABrokenWordsLabelLaysItsTextOutOncePerWidth)
{
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    const QString address = longWord(4000);
    auto *label = new TLLabel(address, TLFont::mono(12));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setBreaksWords(true);
    column->addWidget(label);
    column->addStretch(1);
    host.resize(400, 3000);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QCoreApplication::processEvents();
    const int settled = label->linesLaidOut();
    label->repaint();
    label->sizeHint();
    label->minimumSizeHint();
    label->heightForWidth(label->width());
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
    for (int step = 1; step <= 20; ++step) {
        const QPoint at(step * 15 % label->width(), step * 40);
        QMouseEvent move(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &move);
        label->repaint();
    }
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(20, 800));
    EXPECT_FALSE(label->selectedText().isEmpty());
    EXPECT_EQ(label->linesLaidOut(), settled);

    host.resize(300, 3000);
    QCoreApplication::processEvents();
    label->repaint();
    EXPECT_EQ(label->linesLaidOut(), settled + 1);

    // The lines follow the text and the font.
    const int tall = label->heightForWidth(300);
    label->setText(address.left(10));
    EXPECT_LT(label->heightForWidth(300), tall);
    label->setText(address);
    EXPECT_EQ(label->heightForWidth(300), tall);
    TLFont::set(label, TLFont::mono(24));
    EXPECT_GT(label->heightForWidth(300), tall);
}

// A text cut at the bound is measured at the widths a layout tries without being laid out whole
// at each, and the height it gave is the one its lines take where it is drawn: in its own
// direction, with a word longer than the line, with more lines than the bound (the last one cut
// with "…").
TEST(Label, ATextPastTheBoundMeasuresWhatItDraws)
{
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"right to left words", rightToLeft(100'000)},
        {"one long word", longWord(100'000)},
        {"many short lines", QStringLiteral("ab\n").repeated(3'000)},
        {"words and lines",
            QStringLiteral("Order 4821 shipped on Monday, tracking below.\n").repeated(200)},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        TLLabel label(each.text, TLFont::body());
        label.setWordWrap(true);
        label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        const int widths[] = {90, 200, 333, 610};
        std::vector<int> heights;
        for (const int width : widths)
            heights.push_back(label.heightForWidth(width));
        EXPECT_EQ(label.linesLaidOut(), 0);
        for (std::size_t i = 0; i < std::size(widths); ++i) {
            SCOPED_TRACE(widths[i]);
            label.resize(widths[i], heights[i]);
            label.grab();
            EXPECT_EQ(label.heightForWidth(widths[i]), heights[i]);
        }
        EXPECT_EQ(label.linesLaidOut(), int(std::size(widths)));
    }
}

// In a layout, which asks a text its height at many widths it never gives it, a long text read
// whole stands as tall as its lines where it stands once the layout has settled, whatever it
// answered before: what follows it starts below its last line.
TEST(Label, ALongTextInALayoutSettlesAsTallAsItsLines)
{
    QString lines;
    for (int i = 1; i <= 450; ++i)
        lines += QStringLiteral("Your order number is %1\nPlease keep this mail.\n").arg(4821 + i);
    lines += QStringLiteral("The last line of the mail, long enough to wrap in a narrow column.");
    TLScrollArea host;
    host.setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *label = new TLLabel(lines, TLFont::body());
    label->setWordWrap(true);
    label->setReadsWhole(true);
    auto *below = new QLabel(QStringLiteral("Below the mail"));
    column->addWidget(label);
    column->addWidget(below);
    column->addStretch(1);
    host.setWidget(content);
    host.resize(320, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (const int width : {320, 520, 200}) {
        SCOPED_TRACE(width);
        host.resize(width, 400);
        const auto settled = [&] {
            const int count = label->readLineCount();
            const QRectF last = label->readLine(count - 1).rect;
            return count > 900 && label->height() == label->heightForWidth(label->width())
                && std::abs(label->height() - last.bottom()) <= 1
                && below->geometry().top() >= label->geometry().bottom();
        };
        EXPECT_TRUE(test::waitUntil(settled));
    }
}

// Whatever the text, the width and the selection: the label breaks as Qt's own word-or-anywhere
// wrapping does, each line break starting a line, up to its bound of lines; paints, and selects
// only within its text.
TEST(Label, BrokenWordsHoldForAnyTextWidthAndSelection)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("x"),
        longWord(3000),
        QStringLiteral("a b ") + QString(2000, u'w') + QStringLiteral(" c"),
        QStringLiteral("e\u0301").repeated(500),
        QStringLiteral("\U0001F642").repeated(400) + QStringLiteral("ab"),
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD ").repeated(40) + QString(2000, u'x'),
        QStringLiteral("abc\u200B").repeated(300),
        QStringLiteral("line\nbreak ") + QString(1500, u'z'),
        QString(300, u' '),
        QStringLiteral("\t").repeated(50) + longWord(200),
    };
    QRandomGenerator random(67);
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(12).toStdString());
        TLLabel label(text, TLFont::body());
        label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        label.setBreaksWords(true);
        for (const int width : {1, 9, 61, 333, 1500}) {
            SCOPED_TRACE(width);
            QString laid = TLBoundedText::laidOut(text);
            laid.replace(u'\n', QChar::LineSeparator);
            QTextLayout plain(laid, label.font());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            tlLayLines(plain, option, width);
            qreal height = 0;
            for (int i = 0; i < std::min(plain.lineCount(), TLBoundedText::maxLines); ++i)
                height += plain.lineAt(i).height();
            EXPECT_EQ(label.heightForWidth(width), static_cast<int>(std::ceil(height)));
            label.resize(width, label.heightForWidth(width));
            for (int press = 0; press < 3; ++press) {
                const auto point = [&] {
                    return QPoint(
                        random.bounded(-5, width + 5), random.bounded(-5, label.height() + 5));
                };
                const QPoint from = point();
                const QPoint to = point();
                QTest::mousePress(&label, Qt::LeftButton, {}, from);
                QMouseEvent move(QEvent::MouseMove, to, label.mapToGlobal(to), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&label, &move);
                QTest::mouseRelease(&label, Qt::LeftButton, {}, to);
                if (label.hasSelectedText()) {
                    EXPECT_GE(label.selectionStart(), 0);
                    EXPECT_LE(label.selectionStart() + label.selectedText().size(), text.size());
                }
                EXPECT_FALSE(label.grab().isNull());
            }
        }
        QTest::mouseDClick(&label, Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_EQ(label.selectedText().size(), text.size());
    }
}

// A double click on a label that breaks words (a snippet) takes the whole value whatever line
// ends it holds, and copying it copies every word: Qt's selection counts a "\r\n" as one
// character.
TEST(Label, ADoubleClickTakesTheWholeValueWhateverItsLineEnds)
{
    const QString snippet = QStringLiteral(
        "<script src=\"https://w.test/widget.js\"\r\n  data-key=\"wk_123\"></script>\r\n");
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"windows line ends", snippet},
        {"one", QStringLiteral("first\r\nsecond")},
        {"mixed", QStringLiteral("a\r\nb\nc\rd\r\n\r\ne")},
        {"a lone carriage return before a pair", QStringLiteral("a\r\r\nb")},
        {"past the bound", QStringLiteral("word\r\n").repeated(1000)},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        {
            TLLabel label(each.text, TLFont::mono(12));
            label.setBreaksWords(true);
            label.setTextInteractionFlags(Qt::TextSelectableByMouse);
            label.resize(300, label.heightForWidth(300));
            label.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
            QTest::mouseDClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
            ASSERT_TRUE(label.hasSelectedText());
            EXPECT_EQ(label.selectionStart(), 0);
            QString asCopied = each.text;
            asCopied.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_EQ(label.selectedText().size(), asCopied.size());
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text().split(QRegularExpression("\\s+")),
                asCopied.split(QRegularExpression("\\s+")));
            EXPECT_FALSE(label.grab().isNull());
        }
    }
}

// A selectable label whose value goes past the bound selects all of it or nothing: a press, a
// double click or Select All takes the whole value and copying takes it whole, while no text
// document ever holds more of it than the label lays out (Qt's selection shapes all the text
// it is given, a visible moment for a long value).
TEST(Label, PastTheBoundAPressSelectsTheWholeValueWithoutLayingItOut)
{
    const struct {
        const char *name;
        QString text;
        void (*shape)(TLLabel &);
    } cases[] = {
        {"one line of zero-width characters",
            QString::fromUtf16(u"\u200B\u200C\u200D\uFEFF").repeated(25'000),
            [](TLLabel &label) { label.setOneLine(true); }},
        {"one line with windows line ends", QStringLiteral("key\r\n").repeated(2000),
            [](TLLabel &label) { label.setOneLine(true); }},
        {"wrapped lines", QStringLiteral("ab\n").repeated(3000),
            [](TLLabel &label) { label.setWordWrap(true); }},
        {"broken words", QString(5000, u'w'), [](TLLabel &label) { label.setBreaksWords(true); }},
    };
    const auto largestDocument = [](const QWidget &label) {
        qsizetype most = 0;
        for (const QTextDocument *document : label.findChildren<QTextDocument *>())
            most = std::max(most, qsizetype(document->characterCount()));
        return most;
    };
    const auto select = std::initializer_list<std::pair<const char *, void (*)(TLLabel &)>>{
        {"press",
            [](TLLabel &label) {
                QTest::mouseClick(&label, Qt::LeftButton, {}, {4, 4});
            }},
        {"double click",
            [](TLLabel &label) {
                QTest::mouseDClick(&label, Qt::LeftButton, {}, {4, 4});
            }},
        {"select all",
            [](TLLabel &label) { QTest::keyClick(&label, Qt::Key_A, Qt::ControlModifier); }},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        QString whole = each.text;
        whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const auto &[how, act] : select) {
            SCOPED_TRACE(how);
            QWidget window;
            auto *column = new QVBoxLayout(&window);
            auto *label = new TLLabel(each.text, TLFont::mono(12));
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            each.shape(*label);
            column->addWidget(label);
            window.resize(500, 400);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            label->setFocus();
            EXPECT_FALSE(label->hasSelectedText());
            act(*label);
            ASSERT_TRUE(label->hasSelectedText());
            EXPECT_EQ(label->selectionStart(), 0);
            EXPECT_EQ(label->selectedText(), whole);
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
            EXPECT_FALSE(label->grab().isNull());
            EXPECT_LE(largestDocument(*label), TLBoundedText::maxChars + 1);
            // A new value is not selected.
            label->setText(each.text + QStringLiteral("x"));
            EXPECT_FALSE(label->hasSelectedText());
        }
    }
}

// A run of characters that draw nothing is cut to its ends where a bounded text is laid out: the
// same drawn, whatever joins or breaks beside it, and only long runs change.
TEST(Label, CutsLongRunsOfCharactersThatDrawNothingAndDrawsTheSame)
{
    const QString zw = QString::fromUtf16(u"\u200B\u200C\u200D\u2060\uFEFF");
    const struct {
        const char *name;
        QString text;
        QString quiet;
    } cases[] = {
        {"no run", QStringLiteral("Order 4821 shipped"), QStringLiteral("Order 4821 shipped")},
        {"a run of four", QString::fromUtf16(u"a\u200B\u200C\u200D\uFEFFb"),
            QString::fromUtf16(u"a\u200B\u200C\u200D\uFEFFb")},
        {"a run of five", QStringLiteral("a") + zw + QStringLiteral("b"),
            QString::fromUtf16(u"a\u200B\u200C\u2060\uFEFFb")},
        {"long runs between words",
            QStringLiteral("Your order ") + zw.repeated(200) + QStringLiteral(" shipped ")
                + zw.left(3) + u'.',
            QString::fromUtf16(u"Your order \u200B\u200C\u2060\uFEFF shipped ") + zw.left(3)
                + u'.'},
        {"only a run", zw.repeated(100), QString::fromUtf16(u"\u200B\u200C\u2060\uFEFF")},
        {"joined emoji", QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467"),
            QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467")},
        {"arabic held apart", QString::fromUtf16(u"\u0643\u200C\u200C\u200C\u200C\u200C\u0644"),
            QString::fromUtf16(u"\u0643\u200C\u200C\u200C\u200C\u0644")},
    };
    const QFont font = TLFont::body();
    const auto drawn = [&font](const QString &text) {
        QImage image(600, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(4, 28), text);
        return image;
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const QString quiet = TLBoundedText::quiet(each.text);
        EXPECT_EQ(quiet, each.quiet);
        EXPECT_EQ(drawn(quiet), drawn(each.text));
    }
    // A label of a long value of them lays out its drawn start, not thousands of them.
    const QString value = (QStringLiteral("Order 4821 ") + zw.repeated(400)).repeated(100);
    bool cut = false;
    const QString laid
        = TLBoundedText::laidOut(value, TLBoundedText::maxChars, TLBoundedText::maxLines, &cut);
    EXPECT_TRUE(cut);
    EXPECT_LT(laid.size(), 100);
    EXPECT_TRUE(laid.startsWith(QStringLiteral("Order 4821 ")));
    EXPECT_EQ(TLBoundedText::capped(value), laid);
}

// What a label lays out of a value is bounded, whatever the value holds: at most its lines and
// characters, cut where a character ends, ending in "…"; the whole value stays its text (its
// accessible name) and a label that breaks words or wraps asks for no more height than the
// lines. A value within the bound is laid out whole.
TEST(Label, LaysOutABoundedAmountOfAnyValue)
{
    const int lines = TLBoundedText::maxLines;
    const qsizetype chars = TLBoundedText::maxChars;
    QString pairs;
    for (int i = 0; i < 60'000; ++i)
        pairs += QString::fromUcs4(U"\U0001F642");
    const struct {
        const char *name;
        QString text;
        bool cut;
    } cases[] = {
        {"a name", QStringLiteral("Mira Okafor"), false},
        {"lines within the bound", QStringLiteral("l\n").repeated(lines - 1) + u'l', false},
        {"one line too many", QStringLiteral("l\n").repeated(lines) + u'l', true},
        {"line breaks", QStringLiteral("ab\n").repeated(33'334), true},
        {"windows lines", QStringLiteral("line\r\n").repeated(10'000), true},
        {"one word", QStringLiteral("ab").repeated(50'000), true},
        {"surrogate pairs", pairs, true},
        {"combining marks", QStringLiteral("e\u0301\u0302").repeated(40'000), true},
        {"right to left", QString::fromUtf16(u"\u05E9\u05C1\u05B8\u05DC ").repeated(20'000), true},
        {"zero width", QString::fromUtf16(u"\u200B\u200C\u200D\uFEFF").repeated(25'000), true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        bool cut = false;
        const QString laid = TLBoundedText::laidOut(each.text, chars, lines, &cut);
        EXPECT_EQ(cut, each.cut);
        if (!each.cut) {
            EXPECT_EQ(laid, each.text);
        } else {
            EXPECT_LE(laid.size(), chars + 1);
            EXPECT_TRUE(laid.endsWith(QChar(TLBoundedText::ellipsis)));
            const QString kept = laid.chopped(1);
            // Its start, runs of characters that draw nothing cut short.
            static const QRegularExpression silent(QStringLiteral("[\u200B-\u200D\u2060\uFEFF]"));
            EXPECT_TRUE(QString(each.text).remove(silent).startsWith(QString(kept).remove(silent)));
            // Cut where a character ends: the kept start's characters are the text's.
            const QStringList keptCharacters = Graphemes::split(kept);
            const QStringList characters = Graphemes::split(each.text.left(kept.size() + 8));
            ASSERT_LE(keptCharacters.size(), characters.size());
            if (!keptCharacters.isEmpty()) {
                EXPECT_EQ(keptCharacters.last(), characters[keptCharacters.size() - 1]);
            }
        }
        for (const bool breaksWords : {false, true}) {
            SCOPED_TRACE(breaksWords ? "breaks words" : "wraps");
            QWidget host;
            auto *column = new QVBoxLayout(&host);
            auto *label = new TLLabel(each.text, TLFont::body());
            label->setWordWrap(true);
            label->setBreaksWords(breaksWords);
            column->addWidget(label);
            column->addStretch(1);
            host.resize(320, 200);
            host.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
            EXPECT_EQ(label->text(), each.text);
            EXPECT_LE(label->shownText().size(), chars + 1);
            for (const int width : {1, 40, 320, 2000}) {
                SCOPED_TRACE(width);
                label->resize(width, label->heightForWidth(width));
                EXPECT_LE(label->shownLineCount(), lines);
                EXPECT_LE(label->heightForWidth(width),
                    lines * label->fontMetrics().lineSpacing() + label->fontMetrics().height());
                EXPECT_FALSE(label->grab().isNull());
            }
            EXPECT_LE(label->sizeHint().height(),
                lines * label->fontMetrics().lineSpacing() + label->fontMetrics().height());
            if (!each.cut && !breaksWords) {
                EXPECT_EQ(label->shownText(), each.text);
            }
        }
    }
}

// A text read whole (a message, a draft's preview) shows every line however long, in its own
// lines laid out once for each width: its height holds them all, and what it draws ends with the
// text's last line, never "…".
TEST(Label, ATextReadWholeShowsToItsLastLine)
{
    const QString mail = test::longMail(QStringLiteral("The last line of the e-mail."));
    QString lines;
    for (int i = 1; i <= 450; ++i)
        lines += QStringLiteral("Line %1 of the draft.\n").arg(i);
    lines += QStringLiteral("Line 451, the last.");
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"a 25,000-character e-mail", mail},
        {"450 lines", lines},
        {"one word of 30,000 characters", QStringLiteral("ab").repeated(15'000) + u'!'},
        {"100,000 characters of Hebrew with points and Arabic with marks",
            rightToLeft(100'000)
                + QString::fromUtf16(u"\u05E1\u05D5\u05E3 \u05D4\u05DE\u05DB\u05EA\u05D1")},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *label = new TLLabel(each.text, TLFont::body());
        label->setWordWrap(true);
        label->setReadsWhole(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
        column->addStretch(1);
        host.resize(320, 200);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        for (const int width : {320, 600}) {
            SCOPED_TRACE(width);
            // A layout asks at many widths it never gives: none of them lays the text out.
            const int before = label->linesLaidOut();
            for (const int asked : {width - 40, width + 13, width + 200})
                EXPECT_GT(label->heightForWidth(asked), 0);
            EXPECT_EQ(label->linesLaidOut(), before);
            const int height = test::placeAt(*label, width);
            const QString shown = label->shownText();
            EXPECT_EQ(shown.size(), each.text.size());
            EXPECT_TRUE(shown.endsWith(each.text.section(u'\n', -1)));
            EXPECT_FALSE(shown.contains(QChar(TLBoundedText::ellipsis)));
            const int spacing = label->fontMetrics().lineSpacing();
            EXPECT_GT(label->shownLineCount(), TLBoundedText::readLines);
            EXPECT_GE(height, (label->shownLineCount() - 1) * spacing);
            // Measured, drawn and measured again at one width: laid out once, as tall each time.
            const int laid = label->linesLaidOut();
            EXPECT_EQ(label->heightForWidth(width), height);
            EXPECT_FALSE(label->grab().isNull());
            EXPECT_EQ(label->heightForWidth(width), height);
            EXPECT_EQ(label->linesLaidOut(), laid);
            // Its last line is drawn.
            const QImage last = label->grab(QRect(0, height - spacing, width, spacing)).toImage();
            EXPECT_TRUE(hasInk(last));
        }
        // Copied whole.
        label->setFocus();
        QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), each.text);
    }
}

// A long text read whole breaks into the lines Qt's layout of each of its paragraphs would, and
// draws them as it would: the same lines and heights at every width, each paragraph in its own
// direction and aligned to its leading edge (a right-to-left one to the right), as a label lays
// out a shorter text; with blank lines, a word longer than the line and a run of the other
// direction inside a line.
TEST(WordLines, BreakAndDrawAsQtLaysOutEachParagraph)
{
    QString mixed;
    for (int i = 0; i < 40; ++i) {
        mixed += QStringLiteral("Order %1 shipped to ").arg(i)
            + QString::fromUtf16(
                u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05DC\u05DD")
            + QStringLiteral(" on Monday.\n") + (i % 7 == 0 ? QStringLiteral("\n") : QString());
    }
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"right to left with marks", rightToLeft(6'000)},
        {"left to right with a right-to-left run and blank lines", mixed},
        {"right to left with a left-to-right run",
            QString::fromUtf16(u"\u0643\u064E\u062A\u064E\u0628\u064E ").repeated(30)
                + QStringLiteral("tracking 4821-AB ")
                + QString::fromUtf16(u"\u0643\u064E\u062A\u064E\u0628\u064E ").repeated(30)},
        {"a word longer than the line",
            QStringLiteral("see ") + QStringLiteral("ab").repeated(300) + QStringLiteral(" after")},
        // Laid out in chunks, broken where Qt's layout of it breaks it.
        {"a word of thousands of characters",
            QStringLiteral("see ") + QStringLiteral("ab").repeated(1'500)
                + QStringLiteral(" after")},
        {"paragraphs of both directions",
            QStringLiteral("The customer wrote:\n") + rightToLeft(400)
                + QStringLiteral("\nThanks, Ann")},
        {"a last line break", QStringLiteral("One line.\n")},
    };
    const QFont font = TLFont::body();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        QString laid = each.text;
        laid.replace(u'\n', QChar::LineSeparator);
        TLWordLines lines(laid, font, Qt::AlignLeft);
        for (const int width : {180, 333, 600}) {
            SCOPED_TRACE(width);
            const QRect room(0, 0, width, 400);
            QImage ours(room.size(), QImage::Format_ARGB32_Premultiplied);
            ours.fill(Qt::white);
            QImage theirs = ours;
            {
                QPainter painter(&ours);
                painter.setPen(Qt::black);
                lines.draw(painter, QPointF(0, 0), width, room, nullptr);
            }
            int count = 0;
            qreal height = 0;
            {
                QPainter painter(&theirs);
                painter.setPen(Qt::black);
                for (const QString &paragraph : each.text.split(u'\n')) {
                    QTextLayout layout(paragraph, font);
                    height = test::layOutAlone(layout, width, height);
                    count += layout.lineCount();
                    layout.draw(&painter, QPointF(0, 0), {}, room);
                }
            }
            EXPECT_EQ(lines.lineCount(width), count);
            EXPECT_EQ(lines.height(width), int(std::ceil(height)));
            EXPECT_EQ(ours, theirs);
        }
    }
}

// Format and separator characters in a value never cut it silently on one line: a label given
// its hint shows all of it, one given less ends in "…". Qt reads U+009C as the separator of
// length variants and would draw only the part before or after it: it is drawn as the
// replacement character, so the label draws what a label of that text draws.
TEST(Label, AwkwardCharactersNeverCutAOneLineValueSilently)
{
    const struct {
        const char *name;
        char32_t character;
    } cases[] = {
        {"string terminator (length variants)", 0x9C},
        {"next line", 0x85},
        {"other C1 control", 0x9B},
        {"null", 0x0},
        {"escape", 0x1B},
        {"tab", 0x9},
        {"soft hyphen", 0xAD},
        {"zero width space", 0x200B},
        {"right-to-left mark", 0x200F},
        {"right-to-left override", 0x202E},
        {"left-to-right embedding", 0x202A},
        {"right-to-left isolate", 0x2067},
        {"first strong isolate", 0x2068},
        {"line separator", 0x2028},
        {"paragraph separator", 0x2029},
        {"byte order mark", 0xFEFF},
        {"interlinear annotation", 0xFFF9},
        {"object replacement", 0xFFFC},
        {"language tag", 0xE0001},
    };
    const auto drawn = [](QLabel &label) {
        QImage image(label.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        label.render(&image);
        return image;
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const QString value = QStringLiteral("Anna Berg") + QString::fromUcs4(&each.character, 1)
            + QStringLiteral("Customer Support Europe");
        for (const bool elides : {false, true}) {
            SCOPED_TRACE(elides ? "elides" : "one line");
            TLLabel label(value, TLFont::body());
            if (elides)
                label.setElideMode(Qt::ElideRight);
            else
                label.setOneLine(true);
            label.resize(label.sizeHint());
            const QString shown = label.shownText();
            EXPECT_FALSE(shown.contains(QChar(TLElide::lengthVariants)));
            // All of it at its hint: both ends show, and the hint holds what is drawn.
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Anna Berg")));
            EXPECT_TRUE(shown.endsWith(QStringLiteral("Customer Support Europe")));
            TLLabel same(shown, TLFont::body());
            same.resize(label.size());
            EXPECT_EQ(drawn(label), drawn(same));
            if (!elides)
                continue;
            // Less room: its start, then "…", drawn after the rest of what shows.
            label.resize(label.width() / 2, label.height());
            const QString cut = label.shownText();
            // (An isolate may come first, closing what the value opened before the "…".)
            EXPECT_LE(cut.indexOf(QStringLiteral("Anna")), 1);
            EXPECT_TRUE(cut.contains(QChar(TLBoundedText::ellipsis)));
            const QString afterEllipsis = cut.section(QChar(TLBoundedText::ellipsis), -1);
            for (const QChar c : afterEllipsis)
                EXPECT_FALSE(c.isPrint() && !c.isSpace()) << int(c.unicode());
            EXPECT_LE(tlTextWidth(label.font(), cut), label.width());
        }
    }
}

// A scroll area that scrolls down only asks its layout for the width its content needs beside
// the bar, so a narrow column cannot cut its content at the side; one that fits its content
// asks for all of the content's height, and scrolls where it gets less.
TEST(ScrollArea, AsksForTheWidthItsContentNeedsAndOptionallyItsHeight)
{
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    content->setMinimumWidth(300);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->addWidget(new Sized(QSize(300, 400)));
    auto *area = new TLScrollArea;
    area->setWidget(content);
    column->addWidget(area);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const int bar = area->verticalScrollBar()->sizeHint().width();
    EXPECT_EQ(area->minimumSizeHint().width(), 300 + bar);
    page.resize(100, 200);
    page.show();
    EXPECT_GE(area->width(), 300 + bar);
    EXPECT_GE(area->viewport()->width(), content->width());

    // What it needs follows the content.
    content->setMinimumWidth(360);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(area->minimumSizeHint().width(), 360 + bar);

    area->setFitsContent(true);
    EXPECT_EQ(area->sizeHint().height(), content->sizeHint().height());
    EXPECT_EQ(area->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
}

} // namespace layout_test
} // namespace tolvane::test
