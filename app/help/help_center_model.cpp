#include "app/help/help_center_model.h"

#include "app/shell/app_router.h"
#include "core/services/format.h"

#include <QtCore/QEvent>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QWidget>

namespace tolvane {

HelpCenterModel::HelpCenterModel(
    QNetworkAccessManager *network, const QUrl &webHost, AppRouter &router, QWidget *window)
    : QObject(window),
      store_(network, webHost),
      router_(router),
      window_(window),
      opener_([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    connect(&router, &AppRouter::helpSlugChanged, this, &HelpCenterModel::followRouter);
    // A body fetch that failed leaves no trace in the store; the index's arrival may make the
    // chosen slug one of its articles.
    connect(&store_, &HelpStore::articlesChanged, this, [this] {
        if (bodyState_ == Body::none)
            loadBody();
    });
    if (window)
        window->installEventFilter(this);
}

std::optional<HelpArticle> HelpCenterModel::selectedArticle() const
{
    return selected_ ? store_.article(*selected_) : std::nullopt;
}

void HelpCenterModel::select(const QString &slug)
{
    if (selected_ == slug)
        return;
    selected_ = slug;
    emit selectedChanged();
    loadBody();
}

void HelpCenterModel::setQuery(const QString &query)
{
    if (query_ == query)
        return;
    query_ = query;
    emit queryChanged();
}

QList<HelpArticle> HelpCenterModel::filteredArticles() const
{
    return HelpCenter::filter(store_.articles(), query_);
}

void HelpCenterModel::retryBody()
{
    if (bodyState_ == Body::failed)
        loadBody();
}

std::optional<QUrl> HelpCenterModel::articlePage() const
{
    const std::optional<HelpArticle> article = selectedArticle();
    return article ? HelpCenter::articleURL(store_.kbBase(), article->slug) : std::nullopt;
}

QUrl HelpCenterModel::boardPage() const
{
    return store_.kbBase();
}

void HelpCenterModel::open(const QUrl &url) const
{
    if (const std::optional<QUrl> web = ExternalLink::web(url.toString(QUrl::FullyEncoded)))
        opener_(*web);
}

void HelpCenterModel::start()
{
    shown_ = true;
    async::startDetached(
        this, pickAfterIndex(QPointer<HelpCenterModel>(this), ++showings_), "help index");
}

QCoro::Task<> HelpCenterModel::pickAfterIndex(QPointer<HelpCenterModel> self, quint64 showing)
{
    QCoro::Task<> loading = self->store_.loadIndex();
    co_await std::move(loading);
    // Closed, or shown again, meanwhile: that showing decides.
    if (!self || self->showings_ != showing || !self->shown_)
        co_return;
    std::optional<QString> pick = self->router_.helpSlug();
    if (!pick)
        pick = self->selected_;
    if (!pick && !self->store_.articles().isEmpty())
        pick = self->store_.articles().first().slug;
    if (pick)
        self->select(*pick);
}

void HelpCenterModel::reset()
{
    shown_ = false;
    ++showings_;
    ++bodies_;
    const bool hadSelection = selected_.has_value();
    selected_.reset();
    query_.clear();
    bodyState_ = Body::none;
    body_.clear();
    if (hadSelection)
        emit selectedChanged();
    emit queryChanged();
    emit bodyChanged();
}

bool HelpCenterModel::eventFilter(QObject *watched, QEvent *event)
{
    // A window restored from the desktop's minimising is no new window; a closed one is done
    // (its end as an object is not a close and changes nothing).
    if (watched == window_) {
        if (event->type() == QEvent::Show && !event->spontaneous())
            start();
        else if (event->type() == QEvent::Close)
            reset();
    }
    return QObject::eventFilter(watched, event);
}

void HelpCenterModel::followRouter()
{
    // A change to nothing leaves the choice alone; the window never writes the router back.
    if (!shown_)
        return;
    if (const std::optional<QString> slug = router_.helpSlug())
        select(*slug);
}

void HelpCenterModel::loadBody()
{
    const quint64 generation = ++bodies_;
    body_.clear();
    // Only an article of the parsed index is fetched; any other slug waits for a click.
    const std::optional<HelpArticle> article = selectedArticle();
    bodyState_ = article ? Body::loading : Body::none;
    emit bodyChanged();
    if (article)
        async::startDetached(
            this, fetchBody(QPointer<HelpCenterModel>(this), *article, generation), "help body");
}

QCoro::Task<> HelpCenterModel::fetchBody(
    QPointer<HelpCenterModel> self, HelpArticle article, quint64 generation)
{
    QCoro::Task<std::optional<QString>> fetching = self->store_.body(article);
    std::optional<QString> text = co_await std::move(fetching);
    // The choice moved (or the window closed) meanwhile: this body is not shown.
    if (!self || self->bodies_ != generation)
        co_return;
    self->bodyState_ = text ? Body::loaded : Body::failed;
    self->body_ = text.value_or(QString());
    emit self->bodyChanged();
}

} // namespace tolvane
