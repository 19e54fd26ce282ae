// The inbox list with 10,000 tickets from the cache: the time to the first painted frame, the
// time to paint one frame while scrolling, and the memory the loaded list adds, each beside a
// baseline measured in the same run (decoding the same tickets alone; an empty list view).
// Also a 100,000-character address, one word, in a label that breaks words: its first frame and
// one mouse move while selecting, beside the same text in an ordinary wrapping label. And a copy
// row's value of 100,008 characters, two lines set smaller before they are cut: its height for a
// width, its first frame and a repaint, beside the label that breaks words with the same text. And
// the copy row itself given a value of 100,000 characters with a line break after every two: its
// first frame and a repaint, beside the row with the long key.

#include "app/design/error_banner.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/inbox/ticket_list.h"
#include "app/settings/admin_style.h"
#include "app/settings/install_page.h"
#include "client/api_client.h"
#include "client/json/record.h"
#include "core/session/context_box.h"
#include "core/stores/inbox_store.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtNetwork/QNetworkAccessManager>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

using namespace tolvane;

constexpr int benchTickets = 10'000;

QList<Ticket> benchList()
{
    const char *const sources[] = {"email", "chat", "slack", "discord", "widget"};
    const char *const priorities[] = {"urgent", "high", "normal", "low"};
    QList<Ticket> out;
    out.reserve(benchTickets);
    for (int i = 0; i < benchTickets; ++i) {
        Ticket ticket;
        ticket.id = i + 1;
        ticket.subject = QStringLiteral("Order %1 has not arrived yet, can you check?").arg(i);
        ticket.status = i % 7 == 0 ? QStringLiteral("closed") : QStringLiteral("active");
        ticket.priority = QString::fromLatin1(priorities[i % 4]);
        ticket.source = QString::fromLatin1(sources[i % 5]);
        ticket.customer = Customer{
            i, QStringLiteral("Customer %1").arg(i), QStringLiteral("c%1@example.com").arg(i)};
        if (i % 3)
            ticket.assignee = Assignee{12, QStringLiteral("Ann Lee"), std::nullopt};
        ticket.lastMessageAt = QStringLiteral("2024-05-01T10:00:00.000Z");
        ticket.updatedAt = ticket.lastMessageAt;
        out.append(ticket);
    }
    return out;
}

// Bytes the process holds on its heap now. The resident set would not show it: memory freed by
// the benchmarks before is reused without growing it.
qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

struct BenchWorld {
    BenchWorld()
        : context(std::make_shared<ContextBox>(
            QUrl(QStringLiteral("http://127.0.0.1:1")), QStringLiteral("0"))),
          client(context, &network),
          cache(dir.path() + QStringLiteral("/cache"))
    {
        cache.write(benchList(), QString::fromLatin1(InboxStore::cacheKey));
    }

    QTemporaryDir dir;
    QNetworkAccessManager network;
    std::shared_ptr<ContextBox> context;
    APIClient client;
    DiskCache cache;
};

BenchWorld &benchWorld()
{
    static BenchWorld world;
    return world;
}

// A list view over the store as the inbox shows it, painted once into an image.
struct BenchList {
    explicit BenchList(InboxStore *store)
        : model(store),
          delegate([] { return std::optional<QString>(QStringLiteral("Ann Lee")); },
              [] { return std::optional<qint64>(3); })
    {
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.setUniformItemSizes(true);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.resize(340, 720);
        view.show();
    }
    void paintFrame(QImage &target)
    {
        QPainter painter(&target);
        view.render(&painter);
    }
    TicketListModel model;
    TicketRowDelegate delegate;
    QListView view;
};

QImage benchFrame()
{
    return QImage(340, 720, QImage::Format_ARGB32_Premultiplied);
}

void BM_DecodeCachedTicketsBaseline(benchmark::State &state)
{
    auto &world = benchWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            world.cache.read<QList<Ticket>>(QString::fromLatin1(InboxStore::cacheKey)));
}
BENCHMARK(BM_DecodeCachedTicketsBaseline)->Unit(benchmark::kMillisecond);

void BM_FirstFrameFromCache(benchmark::State &state)
{
    auto &world = benchWorld();
    QImage frame = benchFrame();
    for (auto _ : state) {
        InboxStore store(world.client, world.cache, Defaults::atFile(world.dir.path() + "/d.json"));
        BenchList list(&store);
        list.paintFrame(frame);
    }
}
BENCHMARK(BM_FirstFrameFromCache)->Unit(benchmark::kMillisecond);

void BM_EmptyListFrameBaseline(benchmark::State &state)
{
    QImage frame = benchFrame();
    for (auto _ : state) {
        BenchList list(nullptr);
        list.paintFrame(frame);
    }
}
BENCHMARK(BM_EmptyListFrameBaseline)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State &state)
{
    auto &world = benchWorld();
    InboxStore store(world.client, world.cache, Defaults::atFile(world.dir.path() + "/d.json"));
    BenchList list(&store);
    QImage frame = benchFrame();
    QScrollBar *bar = list.view.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue((step++ * 37) % std::max(1, bar->maximum()));
        list.paintFrame(frame);
    }
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond);

void BM_EmptyScrollFrameBaseline(benchmark::State &state)
{
    BenchList list(nullptr);
    QImage frame = benchFrame();
    for (auto _ : state)
        list.paintFrame(frame);
}
BENCHMARK(BM_EmptyScrollFrameBaseline)->Unit(benchmark::kMillisecond);

// Memory: the loaded list against the decoded tickets alone, as counters in megabytes.
void BM_ListMemory(benchmark::State &state)
{
    auto &world = benchWorld();
    for (auto _ : state) {
        const qint64 before = heapBytes();
        {
            const auto decoded
                = world.cache.read<QList<Ticket>>(QString::fromLatin1(InboxStore::cacheKey));
            state.counters["decoded_MB"] = double(heapBytes() - before) / (1 << 20);
            benchmark::DoNotOptimize(decoded);
        }
        const qint64 start = heapBytes();
        InboxStore store(world.client, world.cache, Defaults::atFile(world.dir.path() + "/d.json"));
        BenchList list(&store);
        QImage frame = benchFrame();
        list.paintFrame(frame);
        state.counters["list_MB"] = double(heapBytes() - start) / (1 << 20);
    }
}
BENCHMARK(BM_ListMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A label of a 100,000-character address in a column, selectable by mouse: one that breaks
// words, or the ordinary wrapping label it is measured against.
struct BenchLabel {
    explicit BenchLabel(bool breaksWords)
    {
        QString address;
        address.reserve(100'000);
        for (int i = 0; i < 100'000; ++i)
            address.append(QChar(i % 7 == 0 ? u'0' + i % 10 : u'a' + i % 26));
        label = new TLLabel(address, TLFont::mono(13));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        label->setBreaksWords(breaksWords);
        auto *column = new QVBoxLayout(&host);
        column->addWidget(label);
        host.resize(480, 720);
        host.show();
    }
    void paintFrame(QImage &target)
    {
        QPainter painter(&target);
        host.render(&painter);
    }
    void move(const QPoint &at)
    {
        QMouseEvent event(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &event);
    }
    QWidget host;
    TLLabel *label;
};

QImage labelFrame()
{
    return QImage(480, 720, QImage::Format_ARGB32_Premultiplied);
}

void labelFirstFrame(benchmark::State &state, bool breaksWords)
{
    QImage frame = labelFrame();
    for (auto _ : state) {
        BenchLabel label(breaksWords);
        label.paintFrame(frame);
    }
}

void labelSelectMove(benchmark::State &state, bool breaksWords)
{
    BenchLabel label(breaksWords);
    QImage frame = labelFrame();
    label.paintFrame(frame);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4),
        label.label->mapToGlobal(QPointF(4, 4)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label.label, &press);
    int step = 0;
    for (auto _ : state) {
        ++step;
        label.move(QPoint(step * 37 % 400, 10 + step * 13 % 600));
        label.paintFrame(frame);
    }
}

void BM_LongAddressFirstFrame(benchmark::State &state)
{
    labelFirstFrame(state, true);
}
BENCHMARK(BM_LongAddressFirstFrame)->Unit(benchmark::kMillisecond);

void BM_LongAddressFirstFrameWrappingBaseline(benchmark::State &state)
{
    labelFirstFrame(state, false);
}
BENCHMARK(BM_LongAddressFirstFrameWrappingBaseline)->Unit(benchmark::kMillisecond);

void BM_LongAddressSelectMove(benchmark::State &state)
{
    labelSelectMove(state, true);
}
BENCHMARK(BM_LongAddressSelectMove)->Unit(benchmark::kMillisecond);

void BM_LongAddressSelectMoveWrappingBaseline(benchmark::State &state)
{
    labelSelectMove(state, false);
}
BENCHMARK(BM_LongAddressSelectMoveWrappingBaseline)->Unit(benchmark::kMillisecond);

// A widget key of 100,008 characters, as the service may send one.
QString benchLongKey()
{
    return (QStringLiteral("wk_live_") + QStringLiteral("3f9c1e2b4d5a6c8e").repeated(100'000 / 16))
        .left(100'008);
}

constexpr int benchValueWidth = 600;

// The value as the install page's copy row shows it; or the label that breaks words in its
// place, the baseline.
QWidget *benchCopyValueText(bool clamped)
{
    const AdminStyle::CopyRow &style = AdminStyle::copyRow;
    if (clamped) {
        auto *text
            = new ClampedText(benchLongKey(), TLFont::mono(style.valueSize), style.valueLines);
        text->setShrinksTo(style.valueLeastScale);
        return text;
    }
    auto *label = new TLLabel(benchLongKey(), TLFont::mono(style.valueSize));
    label->setBreaksWords(true);
    return label;
}

// What a bench shows (`content`, owned by it) in a column `benchValueWidth` wide, at its top,
// painted into an image as the window would paint it.
struct BenchColumn {
    explicit BenchColumn(QWidget *content)
    {
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(content, 0, Qt::AlignTop);
        host.resize(benchValueWidth, 720);
        host.show();
    }
    void paintFrame(QImage &target)
    {
        QPainter painter(&target);
        host.render(&painter);
    }
    QWidget host;
};

// A column made anew and painted once per iteration: its first frame.
template <typename Make> void columnFirstFrame(benchmark::State &state, Make make)
{
    QImage frame(benchValueWidth, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        BenchColumn column(make());
        column.paintFrame(frame);
    }
}

// A column made once and painted again per iteration: its repaint.
template <typename Make> void columnRepaint(benchmark::State &state, Make make)
{
    BenchColumn column(make());
    QImage frame(benchValueWidth, 720, QImage::Format_ARGB32_Premultiplied);
    column.paintFrame(frame);
    for (auto _ : state)
        column.paintFrame(frame);
}

void copyValueHeight(benchmark::State &state, bool clamped)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<QWidget> value(benchCopyValueText(clamped));
        state.ResumeTiming();
        benchmark::DoNotOptimize(value->heightForWidth(benchValueWidth));
    }
}

void copyValueFirstFrame(benchmark::State &state, bool clamped)
{
    columnFirstFrame(state, [clamped] { return benchCopyValueText(clamped); });
}

void copyValueRepaint(benchmark::State &state, bool clamped)
{
    columnRepaint(state, [clamped] { return benchCopyValueText(clamped); });
}

void BM_LongCopyValueHeight(benchmark::State &state)
{
    copyValueHeight(state, true);
}
BENCHMARK(BM_LongCopyValueHeight)->Unit(benchmark::kMillisecond);

void BM_LongCopyValueHeightLabelBaseline(benchmark::State &state)
{
    copyValueHeight(state, false);
}
BENCHMARK(BM_LongCopyValueHeightLabelBaseline)->Unit(benchmark::kMillisecond);

void BM_LongCopyValueFirstFrame(benchmark::State &state)
{
    copyValueFirstFrame(state, true);
}
BENCHMARK(BM_LongCopyValueFirstFrame)->Unit(benchmark::kMillisecond);

void BM_LongCopyValueFirstFrameLabelBaseline(benchmark::State &state)
{
    copyValueFirstFrame(state, false);
}
BENCHMARK(BM_LongCopyValueFirstFrameLabelBaseline)->Unit(benchmark::kMillisecond);

void BM_LongCopyValueRepaint(benchmark::State &state)
{
    copyValueRepaint(state, true);
}
BENCHMARK(BM_LongCopyValueRepaint)->Unit(benchmark::kMillisecond);

void BM_LongCopyValueRepaintLabelBaseline(benchmark::State &state)
{
    copyValueRepaint(state, false);
}
BENCHMARK(BM_LongCopyValueRepaintLabelBaseline)->Unit(benchmark::kMillisecond);

// A value of 100,000 characters with a line break after every two ("ab" and a line break), as
// a broken service might send a key or an address.
QString benchBrokenValue()
{
    return QStringLiteral("ab\n").repeated(100'000 / 3 + 1).left(100'000);
}

// The copy row itself, as the install page shows the widget key: with the value of many lines,
// or (the baseline) the long key of one word.
QWidget *benchCopyRow(const QString &value)
{
    return new CopyValueRow(QStringLiteral("Widget key"), value);
}

void copyRowFirstFrame(benchmark::State &state, const QString &value)
{
    columnFirstFrame(state, [&value] { return benchCopyRow(value); });
}

void copyRowRepaint(benchmark::State &state, const QString &value)
{
    columnRepaint(state, [&value] { return benchCopyRow(value); });
}

BENCHMARK_CAPTURE(copyRowFirstFrame, lineBreaks, benchBrokenValue())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copyRowFirstFrame, longKeyBaseline, benchLongKey())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copyRowRepaint, lineBreaks, benchBrokenValue())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(copyRowRepaint, longKeyBaseline, benchLongKey())->Unit(benchmark::kMillisecond);

} // namespace
