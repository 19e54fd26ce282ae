/*
 * Guards the session's changing credential, workspace and listener with one mutex, so threads see
 * whole values. Readers receive copies that later changes do not touch. Each accessor locks on its
 * own, so two reads in a row may straddle a change.
 */
#include "core/session/context_box.h"

namespace tolvane {

ContextBox::ContextBox(QUrl baseURL, QString appVersion)
    : baseURL_(std::move(baseURL)), appVersion_(std::move(appVersion))
{ }

std::optional<QString> ContextBox::token() const
{
    QMutexLocker locker(&lock_);
    return token_;
}

std::optional<qint64> ContextBox::workspaceId() const
{
    QMutexLocker locker(&lock_);
    return workspace_;
}

void ContextBox::setToken(std::optional<QString> token)
{
    QMutexLocker locker(&lock_);
    token_ = std::move(token);
}

void ContextBox::setWorkspace(std::optional<qint64> workspace)
{
    QMutexLocker locker(&lock_);
    workspace_ = workspace;
}

void ContextBox::credentialRefused(const QString &credential)
{
    std::function<void(const QString &)> told;
    {
        QMutexLocker locker(&lock_);
        // Copied so that replacing the listener meanwhile cannot destroy the function being
        // called.
        told = onRefused_;
    }
    // Called outside the lock: the listener may read the box.
    if (told)
        told(credential);
}

void ContextBox::setOnRefused(std::function<void(const QString &credential)> onRefused)
{
    QMutexLocker locker(&lock_);
    onRefused_ = std::move(onRefused);
}

} // namespace tolvane
