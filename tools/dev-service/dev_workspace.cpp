// The workspace's reads: its team, settings, feedback board and knowledge base.

#include "tools/dev-service/dev_calls.h"

namespace tolvane::dev {

std::optional<Reply> workspaceRead(const Call &call)
{
    if (!call.isMethod("GET"))
        return std::nullopt;
    const WorkspaceData &data = call.data;
    const QStringList &path = call.path;
    if (path.size() == 1) {
        const QString &area = path.first();
        if (area == QLatin1String("team"))
            return enveloped(json::encode(data.team));
        if (area == QLatin1String("inbox-forwarding"))
            return enveloped(json::encode(data.forwarding));
        if (area == QLatin1String("install"))
            return enveloped(json::encode(data.install));
        if (area == QLatin1String("integrations"))
            return enveloped(json::encode(data.integrations));
        if (area == QLatin1String("crew"))
            return enveloped(json::encode(data.crew));
        if (area == QLatin1String("reports"))
            return enveloped(json::encode(data.reports));
        if (area == QLatin1String("roadmap"))
            return enveloped(json::encode(data.roadmap));
        if (area == QLatin1String("feedback-config"))
            return enveloped(json::encode(data.board));
        if (area == QLatin1String("changelog"))
            return enveloped(json::encode(data.changelog));
        if (area == QLatin1String("surveys"))
            return enveloped(json::encode(data.surveys));
        if (area == QLatin1String("signals"))
            return enveloped(json::encode(data.signalsView));
        return std::nullopt;
    }
    if (path.first() != QLatin1String("kb"))
        return std::nullopt;
    if (path == QStringList{"kb", "categories"})
        return enveloped(json::encode(data.categories));
    if (path == QStringList{"kb", "articles"}) {
        QList<KbArticleSummary> summaries;
        for (const KbArticle &article : data.articles)
            summaries.append({article.id, article.title, article.status, article.updatedAt,
                article.body.left(120), article.categoryId, std::nullopt});
        return enveloped(json::encode(summaries));
    }
    if (path.size() == 3 && path.at(1) == QLatin1String("articles")) {
        for (const KbArticle &article : data.articles) {
            if (wholeNumber(path.at(2)) == article.id)
                return enveloped(json::encode(article));
        }
        return notFound();
    }
    return std::nullopt;
}

} // namespace tolvane::dev
