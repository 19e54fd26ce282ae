#include "app/root/app_context.h"

#include "app/design/sheet.h"
#include "app/root/distribution.h"
#include "app/shell/app_delegate.h"
#include "app/shell/app_router.h"
#include "app/shell/open_url.h"
#include "client/identity.h"
#include "core/services/update_check.h"
#include "core/session/session.h"
#include "core/session/token_store.h"
#include "core/stores/stores.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

namespace tolvane {

namespace {

QUrl contextManifestURL()
{
    return QUrl(
        QString::fromLatin1(identity::defaultServiceAddress) + QLatin1String("/mac/latest.json"));
}

} // namespace

AppContext::AppContext(AppSetup setup, QObject *parent)
    : QObject(parent), delegate_(setup.delegate), network_(setup.network)
{
    router_ = std::make_unique<AppRouter>();
    // Words typed in an open sheet stay, and its keys with it, whatever brings another screen:
    // a page's sheet goes with the page a destination replaces, so it waits until that sheet
    // closed.
    router_->setBeforeOpen(
        [this](std::function<void()> apply) {
            TLSheet::whenNoneHoldsTypedWords(this, std::move(apply));
        },
        &TLSheet::runWhatWaitsForTypedWords);
    updates_ = std::make_unique<UpdateCheck>(setup.manifestURL.value_or(contextManifestURL()),
        TolvaneDefaults::standard(), setup.network);
    // Before anything reads the shared suite: the address and the suite below see its values.
    TolvaneDefaults::migrateLegacySuiteIfNeeded();
    baseURL_ = setup.baseURL.value_or(TolvaneDefaults::baseURL());
    const QString version = Distribution::version();
    std::shared_ptr<TokenStore> tokens = setup.tokens
        ? std::move(setup.tokens)
        : std::make_shared<KeychainTokenStore>(KeychainTokenStore::device(baseURL_));
    DiskCache cache = DiskCache::shared(TolvaneDefaults::appGroup());
    suite_ = TolvaneDefaults::suite();
    session_ = std::make_unique<Session>(
        baseURL_, version, std::move(tokens), std::move(cache), suite_, setup.network);
    signInWeb_ = setup.signInWeb ? setup.signInWeb : TolvaneDefaults::localSignInWeb();
    helpWeb_ = setup.helpWeb ? *setup.helpWeb
                             : TolvaneDefaults::localHelpWeb().value_or(
                                 QUrl(QString::fromLatin1(identity::defaultServiceAddress)));
}

AppContext::~AppContext()
{
    // The flow leans on the session: it goes first.
    signIn_ = SignInParts();
}

void AppContext::setScreens(MainScreens screens)
{
    screens_ = std::move(screens);
    if (screens_.signIn && !signIn_.flow)
        signIn_ = screens_.signIn(*session_, signInWeb_);
}

QWidget *AppContext::makeSignInScreen() const
{
    return signIn_.screen ? signIn_.screen() : nullptr;
}

Stores *AppContext::stores() const
{
    return stores_;
}

void AppContext::setStores(Stores *stores)
{
    if (stores_ == stores)
        return;
    if (stores_)
        disconnect(stores_, &QObject::destroyed, this, nullptr);
    stores_ = stores;
    // A bundle ends with its workspace, often before anyone sets another.
    if (stores)
        connect(stores, &QObject::destroyed, this, [this] { emit storesChanged(); });
    emit storesChanged();
}

void AppContext::openHelp(std::optional<QString> slug)
{
    router_->setHelpSlug(std::move(slug));
    // A sheet open over the help window keeps the keys.
    TLSheet::bringForward(helpWindow_);
}

void AppContext::openURL(const QString &link)
{
    // Words typed in an open sheet stay, and its keys with it: a page's sheet goes with the page
    // a link replaces, so the link waits with every other way to a page, and of the links that
    // came meanwhile only the last is opened. The router is this context's own.
    router_->go([this, link](AppRouter &router) {
        const auto signIn = [this](const QString &candidate) {
            return signIn_.handle && signIn_.handle(candidate);
        };
        handleOpenURL(link, signIn, router);
    });
}

QCoro::Task<> AppContext::restore()
{
    if (delegate_) {
        delegate_->setSession(session_.get());
        delegate_->setRouter(router_.get());
    }
    return session_->restore();
}

QCoro::Task<> AppContext::checkForUpdates()
{
    return updates_->run(Distribution::version(), Distribution::isDirect, Distribution::runningOS(),
        QDateTime::currentDateTimeUtc());
}

} // namespace tolvane
