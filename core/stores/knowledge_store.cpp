#include "core/stores/knowledge_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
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
    const async::Raised loading(
        this, isLoading_, &KnowledgeStore::isLoadingChanged, articles_.isEmpty(), &run);
    // Both requests go out now; both are finished before the load returns.
    auto articlesRead = async::attempt(client_.articles());
    auto categoriesRead = async::attempt(client_.categories());
    auto articles = co_await std::move(articlesRead);
    auto categories = co_await std::move(categoriesRead);
    if (!run)
        co_return;
    if (!articles || !categories) {
        setError(articles ? categories.failure() : articles.failure());
        co_return;
    }
    async::setProperty(this, articles_, std::move(*articles), &KnowledgeStore::articlesChanged);
    async::setProperty(
        this, categories_, std::move(*categories), &KnowledgeStore::categoriesChanged);
    setError(std::nullopt);
}

QCoro::Task<std::optional<KbArticle>> KnowledgeStore::article(qint64 articleId)
{
    const QPointer<KnowledgeStore> self(this);
    auto article = co_await async::attempt(client_.article(articleId));
    if (article)
        co_return std::move(*article);
    if (self)
        setError(article.failure());
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>> KnowledgeStore::create(
    QString title, QString body, std::optional<qint64> categoryId)
{
    const QPointer<KnowledgeStore> self(this);
    const auto created = co_await async::attempt(client_.createArticle(title, body, categoryId));
    if (!created) {
        if (self)
            setError(created.failure());
        co_return std::nullopt;
    }
    if (self)
        co_await load();
    co_return created->id;
}

QCoro::Task<bool> KnowledgeStore::update(
    qint64 articleId, QString title, QString body, std::optional<qint64> categoryId)
{
    const QPointer<KnowledgeStore> self(this);
    const auto updated
        = co_await async::attempt(client_.updateArticle(articleId, title, body, categoryId));
    if (!updated) {
        if (self)
            setError(updated.failure());
        co_return false;
    }
    if (self)
        co_await load();
    co_return true;
}

QCoro::Task<> KnowledgeStore::setPublished(qint64 articleId, bool published)
{
    const QPointer<KnowledgeStore> self(this);
    const auto set = co_await async::attempt(client_.setArticleStatus(articleId, published));
    if (!self)
        co_return;
    if (!set) {
        setError(set.failure());
        co_return;
    }
    if (published && wins_)
        wins_->record(Win::ArticlePublished, QDateTime::currentDateTimeUtc());
    co_await load();
}

QCoro::Task<bool> KnowledgeStore::remove(qint64 articleId)
{
    const QPointer<KnowledgeStore> self(this);
    const auto removed = co_await async::attempt(client_.deleteArticle(articleId));
    if (!removed) {
        if (self)
            setError(removed.failure());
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
    const auto created = co_await async::attempt(client_.createCategory(name));
    if (!self)
        co_return;
    if (!created) {
        setError(created.failure());
        co_return;
    }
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
