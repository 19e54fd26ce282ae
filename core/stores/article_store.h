#pragma once

// One knowledge-base article in full, for the article page: a fresh store for each article shown
// (made by the workspace's bundle, `Stores::article`), read again when the article changes
// anywhere in the workspace. Main thread; nothing on disk.

#include "client/conversation/knowledge.h"
#include "client/transport/api_error.h"
#include "core/async/work.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tolvane {

class APIClient;
class WorkspaceEvents;

class ArticleStore : public QObject {
    Q_OBJECT
public:
    // `client` outlives every call the store makes (a call touches no client member after it
    // began). With `events`, the article is read again whenever it is saved, published or
    // unpublished anywhere in the workspace (a deleted one is not asked for again).
    ArticleStore(APIClient &client, qint64 articleId, WorkspaceEvents *events = nullptr,
        QObject *parent = nullptr);

    qint64 articleId() const { return articleId_; }
    // Nothing until the first read answers, and after a failed read.
    const std::optional<KbArticle> &article() const { return article_; }
    bool isLoading() const { return isLoading_; }
    // The last read's failure, kept as the service's kind; the screen chooses the text.
    const std::optional<APIError> &error() const { return error_; }
    void clearError();

    // Reads the article; when reads overlap, only the one started last publishes. A failure
    // empties the article: the page does not go on showing a copy it could not confirm.
    QCoro::Task<> load();

signals:
    void articleChanged();
    void isLoadingChanged();
    void errorChanged();

private:
    APIClient &client_;
    qint64 articleId_;
    std::optional<KbArticle> article_;
    bool isLoading_ = false;
    std::optional<APIError> error_;
    async::Generation loads_;
};

} // namespace tolvane
