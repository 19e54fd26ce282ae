#pragma once

// The Knowledge section's detail column. `KnowledgeDetailHost` follows the router's open article:
// "Choose an article" without one, a fresh `ArticleDetail` for each one. `ArticleDetail` fetches
// the full article and shows its title, status, category, time of the last change and rendered
// body; administrators get Edit (the editor sheet), Publish or Unpublish, and Delete after a
// confirmation. The knowledge store's error text shows in a banner at the top with "Dismiss".

#include "client/conversation/knowledge.h"

#include "app/design/confirm_dialog.h"
#include "app/knowledge/article_editor.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class ArticleStore;
class ErrorBanner;
class KnowledgeStore;
class Session;
class TLButton;

// Makes the store of one article's page, a child of `parent` (the page).
using ArticleStoreFactory = std::function<ArticleStore *(qint64 articleId, QObject *parent)>;

class ArticleDetail : public QWidget {
    Q_OBJECT
public:
    ArticleDetail(const ArticleStoreFactory &articles, qint64 articleId, KnowledgeStore &store,
        Session &session, AppRouter &router, QWidget *parent = nullptr);

    qint64 articleId() const { return articleId_; }
    const std::optional<KbArticle> &article() const;
    // "Article" until the article arrives, then its title as written.
    QString title() const;
    bool isShowingArticle() const;
    ErrorBanner *banner() const { return banner_; }
    TLConfirmDialog *deleteConfirmation() const { return confirmation_; }
    ArticleEditor *editorSheet() const { return editor_; }

    void reloadArticle();
    // Publishes a draft, unpublishes a published article, then fetches it again.
    void togglePublished(const KbArticle &article);
    void edit();
    void confirmDelete();
    void removeArticle();

private:
    void showArticle();
    void syncBanner();
    // `said` is spoken in `window` once the change went through.
    static QCoro::Task<> publish(QPointer<KnowledgeStore> store, QPointer<ArticleStore> article,
        qint64 articleId, bool published, QPointer<QWidget> window, QString said);
    // `said` is spoken in `window` once the article is gone.
    static QCoro::Task<> remove(QPointer<KnowledgeStore> store, QPointer<AppRouter> router,
        qint64 articleId, QPointer<QWidget> window, QString said);

    qint64 articleId_;
    QPointer<KnowledgeStore> store_;
    ArticleStore *article_; // a child: lives as long as the page
    Session &session_;
    AppRouter &router_;
    QStackedWidget *pages_;
    QWidget *articlePage_;
    QVBoxLayout *articleColumn_;
    ErrorBanner *banner_;
    QPointer<TLConfirmDialog> confirmation_;
    QPointer<ArticleEditor> editor_;
    bool titleSaid_ = false; // the article's title was said as it opened
};

class KnowledgeDetailHost : public QWidget {
    Q_OBJECT
public:
    KnowledgeDetailHost(ArticleStoreFactory articles, KnowledgeStore &store, Session &session,
        AppRouter &router, QWidget *parent = nullptr);

    // Null while no article is open.
    ArticleDetail *detail() const { return detail_; }

private:
    void sync();

    ArticleStoreFactory articles_;
    KnowledgeStore &store_;
    Session &session_;
    AppRouter &router_;
    QVBoxLayout *column_;
    QPointer<QWidget> shown_;
    QPointer<ArticleDetail> detail_;
};

} // namespace tolvane
