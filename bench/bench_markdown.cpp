// The inline markdown reader on 200 KB bodies: ordinary prose beside bodies shaped to make a
// reader that rescans do so. Each hostile body should cost about what the plain one does.

#include "app/markdown/inline_markdown.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype bodySize = 200 * 1024;

QString filled(const QString &unit)
{
    return unit.repeated(bodySize / unit.size());
}

// Prose with the markup a draft carries: emphasis, code and links now and then.
QString plainBody()
{
    return filled(QStringLiteral(
        "Thanks for writing in. The **export** finished, and `report.csv` is on its way; see "
        "[the guide](https://help.example.com/export) for the _columns_ it holds. "));
}

struct Body {
    const char *name;
    QString (*make)();
};

const Body bodies[] = {
    {"plain", plainBody},
    // Every "](" starts a link destination that never ends.
    {"unclosed link destinations", [] { return filled(QStringLiteral("[a](")); }},
    // Every destination is followed by a parenthesised title that never closes.
    {"unclosed link titles", [] { return filled(QStringLiteral("[a](b (")); }},
    // Backtick runs of many lengths, none of them closed.
    {"unclosed code spans",
        [] {
            QString text;
            for (int run = 1; text.size() < bodySize; ++run)
                text += QString(run, u'`') + u'x';
            return text;
        }},
    // Half the body open brackets, then links: each link turns the brackets before it into text.
    {"brackets before links",
        [] {
            return QString(bodySize / 2, u'[')
                + QStringLiteral("[a](b)").repeated(bodySize / 2 / 6);
        }},
    // Delimiters that pair with nothing before many pairs that do.
    {"emphasis after stray delimiters",
        [] {
            return QStringLiteral(" _ ").repeated(bodySize / 2 / 3)
                + QStringLiteral("*a*").repeated(bodySize / 2 / 3);
        }},
};

void readBody(benchmark::State &state)
{
    const Body &body = bodies[state.range(0)];
    const QString text = body.make();
    state.SetLabel(body.name);
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvane::readInline(text));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(readBody)
    ->DenseRange(0, std::size(bodies) - 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

} // namespace

BENCHMARK_MAIN();
