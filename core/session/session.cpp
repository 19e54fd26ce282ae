#include "core/session/session.h"

#include "client/api_client.h"
#include "client/transport/api_error.h"
#include "core/async/work.h"
#include "core/session/context_box.h"
#include "core/session/token_store.h"
#include "core/storage/log.h"

#include <QtCore/QPointer>

#include <exception>

namespace tolvane {

Session::Session(QUrl baseURL, QString appVersion, std::shared_ptr<TokenStore> tokens,
    DiskCache cache, Defaults defaults, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent),
      cache_(std::move(cache)),
      tokens_(std::move(tokens)),
      box_(std::make_shared<ContextBox>(std::move(baseURL), std::move(appVersion))),
      defaults_(std::move(defaults)),
      client_(std::make_unique<APIClient>(box_, network)),
      unsentReplies_(new UnsentReplies(this))
{
    // Only an integer counts; a value saved as text is ignored.
    box_->setWorkspace(defaults_.integer(QLatin1String(workspaceIdKey)));
    // The scope follows the state and the workspace before any observer hears of a change.
    connect(this, &Session::stateChanged, this, &Session::syncScope);
    connect(this, &Session::workspaceChanged, this, &Session::syncScope);
    for (const auto signal : {&Session::stateChanged, &Session::meChanged,
             &Session::workspaceChanged, &Session::lastErrorChanged})
        connect(this, signal, this, &Session::changed);
    // Any call may be refused, on whichever thread awaited it: the session hears of it on its
    // own, on a later turn of its event loop, and only while it lives.
    box_->setOnRefused([self = QPointer<Session>(this)](const QString &credential) {
        if (Session *session = self.data()) {
            QMetaObject::invokeMethod(
                session, [session, credential] { session->credentialRefused(credential); },
                Qt::QueuedConnection);
        }
    });
}

Session::~Session()
{
    // Calls still on their way hold the box: a refusal they meet tells nobody now.
    box_->setOnRefused({});
}

void Session::setLastError(std::optional<APIError> error)
{
    async::setProperty(this, lastError_, std::move(error), &Session::lastErrorChanged);
}

bool Session::isAdmin() const
{
    return me_ && me_->agent.role == QLatin1String("admin");
}

QList<Workspace> Session::workspaces() const
{
    return me_ ? me_->workspaces : QList<Workspace>();
}

void Session::setState(State state)
{
    if (state == State::signedIn && state_ != State::signedIn) {
        endedByService_ = false;
        repliesKept_ = 0;
        // Before the workspace's stores are made: its conversations open with what was kept.
        if (me_) {
            QList<qint64> workspaces;
            for (const Workspace &workspace : std::as_const(me_->workspaces))
                workspaces.append(workspace.id);
            unsentReplies_->takeBack(ReplyWriter{me_->agent.id, me_->agent.email}, workspaces);
        }
    }
    async::setProperty(this, state_, state, &Session::stateChanged);
}

void Session::credentialRefused(const QString &credential)
{
    // A refusal of a credential no longer held (one signed out, or replaced by a sign-in since
    // that call went) ends nothing; the start-up check and the sign-ins handle their own.
    if (state_ != State::signedIn || leaving_ || box_->token() != credential)
        return;
    leaving_ = true;
    async::detach(this)(
        endRefused(), "sign-out after a refused credential", [this] { leaving_ = false; });
}

QCoro::Task<> Session::endRefused()
{
    QPointer<Session> self(this);
    qCInfo(sessionLog, "the service refused this device's credential; signing out locally");
    co_await signOutLocally(true);
    if (!self)
        co_return;
    endedByService_ = true;
    leaving_ = false;
    setState(State::signedOut);
}

void Session::setMe(std::optional<Me> me)
{
    me_ = std::move(me);
    emit meChanged();
}

void Session::setWorkspace(std::optional<Workspace> workspace)
{
    async::setProperty(this, workspace_, std::move(workspace), &Session::workspaceChanged);
}

void Session::syncScope()
{
    const std::optional<qint64> current
        = state_ == State::signedIn && workspace_ ? std::optional(workspace_->id) : std::nullopt;
    if (scope_ && scope_->workspaceId() != current)
        setScope(nullptr);
    if (current && !scope_)
        setScope(std::unique_ptr<WorkspaceScope>(new WorkspaceScope(*current)));
}

void Session::setScope(std::unique_ptr<WorkspaceScope> scope)
{
    if (!scope && !scope_)
        return;
    // Deleted at once, not later: a reply that arrives after this finds its store gone.
    std::unique_ptr<WorkspaceScope> ended = std::exchange(scope_, std::move(scope));
    ended.reset();
    emit workspaceScopeChanged();
}

void Session::leaveWorkspace()
{
    setScope(nullptr);
    cache_.remove(QLatin1String(inboxCacheKey));
    defaults_.remove(QLatin1String(changesCursorKey));
}

void Session::apply(const Me &me)
{
    setMe(me);
    const auto withId = [&](qint64 id) -> std::optional<Workspace> {
        for (const Workspace &candidate : me.workspaces) {
            if (candidate.id == id)
                return candidate;
        }
        return std::nullopt;
    };
    std::optional<Workspace> chosen;
    if (const auto saved = box_->workspaceId())
        chosen = withId(*saved);
    if (!chosen)
        chosen = withId(me.currentWorkspace);
    if (!chosen && !me.workspaces.isEmpty())
        chosen = me.workspaces.first();
    if (chosen) {
        // Moved to another workspace than the one saved (the user lost it, or it was never
        // theirs): what the old one left behind must not reach the new one.
        if (const auto previous = box_->workspaceId(); previous && *previous != chosen->id)
            leaveWorkspace();
        box_->setWorkspace(chosen->id);
        defaults_.setInteger(QLatin1String(workspaceIdKey), chosen->id);
    }
    setWorkspace(chosen);
}

void Session::cacheUser(const Me &me) const
{
    cache_.write(me, QLatin1String(meCacheKey));
}

std::optional<Me> Session::cachedUser() const
{
    return cache_.read<Me>(QLatin1String(meCacheKey));
}

QCoro::Task<> Session::signOutLocally(bool byService)
{
    // The workspace's stores go first: none of them may write after what follows is cleared.
    setScope(nullptr);
    // What was being written goes with the person who wrote it: gone at their own sign-out, kept
    // for them (and no one else) when the service ended the session, as nobody was asked.
    if (byService && me_) {
        repliesKept_ = unsentReplies_->setAside(ReplyWriter{me_->agent.id, me_->agent.email});
        if (repliesKept_ > 0)
            qCInfo(sessionLog, "kept %d replies being written for the next sign-in", repliesKept_);
    } else {
        unsentReplies_->clear();
    }
    // The store's delete is started next, so a credential written by a sign-in that follows is
    // queued behind it; the rest is forgotten at once, before anything else can interleave.
    QCoro::Task<> clearing = tokens_->clear();
    box_->setToken(std::nullopt);
    setMe(std::nullopt);
    setWorkspace(std::nullopt);
    cache_.clear();
    box_->setWorkspace(std::nullopt);
    defaults_.remove(QLatin1String(workspaceIdKey));
    defaults_.remove(QLatin1String(changesCursorKey));
    co_await std::move(clearing);
}

QCoro::Task<> Session::loadStoredCredential()
{
    if (credentialLoaded_)
        co_return;
    credentialLoaded_ = true;
    QPointer<Session> self(this);
    std::shared_ptr<TokenStore> tokens = tokens_;
    const std::optional<QString> stored = co_await tokens->read();
    // A sign-in that finished meanwhile has the newer credential.
    if (self && !box_->token())
        box_->setToken(stored);
}

QCoro::Task<> Session::restore()
{
    QPointer<Session> self(this);
    co_await loadStoredCredential();
    if (!self)
        co_return;
    if (!box_->token()) {
        setState(State::signedOut);
        co_return;
    }
    std::optional<APIError> failure;
    try {
        const Me loaded = co_await client_->me();
        if (!self)
            co_return;
        apply(loaded);
        cacheUser(loaded);
        setState(State::signedIn);
        co_return;
    } catch (const APIError &error) {
        failure = error;
    }
    if (!self)
        co_return;
    if (failure->is<APIError::Unauthorized>()) {
        co_await signOutLocally(true);
        if (!self)
            co_return;
        endedByService_ = true;
        setState(State::signedOut);
        co_return;
    }
    if (const auto cached = cachedUser()) {
        apply(*cached);
        setState(State::signedIn);
        co_return;
    }
    // The credential stays, so the next restore tries again.
    setLastError(failure);
    setState(State::signedOut);
}

QCoro::Task<> Session::requestCode(QString email)
{
    co_await client_->requestCode(std::move(email));
}

QCoro::Task<> Session::verify(
    QString email, QString code, QString deviceName, DevicePlatform platform)
{
    QPointer<Session> self(this);
    std::shared_ptr<TokenStore> tokens = tokens_;
    const DeviceSession reply = co_await client_->verifyCode(
        std::move(email), std::move(code), std::move(deviceName), std::move(platform));
    if (!self)
        co_return;
    co_await tokens->write(reply.token);
    if (!self)
        co_return;
    box_->setToken(reply.token);
    // A failure here leaves the credential stored: the next launch's restore can finish the job.
    const Me loaded = co_await client_->me();
    if (!self)
        co_return;
    apply(loaded);
    cacheUser(loaded);
    setState(State::signedIn);
}

QCoro::Task<> Session::exchange(
    QString code, QString verifier, QString deviceName, DevicePlatform platform)
{
    QPointer<Session> self(this);
    const DeviceSession reply = co_await client_->exchangeSignInCode(
        std::move(code), std::move(verifier), std::move(deviceName), std::move(platform));
    if (!self)
        co_return;
    co_await adopt(reply.token);
}

QCoro::Task<> Session::adopt(QString token)
{
    QPointer<Session> self(this);
    std::shared_ptr<TokenStore> tokens = tokens_;
    co_await tokens->write(token);
    if (!self)
        co_return;
    box_->setToken(token);
    std::optional<Me> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await client_->me();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // A credential the service will not confirm is not kept.
        co_await signOutLocally();
        if (self)
            setState(State::signedOut);
        std::rethrow_exception(failure);
    }
    apply(*loaded);
    cacheUser(*loaded);
    setState(State::signedIn);
}

QCoro::Task<> Session::signOut()
{
    QPointer<Session> self(this);
    // The service may refuse this last call too: that is this sign-out, not another.
    leaving_ = true;
    try {
        co_await client_->signOutDevice();
    } catch (const APIError &) {
        // Unreachable or refused: the device is still cleared here; the service keeps listing it.
        qCInfo(sessionLog, "device sign-out on the service failed; signing out locally");
    }
    if (!self)
        co_return;
    co_await signOutLocally();
    if (!self)
        co_return;
    leaving_ = false;
    endedByService_ = false;
    setState(State::signedOut);
}

QCoro::Task<> Session::switchWorkspace(qint64 id)
{
    std::optional<Workspace> target;
    for (const Workspace &candidate : workspaces()) {
        if (candidate.id == id) {
            target = candidate;
            break;
        }
    }
    if (!target)
        co_return;
    // A switch starts the workspace afresh, also when it is the current one: its stores are
    // rebuilt, and the cursor and inbox page (which belong to the workspace they were read in)
    // are dropped.
    leaveWorkspace();
    box_->setWorkspace(id);
    defaults_.setInteger(QLatin1String(workspaceIdKey), id);
    setWorkspace(target);
    syncScope();
    co_await refreshMe();
}

QCoro::Task<> Session::refreshMe()
{
    QPointer<Session> self(this);
    try {
        const Me loaded = co_await client_->me();
        if (!self)
            co_return;
        apply(loaded);
        cacheUser(loaded);
    } catch (const APIError &) {
        // Everything stays as it was.
    }
}

QCoro::Task<std::optional<Session::StepFailure>> Session::attemptStep(QCoro::Task<> step)
{
    try {
        co_await std::move(step);
    } catch (const APIError &error) {
        co_return StepFailure{error, error.message()};
    } catch (const std::exception &error) {
        co_return StepFailure{std::nullopt, QString::fromLocal8Bit(error.what())};
    } catch (...) {
        co_return StepFailure{};
    }
    co_return std::nullopt;
}

} // namespace tolvane
