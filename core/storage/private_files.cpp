#include "core/storage/private_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace tolvane::privateFiles {

namespace {

constexpr QFile::Permissions ownerOnlyFolder
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

bool makeDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    QDir dir;
    if (!dir.exists(path) && !dir.mkpath(path))
        return false;
    // An existing folder is tightened too: one made by an older build may be world-readable.
    QFile::setPermissions(path, ownerOnlyFolder);
    return QFileInfo(path).isDir();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Applies to the temporary file, so the name never appears with wider permissions.
    if (!file.setPermissions(ownerOnlyFile)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace tolvane::privateFiles
