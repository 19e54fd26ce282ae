#include "core/stores/knowledge_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/services/wins.h"
#include "core/stores/store_support.h"
#include "core/stores/workspace_events.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <algorithm>

namespace tolvane {

KnowledgeStore::KnowledgeStore(APIClient &client, Wins *wins, QObject *parent)
    : QObject(parent), client_(client), wins_(wins)
{ }

void KnowledgeStore::setError(std::optional<APIError> error, Unconfirmed unconfirmed)
{
    // One change of either is told once: the screens word the two together.
    if (!error)
        unconfirmed = Unconfirmed::nothing;
    if (error_ == error && unconfirmed_ == unconfirmed)
        return;
    error_ = std::move(error);
    unconfirmed_ = unconfirmed;
    emit errorChanged();
}

QCoro::Task<> KnowledgeStore::load()
{
    const auto run = loads_.begin(this);
    const quint64 begun = ++loadsBegun_;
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
        const std::optional<APIError> failure
            = articles ? categories.failedWith() : articles.failedWith();
        setLoadFailure(failure);
        setError(failure);
        co_return;
    }
    // Deletions that went through after this load began; earlier ones the reply already lacks.
    removed_.removeIf([begun](const auto &removal) { return removal.second < begun; });
    articles->removeIf([this](const KbArticleSummary &article) {
        return std::any_of(removed_.cbegin(), removed_.cend(),
            [&](const auto &removal) { return removal.first == article.id; });
    });
    async::setProperty(this, articles_, std::move(*articles), &KnowledgeStore::articlesChanged);
    async::setProperty(
        this, categories_, std::move(*categories), &KnowledgeStore::categoriesChanged);
    setLoadFailure(std::nullopt);
    setError(std::nullopt);
}

void KnowledgeStore::setLoadFailure(std::optional<APIError> failure)
{
    // Told whenever a load ends with one, also the same again.
    if (!failure && !loadFailure_)
        return;
    loadFailure_ = std::move(failure);
    emit loadFailureChanged();
}

void KnowledgeStore::setEvents(WorkspaceEvents *events)
{
    events_ = events;
}

void KnowledgeStore::announce(qint64 articleId, bool removed)
{
    if (events_)
        events_->publishArticle(articleId, removed);
}

QCoro::Task<std::optional<qint64>> KnowledgeStore::create(
    QString title, QString body, std::optional<qint64> categoryId)
{
    const QPointer<KnowledgeStore> self(this);
    QSet<qint64> listedBefore;
    for (const KbArticleSummary &article : std::as_const(articles_))
        listedBefore.insert(article.id);
    const auto created = co_await async::attempt(client_.createArticle(title, body, categoryId));
    if (!created) {
        if (!self)
            co_return std::nullopt;
        // Made without telling its id (the answer cut short, a gateway's): the list read again
        // shows the new article, which then counts as created.
        if (created.error().isOutcomeUnknown()) {
            co_await load();
            if (!self)
                co_return std::nullopt;
            for (const KbArticleSummary &article : std::as_const(articles_)) {
                if (!listedBefore.contains(article.id) && article.title == title) {
                    announce(article.id);
                    co_return article.id;
                }
            }
            setError(created.failedWith(), Unconfirmed::article);
            co_return std::nullopt;
        }
        setError(created.failedWith());
        co_return std::nullopt;
    }
    if (self) {
        announce(created->id);
        co_await load();
    }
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
            setError(updated.failedWith());
        co_return false;
    }
    if (self) {
        announce(articleId);
        co_await load();
    }
    co_return true;
}

QCoro::Task<> KnowledgeStore::setPublished(qint64 articleId, bool published)
{
    const QPointer<KnowledgeStore> self(this);
    const auto set = co_await async::attempt(client_.setArticleStatus(articleId, published));
    if (!self)
        co_return;
    if (!set) {
        setError(set.failedWith());
        co_return;
    }
    if (published && wins_)
        wins_->record(Win::ArticlePublished, QDateTime::currentDateTimeUtc());
    announce(articleId);
    if (self)
        co_await load();
}

QCoro::Task<bool> KnowledgeStore::remove(qint64 articleId)
{
    const QPointer<KnowledgeStore> self(this);
    const auto removed = co_await async::attempt(client_.deleteArticle(articleId));
    if (!removed) {
        if (self)
            setError(removed.failedWith());
        co_return false;
    }
    if (self) {
        removed_.append({articleId, loadsBegun_});
        articles_.removeIf([articleId](const KbArticleSummary &a) { return a.id == articleId; });
        emit articlesChanged();
        setError(std::nullopt);
        announce(articleId, true);
    }
    co_return true;
}

QCoro::Task<> KnowledgeStore::createCategory(QString name)
{
    const QPointer<KnowledgeStore> self(this);
    QSet<qint64> listedBefore;
    for (const KbCategory &category : std::as_const(categories_))
        listedBefore.insert(category.id);
    const auto created = co_await async::attempt(client_.createCategory(name));
    if (!self)
        co_return;
    if (!created) {
        // Made without an answer it could read: the categories read again show whether.
        if (created.error().isOutcomeUnknown()) {
            co_await load();
            if (!self)
                co_return;
            for (const KbCategory &category : std::as_const(categories_)) {
                if (!listedBefore.contains(category.id) && category.name == name)
                    co_return;
            }
            setError(created.failedWith(), Unconfirmed::category);
            co_return;
        }
        setError(created.failedWith());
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
