#include "core/storage/private_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvane::privateFiles {

namespace {

constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr mode_t ownerOnlyFolder = S_IRWXU;

// The folder itself, never what a link points to; closes on scope exit.
class FolderHandle {
public:
    explicit FolderHandle(const QString &path)
        : fd_(::open(
            QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    { }
    ~FolderHandle()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    // A real folder (no link) of this user's, with its status.
    bool isOwn(struct stat &status) const
    {
        return fd_ >= 0 && ::fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)
            && status.st_uid == ::getuid();
    }
    bool restrictToOwner() const { return ::fchmod(fd_, ownerOnlyFolder) == 0; }

private:
    int fd_;
};

// Creates the last part of `path` (its parents made as needed) with 0700 from the start. True
// when this call made it; false when it was there already or could not be made.
bool createFolder(const QString &path)
{
    const QString parent = QFileInfo(path).path();
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent))
        return false;
    return ::mkdir(QFile::encodeName(path).constData(), ownerOnlyFolder) == 0;
}

} // namespace

bool makeDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    createFolder(path);
    // Also a folder that was there already: one made by an older build may be world-readable.
    // Through a handle of the folder itself, so a link swapped in meanwhile is never followed.
    const FolderHandle folder(path);
    struct stat status { };
    if (folder.isOwn(status) && (status.st_mode & 07777) != ownerOnlyFolder)
        folder.restrictToOwner();
    return QFileInfo(path).isDir();
}

bool makePrivateDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    const bool made = createFolder(path);
    const FolderHandle folder(path);
    struct stat status { };
    if (!folder.isOwn(status))
        return false;
    // What we just made only loses what the process's umask took; anything older is used as
    // found or not at all: others may have put things into a folder they could enter.
    if (made)
        return folder.restrictToOwner();
    return (status.st_mode & 077) == 0;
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
