#include "app/knowledge/article_detail.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/confirm_dialog.h"
#include "app/design/error_banner.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/marks.h"
#include "app/design/pane_states.h"
#include "app/design/rule.h"
#include "app/design/scroll.h"
#include "app/design/spinner.h"
#include "app/knowledge/article_editor.h"
#include "app/knowledge/knowledge_rules.h"
#include "app/knowledge/knowledge_style.h"
#include "app/knowledge/knowledge_text.h"
#include "app/markdown/markdown_article.h"
#include "app/shell/app_router.h"
#include "core/services/format.h"
#include "core/session/session.h"
#include "core/stores/article_store.h"
#include "core/stores/knowledge_store.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

// --- Detail ---------------------------------------------------------------------------------

ArticleDetail::ArticleDetail(const ArticleStoreFactory &articles, qint64 articleId,
    KnowledgeStore &store, Session &session, AppRouter &router, QWidget *parent)
    : QWidget(parent),
      articleId_(articleId),
      store_(&store),
      article_(articles(articleId, this)),
      session_(session),
      router_(router)
{
    setObjectName(QStringLiteral("articleDetail"));
    const KnowledgeStyle::Detail &style = KnowledgeStyle::detail;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The banner sits on top of the page, centred; it belongs to the article page, not the host.
    banner_ = new ErrorBanner(
        QString(), KnowledgeText::tr("Dismiss"),
        [this] {
            article_->clearError();
            if (store_)
                store_->setError(std::nullopt);
        },
        this);
    banner_->setObjectName(QStringLiteral("knowledgeError"));
    outer->addWidget(banner_);

    pages_ = new QStackedWidget(this);
    auto *loading = new QWidget(pages_);
    auto *loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new TLSpinner(loading), 0, Qt::AlignCenter);
    pages_->addWidget(loading);

    articlePage_ = new QWidget;
    auto *frame = new QHBoxLayout(articlePage_);
    frame->setContentsMargins(style.horizontalPadding, style.verticalPadding,
        style.horizontalPadding, style.verticalPadding);
    auto *columnHolder = new QWidget(articlePage_);
    columnHolder->setMaximumWidth(style.maxWidth);
    articleColumn_ = new QVBoxLayout(columnHolder);
    articleColumn_->setContentsMargins(0, 0, 0, 0);
    articleColumn_->setSpacing(style.spacing);
    frame->addWidget(columnHolder, 1, Qt::AlignTop);
    frame->addStretch(0);
    auto *scroll = new TLScroll(articlePage_);
    scroll->setObjectName(QStringLiteral("articleScroll"));
    pages_->addWidget(scroll);
    outer->addWidget(pages_, 1);

    connect(&store, &KnowledgeStore::errorChanged, this, &ArticleDetail::syncBanner);
    connect(article_, &ArticleStore::errorChanged, this, &ArticleDetail::syncBanner);
    // A failed read empties the page to the progress indicator; the banner tells why.
    connect(article_, &ArticleStore::articleChanged, this, &ArticleDetail::showArticle);
    // The category's name may arrive or change with a reload of the lists.
    connect(&store, &KnowledgeStore::categoriesChanged, this, &ArticleDetail::showArticle);
    connect(&session, &Session::meChanged, this, &ArticleDetail::showArticle);
    syncBanner();
    showArticle();
    reloadArticle();
}

const std::optional<KbArticle> &ArticleDetail::article() const
{
    return article_->article();
}

QString ArticleDetail::title() const
{
    // Both shown as they are: the fallback is not looked up either.
    return article() ? article()->title : QStringLiteral("Article");
}

bool ArticleDetail::isShowingArticle() const
{
    return pages_->currentIndex() == 1;
}

void ArticleDetail::syncBanner()
{
    // The page's own read first: without it there is nothing else to show.
    std::optional<QString> error = KnowledgeRules::failureText(article_->error());
    if (!error && store_)
        error = KnowledgeRules::failureText(*store_);
    banner_->setText(error.value_or(QString()));
    banner_->setVisible(error.has_value());
}

void ArticleDetail::showArticle()
{
    setWindowTitle(title());
    // The page is made anew each time: nothing of the article shown before stays. The keys stay
    // where they were on it (Publish that is now Unpublish, Edit after a save, the editor still
    // open over it): the old page goes only once the new one has them, so they are never thrown
    // out of the column on the way.
    QWidget *old = articleColumn_->count() > 0 ? articleColumn_->itemAt(0)->widget() : nullptr;
    QWidget *focused = window()->focusWidget();
    const TLKeyboard::KeptFocus kept = old && focused && old->isAncestorOf(focused)
        ? TLKeyboard::keepFocus(old, focused)
        : TLKeyboard::KeptFocus{};
    if (!article()) {
        tlClearLayout(articleColumn_);
        pages_->setCurrentIndex(0);
        return;
    }
    if (old)
        articleColumn_->removeWidget(old);
    const auto handOver = qScopeGuard([this, old, kept] {
        QWidget *now = articleColumn_->count() > 0 ? articleColumn_->itemAt(0)->widget() : nullptr;
        if (now && !kept.names.isEmpty()) {
            now->show();
            if (QWidget *back = TLKeyboard::keptWidget(now, kept))
                back->setFocus(Qt::OtherFocusReason);
        }
        tlRetire(old);
    });
    const KbArticle &article = *article_->article();
    const KnowledgeStyle::Detail &style = KnowledgeStyle::detail;
    auto *holder = new QWidget(articleColumn_->parentWidget());
    holder->setObjectName(QStringLiteral("articlePage"));
    auto *page = new QVBoxLayout(holder);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(style.spacing);
    articleColumn_->addWidget(holder);

    auto *title = new TLLabel(
        article.title, TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary, holder);
    title->setObjectName(QStringLiteral("articleHeading"));
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    page->addWidget(title);

    const bool published = KnowledgeRules::isPublished(article.status);
    // The status, the category and the time wrap under each other where the column is narrow.
    auto *metaRow = new QWidget(holder);
    auto *meta = new TLFlowLayout(metaRow, style.metaSpacing);
    meta->setCentersRows(true);
    StatusPill *pill = published ? StatusPill::published(holder) : StatusPill::draft(holder);
    pill->setObjectName(QStringLiteral("statusPill"));
    meta->addWidget(pill);
    if (const auto category = store_ ? store_->categoryName(article.categoryId) : std::nullopt) {
        auto *name
            = new TLLabel(*category, TLFont::font(style.metaSize), TL::textSecondary, holder);
        name->setObjectName(QStringLiteral("articleCategory"));
        meta->addWidget(name);
    }
    auto *time = new TLLabel(
        Format::full(article.updatedAt), TLFont::font(style.metaSize), TL::textTertiary, holder);
    time->setObjectName(QStringLiteral("articleUpdated"));
    meta->addWidget(time);
    page->addWidget(metaRow);

    // Left off, not disabled, for anybody but an administrator.
    if (session_.isAdmin()) {
        // The buttons wrap onto further rows where the column is narrower than they are
        // together; Delete keeps to the right edge of the row it ends on.
        auto *actionRow = new QWidget(holder);
        auto *actions = new TLFlowLayout(actionRow, style.actionSpacing);
        auto *edit
            = new TLButton(KnowledgeText::tr("Edit"), {TLButtonStyle::Kind::secondary}, holder);
        edit->setObjectName(QStringLiteral("editArticle"));
        edit->setSymbol("pencil"_sym);
        connect(edit, &QAbstractButton::clicked, this, &ArticleDetail::edit);
        actions->addWidget(edit);
        auto *toggle = new TLButton(
            published ? KnowledgeText::tr("Unpublish") : KnowledgeText::tr("Publish"),
            {published ? TLButtonStyle::Kind::secondary : TLButtonStyle::Kind::primary}, holder);
        toggle->setObjectName(QStringLiteral("publishArticle"));
        TLAccessible::setWrites(toggle);
        toggle->setAccessibleName((published ? KnowledgeText::tr("Unpublish \u201C%1\u201D")
                                             : KnowledgeText::tr("Publish \u201C%1\u201D"))
                                      .arg(article.title));
        toggle->setSymbol(published ? "eye.slash"_sym : "paperplane"_sym);
        // The article as the page shows it when the button is pressed.
        connect(
            toggle, &QAbstractButton::clicked, this, [this, article] { togglePublished(article); });
        actions->addWidget(toggle);
        auto *remove
            = new TLButton(KnowledgeText::tr("Delete"), {TLButtonStyle::Kind::reject}, holder);
        remove->setObjectName(QStringLiteral("deleteArticle"));
        TLAccessible::setWrites(remove);
        remove->setAccessibleName(KnowledgeText::tr("Delete \u201C%1\u201D").arg(article.title));
        remove->setSymbol("trash"_sym);
        connect(remove, &QAbstractButton::clicked, this, &ArticleDetail::confirmDelete);
        actions->addWidget(remove);
        actions->setAlignment(remove, Qt::AlignRight);
        page->addWidget(actionRow);
    }

    page->addWidget(new TLRule);
    auto *body = new MarkdownArticle(article.body, holder);
    body->setObjectName(QStringLiteral("articleBody"));
    // The article's own text, entered as such: a heading of its own that repeats the page's
    // title (many start so) is then told apart from that title.
    TLAccessible::setRole(body, QAccessible::Grouping);
    body->setAccessibleName(KnowledgeText::tr("Article"));
    page->addWidget(body);
    page->addStretch(1);
    pages_->setCurrentIndex(1);
    // The article opened says which it is, once, where it opens: the keys stay where they were.
    if (!titleSaid_ && isVisible()) {
        titleSaid_ = true;
        TLAccessible::announceInWindow(this, article.title);
    }
}

void ArticleDetail::reloadArticle()
{
    tl::launch(this)(article_->load(), "article fetch");
}

void ArticleDetail::togglePublished(const KbArticle &article)
{
    const bool published = !KnowledgeRules::isPublished(article.status);
    const QString said = (published ? KnowledgeText::tr("Published \u201C%1\u201D")
                                    : KnowledgeText::tr("Unpublished \u201C%1\u201D"))
                             .arg(article.title);
    tl::launch(this)(publish(store_, QPointer<ArticleStore>(article_), article.id, published,
                         QPointer<QWidget>(window()), said),
        "article publish");
}

QCoro::Task<> ArticleDetail::publish(QPointer<KnowledgeStore> store, QPointer<ArticleStore> article,
    qint64 articleId, bool published, QPointer<QWidget> window, QString said)
{
    if (!store)
        co_return;
    QCoro::Task<> publishing = store->setPublished(articleId, published);
    co_await std::move(publishing);
    // The button's new word is all a sighted person sees change: a screen reader is told which
    // article it was.
    if (store && !store->error())
        TLAccessible::announceInWindow(window, said);
    // A change that went through reads the article again through the workspace's events; after a
    // refusal the page still shows the article as the service has it now.
    if (article && store && store->error())
        co_await article->load();
}

void ArticleDetail::edit()
{
    if (editor_) {
        editor_->raise();
        return;
    }
    if (!article() || !store_)
        return;
    // A saved article is read again through the workspace's events.
    auto *editor = new ArticleEditor(*store_, article(), {}, window());
    editor_ = editor;
    editor->open();
}

void ArticleDetail::confirmDelete()
{
    if (confirmation_ && confirmation_->isVisible())
        return;
    TLConfirmDialog::Texts texts;
    texts.question
        = KnowledgeText::tr("Delete \u201C%1\u201D?").arg(article() ? article()->title : QString());
    texts.detail = KnowledgeText::tr(
        "It is removed from your help centre and the AI stops answering from it. This cannot be "
        "undone.");
    texts.confirm = KnowledgeText::tr("Delete article");
    texts.cancel = KnowledgeText::tr("Cancel");
    TLConfirmDialog *dialog = TLConfirmDialog::ask(this, texts, TLConfirmDialog::Role::destructive);
    dialog->setObjectName(QStringLiteral("deleteConfirmation"));
    connect(dialog, &TLConfirmDialog::confirmed, this, &ArticleDetail::removeArticle);
    confirmation_ = dialog;
}

void ArticleDetail::removeArticle()
{
    const QString said
        = KnowledgeText::tr("Deleted \u201C%1\u201D").arg(article() ? article()->title : QString());
    tl::launch(this)(remove(store_, QPointer<AppRouter>(&router_), articleId_,
                         QPointer<QWidget>(window()), said),
        "article delete");
}

QCoro::Task<> ArticleDetail::remove(QPointer<KnowledgeStore> store, QPointer<AppRouter> router,
    qint64 articleId, QPointer<QWidget> window, QString said)
{
    if (!store)
        co_return;
    QCoro::Task<bool> removing = store->remove(articleId);
    const bool removed = co_await std::move(removing);
    // The row going is all a sighted person sees; a screen reader is told.
    if (removed)
        TLAccessible::announceInWindow(window, said);
    // Closes the page when it still shows this article; the banner tells of a failure.
    if (removed && router && router->articleId() == articleId)
        router->setArticleId(std::nullopt);
}

// --- Host -----------------------------------------------------------------------------------

KnowledgeDetailHost::KnowledgeDetailHost(ArticleStoreFactory articles, KnowledgeStore &store,
    Session &session, AppRouter &router, QWidget *parent)
    : QWidget(parent),
      articles_(std::move(articles)),
      store_(store),
      session_(session),
      router_(router)
{
    setObjectName(QStringLiteral("knowledgeDetail"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    connect(&router, &AppRouter::articleIdChanged, this, &KnowledgeDetailHost::sync);
    sync();
}

void KnowledgeDetailHost::sync()
{
    if (shown_) {
        column_->removeWidget(shown_);
        shown_->hide();
        shown_->deleteLater();
    }
    detail_ = nullptr;
    if (const std::optional<qint64> id = router_.articleId()) {
        // Every article gets a page of its own, which starts over and fetches anew.
        auto *detail = new ArticleDetail(articles_, *id, store_, session_, router_, this);
        detail_ = detail;
        shown_ = detail;
    } else {
        EmptyState state;
        state.prompt = KnowledgeText::tr("no article open");
        state.title = KnowledgeText::tr("Choose an article");
        state.message = KnowledgeText::tr(
            "Pick one from the list to read or edit it. Published articles are live on your "
            "help centre.");
        auto *empty
            = new EmptyStateView(state, new SymbolTile("book"_sym, TL::textSecondary), this);
        empty->setObjectName(QStringLiteral("chooseArticle"));
        shown_ = empty;
    }
    column_->addWidget(shown_);
}

} // namespace tolvane
