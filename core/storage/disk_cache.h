#pragma once

// Named JSON files in one folder of the shared container: the last good copy of a few service
// records and the widget's snapshot. The cache forgets easily: every operation swallows its
// failures and a file that cannot be read counts as absent. Nothing is held in memory; two values
// with the same folder see the same files.

#include "client/json/record.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>

namespace tolvane {

class DiskCache {
public:
    // "tolvane-cache" in the group's folder under the user's data folder, else under the user's
    // cache folder. When the platform offers neither, the cache holds nothing.
    static DiskCache shared(const QString &appGroup);
    // The folder `shared` uses; with `create` false nothing is made on the way (a reader that
    // must not write, such as the desktop widget).
    static QString sharedDirectory(const QString &appGroup, bool create);
    // Every folder `sharedDirectory` may answer, in its order: the group's (taken once the
    // group's folder exists), then the cache folder's (taken before). A reader that starts before
    // the application watches them all.
    static QStringList sharedDirectories(const QString &appGroup);

    // Keeps the folder and creates it (owner only), with missing parents; a failure is ignored.
    explicit DiskCache(QString directory);
    // The folder as it is, neither made nor tightened: for a reader that must not write (the
    // desktop widget, which watches the folder and would otherwise wake itself).
    static DiskCache readOnly(QString directory);

    const QString &directory() const { return directory_; }
    // The entry's file: "/" in the key becomes "_", then ".json", directly in the folder.
    QString filePath(const QString &key) const;

    // Replaces the entry atomically; on failure the old file stays.
    template <typename T> void write(const T &record, const QString &key) const
    {
        writeJson(json::encode(record), key);
    }
    // The entry read as T; nothing when the file is missing, unreadable or does not decode.
    template <typename T> std::optional<T> read(const QString &key) const
    {
        const auto value = readJson(key);
        if (!value)
            return std::nullopt;
        try {
            return json::decode<T>(*value);
        } catch (const json::DecodeError &) {
            return std::nullopt;
        }
    }

    void writeJson(const QJsonValue &value, const QString &key) const;
    std::optional<QJsonValue> readJson(const QString &key) const;
    void remove(const QString &key) const;
    // Deletes the folder with everything in it and creates it again, empty.
    void clear() const;

    bool operator==(const DiskCache &) const = default;

private:
    struct AsItIs { };
    DiskCache(QString directory, AsItIs) : directory_(std::move(directory)) { }

    QString directory_;
};

} // namespace tolvane
