#pragma once

// The ledger of successes on this computer (drafts approved, articles published), across all
// workspaces: it decides when to ask for a rating, at most once per milestone and never within
// 90 days of the previous ask, and whether the inbox still shows its tip about the desktop
// widget. It lives in the application's own preferences, which the widget never reads.

#include "core/storage/defaults.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace tolvane {

enum class Win { DraftApproved, ArticlePublished };

// "draftApproved", "articlePublished".
QString winName(Win win);

struct WinsLedger {
    qint64 approvals = 0;
    qint64 published = 0;
    std::optional<QDateTime> lastAsk;
    QSet<QString> askedAt; // milestone identifiers already asked

    bool operator==(const WinsLedger &) const = default;
};

class Wins : public QObject {
    Q_OBJECT
public:
    static constexpr char defaultKey[] = "wins.ledger.v1";
    static constexpr char widgetTipKey[] = "wins.widgetTipDone";
    // Two asks are more than this far apart (90 days).
    static constexpr qint64 askSpacingSeconds = 7'776'000;

    // The one ledger of the process, in the application's own preferences. Main thread.
    static Wins &shared();

    explicit Wins(Defaults defaults, QObject *parent = nullptr);

    // Counts one success; answers whether the rating request is to be shown now, and then also
    // raises `askForReview`.
    bool record(Win win, const QDateTime &now);

    bool askForReview() const { return askForReview_; }
    void setAskForReview(bool ask);

    // Rises on every record and every dismissed widget tip, so views that depend on the stored
    // ledger redraw. Never stored.
    qint64 count() const { return count_; }

    // The stored ledger, read afresh.
    WinsLedger ledger() const;

    bool showWidgetTip() const;
    void widgetTipDone();

    // The platform's rating request. This platform has none, so by default nothing happens;
    // tests and a future platform set their own.
    void setReviewRequest(std::function<void()> request) { reviewRequest_ = std::move(request); }
    // The application's handling of a raised flag: lowers it and asks the platform.
    void presentReviewIfAsked();

    QString key() const { return key_; }

signals:
    void askForReviewChanged(bool ask);
    void countChanged(qint64 count);

private:
    void store(const WinsLedger &ledger);
    void bump();

    Defaults defaults_;
    QString key_ = QString::fromLatin1(defaultKey);
    bool askForReview_ = false;
    qint64 count_ = 0;
    std::function<void()> reviewRequest_;
};

} // namespace tolvane
