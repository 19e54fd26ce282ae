#pragma once

// The workspace's own knowledge base (the articles the AI answers from): article summaries and
// categories, and the writes, each published to the workspace's events so the page of the
// article (an `ArticleStore`) reads it again. Main thread; nothing on disk.

#include "client/conversation/knowledge.h"
#include "client/transport/api_error.h"
#include "core/async/work.h"
#include "core/stores/store_support.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>

namespace tolvane {

class APIClient;
class Wins;
class WorkspaceEvents;

class KnowledgeStore : public QObject {
    Q_OBJECT
public:
    // `client` outlives the store; `wins` (optional) counts published articles.
    explicit KnowledgeStore(APIClient &client, Wins *wins = nullptr, QObject *parent = nullptr);

    const QList<KbArticleSummary> &articles() const { return articles_; }
    const QList<KbCategory> &categories() const { return categories_; }
    bool isLoading() const { return isLoading_; }
    // The writes whose outcome can be unknown: the creations, and an article's changes.
    enum class Creation { article, category, change };
    // Names one attempt of a write (`newAttempt`): its failure is kept with it, apart from the
    // store's own and every other attempt's, so a screen shows only its own attempts' words. 0
    // names none (a load's failure, a list page's write): its failure is the store's own.
    using Attempt = quint64;
    Attempt newAttempt();
    // What one attempt came to: its failure (the one carrier, store_support.h) and which write.
    struct Failure {
        stores::WriteFailure failure;
        Creation of = Creation::article;
        bool operator==(const Failure &) const = default;
    };
    // The failure `attempt` ended in, or was told at its write's deadline; none once it went
    // through, or was forgotten.
    std::optional<Failure> failureOf(Attempt attempt) const;
    // The screen of `attempt` went: its failure is kept no longer, nor is one that ends after.
    void forget(Attempt attempt);

    // The store's own last failure (a load's, a list page's write, a write that named no
    // attempt), with its kind: the pages word it. No attempt's failure is ever here.
    const std::optional<APIError> &error() const { return error_; }
    // With `error`, for a creation whose outcome was unknown: what the lists read again showed
    // (the one carrier, store_support.h), and which creation it was.
    const std::optional<stores::Unsure> &unsure() const { return unsure_; }
    Creation unsureOf() const { return unsureOf_; }
    // The failure of the last load that ended, none once one succeeded: empty lists with a
    // failure here could not be read, and are no empty knowledge base.
    const std::optional<APIError> &loadFailure() const { return loadFailure_; }

    void setError(std::optional<APIError> error);
    // Where the writes are published (the bundle's events); none by default.
    void setEvents(WorkspaceEvents *events);

    // Summaries and categories at once; both lists change only when both arrive. When loads
    // overlap, only the one started last publishes.
    QCoro::Task<> load();
    // The new article's id, also when the reload after it fails, or when the articles read again
    // after an unknown outcome show it. Creations go through the store's one write step: one
    // left in doubt is read first when pressed again.
    QCoro::Task<std::optional<qint64>> create(
        QString title, QString body, std::optional<qint64> categoryId, Attempt attempt = 0);
    // Saved also when its outcome was unknown and the articles read again show what was sent.
    QCoro::Task<bool> update(qint64 articleId, QString title, QString body,
        std::optional<qint64> categoryId, Attempt attempt = 0);
    QCoro::Task<> setPublished(qint64 articleId, bool published);
    QCoro::Task<bool> remove(qint64 articleId); // "delete"
    QCoro::Task<> createCategory(QString name);
    std::optional<QString> categoryName(std::optional<qint64> categoryId) const;

signals:
    void articlesChanged();
    void categoriesChanged();
    void isLoadingChanged();
    // The store's own failure changed, or an attempt's.
    void errorChanged();
    void loadFailureChanged();

private:
    void setLoadFailure(std::optional<APIError> failure);
    // A write's end, kept as the screens word it: `attempt`'s own, or the store's (0).
    void setFailure(std::optional<stores::WriteFailure> failure, Creation of, Attempt attempt = 0);
    // Reads again for a write's step; true only when this read answered and what it read is what
    // the store holds (a read overtaken by a newer one answers false). Its failure is the
    // write's to tell, never the store's own.
    QCoro::Task<bool> reread();
    // The load; true when this run published what it read. A failure is the store's own unless
    // a write's step read (`forStep`).
    QCoro::Task<bool> loadShown(bool forStep = false);
    void announce(qint64 articleId, bool removed = false);

    APIClient &client_;
    Wins *wins_;
    QPointer<WorkspaceEvents> events_;
    QList<KbArticleSummary> articles_;
    QList<KbCategory> categories_;
    bool isLoading_ = false;
    std::optional<APIError> error_;
    std::optional<stores::Unsure> unsure_;
    Creation unsureOf_ = Creation::article;
    Attempt attempts_ = 0;
    // The attempts named and not yet forgotten: only theirs is a failure kept for.
    QSet<Attempt> held_;
    std::map<Attempt, Failure> failures_;
    bool listed_ = false; // a load succeeded: the lists hold what the service listed
    stores::Doubts<QList<KbArticleSummary>> articleDoubts_;
    stores::Doubts<QList<KbCategory>> categoryDoubts_;
    std::optional<APIError> loadFailure_;
    async::Generation loads_;
    // A load that began before a delete went through still lists the deleted article: each
    // deleted id is kept with the number of loads begun by then, and left out of their results.
    quint64 loadsBegun_ = 0;
    QList<std::pair<qint64, quint64>> removed_;
};

} // namespace tolvane
