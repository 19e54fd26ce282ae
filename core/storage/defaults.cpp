/*
 * Stores preferences as one JSON object per file and works out which service address the program
 * uses. A Defaults handle points at a Storage that is loaded once and then answers from memory; a
 * real change rewrites the whole file under the storage's lock. The TolvaneDefaults functions
 * build on this: they turn names into folders, pick the suite, screen addresses and copy an older
 * suite across.
 */
#include "core/storage/defaults.h"

#include "client/identity.h"
#include "client/json/record.h"
#include "core/storage/log.h"
#include "core/storage/private_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QHostAddress>

namespace tolvane {

Q_LOGGING_CATEGORY(sessionLog, "app.tolvane.desktop.session")

namespace {

constexpr char defaultsFileName[] = "defaults.json";
constexpr char markerPrefix[] = "tolvane.migratedFrom.";

} // namespace

// Read from disk only on construction. A save writes all of values over the file, so what another
// process puts there meanwhile is neither seen nor merged.
struct Defaults::Storage {
    explicit Storage(QString path) : filePath(std::move(path)) { load(); }

    void load()
    {
        if (filePath.isEmpty())
            return;
        QFile file(filePath);
        if (!file.exists())
            return;
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(sessionLog, "defaults file unreadable; starting empty");
            return;
        }
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            // A damaged file must not stop the program; the next write replaces it.
            qCWarning(sessionLog, "defaults file is not a JSON object; starting empty");
            return;
        }
        values = document.object();
    }

    // Caller holds the lock.
    void save()
    {
        if (filePath.isEmpty())
            return;
        // The folder has to exist before the file is written. On failure values keeps the change,
        // so readers in this process still see it.
        const QString folder = QFileInfo(filePath).absolutePath();
        if (!privateFiles::makeDirectory(folder)
            || !privateFiles::writeFile(
                filePath, QJsonDocument(values).toJson(QJsonDocument::Compact))) {
            qCWarning(sessionLog, "could not write a defaults file; the change lasts until exit");
        }
    }

    const QString filePath;
    // Not recursive: save() runs while setValues() holds it and must not lock again.
    mutable QMutex lock;
    QJsonObject values;
};

Defaults::Defaults(std::shared_ptr<Storage> storage) : storage_(std::move(storage)) { }

Defaults Defaults::atFile(const QString &filePath)
{
    if (filePath.isEmpty())
        return inMemory();
    // The registry lock stays held while a new Storage loads, so two first callers cannot each
    // build one and then overwrite each other's changes. Keys are absolute paths, so a relative
    // and an absolute spelling meet in one entry. Entries are never removed, which keeps a Storage
    // alive after its last handle goes.
    static QMutex registryLock;
    static QHash<QString, std::shared_ptr<Storage>> registry;
    const QString key = QFileInfo(filePath).absoluteFilePath();
    QMutexLocker locker(&registryLock);
    auto &slot = registry[key];
    if (!slot)
        slot = std::make_shared<Storage>(key);
    return Defaults(slot);
}

Defaults Defaults::inMemory()
{
    // Each call makes separate storage; only copies of the returned handle share values.
    return Defaults(std::make_shared<Storage>(QString()));
}

QString Defaults::filePath() const
{
    return storage_->filePath;
}

QJsonValue Defaults::value(const QString &key) const
{
    QMutexLocker locker(&storage_->lock);
    return storage_->values.value(key);
}

bool Defaults::contains(const QString &key) const
{
    QMutexLocker locker(&storage_->lock);
    return storage_->values.contains(key);
}

std::optional<qint64> Defaults::integer(const QString &key) const
{
    return json::wholeNumber(value(key));
}

std::optional<double> Defaults::number(const QString &key) const
{
    const QJsonValue stored = value(key);
    // JSON has one number type, so a whole number set with setInteger() is also answered here, 3
    // as 3.0.
    if (!stored.isDouble())
        return std::nullopt;
    return stored.toDouble();
}

std::optional<QString> Defaults::text(const QString &key) const
{
    const QJsonValue stored = value(key);
    if (!stored.isString())
        return std::nullopt;
    return stored.toString();
}

std::optional<bool> Defaults::boolean(const QString &key) const
{
    const QJsonValue stored = value(key);
    if (!stored.isBool())
        return std::nullopt;
    return stored.toBool();
}

QJsonObject Defaults::values() const
{
    QMutexLocker locker(&storage_->lock);
    return storage_->values;
}

void Defaults::setValue(const QString &key, const QJsonValue &value)
{
    setValues({{key, value}});
}

// One lock covers all the changes and the save, so no single read meets half of them and saves
// follow the order of the changes. The list is applied in order, so the last entry for a repeated
// key wins. Setting a value already held, or removing an absent key, writes nothing.
void Defaults::setValues(const QList<std::pair<QString, QJsonValue>> &changes)
{
    QMutexLocker locker(&storage_->lock);
    bool changed = false;
    for (const auto &[key, value] : changes) {
        if (value.isUndefined() || value.isNull()) {
            if (storage_->values.contains(key)) {
                storage_->values.remove(key);
                changed = true;
            }
        } else if (storage_->values.value(key) != value) {
            storage_->values.insert(key, value);
            changed = true;
        }
    }
    if (changed)
        storage_->save();
}

void Defaults::setInteger(const QString &key, qint64 value)
{
    setValue(key, QJsonValue(value));
}

void Defaults::setNumber(const QString &key, double value)
{
    setValue(key, QJsonValue(value));
}

void Defaults::setText(const QString &key, const QString &value)
{
    setValue(key, QJsonValue(value));
}

void Defaults::setBoolean(const QString &key, bool value)
{
    setValue(key, QJsonValue(value));
}

void Defaults::remove(const QString &key)
{
    setValue(key, QJsonValue(QJsonValue::Undefined));
}

namespace TolvaneDefaults {

QString appGroup()
{
    return QString::fromLatin1(identity::appGroup);
}

QString legacySuiteName()
{
    return QStringLiteral("group.") + QString::fromLatin1(identity::bundleIdentifier);
}

QUrl defaultBaseURL()
{
    static const QUrl address(QString::fromLatin1(identity::defaultServiceAddress));
    return address;
}

std::optional<QString> containerPath(const QString &group)
{
    // The name must stay a single folder below root: "a/b" or ".." would lead elsewhere, and an
    // empty name would give root itself.
    if (group.isEmpty() || group == QLatin1String(".") || group == QLatin1String("..")
        || group.contains(u'/') || group.contains(u'\\') || group.contains(QChar(0)))
        return std::nullopt;
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (root.isEmpty())
        return std::nullopt;
    return QDir(root).filePath(group);
}

std::optional<Defaults> openSuite(const QString &name)
{
    const auto folder = containerPath(name);
    if (!folder)
        return std::nullopt;
    return Defaults::atFile(QDir(*folder).filePath(QLatin1String(defaultsFileName)));
}

Defaults suite()
{
    if (auto shared = openSuite(appGroup()))
        return *shared;
    return standard();
}

Defaults standard()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return Defaults::inMemory();
    return Defaults::atFile(QDir(folder).filePath(QLatin1String(defaultsFileName)));
}

bool isAcceptableBaseURL(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    // Plain http only reaches a service on this machine (a local test service).
    const QString host = url.host();
    // QHostAddress parses literals and looks nothing up, so a host name other than localhost gives
    // a null address, which is not loopback, and is refused.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// A refused environment value falls through to the suite, and a refused suite value to the
// built-in address. A variable set to nothing counts as set, so it is logged and passed over.
QUrl baseURL()
{
    if (qEnvironmentVariableIsSet("TOLVANE_API_BASE")) {
        const QString fromEnvironment = qEnvironmentVariable("TOLVANE_API_BASE");
        if (isAcceptableBaseURL(fromEnvironment))
            return QUrl(fromEnvironment, QUrl::StrictMode);
        qCWarning(sessionLog,
            "TOLVANE_API_BASE skipped: not an https address nor http on a loopback host");
    }
    if (const auto fromSuite = suite().text(QStringLiteral("apiBase"))) {
        if (isAcceptableBaseURL(*fromSuite))
            return QUrl(*fromSuite, QUrl::StrictMode);
        qCWarning(sessionLog, "apiBase skipped: not an https address nor http on a loopback host");
    }
    return defaultBaseURL();
}

namespace {

// A web host taken from the environment only when it is http on a loopback host.
std::optional<QUrl> defaultsLocalWeb(const char *variable)
{
    if (!qEnvironmentVariableIsSet(variable))
        return std::nullopt;
    const QUrl url(qEnvironmentVariable(variable), QUrl::StrictMode);
    // isAcceptableBaseURL() alone would also take https on any host; the scheme test narrows it to
    // http, which leaves loopback only.
    if (url.isValid() && url.scheme() == QLatin1String("http")
        && isAcceptableBaseURL(url.toString()))
        return url;
    qCWarning(sessionLog, "%s skipped: not http on a loopback host", variable);
    return std::nullopt;
}

} // namespace

std::optional<QUrl> localSignInWeb()
{
    return defaultsLocalWeb("TOLVANE_SIGNIN_WEB");
}

std::optional<QUrl> localHelpWeb()
{
    return defaultsLocalWeb("TOLVANE_HELP_WEB");
}

// `to` is a copy of the handle but shares its storage, so writes reach the caller's suite. With
// old {a, b, c: null} and to {a}, only b is copied and the answer is 1.
qint64 migrateSuite(const QString &from, Defaults to, std::optional<Defaults> old)
{
    if (!old)
        old = openSuite(from);
    if (!old)
        return 0;
    const QJsonObject domain = old->values();
    if (domain.isEmpty())
        return 0; // no marker: a later launch tries again
    const QString marker = QLatin1String(markerPrefix) + from;
    if (to.boolean(marker) == true)
        return 0;
    qint64 copied = 0;
    for (auto it = domain.begin(); it != domain.end(); ++it) {
        // JSON null is no value a suite can hold.
        if (to.contains(it.key()) || it.value().isNull())
            continue;
        to.setValue(it.key(), it.value());
        ++copied;
    }
    // Written last: if the copy is cut short, the marker is missing and the next run goes on,
    // skipping the keys already copied.
    to.setBoolean(marker, true);
    return copied;
}

void migrateLegacySuiteIfNeeded()
{
    migrateSuite(legacySuiteName(), suite());
}

} // namespace TolvaneDefaults

} // namespace tolvane
