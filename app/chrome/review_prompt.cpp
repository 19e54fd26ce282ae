#include "app/chrome/review_prompt.h"

#include "core/services/wins.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

namespace tolvane {

AskForReviewAfterWins::AskForReviewAfterWins(
    Wins &wins, QObject *parent, std::function<void()> requestReview)
    : QObject(parent), request_(std::move(requestReview))
{
    Wins *ledger = &wins;
    connect(ledger, &Wins::askForReviewChanged, this, [this, ledger](bool ask) {
        if (!ask)
            return;
        ledger->setAskForReview(false);
        // Held by the application, not by this object: a window closed within the delay still
        // gets its request.
        std::function<void()> request = request_;
        QTimer::singleShot(delayMs, QCoreApplication::instance(), [request] {
            if (request)
                request();
        });
    });
}

} // namespace tolvane
