#pragma once

// The client's sign-in state machine and the owner of its service client: whether this device is
// signed in, who the user is, which workspace is current, and the operations that sign in,
// restore, switch workspace and sign out. Main thread only.

#include "client/conversation/account.h"
#include "client/transport/api_error.h"
#include "client/transport/platform.h"
#include "core/session/unsent_replies.h"
#include "core/session/workspace_scope.h"
#include "core/storage/defaults.h"
#include "core/storage/disk_cache.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tolvane {

class APIClient;

class ContextBox;
class TokenStore;

class Session : public QObject {
    Q_OBJECT

public:
    enum class State { restoring, signedOut, signedIn };
    Q_ENUM(State)

    // Shared-suite keys the session owns or clears.
    static constexpr char workspaceIdKey[] = "workspaceId";
    static constexpr char changesCursorKey[] = "changesCursor";
    // Cache entries the session writes or drops.
    static constexpr char meCacheKey[] = "me";
    static constexpr char inboxCacheKey[] = "inbox";

    // Makes no request. The saved workspace id is taken from `defaults` at once; the stored
    // credential, which the store answers asynchronously, is read by the first `restore()`.
    Session(QUrl baseURL, QString appVersion, std::shared_ptr<TokenStore> tokens, DiskCache cache,
        Defaults defaults, QNetworkAccessManager *network, QObject *parent = nullptr);
    ~Session() override;

    State state() const { return state_; }
    const std::optional<Me> &me() const { return me_; }
    const std::optional<Workspace> &workspace() const { return workspace_; }
    // The failure, with its kind, that ended the last restore that had no cached user.
    const std::optional<APIError> &lastError() const { return lastError_; }
    // Signed out because the service refused the credential (the device was signed out
    // elsewhere, its access revoked), until the next sign-in: the sign-in screen says the session
    // ended.
    bool endedByService() const { return endedByService_; }
    // How many replies being written (with words) the service's end of the session set aside for
    // the person it signed out, until the next sign-in: they come back when that same person
    // signs in again while the program runs.
    int repliesKept() const { return repliesKept_; }
    void setLastError(std::optional<APIError> error);

    // The user's role is exactly "admin".
    bool isAdmin() const;
    QList<Workspace> workspaces() const;

    APIClient &client() const { return *client_; }
    const DiskCache &cache() const { return cache_; }

    // The scope of the current workspace while signed in to one; nothing otherwise. The stores of
    // that workspace are made as its children. It is replaced on every workspace switch (and when
    // the user record moves the session to another workspace) and ended on sign-out, always before
    // the previous workspace's credential, cache or change cursor are dropped. Owned here.
    WorkspaceScope *workspaceScope() const { return scope_.get(); }
    // The replies being written, by workspace and ticket: kept through workspace switches,
    // forgotten at the person's sign-out, set aside for the same person (by user id and address)
    // when the service ends the session. Owned here.
    UnsentReplies &unsentReplies() const { return *unsentReplies_; }

    // Never fail.
    QCoro::Task<> restore();
    QCoro::Task<> signOut();
    QCoro::Task<> switchWorkspace(qint64 id);
    QCoro::Task<> refreshMe();

    // Hand the client's APIError or the credential store's KeychainError to the caller.
    QCoro::Task<> requestCode(QString email);
    QCoro::Task<> verify(QString email, QString code, QString deviceName, DevicePlatform platform);
    QCoro::Task<> exchange(
        QString code, QString verifier, QString deviceName, DevicePlatform platform);
    QCoro::Task<> adopt(QString token);

    // What a sign-in step above came to, read as a value: nothing when it went through, else its
    // failure with the kind kept (the service's APIError) or the text of any other (the
    // credential store's); an unknown failure has neither, and the screen says its own sentence.
    struct StepFailure {
        std::optional<APIError> service;
        QString text;
    };
    static QCoro::Task<std::optional<StepFailure>> attemptStep(QCoro::Task<> step);

signals:
    void stateChanged();
    void meChanged(); // on every assignment: the user record is always news
    void workspaceChanged();
    void lastErrorChanged();
    void changed(); // with each of the above
    // The scope was ended or replaced; the old one and its stores are already gone (the old one
    // announced its end with `WorkspaceScope::aboutToEnd` first).
    void workspaceScopeChanged();

private:
    void setState(State state);
    void setMe(std::optional<Me> me);
    void setWorkspace(std::optional<Workspace> workspace);

    // Opens the scope of the current workspace while signed in, ends it otherwise.
    void syncScope();
    void setScope(std::unique_ptr<WorkspaceScope> scope);
    // Ends the current workspace's scope, then drops what it left in the shared places: its
    // change cursor (one key for every workspace) and its cached inbox page.
    void leaveWorkspace();

    // Takes a user record: chooses the workspace (saved id, then the service's choice, then the
    // first) and saves the choice.
    void apply(const Me &me);
    void cacheUser(const Me &me) const;
    std::optional<Me> cachedUser() const;
    // Forgets credential, user, cache and workspace; `state` is the caller's. The replies being
    // written go with them, unless the service ended the session (`byService`): then they wait
    // for the same person.
    QCoro::Task<> signOutLocally(bool byService = false);
    // The service refused `credential` on some call: while it is still this session's signed-in
    // credential, the device signs out here, once however many calls were refused.
    void credentialRefused(const QString &credential);
    QCoro::Task<> endRefused();
    QCoro::Task<> loadStoredCredential();

    State state_ = State::restoring;
    std::optional<Me> me_;
    std::optional<Workspace> workspace_;
    std::optional<APIError> lastError_;
    bool endedByService_ = false;
    int repliesKept_ = 0;
    // A sign-out is under way (the person's or a refused credential's): a refusal meanwhile ends
    // nothing more.
    bool leaving_ = false;

    DiskCache cache_;
    std::shared_ptr<TokenStore> tokens_;
    std::shared_ptr<ContextBox> box_;
    Defaults defaults_;
    std::unique_ptr<APIClient> client_;
    bool credentialLoaded_ = false;
    UnsentReplies *unsentReplies_;
    // Last: its stores are destroyed first, while everything they use still stands.
    std::unique_ptr<WorkspaceScope> scope_;
};

} // namespace tolvane
