// The press rule's own cost while a page of decision items scrolls: one step of the scroll bar
// over 25, 100 and 250 cards that each take a decision only once in view (a reply and two
// buttons each), beside the same page of cards that are no decision items (the baseline). The
// steps are 16 ms apart on the rule's clock, as wheel notches come; each is timed up to what it
// sets off before the next frame, the frame's painting left out.

#include "app/design/keyboard.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tolvane;

// A window with one scroll area of `count` cards; each a decision item when `decisions`.
struct BenchPage {
    BenchPage(int count, bool decisions)
    {
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        area = new QScrollArea;
        area->setWidgetResizable(true);
        layout->addWidget(area);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        for (int index = 0; index < count; ++index) {
            auto *card = new QWidget;
            auto *rows = new QVBoxLayout(card);
            rows->addWidget(new QLabel(QStringLiteral("Order #%1").arg(index)));
            auto *reply = new QLabel(QStringLiteral(
                "Thank you for writing. Your parcel left our warehouse this morning and should "
                "reach you within three working days."));
            reply->setWordWrap(true);
            rows->addWidget(reply);
            auto *buttons = new QHBoxLayout;
            buttons->addWidget(new QPushButton(QStringLiteral("Approve and send")));
            buttons->addWidget(new QPushButton(QStringLiteral("Reject")));
            rows->addLayout(buttons);
            column->addWidget(card);
            if (decisions)
                TLKeyboard::setDecisionItem(card, {reply});
        }
        area->setWidget(content);
        window.show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QWidget window;
    QScrollArea *area = nullptr;
};

void scrollStep(benchmark::State &state, bool decisions)
{
    qint64 now = 0;
    TLKeyboard::useClock([&now] { return now; });
    {
        BenchPage page(int(state.range(0)), decisions);
        QScrollBar *bar = page.area->verticalScrollBar();
        const int notch = 3 * bar->singleStep();
        int value = 0;
        int direction = 1;
        for (auto _ : state) {
            now += 16;
            if (value + direction * notch > bar->maximum() || value + direction * notch < 0)
                direction = -direction;
            value += direction * notch;
            bar->setValue(value);
            // What the scroll set off before the next frame: not the frame's painting itself.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    TLKeyboard::useClock({});
}

void BM_ScrollStepDecisionItems(benchmark::State &state)
{
    scrollStep(state, true);
}
BENCHMARK(BM_ScrollStepDecisionItems)->Arg(25)->Arg(100)->Arg(250)->Unit(benchmark::kMicrosecond);

void BM_ScrollStepPlainCardsBaseline(benchmark::State &state)
{
    scrollStep(state, false);
}
BENCHMARK(BM_ScrollStepPlainCardsBaseline)
    ->Arg(25)
    ->Arg(100)
    ->Arg(250)
    ->Unit(benchmark::kMicrosecond);

} // namespace
