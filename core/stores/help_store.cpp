/*
 * Reads the public knowledge base over plain HTTP and turns its pages into a list of articles and
 * their Markdown texts. `loadIndex` fetches the base page and lets `parseIndex` pick out the
 * article links; `body` fetches one article's Markdown, passes it through `clean` and caches it by
 * slug; `show` drives the article on display through `body`. Index loads and shows each have their
 * own generation, so a late answer to an overtaken request is dropped. The URL builders, parser
 * and filter in `HelpCenter` keep no state of the store.
 */
#include "core/stores/help_store.h"

#include "client/json/record.h"
#include "client/transport/api_error.h"
#include "client/transport/reply_reader.h"
#include "client/transport/request.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <algorithm>

namespace tolvane {

namespace {

QUrl webHost()
{
    return QUrl(QString::fromLatin1(identity::defaultServiceAddress));
}

// Appends `path`, which starts with a slash, to the host's own path. Trailing slashes go first:
// "/app/" with "/board/tolvane" gives "/app/board/tolvane", not a double slash in the middle.
QUrl under(const QUrl &host, const char *path)
{
    QUrl url = host;
    QString prefix = url.path();
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    url.setPath(prefix + QLatin1String(path));
    return url;
}

// Only space and tab count; a carriage return does not, which is why `clean` converts line ends
// before it looks at lines.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool blankLine(const QString &line)
{
    for (const QChar c : line) {
        if (!isBlank(c))
            return false;
    }
    return true;
}

// The second loop stops at `start`, so a text of nothing but blanks gives an empty string: "\t a b
// " becomes "a b", and "  " becomes "".
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString decodeEntities(QString text)
{
    // "&amp;" last: decoded first, it would turn an escaped entity ("&amp;lt;", a title that
    // shows "&lt;") into the character it names.
    static const std::pair<const char *, const char *> entities[]
        = {{"&#x27;", "'"}, {"&#39;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"},
            {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto &[entity, plain] : entities)
        text.replace(QLatin1String(entity), QLatin1String(plain));
    return text;
}

// The article's page under the knowledge base, with `suffix` (already encoded) after it. The slug
// may come from a link or a caller: it stays one path segment.
std::optional<QUrl> underArticle(const QUrl &kbBase, const QString &slug, const QByteArray &suffix)
{
    QString segment;
    try {
        // A slug that `pathSegment` refuses with an APIError gives no URL, so callers have an
        // absent value to handle instead of an exception.
        segment = pathSegment(slug);
    } catch (const APIError &) {
        return std::nullopt;
    }
    // Joined in encoded form, because the segment and the suffix are already encoded and setting
    // them as a plain path could encode them again. The base's query and fragment are dropped, as
    // the article's path has to come last.
    QByteArray encoded = kbBase.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (encoded.endsWith('/'))
        encoded.chop(1);
    return QUrl::fromEncoded(encoded + '/' + segment.toLatin1() + suffix, QUrl::StrictMode);
}

// What `fetch` hands back: either `status` with `body`, or `failure`. Callers test `status` first.
struct Fetched {
    std::optional<int> status; // absent when no HTTP reply came
    QByteArray body;
    QString failure; // the transfer's failure, when there was no reply
};

// A plain GET: no credential and no headers of our own.
QCoro::Task<Fetched> fetch(QPointer<QNetworkAccessManager> network, QUrl url, ReplyLimits limits)
{
    Fetched fetched;
    // The access manager is held weakly and may be gone by the time a fetch starts.
    if (!network) {
        fetched.failure = ReplyRead::text(ReplyRead::End::Gone);
        co_return fetched;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(int(limits.requestTimeout.count()));
    ReplyGuard reply(network->get(request));
    ReplyRead read = co_await readReply(reply.get(), limits);
    if (!read.finished()) {
        fetched.failure = read.failure();
        co_return fetched;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An error status such as 404 is still a reply and comes back with its body; what it means is
    // left to the caller. The attribute is invalid when the transfer ended without an HTTP answer.
    if (status.isValid()) {
        fetched.status = status.toInt();
        fetched.body = read.body();
    } else {
        fetched.failure = ReplyRead::networkFailure(*reply.get());
    }
    co_return fetched;
}

} // namespace

// The slug's hash seeds the title's, so both fields count and swapping their texts generally gives
// another hash.
size_t qHash(const HelpArticle &article, size_t seed)
{
    return json::hashText(article.title, json::hashText(article.slug, seed));
}

QUrl HelpArticle::webURL() const
{
    // A slug that cannot form a path segment leads to the knowledge base's front page.
    return HelpCenter::articleURL(HelpCenter::base(), slug).value_or(HelpCenter::base());
}

QUrl HelpArticle::markdownURL() const
{
    return HelpCenter::markdownURL(HelpCenter::base(), slug).value_or(HelpCenter::base());
}

namespace HelpCenter {

QUrl base()
{
    static const QUrl url = base(webHost());
    return url;
}

QUrl changelog()
{
    static const QUrl url = under(webHost(), "/board/tolvane/changelog");
    return url;
}

QUrl feedback()
{
    static const QUrl url = under(webHost(), "/board/tolvane");
    return url;
}

QUrl base(const QUrl &host)
{
    return under(host, "/board/tolvane/kb");
}

std::optional<QUrl> articleURL(const QUrl &kbBase, const QString &slug)
{
    return underArticle(kbBase, slug, {});
}

std::optional<QUrl> markdownURL(const QUrl &kbBase, const QString &slug)
{
    return underArticle(kbBase, slug, QByteArrayLiteral("/index.md"));
}

// Maps a screen's key to the slug of its guide. The last four keys are the texts
// `GrowStore::keyText` gives, so renaming one there loses its guide here.
const QHash<QString, QString> &guides()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("inbox"),
            QStringLiteral("12-create-reply-to-and-resolve-your-first-ticket")},
        {QStringLiteral("approvals"), QStringLiteral("22-the-approval-queue-review-before-send")},
        {QStringLiteral("knowledge"),
            QStringLiteral("24-write-kb-articles-the-ai-can-answer-from")},
        {QStringLiteral("crew"), QStringLiteral("21-meet-brix-and-kelo-your-crew")},
        {QStringLiteral("vault"), QStringLiteral("156-fund-bounty-credit-with-usdc-on-solana")},
        {QStringLiteral("replay"), QStringLiteral("161-run-your-own-bounty-board")},
        {QStringLiteral("reports"), QStringLiteral("11-a-tour-of-your-dashboard")},
        {QStringLiteral("settings"), QStringLiteral("10-invite-teammates-and-set-roles")},
        {QStringLiteral("roadmap"),
            QStringLiteral("17-the-feedback-board-submitting-and-upvoting")},
        {QStringLiteral("changelog"),
            QStringLiteral("79-embed-the-feedback-board-a-what-s-new-widget-in-your-site")},
        {QStringLiteral("surveys"), QStringLiteral("136-customer-satisfaction-csat-surveys")},
        {QStringLiteral("signals"),
            QStringLiteral("91-signals-turn-app-errors-into-proactive-support")},
    };
    return table;
}

QList<HelpArticle> parseIndex(const QString &html)
{
    // The first capture is the slug, digits then a dash and lower-case words; the second is the
    // text up to the next tag. `href="/board/tolvane/kb/12-reply" class="x">Reply &amp; resolve<`
    // gives "12-reply" and, once decoded, "Reply & resolve". A link whose text begins with a
    // nested tag does not match.
    static const QRegularExpression link(
        QStringLiteral(R"re(href="/board/tolvane/kb/([0-9]+-[a-z0-9-]+)"[^>]*>([^<]+)<)re"));
    QList<HelpArticle> articles;
    if (!link.isValid())
        return articles;
    QSet<QString> seen;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString slug = match.captured(1);
        const QString title = decodeEntities(match.captured(2)).trimmed();
        // An empty title leaves the slug free for a later link that names it.
        if (title.isEmpty() || seen.contains(slug))
            continue;
        seen.insert(slug);
        articles.append({slug, title});
    }
    return articles;
}

QString clean(const QString &markdown)
{
    QString text = markdown;
    // Has to come before the split: a line left with a trailing carriage return would equal
    // neither "---" nor a blank line below.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');

    qsizetype footer = -1;
    // Searched from the end, so an earlier line of the article that also starts with "Source: "
    // does not cut it short while a later one exists.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).startsWith(QLatin1String("Source: "))) {
            footer = i;
            break;
        }
    }
    if (footer >= 0) {
        // Cuts the footer and all that follows it, then the blank lines and rules just above:
        // "Text", "", "---", "Source: x" leaves "Text". Without a footer the end of the text stays
        // untouched.
        lines.resize(footer);
        while (
            !lines.isEmpty() && (blankLine(lines.last()) || lines.last() == QLatin1String("---")))
            lines.removeLast();
    }
    // Removes a whole line when its first characters after blanks open an image, along with any
    // text behind the image. An image further along in a sentence stays.
    lines.removeIf(
        [](const QString &line) { return trimBlanks(line).startsWith(QLatin1String("![")); });
    return lines.join(u'\n');
}

QList<HelpArticle> filter(const QList<HelpArticle> &articles, const QString &search)
{
    // Every word has to occur somewhere in the title, in any order and also as part of a word:
    // "ticket re" finds "Reply to a ticket". A search of spaces alone filters nothing.
    const QStringList words = search.toLower().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return articles;
    QList<HelpArticle> matching;
    for (const HelpArticle &article : articles) {
        const QString title = article.title.toLower();
        if (std::all_of(words.cbegin(), words.cend(),
                [&](const QString &word) { return title.contains(word); }))
            matching.append(article);
    }
    return matching;
}

} // namespace HelpCenter

HelpStore::HelpStore(QNetworkAccessManager *network, QUrl webHost, QObject *parent)
    : QObject(parent), network_(network), kbBase_(HelpCenter::base(webHost))
{ }

QCoro::Task<> HelpStore::loadIndex()
{
    // A list once filled is kept for the store's life. After a failure or a page without links it
    // is still empty, so the next call tries again.
    if (!articles_.isEmpty())
        co_return;
    const auto run = loads_.begin(this);
    async::setProperty(this, isLoading_, true, &HelpStore::isLoadingChanged);
    const Fetched fetched = co_await fetch(network_, kbBase_, limits_);
    if (!run)
        co_return;
    if (!fetched.status) {
        async::setProperty(this, error_,
            std::optional<IndexFailure>(TransferFailed{fetched.failure}), &HelpStore::errorChanged);
        async::setProperty(this, isLoading_, false, &HelpStore::isLoadingChanged);
        co_return;
    }
    // An error page with article links is still an index: the status is not looked at.
    async::setProperty(this, articles_, HelpCenter::parseIndex(QString::fromUtf8(fetched.body)),
        &HelpStore::articlesChanged);
    // Derived from the list just stored, so finding articles also clears the error of an earlier
    // attempt.
    const std::optional<IndexFailure> error
        = articles_.isEmpty() ? std::optional<IndexFailure>(NoArticles()) : std::nullopt;
    async::setProperty(this, error_, error, &HelpStore::errorChanged);
    async::setProperty(this, isLoading_, false, &HelpStore::isLoadingChanged);
}

QCoro::Task<std::optional<QString>> HelpStore::body(HelpArticle article)
{
    // A cached article is answered without any request.
    if (const auto it = bodies_.constFind(article.slug); it != bodies_.cend())
        co_return *it;
    const auto url = HelpCenter::markdownURL(kbBase_, article.slug);
    if (!url)
        co_return std::nullopt;
    QPointer<HelpStore> self(this);
    const Fetched fetched = co_await fetch(network_, *url, limits_);
    // An absent status also differs from 200, so a failed transfer ends here too. Nothing is
    // cached for it, and a later call asks again.
    if (fetched.status != 200)
        co_return std::nullopt;
    QString cleaned = HelpCenter::clean(QString::fromUtf8(fetched.body));
    // The caller gets its text even when the store went away during the fetch; only the caching
    // needs the store.
    if (self) {
        self->bodies_.insert(article.slug, cleaned);
        emit self->bodiesChanged();
    }
    co_return cleaned;
}

QCoro::Task<> HelpStore::show(std::optional<HelpArticle> article)
{
    // Begun before the test for an article, so that showing none also overtakes a fetch still
    // running; otherwise its answer would reopen the closed article.
    const auto run = shows_.begin(this);
    shownState_ = article ? Shown::loading : Shown::none;
    shownBody_.clear();
    emit shownChanged();
    if (!article)
        co_return;
    QCoro::Task<std::optional<QString>> fetching = body(*article);
    std::optional<QString> text = co_await std::move(fetching);
    if (!run)
        co_return;
    // Presence decides, not length: an article whose cleaned text is empty counts as loaded.
    shownState_ = text ? Shown::loaded : Shown::failed;
    shownBody_ = text.value_or(QString());
    emit shownChanged();
}

// Looks only in the loaded index, so it finds nothing until `loadIndex` has filled the list.
std::optional<HelpArticle> HelpStore::article(const QString &slug) const
{
    for (const HelpArticle &candidate : articles_) {
        if (candidate.slug == slug)
            return candidate;
    }
    return std::nullopt;
}

} // namespace tolvane
