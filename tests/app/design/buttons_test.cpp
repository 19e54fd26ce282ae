#include "app/design/button.h"
#include "app/design/elide.h"
#include "app/design/font.h"
#include "app/design/intro_motion.h"
#include "app/design/painting.h"
#include "app/design/scroll.h"
#include "app/design/text_size.h"

#include "tests/support/component_pixels.h"
#include "tests/support/design_fixture.h"
#include "tests/support/print_qt.h"
#include "tests/support/wait.h"

#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane::test {
namespace buttons_test {

using Kind = TLButtonStyle::Kind;
using Size = TLButtonStyle::Size;

class Buttons : public DesignTest { };

// The glow under a large primary button is the accent blurred around its shape (9 points, 6
// down), whatever its width: at each width, from a short title to a long one, every pixel of it
// where it reaches past the button is what blurring that button's own shape gives.
TEST_F(Buttons, TheGlowIsTheButtonsShapeBlurredAtEveryWidth)
{
    for (const int width : {90, 160, 320}) {
        SCOPED_TRACE(width);
        QWidget page;
        page.setAttribute(Qt::WA_NoSystemBackground);
        page.resize(width + 100, 120);
        auto *button = new TLButton(QStringLiteral("Approve"), {Kind::primary, Size::large}, &page);
        button->setGeometry(50, 30, width, button->sizeHint().height());
        QImage drawn(page.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        page.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        // The same shape blurred for this width, under the same place.
        QImage expected(page.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.drawPixmap(QPointF(50 - 18, 30 - 18 + 6),
                introShadow(QSizeF(button->size()), button->buttonStyle().radius(),
                    TL::accent.resolve(button, 0.45), 18, 1));
        }
        int apart = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (button->geometry().contains(x, y))
                    continue;
                apart += near(drawn.pixelColor(x, y), expected.pixelColor(x, y), 3) ? 0 : 1;
            }
        }
        EXPECT_EQ(apart, 0);
    }
}

TEST_F(Buttons, WeightAndGlowByKindAndSize)
{
    struct Case {
        Kind kind;
        Size size;
        QFont::Weight weight;
        bool glows;
    } cases[] = {
        {Kind::primary, Size::regular, QFont::DemiBold, false},
        {Kind::primary, Size::large, QFont::DemiBold, true},
        {Kind::secondary, Size::regular, QFont::Medium, false},
        {Kind::secondary, Size::large, QFont::DemiBold, false},
        {Kind::reject, Size::regular, QFont::Medium, false},
        {Kind::reject, Size::large, QFont::DemiBold, false},
        {Kind::ghost, Size::regular, QFont::Medium, false},
        {Kind::ghost, Size::large, QFont::DemiBold, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << "/" << int(c.size));
        TLButton button(QStringLiteral("Approve"), {c.kind, c.size});
        EXPECT_EQ(button.font().weight(), c.weight);
        EXPECT_EQ(button.graphicsEffect() != nullptr, c.glows);
    }
}

// The height is the size's at every text size; the label and the width grow.
TEST_F(Buttons, HeightStaysWhileTheLabelScales)
{
    for (const auto &[size, height] : {std::pair{Size::regular, 30}, std::pair{Size::large, 36}}) {
        storeTextSize(QStringLiteral("standard"));
        TLButton standard(QStringLiteral("Approve"), {Kind::primary, size});
        storeTextSize(QStringLiteral("huge"));
        TLButton huge(QStringLiteral("Approve"), {Kind::primary, size});
        EXPECT_EQ(standard.font().pixelSize(), 14); // 13.5 rounds to even
        EXPECT_EQ(huge.font().pixelSize(), 24);
        EXPECT_EQ(standard.sizeHint().height(), height);
        EXPECT_EQ(huge.sizeHint().height(), height);
        EXPECT_GT(huge.sizeHint().width(), standard.sizeHint().width());
    }
}

// Pressing drops the button by a point and takes the pressed fill; releasing animates both
// back. A ghost button has no fill at rest and no border ever.
TEST_F(Buttons, PressAndReleaseInBothSchemes)
{
    struct Case {
        Kind kind;
        Scheme scheme;
        TLColor rest;
        TLColor pressed;
        bool border;
    } cases[] = {
        {Kind::primary, Scheme::light, TL::accent, TL::accentStrong, true},
        {Kind::ghost, Scheme::dark, TL::paneBackground, TL::controlFill, false},
        {Kind::secondary, Scheme::dark, TL::controlFill, TL::controlFillPressed, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        TLButton button(QStringLiteral("Approve"), {c.kind, Size::regular});
        // The ring is another test's concern: shown with its window after an earlier test's keys,
        // it would stand in the top row measured at rest and be gone after the click.
        button.setFocusPolicy(Qt::NoFocus);
        render(button, c.scheme);
        const QPoint inside(4, button.height() / 2);
        const QPoint top(button.width() / 2, 0);
        const QColor background = TL::paneBackground.resolve(c.scheme);

        EXPECT_TRUE(near(pixelOf(button, inside, c.scheme), c.rest.resolve(c.scheme)))
            << describe(pixelOf(button, inside, c.scheme));
        const QColor restTop = pixelOf(button, top, c.scheme);
        if (c.border)
            EXPECT_FALSE(near(restTop, background, 0)) << describe(restTop);
        else
            EXPECT_TRUE(near(restTop, background)) << describe(restTop);

        QTest::mousePress(&button, Qt::LeftButton, {}, inside);
        ASSERT_TRUE(test::waitUntil([&] { return button.pressProgress() == 1.0; }, 1000));
        EXPECT_TRUE(near(pixelOf(button, inside, c.scheme), c.pressed.resolve(c.scheme)))
            << describe(pixelOf(button, inside, c.scheme));
        // Dropped by a point: the top row shows what is behind the button.
        EXPECT_TRUE(near(pixelOf(button, top, c.scheme), background))
            << describe(pixelOf(button, top, c.scheme));

        QTest::mouseRelease(&button, Qt::LeftButton, {}, inside);
        ASSERT_TRUE(test::waitUntil([&] { return button.pressProgress() == 0.0; }, 1000));
        EXPECT_TRUE(near(pixelOf(button, inside, c.scheme), c.rest.resolve(c.scheme)));
        EXPECT_TRUE(near(pixelOf(button, top, c.scheme), restTop));
    }
}

TEST_F(Buttons, SymbolAndKeyHintWidenTheButtonAndNothingIsElided)
{
    storeTextSize(QStringLiteral("standard"));
    TLButton plain(QStringLiteral("Approve"), {Kind::primary, Size::regular});
    TLButton dressed(QStringLiteral("Approve"), {Kind::primary, Size::regular});
    dressed.setKeyHint(KeyHint::keys(QKeySequence(Qt::CTRL | Qt::Key_Return)));
    EXPECT_GT(dressed.sizeHint().width(), plain.sizeHint().width());
    EXPECT_EQ(dressed.sizeHint().height(), 30);
    // At exactly its size hint, the title is drawn whole: the right half of the title's area
    // carries text pixels (an elided "Appr…" would leave a gap before the hint).
    plain.resize(plain.sizeHint());
    const QImage image = render(plain, Scheme::light);
    const QColor fill = TL::accent.resolve(Scheme::light);
    int textColumns = 0;
    for (int x = plain.width() / 2; x < plain.width() - 14; ++x) {
        for (int y = 8; y < 22; ++y) {
            if (!near(image.pixelColor(x, y), fill, 40)) {
                ++textColumns;
                break;
            }
        }
    }
    EXPECT_GT(textColumns, 10);
}

// Short of room a button's key hint gives way and its title stays whole: at its minimum width
// a button with a hint looks exactly like the same button without one.
TEST_F(Buttons, TheKeyHintGivesWayBeforeTheTitle)
{
    for (const Size size : {Size::regular, Size::large}) {
        TLButton plain(QStringLiteral("Approve, send and pay"), {Kind::primary, size});
        TLButton dressed(QStringLiteral("Approve, send and pay"), {Kind::primary, size});
        dressed.setKeyHint(KeyHint::keys(QKeySequence(Qt::CTRL | Qt::Key_Return)));
        EXPECT_EQ(dressed.minimumSizeHint(), plain.sizeHint());
        EXPECT_GT(dressed.sizeHint().width(), dressed.minimumSizeHint().width());
        EXPECT_TRUE(TLElide::allowed(&dressed));
        EXPECT_FALSE(TLElide::allowed(&plain));
        // A layout may give it its minimum.
        EXPECT_EQ(dressed.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        plain.resize(plain.sizeHint());
        dressed.resize(plain.sizeHint());
        EXPECT_EQ(render(dressed, Scheme::light), render(plain, Scheme::light));
    }
}

// A button that wraps its title takes the lines of the width it is given: one line wherever the
// title fits, more only narrower. Its least height is the one line's, so a column holding it
// does not keep the lines of its narrowest width at a width where it needs one.
TEST_F(Buttons, AWrappingTitleTakesTheLinesOfTheWidthItIsGiven)
{
    for (const char *textSize : {"standard", "huge"}) {
        SCOPED_TRACE(textSize);
        storeTextSize(QLatin1String(textSize));
        const auto make = [] {
            auto *made = new TLButton(
                QStringLiteral("Open Vault to send USDC"), {Kind::primary, Size::regular});
            made->setSymbol("banknote"_sym);
            made->setWrapsTitle(true);
            return made;
        };
        QWidget column;
        auto *stack = new QVBoxLayout(&column);
        stack->setContentsMargins(0, 0, 0, 0);
        TLButton &button = *make();
        stack->addWidget(&button);
        const int line = button.buttonStyle().height();
        const int fits = button.sizeHint().width();         // the title on one line
        const int least = button.minimumSizeHint().width(); // its widest word on one
        ASSERT_LT(least, fits);
        EXPECT_TRUE(button.hasHeightForWidth());
        EXPECT_EQ(button.sizeHint().height(), line);
        EXPECT_EQ(button.minimumSizeHint().height(), line);
        EXPECT_EQ(button.heightForWidth(fits), line);
        EXPECT_EQ(button.heightForWidth(fits + 200), line);
        EXPECT_GT(button.heightForWidth(fits - 1), line);
        EXPECT_GT(button.heightForWidth(least), button.heightForWidth(fits - 1));

        // In a column, the column's least height follows the width it is given.
        EXPECT_TRUE(column.hasHeightForWidth());
        EXPECT_EQ(column.minimumSizeHint().height(), line);
        EXPECT_EQ(stack->totalMinimumSize().height(), line);
        EXPECT_EQ(column.heightForWidth(fits), line);
        EXPECT_EQ(stack->minimumHeightForWidth(fits), line);
        EXPECT_EQ(stack->minimumHeightForWidth(least), button.heightForWidth(least));

        // Laid out in the pages' scroll area: as tall as its lines at the view's width.
        for (const int width : {fits + 40, least}) {
            SCOPED_TRACE(width);
            TLScroll scroll(new QWidget);
            auto *content = new QVBoxLayout(scroll.content());
            content->setContentsMargins(0, 0, 0, 0);
            TLButton *shown = make();
            content->addWidget(shown);
            scroll.resize(width, 400);
            scroll.show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_EQ(shown->width(), width);
            EXPECT_EQ(shown->height(), button.heightForWidth(width));
            EXPECT_EQ(scroll.content()->height(), shown->height());
        }
    }
}

// A wrapping title short of room for its key hint beside it keeps the hint, on a line of its
// own under the title: the button grows by the hint's line, and draws more than without it.
TEST_F(Buttons, AWrappingTitleKeepsItsKeyHintOnALineBelow)
{
    storeTextSize(QStringLiteral("huge"));
    const auto make = [](bool hinted) {
        auto made = std::make_unique<TLButton>(
            QStringLiteral("Approve, send and pay"), TLButtonStyle{Kind::primary, Size::large});
        made->setWrapsTitle(true);
        if (hinted)
            made->setKeyHint(KeyHint::keys(QKeySequence(Qt::CTRL | Qt::Key_Return)));
        return made;
    };
    const auto hinted = make(true);
    const auto plain = make(false);
    const int line = hinted->buttonStyle().height();
    const int hintLine = QFontMetrics(KeyHint::font()).lineSpacing();
    EXPECT_EQ(hinted->heightForWidth(hinted->sizeHint().width()), line);
    // The title fits, the hint beside it does not: a line for the hint.
    const int titleOnly = plain->sizeHint().width();
    EXPECT_EQ(hinted->heightForWidth(titleOnly), line + hintLine);
    // Narrower, the title wraps too: its lines and the hint's.
    const int narrow = plain->minimumSizeHint().width();
    EXPECT_EQ(hinted->heightForWidth(narrow), plain->heightForWidth(narrow) + hintLine);
    EXPECT_GE(hinted->minimumSizeHint().width(), plain->minimumSizeHint().width());
    for (const int width : {titleOnly, narrow}) {
        hinted->resize(width, hinted->heightForWidth(width));
        plain->resize(width, hinted->heightForWidth(width));
        EXPECT_NE(render(*hinted, Scheme::light), render(*plain, Scheme::light)) << width;
    }
}

TEST(KeyHints, LinuxForms)
{
    struct Case {
        QKeySequence shortcut;
        const char *text;
    } cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Return), "Ctrl+↩"},
        {QKeySequence(Qt::CTRL | Qt::Key_Enter), "Ctrl+↩"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), "Ctrl+Shift+R"},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), "Ctrl+Alt+S"},
        {QKeySequence(Qt::CTRL | Qt::Key_Question), "Ctrl+?"},
        {QKeySequence(Qt::Key_F1), "F1"},
        {QKeySequence(Qt::Key_Escape), "Esc"},
        {QKeySequence(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyHint::keys(c.shortcut), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(Buttons, KeyboardFocusShowsARingAndAClickDoesNot)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *first = new TLButton(QStringLiteral("Edit"), {Kind::secondary, Size::regular});
    auto *second = new TLButton(QStringLiteral("Approve"), {Kind::primary, Size::regular});
    row->addWidget(first);
    row->addWidget(second);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const auto edge = [](TLButton &button) {
        return pixelOf(button, QPoint(1, button.height() / 2), Scheme::light);
    };
    const QColor ring = TL::focusRing.resolve(Scheme::light);
    QTest::mouseClick(first, Qt::LeftButton);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_FALSE(near(edge(*first), ring, 24)) << describe(edge(*first));

    // Tab moves focus with the ring, the same on the accent fill as elsewhere.
    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(near(edge(*second), ring, 24)) << describe(edge(*second));

    QTest::keyClick(&window, Qt::Key_Backtab);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_TRUE(near(edge(*first), ring, 24)) << describe(edge(*first));
    EXPECT_FALSE(near(edge(*second), ring, 24)) << describe(edge(*second));
}

class TextViews : public DesignTest { };

TEST_F(TextViews, HintsPromptsAndEyebrowsShowTextAsGiven)
{
    const KeyHint hint(QStringLiteral("<b>Ctrl</b>+K"));
    EXPECT_EQ(hint.textFormat(), Qt::PlainText);
    EXPECT_EQ(hint.text(), "<b>Ctrl</b>+K");

    // An eyebrow upper-cases what it is given and reads none of it as markup.
    const Eyebrow eyebrow(QStringLiteral("Ticket <i>#42</i> · open"));
    EXPECT_EQ(eyebrow.textFormat(), Qt::PlainText);
    EXPECT_EQ(eyebrow.text(), "TICKET <I>#42</I> · OPEN");
}

TEST_F(TextViews, PromptCursorFollowsTheTextAndOnlyTheTextIsReadOut)
{
    PromptLabel bare(QStringLiteral("waiting"));
    PromptLabel withCursor(QStringLiteral("waiting"), TL::accentText, true);
    EXPECT_EQ(bare.shownText(), "›_ waiting");
    EXPECT_EQ(bare.accessibleName(), "waiting");
    EXPECT_EQ(withCursor.accessibleName(), "waiting");
    EXPECT_TRUE(bare.cursorRect().isNull());
    EXPECT_EQ(withCursor.sizeHint().width(), bare.sizeHint().width() + 3 + 7);

    withCursor.resize(withCursor.sizeHint());
    const QRect block = withCursor.cursorRect();
    EXPECT_EQ(block.size(), QSize(7, 13));
    EXPECT_EQ(block.left(), bare.sizeHint().width() + 3);
    EXPECT_EQ(block.right(), withCursor.width() - 1);
    const QColor color = TL::accentText.resolve(Scheme::dark);
    EXPECT_TRUE(near(pixelOf(withCursor, block.center(), Scheme::dark), color));
}

// The prompt's underscore is drawn at every text size: some ink of the text's colour lies between
// the "›" and the space after the "_", inside the label.
TEST_F(TextViews, ThePromptKeepsItsUnderscoreAtEveryTextSize)
{
    for (const TextSize::Case value : TextSize::allCases) {
        const TextSize size(value);
        SCOPED_TRACE(size.rawValue().toStdString());
        TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), size.rawValue());
        PromptLabel label(QStringLiteral("WORK"), TL::textPrimary);
        label.resize(label.sizeHint());
        const QImage image = render(label, Scheme::dark);
        const QFont font = label.font();
        const int from = tlTextWidth(font, QStringLiteral("›"));
        const int to = tlTextWidth(font, QStringLiteral("›_"));
        const QColor ink = TL::textPrimary.resolve(Scheme::dark);
        const QColor ground = image.pixelColor(0, image.height() - 1);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = from + 1; x < to - 1; ++x) {
                // Halfway or more from the background to the text's colour.
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.lightness() - ground.lightness())
                    >= std::abs(ink.lightness() - ground.lightness()) / 2)
                    ++inked;
            }
        }
        EXPECT_GT(inked, 0) << "no underscore in a label " << label.height() << " high";
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

} // namespace buttons_test
} // namespace tolvane::test
