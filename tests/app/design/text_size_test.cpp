/*
 * Checks how one stored text size scales the app's type, from the arithmetic to what windows,
 * fonts, a screen reader and the picker show. Most tests store a raw size first, since the scale
 * is read from the store at each call, then change it through TLTextSizeRoot. That change is
 * applied to open widgets only later, from the event loop, so the tests run the queue or wait
 * before they look at a widget. The last test leaves sizes aside and checks which font families
 * are used when none is pinned.
 */
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/segmented.h"
#include "app/design/text_size.h"
#include "app/design/text_size_picker.h"
#include "app/design/text_size_root.h"

#include "tests/support/accessibility_check.h"
#include "tests/support/design_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QVBoxLayout>

#include <iostream>
#include <memory>
#include <optional>

namespace tolvane::test {
namespace text_size_test {

using Case = TextSize::Case;

class TextSizeScaling : public DesignTest { };

TEST_F(TextSizeScaling, ScalesByTheStoredSizeRoundingTiesToEven)
{
    // Each scaled size is the base times the stored size's factor, rounded to a whole pixel. The
    // ties tell the rounding rule apart: 12.5 gives 12 and 22.5 gives 22, where rounding halves up
    // would give 13 and 23.
    const struct {
        std::optional<QString> stored;
        qreal base;
        int scaled;
    } rows[] = {
        {std::nullopt, 13, 16}, // nothing stored reads as large: 16.25
        {std::nullopt, 12, 15},
        {"standard", 12.5, 12}, // tie, down to even
        {"standard", 13.5, 14}, // tie, up to even
        {"standard", 14.5, 14},
        {"large", 14.5, 18},      // 18.125
        {"extraLarge", 10.5, 16}, // 15.75
        {"huge", 13, 23},         // 23.4
        {"huge", 12.5, 22},       // 22.5, tie to even
        {"Large", 13, 16},        // not a raw value: large
        {"xl", 12, 15},
        {"", 12, 15},
    };
    for (const auto &row : rows) {
        storeTextSize(row.stored);
        EXPECT_EQ(TextSize::scaled(row.base), row.scaled)
            << row.stored.value_or("(none)").toStdString() << " " << row.base;
    }
}

TEST_F(TextSizeScaling, AnUnknownStoredValueStaysStored)
{
    // Reading falls back to large without writing it back, so the raw value found in the store is
    // still the one put there.
    storeTextSize(QStringLiteral("xl"));
    EXPECT_EQ(TextSize::current(), TextSize(Case::large));
    EXPECT_EQ(TextSize::storedRawValue(), QStringLiteral("xl"));
}

TEST_F(TextSizeScaling, ANewValueIsReadAtTheNextCall)
{
    // Nothing is refreshed between the two reads: 20 x 1.0 is 20, then 20 x 1.8 is 36. A factor
    // kept from the first call would give 20 again.
    storeTextSize(QStringLiteral("standard"));
    EXPECT_EQ(TextSize::scaled(20), 20);
    storeTextSize(QStringLiteral("huge"));
    EXPECT_EQ(TextSize::scaled(20), 36);
}

TEST(TextSizeCases, RawValuesTitlesAndFactors)
{
    // The rows stand in the order of allCases, smallest first, because the loop compares the two
    // by index.
    const struct {
        Case value;
        const char *raw;
        const char *title;
        qreal factor;
    } rows[] = {
        {Case::standard, "standard", "Standard", 1.0},
        {Case::large, "large", "Large", 1.25},
        {Case::extraLarge, "extraLarge", "Extra large", 1.5},
        {Case::huge, "huge", "Huge", 1.8},
    };
    // Fatal on a mismatch, since the loop indexes allCases by the number of rows and could
    // otherwise read past its end.
    ASSERT_EQ(TextSize::allCases.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TextSize size(rows[i].value);
        EXPECT_EQ(TextSize::allCases[i], rows[i].value);
        EXPECT_EQ(size.rawValue(), QLatin1String(rows[i].raw));
        EXPECT_EQ(size.id(), size.rawValue());
        EXPECT_EQ(size.title(), QLatin1String(rows[i].title));
        EXPECT_DOUBLE_EQ(size.factor(), rows[i].factor);
        // The raw value has to lead back to the same size, because it is the form in which a size
        // is stored.
        EXPECT_EQ(TextSize::fromRawValue(QLatin1String(rows[i].raw)), size);
    }
    // Raw values match exactly: a different case, a leading space or an empty string gives no size
    // at all. Falling back to large is left to the code that reads the store.
    for (const char *unknown : {"Large", "xl", "", " large", "HUGE"})
        EXPECT_FALSE(TextSize::fromRawValue(QLatin1String(unknown))) << unknown;
}

TEST(TextSizeCases, SmallerAndBiggerStopAtTheEnds)
{
    const struct {
        Case value;
        std::optional<Case> smaller;
        std::optional<Case> bigger;
    } rows[] = {
        {Case::standard, std::nullopt, Case::large},
        {Case::large, Case::standard, Case::extraLarge},
        {Case::extraLarge, Case::large, Case::huge},
        {Case::huge, Case::extraLarge, std::nullopt},
    };
    // Turns an optional size into an optional case, so that no size at either end compares equal
    // to the nullopt in the rows.
    const auto value = [](std::optional<TextSize> size) {
        return size ? std::optional<Case>(size->value()) : std::nullopt;
    };
    for (const auto &row : rows) {
        EXPECT_EQ(value(TextSize(row.value).smaller()), row.smaller);
        EXPECT_EQ(value(TextSize(row.value).bigger()), row.bigger);
    }
}

// A window's content: a label at body size and a field to type into.
QWidget *counterContent()
{
    // Made without a parent: the window or layout it is added to takes ownership. Two windows can
    // hold the same object names because each lookup starts from its own window.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *count = new TLLabel(QStringLiteral("41"), TLFont::body());
    count->setObjectName(QStringLiteral("count"));
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("field"));
    column->addWidget(count);
    column->addWidget(field);
    return content;
}

class TextSizeRoot : public DesignTest { };

TEST_F(TextSizeRoot, AChangeReachesEveryWindowWhereItStands)
{
    storeTextSize(QStringLiteral("standard"));
    QMainWindow main;
    main.setCentralWidget(counterContent());
    main.setGeometry(40, 50, 700, 500);
    // A plain widget beside a QMainWindow, so the change has to reach top-level windows of both
    // kinds.
    QWidget help;
    (new QVBoxLayout(&help))->addWidget(counterContent());
    help.setGeometry(100, 120, 400, 300);
    main.show();
    help.show();

    // The pointer is kept to show later that the label was updated in place and not replaced by a
    // new one.
    QLabel *mainCount = main.findChild<QLabel *>("count");
    EXPECT_EQ(mainCount->font().pixelSize(), 13);
    main.findChild<QLineEdit *>("field")->setText(QStringLiteral("half-typed"));
    const QRect mainGeometry = main.geometry();
    const QRect helpGeometry = help.geometry();
    // Set up before the change so that its signal is counted. The wait below ends when the count
    // is one.
    QSignalSpy changed(&TLTextSizeRoot::instance(), &TLTextSizeRoot::changed);
    // Only schedules the update of open widgets: the label still has 13 pixels on the next line
    // and takes 23 once the event loop has run.
    TLTextSizeRoot::setTextSize(TextSize(Case::huge));
    EXPECT_EQ(mainCount->font().pixelSize(), 13) << "applied before the event ended";
    ASSERT_TRUE(test::waitUntil([&] { return changed.size() == 1; }));

    for (QWidget *window : {static_cast<QWidget *>(&main), &help})
        EXPECT_EQ(window->findChild<QLabel *>("count")->font().pixelSize(), 23); // 13 x 1.8
    // The same label and the half-typed text survive, and neither window moves or resizes, so a
    // reader loses nothing by changing the size mid-task.
    EXPECT_EQ(main.findChild<QLabel *>("count"), mainCount);
    EXPECT_EQ(main.findChild<QLineEdit *>("field")->text(), QStringLiteral("half-typed"));
    EXPECT_EQ(main.geometry(), mainGeometry);
    EXPECT_EQ(help.geometry(), helpGeometry);
    EXPECT_EQ(TextSize::storedRawValue(), QStringLiteral("huge"));
}

// A widget given a font of the scale keeps its step through any number of changes: the sizes
// are those of a font made at each size, also where two steps round to one size (12 and 12.5
// at the standard size).
TEST_F(TextSizeRoot, AWidgetKeepsItsStepThroughChanges)
{
    storeTextSize(QStringLiteral("standard"));
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    const TLType steps[] = {TLText::meta, TLText::rowDetail, TLText::body, TLText::control,
        TLText::bodyLarge, TLText::reading, TLText::eyebrow, TLText::pageTitle};
    QList<QLabel *> labels;
    for (const TLType &step : steps) {
        labels << new TLLabel(QStringLiteral("Step"), TLFont::of(step));
        column->addWidget(labels.last());
    }
    window.show();
    // The sizes go up, down and up again so that a loss in rounding would show. Steps of 12 and
    // 12.5 both take 12 pixels at standard, yet at extra large they need 18 and 19 (18.75).
    // Scaling from the pixels last shown would give 18 for both.
    for (const Case size : {Case::large, Case::standard, Case::huge, Case::extraLarge}) {
        TLTextSizeRoot::setTextSize(TextSize(size));
        test::runQueued();
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // Made after the change, so it is scaled at the size now stored and serves as the
            // expected font.
            const QFont fresh = TLFont::of(steps[i]);
            EXPECT_EQ(labels[i]->font().pixelSize(), fresh.pixelSize())
                << TextSize(size).rawValue().toStdString() << " step " << steps[i].size;
            EXPECT_EQ(labels[i]->font().weight(), fresh.weight());
            EXPECT_EQ(labels[i]->font().letterSpacing(), fresh.letterSpacing());
            // Compared with a label built at the new size, since a size hint left over from the
            // old font would lay the text out wrongly.
            EXPECT_EQ(labels[i]->sizeHint(),
                TLLabel(QStringLiteral("Step"), TLFont::of(steps[i])).sizeHint());
        }
    }
}

// A font kept to draw with takes the new size when next read, its weight and tracking kept; a
// size measured from the type is measured again after every change, for as long as its widget
// lives.
TEST_F(TextSizeRoot, KeptFontsAndFollowersTakeEachChange)
{
    storeTextSize(QStringLiteral("standard"));
    // Made once at the standard size and never assigned again; each font() call below has to give
    // the size then current.
    const TLKeptFont kept = TLFont::of(TLText::eyebrow);
    auto *owner = new QWidget;
    int measured = 0;
    int runs = 0;
    // The callback runs once on registration, so a measure is there before any change. The three
    // changes that follow bring the count to four.
    TLTextSizeRoot::follow(owner, [&] {
        measured = QFontMetrics(TLFont::body()).height();
        ++runs;
    });
    EXPECT_EQ(runs, 1);
    for (const Case size : {Case::huge, Case::standard, Case::extraLarge}) {
        TLTextSizeRoot::setTextSize(TextSize(size));
        test::runQueued();
        const QFont fresh = TLFont::of(TLText::eyebrow);
        EXPECT_EQ(kept.font().pixelSize(), fresh.pixelSize());
        EXPECT_EQ(kept.font().weight(), fresh.weight());
        EXPECT_EQ(kept.font().letterSpacing(), fresh.letterSpacing());
        EXPECT_EQ(measured, QFontMetrics(TLFont::body()).height());
    }
    EXPECT_EQ(runs, 4);
    // Deleting the owner ends the following. The change to large after it leaves the count at
    // four; a callback that outlived its widget would make it five.
    delete owner;
    TLTextSizeRoot::setTextSize(TextSize(Case::large));
    test::runQueued();
    EXPECT_EQ(runs, 4);
}

TEST_F(TextSizeRoot, StoringTheSameSizeChangesNothing)
{
    storeTextSize(QStringLiteral("large"));
    QWidget window;
    auto *label = new TLLabel(QStringLiteral("Same"), TLFont::body(), TL::textPrimary, &window);
    const QFont before = label->font();
    // Large is already stored, so even after the queue has run the label's font equals the one it
    // had before.
    TLTextSizeRoot::setTextSize(TextSize(Case::large));
    test::runQueued();
    EXPECT_EQ(label->font(), before);
}

TEST_F(TextSizeRoot, BiggerAndSmallerStepFromTheCurrentSize)
{
    // At either end the command leaves the stored value as it is. With nothing stored, or an
    // unknown value, the step starts from large: smaller stores standard, and bigger stores
    // extraLarge over "xl".
    const struct {
        std::optional<QString> stored;
        void (*command)();
        std::optional<QString> after;
    } rows[] = {
        {"huge", TLTextSizeRoot::makeBigger, "huge"},
        {"standard", TLTextSizeRoot::makeSmaller, "standard"},
        {"large", TLTextSizeRoot::makeBigger, "extraLarge"},
        {std::nullopt, TLTextSizeRoot::makeSmaller, "standard"}, // nothing stored is large
        {"xl", TLTextSizeRoot::makeBigger, "extraLarge"},
    };
    for (const auto &row : rows) {
        storeTextSize(row.stored);
        row.command();
        EXPECT_EQ(TextSize::storedRawValue(), row.after)
            << row.stored.value_or("(none)").toStdString();
    }
    // Runs what the commands left queued, so that it does not carry over into a later test.
    QCoreApplication::processEvents();
}

// A size chosen (the picker, the View menu's keys) is said once the window shows it: nothing else
// tells a listener the text changed. The same size chosen again changes nothing and says nothing.
TEST_F(TextSizeRoot, ASizeChosenIsSaidOnceItShows)
{
    storeTextSize(QStringLiteral("standard"));
    // The size was stored directly and not through setTextSize, so the root is refreshed here,
    // before the log opens and counts what is said.
    TLTextSizeRoot::instance().refresh();
    QWidget window;
    window.setLayout(new QVBoxLayout);
    window.layout()->addWidget(counterContent());
    window.show();
    window.activateWindow();
    // A field takes keyboard focus only in an active window, so the test waits for activation
    // before setting it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.findChild<QLineEdit *>("field")->setFocus();
    test::runQueued();

    // Opened after the queue has run, so that events from showing and focusing the window are not
    // in it.
    test::AccessibleEventLog heard;
    TLTextSizeRoot::setTextSize(TextSize(Case::huge));
    ASSERT_TRUE(test::waitUntil([&] { return !heard.spoken().isEmpty(); }));
    // The wait ends at the first announcement; running the queue once more lets a second one
    // arrive, and comparing the whole list would then fail.
    test::runQueued();
    EXPECT_EQ(heard.spoken(), QStringList{"Text size: Huge"});

    heard.clear();
    // Here there is no event to wait for, so the queue is run and the log must still be empty.
    TLTextSizeRoot::setTextSize(TextSize(Case::huge));
    test::runQueued();
    EXPECT_EQ(heard.spoken(), QStringList());
    TLTextSizeRoot::makeSmaller();
    ASSERT_TRUE(test::waitUntil([&] { return !heard.spoken().isEmpty(); }));
    test::runQueued();
    EXPECT_EQ(heard.spoken(), QStringList{"Text size: Extra large"});
    // The root is one instance shared by the whole process, so the stored size is removed and the
    // root refreshed before later tests use it.
    storeTextSize(std::nullopt);
    TLTextSizeRoot::instance().refresh();
    test::runQueued();
}

class Picker : public DesignTest { };

TEST_F(Picker, ShowsTheStoredSizeAndNoneForAnUnknownOne)
{
    // Nothing stored selects large, but an unknown value selects no segment, even though text is
    // then scaled as large. The picker does not show a choice that was never made.
    const struct {
        std::optional<QString> stored;
        QString selected;
    } rows[] = {
        {"extraLarge", "extraLarge"},
        {std::nullopt, "large"},
        {"Large", ""},
        {"xl", ""},
    };
    for (const auto &row : rows) {
        storeTextSize(row.stored);
        // Built anew for each row, after the value is stored, so that it shows its starting choice
        // and not an update.
        TextSizePicker picker;
        EXPECT_EQ(picker.segments()->currentValue(), row.selected)
            << row.stored.value_or("(none)").toStdString();
    }
}

TEST_F(Picker, ChoosingASegmentSetsItsOwnWindowAtTheNewSize)
{
    storeTextSize(QStringLiteral("standard"));
    TextSizePicker picker;
    picker.show();
    QLabel *sample = picker.findChild<QLabel *>("textSizePicker.sample");
    EXPECT_EQ(sample->font().pixelSize(), 14);

    // A real click on the segment's button, whose object name ends in the raw value. The sample
    // has a base of 14, so it goes from 14 to 25 pixels in the very window that was clicked.
    QTest::mouseClick(picker.findChild<QAbstractButton *>("textSize.huge"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return sample->font().pixelSize() == 25; })); // 25.2
    EXPECT_EQ(picker.findChild<TLSegmented *>()->currentValue(), QStringLiteral("huge"));
    EXPECT_EQ(TextSize::storedRawValue(), QStringLiteral("huge"));
}

// The size changed by the View menu's keys while the picker shows: its choice follows.
TEST_F(Picker, FollowsASizeChangedElsewhere)
{
    storeTextSize(QStringLiteral("standard"));
    TextSizePicker picker;
    picker.show();
    TLTextSizeRoot::instance().refresh();
    ASSERT_EQ(picker.segments()->currentValue(), QStringLiteral("standard"));
    // One step up from standard is large, and the step down below returns to standard, so the
    // picker is seen to follow in both directions.
    TLTextSizeRoot::makeBigger();
    ASSERT_TRUE(test::waitUntil(
        [&] { return picker.segments()->currentValue() == QStringLiteral("large"); }));
    TLTextSizeRoot::makeSmaller();
    ASSERT_TRUE(test::waitUntil(
        [&] { return picker.segments()->currentValue() == QStringLiteral("standard"); }));
}

// Unpinned, fonts are made from the desktop's as installed families: an alias the desktop may
// name ("Sans Serif", "Monospace") is no family of Qt's own, and a font made from it is drawn
// through a fallback list of every font on the system. What the code font needs is letters that
// advance alike, not fontconfig's word for it: a monospaced family with a few glyphs of other
// widths (Noto Sans Mono, what "monospace" is on many desktops) has no spacing there, and Qt
// calls it proportional. It is checked whenever the machine has it.
TEST(DesignFonts, TheDesktopsFontsAreMadeFromInstalledFamilies)
{
    // The families are set for the whole process. The fonts needed are therefore made first, and
    // the test fonts are pinned again before the first check.
    TLFont::setFamilies(QString(), QString());
    const QFont standard = TLFont::body();
    const QFont desktopCode = TLFont::code();
    const QString unmarked = QStringLiteral("Noto Sans Mono");
    const bool hasUnmarked = QFontDatabase::hasFamily(unmarked);
    // Stays empty on a machine without the family; the checks below then skip it and a line is
    // printed to say so.
    std::optional<QFont> unmarkedCode;
    if (hasUnmarked) {
        TLFont::setFamilies(QString(), unmarked);
        unmarkedCode = TLFont::code();
    }
    pinTestFonts();
    const QStringList installed = QFontDatabase::families();
    for (const QFont &font : {standard, desktopCode}) {
        const QString family = font.families().value(0);
        EXPECT_TRUE(installed.contains(family)) << family.toStdString();
        // QFontInfo tells the family really matched. For an alias it would differ from the name
        // asked for.
        EXPECT_EQ(QFontInfo(font).family(), family);
    }
    if (unmarkedCode) {
        EXPECT_EQ(QFontInfo(*unmarkedCode).family(), unmarked);
        // The family is worth its own case only while Qt calls it proportional. If that changes,
        // this check says the case no longer adds anything.
        EXPECT_FALSE(QFontDatabase::isFixedPitch(unmarked)) << "no longer a case of its own";
    } else {
        std::cout << "Noto Sans Mono is not installed: the code font is checked as the desktop's\n";
    }
    for (const std::optional<QFont> &code : {std::optional(desktopCode), unmarkedCode}) {
        if (!code)
            continue;
        SCOPED_TRACE(code->families().value(0).toStdString());
        // Fractional metrics, because whole pixels could hide a small difference between advances.
        const QFontMetricsF metrics(*code);
        const qreal advance = metrics.horizontalAdvance(u'M');
        EXPECT_GT(advance, 0);
        // Narrow letters, a digit, a space, a full stop and a wide W must all advance exactly as M
        // does, or columns of code would not line up.
        for (const QChar letter : QStringLiteral("il0 .W")) {
            EXPECT_EQ(metrics.horizontalAdvance(letter), advance) << QString(letter).toStdString();
        }
    }
}

} // namespace text_size_test
} // namespace tolvane::test
