/*
 * Holds one article read through the client: each load that is not overtaken replaces the copy or
 * empties it and records the error. A workspace change to the same id starts another load, and
 * `loads_` decides which overlapping one may publish.
 */
#include "core/stores/article_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/stores/workspace_events.h"

namespace tolvane {

ArticleStore::ArticleStore(
    APIClient &client, qint64 articleId, WorkspaceEvents *events, QObject *parent)
    : QObject(parent), client_(client), articleId_(articleId)
{
    // Nothing is read here either way: the first read waits for a `load()` or a change event.
    if (!events)
        return;
    connect(events, &WorkspaceEvents::articleChanged, this, [this](qint64 changed, bool removed) {
        if (changed == articleId_ && !removed)
            async::detach(this)(load(), "article follows its changes");
    });
}

void ArticleStore::clearError()
{
    async::setProperty(this, error_, std::nullopt, &ArticleStore::errorChanged);
}

QCoro::Task<> ArticleStore::load()
{
    const auto run = loads_.begin(this);
    const async::Raised loading(this, isLoading_, &ArticleStore::isLoadingChanged, true, &run);
    auto read = co_await async::attempt(client_.article(articleId_));
    if (!run)
        co_return;
    if (read) {
        // Announced on every answer: the page is made anew from it.
        article_ = std::move(*read);
        // Emitted before the error is cleared, so a directly connected slot still sees the
        // previous failure in `error()`.
        emit articleChanged();
        clearError();
        co_return;
    }
    // Taken before the reset: a second failure in a row finds nothing held and does not announce
    // the article again.
    const bool hadArticle = article_.has_value();
    article_.reset();
    if (hadArticle)
        emit articleChanged();
    async::setProperty(this, error_, std::optional(read.error()), &ArticleStore::errorChanged);
}

} // namespace tolvane
