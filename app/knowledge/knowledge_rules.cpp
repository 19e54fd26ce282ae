/*
 * Files article summaries into sorted, named sections, holds the editor's snippet table and puts
 * failures into words. groups() runs matches() on each summary before filing it, so a category
 * whose articles all miss the query gets no section. Both failureText() overloads that take the
 * store end in failureWords(), which picks between the service's own message and a warning that a
 * write may have gone through. Nothing changes between calls: the one static table is constant.
 */
#include "app/knowledge/knowledge_rules.h"

#include "app/knowledge/knowledge_text.h"
#include "core/stores/knowledge_store.h"
#include "core/util/numeric.h"

#include <QtCore/QHash>

#include <algorithm>

namespace tolvane::KnowledgeRules {

using namespace literals;

bool isPublished(const std::optional<QString> &status)
{
    return status == QLatin1String("published");
}

bool matches(const KbArticleSummary &article, const QString &query)
{
    if (query.isEmpty())
        return true;
    // Both sides are lower-cased, so "vpn" finds "Set up VPN", while "vpn " with its trailing
    // space does not, because that title ends at the N.
    const QString wanted = query.toLower();
    return article.title.toLower().contains(wanted)
        || article.bodyPreview.value_or(QString()).toLower().contains(wanted);
}

QList<Group> groups(const QList<KbArticleSummary> &articles, const CategoryName &categoryName,
    const QString &query, const QString &uncategorised)
{
    // Sections stand here in the order their names first turn up. The hash stores an index into
    // this list, not a pointer, because append() may move the elements.
    QList<Group> filed;
    // Canonically equal names share a key, so "Café" typed either way is one section.
    QHash<QString, qsizetype> byKey;
    for (const KbArticleSummary &article : articles) {
        if (!matches(article, query))
            continue;
        // An empty categoryName is tested first, since calling an empty std::function throws.
        const QString name = (categoryName ? categoryName(article.categoryId) : std::nullopt)
                                 .value_or(uncategorised);
        const QString key = name.normalized(QString::NormalizationForm_C);
        auto it = byKey.constFind(key);
        // size() is read before the append, so it is the index the new group is about to get: the
        // first name maps to 0, the second to 1.
        if (it == byKey.cend()) {
            it = byKey.insert(key, filed.size());
            filed.append(Group{name, {}});
        }
        filed[*it].articles.append(article);
    }
    // Sorting has to come last, because it moves groups away from the indexes kept in byKey.
    std::stable_sort(filed.begin(), filed.end(),
        [](const Group &a, const Group &b) { return util::textLess(a.name, b.name); });
    return filed;
}

const std::array<Snippet, 6> &snippets()
{
    // The labels are only marked for translation here and stay English. Each placeholder must
    // occur word for word in its text, or the editor has nothing to select. Order matters too:
    // snippetDividerBefore counts 3 entries to reach "Bulleted list".
    static const std::array<Snippet, 6> table{{
        {QT_TRANSLATE_NOOP("Knowledge", "Heading"), "textformat.size"_sym, "\n## Heading\n",
            "Heading"},
        {QT_TRANSLATE_NOOP("Knowledge", "Bold"), "bold"_sym, "**bold text**", "bold text"},
        {QT_TRANSLATE_NOOP("Knowledge", "Italic"), "italic"_sym, "*italic text*", "italic text"},
        {QT_TRANSLATE_NOOP("Knowledge", "Bulleted list"), "list.bullet"_sym,
            "\n- First point\n- Second point\n", "First point"},
        {QT_TRANSLATE_NOOP("Knowledge", "Numbered list"), "list.number"_sym,
            "\n1. First step\n2. Second step\n", "First step"},
        {QT_TRANSLATE_NOOP("Knowledge", "Link"), "link"_sym, "[link text](https://)", "link text"},
    }};
    return table;
}

QString appendSnippet(const QString &body, const QString &snippet)
{
    QString out = body;
    // "See" plus "**bold text**" becomes "See **bold text**", while the heading snippet brings its
    // own line feed and gets no space.
    if (!out.isEmpty() && !out.endsWith(u'\n') && !snippet.startsWith(u'\n'))
        out.append(u' ');
    out.append(snippet);
    return out;
}

bool canSave(const QString &title, const QString &body, bool busy)
{
    // QString::trimmed takes spaces and line breaks of every kind from both ends.
    return !busy && !title.trimmed().isEmpty() && !body.trimmed().isEmpty();
}

std::optional<QString> failureText(const std::optional<APIError> &error)
{
    return error ? std::optional(error->message()) : std::nullopt;
}

namespace {

// The words of a write's failure, `unsure` telling what the read after an unknown outcome found.
std::optional<QString> failureWords(const std::optional<APIError> &error,
    const std::optional<stores::Unsure> &unsure, KnowledgeStore::Creation of)
{
    if (!error || !unsure)
        return failureText(error);
    // A change is answered before `sent` is looked at, so its wording is the same either way.
    if (of == KnowledgeStore::Creation::change)
        return KnowledgeText::tr("No answer from the service: the changes may have been saved. "
                                 "Check the article before saving again.");
    const bool article = of == KnowledgeStore::Creation::article;
    if (!unsure->sent)
        return article ? KnowledgeText::tr("Could not check whether the article was created: "
                                           "nothing was sent. Save again to create it anyway.")
                       : KnowledgeText::tr("Could not check whether the category was created: "
                                           "nothing was sent. Add it again to create it anyway.");
    return article ? KnowledgeText::tr("The article may have been created. Check the articles "
                                       "listed before creating it again.")
                   : KnowledgeText::tr("The category may have been created. Check the categories "
                                       "the article editor offers before adding it again.");
}

} // namespace

std::optional<QString> failureText(const KnowledgeStore &store)
{
    return failureWords(store.error(), store.unsure(), store.unsureOf());
}

std::optional<QString> failureText(const KnowledgeStore &store, quint64 attempt)
{
    const std::optional<KnowledgeStore::Failure> failed = store.failureOf(attempt);
    if (!failed)
        return std::nullopt;
    return failureWords(failed->failure.error, failed->failure.unsure, failed->of);
}

} // namespace tolvane::KnowledgeRules
