/*
 * Keeps JSON values as one file per key in a folder, and works out where that folder lies. The
 * static functions choose the path, and an instance holds nothing else. Reading, writing and
 * removing all go through `filePath`, so they agree on an entry's name. With an empty path they do
 * nothing, and neither does clearing.
 */
#include "core/storage/disk_cache.h"

#include "core/storage/defaults.h"
#include "core/storage/private_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

namespace tolvane {

namespace {

constexpr char folderName[] = "tolvane-cache";

} // namespace

QString DiskCache::sharedDirectory(const QString &appGroup, bool create)
{
    QString parent;
    // The group's folder wins only when it exists or, with `create`, could be made. The answer can
    // therefore move from the cache folder to the group's between two calls.
    if (const auto container = TolvaneDefaults::containerPath(appGroup); container
        && (create ? privateFiles::makeDirectory(*container) : QFileInfo(*container).isDir())) {
        parent = *container;
    } else {
        parent = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    }
    if (parent.isEmpty())
        return QString();
    return QDir(parent).filePath(QLatin1String(folderName));
}

QStringList DiskCache::sharedDirectories(const QString &appGroup)
{
    QStringList folders;
    // No check that the group's folder exists, unlike `sharedDirectory`, so it is listed before it
    // has been made.
    if (const auto container = TolvaneDefaults::containerPath(appGroup))
        folders << QDir(*container).filePath(QLatin1String(folderName));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty())
        folders << QDir(cache).filePath(QLatin1String(folderName));
    return folders;
}

DiskCache DiskCache::shared(const QString &appGroup)
{
    return DiskCache(sharedDirectory(appGroup, true));
}

DiskCache::DiskCache(QString directory) : directory_(std::move(directory))
{
    if (!directory_.isEmpty())
        privateFiles::makeDirectory(directory_);
}

DiskCache DiskCache::readOnly(QString directory)
{
    // The tag picks the private constructor, which skips `makeDirectory`.
    return DiskCache(std::move(directory), AsItIs{});
}

QString DiskCache::filePath(const QString &key) const
{
    QString name = key;
    // A "/" left in would name a subfolder, which `writeFile` does not create: "a/b" gives
    // "a_b.json".
    name.replace(u'/', u'_');
    return directory_ + u'/' + name + QStringLiteral(".json");
}

void DiskCache::writeJson(const QJsonValue &value, const QString &key) const
{
    // An undefined value leaves the old entry in place.
    if (directory_.isEmpty() || value.isUndefined())
        return;
    // The folder is not created here: once it is gone, writes fail until `clear()`.
    privateFiles::writeFile(filePath(key), json::serialize(value));
}

std::optional<QJsonValue> DiskCache::readJson(const QString &key) const
{
    if (directory_.isEmpty())
        return std::nullopt;
    QFile file(filePath(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return json::parse(file.readAll());
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

void DiskCache::remove(const QString &key) const
{
    if (directory_.isEmpty())
        return;
    QFile::remove(filePath(key));
}

void DiskCache::clear() const
{
    // An empty folder name would mean the working directory: never removed.
    if (directory_.isEmpty())
        return;
    QDir(directory_).removeRecursively();
    // Made again at once, because `writeJson` relies on the folder being there.
    privateFiles::makeDirectory(directory_);
}

} // namespace tolvane
