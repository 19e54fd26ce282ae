// The desktop's controls in the design's look (style.h), the focus ring (focus.h), the scroll
// container and the disabled button, read back from what they draw.

#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/link_row.h"
#include "app/design/metrics.h"
#include "app/design/scroll.h"
#include "app/design/segmented.h"
#include "app/design/style.h"

#include "tests/support/component_pixels.h"
#include "tests/support/design_fixture.h"

#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStyleOptionSlider>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>

namespace tolvane::test {
namespace controls_test {

using Kind = TLButtonStyle::Kind;
using Size = TLButtonStyle::Size;

// A column that paints one token behind whatever it holds, as the split layout's columns do.
class Column : public QWidget {
public:
    explicit Column(const TLColor &fill) : fill_(fill) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), fill_.resolve(this));
    }

private:
    TLColor fill_;
};

class Controls : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        storeTextSize(QStringLiteral("standard"));
    }

    // Shows `window` and makes it the active window, as a click into it would.
    static void activate(QWidget &window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// ---- The focus ring ------------------------------------------------------------------------

struct FocusCase {
    const char *kind;
    // Builds the control into `row`; answers the widget that takes focus and draws the ring.
    std::function<QWidget *(QHBoxLayout *row)> make;
    // Whether a real click is harmless (no popup, no link opened).
    bool clickable;
};

std::vector<FocusCase> focusCases()
{
    return {
        {"secondary button",
            [](QHBoxLayout *row) {
                auto *button = new TLButton(QStringLiteral("Edit"), {Kind::secondary});
                row->addWidget(button);
                return static_cast<QWidget *>(button);
            },
            true},
        {"primary button",
            [](QHBoxLayout *row) {
                auto *button = new TLButton(QStringLiteral("Approve"), {Kind::primary});
                row->addWidget(button);
                return static_cast<QWidget *>(button);
            },
            true},
        {"segment",
            [](QHBoxLayout *row) {
                auto *segments = new TLSegmented;
                QWidget *first = segments->addSegment(QStringLiteral("All"), QStringLiteral("all"));
                segments->addSegment(QStringLiteral("Mine"), QStringLiteral("mine"));
                row->addWidget(segments);
                return first;
            },
            true},
        {"link",
            [](QHBoxLayout *row) {
                auto *link = new LinkRow(
                    QStringLiteral("Help centre"), QStringLiteral("https://tolvane.app/help"));
                row->addWidget(link);
                return static_cast<QWidget *>(link);
            },
            false},
        {"field",
            [](QHBoxLayout *row) {
                auto *field = new QLineEdit(QStringLiteral("Order 1042"));
                row->addWidget(field);
                return static_cast<QWidget *>(field);
            },
            true},
        {"combo box",
            [](QHBoxLayout *row) {
                auto *combo = new QComboBox;
                combo->addItems({QStringLiteral("Normal"), QStringLiteral("Urgent")});
                row->addWidget(combo);
                return static_cast<QWidget *>(combo);
            },
            false},
        {"tool button",
            [](QHBoxLayout *row) {
                auto *button = new QToolButton;
                button->setText(QStringLiteral("Refresh"));
                button->setAutoRaise(true);
                row->addWidget(button);
                return static_cast<QWidget *>(button);
            },
            false}, // takes focus from the keyboard only
        {"menu button",
            [](QHBoxLayout *row) {
                auto *button = new QToolButton;
                button->setText(QStringLiteral("Priority"));
                button->setAutoRaise(true);
                button->setPopupMode(QToolButton::InstantPopup);
                auto *menu = new QMenu(button);
                menu->addAction(QStringLiteral("Urgent"));
                button->setMenu(menu);
                row->addWidget(button);
                return static_cast<QWidget *>(button);
            },
            false},
    };
}

// The outermost two points of the control's left edge, halfway down: the ring's place.
QColor ringPixel(QWidget &control, Scheme scheme)
{
    const QImage image = render(*control.window(), scheme);
    const QPoint at = control.mapTo(control.window(), QPoint(1, control.height() / 2));
    return image.pixelColor(at);
}

QColor haloPixel(QWidget &control, Scheme scheme)
{
    const QImage image = render(*control.window(), scheme);
    const QPoint at = control.mapTo(control.window(), QPoint(2, control.height() / 2));
    return image.pixelColor(at);
}

TEST_F(Controls, TheFocusRingShowsOnKeyboardFocusAndNotAfterAClick)
{
    for (const FocusCase &c : focusCases()) {
        SCOPED_TRACE(c.kind);
        Column window(TL::paneBackground);
        auto *row = new QHBoxLayout(&window);
        auto *before = new QPushButton(QStringLiteral("Before"));
        row->addWidget(before);
        QWidget *control = c.make(row);
        activate(window);

        // By the pointer.
        if (c.clickable) {
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
        } else {
            QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(1, 1));
            control->setFocus(Qt::MouseFocusReason);
        }
        ASSERT_TRUE(control->hasFocus());
        EXPECT_FALSE(TLFocus::visible(control));
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            const QColor pixel = ringPixel(*control, scheme);
            EXPECT_FALSE(near(pixel, TL::focusRing.resolve(scheme), 24))
                << describe(pixel) << " after a click (" << int(scheme) << ")";
        }

        // By the keyboard: from the control before it.
        before->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(control->hasFocus())
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        EXPECT_TRUE(TLFocus::visible(control));
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            const QColor ring = ringPixel(*control, scheme);
            EXPECT_TRUE(near(ring, TL::focusRing.resolve(scheme), 24))
                << describe(ring) << " on keyboard focus (" << int(scheme) << ")";
            const QColor halo = haloPixel(*control, scheme);
            EXPECT_TRUE(near(halo, TL::focusHalo.resolve(scheme), 40))
                << describe(halo) << " inside the ring (" << int(scheme) << ")";
        }

        // A click inside takes the ring away again.
        if (c.clickable) {
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
            EXPECT_FALSE(TLFocus::visible(control));
        }
    }
}

// The primary button's ring used to be white on white; now ring and halo both show.
TEST_F(Controls, ThePrimaryButtonsRingPartsFromItsAccentFill)
{
    Column window(TL::paneBackground);
    auto *row = new QHBoxLayout(&window);
    auto *first = new TLButton(QStringLiteral("Edit"));
    auto *primary = new TLButton(QStringLiteral("Approve"), {Kind::primary});
    row->addWidget(first);
    row->addWidget(primary);
    activate(window);
    first->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(primary->hasFocus());
    const QImage image = render(*primary, Scheme::light);
    const int y = primary->height() / 2;
    EXPECT_TRUE(near(image.pixelColor(1, y), TL::focusRing.resolve(Scheme::light), 24));
    EXPECT_TRUE(near(image.pixelColor(2, y), TL::focusHalo.resolve(Scheme::light), 40));
    EXPECT_TRUE(near(image.pixelColor(5, y), TL::accent.resolve(Scheme::light), 8));
}

// A segmented choice that cannot be made (a report the plan locks) is drawn faded, as a disabled
// button is: its chosen segment's title no longer has the full text colour.
TEST_F(Controls, ADisabledSegmentedChoiceIsDrawnFaded)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(scheme == Scheme::dark ? "dark" : "light");
        Column window(TL::paneBackground);
        auto *row = new QHBoxLayout(&window);
        auto *segments = new TLSegmented;
        segments->addSegment(QStringLiteral("7 days"), QStringLiteral("7"));
        segments->addSegment(QStringLiteral("30 days"), QStringLiteral("30"));
        segments->setCurrentValue(QStringLiteral("7"));
        row->addWidget(segments);
        activate(window);
        const auto darkest = [&] {
            const QImage image = render(*segments, scheme);
            // The title's most inked pixel: the farthest from the chip's fill.
            const QColor fill = TL::controlFill.resolve(scheme);
            int most = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width() / 2; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    most = std::max(most,
                        std::abs(pixel.red() - fill.red()) + std::abs(pixel.green() - fill.green())
                            + std::abs(pixel.blue() - fill.blue()));
                }
            }
            return most;
        };
        const int enabled = darkest();
        segments->setEnabled(false);
        const int disabled = darkest();
        EXPECT_LT(disabled, enabled * 2 / 3) << "enabled " << enabled << ", disabled " << disabled;
    }
}

// A list that paints its rows: the ring goes round the current row while the list has keyboard
// focus, through the same helper.
TEST_F(Controls, ARowRingFollowsTheListsKeyboardFocus)
{
    Column window(TL::sunkenBackground);
    auto *column = new QVBoxLayout(&window);
    auto *before = new QPushButton(QStringLiteral("Before"));
    auto *list = new QListView;
    QStandardItemModel model;
    for (const char *subject : {"Refund", "Order late", "Login"})
        model.appendRow(new QStandardItem(QString::fromLatin1(subject)));
    list->setModel(&model);
    column->addWidget(before);
    column->addWidget(list);
    window.resize(240, 220);
    activate(window);
    // Current without being selected, so the ring is not read against a selection's fill.
    list->selectionModel()->setCurrentIndex(model.index(1, 0), QItemSelectionModel::NoUpdate);
    const QRect row = list->visualRect(model.index(1, 0));
    const auto ringAt = [&](Scheme scheme) {
        const QImage image = render(window, scheme);
        return image.pixelColor(
            list->viewport()->mapTo(&window, QPoint(row.left() + 1, row.center().y())));
    };

    list->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(near(ringAt(Scheme::light), TL::focusRing.resolve(Scheme::light), 24));
    before->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        EXPECT_TRUE(near(ringAt(scheme), TL::focusRing.resolve(scheme), 24))
            << describe(ringAt(scheme));
    }
}

// A segmented choice is one Tab stop, as a list is: Tab reaches the chosen segment, the arrows
// move the focus along the segments without choosing, Space chooses.
TEST_F(Controls, ASegmentedChoiceIsOneTabStopWithTheArrowsInside)
{
    Column window(TL::paneBackground);
    auto *column = new QVBoxLayout(&window);
    auto *before = new QPushButton(QStringLiteral("Before"));
    auto *segments = new TLSegmented;
    segments->setAccessibleName(QStringLiteral("Filter"));
    QList<QAbstractButton *> buttons;
    for (const char *value : {"open", "waiting", "closed"})
        buttons.append(
            segments->addSegment(QString::fromLatin1(value), QString::fromLatin1(value)));
    segments->setCurrentValue(QStringLiteral("waiting"));
    auto *after = new QPushButton(QStringLiteral("After"));
    for (QWidget *widget : {static_cast<QWidget *>(before), static_cast<QWidget *>(segments),
             static_cast<QWidget *>(after)})
        column->addWidget(widget);
    activate(window);
    QStringList chosen;
    QObject::connect(segments, &TLSegmented::chosen, segments,
        [&chosen](const QString &value) { chosen.append(value); });
    const auto tab = [&](bool forward) {
        QWidget *next = TLKeyboard::nextInOrder(&window, forward);
        if (next)
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return next;
    };

    before->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tab(true), buttons[1]) << "Tab reaches the chosen segment";
    EXPECT_EQ(tab(true), after) << "and leaves the choice with the next Tab";
    EXPECT_EQ(tab(false), buttons[1]);
    QTest::keyClick(buttons[1], Qt::Key_Right);
    EXPECT_TRUE(buttons[2]->hasFocus());
    QTest::keyClick(buttons[2], Qt::Key_Right);
    EXPECT_TRUE(buttons[2]->hasFocus()) << "no wrapping past the last";
    QTest::keyClick(buttons[2], Qt::Key_Up);
    EXPECT_TRUE(buttons[1]->hasFocus()) << "Up and Down step as in a list";
    QTest::keyClick(buttons[1], Qt::Key_Left);
    EXPECT_TRUE(buttons[0]->hasFocus());
    EXPECT_EQ(chosen, QStringList()) << "moving the focus chooses nothing";
    EXPECT_EQ(tab(true), after);
    EXPECT_EQ(tab(false), buttons[0]) << "the stop is where the focus last was";
    QTest::keyClick(buttons[0], Qt::Key_Space);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("open")});
    for (QAbstractButton *button : buttons)
        EXPECT_EQ(bool(button->focusPolicy() & Qt::TabFocus), button == buttons[0])
            << button->text().toStdString();
}

// A dialog opened from the keyboard shows the ring on its first focus; one opened by a click
// does not.
TEST_F(Controls, FocusSetByTheProgramFollowsTheLastInput)
{
    for (const bool byKeyboard : {true, false}) {
        SCOPED_TRACE(byKeyboard ? "keyboard" : "pointer");
        Column window(TL::paneBackground);
        auto *row = new QHBoxLayout(&window);
        auto *opener = new TLButton(QStringLiteral("Open"));
        auto *target = new TLButton(QStringLiteral("Cancel"));
        row->addWidget(opener);
        row->addWidget(target);
        activate(window);
        opener->setFocus(Qt::MouseFocusReason);
        if (byKeyboard)
            QTest::keyClick(opener, Qt::Key_Shift);
        else
            QTest::mouseClick(opener, Qt::LeftButton);
        target->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(TLFocus::visible(target), byKeyboard);
    }
}

// ---- Scroll bars ---------------------------------------------------------------------------

TEST_F(Controls, AScrollBarShowsOnlyWhenThereIsSomethingToScroll)
{
    for (const int rows : {3, 80}) {
        SCOPED_TRACE(rows);
        Column window(TL::sunkenBackground);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *list = new QListView;
        QStandardItemModel model;
        for (int i = 0; i < rows; ++i)
            model.appendRow(new QStandardItem(QStringLiteral("Ticket %1").arg(i)));
        list->setModel(&model);
        column->addWidget(list);

        auto *page = new QWidget;
        auto *lines = new QVBoxLayout(page);
        for (int i = 0; i < rows; ++i)
            lines->addWidget(new TLLabel(QStringLiteral("Article %1").arg(i), TLFont::body()));
        auto *scroll = new TLScroll(page);
        column->addWidget(scroll);
        window.resize(260, 400);
        activate(window);
        QCoreApplication::processEvents();

        const bool scrolls = rows > 10;
        EXPECT_EQ(list->verticalScrollBar()->isVisible(), scrolls);
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), scrolls);
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    }
}

TEST_F(Controls, TheScrollBarIsThinWithoutArrowsAndItsThumbRunsTheWholeLength)
{
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 900);
    bar.setPageStep(100);
    bar.resize(TLControl::scrollBarWidth, 400);
    EXPECT_EQ(bar.sizeHint().width(), TLControl::scrollBarWidth);

    QStyleOptionSlider option;
    const auto rectOf = [&](QStyle::SubControl part) {
        option.initFrom(&bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.pageStep = bar.pageStep();
        option.singleStep = bar.singleStep();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
    };
    EXPECT_TRUE(rectOf(QStyle::SC_ScrollBarAddLine).isEmpty());
    EXPECT_TRUE(rectOf(QStyle::SC_ScrollBarSubLine).isEmpty());
    // A tenth of the range in view: a tenth of the length.
    EXPECT_EQ(rectOf(QStyle::SC_ScrollBarSlider), QRect(0, 0, TLControl::scrollBarWidth, 40));
    bar.setValue(900);
    EXPECT_EQ(rectOf(QStyle::SC_ScrollBarSlider).bottom(), 399);
    // Above the thumb pages up; the ends are no buttons.
    EXPECT_EQ(
        bar.style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(5, 10), &bar),
        QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(
        bar.style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(5, 398), &bar),
        QStyle::SC_ScrollBarSlider);
    // A long range keeps a thumb that can be taken hold of.
    bar.setRange(0, 1'000'000'000);
    EXPECT_EQ(rectOf(QStyle::SC_ScrollBarSlider).height(), TLControl::scrollThumbMinLength);
}

// Under the bar, beside the thumb, is the list's column: the bar paints no track.
TEST_F(Controls, TheScrollBarPaintsOnlyItsThumb)
{
    Column window(TL::sunkenBackground);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *page = new QWidget;
    auto *lines = new QVBoxLayout(page);
    for (int i = 0; i < 80; ++i)
        lines->addWidget(new TLLabel(QStringLiteral("Article %1").arg(i), TLFont::body()));
    auto *scroll = new TLScroll(page);
    column->addWidget(scroll);
    window.resize(260, 300);
    activate(window);
    QScrollBar *bar = scroll->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QImage image = render(window, scheme);
        // Near the bottom, far below the thumb at the top.
        const QPoint track = bar->mapTo(&window, QPoint(1, bar->height() - 4));
        EXPECT_TRUE(near(image.pixelColor(track), TL::sunkenBackground.resolve(scheme), 1))
            << describe(image.pixelColor(track));
        const QPoint thumb = bar->mapTo(&window, QPoint(bar->width() / 2, 12));
        EXPECT_TRUE(near(image.pixelColor(thumb), TL::controlEdge.resolve(scheme), 4))
            << describe(image.pixelColor(thumb));
    }
}

// ---- The scroll container ------------------------------------------------------------------

TEST_F(Controls, AListInTLScrollShowsItsColumnsColour)
{
    for (const TLColor &fill : {TL::sunkenBackground, TL::sidebarBackground}) {
        Column window(fill);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setSpacing(TLSpace::gapY::md);
        for (const char *title : {"Getting started", "Billing", "Integrations"})
            rows->addWidget(new TLLabel(QString::fromLatin1(title), TLFont::body()));
        column->addWidget(new TLScroll(list));
        window.resize(240, 320);
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            const QImage image = render(window, scheme);
            const QColor expected = fill.resolve(scheme);
            // Below the rows (the holder) and between two rows (the list itself).
            EXPECT_EQ(image.pixelColor(120, 300), expected) << describe(image.pixelColor(120, 300));
            const QWidget *second = rows->itemAt(1)->widget();
            const QPoint gap = second->mapTo(&window, QPoint(200, -2));
            EXPECT_EQ(image.pixelColor(gap), expected) << describe(image.pixelColor(gap));
        }
    }
}

// ---- Buttons -------------------------------------------------------------------------------

TEST_F(Controls, ADisabledButtonLooksDisabled)
{
    for (const Kind kind : {Kind::primary, Kind::secondary, Kind::reject, Kind::ghost}) {
        SCOPED_TRACE(int(kind));
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            TLButton enabled(QStringLiteral("Save"), {kind, Size::large});
            TLButton disabled(QStringLiteral("Save"), {kind, Size::large});
            disabled.setEnabled(false);
            const QImage on = render(enabled, scheme);
            const QImage off = render(disabled, scheme);
            ASSERT_EQ(on.size(), off.size());
            EXPECT_NE(on, off);
            // The label fades towards the background.
            const QColor label = enabled.buttonStyle().textColor().resolve(scheme);
            int labelOn = 0;
            int labelOff = 0;
            // Inside the edge: around a button is the pane, which may be the label's colour.
            for (int x = 4; x < on.width() - 4; ++x) {
                for (int y = 4; y < on.height() - 4; ++y) {
                    labelOn += near(on.pixelColor(x, y), label, 30);
                    labelOff += near(off.pixelColor(x, y), label, 30);
                }
            }
            EXPECT_GT(labelOn, 20);
            EXPECT_EQ(labelOff, 0);
            if (kind == Kind::primary) {
                EXPECT_NE(enabled.graphicsEffect(), nullptr);
                EXPECT_EQ(disabled.graphicsEffect(), nullptr); // no glow while off
                const QColor fill = off.pixelColor(6, off.height() / 2);
                EXPECT_FALSE(near(fill, TL::accent.resolve(scheme), 8)) << describe(fill);
            }
        }
    }
    // Enabled again, it looks as before. Shown as a window of its own it would take the focus,
    // and with it the ring when keys were used last; going off drops the focus.
    TLButton button(QStringLiteral("Save"), {Kind::primary, Size::large});
    button.setFocusPolicy(Qt::NoFocus);
    const QImage before = render(button, Scheme::light);
    button.setEnabled(false);
    button.setEnabled(true);
    EXPECT_EQ(render(button, Scheme::light), before);
    EXPECT_NE(button.graphicsEffect(), nullptr);
}

// ---- Fields, combo boxes and menus ---------------------------------------------------------

// Every framed one-line field is the well with an edge that reads on the column, search fields
// included; a frameless field leaves its box to its screen.
TEST_F(Controls, OneLineFieldsAreWellsWithAnEdgeThatShows)
{
    Column window(TL::sunkenBackground);
    auto *column = new QVBoxLayout(&window);
    auto *search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Search"));
    search->setClearButtonEnabled(true);
    auto *bare = new QLineEdit;
    bare->setFrame(false);
    column->addWidget(search);
    column->addWidget(bare);
    window.resize(300, 120);
    activate(window);
    search->clearFocus(); // the edge at rest
    EXPECT_GE(search->height(), TLControl::height);
    EXPECT_EQ(search->font().pixelSize(), TLFont::of(TLText::field).pixelSize());
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        const QImage image = render(window, scheme);
        const int y = search->height() / 2;
        const QColor edge = image.pixelColor(search->mapTo(&window, QPoint(0, y)));
        EXPECT_TRUE(near(edge, TL::controlEdge.resolve(scheme), 6)) << describe(edge);
        const QColor inside = image.pixelColor(search->mapTo(&window, QPoint(3, y)));
        EXPECT_TRUE(near(inside, TL::well.resolve(scheme), 1)) << describe(inside);
        const QColor bareFill
            = image.pixelColor(bare->mapTo(&window, QPoint(bare->width() - 3, 3)));
        EXPECT_TRUE(near(bareFill, TL::sunkenBackground.resolve(scheme), 1)) << describe(bareFill);
    }
}

TEST_F(Controls, ComboBoxesAndMenusTakeTheDesignsTypeAndRadius)
{
    Column window(TL::paneBackground);
    auto *row = new QHBoxLayout(&window);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Low"), QStringLiteral("Normal"), QStringLiteral("Urgent")});
    row->addWidget(combo);
    activate(window);
    EXPECT_EQ(combo->font().pixelSize(), TLFont::of(TLText::field).pixelSize());
    EXPECT_GE(combo->height(), TLControl::height);
    // At its size hint the longest item fits the label's place.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = QRect(QPoint(0, 0), combo->sizeHint());
    const QRect label = combo->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    EXPECT_GE(label.width(), combo->fontMetrics().horizontalAdvance(QStringLiteral("Urgent")));
    // Its list opens as a menu of the design's rows.
    EXPECT_TRUE(combo->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, combo));

    QMenu menu;
    QAction *checked = menu.addAction(QStringLiteral("Urgent"));
    checked->setCheckable(true);
    checked->setChecked(true);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Normal"));
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(menu.font().pixelSize(), TLFont::of(TLText::menuItem).pixelSize());
    EXPECT_TRUE(menu.testAttribute(Qt::WA_TranslucentBackground));
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        TLAppearance::setSystemScheme(scheme);
        const QImage image = menu.grab().toImage();
        // Rounded: the corner shows what is behind the menu.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        const QColor panel = image.pixelColor(image.width() - 6, image.height() / 2);
        EXPECT_TRUE(near(panel, TL::paneBackground.resolve(scheme), 2)) << describe(panel);
        // The checked row carries a check in its first column.
        const QRect first = menu.actionGeometry(checked);
        EXPECT_GE(first.height(), 24);
        bool inked = false;
        for (int x = first.left() + TLInsets::menuItem.left(); x < first.left() + 30; ++x)
            inked |= !near(image.pixelColor(x, first.center().y()), panel, 40);
        EXPECT_TRUE(inked);
    }
    menu.hide();
}

// A menu is as wide as its widest item with its shortcut: that item is drawn whole, as it is
// where the menu is wider than it needs.
TEST_F(Controls, AMenusWidestItemIsDrawnWhole)
{
    const auto titleOf = [](QMenu &menu) {
        menu.popup(QPoint(40, 40));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
        QAction *item = menu.actions().constFirst();
        const QRect row = menu.actionGeometry(item);
        const int wide = menu.fontMetrics().horizontalAdvance(QStringLiteral("New Ticket"));
        const QImage title = menu.grab(QRect(row.left() + TLInsets::menuItem.left(), row.top(),
                                           wide, row.height()))
                                 .toImage();
        menu.hide();
        return title;
    };
    QMenu tight;
    tight.addAction(QStringLiteral("&New Ticket\tCtrl+N"));
    tight.addAction(QStringLiteral("&Quit\tCtrl+Q"));
    QMenu roomy;
    roomy.addAction(QStringLiteral("&New Ticket\tCtrl+N"));
    roomy.addAction(QStringLiteral("&Quit, and much more besides\tCtrl+Q"));
    EXPECT_EQ(titleOf(tight), titleOf(roomy));
}

// A menu button's chevron sits beside its label, inside the button: nothing hangs below.
TEST_F(Controls, AMenuButtonsChevronSitsBesideItsLabel)
{
    Column window(TL::paneBackground);
    auto *row = new QHBoxLayout(&window);
    auto *plain = new QToolButton;
    plain->setText(QStringLiteral("Priority"));
    plain->setAutoRaise(true);
    auto *withMenu = new QToolButton;
    withMenu->setText(QStringLiteral("Priority"));
    withMenu->setAutoRaise(true);
    withMenu->setPopupMode(QToolButton::InstantPopup);
    withMenu->setMenu(new QMenu(withMenu));
    row->addWidget(plain);
    row->addWidget(withMenu);
    activate(window);
    EXPECT_GT(withMenu->sizeHint().width(), plain->sizeHint().width());
    EXPECT_EQ(withMenu->sizeHint().height(), plain->sizeHint().height());
    const QImage image = render(*withMenu, Scheme::light);
    const QColor ground = TL::paneBackground.resolve(Scheme::light);
    // The chevron: ink in the right-hand end, on the label's middle line only.
    bool chevron = false;
    for (int x = image.width() - 18; x < image.width() - 4; ++x) {
        for (int y = image.height() / 2 - 3; y <= image.height() / 2 + 3; ++y)
            chevron |= !near(image.pixelColor(x, y), ground, 40);
    }
    EXPECT_TRUE(chevron);
    for (int x = image.width() - 12; x < image.width(); ++x) {
        for (int y = image.height() - 4; y < image.height(); ++y)
            EXPECT_TRUE(near(image.pixelColor(x, y), ground, 2)) << x << "," << y;
    }
}

// A menu bar asks for its overflow button's icon when it is made; the style hands it over
// unread, and it draws as the base style's once it is drawn.
TEST_F(Controls, TheOverflowButtonsIconsDrawAsTheBaseStylesWhenDrawn)
{
    for (const QStyle::StandardPixmap which :
        {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        SCOPED_TRACE(int(which));
        TLStyle style;
        const QIcon icon = style.standardIcon(which);
        const QIcon base = style.baseStyle()->standardIcon(which);
        ASSERT_FALSE(base.isNull());
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), base.availableSizes());
        for (const QSize size : {QSize(16, 16), QSize(24, 24)}) {
            EXPECT_EQ(icon.actualSize(size), base.actualSize(size));
            EXPECT_EQ(icon.pixmap(size, 2.0).toImage(), base.pixmap(size, 2.0).toImage());
            EXPECT_EQ(icon.pixmap(size, QIcon::Disabled).toImage(),
                base.pixmap(size, QIcon::Disabled).toImage());
        }
    }
}

// An icon kept past its style draws nothing rather than reading the style that went away.
TEST_F(Controls, AnOverflowIconOutlivingItsStyleDrawsNothing)
{
    auto style = std::make_unique<TLStyle>();
    const QIcon icon = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    style.reset();
    EXPECT_TRUE(icon.pixmap(QSize(16, 16)).isNull());
}

} // namespace controls_test
} // namespace tolvane::test
