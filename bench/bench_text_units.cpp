// A reader's question of one piece (a character, a word, a sentence) in one long paragraph:
// English sentences, Hindi with emoji, Thai written without spaces (its words found by a
// dictionary); of 1,000, 100,000 and 1,000,000 characters. Each time is one question, asked at
// places spread over the paragraph, a third of them for the piece before or after. Beside them,
// in the same run, the baseline: Qt's finder reading the whole paragraph once, what a question
// costs that reads the paragraph. A question whose cost stays the same from 1,000 to 1,000,000
// characters is bounded by its piece, not by the paragraph. (A Thai paragraph without spaces has
// no sentence end: its sentence is the paragraph, so no sentence is asked of it.)

#include "app/design/text_units.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>
#include <QtCore/QTextBoundaryFinder>

#include <benchmark/benchmark.h>

namespace {

using namespace tolvane;

enum Kind { english, hindi, thai };

QString paragraph(Kind kind, qsizetype length)
{
    QStringList pieces;
    switch (kind) {
    case english:
        pieces = {QStringLiteral("The parcel left the depot on Monday. "),
            QStringLiteral("Mr. Lee rings before leaving it at the door, "),
            QStringLiteral("and the courier waits a minute! "),
            QStringLiteral("Is Friday fine for you? ")};
        break;
    case hindi:
        pieces = {QString::fromUtf16(u"\u0927\u0928\u094D\u092F\u0935\u093E\u0926 \U0001F44D "),
            QString::fromUtf16(
                u"\u0906\u092A\u0915\u093E \u092A\u093E\u0930\u094D\u0938\u0932 "
                u"\u0915\u0932 \u092A\u0939\u0941\u0901\u091A\u0947\u0917\u093E\u0964 "),
            QString::fromUtf16(u"\u0928\u092E\u0938\u094D\u0924\u0947 \U0001F1EE\U0001F1F3 ")};
        break;
    case thai:
        pieces = QString::fromUtf16(
            u"\u0E02\u0E2D\u0E1A\u0E04\u0E38\u0E13 \u0E21\u0E32\u0E01 "
            u"\u0E2A\u0E33\u0E2B\u0E23\u0E31\u0E1A \u0E01\u0E32\u0E23 "
            u"\u0E2A\u0E31\u0E48\u0E07\u0E0B\u0E37\u0E49\u0E2D "
            u"\u0E2A\u0E34\u0E19\u0E04\u0E49\u0E32 "
            u"\u0E02\u0E2D\u0E07 \u0E40\u0E23\u0E32 \u0E1E\u0E31\u0E2A\u0E14\u0E38 \u0E08\u0E30 "
            u"\u0E16\u0E36\u0E07 \u0E20\u0E32\u0E22\u0E43\u0E19 \u0E27\u0E31\u0E19 "
            u"\u0E2B\u0E32\u0E01 "
            u"\u0E21\u0E35 \u0E04\u0E33\u0E16\u0E32\u0E21 \u0E01\u0E23\u0E38\u0E13\u0E32 "
            u"\u0E15\u0E34\u0E14\u0E15\u0E48\u0E2D \u0E17\u0E35\u0E21 \u0E07\u0E32\u0E19 "
            u"\u0E44\u0E14\u0E49")
                     .split(u' ');
        break;
    }
    QRandomGenerator random(122);
    QString text;
    text.reserve(length + 64);
    while (text.size() < length)
        text += pieces[random.bounded(int(pieces.size()))];
    text.truncate(length);
    return text;
}

constexpr TLTextUnits::Unit units[]
    = {TLTextUnits::Unit::character, TLTextUnits::Unit::word, TLTextUnits::Unit::sentence};
constexpr const char *kindNames[] = {"English", "Hindi", "Thai"};
constexpr const char *unitNames[] = {"character", "word", "sentence"};

// Each kind of text at each length, each unit but a Thai sentence.
void cases(benchmark::internal::Benchmark *bench)
{
    for (const int kind : {english, hindi, thai}) {
        for (const int length : {1'000, 100'000, 1'000'000}) {
            for (const int unit : {0, 1, 2}) {
                if (kind != thai || unit != 2)
                    bench->Args({kind, length, unit});
            }
        }
    }
    bench->ArgNames({"text", "length", "unit"});
}

void label(benchmark::State &state)
{
    state.SetLabel(std::string(kindNames[state.range(0)]) + ", " + unitNames[state.range(2)]);
}

void BM_OneQuestion(benchmark::State &state)
{
    const QString text = paragraph(Kind(state.range(0)), state.range(1));
    const TLTextUnits::Unit unit = units[state.range(2)];
    qsizetype offset = 0;
    int step = -1;
    for (auto _ : state) {
        // Far from the last place, so nothing read for one question helps the next.
        offset = (offset + 7'919) % text.size();
        step = step == 1 ? -1 : step + 1;
        benchmark::DoNotOptimize(TLTextUnits::around(text, offset, unit, step));
    }
    label(state);
}
BENCHMARK(BM_OneQuestion)->Apply(cases)->Unit(benchmark::kMicrosecond);

void BM_WholeParagraphBaseline(benchmark::State &state)
{
    const QString text = paragraph(Kind(state.range(0)), state.range(1));
    const QTextBoundaryFinder::BoundaryType type[]
        = {QTextBoundaryFinder::Grapheme, QTextBoundaryFinder::Word, QTextBoundaryFinder::Sentence};
    for (auto _ : state) {
        QTextBoundaryFinder finder(type[state.range(2)], text);
        qsizetype found = 0;
        while (finder.toNextBoundary() > 0)
            ++found;
        benchmark::DoNotOptimize(found);
    }
    label(state);
}
BENCHMARK(BM_WholeParagraphBaseline)->Apply(cases)->Unit(benchmark::kMicrosecond);

} // namespace
