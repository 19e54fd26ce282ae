#include "app/chrome/review_prompt.h"

#include "core/services/wins.h"

#include <QtCore/QCoreApplication>

namespace tolvane {

AskForReviewAfterWins::AskForReviewAfterWins(
    Wins &wins, QObject *parent, std::function<void()> requestReview, async::Clock &clock)
    : QObject(parent), request_(std::move(requestReview)), clock_(clock)
{
    Wins *ledger = &wins;
    connect(ledger, &Wins::askForReviewChanged, this, [this, ledger](bool ask) {
        if (!ask)
            return;
        ledger->setAskForReview(false);
        // Held by the application, not by this object: a window closed within the delay still
        // gets its request.
        std::function<void()> request = request_;
        clock_.after(delayMs, QCoreApplication::instance(), [request] {
            if (request)
                request();
        });
    });
}

} // namespace tolvane
