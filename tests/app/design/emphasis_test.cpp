#include "app/design/elide.h"
#include "app/design/emphasis.h"
#include "app/design/font.h"
#include "app/design/label.h"

#include "tests/support/design_fixture.h"
#include "tests/support/screenshot.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

namespace tolvane::test {
namespace emphasis_test {

struct Run {
    const char *text;
    bool strong = false;
    bool emphasis = false;
};

QList<TLTextRun> runsOf(std::initializer_list<Run> runs)
{
    QList<TLTextRun> list;
    for (const Run &run : runs)
        list.append({QString::fromUtf8(run.text), run.strong, run.emphasis});
    return list;
}

std::string describe(const QList<TLTextRun> &runs)
{
    std::string out;
    for (const TLTextRun &run : runs)
        out += std::string(run.strong ? "S" : "") + (run.emphasis ? "E" : "") + "["
            + run.text.toStdString() + "] ";
    return out;
}

TEST(EmphasizedText, ReadsStrongAndEmphasisRunsAndNothingElse)
{
    const struct {
        const char *format;
        QStringList arguments;
        QList<TLTextRun> runs;
    } rows[] = {
        {"No markup at all.", {}, runsOf({{"No markup at all."}})},
        {"Approve **3 drafts** in **Approvals**.", {},
            runsOf({{"Approve "}, {"3 drafts", true}, {" in "}, {"Approvals", true}, {"."}})},
        {"An *italic* word", {}, runsOf({{"An "}, {"italic", false, true}, {" word"}})},
        {"a **b *c* d** e", {},
            runsOf({{"a "}, {"b ", true}, {"c", true, true}, {" d", true}, {" e"}})},
        {"***both***", {}, runsOf({{"both", true, true}})},
        // Delimiters that cannot pair are text.
        {"2 * 3 * 4", {}, runsOf({{"2 * 3 * 4"}})},
        {"**unclosed and *open", {}, runsOf({{"**unclosed and *open"}})},
        {"** spaced **", {}, runsOf({{"** spaced **"}})},
        {"****", {}, runsOf({{"****"}})},
        {"\\*\\*not strong\\*\\*", {}, runsOf({{"**not strong**"}})},
        {"\\**a*", {}, runsOf({{"*"}, {"a", false, true}})},
        // Other markup is shown as typed.
        {"<b>tag</b> [link](https://x.test) &amp; `code`", {},
            runsOf({{"<b>tag</b> [link](https://x.test) &amp; `code`"}})},
        // Arguments are inserted after reading: their markup is text.
        {"**%1** is waiting", {"<i>Acme</i> **now**"},
            runsOf({{"<i>Acme</i> **now**", true}, {" is waiting"}})},
        {"%2 of %1", {"ten", "two"}, runsOf({{"two of ten"}})},
        {"100% sure, %3 missing", {"a"}, runsOf({{"100% sure, %3 missing"}})},
        {"", {}, {}},
    };
    for (const auto &row : rows) {
        const QList<TLTextRun> runs = emphasizedText(QString::fromUtf8(row.format), row.arguments);
        EXPECT_EQ(runs, row.runs) << row.format << " gave " << describe(runs);
    }
}

TEST(EmphasizedText, RichTextEscapesEveryRunAndColoursOnlyStrongOnes)
{
    const QColor accent = TL::accentText.resolve(Scheme::light);
    const QString html
        = emphasizedHtml(emphasizedText(QStringLiteral("**%1** and *%2* & <b>x</b>"),
                             {QStringLiteral("<script>alert(1)</script>"), QStringLiteral("a  b")}),
            accent);

    QTextDocument document;
    document.setHtml(html);
    EXPECT_EQ(
        document.toPlainText(), QStringLiteral("<script>alert(1)</script> and a  b & <b>x</b>"));
    EXPECT_FALSE(html.contains(QLatin1String("<script>")));
    EXPECT_EQ(html.count(accent.name(QColor::HexArgb)), 1);
    EXPECT_TRUE(html.contains(QLatin1String("<i>a  b</i>")));
}

class EmphasizedLabel : public DesignTest { };

TEST_F(EmphasizedLabel, StrongRunsFollowTheScheme)
{
    TLEmphasizedLabel label(QStringLiteral("Approve **%1**"), {QStringLiteral("<b>3</b>")},
        TL::accentText, TLFont::body());
    EXPECT_TRUE(label.text().contains(TL::accentText.resolve(Scheme::light).name(QColor::HexArgb)));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), TL::textPrimary.resolve(Scheme::light));

    TLAppearance::setSystemScheme(Scheme::dark);
    EXPECT_TRUE(label.text().contains(TL::accentText.resolve(Scheme::dark).name(QColor::HexArgb)));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), TL::textPrimary.resolve(Scheme::dark));
    EXPECT_TRUE(label.text().contains(QLatin1String("&lt;b&gt;3&lt;/b&gt;")));
}

// A value that is one word longer than a line (a name of 300 letters) wraps anywhere in it: it
// never holds its label, and the page around it, as wide as the word. A reader hears the value
// as it is, without the breaks.
TEST_F(EmphasizedLabel, AWordLongerThanALineWrapsAnywhere)
{
    const QString name = QStringLiteral("ab").repeated(150);
    TLEmphasizedLabel label(QStringLiteral("Assigned to **%1**"), {name}, TL::textPrimary,
        TLFont::body(), TL::textSecondary);
    label.setWordWrap(true);
    EXPECT_LT(label.minimumSizeHint().width(), 10 * label.fontMetrics().averageCharWidth());
    const int oneLine = label.fontMetrics().lineSpacing();
    EXPECT_GT(label.heightForWidth(200), 4 * oneLine);
    EXPECT_EQ(label.accessibleName(), QStringLiteral("Assigned to ") + name);

    // Words of ordinary length keep their breaks where they are.
    TLEmphasizedLabel ordinary(QStringLiteral("Assigned to **%1**"), {QStringLiteral("Malik Osei")},
        TL::textPrimary, TLFont::body(), TL::textSecondary);
    EXPECT_TRUE(ordinary.accessibleName().isEmpty());
    EXPECT_FALSE(ordinary.text().contains(QChar(0x200B)));
}

// The label measures itself on a document of its own, laid out once a width: every size it gives
// is the one Qt's label gives for the same text, wrapped or not, across a change of its font.
TEST_F(EmphasizedLabel, MeasuresAsQtsLabelDoes)
{
    struct Case {
        const char *name;
        QString value;
        bool wraps;
        int margin;
    };
    const Case cases[] = {
        {"short", QStringLiteral("Malik Osei"), false, 0},
        {"short, wrapping", QStringLiteral("Malik Osei"), true, 0},
        {"words, wrapping, margin", QStringLiteral("Malik Osei of the night shift ").repeated(6),
            true, 3},
        {"one long word, wrapping", QStringLiteral("ab").repeated(150), true, 0},
        {"right to left",
            QString::fromUtf16(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD ").repeated(40), true,
            0},
        {"lines, not wrapping", QStringLiteral("first\nsecond line\nthird"), false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TLEmphasizedLabel label(QStringLiteral("Assigned to **%1**"), {c.value}, TL::textPrimary,
            TLFont::body(), TL::textSecondary);
        label.setWordWrap(c.wraps);
        label.setMargin(c.margin);
        for (const bool larger : {false, true}) {
            if (larger) {
                QFont font = label.font();
                font.setPixelSize(font.pixelSize() + 7);
                label.setFont(font);
            }
            QLabel qt(label.text());
            qt.setTextFormat(Qt::RichText);
            qt.setFont(label.font());
            qt.setWordWrap(c.wraps);
            qt.setMargin(c.margin);
            EXPECT_EQ(label.sizeHint(), qt.sizeHint());
            EXPECT_EQ(label.minimumSizeHint(), qt.minimumSizeHint());
            for (const int width : {0, 60, 150, 420, QWIDGETSIZE_MAX})
                EXPECT_EQ(label.heightForWidth(width), qt.heightForWidth(width)) << width;
        }
    }
}

TEST_F(EmphasizedLabel, PlainLabelsShowMarkupAsTyped)
{
    TLLabel label(QStringLiteral("<b>Service</b> text"), TLFont::body());
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

class Labels : public DesignTest { };

// A short text that may wrap is laid out on one line wherever it fits: Qt's own hint for a
// wrapping label would break "Assigned to Malik / Osei" beside a stretch although it fits.
TEST_F(Labels, AShortWrappingTextAsksForOneLine)
{
    const QString text = QStringLiteral("Assigned to Malik Osei");
    QWidget row;
    auto *line = new QHBoxLayout(&row);
    auto *ours = new TLLabel(text, TLFont::body());
    ours->setWordWrap(true);
    line->addWidget(ours);
    auto *plain = new QLabel(text);
    plain->setFont(TLFont::body());
    plain->setWordWrap(true);
    line->addWidget(plain);
    line->addStretch(1);
    row.resize(1000, 200);
    row.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int oneLine = QFontMetrics(TLFont::body()).height();
    EXPECT_EQ(ours->heightForWidth(ours->width()), oneLine);
    EXPECT_GT(plain->heightForWidth(plain->width()), oneLine); // the fault it replaces
    // Where the room is short it still wraps.
    EXPECT_GT(ours->heightForWidth(ours->minimumSizeHint().width()), oneLine);
}

// A label that may end in "…" draws what fits and asks for no more than the "…".
TEST_F(Labels, ElidingLabelsDrawTheStartOfTheirText)
{
    const QString text = QStringLiteral("Can I change my subscription box flavours?");
    TLLabel label(text, TLFont::body());
    EXPECT_FALSE(TLElide::allowed(&label));
    label.setElideMode(Qt::ElideRight);
    EXPECT_TRUE(TLElide::allowed(&label));
    EXPECT_EQ(label.text(), text);
    EXPECT_LT(label.minimumSizeHint().width(), QFontMetrics(TLFont::body()).height());
    EXPECT_EQ(label.sizeHint(), TLLabel(text, TLFont::body()).sizeHint());
    label.resize(120, label.sizeHint().height());
    const QString shown = label.fontMetrics().elidedText(text, Qt::ElideRight, 120);
    ASSERT_TRUE(shown.endsWith(u'\u2026'));
    TLLabel drawn(shown, TLFont::body());
    drawn.resize(label.size());
    EXPECT_EQ(render(label, Scheme::light), render(drawn, Scheme::light));
}

// A label limited to one line shows one line whatever its text holds: a line break (or a line or
// paragraph separator) as a space, and of a long value only what its width can show, ending in
// "…" where it elides, even where the rest has no width at all.
TEST_F(Labels, AOneLineLabelShowsOneLineWhateverItsTextHolds)
{
    const QString zeroWidth = QString(QChar(0x200B)).repeated(100'000);
    const QString broken = QStringLiteral("ab\n").repeated(100'000 / 3 + 1).left(100'000);
    const struct {
        const char *name;
        QString text;
        QString shown; // at a width that holds it, where it fits
        Qt::TextElideMode mode;
    } rows[] = {
        {"an address with a line break", QStringLiteral("harbor-tea@in\n.tolvane.test"),
            QStringLiteral("harbor-tea@in .tolvane.test"), Qt::ElideNone},
        {"every kind of break", QStringLiteral("a\r\nb\rc\u2028d\u2029e\u0085f\u000Bg"),
            QStringLiteral("a b c d e f g"), Qt::ElideNone},
        {"an eliding label's break", QStringLiteral("Refund\nplease"),
            QStringLiteral("Refund please"), Qt::ElideRight},
        {"100,000 characters of lines", broken, {}, Qt::ElideNone},
        {"100,000 characters of lines, elided", broken, {}, Qt::ElideRight},
        {"100,000 characters of lines, elided at the start", broken, {}, Qt::ElideLeft},
        {"100,000 zero-width spaces, elided", zeroWidth, {}, Qt::ElideRight},
    };
    const auto breaks = [](const QString &text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) {
            return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029)
                || c == QChar(0x85) || c == QChar(0x0B);
        });
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TLLabel label(row.text, TLFont::body());
        label.setOneLine(true);
        label.setElideMode(row.mode);
        EXPECT_EQ(label.text(), row.text);
        EXPECT_EQ(label.sizeHint().height(), QFontMetrics(TLFont::body()).height());
        EXPECT_EQ(label.minimumSizeHint().height(), QFontMetrics(TLFont::body()).height());
        label.resize(
            row.shown.isEmpty() ? 300 : label.sizeHint().width(), label.sizeHint().height());
        const QString shown = label.shownText();
        EXPECT_FALSE(breaks(shown)) << shown.left(80).toStdString();
        if (!row.shown.isEmpty()) {
            EXPECT_EQ(shown, row.shown);
            EXPECT_EQ(
                label.sizeHint().width(), TLLabel(row.shown, TLFont::body()).sizeHint().width());
        } else {
            // Only what the width can show, and "…" where it elides.
            EXPECT_LT(shown.size(), 4'096);
            EXPECT_EQ(shown.contains(QChar(0x2026)), row.mode != Qt::ElideNone);
            if (row.mode != Qt::ElideNone) {
                EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), 300);
            }
        }
        EXPECT_FALSE(render(label, Scheme::light).isNull());
    }
}

} // namespace emphasis_test
} // namespace tolvane::test
