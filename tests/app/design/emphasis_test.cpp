#include "app/design/emphasis.h"
#include "app/design/font.h"
#include "app/design/label.h"

#include "tests/app/design/design_fixture.h"

#include <QtGui/QTextDocument>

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

TEST_F(EmphasizedLabel, PlainLabelsShowMarkupAsTyped)
{
    TLLabel label(QStringLiteral("<b>Service</b> text"), TLFont::body());
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST_F(EmphasizedLabel, ElidingLabelsCutWithAnEllipsisAndKeepTheirText)
{
    const QString longText = QStringLiteral("Northwind Traders International Customer Care");
    struct Case {
        const char *name;
        QString text;
        Qt::TextElideMode mode;
        int width;
        bool wrap;
        const char *shown; // nullptr: cut with an ellipsis where the mode says
    };
    const Case cases[] = {
        {"fits", QStringLiteral("Seven"), Qt::ElideRight, 160, false, "Seven"},
        {"right", longText, Qt::ElideRight, 120, false, nullptr},
        {"middle", longText, Qt::ElideMiddle, 120, false, nullptr},
        {"line break", QStringLiteral("Refund\nplease"), Qt::ElideRight, 300, false,
            "Refund please"},
        {"wrapping", longText, Qt::ElideRight, 120, true, nullptr},
        {"no elision", longText, Qt::ElideNone, 120, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *label = new TLLabel(c.text, TLFont::body(), TL::textPrimary, &window);
        label->setElideMode(c.mode);
        label->setWordWrap(c.wrap);
        label->setGeometry(0, 0, c.width,
            label->heightForWidth(c.width) > 0 ? label->heightForWidth(c.width)
                                               : label->sizeHint().height());
        window.resize(c.width, label->height());
        window.show();
        // What assistive technology reads stays whole.
        EXPECT_EQ(label->text(), c.text);
        const QString shown = label->shownText();
        if (c.wrap || c.mode == Qt::ElideNone) {
            EXPECT_EQ(shown, c.text);
            EXPECT_EQ(label->minimumSizeHint(), label->QLabel::minimumSizeHint());
            continue;
        }
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), c.width);
        EXPECT_FALSE(shown.contains(u'\n'));
        EXPECT_EQ(label->sizeHint().height(), label->fontMetrics().height());
        EXPECT_LT(label->minimumSizeHint().width(), label->fontMetrics().horizontalAdvance(shown));
        if (c.shown) {
            EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        } else {
            ASSERT_TRUE(shown.contains(u'\u2026'));
            EXPECT_EQ(shown.endsWith(u'\u2026'), c.mode == Qt::ElideRight);
        }
        // It draws exactly what a plain label of the shown text draws.
        TLLabel plain(shown, TLFont::body(), TL::textPrimary, &window);
        plain.setGeometry(label->geometry());
        plain.show();
        EXPECT_EQ(label->grab().toImage(), plain.grab().toImage());
    }
}

} // namespace emphasis_test
} // namespace tolvane::test
