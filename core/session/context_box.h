#pragma once

#include "client/transport/api_context.h"

#include <QtCore/QMutex>

#include <functional>

namespace tolvane {

// The session's context for its client: the base URL and version are fixed at creation; the
// credential and workspace change under a lock, so a request built after a change sees the new
// values and one already built keeps the old.
class ContextBox final : public APIContext {
public:
    ContextBox(QUrl baseURL, QString appVersion);

    QUrl baseURL() const override { return baseURL_; }
    QString appVersion() const override { return appVersion_; }
    std::optional<QString> token() const override;
    std::optional<qint64> workspaceId() const override;

    void setToken(std::optional<QString> token);
    void setWorkspace(std::optional<qint64> workspace);

    // Told, on the thread that awaited the call, of every credential the service refused; an
    // empty function tells nobody.
    void credentialRefused(const QString &credential) override;
    void setOnRefused(std::function<void(const QString &credential)> onRefused);

private:
    const QUrl baseURL_;
    const QString appVersion_;
    mutable QMutex lock_;
    std::optional<QString> token_;
    std::optional<qint64> workspace_;
    std::function<void(const QString &)> onRefused_;
};

} // namespace tolvane
