// A text read whole against Qt's own layout of each of its paragraphs, over a corpus of the texts
// that have gone wrong: what is drawn (recorded from the painter, not read from the lines' model)
// holds every character once and in order, no line's ink leaves the room, the height is the
// lines drawn, and a paragraph short enough for Qt to lay out at once breaks where Qt breaks it.

#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/word_lines.h"

#include "tests/support/context_menu.h"
#include "tests/support/design_fixture.h"
#include "tests/support/drawn_text.h"
#include "tests/support/long_mail.h"
#include "tests/support/placed.h"
#include "tests/support/qt_lines.h"
#include "tests/support/scrolled_column.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace tolvane::test {
namespace word_lines_test {

struct Span {
    qsizetype start;
    qsizetype length;
    bool operator==(const Span &) const = default;
};

// Qt's lines of each paragraph (split at every line break), laid out as a document lays out a
// label's paragraph, and their height.
struct QtLines {
    QList<Span> lines;
    qreal height = 0;
};

bool breaks(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QtLines qtLines(const QString &text, const QFont &font, int width)
{
    QtLines laid;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !breaks(text[at]))
            continue;
        QTextLayout layout(text.sliced(start, at - start), font);
        laid.height = test::layOutAlone(layout, width, laid.height);
        for (int i = 0; i < layout.lineCount(); ++i)
            laid.lines.append(
                {start + layout.lineAt(i).textStart(), layout.lineAt(i).textLength()});
        if (at < text.size() && text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        start = at + 1;
    }
    return laid;
}

// A line's characters that have ink, in no order: Qt draws no run for a tab, a line break or the
// spaces a line ends in.
QString drawable(QStringView text)
{
    QString kept;
    for (const QChar c : text) {
        if (!c.isSpace() && !breaks(c))
            kept += c;
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

bool inkOutside(const QImage &image, int from, int to)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((x < from || x >= to) && qGray(row[x]) < 200)
                return true;
        }
    }
    return false;
}

// A text of `paragraphs` paragraphs of words drawn from `words`, joined by `joint`.
QString corpus(
    quint32 seed, const QStringList &words, const QString &joint, int paragraphs, int wordsEach)
{
    QRandomGenerator random(seed);
    QString text;
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0)
            text += QStringList{QStringLiteral("\n"), QStringLiteral("\r\n"),
                QStringLiteral("\u2028")}[random.bounded(3)];
        const int count = 1 + random.bounded(wordsEach);
        for (int w = 0; w < count; ++w) {
            if (w > 0)
                text += joint;
            text += words[random.bounded(words.size())];
        }
    }
    return text;
}

QString fromUtf16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

struct Class {
    const char *name;
    QString text;
};

QList<Class> classes()
{
    const QString space = QStringLiteral(" ");
    const QStringList latin = QStringLiteral(
        "Your order number is 4821 Please keep this mail. the parcel depot customs form signed")
                                  .split(u' ');
    QString isolate = QStringLiteral("The customer wrote ") + QChar(0x2067)
        + fromUtf16(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD ").repeated(12)
        + QChar(0x2069) + QStringLiteral(" and then ") + QChar(0x2066)
        + QStringLiteral("left to right inside ").repeated(5) + QChar(0x2069)
        + QStringLiteral(" and ") + QChar(0x2068) + fromUtf16(u"\u0645\u0631\u062D\u0628\u0627 ")
        + QChar(0x2069) + QStringLiteral(" end.");
    QString controls = QStringLiteral("a");
    for (const char16_t c : {u'\0', u'\a', u'\x1B', u'\x7F', char16_t(0x85), char16_t(0x9C),
             char16_t(0xD800), char16_t(0xDC00), char16_t(0xFFFF), char16_t(0x200B)}) {
        controls += QChar(c);
        controls += QStringLiteral("word ");
    }
    return {
        {"lines ending in digits",
            QStringLiteral("Your order number is 4821\nPlease keep this mail.\nTotal 12.40\n"
                           "Call +1 555 0100\r\nAt 10:31\nPlease keep this mail.\n4821\n\n12")
                .repeated(6)},
        {"words joined by no-break spaces", corpus(1, latin, QStringLiteral("\u00A0"), 6, 40)},
        {"words joined by narrow no-break spaces",
            corpus(2, latin, QStringLiteral("\u202F"), 6, 40)},
        {"tabs",
            corpus(3, latin + QStringList{QStringLiteral("\t"), QStringLiteral("a\tb")}, space, 8,
                30)},
        {"URLs and punctuation",
            corpus(4,
                {QStringLiteral("https://support.example.com/help/articles/4821?ref=mail&x=1"),
                    QStringLiteral("(see"), QStringLiteral("«this»!"), QStringLiteral("—"),
                    QStringLiteral("e-mail,"), QStringLiteral("/usr/local/share/"),
                    QStringLiteral("...;"), QStringLiteral("\"quoted\"")},
                space, 6, 25)},
        {"CJK",
            corpus(5,
                {fromUtf16(u"\u60A8\u7684\u8BA2\u5355\u53F7\u662F"), QStringLiteral("4821"),
                    fromUtf16(u"\u8BF7\u4FDD\u7559\u6B64\u90AE\u4EF6\u3002"),
                    fromUtf16(u"\u3053\u3093\u306B\u3061\u306F\u3001"),
                    fromUtf16(u"\uD55C\uAD6D\uC5B4 ")},
                QString(), 6, 30)},
        {"Thai and Devanagari",
            corpus(6,
                {fromUtf16(u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A"),
                    fromUtf16(u"\u0E01\u0E23\u0E38\u0E13\u0E32\u0E40\u0E01\u0E47\u0E1A"),
                    fromUtf16(u"\u0928\u092E\u0938\u094D\u0924\u0947"),
                    fromUtf16(u"\u0915\u0943\u092A\u092F\u093E \u0927\u094D\u092F\u093E\u0928")},
                QString(), 6, 30)},
        {"Hebrew and Arabic with marks",
            corpus(7,
                {fromUtf16(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD"),
                    fromUtf16(u"\u05E2\u05D5\u05DC\u05DD"),
                    fromUtf16(u"\u0643\u064E\u062A\u064E\u0628\u064E"), QStringLiteral("4821"),
                    fromUtf16(u"\u0627\u0644\u0633\u0651\u064E\u0644\u0627\u0645\u064F")},
                space, 6, 30)},
        {"emoji sequences and flags",
            corpus(8,
                {fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"),
                    fromUtf16(u"\U0001F1EB\U0001F1F7\U0001F1EF\U0001F1F5"),
                    fromUtf16(u"\U0001F44D\U0001F3FD"), QStringLiteral("ok"),
                    fromUtf16(u"\u2764\uFE0F")},
                space, 6, 30)},
        {"bidi isolates crossing a line", isolate + u'\n' + isolate},
        {"controls, NUL and lone surrogates", controls.repeated(8)},
        // Past what is laid out at once: in pieces split where a line may break.
        {"a long paragraph of no-break spaces",
            QStringLiteral("Your\u00A0order\u00A0number\u00A0is\u00A04821.\u00A0").repeated(200)},
        {"a long paragraph of words",
            corpus(9, latin, space, 1, 1).repeated(1) + space
                + QStringLiteral("Please keep this mail, order 4821. ").repeated(250)},
    };
}

// Every class at a few widths: what is drawn against the text and Qt's lines.
TEST(WordLines, DrawEveryCharacterInsideTheRoomAsQtLaysOutEachParagraph)
{
    const QFont font = TLFont::body();
    for (const Class &each : classes()) {
        SCOPED_TRACE(each.name);
        const TLWordLines lines(each.text, font, Qt::AlignLeft);
        for (const int width : {97, 233, 320}) {
            SCOPED_TRACE(width);
            const int count = lines.lineCount(width);
            const int height = lines.height(width);
            // Drawn whole, then recorded from the painter.
            DrawnText drawn(QSize(width, height));
            {
                QPainter painter(&drawn);
                lines.draw(painter, QPointF(0, 0), width, QRectF(), nullptr);
            }
            // Each line's characters drawn once, the lines in the text's order, each line from
            // where the one before ended and as tall as the text's height says.
            // A run of only spaces or tabs is drawn without ink.
            QList<QString> drawnLines = drawn.lines();
            drawnLines.removeIf([](const QString &line) { return drawable(line).isEmpty(); });
            int drawnIndex = 0;
            qsizetype end = 0;
            qreal bottom = 0;
            bool inOrder = true;
            for (int i = 0; i < count; ++i) {
                const LineSpan span = lines.line(width, i);
                while (end < span.start && breaks(each.text[end]))
                    ++end;
                inOrder = inOrder && span.start == end && span.rect.top() == bottom;
                end = span.start + span.length;
                bottom = span.rect.bottom();
                // A line Qt draws nothing of (blank, or only tabs) has no run.
                const QString expected
                    = drawable(QStringView(each.text).sliced(span.start, span.length));
                if (expected.isEmpty())
                    continue;
                ASSERT_LT(drawnIndex, drawnLines.size());
                EXPECT_EQ(drawable(drawnLines[drawnIndex]).toStdString(), expected.toStdString())
                    << "line " << i;
                ++drawnIndex;
                // Never inside a character.
                QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, each.text);
                characters.setPosition(span.start);
                EXPECT_TRUE(characters.isAtBoundary()) << "line " << i;
            }
            EXPECT_TRUE(inOrder);
            EXPECT_EQ(drawnIndex, drawnLines.size());
            while (end < each.text.size() && breaks(each.text[end]))
                ++end;
            EXPECT_EQ(end, each.text.size());
            EXPECT_EQ(height, int(std::ceil(bottom)));
            EXPECT_EQ(
                lines.lineAt(width, each.text.size()).start, lines.line(width, count - 1).start);

            // No ink left or right of the room.
            constexpr int margin = 24;
            QImage image(width + 2 * margin, height, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.setPen(Qt::black);
                lines.draw(painter, QPointF(margin, 0), width, QRectF(), nullptr);
            }
            EXPECT_FALSE(inkOutside(image, margin - 1, margin + width + 1));

            // Paragraphs Qt lays out at once break where Qt breaks them.
            bool short_ = true;
            for (const QStringView paragraph : QStringView(each.text).split(u'\n'))
                short_ = short_ && paragraph.size() < 2'000;
            if (short_) {
                const QtLines qt = qtLines(each.text, font, width);
                QList<Span> ours;
                for (int i = 0; i < count; ++i)
                    ours.append({lines.line(width, i).start, lines.line(width, i).length});
                EXPECT_EQ(ours, qt.lines);
                EXPECT_EQ(height, int(std::ceil(qt.height)));
            }
        }
    }
}

class ReadWhole : public DesignTest { };

// A label read whole paints every line of a long text: what its painter draws, counted.
TEST_F(ReadWhole, ALabelPaintsEveryLineOfALongText)
{
    const QString orders
        = QStringLiteral("Your order number is 4821\nPlease keep this mail.\n").repeated(225);
    QString noBreak
        = QStringLiteral("Your\u00A0order\u00A0number\u00A0is\u00A04821.\u00A0Please\u00A0keep"
                         "\u00A0this\u00A0mail.\u00A0");
    noBreak = noBreak.repeated(25'000 / noBreak.size() + 1).left(25'000);
    const struct {
        const char *name;
        QString text;
        int lines; // the lines drawn; 0: as many as it takes
    } cases[] = {
        {"450 lines ending in an order number and a sentence", orders.chopped(1), 450},
        {"25,000 characters joined by no-break spaces", noBreak, 0},
    };
    constexpr int width = 320;
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto *label = new TLLabel(each.text, TLFont::body());
        label->setWordWrap(true);
        label->setReadsWhole(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
        host.resize(width, 200);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        test::placeAt(*label, width);
        DrawnText drawn(label->size());
        label->render(&drawn);
        const QList<QString> lines = drawn.lines();
        if (each.lines > 0) {
            EXPECT_EQ(lines.size(), each.lines);
        }
        // Every character, in order.
        QString all;
        QString expected = each.text;
        expected.remove(u'\n');
        for (const QString &line : lines)
            all += line;
        EXPECT_EQ(all.size(), expected.size());
        EXPECT_TRUE(all == expected);
        // Each line's words end inside the label.
        const QFontMetricsF metrics(label->font());
        qreal widest = 0;
        for (const DrawnRun &run : drawn.runs()) {
            QString words = run.text;
            while (!words.isEmpty() && words.back().isSpace())
                words.chop(1);
            widest = std::max(widest, run.at.x() + metrics.horizontalAdvance(words));
        }
        EXPECT_LE(widest, label->width() + 0.5);
    }
}

// A text read whole, short or past what a selection takes in part, offers Copy and Select All on
// a right click; Copy copies what Select All selected.
// Drawn near its top, a long text lays out only the lines down to what is drawn and answers a
// likely height for the rest; drawn at its end, only the lines from its end up to what is drawn,
// drawn as all of it laid out draws them; read whole, it has all its lines and is as tall as they
// are.
TEST_F(ReadWhole, ALongTextLaysOutOnlyTheLinesItDraws)
{
    const QString text
        = QStringLiteral("Your order number is 4821\nPlease keep this mail.\n").repeated(2'000)
        + QStringLiteral("Zero\u200Bwidth\u200Bjoined words at its end, long enough to wrap.");
    const QFont font = TLFont::body();
    constexpr int width = 320;
    const QRectF view(0, 0, width, 400);
    const int exact = TLWordLines(text, font, Qt::AlignLeft).height(width);
    TLWordLines words(text, font, Qt::AlignLeft);
    QImage image(view.size().toSize(), QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        words.draw(painter, QPointF(0, 0), width, view, nullptr);
    }
    EXPECT_FALSE(words.hasWidth(width));
    EXPECT_GT(words.laidCharacters(width), 0);
    EXPECT_LT(words.laidCharacters(width), text.size() / 20);
    EXPECT_NEAR(words.likelyHeight(width), exact, exact / 10);
    // What the press rule looks at: the lines down to the view, the last of them reaching it.
    bool all = true;
    const std::vector<TLWordLines::LineSpan> near = words.linesTo(width, view.bottom(), &all);
    EXPECT_FALSE(all);
    ASSERT_FALSE(near.empty());
    EXPECT_GE(near.back().rect.bottom(), view.bottom());
    EXPECT_LT(near.size(), 100u);
    // Drawn at its end: laid out from the end up, only as far as the view reaches, and drawn as
    // all of it laid out draws there.
    QImage fromEnd(image.size(), QImage::Format_ARGB32);
    fromEnd.fill(Qt::white);
    {
        QPainter painter(&fromEnd);
        words.draw(
            painter, QPointF(0, view.height() - words.likelyHeight(width)), width, view, nullptr);
    }
    EXPECT_FALSE(words.hasWidth(width));
    EXPECT_TRUE(words.laidFromEnd(width));
    EXPECT_LT(words.laidCharacters(width), text.size() / 10);
    EXPECT_NEAR(words.likelyHeight(width), exact, exact / 10);
    // Read whole (a listener, a copy): every line, as tall as they are, the last where its
    // height ends.
    EXPECT_EQ(words.height(width), exact);
    EXPECT_TRUE(words.hasWidth(width));
    EXPECT_FALSE(words.laidFromEnd(width));
    EXPECT_EQ(words.likelyHeight(width), exact);
    const TLWordLines::LineSpan last = words.line(width, words.lineCount(width) - 1);
    EXPECT_TRUE(text.endsWith(text.mid(last.start, last.length)));
    EXPECT_GT(last.length, 0);
    EXPECT_LE(std::abs(last.rect.bottom() - exact), 1.0);
    QImage whole(image.size(), QImage::Format_ARGB32);
    whole.fill(Qt::white);
    {
        QPainter painter(&whole);
        words.draw(painter, QPointF(0, view.height() - exact), width, view, nullptr);
    }
    EXPECT_EQ(fromEnd, whole);
}

// A caret walking up a long text from its end, a line a step, meets each line as the text laid
// out whole has it, where that draws it: the lines laid out from the end a step at a time stand
// as one text, however many steps laid them (many hundreds of lines here), and a paint and the
// press rule's look at the view find them there.
TEST_F(ReadWhole, AWalkUpFromItsEndMeetsEachLineAsTheWholeTextHasIt)
{
    QString text;
    for (int i = 1; i <= 600; ++i) {
        text += QStringLiteral("Line %1: the parcel left the depot this morning.").arg(i);
        if (i % 3 == 0)
            text += QStringLiteral(" It reaches you on Friday, and the courier rings first.");
        text += u'\n';
    }
    const QFont font = TLFont::body();
    constexpr int width = 320;
    constexpr int view = 400;
    const TLWordLines whole(text, font, Qt::AlignLeft);
    const int exact = whole.height(width);
    const int count = whole.lineCount(width);
    ASSERT_GT(count, 700);
    // Shown at its end in its own height, as a long message opened at its end is.
    const TLWordLines words(text, font, Qt::AlignLeft);
    words.standsIn(width, exact);
    words.layOutTo(width, exact - view, exact, exact - view, exact);
    ASSERT_TRUE(words.laidFromEnd(width));
    qsizetype offset = text.size();
    for (int index = count - 1; index > 0; --index) {
        const TLWordLines::LineSpan line = words.lineNear(width, offset);
        const TLWordLines::LineSpan expected = whole.line(width, index);
        ASSERT_EQ(line.start, expected.start) << index;
        ASSERT_EQ(line.length, expected.length) << index;
        ASSERT_NEAR(line.rect.top(), expected.rect.top(), 0.01) << index;
        offset = line.start - 1;
        if (index == count - 600)
            break;
    }
    ASSERT_TRUE(words.laidFromEnd(width)) << "laid out whole before its start was reached";
    // The lines from the end, as the press rule reads them down to the view's foot.
    bool all = true;
    const std::vector<TLWordLines::LineSpan> seen = words.linesTo(width, exact, &all);
    EXPECT_FALSE(all);
    ASSERT_GE(seen.size(), 600u);
    for (std::size_t back = 1; back <= 600; ++back) {
        const TLWordLines::LineSpan &line = seen[seen.size() - back];
        const TLWordLines::LineSpan expected = whole.line(width, count - int(back));
        ASSERT_EQ(line.start, expected.start) << back;
        ASSERT_NEAR(line.rect.top(), expected.rect.top(), 0.01) << back;
    }
    // Drawn where the walk went, as all of it laid out draws there.
    const QRectF shown(0, 0, width, view);
    const double from = whole.line(width, count - 550).rect.top();
    QImage walked(shown.size().toSize(), QImage::Format_ARGB32);
    QImage laid(walked.size(), QImage::Format_ARGB32);
    for (auto [image, lines] : {std::pair(&walked, &words), std::pair(&laid, &whole)}) {
        image->fill(Qt::white);
        QPainter painter(image);
        lines->draw(painter, QPointF(0, -from), width, shown, nullptr);
    }
    EXPECT_EQ(walked, laid);
}

// What shows of a long text at its end, asked for before it is drawn there (the press rule looks
// as soon as a draft is brought into view), is laid out as drawing it would lay it out: from its
// end, the lines from its start and those from its end given, not all read.
TEST_F(ReadWhole, TheLinesAskedForAtItsEndAreLaidOutFromItsEnd)
{
    const QString text
        = QStringLiteral("Your order number is 4821\nPlease keep this mail.\n").repeated(2'000)
        + QStringLiteral("The end.");
    test::ScrolledColumn page;
    auto *label = new TLLabel(text, TLFont::body());
    label->setWordWrap(true);
    label->setReadsWhole(true);
    page.column->addWidget(label);
    page.window.resize(360, 400);
    page.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar *bar = page.scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
    const QRect shown = label->visibleRegion().boundingRect();
    ASSERT_FALSE(shown.isEmpty());
    bool all = true;
    const QList<TLWordLines::LineSpan> lines
        = label->readLinesTo(shown.top(), shown.bottom(), &all);
    EXPECT_FALSE(all);
    EXPECT_TRUE(label->laidFromEnd());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LT(lines.size(), 200);
    EXPECT_EQ(text.mid(lines.last().start, lines.last().length), QStringLiteral("The end."));
    EXPECT_GE(lines.last().rect.bottom(), shown.bottom());
}

TEST_F(ReadWhole, ARightClickOffersCopyAndSelectAll)
{
    const QString lines
        = QStringLiteral("Your order number is 4821\nPlease keep this mail.\n").repeated(300);
    for (const QString &text : {QStringLiteral("Your order number is 4821"), lines}) {
        SCOPED_TRACE(text.size());
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        auto *label = new TLLabel(text, TLFont::body());
        label->setWordWrap(true);
        label->setReadsWhole(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
        host.resize(320, 200);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        QGuiApplication::clipboard()->clear();
        EXPECT_TRUE(chooseFromContextMenu(label, QStringLiteral("Select All")));
        EXPECT_TRUE(chooseFromContextMenu(label, QStringLiteral("Copy")));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    }
}

// In a long e-mail read whole (past what Qt's selection takes in part), a part can be selected
// and copied alone: a double click takes the word under it, a press and a drag the characters
// between, Select All the whole; a press elsewhere drops it. The text's reader is told the same
// selection. No text document of it is ever made, and only the lines near the view are laid out.
TEST_F(ReadWhole, APartOfALongMailIsSelectedAndCopiedAlone)
{
    const QString last = QStringLiteral("Your order number is 48213-A, kind regards.");
    const QString text = test::longMail(last);
    ASSERT_GT(text.size(), TLBoundedText::readChars);
    test::ScrolledColumn page;
    auto *label = new TLLabel(text, TLFont::body());
    label->setWordWrap(true);
    label->setReadsWhole(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFocusPolicy(Qt::StrongFocus);
    page.column->addWidget(label);
    page.window.resize(420, 400);
    page.window.show();
    QApplication::setActiveWindow(&page.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
    QScrollBar *bar = page.scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    // Where the cursor before `offset` stands, on its line's middle.
    const auto pointAt = [&](qsizetype offset) {
        const TLWordLines::LineSpan line = label->readLineNear(offset);
        return QPoint(
            int(std::lround(label->readCursorX(offset, false))), int(line.rect.center().y()));
    };
    QAccessibleTextInterface *read = QAccessible::queryAccessibleInterface(label)->textInterface();
    ASSERT_NE(read, nullptr);
    const auto toldSelection = [&] {
        int start = 0;
        int end = 0;
        read->selection(0, &start, &end);
        return read->selectionCount() == 1 ? text.mid(start, end - start) : QString();
    };
    const auto copied = [&] {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    };
    const qsizetype order = text.indexOf(QStringLiteral("48213"));
    const qsizetype sentence = text.indexOf(last);

    QTest::mouseDClick(label, Qt::LeftButton, {}, pointAt(order + 2) + QPoint(1, 0));
    EXPECT_EQ(label->selectedText(), QStringLiteral("48213"));
    EXPECT_EQ(toldSelection(), QStringLiteral("48213"));
    EXPECT_EQ(copied(), QStringLiteral("48213"));

    const QString part = QStringLiteral("order number is 48213-A");
    const qsizetype from = text.indexOf(part);
    QTest::mousePress(label, Qt::LeftButton, {}, pointAt(from));
    const QPoint to = pointAt(from + part.size());
    QMouseEvent drag(QEvent::MouseMove, to, label->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(label, &drag);
    QTest::mouseRelease(label, Qt::LeftButton, {}, to);
    EXPECT_EQ(label->selectedText(), part);
    EXPECT_EQ(toldSelection(), part);
    EXPECT_EQ(copied(), part);

    QTest::mouseClick(label, Qt::LeftButton, {}, pointAt(sentence + 2));
    EXPECT_FALSE(label->hasSelectedText());
    EXPECT_EQ(read->selectionCount(), 0);
    EXPECT_EQ(copied(), QString());

    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(toldSelection(), text);
    EXPECT_EQ(copied(), text);

    for (const QTextDocument *document : label->findChildren<QTextDocument *>())
        EXPECT_LE(document->characterCount(), TLBoundedText::maxChars + 1);
    EXPECT_TRUE(label->laidFromEnd()) << "laid out from its top to its end";
}

} // namespace word_lines_test
} // namespace tolvane::test
