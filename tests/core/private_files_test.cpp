/*
 * Checks on the real file system how makeDirectory and makePrivateDirectory treat a path that is
 * missing, a folder, a link or a plain file. Each case gets a fresh temporary root, prepares the
 * path, makes the call and reads the modes back. A second folder outside the path shows whether a
 * call changed something through a link. makeDirectory tightens an open folder to 0700 and accepts
 * a link to a folder; makePrivateDirectory answers false for both and leaves their modes alone.
 */
#include "core/storage/private_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace tolvane {
namespace private_files_test {

// Mode bits of a path itself, a link not followed.
mode_t modeOf(const QString &path)
{
    struct stat status { };
    // A path that can't be read gives 0, which no case expects, so a missing entry fails the
    // comparison.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // Drops the file type and keeps the permission, setuid, setgid and sticky bits: a folder's
    // 040700 becomes 0700.
    return status.st_mode & 07777;
}

bool setMode(const QString &path, mode_t mode)
{
    // chmod sets the bits exactly, whatever the umask, but follows links, so it can't set the mode
    // of a link itself.
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

TEST(PrivateFiles, MakeDirectoryTightensOnlyARealFolderOfItsOwn)
{
    struct Case {
        const char *name;
        // Prepares `place` inside `root`; `elsewhere` is a folder of ours, 0755.
        std::function<bool(const QString &place, const QString &elsewhere)> prepare;
        bool exists;    // what makeDirectory answers
        mode_t mode;    // of `place` itself afterwards
        mode_t outside; // of `elsewhere` afterwards
    };
    const QList<Case> cases{
        {"new, with a missing parent", [](const QString &, const QString &) { return true; }, true,
            0700, 0755},
        {"ours, open to others",
            [](const QString &place, const QString &) {
                return QDir().mkpath(place) && setMode(place, 0777);
            },
            true, 0700, 0755},
        // A link's target keeps its mode; the link itself is reported as the folder it leads to.
        {"a link to a folder",
            [](const QString &place, const QString &elsewhere) {
                // Only the parent is made, since the link has to take the name of `place` itself.
                // The 0777 expected below is what Linux reports for any symbolic link.
                return QDir().mkpath(QFileInfo(place).path()) && QFile::link(elsewhere, place);
            },
            true, 0777, 0755},
        {"a file",
            [](const QString &place, const QString &) {
                QFile file(place);
                // The order matters: opening creates the file, which needs the parent folder to
                // exist first.
                return QDir().mkpath(QFileInfo(place).path()) && file.open(QIODevice::WriteOnly)
                    && setMode(place, 0644);
            },
            false, 0644, 0755},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        // Neither folder is made here, so a case that prepares nothing tests a missing parent as
        // well.
        const QString place = root.path() + "/parent/place";
        const QString elsewhere = root.path() + "/elsewhere";
        ASSERT_TRUE(QDir().mkdir(elsewhere) && setMode(elsewhere, 0755));
        ASSERT_TRUE(c.prepare(place, elsewhere));
        EXPECT_EQ(privateFiles::makeDirectory(place), c.exists);
        EXPECT_EQ(modeOf(place), c.mode);
        EXPECT_EQ(modeOf(elsewhere), c.outside);
    }
}

TEST(PrivateFiles, APrivateDirectoryIsMadeOrFoundPrivate)
{
    struct Case {
        const char *name;
        std::function<bool(const QString &place, const QString &elsewhere)> prepare;
        bool usable;
        mode_t mode; // of `place` itself afterwards
    };
    const QList<Case> cases{
        {"new, with a missing parent", [](const QString &, const QString &) { return true; }, true,
            0700},
        {"ours, private",
            [](const QString &place, const QString &) {
                return QDir().mkpath(place) && setMode(place, 0700);
            },
            true, 0700},
        {"ours, others may enter",
            [](const QString &place, const QString &) {
                // One execute bit for others is enough to be refused, and the mode stays 0711
                // instead of being tightened.
                return QDir().mkpath(place) && setMode(place, 0711);
            },
            false, 0711},
        {"a link to a private folder of ours",
            [](const QString &place, const QString &elsewhere) {
                // The target is made 0700 first, so the refusal comes from the link and not from
                // an open target.
                return setMode(elsewhere, 0700) && QDir().mkpath(QFileInfo(place).path())
                    && QFile::link(elsewhere, place);
            },
            false, 0777},
        {"a file",
            [](const QString &place, const QString &) {
                QFile file(place);
                return QDir().mkpath(QFileInfo(place).path()) && file.open(QIODevice::WriteOnly)
                    && setMode(place, 0600);
            },
            false, 0600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString place = root.path() + "/parent/place";
        const QString elsewhere = root.path() + "/elsewhere";
        ASSERT_TRUE(QDir().mkdir(elsewhere) && setMode(elsewhere, 0755));
        ASSERT_TRUE(c.prepare(place, elsewhere));
        // Read after prepare, because the link case has changed this folder from 0755 to 0700.
        const mode_t outside = modeOf(elsewhere);
        EXPECT_EQ(privateFiles::makePrivateDirectory(place), c.usable);
        EXPECT_EQ(modeOf(place), c.mode);
        EXPECT_EQ(modeOf(elsewhere), outside);
    }
    EXPECT_FALSE(privateFiles::makePrivateDirectory(QString()));
}

} // namespace private_files_test
} // namespace tolvane
