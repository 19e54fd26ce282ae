// A caret walking up a long text read whole from its end, a line a step, as a text asks its lines
// for it (the line near the caret where the text stands in its room, the lines a paint of the view
// around it draws, the height its layout asks): over the last 2,500, 10,000 and 40,000 lines of a
// text of 40,000 lines, beside laying out as many of its lines from its start in one go (the
// baseline: what laying out each line once costs), in the same run. Each time is for the whole
// walk, and "per line" for each of its lines: a walk that costs as much a line however far it went
// is linear, as the baseline is.

#include "app/design/font.h"
#include "app/design/word_lines.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace tolvane;

constexpr int textLines = 40'000;
constexpr int width = 480;
constexpr int viewHeight = 600;

// Paragraphs of a reply: most one line at the width, every third wrapped onto a second: 40,000
// lines of 30,000 paragraphs.
QString longText()
{
    QString text;
    for (int line = 1; line <= textLines * 3 / 4; ++line) {
        text += QStringLiteral("Line %1: the parcel left the depot this morning.").arg(line);
        if (line % 3 == 0)
            text += QStringLiteral(" It reaches you on Friday, and the courier rings before "
                                   "leaving it at the door.");
        text += u'\n';
    }
    return text;
}

void perLine(benchmark::State &state)
{
    state.counters["per line"] = benchmark::Counter(double(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 2,500, 10,000 and 40,000 lines, each once: long enough to time whole.
void lineCounts(benchmark::internal::Benchmark *bench)
{
    bench->Arg(2'500)->Arg(10'000)->Arg(40'000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

void BM_CaretWalksUpFromTheEnd(benchmark::State &state)
{
    const QString text = longText();
    for (auto _ : state) {
        state.PauseTiming();
        // Shown at its end, as a long message opened at its end is.
        const TLWordLines words(text, TLFont::body(), Qt::AlignLeft);
        const int room = words.likelyHeight(width);
        words.standsIn(width, room);
        words.layOutTo(width, room - viewHeight, room, room - viewHeight, room);
        qsizetype offset = text.size();
        state.ResumeTiming();
        for (int step = 0; step < state.range(0); ++step) {
            words.standsIn(width, room);
            const LineSpan line = words.lineNear(width, offset);
            const double top = std::max(0.0, line.rect.top() - viewHeight / 2.0);
            words.layOutTo(width, top, top + viewHeight, top, top + viewHeight);
            benchmark::DoNotOptimize(words.likelyHeight(width));
            if (line.start == 0)
                break;
            offset = line.start - 1;
        }
    }
    perLine(state);
}
BENCHMARK(BM_CaretWalksUpFromTheEnd)->Apply(lineCounts);

void BM_LaysOutFromTheStartBaseline(benchmark::State &state)
{
    const QString text = longText();
    for (auto _ : state) {
        state.PauseTiming();
        const TLWordLines words(text, TLFont::body(), Qt::AlignLeft);
        state.ResumeTiming();
        benchmark::DoNotOptimize(words.height(width, int(state.range(0))));
    }
    perLine(state);
}
BENCHMARK(BM_LaysOutFromTheStartBaseline)->Apply(lineCounts);

} // namespace
