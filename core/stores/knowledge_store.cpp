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

void KnowledgeStore::setError(std::optional<APIError> error)
{
    setFailure(
        error ? std::optional(stores::WriteFailure{std::move(*error), std::nullopt}) : std::nullopt,
        Creation::article);
}

void KnowledgeStore::setFailure(
    std::optional<stores::WriteFailure> failure, Creation of, Attempt attempt)
{
    if (failure && !failure->unsure)
        of = Creation::article;
    if (attempt) {
        // An attempt's own: another attempt's end, or a read, never takes its place. Told at the
        // end of every attempt, equal to the last or not; one whose screen went has nobody to
        // tell, and nothing of it is kept.
        if (!held_.contains(attempt))
            return;
        if (failure)
            failures_.insert_or_assign(attempt, Failure{std::move(*failure), of});
        else if (failures_.erase(attempt) == 0)
            return;
        emit errorChanged();
        return;
    }
    // One change of either is told once: the screens word the two together. A failure is told at
    // the end of every write, equal to the last or not: the words shown belong to the last.
    std::optional<APIError> error = failure ? std::optional(failure->error) : std::nullopt;
    std::optional<stores::Unsure> unsure = failure ? failure->unsure : std::nullopt;
    if (!error && !error_)
        return;
    error_ = std::move(error);
    unsure_ = std::move(unsure);
    unsureOf_ = of;
    emit errorChanged();
}

std::optional<KnowledgeStore::Failure> KnowledgeStore::failureOf(Attempt attempt) const
{
    const auto found = failures_.find(attempt);
    return found == failures_.end() ? std::nullopt : std::optional(found->second);
}

KnowledgeStore::Attempt KnowledgeStore::newAttempt()
{
    held_.insert(++attempts_);
    return attempts_;
}

void KnowledgeStore::forget(Attempt attempt)
{
    held_.remove(attempt);
    failures_.erase(attempt);
}

QCoro::Task<bool> KnowledgeStore::reread()
{
    // The store may close while it reads (its section left, the workspace switched).
    const QPointer<KnowledgeStore> self(this);
    const bool answered = co_await loadShown(true);
    co_return self &&answered;
}

QCoro::Task<> KnowledgeStore::load()
{
    co_await loadShown();
}

QCoro::Task<bool> KnowledgeStore::loadShown(bool forStep)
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
        co_return false;
    if (!articles || !categories) {
        const std::optional<APIError> failure
            = articles ? categories.failedWith() : articles.failedWith();
        setLoadFailure(failure);
        if (!forStep)
            setError(failure);
        co_return false;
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
    listed_ = true;
    setLoadFailure(std::nullopt);
    setError(std::nullopt);
    co_return true;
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
    QString title, QString body, std::optional<qint64> categoryId, Attempt attempt)
{
    const QPointer<KnowledgeStore> self(this);
    auto step = stores::creatingRow<CreatedId, KbArticleSummary>(
        [this] { return listed_ ? std::optional(articles_) : std::nullopt; },
        [this] { return reread(); }, articleDoubts_, stores::payloadKey(title, body, categoryId),
        [title, body, categoryId](const KbArticleSummary &article) {
            return article.title == title
                && (!article.bodyPreview || stores::previewOf(body, *article.bodyPreview))
                && stores::holdsSent(article.categoryId, categoryId, stores::Listed::always);
        },
        [this, title, body, categoryId] { return client_.createArticle(title, body, categoryId); });
    // A new article is read again below, and told to the workspace first.
    step.readAfter = false;
    step.unknown = [this, attempt](const stores::WriteFailure &failure) {
        setFailure(failure, Creation::article, attempt);
    };
    const auto created = co_await stores::writeOnce(this, std::move(step));
    if (!self)
        co_return created.value ? std::optional(created.value->id) : std::nullopt;
    const std::optional<qint64> id = created.value ? std::optional(created.value->id)
        : created.record                           ? std::optional(created.record->id)
                                                   : std::nullopt;
    if (!id) {
        setFailure(created.failure, Creation::article, attempt);
        co_return std::nullopt;
    }
    announce(*id);
    // Made: words told at its deadline go. The store's own are cleared by the reads.
    if (attempt)
        setFailure(std::nullopt, Creation::article, attempt);
    if (created.value)
        co_await load();
    co_return id;
}

QCoro::Task<bool> KnowledgeStore::update(qint64 articleId, QString title, QString body,
    std::optional<qint64> categoryId, Attempt attempt)
{
    const QPointer<KnowledgeStore> self(this);
    // An update whose outcome is unknown is read again: saved where the article listed holds
    // what was sent. Sent again, it changes nothing more, so no doubt of it is kept.
    stores::WriteOnce<QList<KbArticleSummary>, stores::Taken, KbArticleSummary> step;
    step.held = [this] { return listed_ ? std::optional(articles_) : std::nullopt; };
    step.reread = [this] { return reread(); };
    step.find = [articleId, title, body, categoryId](const QList<KbArticleSummary> &,
                    const QList<KbArticleSummary> &now) -> std::optional<KbArticleSummary> {
        for (const KbArticleSummary &article : now) {
            if (article.id == articleId && article.title == title
                && (!article.bodyPreview || stores::previewOf(body, *article.bodyPreview))
                && article.categoryId == categoryId)
                return article;
        }
        return std::nullopt;
    };
    step.write = [this, articleId, title, body, categoryId]() -> QCoro::Task<stores::Taken> {
        co_await client_.updateArticle(articleId, title, body, categoryId);
        co_return stores::Taken();
    };
    // Saved: told to the workspace first, then read again below.
    step.readAfter = false;
    step.unknown = [this, attempt](const stores::WriteFailure &failure) {
        setFailure(failure, Creation::change, attempt);
    };
    const auto updated = co_await stores::writeOnce(this, std::move(step));
    if (!updated.made()) {
        if (self)
            setFailure(updated.failure, Creation::change, attempt);
        co_return false;
    }
    if (self) {
        announce(articleId);
        // Saved: words told at its deadline go. The store's own are cleared by the load.
        if (attempt || !updated.ok())
            setFailure(std::nullopt, Creation::change, attempt);
        if (updated.ok())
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
    auto step = stores::creatingRow<CreatedId, KbCategory>(
        [this] { return listed_ ? std::optional(categories_) : std::nullopt; },
        [this] { return reread(); }, categoryDoubts_, stores::payloadKey(name),
        [name](const KbCategory &category) { return category.name == name; },
        [this, name] { return client_.createCategory(name); });
    step.unknown
        = [this](const stores::WriteFailure &failure) { setFailure(failure, Creation::category); };
    const auto created = co_await stores::writeOnce(this, std::move(step));
    if (self && !created.made())
        setFailure(created.failure, Creation::category);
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
