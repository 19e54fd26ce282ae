/*
 * Decides whether a newer version may be offered and holds that offer. A run passes its gates in
 * order (direct build, check due, acceptable manifest address), then fetches and decodes the
 * manifest, and offers it only when it is newer, runs on this system and links to the allowed
 * host. A run that stops early says nothing and leaves an earlier offer in place. Versions are
 * compared number by number, and an unreadable one never counts as newer.
 */
#include "core/services/update_check.h"

#include "client/identity.h"
#include "client/transport/reply_reader.h"
#include "core/async/work.h"
#include "core/services/stored_date.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace tolvane {

namespace AppVersion {

namespace {

// An optional sign and decimal digits, within int64; nothing else.
std::optional<qint64> readInteger(QStringView part)
{
    if (part.isEmpty())
        return std::nullopt;
    QStringView digits = part;
    bool negative = false;
    if (digits.front() == u'+' || digits.front() == u'-') {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    // Only ASCII digits pass, so spaces and other scripts' digits are refused before the
    // conversion.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // `part` still carries its sign here; a number beyond int64 clears `ok`.
    const qint64 value = part.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    // "-0" reads as 0, which is not negative.
    if (negative && value != 0)
        return -1;
    return value;
}

} // namespace

std::optional<QList<qint64>> components(const QString &version)
{
    if (version.isEmpty())
        return std::nullopt;
    QList<qint64> result;
    // Empty parts are kept so that "1..2" is refused instead of being read as 1.2.
    for (const QStringView part : QStringView(version).split(u'.', Qt::KeepEmptyParts)) {
        const auto value = readInteger(part);
        if (!value || *value < 0)
            return std::nullopt;
        result.append(*value);
    }
    return result;
}

bool isNewer(const QString &version, const QString &than)
{
    const auto a = components(version);
    const auto b = components(than);
    if (!a || !b)
        return false;
    // The shorter list is padded with zeros: "1.2" and "1.2.0" are equal, while "1.10" beats
    // "1.9.3" because 10 > 9 settles it at the second part.
    const qsizetype length = std::max(a->size(), b->size());
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 x = i < a->size() ? a->at(i) : 0;
        const qint64 y = i < b->size() ? b->at(i) : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

} // namespace AppVersion

QString UpdateCheck::downloadHost()
{
    // Taken from the built-in service address, so the manifest's own address has no say in which
    // host is allowed.
    return QUrl(QString::fromLatin1(identity::defaultServiceAddress)).host();
}

UpdateCheck::UpdateCheck(
    QUrl manifestURL, Defaults defaults, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent),
      manifestURL_(std::move(manifestURL)),
      defaults_(std::move(defaults)),
      network_(network)
{ }

std::optional<QUrl> UpdateCheck::downloadLink() const
{
    // Repeats the test `run` made before storing the offer, so the link handed out does not rest
    // on an earlier check.
    if (!available_ || !isTrustedDownload(available_->url))
        return std::nullopt;
    return QUrl(available_->url, QUrl::StrictMode);
}

void UpdateCheck::dismiss()
{
    setAvailable(std::nullopt);
}

void UpdateCheck::setAvailable(std::optional<UpdateManifest> manifest)
{
    async::setProperty(this, available_, std::move(manifest), &UpdateCheck::availableChanged);
}

bool UpdateCheck::runsOn(const QString &runningOS, const std::optional<QString> &requiresOS)
{
    if (!requiresOS)
        return true;
    // Needed because of the negation below: `isNewer` answers false for an unreadable version,
    // which would otherwise turn into "runs here".
    if (!AppVersion::components(*requiresOS) || !AppVersion::components(runningOS))
        return false;
    return !AppVersion::isNewer(*requiresOS, runningOS);
}

bool UpdateCheck::shouldOffer(const QString &manifestVersion, const QString &current, bool isDirect,
    const QString &runningOS, const std::optional<QString> &requiresOS)
{
    if (!isDirect || !AppVersion::isNewer(manifestVersion, current))
        return false;
    return runsOn(runningOS, requiresOS);
}

bool UpdateCheck::isTrustedDownload(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"https")
        return false;
    // "https://@host" carries an empty user name: still user information, still refused.
    if (!url.userInfo().isEmpty() || url.authority().contains(u'@'))
        return false;
    const QString host = url.host().toLower();
    const QString allowed = downloadHost();
    // Whole names are compared, since a prefix or suffix match would also accept longer hosts that
    // merely contain the allowed one.
    return !host.isEmpty() && (host == allowed || host == QStringLiteral("www.") + allowed);
}

bool UpdateCheck::isDue(const std::optional<QDateTime> &lastChecked, const QDateTime &now)
{
    if (!lastChecked)
        return true;
    const qint64 elapsedMs = lastChecked->msecsTo(now);
    // One day is 86,400,000 ms: from 10:00 to 09:59 the next day is 86,340,000, not yet due. A
    // negative span means the clock was set back; without that clause a stored future time would
    // hold off checks until the clock had caught up.
    return elapsedMs >= 86'400'000 || elapsedMs < 0;
}

QCoro::Task<> UpdateCheck::run(
    QString currentVersion, bool isDirect, QString runningOS, QDateTime now)
{
    if (!isDirect)
        co_return;
    const QString key = QString::fromLatin1(lastCheckedKey);
    if (!isDue(storedDate::read(defaults_, key), now))
        co_return;
    // Written before the fetch, so a failed attempt also uses up the day, and a second run started
    // during the await finds nothing due.
    storedDate::write(defaults_, key, now);

    if (!network_ || !TolvaneDefaults::isAcceptableBaseURL(manifestURL_.toString()))
        co_return;
    QNetworkRequest request(manifestURL_);
    // Qt applies this as an idle limit: it aborts after ten seconds without data moving.
    request.setTransferTimeout(fetchTimeoutMs);
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed, but never from https down to http.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    // The object may be destroyed while the read is awaited; `self` is then null and must be
    // tested before a member is used.
    QPointer<UpdateCheck> self(this);
    ReplyGuard reply(network_->get(request));
    // Copied into the coroutine's frame, so the read does not lean on a member that may change or
    // vanish meanwhile.
    const ReplyLimits limits = limits_;
    ReplyRead read = co_await readReply(reply.get(), limits);
    if (!self || !read.finished() || reply->error() != QNetworkReply::NoError)
        co_return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() != 200)
        co_return;

    UpdateManifest manifest;
    try {
        manifest = json::decodeBytes<UpdateManifest>(read.body());
    } catch (const json::DecodeError &) {
        co_return;
    }
    // The same conditions as `shouldOffer`, with `isDirect` already settled at the top, plus the
    // link test.
    if (AppVersion::isNewer(manifest.version, currentVersion)
        && runsOn(runningOS, manifest.requiresOS) && isTrustedDownload(manifest.url))
        setAvailable(std::move(manifest));
}

} // namespace tolvane
