#pragma once

// The knowledge screens' rules without widgets: which articles a search keeps, how they are filed
// under their category names, what counts as published, the editor's snippets and when an article
// may be saved.

#include "app/design/symbol.h"
#include "client/conversation/knowledge.h"
#include "client/transport/api_error.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <functional>
#include <optional>

namespace tolvane {
class KnowledgeStore;
}

namespace tolvane::KnowledgeRules {

// One section of the list: a category name and the summaries filed under it, in store order.
struct Group {
    QString name;
    QList<KbArticleSummary> articles;

    bool operator==(const Group &) const = default;
};

using CategoryName = std::function<std::optional<QString>(std::optional<qint64>)>;

// Only exactly "published" is published; any other status, and none, is a draft.
bool isPublished(const std::optional<QString> &status);

// Whether a summary passes the search: an empty query keeps everything; otherwise the lower-cased
// title, else the lower-cased preview, holds the lower-cased query as typed (spaces included).
bool matches(const KbArticleSummary &article, const QString &query);

// The summaries that pass `query`, filed under `categoryName` of their category, or
// `uncategorised` when it gives none. Names that are canonically equal make one group (shown as
// first filed); groups are ordered by their names' code points, case-sensitive, with
// `uncategorised` sorted like any name.
QList<Group> groups(const QList<KbArticleSummary> &articles, const CategoryName &categoryName,
    const QString &query, const QString &uncategorised);

struct Snippet {
    const char *label; // English; looked up when shown
    TLSymbol symbol;
    const char *text;        // appended as written
    const char *placeholder; // the words in `text` that a person writes over
};

// Heading, Bold, Italic, Bulleted list, Numbered list, Link: the editor's toolbar order.
const std::array<Snippet, 6> &snippets();
// The divider in the toolbar stands before this snippet ("Bulleted list").
inline constexpr int snippetDividerBefore = 3;

// `body` with `snippet` at its end: one space between them when the body is not empty, does not
// end in a line feed and the snippet does not begin with one.
QString appendSnippet(const QString &body, const QString &snippet);

// Saving needs a title and a body each with more than white space, and no save in flight.
bool canSave(const QString &title, const QString &body, bool busy);

// What the knowledge screens say for a failure of their stores: the service's own words, whatever
// the kind; nothing without a failure.
std::optional<QString> failureText(const std::optional<APIError> &error);
// The store's failure in those words, but a creation it could not confirm (its outcome unknown,
// the lists read again not showing it) is said to have maybe been made, with where to look before
// making it again.
std::optional<QString> failureText(const KnowledgeStore &store);
// The same for the failure of one attempt of a save (`KnowledgeStore::Attempt`): its editor's
// words, no other's.
std::optional<QString> failureText(const KnowledgeStore &store, quint64 attempt);

} // namespace tolvane::KnowledgeRules
