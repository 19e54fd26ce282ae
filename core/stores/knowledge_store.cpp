#include "core/stores/knowledge_store.h"

#include "client/api_client.h"
#include "core/services/wins.h"
#include "core/stores/store_support.h"

#include <QtCore/QPointer>

namespace tolvane {

KnowledgeStore::KnowledgeStore(APIClient &client, Wins *wins, QObject *parent)
    : QObject(parent), client_(client), wins_(wins)
{ }

void KnowledgeStore::setError(std::optional<QString> error)
{
    async::setProperty(this, error_, std::move(error), &KnowledgeStore::errorChanged);
}

QCoro::Task<> KnowledgeStore::load()
{
    const auto run = loads_.begin(this);
    async::setProperty(this, isLoading_, articles_.isEmpty(), &KnowledgeStore::isLoadingChanged);
    // Both requests go out now; both are finished before the load returns.
    auto articlesTask = client_.articles();
    auto categoriesTask = client_.categories();
    QList<KbArticleSummary> articles;
    QList<KbCategory> categories;
    std::optional<QString> failure;
    try {
        articles = co_await std::move(articlesTask);
    } catch (const APIError &error) {
        failure = error.message();
    }
    try {
        categories = co_await std::move(categoriesTask);
    } catch (const APIError &error) {
        if (!failure)
            failure = error.message();
    }
    if (!run)
        co_return;
    if (failure) {
        setError(failure);
        async::setProperty(this, isLoading_, false, &KnowledgeStore::isLoadingChanged);
        co_return;
    }
    async::setProperty(this, articles_, std::move(articles), &KnowledgeStore::articlesChanged);
    async::setProperty(
        this, categories_, std::move(categories), &KnowledgeStore::categoriesChanged);
    setError(std::nullopt);
    async::setProperty(this, isLoading_, false, &KnowledgeStore::isLoadingChanged);
}

QCoro::Task<std::optional<KbArticle>> KnowledgeStore::article(qint64 articleId)
{
    const QPointer<KnowledgeStore> self(this);
    try {
        co_return co_await client_.article(articleId);
    } catch (const APIError &error) {
        if (self)
            setError(error.message());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>> KnowledgeStore::create(
    QString title, QString body, std::optional<qint64> categoryId)
{
    const QPointer<KnowledgeStore> self(this);
    qint64 id = 0;
    try {
        id = (co_await client_.createArticle(title, body, categoryId)).id;
    } catch (const APIError &error) {
        if (self)
            setError(error.message());
        co_return std::nullopt;
    }
    if (self)
        co_await load();
    co_return id;
}

QCoro::Task<bool> KnowledgeStore::update(
    qint64 articleId, QString title, QString body, std::optional<qint64> categoryId)
{
    const QPointer<KnowledgeStore> self(this);
    try {
        co_await client_.updateArticle(articleId, title, body, categoryId);
    } catch (const APIError &error) {
        if (self)
            setError(error.message());
        co_return false;
    }
    if (self)
        co_await load();
    co_return true;
}

QCoro::Task<> KnowledgeStore::setPublished(qint64 articleId, bool published)
{
    const QPointer<KnowledgeStore> self(this);
    try {
        co_await client_.setArticleStatus(articleId, published);
    } catch (const APIError &error) {
        if (self)
            setError(error.message());
        co_return;
    }
    if (!self)
        co_return;
    if (published && wins_)
        wins_->record(Win::ArticlePublished, QDateTime::currentDateTimeUtc());
    co_await load();
}

QCoro::Task<bool> KnowledgeStore::remove(qint64 articleId)
{
    const QPointer<KnowledgeStore> self(this);
    try {
        co_await client_.deleteArticle(articleId);
    } catch (const APIError &error) {
        if (self)
            setError(error.message());
        co_return false;
    }
    if (self) {
        articles_.removeIf([articleId](const KbArticleSummary &a) { return a.id == articleId; });
        emit articlesChanged();
        setError(std::nullopt);
    }
    co_return true;
}

QCoro::Task<> KnowledgeStore::createCategory(QString name)
{
    const QPointer<KnowledgeStore> self(this);
    try {
        co_await client_.createCategory(name);
    } catch (const APIError &error) {
        if (self)
            setError(error.message());
        co_return;
    }
    if (self)
        co_await load();
}

std::optional<QString> KnowledgeStore::categoryName(std::optional<qint64> categoryId) const
{
    if (!categoryId)
        return std::nullopt;
    for (const KbCategory &category : categories_) {
        if (category.id == *categoryId)
            return category.name;
    }
    return std::nullopt;
}

} // namespace tolvane
