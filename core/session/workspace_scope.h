#pragma once

// What belongs to one signed-in workspace: the stores made for it are children of its scope. The
// session ends the scope (deleting it, and every store in it, at once) on sign-out and on a
// workspace switch, before it drops the credential, the cache or the change cursor. A reply that
// arrives later finds its store gone and is dropped, so nothing of one workspace can be written
// after the session cleared it or into the next workspace.
//
// The end is announced first (`aboutToEnd`), while the stores still stand, so that whatever was
// made over them (a window's content) ends with them instead of outliving them.

#include <QtCore/QObject>

namespace tolvane {

class Session;

class WorkspaceScope : public QObject {
    Q_OBJECT

public:
    // However the scope ends, it says so before its stores go.
    ~WorkspaceScope() override { emit aboutToEnd(); }

    // The workspace the scope belongs to.
    qint64 workspaceId() const { return workspaceId_; }

signals:
    // The scope is ending: its stores are deleted as soon as this returns. A receiver that holds
    // a store of the scope, or anything made over one, lets go of it here, synchronously.
    void aboutToEnd();

private:
    friend class Session;
    explicit WorkspaceScope(qint64 workspaceId) : workspaceId_(workspaceId) { }

    qint64 workspaceId_;
};

} // namespace tolvane
