#pragma once

// Newer versions for builds installed outside a store: at most once a day a small JSON manifest on
// the service's web host is fetched, and a newer version that this system can run is offered.
//
// The offer is only ever a link for the browser: nothing is downloaded, installed or run here,
// and the link is offered only when it is https on the service's own web host.

#include "client/json/record.h"
#include "client/transport/reply_limits.h"
#include "core/storage/defaults.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <tuple>

class QNetworkAccessManager;

namespace tolvane {

// The manifest document: {"version", "url", "notes"?, "requiresOS"?}; other keys are ignored.
struct UpdateManifest {
    QString version;
    QString url;
    std::optional<QString> notes;
    std::optional<QString> requiresOS;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("version", &UpdateManifest::version),
            field("url", &UpdateManifest::url), optionalField("notes", &UpdateManifest::notes),
            optionalField("requiresOS", &UpdateManifest::requiresOS)};
    }
};

// Dotted version numbers such as 1.4.2.
namespace AppVersion {

// The components, or nothing when any part is not a non-negative decimal integer (empty parts,
// letters, spaces and suffixes such as "-beta" included).
std::optional<QList<qint64>> components(const QString &version);
// Strictly newer, missing components counting as 0; false when either is not a version.
bool isNewer(const QString &version, const QString &than);

} // namespace AppVersion

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    // Where the time of the last started check is kept.
    static constexpr char lastCheckedKey[] = "update-last-checked";
    // The only host (or its "www." form) a download is offered from: the service's web host.
    static QString downloadHost();

    // The manifest is fetched only when its address is https, or http on a loopback host (the
    // local test service). `network` is shared, not owned.
    UpdateCheck(QUrl manifestURL, Defaults defaults, QNetworkAccessManager *network,
        QObject *parent = nullptr);

    const std::optional<UpdateManifest> &available() const { return available_; }
    // The offer's address, to open in the browser.
    std::optional<QUrl> downloadLink() const;
    QUrl manifestURL() const { return manifestURL_; }

    // Runs the day's check. Never fails; may set `available`, never clears it.
    QCoro::Task<> run(QString currentVersion, bool isDirect, QString runningOS, QDateTime now);
    // Forgets the offer for this process; the next due check may offer it again.
    void dismiss();
    // Bounds the manifest read: its size and its time from sending to the last byte.
    void setReplyLimits(ReplyLimits limits) { limits_ = limits; }

    static bool shouldOffer(const QString &manifestVersion, const QString &current, bool isDirect,
        const QString &runningOS, const std::optional<QString> &requiresOS);
    static bool isTrustedDownload(const QString &url);
    static bool isDue(const std::optional<QDateTime> &lastChecked, const QDateTime &now);

    // The seconds a manifest fetch may take.
    static constexpr int fetchTimeoutMs = 10'000;

signals:
    void availableChanged();

private:
    static bool runsOn(const QString &runningOS, const std::optional<QString> &requiresOS);
    void setAvailable(std::optional<UpdateManifest> manifest);

    QUrl manifestURL_;
    Defaults defaults_;
    QPointer<QNetworkAccessManager> network_;
    ReplyLimits limits_;
    std::optional<UpdateManifest> available_;
};

} // namespace tolvane
