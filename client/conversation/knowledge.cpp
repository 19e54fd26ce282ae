/*
 * Reads and edits the knowledge base: articles can be listed, fetched, created, changed and
 * deleted, categories listed and created. Each call awaits `send` with a path and, where needed, a
 * body, and the type argument picks what the reply is decoded into. Creating answers a CreatedId
 * and changing or deleting answers nothing, so a caller who wants the new state has to fetch it.
 */
#include "client/conversation/knowledge.h"

#include "client/send.h"

namespace tolvane {

// Passed by address in the article field tables, so its signature has to fit lenientField. A
// categoryId of 1.5 comes back as no value and the article still decodes.
std::optional<qint64> json::lenientInteger(const QJsonValue &value)
{
    return wholeNumber(value);
}

// Bodies are built before the co_await: g++ 12 cannot keep a braced temporary in one.
// Article ids in paths are integers, written in decimal, so they need no escaping.

namespace {

// Shared by the calls on a single article: id 42 gives /api/v1/app/kb/articles/42, and the HTTP
// method alone tells reading, changing and deleting apart.
QString articlePath(qint64 id)
{
    return QStringLiteral("/api/v1/app/kb/articles/") + QString::number(id);
}

// "categoryId" always goes out: null asks the service to leave the article uncategorised.
RequestBody articleBody(const QString &title, const QString &body, std::optional<qint64> category)
{
    return RequestBody{{QStringLiteral("title"), title}, {QStringLiteral("body"), body},
        {QStringLiteral("categoryId"), category ? QJsonValue(*category) : jsonNull()}};
}

} // namespace

QCoro::Task<QList<KbArticleSummary>> APIClient::articles()
{
    co_return co_await send<QList<KbArticleSummary>>(
        QStringLiteral("GET"), QStringLiteral("/api/v1/app/kb/articles"), {}, std::nullopt, scoped);
}

QCoro::Task<KbArticle> APIClient::article(qint64 articleId)
{
    co_return co_await send<KbArticle>(
        QStringLiteral("GET"), articlePath(articleId), {}, std::nullopt, scoped);
}

QCoro::Task<CreatedId> APIClient::createArticle(
    QString title, QString body, std::optional<qint64> categoryId)
{
    const RequestBody request = articleBody(title, body, categoryId);
    co_return co_await send<CreatedId>(
        QStringLiteral("POST"), QStringLiteral("/api/v1/app/kb/articles"), {}, request, scoped);
}

QCoro::Task<void> APIClient::updateArticle(
    qint64 articleId, QString title, QString body, std::optional<qint64> categoryId)
{
    // All three keys are sent, so this is no partial edit despite PATCH: to change just the title,
    // pass the current body and category too, since an absent categoryId goes out as null.
    const RequestBody request = articleBody(title, body, categoryId);
    co_await send<EmptyOK>(QStringLiteral("PATCH"), articlePath(articleId), {}, request, scoped);
}

QCoro::Task<void> APIClient::setArticleStatus(qint64 articleId, bool published)
{
    // Sends the status alone, so title, text and category stay out of the request. Passing false
    // sends "draft", which also serves to withdraw a published article.
    const RequestBody request{{QStringLiteral("status"),
        published ? QStringLiteral("published") : QStringLiteral("draft")}};
    co_await send<EmptyOK>(QStringLiteral("PATCH"), articlePath(articleId), {}, request, scoped);
}

QCoro::Task<void> APIClient::deleteArticle(qint64 articleId)
{
    co_await send<EmptyOK>(
        QStringLiteral("DELETE"), articlePath(articleId), {}, std::nullopt, scoped);
}

QCoro::Task<QList<KbCategory>> APIClient::categories()
{
    co_return co_await send<QList<KbCategory>>(QStringLiteral("GET"),
        QStringLiteral("/api/v1/app/kb/categories"), {}, std::nullopt, scoped);
}

QCoro::Task<CreatedId> APIClient::createCategory(QString name)
{
    const RequestBody request{{QStringLiteral("name"), name}};
    co_return co_await send<CreatedId>(
        QStringLiteral("POST"), QStringLiteral("/api/v1/app/kb/categories"), {}, request, scoped);
}

} // namespace tolvane
