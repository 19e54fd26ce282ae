#pragma once

// The public help board on the service's web host: an HTML index page that links every article
// and one markdown file per article. Read with plain GETs, without credential, workspace or
// cache. `HelpCenter` holds the board's addresses, the guide of each main section and the pure
// readers; `HelpStore` holds the index, the article bodies and the one article the help window
// shows.

#include "client/identity.h"
#include "client/transport/reply_limits.h"
#include "core/async/work.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <variant>

class QNetworkAccessManager;

namespace tolvane {

struct HelpArticle {
    QString slug;  // a decimal number, "-" and a lowercase hyphenated name; the identity
    QString title; // the index page's link text, decoded and trimmed

    // The article's page on the board, for the browser.
    QUrl webURL() const;
    // Its markdown file ("index.md" under the page).
    QUrl markdownURL() const;

    bool operator==(const HelpArticle &) const = default;
};

size_t qHash(const HelpArticle &article, size_t seed);

namespace HelpCenter {

// The board's knowledge base, changelog and front page on the service's web host.
QUrl base();
QUrl changelog();
QUrl feedback();
// The same knowledge base on another web host (a local stand-in).
QUrl base(const QUrl &webHost);
// An article's page and markdown file under a knowledge-base address; nothing when the slug
// cannot be one path segment.
std::optional<QUrl> articleURL(const QUrl &kbBase, const QString &slug);
std::optional<QUrl> markdownURL(const QUrl &kbBase, const QString &slug);

inline constexpr char gettingStarted[] = "11-a-tour-of-your-dashboard";
// Main section id -> the slug of its guide.
const QHash<QString, QString> &guides();

// The article links of the index page, in page order, each slug once.
QList<HelpArticle> parseIndex(const QString &html);
// An article body without its source footer and its image lines.
QString clean(const QString &markdown);
// The articles whose title holds every word of the search text, in their order.
QList<HelpArticle> filter(const QList<HelpArticle> &articles, const QString &search);

} // namespace HelpCenter

class HelpStore : public QObject {
    Q_OBJECT
public:
    // The index page never arrived: the reply reader's words for how the transfer ended.
    struct TransferFailed {
        QString text;
        bool operator==(const TransferFailed &) const = default;
    };
    // A page arrived without a single article link.
    struct NoArticles {
        bool operator==(const NoArticles &) const = default;
    };
    // Why the index could not be read; the window words it.
    using IndexFailure = std::variant<TransferFailed, NoArticles>;

    // Every request goes through `network` (not owned). `webHost` is the service's web host; the
    // board lives under it.
    explicit HelpStore(QNetworkAccessManager *network,
        QUrl webHost = QUrl(QString::fromLatin1(identity::defaultServiceAddress)),
        QObject *parent = nullptr);

    const QList<HelpArticle> &articles() const { return articles_; }
    const QHash<QString, QString> &bodies() const { return bodies_; }
    // The last index failure; nothing after a good index.
    const std::optional<IndexFailure> &error() const { return error_; }
    // True while the index is being read.
    bool isLoading() const { return isLoading_; }
    // The knowledge base's address on the web host the store reads.
    const QUrl &kbBase() const { return kbBase_; }

    // Bounds each page read: its size and its time from sending to the last byte.
    void setReplyLimits(ReplyLimits limits) { limits_ = limits; }

    // Reads the index once per store: after a good read it does nothing. Never fails. When reads
    // overlap, only the one started last publishes.
    QCoro::Task<> loadIndex();
    // The cleaned body, fetched once and kept; nothing on any failure.
    QCoro::Task<std::optional<QString>> body(HelpArticle article);
    // The first listed article with that slug.
    std::optional<HelpArticle> article(const QString &slug) const;

    // The article the reader shows, and how far its body is.
    enum class Shown { none, loading, loaded, failed };
    Shown shownState() const { return shownState_; }
    // The cleaned body; empty unless loaded.
    const QString &shownBody() const { return shownBody_; }
    // Shows `article`'s body (nothing: none), fetched when it is not kept yet. Never fails; a
    // body that arrives after another article was shown is dropped.
    QCoro::Task<> show(std::optional<HelpArticle> article);

signals:
    void articlesChanged();
    void bodiesChanged(); // on every body added
    void errorChanged();
    void isLoadingChanged();
    void shownChanged();

private:
    QPointer<QNetworkAccessManager> network_;
    QUrl kbBase_;
    ReplyLimits limits_;
    QList<HelpArticle> articles_;
    QHash<QString, QString> bodies_;
    std::optional<IndexFailure> error_;
    bool isLoading_ = false;
    async::Generation loads_;
    Shown shownState_ = Shown::none;
    QString shownBody_;
    async::Generation shows_;
};

} // namespace tolvane
