#pragma once

// Turns a milestone of the ledger of wins into the rating request, a moment after the win: when
// `Wins::askForReview` turns true the flag is lowered at once (one milestone, one request) and
// the hook runs 1.5 seconds later, even if the window has closed meanwhile. A flag already raised
// when this is made is left alone: only changes count.

#include "core/async/clock.h"

#include <QtCore/QObject>

#include <functional>

namespace tolvane {

class Wins;

class AskForReviewAfterWins : public QObject {
    Q_OBJECT

public:
    static constexpr int delayMs = 1500;

    // Lives as long as `parent` (the main window's content). `requestReview` does nothing by
    // default: this platform has no rating prompt. The delay runs on `clock`.
    AskForReviewAfterWins(Wins &wins, QObject *parent, std::function<void()> requestReview = {},
        async::Clock &clock = async::Clock::timers());

private:
    std::function<void()> request_;
    async::Clock &clock_;
};

} // namespace tolvane
