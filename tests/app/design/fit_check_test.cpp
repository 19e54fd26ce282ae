#include "tests/support/fit_check.h"

#include "app/design/elide.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/scroll.h"
#include "tests/support/design_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace tolvane::test {
namespace fit_check_test {

const QString longText = QStringLiteral("Assigned to Malik Osei, then to Ines Varga");

// A page of a fixed size with one label in a column, the case each test row varies.
class Page : public QWidget {
public:
    explicit Page(QSize size)
    {
        setObjectName(QStringLiteral("page"));
        setFixedSize(size);
        column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
    }
    QVBoxLayout *column;
};

TLLabel *label(const QString &text, const char *name)
{
    auto *made = new TLLabel(text, TLFont::body());
    made->setObjectName(QLatin1String(name));
    return made;
}

QStringList problems(QWidget &root)
{
    QStringList out;
    for (const FitFinding &finding : fitFindings(root))
        out.append(finding.path + u' ' + finding.problem);
    return out;
}

class FitCheckTest : public DesignTest { };

// One line that does not fit is cut unless it may end in "…"; a wrapping one is fine as long
// as it gets the height it needs.
TEST_F(FitCheckTest, AOneLineTextNarrowerThanItsHintIsCutUnlessItMayElide)
{
    const struct {
        const char *name;
        std::function<QWidget *()> make;
        QStringList expected;
    } rows[] = {
        {"a plain label", [] { return label(longText, "assignee"); },
            {QStringLiteral("page/assignee narrower")}},
        {"a label marked as one that may elide",
            [] {
                auto *made = label(longText, "assignee");
                TLElide::allow(made);
                return made;
            },
            {}},
        {"a label that elides itself",
            [] {
                auto *made = label(longText, "assignee");
                made->setElideMode(Qt::ElideRight);
                return made;
            },
            {}},
        {"a label that wraps",
            [] {
                auto *made = label(longText, "assignee");
                made->setWordWrap(true);
                return made;
            },
            {}},
        {"a tool button, which Qt cuts in the middle",
            [] {
                auto *made = new QToolButton;
                made->setObjectName(QStringLiteral("assignButton"));
                made->setText(longText);
                return made;
            },
            {QStringLiteral("page/assignButton narrower")}},
        {"a hidden label",
            [] {
                auto *made = label(longText, "assignee");
                made->hide();
                return made;
            },
            {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Page page(QSize(120, 200));
        page.column->addWidget(row.make());
        page.column->addStretch(1);
        page.show();
        EXPECT_EQ(problems(page), row.expected);
    }
}

TEST_F(FitCheckTest, AWrappingTextShorterThanItsLinesIsCut)
{
    Page page(QSize(120, 30));
    auto *made = label(longText, "assignee");
    made->setWordWrap(true);
    page.column->addWidget(made);
    page.show();
    // The page is too short for its column as well.
    const QList<FitFinding> findings = fitFindings(page);
    ASSERT_EQ(findings.size(), 2);
    EXPECT_EQ(findings.first().path, "page");
    const FitFinding &cut = findings.last();
    EXPECT_EQ(cut.path, "page/assignee");
    EXPECT_EQ(cut.problem, "shorter");
    EXPECT_EQ(cut.text, longText);
    EXPECT_EQ(cut.size, QSize(120, 30));
    EXPECT_EQ(cut.needed.height(), made->heightForWidth(120));
    EXPECT_FALSE(fitsWithoutCuts(page, QStringLiteral("short page")));
}

// A block wider than a column that scrolls down only is cut at its side (the draft card in the
// stage): nothing scrolls it into view. What scrolls out of sight down there is not cut.
TEST_F(FitCheckTest, WhatAScrollAreaCannotScrollIntoViewIsCut)
{
    const struct {
        const char *name;
        Qt::ScrollBarPolicy across;
        QSize card;
        QStringList expected;
    } rows[] = {
        {"too wide, no sideways scrolling", Qt::ScrollBarAlwaysOff, QSize(400, 100),
            {QStringLiteral("page/column/qt_scrollarea_viewport/card/note cut by "
                            "page/column/qt_scrollarea_viewport")}},
        {"too wide, scrolls sideways", Qt::ScrollBarAsNeeded, QSize(400, 100), {}},
        {"too tall, scrolls down", Qt::ScrollBarAlwaysOff, QSize(150, 900), {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Page page(QSize(200, 300));
        auto *column = new QScrollArea;
        column->setObjectName(QStringLiteral("column"));
        column->setHorizontalScrollBarPolicy(row.across);
        column->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        column->setWidgetResizable(true);
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("card"));
        card->setMinimumSize(row.card);
        auto *note = label(QStringLiteral("Pays the agent"), "note");
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->addStretch(1);
        cardColumn->addWidget(note, 0, Qt::AlignRight);
        column->setWidget(card);
        page.column->addWidget(column);
        page.show();
        QStringList found;
        for (const FitFinding &finding : fitFindings(page)) {
            if (finding.path.endsWith(QLatin1String("/note")))
                found.append(finding.path + u' ' + finding.problem);
        }
        EXPECT_EQ(found, row.expected);
    }
}

// The same block in the design's scroll area: the area asks for the width its content needs,
// so a layout never makes it narrower, and nothing is cut.
TEST_F(FitCheckTest, TheDesignsScrollAreaKeepsItsContentWhole)
{
    QWidget page;
    page.setObjectName(QStringLiteral("page"));
    auto *pageColumn = new QVBoxLayout(&page);
    auto *column = new TLScrollArea;
    auto *card = new QWidget;
    card->setMinimumSize(400, 100);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->addWidget(label(QStringLiteral("Pays the agent"), "note"), 0, Qt::AlignRight);
    column->setWidget(card);
    pageColumn->addWidget(column);
    page.resize(200, 300);
    page.show();
    EXPECT_TRUE(fitsWithoutCuts(page));
    EXPECT_GE(page.width(), 400);
}

// A window inside the tree (a sheet) is a check of its own; the text a finding quotes is the
// control's own.
TEST_F(FitCheckTest, WindowsInsideTheTreeAreLeftToTheirOwnCheck)
{
    Page page(QSize(300, 100));
    page.column->addWidget(label(QStringLiteral("Fine"), "fine"));
    auto *sheet = new QDialog(&page);
    sheet->setObjectName(QStringLiteral("sheet"));
    auto *sheetColumn = new QVBoxLayout(sheet);
    sheetColumn->addWidget(label(longText, "wide"));
    page.show();
    sheet->setFixedSize(60, 60);
    sheet->show();
    EXPECT_TRUE(fitsWithoutCuts(page));
    EXPECT_EQ(problems(*sheet), QStringList{QStringLiteral("sheet/wide narrower")});
}

// A settings card's caption stands its column's gap above the card, from its text. Where the
// column is given more height than its blocks take and the caption takes the rest, the caption's
// lines stand apart from the card by what is left over; a margin around its text keeps it apart
// all the same; room the page puts there on purpose does not count.
TEST_F(FitCheckTest, ACardsCaptionFartherAboveItsCardThanItsGapStandsApart)
{
    constexpr int gap = 10;
    constexpr int cardHeight = 60;
    const struct {
        const char *name;
        bool stretchBelow;   // the page's column takes the room left over
        bool spacerBetween;  // the card's own column puts room between caption and card
        const char *caption; // the caption's name
        int margins;         // the caption's contents margins, around its text in its box
        int labelMargin;     // the label's own margin, inside those
        int apartBy;         // the gap found, 0 where none is, -1 for the room left over
    } rows[] = {
        {"room left over taken below", true, false, "settingsCardCaption", 0, 0, 0},
        {"room left over given to the caption", false, false, "settingsCardCaption", 0, 0, -1},
        {"room put between on purpose", false, true, "settingsCardCaption", 0, 0, 0},
        {"a label that is no card's caption", false, false, "note", 0, 0, 0},
        {"margins around the caption's text", true, false, "settingsCardCaption", 4, 0, gap + 4},
        {"the label's own margin", true, false, "settingsCardCaption", 0, 3, gap + 3},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Page page(QSize(300, 200));
        auto *block = new QWidget;
        block->setObjectName(QStringLiteral("block"));
        auto *stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(gap);
        auto *caption = label(QStringLiteral("CREDIT"), row.caption);
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        caption->setContentsMargins(row.margins, row.margins, row.margins, row.margins);
        caption->setMargin(row.labelMargin);
        stack->addWidget(caption);
        if (row.spacerBetween)
            stack->addStretch(1);
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("settingsCard"));
        card->setFixedHeight(cardHeight);
        stack->addWidget(card);
        page.column->addWidget(block);
        if (row.stretchBelow)
            page.column->addStretch(1);
        page.show();

        const QList<FitFinding> findings = fitFindings(page);
        if (row.apartBy == 0) {
            EXPECT_TRUE(findings.isEmpty()) << fitsWithoutCuts(page).message();
            continue;
        }
        // Left over: all but the card and the caption's lines.
        const int apartBy = row.apartBy > 0
            ? row.apartBy
            : 200 - cardHeight - caption->heightForWidth(caption->width());
        ASSERT_EQ(findings.size(), 1) << fitsWithoutCuts(page).message();
        const FitFinding &found = findings.first();
        EXPECT_EQ(found.path, "page/block/settingsCardCaption");
        EXPECT_EQ(found.text, "CREDIT");
        EXPECT_EQ(found.problem, "stands apart from page/block/settingsCard");
        EXPECT_EQ(found.size, QSize(300, apartBy));
        EXPECT_EQ(found.needed, QSize(300, gap));
        EXPECT_EQ(found.toString().toStdString(),
            QStringLiteral("page/block/settingsCardCaption \"CREDIT\": stands apart from "
                           "page/block/settingsCard by %1, its column's gap is 10")
                .arg(apartBy)
                .toStdString());
    }
}

} // namespace fit_check_test
} // namespace tolvane::test
