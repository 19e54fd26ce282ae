#include "app/reports/report_pdf.h"

#include "app/design/figures/chart_layout.h"
#include "app/design/figures/report_chart_card.h"
#include "app/design/figures/ring_card.h"
#include "client/json/record.h"
#include "tests/app/reports/reports_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QtMath>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace tolvane {
namespace report_pdf_test {

// Enough of a PDF reader to check what a writer put in: objects, streams (inflated), the page's
// media box, and the text of the content streams read through each font's ToUnicode map.
class PdfReader {
public:
    explicit PdfReader(const QByteArray &bytes) : bytes_(bytes)
    {
        static const QRegularExpression object(QStringLiteral("(\\d+) 0 obj(.*?)endobj"),
            QRegularExpression::DotMatchesEverythingOption);
        const QString text = QString::fromLatin1(bytes);
        for (auto it = object.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            objects_.insert(match.captured(1).toInt(), match.captured(2).toLatin1());
        }
    }

    int count(const char *needle) const { return int(bytes_.count(needle)); }

    QList<QSizeF> mediaBoxes() const
    {
        static const QRegularExpression box(
            QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
        QList<QSizeF> boxes;
        for (auto it = box.globalMatch(QString::fromLatin1(bytes_)); it.hasNext();) {
            const auto match = it.next();
            boxes.append({match.captured(1).toDouble(), match.captured(2).toDouble()});
        }
        return boxes;
    }

    // The stream of object `id`, inflated when it is compressed.
    QByteArray stream(int id) const
    {
        const QByteArray object = objects_.value(id);
        const qsizetype start = object.indexOf("stream");
        const qsizetype end = object.lastIndexOf("endstream");
        if (start < 0 || end < 0)
            return {};
        qsizetype from = start + 6;
        if (object.at(from) == '\r')
            ++from;
        if (object.at(from) == '\n')
            ++from;
        QByteArray data = object.mid(from, end - from);
        if (!object.left(start).contains("/FlateDecode"))
            return data;
        // qUncompress wants the length in front; a generous guess grows as needed.
        return qUncompress(QByteArray::fromHex("01000000") + data);
    }

    // The page's text: every shown glyph mapped back to its characters, font by font.
    QString pageText() const
    {
        static const QRegularExpression fontRef(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
        static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
        static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
        QHash<QString, QHash<uint, QString>> maps;
        for (auto it = fontRef.globalMatch(QString::fromLatin1(bytes_)); it.hasNext();) {
            const auto match = it.next();
            const auto cmap
                = toUnicode.match(QString::fromLatin1(objects_.value(match.captured(2).toInt())));
            if (cmap.hasMatch())
                maps.insert(match.captured(1), unicodeMap(stream(cmap.captured(1).toInt())));
        }
        QString text;
        for (auto page = contents.globalMatch(QString::fromLatin1(bytes_)); page.hasNext();) {
            const QString content = QString::fromLatin1(stream(page.next().captured(1).toInt()));
            static const QRegularExpression token(
                QStringLiteral("/(F\\d+) [0-9.]+ Tf|<([0-9A-Fa-f]+)> Tj|\\bET\\b"));
            QString font;
            for (auto it = token.globalMatch(content); it.hasNext();) {
                const auto match = it.next();
                if (!match.captured(1).isEmpty()) {
                    font = match.captured(1);
                } else if (!match.captured(2).isEmpty()) {
                    const QString hex = match.captured(2);
                    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
                        text += maps.value(font).value(hex.mid(i, 4).toUInt(nullptr, 16));
                } else {
                    text += u'\n';
                }
            }
        }
        // The writer maps the space glyph to a tab.
        return text.replace(u'\t', u' ');
    }

private:
    static QHash<uint, QString> unicodeMap(const QByteArray &cmap)
    {
        QHash<uint, QString> map;
        const QString text = QString::fromLatin1(cmap);
        const auto character = [](const QString &hex) {
            QString out;
            for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
                out += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
            return out;
        };
        static const QRegularExpression single(
            QStringLiteral("<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)>\\s*$"),
            QRegularExpression::MultilineOption);
        static const QRegularExpression range(QStringLiteral(
            "<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)> (?:<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
        for (auto it = range.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            const uint first = match.captured(1).toUInt(nullptr, 16);
            const uint last = match.captured(2).toUInt(nullptr, 16);
            if (!match.captured(3).isEmpty()) {
                const uint base = match.captured(3).toUInt(nullptr, 16);
                for (uint code = first; code <= last; ++code)
                    map.insert(code, QString(QChar(char16_t(base + code - first))));
            } else {
                static const QRegularExpression item(QStringLiteral("<([0-9A-Fa-f]+)>"));
                uint code = first;
                for (auto items = item.globalMatch(match.captured(4)); items.hasNext(); ++code)
                    map.insert(code, character(items.next().captured(1)));
            }
        }
        for (auto it = single.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            map.insert(match.captured(1).toUInt(nullptr, 16), character(match.captured(2)));
        }
        return map;
    }

    QByteArray bytes_;
    QHash<int, QByteArray> objects_;
};

ReportPresentation shaped(const QByteArray &bytes)
{
    return ReportPresentation::make(JSONValue::fromJson(json::parse(bytes)),
        QStringLiteral("volume"), QLocale(QLocale::English, QLocale::UnitedStates),
        QTimeZone("Europe/Berlin"));
}

class ReportPdfTest : public ::testing::Test {
protected:
    void SetUp() override { TLAppearance::setSystemScheme(Scheme::dark); }
    void TearDown() override { TLAppearance::setSystemScheme(Scheme::light); }
    test::TempHome home_;
};

TEST_F(ReportPdfTest, OnePageAsTallAsTheBodyWithItsText)
{
    ReportPresentation report = shaped(test::results::line);
    report.emptyNote = "Figures count tickets in Berlin time.";
    const QString title = QStringLiteral("Ticket volume");

    const std::unique_ptr<QWidget> page = printablePage(report, title);
    ASSERT_EQ(page->width(), 760);
    const QWidget *body = page->findChild<QWidget *>("reportBody");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->geometry(), QRect(32, 32, 696, page->height() - 64));
    EXPECT_GT(body->height(), 300);
    // The picture of what went into the document, beside the document.
    QDir().mkpath(test::screenshotDir());
    const QString base = QDir(test::screenshotDir()).filePath("report-pdf-body");
    EXPECT_TRUE(page->grab().save(base + ".png"));

    const std::optional<QByteArray> pdf = renderReportPDF(report, title);
    ASSERT_TRUE(pdf.has_value());
    QFile file(base + ".pdf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*pdf);
    file.close();

    const PdfReader reader(*pdf);
    EXPECT_TRUE(pdf->startsWith("%PDF-"));
    EXPECT_TRUE(pdf->trimmed().endsWith("%%EOF"));
    EXPECT_EQ(reader.count("/Type /Page\n"), 1);
    EXPECT_EQ(reader.mediaBoxes(), (QList<QSizeF>{QSizeF(760, page->height())}));
    EXPECT_EQ(reader.mediaBoxes().value(0).height(), body->height() + 64);
    // No title or creator of ours; the writer names itself as producer, which it always does.
    EXPECT_TRUE(pdf->contains("/Title ()"));
    EXPECT_TRUE(pdf->contains("/Creator ()"));

    const QString text = reader.pageText();
    for (const char *shown : {"Ticket volume", "Figures count tickets in Berlin time.",
             "WHAT THESE FIGURES MEAN", "Resolved"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n"
                                                               << text.toStdString();
    }
    // Printable: no help button, no free-plan banner, no disclosure.
    EXPECT_FALSE(text.contains("Read how this works"));
    EXPECT_FALSE(text.contains("What these figures mean"));
    // The line's shade is an even wash: a fade into transparency comes out of the writer as a
    // solid block over the grid. A fade is written as a shading, an even wash as a fill.
    EXPECT_EQ(reader.count("/ShadingType"), 0);
}

// Whether `image` has ink of `color` within a pixel of `at`: a line through `at` 2 wide covers
// the pixel under it whole, and its neighbours in part.
bool inkNear(const QImage &image, const QPointF &at, const QColor &color)
{
    const QPoint centre(qFloor(at.x()), qFloor(at.y()));
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (!image.rect().contains(p))
                continue;
            const QColor seen = image.pixelColor(p);
            if (std::abs(seen.red() - color.red()) <= 40
                && std::abs(seen.green() - color.green()) <= 40
                && std::abs(seen.blue() - color.blue()) <= 40)
                return true;
        }
    }
    return false;
}

// The values of `card`'s chart, and the middle of each two neighbouring values, that `image`
// shows no ink of their series' colour on; `origin` is where the card's top left is in the image.
// Every label is a category of its own here, at the point's position.
QStringList offTheLine(const QImage &image, const ReportChartCard &card, const QPoint &origin)
{
    const ReportPresentation::Chart &chart = card.chart();
    const ChartPlan plan = chart.plan ? *chart.plan : chart.planned();
    const ChartValueAxis axis = chartValueAxis(plan.smallest, plan.largest);
    const QRectF area = card.plotArea().translated(origin);
    const double count = double(chart.points.size());
    const auto at = [&](double k, double v) {
        return QPointF(area.left() + (k + 0.5) * area.width() / count,
            area.top() + (axis.high - v) * area.height() / (axis.high - axis.low));
    };
    QStringList off;
    if (area.isEmpty())
        return {QStringLiteral("no plot")};
    for (qsizetype s = 0; s < chart.seriesNames.size(); ++s) {
        const QString &name = chart.seriesNames[s];
        const QColor color = TLSeries::all[std::size_t(chartSeriesSlot(s))].resolve(&card);
        std::optional<QPointF> before;
        for (qsizetype k = 0; k < chart.points.size(); ++k) {
            const std::optional<double> v = chart.points[k].value(name);
            if (!v)
                continue;
            const QPointF value(double(k), *v);
            if (!inkNear(image, at(value.x(), value.y()), color))
                off.append(name + u' ' + chart.points[k].label);
            if (before) {
                const QPointF middle = (*before + value) / 2;
                if (!inkNear(image, at(middle.x(), middle.y()), color))
                    off.append(name + QStringLiteral(" before ") + chart.points[k].label);
            }
            before = value;
        }
    }
    return off;
}

// A month of volume with no value on every odd day: each series' line runs through every value
// it has and across each missing day to the next value, on screen and on the PDF's page (a value
// between two missing days is no line of its own, yet it is on the series' line).
TEST_F(ReportPdfTest, ALineRunsThroughEveryValueOnScreenAndOnThePage)
{
    const ReportPresentation report = shaped(test::results::everyOtherDay());
    ASSERT_TRUE(report.chart.has_value());
    ASSERT_EQ(report.chart->points.size(), 30);
    ASSERT_EQ(report.chart->seriesNames, (QStringList{"New", "Resolved"}));
    const QString title = QStringLiteral("Ticket volume");

    ReportChartCard screen(*report.chart);
    screen.resize(696, screen.heightForWidth(696));
    screen.show();
    QCoreApplication::processEvents();
    if (!screen.chartView()->inherits("QChartView"))
        GTEST_SKIP() << "the chart library did not open";
    const QImage shown = screen.grab().toImage();
    const QStringList offScreen = offTheLine(shown, screen, QPoint());
    EXPECT_TRUE(offScreen.isEmpty()) << offScreen.join(", ").toStdString();

    // The page as the document draws it, played from its recording; the card's place on the
    // page from the same page laid out.
    const std::unique_ptr<QWidget> page = printablePage(report, title);
    const auto *card = page->findChild<ReportChartCard *>();
    ASSERT_NE(card, nullptr);
    const std::optional<ReportDrawing> drawing = drawReportPage(report, title);
    ASSERT_TRUE(drawing.has_value());
    ASSERT_EQ(drawing->size, page->size());
    QImage sheet(drawing->size, QImage::Format_RGB32);
    sheet.fill(Qt::magenta);
    QPainter painter(&sheet);
    playReportDrawing(painter, *drawing);
    painter.end();
    const QStringList offPage = offTheLine(sheet, *card, card->mapTo(page.get(), QPoint()));
    EXPECT_TRUE(offPage.isEmpty()) << offPage.join(", ").toStdString();

    QDir().mkpath(test::screenshotDir());
    const QString base = QDir(test::screenshotDir()).filePath("report-pdf-gaps");
    EXPECT_TRUE(sheet.save(base + ".png"));
    EXPECT_TRUE(shown.save(QDir(test::screenshotDir()).filePath("report-chart-gaps.png")));
    const std::optional<QByteArray> pdf = writeReportPDF(*drawing);
    ASSERT_TRUE(pdf.has_value());
    QFile file(base + ".pdf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*pdf);
}

// The document is 72 dpi, the recording the screen's: played there, the page still fills the sheet
// to its margins (else it shrinks into the top left three quarters of it).
TEST_F(ReportPdfTest, TheRecordedPageFillsADeviceOfAnotherResolution)
{
    const std::optional<ReportDrawing> drawing
        = drawReportPage(shaped(test::results::line), QStringLiteral("Ticket volume"));
    ASSERT_TRUE(drawing.has_value());
    QImage sheet(drawing->size, QImage::Format_RGB32);
    constexpr double inchesPerMetre = 1 / 0.0254;
    sheet.setDotsPerMeterX(qRound(72 * inchesPerMetre));
    sheet.setDotsPerMeterY(qRound(72 * inchesPerMetre));
    ASSERT_EQ(sheet.logicalDpiX(), 72);
    sheet.fill(Qt::magenta);
    QPainter painter(&sheet);
    playReportDrawing(painter, *drawing);
    painter.end();
    // Whatever the page drew, it drew to the sheet's far corner: its background fills it all.
    EXPECT_NE(sheet.pixelColor(sheet.width() - 2, sheet.height() - 2), QColor(Qt::magenta));
    EXPECT_NE(sheet.pixelColor(sheet.width() - 2, 2), QColor(Qt::magenta));
    EXPECT_NE(sheet.pixelColor(2, sheet.height() - 2), QColor(Qt::magenta));
}

TEST_F(ReportPdfTest, EmptyAndLongReportsStayOnePage)
{
    const std::optional<QByteArray> empty = renderReportPDF(shaped(test::results::empty), "Empty");
    ASSERT_TRUE(empty.has_value());
    const PdfReader emptyReader(*empty);
    EXPECT_EQ(emptyReader.count("/Type /Page\n"), 1);
    ASSERT_EQ(emptyReader.mediaBoxes().size(), 1);
    EXPECT_EQ(emptyReader.mediaBoxes().first().width(), 760);
    EXPECT_TRUE(emptyReader.pageText().contains("Nothing in this period"));

    // 600 rows: 200 drawn, on one tall page.
    QByteArray rows;
    for (int i = 0; i < 600; ++i) {
        rows += QByteArray(i ? "," : "") + R"({"question":"Question )" + QByteArray::number(i)
            + R"(","asked":)" + QByteArray::number(i % 7) + R"(,"answered":1})";
    }
    const std::optional<QByteArray> longReport
        = renderReportPDF(shaped(R"({"result":{"questions":[)" + rows + "]}}"), "Long");
    ASSERT_TRUE(longReport.has_value());
    const PdfReader reader(*longReport);
    EXPECT_EQ(reader.count("/Type /Page\n"), 1);
    ASSERT_EQ(reader.mediaBoxes().size(), 1);
    EXPECT_GT(reader.mediaBoxes().first().height(), 200 * 20);
    const QString text = reader.pageText();
    EXPECT_TRUE(text.contains("Question 199"));
    EXPECT_FALSE(text.contains("Question 200"));
}

// A long two-column list: the page draws its first 200 bars and rows, as many as for 200 rows,
// and its document is written from the recorded page on a worker. How long it takes is the
// benchmark's to say; here, that what is built stays bounded.
TEST_F(ReportPdfTest, AFiveThousandRowListBuildsABoundedPageAndDocument)
{
    QByteArray rows;
    for (int i = 0; i < 5000; ++i) {
        rows += QByteArray(i ? "," : "") + R"({"question":"Question )" + QByteArray::number(i)
            + R"(","asked":)" + QByteArray::number(5000 - i) + "}";
    }
    const ReportPresentation report = shaped(R"({"result":{"unanswered":[)" + rows + "]}}");
    ASSERT_TRUE(std::holds_alternative<ReportPresentation::Bars>(report.visual()));
    const std::unique_ptr<QWidget> page = printablePage(report, "Long list");
    const QList<HBarList *> lists = page->findChildren<HBarList *>();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.first()->bars().size(), 200);
    EXPECT_EQ(lists.first()->bars().first().label, "Question 0");
    EXPECT_EQ(lists.first()->bars().last().label, "Question 199");

    std::optional<ReportDrawing> drawing = drawReportPage(report, "Long list");
    ASSERT_TRUE(drawing.has_value());
    QFuture<std::optional<QByteArray>> writing
        = QtConcurrent::run([drawing = std::move(*drawing)] { return writeReportPDF(drawing); });
    ASSERT_TRUE(test::waitUntil([&] { return writing.isFinished(); }, 60'000));
    const std::optional<QByteArray> pdf = writing.result();
    ASSERT_TRUE(pdf.has_value());
    const PdfReader reader(*pdf);
    EXPECT_EQ(reader.count("/Type /Page\n"), 1);
    const QString text = reader.pageText();
    EXPECT_TRUE(text.contains("Question 199"));
    EXPECT_FALSE(text.contains("Question 200"));
    EXPECT_FALSE(text.contains("Question 4999"));
}

} // namespace report_pdf_test
} // namespace tolvane
