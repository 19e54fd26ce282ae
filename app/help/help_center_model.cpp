#include "app/help/help_center_model.h"

#include "app/design/desktop_open.h"

#include "app/shell/app_router.h"
#include "core/services/format.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace tolvane {

HelpCenterModel::HelpCenterModel(
    QNetworkAccessManager *network, const QUrl &webHost, AppRouter &router, QWidget *window)
    : QObject(window), store_(network, webHost), router_(router), window_(window), opener_()
{
    connect(&router, &AppRouter::helpSlugChanged, this, &HelpCenterModel::followRouter);
    // A body fetch that failed leaves no trace in the store; the index's arrival may make the
    // chosen slug one of its articles.
    connect(&store_, &HelpStore::articlesChanged, this, [this] {
        if (bodyState() == Body::none)
            loadBody();
    });
    connect(&store_, &HelpStore::shownChanged, this, &HelpCenterModel::bodyChanged);
    // The index read a showing asked for has ended, well or not: that showing picks.
    connect(&store_, &HelpStore::isLoadingChanged, this, [this] {
        if (!store_.isLoading() && shown_)
            pick();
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
    if (bodyState() == Body::failed)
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

void HelpCenterModel::open(const QUrl &url, QWidget *from) const
{
    const std::optional<QUrl> web = ExternalLink::web(url.toString(QUrl::FullyEncoded));
    if (!web)
        return;
    if (opener_)
        opener_(*web);
    else
        TLDesktop::open(*web, from);
}

void HelpCenterModel::start()
{
    shown_ = true;
    // A store that holds the index already reads nothing: the pick is made now.
    if (!store_.articles().isEmpty()) {
        pick();
        return;
    }
    async::detach(this)(store_.loadIndex(), "help index");
}

void HelpCenterModel::pick()
{
    std::optional<QString> choice = router_.helpSlug();
    if (!choice)
        choice = selected_;
    if (!choice && !store_.articles().isEmpty())
        choice = store_.articles().first().slug;
    if (choice)
        select(*choice);
}

void HelpCenterModel::reset()
{
    shown_ = false;
    const bool hadSelection = selected_.has_value();
    selected_.reset();
    query_.clear();
    // Drops a body on its way, and says so.
    async::detach (&store_)(store_.show(std::nullopt), "help body");
    if (hadSelection)
        emit selectedChanged();
    emit queryChanged();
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
    // Only an article of the parsed index is fetched; any other slug waits for a click.
    async::detach (&store_)(store_.show(selectedArticle()), "help body");
}

} // namespace tolvane
