#pragma once

// What the help window shows, kept apart from its widgets: the help board's store, the search text, the article chosen and its body. It belongs
// to the help window and follows it: when the window is shown it reads the index (once a store
// holds one it is not read again) and picks the article the router asks for, else the one it
// shows, else the first; when the window is closed it forgets the choice and the search, as a new
// window would start.
//
// It follows every later change of the router's slug while the window is shown and never writes
// it back. Only articles of the parsed index are fetched; a body that arrives after the choice
// moved is dropped; a body that cannot be fetched is a failure the reader can try again.

#include "core/stores/help_store.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace tolvane {

class AppRouter;

class HelpCenterModel : public QObject {
    Q_OBJECT
public:
    using Body = HelpStore::Shown;
    using Opener = std::function<void(const QUrl &)>;

    // Reads the board on `webHost` through `network`; follows `window` (also its parent).
    HelpCenterModel(
        QNetworkAccessManager *network, const QUrl &webHost, AppRouter &router, QWidget *window);

    HelpStore &store() { return store_; }
    const HelpStore &store() const { return store_; }

    const std::optional<QString> &selected() const { return selected_; }
    // The article chosen, when the index lists it.
    std::optional<HelpArticle> selectedArticle() const;
    void select(const QString &slug);

    const QString &query() const { return query_; }
    void setQuery(const QString &query);
    // The index's articles whose titles hold every word of the query, in index order.
    QList<HelpArticle> filteredArticles() const;

    Body bodyState() const { return store_.shownState(); }
    const QString &body() const { return store_.shownBody(); }
    // Fetches the chosen article's body again after a failure.
    void retryBody();

    // The chosen article's page and the board's front page on the web host read.
    std::optional<QUrl> articlePage() const;
    QUrl boardPage() const;
    // Opens `url` in the browser when it is an http or https address; anything else is dropped.
    // A failure is said beside `from`, the control that asked.
    void open(const QUrl &url, QWidget *from) const;
    // Unset, the desktop's browser.
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    // The window came on screen (called by the window's show; tests call it directly).
    void start();
    // The window was closed: the next showing starts afresh.
    void reset();

signals:
    void selectedChanged();
    void queryChanged();
    void bodyChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followRouter();
    void loadBody();
    // Picks the article the router asks for, else the one shown, else the first.
    void pick();

    HelpStore store_;
    AppRouter &router_;
    QPointer<QWidget> window_;
    Opener opener_;
    bool shown_ = false;
    std::optional<QString> selected_;
    QString query_;
};

} // namespace tolvane
