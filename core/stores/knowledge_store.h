#pragma once

// The workspace's own knowledge base (the articles the AI answers from): article summaries and
// categories, one full article for the reader and editor, and the writes. Main thread; nothing
// on disk.

#include "client/conversation/knowledge.h"
#include "core/async/work.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

namespace tolvane {

class APIClient;
class Wins;

class KnowledgeStore : public QObject {
    Q_OBJECT
public:
    // `client` outlives the store; `wins` (optional) counts published articles.
    explicit KnowledgeStore(APIClient &client, Wins *wins = nullptr, QObject *parent = nullptr);

    const QList<KbArticleSummary> &articles() const { return articles_; }
    const QList<KbCategory> &categories() const { return categories_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString> &error() const { return error_; }

    void setError(std::optional<QString> error);

    // Summaries and categories at once; both lists change only when both arrive. When loads
    // overlap, only the one started last publishes.
    QCoro::Task<> load();
    QCoro::Task<std::optional<KbArticle>> article(qint64 articleId);
    // The new article's id, also when the reload after it fails.
    QCoro::Task<std::optional<qint64>> create(
        QString title, QString body, std::optional<qint64> categoryId);
    QCoro::Task<bool> update(
        qint64 articleId, QString title, QString body, std::optional<qint64> categoryId);
    QCoro::Task<> setPublished(qint64 articleId, bool published);
    QCoro::Task<bool> remove(qint64 articleId); // "delete"
    QCoro::Task<> createCategory(QString name);
    std::optional<QString> categoryName(std::optional<qint64> categoryId) const;

signals:
    void articlesChanged();
    void categoriesChanged();
    void isLoadingChanged();
    void errorChanged();

private:
    APIClient &client_;
    Wins *wins_;
    QList<KbArticleSummary> articles_;
    QList<KbCategory> categories_;
    bool isLoading_ = false;
    std::optional<QString> error_;
    async::Generation loads_;
};

} // namespace tolvane
