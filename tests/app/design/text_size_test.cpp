#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/segmented.h"
#include "app/design/text_size.h"
#include "app/design/text_size_picker.h"
#include "app/design/text_size_root.h"

#include "tests/support/design_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace tolvane::test {
namespace text_size_test {

using Case = TextSize::Case;

class TextSizeScaling : public DesignTest { };

TEST_F(TextSizeScaling, ScalesByTheStoredSizeRoundingTiesToEven)
{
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
    storeTextSize(QStringLiteral("xl"));
    EXPECT_EQ(TextSize::current(), TextSize(Case::large));
    EXPECT_EQ(TextSize::storedRawValue(), QStringLiteral("xl"));
}

TEST_F(TextSizeScaling, ANewValueIsReadAtTheNextCall)
{
    storeTextSize(QStringLiteral("standard"));
    EXPECT_EQ(TextSize::scaled(20), 20);
    storeTextSize(QStringLiteral("huge"));
    EXPECT_EQ(TextSize::scaled(20), 36);
}

TEST(TextSizeCases, RawValuesTitlesAndFactors)
{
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
    ASSERT_EQ(TextSize::allCases.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TextSize size(rows[i].value);
        EXPECT_EQ(TextSize::allCases[i], rows[i].value);
        EXPECT_EQ(size.rawValue(), QLatin1String(rows[i].raw));
        EXPECT_EQ(size.id(), size.rawValue());
        EXPECT_EQ(size.title(), QLatin1String(rows[i].title));
        EXPECT_DOUBLE_EQ(size.factor(), rows[i].factor);
        EXPECT_EQ(TextSize::fromRawValue(QLatin1String(rows[i].raw)), size);
    }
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
    const auto value = [](std::optional<TextSize> size) {
        return size ? std::optional<Case>(size->value()) : std::nullopt;
    };
    for (const auto &row : rows) {
        EXPECT_EQ(value(TextSize(row.value).smaller()), row.smaller);
        EXPECT_EQ(value(TextSize(row.value).bigger()), row.bigger);
    }
}

// A store: lives outside the windows' content, which only shows it.
class CounterStore : public QObject {
public:
    int count = 0;
};

// A window's content: the store's count in a label at body size, and a field to type into.
QWidget *counterContent(CounterStore *store)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *count = new TLLabel(QString::number(store->count), TLFont::body());
    count->setObjectName(QStringLiteral("count"));
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("field"));
    column->addWidget(count);
    column->addWidget(field);
    return content;
}

class TextSizeRoot : public DesignTest { };

TEST_F(TextSizeRoot, AChangeRebuildsEveryWindowAndKeepsStoresAndGeometry)
{
    storeTextSize(QStringLiteral("standard"));
    CounterStore store;
    store.count = 41;

    QMainWindow main;
    TLTextSizeRoot::install(&main, [&store] { return counterContent(&store); });
    main.setGeometry(40, 50, 700, 500);
    QWidget help;
    TLTextSizeRoot::install(&help, [&store] { return counterContent(&store); });
    help.setGeometry(100, 120, 400, 300);
    main.show();
    help.show();

    const QPointer<QWidget> oldMain = TLTextSizeRoot::content(&main);
    const QPointer<QWidget> oldHelp = TLTextSizeRoot::content(&help);
    ASSERT_TRUE(oldMain && oldHelp);
    EXPECT_EQ(oldMain->findChild<QLabel *>("count")->font().pixelSize(), 13);
    oldMain->findChild<QLineEdit *>("field")->setText(QStringLiteral("half-typed"));
    ++store.count;

    const QRect mainGeometry = main.geometry();
    const QRect helpGeometry = help.geometry();
    TLTextSizeRoot::setTextSize(TextSize(Case::huge));
    EXPECT_EQ(TLTextSizeRoot::content(&main), oldMain.data()) << "rebuilt before the event ended";
    ASSERT_TRUE(test::waitUntil([&] { return oldMain.isNull() && oldHelp.isNull(); }));

    for (QWidget *window : {static_cast<QWidget *>(&main), &help}) {
        QWidget *content = TLTextSizeRoot::content(window);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->findChild<QLabel *>("count")->font().pixelSize(), 23); // 13 x 1.8
        EXPECT_EQ(content->findChild<QLabel *>("count")->text(), QStringLiteral("42"));
        // What was typed carries over to the field of the same name in the same window.
        EXPECT_EQ(content->findChild<QLineEdit *>("field")->text(),
            window == &main ? QStringLiteral("half-typed") : QString());
    }
    EXPECT_EQ(main.geometry(), mainGeometry);
    EXPECT_EQ(help.geometry(), helpGeometry);
    EXPECT_EQ(store.count, 42);
    EXPECT_EQ(TextSize::storedRawValue(), QStringLiteral("huge"));
}

TEST_F(TextSizeRoot, StoringTheSameSizeRebuildsNothing)
{
    storeTextSize(QStringLiteral("large"));
    QWidget window;
    TLTextSizeRoot::install(&window, [] { return new QWidget; });
    const QPointer<QWidget> before = TLTextSizeRoot::content(&window);
    TLTextSizeRoot::setTextSize(TextSize(Case::large));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TLTextSizeRoot::content(&window), before.data());
}

TEST_F(TextSizeRoot, BiggerAndSmallerStepFromTheCurrentSize)
{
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
    QCoreApplication::processEvents();
}

class Picker : public DesignTest { };

TEST_F(Picker, ShowsTheStoredSizeAndNoneForAnUnknownOne)
{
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
        TextSizePicker picker;
        EXPECT_EQ(picker.segments()->currentValue(), row.selected)
            << row.stored.value_or("(none)").toStdString();
    }
}

TEST_F(Picker, ChoosingASegmentRebuildsItsOwnWindowAtTheNewSize)
{
    storeTextSize(QStringLiteral("standard"));
    QWidget window;
    TLTextSizeRoot::install(&window, [] { return new TextSizePicker; });
    window.show();
    const QPointer<QWidget> before = TLTextSizeRoot::content(&window);
    EXPECT_EQ(before->findChild<QLabel *>("textSizePicker.sample")->font().pixelSize(), 14);

    QTest::mouseClick(before->findChild<QAbstractButton *>("textSize.huge"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return before.isNull(); }));

    QWidget *after = TLTextSizeRoot::content(&window);
    EXPECT_EQ(after->findChild<QLabel *>("textSizePicker.sample")->font().pixelSize(), 25); // 25.2
    EXPECT_EQ(after->findChild<TLSegmented *>()->currentValue(), QStringLiteral("huge"));
    EXPECT_EQ(TextSize::storedRawValue(), QStringLiteral("huge"));
}

// Unpinned, fonts are made from the desktop's as installed families: an alias the desktop may
// name ("Sans Serif", "Monospace") is no family of Qt's own, and a font made from it is drawn
// through a fallback list of every font on the system.
TEST(DesignFonts, TheDesktopsFontsAreMadeFromInstalledFamilies)
{
    TLFont::setFamilies(QString(), QString());
    const QFont standard = TLFont::body();
    const QFont monospaced = TLFont::code();
    pinTestFonts();
    const QStringList installed = QFontDatabase::families();
    for (const QFont &font : {standard, monospaced}) {
        const QString family = font.families().value(0);
        EXPECT_TRUE(installed.contains(family)) << family.toStdString();
        EXPECT_EQ(QFontInfo(font).family(), family);
    }
    EXPECT_TRUE(QFontInfo(monospaced).fixedPitch());
}

} // namespace text_size_test
} // namespace tolvane::test
