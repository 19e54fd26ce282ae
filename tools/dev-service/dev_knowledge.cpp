// The knowledge base: the article summaries and one article, the categories, and the writes of
// the knowledge screens. A new article starts as a draft; every change stamps updatedAt.

#include "tools/dev-service/dev_calls.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace tolvane::dev {

namespace {

// The list's preview is plain text, as the hosted service sends it: the body's words without
// its markdown marks (heading and list marks, emphasis, code ticks, link addresses), on one
// line, at most 120 characters.
QString knowledgePlainPreview(const QString &body)
{
    // The multiline option lets ^ match at the start of every line, not just of the text. One mark
    // is taken per line, so a quoted list line "> - a" keeps its "- ".
    static const QRegularExpression lineMarks(
        QStringLiteral(R"(^\s*(#{1,6}\s+|[-*+]\s+|\d+[.)]\s+|>\s?))"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression links(QStringLiteral(R"(\[([^\]]*)\]\([^)]*\))"));
    static const QRegularExpression emphasis(QStringLiteral(R"([*_`]+)"));
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    QString plain = body;
    // Line marks go first because they are found by line starts, which the last replacement
    // flattens into spaces. For example "## Setup", then "- **Open** [the page](/x)" on the next
    // line, becomes "Setup Open the page".
    plain.replace(lineMarks, QString());
    plain.replace(links, QStringLiteral("\\1"));
    plain.replace(emphasis, QString());
    plain.replace(blanks, QStringLiteral(" "));
    // Trimming comes before the cut so outer blanks don't use up the 120 characters; the cut
    // itself may fall inside a word.
    return plain.trimmed().left(120);
}

// Applies the keys a create or an update sends; none when the article may be stored, else the
// refusal.
std::optional<Reply> writeArticle(
    const WorkspaceData &data, KbArticle &article, const QJsonObject &body, const QString &now)
{
    // A missing key keeps the value the article already has. A value that isn't a string reads as
    // empty and is refused by the check for blank text below.
    if (body.contains(QStringLiteral("title")))
        article.title = body.value(QStringLiteral("title")).toString();
    if (body.contains(QStringLiteral("body")))
        article.body = body.value(QStringLiteral("body")).toString();
    if (body.contains(QStringLiteral("status"))) {
        const QString status = body.value(QStringLiteral("status")).toString();
        if (status != QLatin1String("published") && status != QLatin1String("draft"))
            return invalid(QStringLiteral("Unknown status."));
        article.status = status;
    }
    if (body.contains(QStringLiteral("categoryId"))) {
        const QJsonValue category = body.value(QStringLiteral("categoryId"));
        // An explicit null takes the article out of its category, while a missing key leaves the
        // category alone.
        if (category.isNull()) {
            article.categoryId.reset();
        } else {
            // A value that isn't a whole number, such as "7" in quotes or 7.5, becomes -1 and is
            // then looked up like any other id.
            const qint64 wanted = category.toInteger(-1);
            const bool known = std::any_of(data.categories.cbegin(), data.categories.cend(),
                [&](const KbCategory &c) { return c.id == wanted; });
            if (!known)
                return invalid(QStringLiteral("Unknown category."));
            article.categoryId = wanted;
        }
    }
    // This judges the article after the keys are applied, so an update that sends only a status
    // passes on the stored title and body, while a create without a body is refused.
    if (article.title.trimmed().isEmpty() || article.body.trimmed().isEmpty())
        return invalid(QStringLiteral("An article needs a title and a body."));
    article.updatedAt = now;
    return std::nullopt;
}

} // namespace

// An empty result means only that the path is not under "kb"; past that check there is always a
// reply, and unknown paths or methods get notFound().
std::optional<Reply> knowledgeCall(Call &call)
{
    const QStringList &path = call.path;
    if (path.isEmpty() || path.first() != QLatin1String("kb"))
        return std::nullopt;
    WorkspaceData &data = call.data;
    const QJsonObject body = call.body();
    if (path == QStringList{"kb", "categories"}) {
        if (call.isMethod("GET"))
            return enveloped(json::encode(data.categories));
        if (!call.isMethod("POST"))
            return notFound();
        const QString name = body.value(QStringLiteral("name")).toString();
        if (name.trimmed().isEmpty())
            return invalid(QStringLiteral("A category needs a name."));
        KbCategory category;
        category.id = data.nextId++;
        category.name = name;
        data.categories.append(category);
        return enveloped(QJsonObject{{QStringLiteral("id"), category.id}});
    }
    if (path == QStringList{"kb", "articles"}) {
        if (call.isMethod("GET")) {
            QList<KbArticleSummary> summaries;
            for (const KbArticle &article : std::as_const(data.articles))
                summaries.append({article.id, article.title, article.status, article.updatedAt,
                    knowledgePlainPreview(article.body), article.categoryId, std::nullopt});
            return enveloped(json::encode(summaries));
        }
        if (!call.isMethod("POST"))
            return notFound();
        KbArticle article;
        // The id is only borrowed here and the counter moves on once the article is accepted. With
        // nextId at 1000, a refused create leaves it at 1000; an accepted one takes 1000 and
        // leaves 1001.
        article.id = data.nextId;
        // Set before the body is applied, so a create that sends "published" overrides it.
        article.status = QStringLiteral("draft");
        if (std::optional<Reply> refused = writeArticle(data, article, body, call.now))
            return refused;
        ++data.nextId;
        data.articles.append(article);
        return enveloped(QJsonObject{{QStringLiteral("id"), article.id}});
    }
    if (path.size() != 3 || path.at(1) != QLatin1String("articles"))
        return notFound();
    // When this holds no number it equals no article's id, so the search fails and the reply is
    // notFound().
    const std::optional<qint64> id = wholeNumber(path.at(2));
    const auto found = std::find_if(data.articles.begin(), data.articles.end(),
        [&](const KbArticle &article) { return id == article.id; });
    if (found == data.articles.end())
        return notFound();
    if (call.isMethod("GET"))
        return enveloped(json::encode(*found));
    if (call.isMethod("DELETE")) {
        data.articles.erase(found);
        return ok();
    }
    if (!call.isMethod("PATCH"))
        return notFound();
    // writeArticle changes its argument key by key and can refuse midway, for instance after a new
    // title but on an unknown status. Working on a copy keeps the stored article whole in that
    // case.
    KbArticle changed = *found;
    if (std::optional<Reply> refused = writeArticle(data, changed, body, call.now))
        return refused;
    *found = changed;
    return ok();
}

// `rest` holds the path parts below the board: none gives the index, a slug gives that article's
// page, and a slug followed by "index.md" gives its raw markdown.
Reply helpBoardPage(const QStringList &rest)
{
    // The title is escaped here but the body goes in as it stands, so callers must pass finished
    // HTML.
    const auto html = [](const QString &title, const QString &body) {
        return Reply{200,
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>"
                + title.toHtmlEscaped().toUtf8() + "</title></head><body>" + body.toUtf8()
                + "</body></html>",
            {{"content-type", "text/html; charset=utf-8"}}};
    };
    if (rest.isEmpty()) {
        // Titles are written as the board writes them, entities and all.
        QString links;
        // Passing both values to one arg() call fills them in a single pass, so a "%1" inside a
        // slug or title is not replaced again.
        for (const HelpBoardArticle &article : helpBoard())
            links += QStringLiteral(R"(<li><a href="/board/tolvane/kb/%1" class="kb">%2</a></li>)")
                         .arg(article.slug, article.title);
        return html(QStringLiteral("Tolvane help"), QStringLiteral("<ul>") + links + "</ul>");
    }
    for (const HelpBoardArticle &article : helpBoard()) {
        if (rest.first() != article.slug)
            continue;
        // The markdown is shown as source text, not rendered.
        if (rest.size() == 1)
            return html(article.title,
                QStringLiteral("<pre>") + article.markdown.toHtmlEscaped() + "</pre>");
        // A known slug with any other tail falls through the loop to notFound().
        if (rest == QStringList{article.slug, "index.md"})
            return Reply{
                200, article.markdown.toUtf8(), {{"content-type", "text/markdown; charset=utf-8"}}};
    }
    return notFound();
}

} // namespace tolvane::dev
