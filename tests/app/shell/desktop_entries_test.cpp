// The desktop entries of both programs, the icon they name and what an install puts where the
// desktop looks for them.

#include "client/identity.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImageReader>

#include <gtest/gtest.h>

namespace tolvane {
namespace desktop_entries_test {

const QString sourceDir = QStringLiteral(TOLVANE_SOURCE_DIR);
const QString appEntry = sourceDir + "/app/resources/tolvane.desktop";
const QString widgetEntry = sourceDir + "/widget/app.tolvane.desktop.widget.desktop";
const QString iconName = QString::fromLatin1(identity::iconName);

// The keys of the entry's main group.
QHash<QString, QString> entryKeys(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QHash<QString, QString> keys;
    bool main = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            main = line == QLatin1String("[Desktop Entry]");
        else if (main && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}

TEST(DesktopEntries, BothNameTheMarkAndTheirWindowsClass)
{
    const QHash<QString, QString> app = entryKeys(appEntry);
    const QHash<QString, QString> widget = entryKeys(widgetEntry);
    EXPECT_EQ(app.value("Icon"), iconName);
    EXPECT_EQ(widget.value("Icon"), iconName);
    // The windows' class is the application name each program sets.
    EXPECT_EQ(app.value("StartupWMClass"), QLatin1String(identity::applicationName));
    EXPECT_EQ(widget.value("StartupWMClass"), QLatin1String(identity::widgetApplicationName));

    // The mark in the theme's layout: the scalable drawing and the usual sizes, each square.
    const QString theme = sourceDir + "/app/resources/hicolor";
    EXPECT_TRUE(QFileInfo::exists(theme + "/scalable/apps/" + iconName + ".svg"));
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        QImageReader png(QStringLiteral("%1/%2x%2/apps/%3.png").arg(theme).arg(size).arg(iconName));
        EXPECT_EQ(png.size(), QSize(size, size));
    }
}

// Every language the catalogs translate into has the widget's name and description.
TEST(DesktopEntries, TheWidgetsNameAndCommentInEveryCatalogsLanguage)
{
    const QHash<QString, QString> widget = entryKeys(widgetEntry);
    QStringList languages;
    QDirIterator catalogs(
        sourceDir, {QStringLiteral("*.ts")}, QDir::Files, QDirIterator::Subdirectories);
    while (catalogs.hasNext()) {
        const QString path = catalogs.next();
        if (path.contains(QLatin1String("/build")))
            continue;
        const QRegularExpressionMatch language
            = QRegularExpression(QStringLiteral("_([a-z]{2})\\.ts$")).match(path);
        if (language.hasMatch() && !languages.contains(language.captured(1)))
            languages.append(language.captured(1));
    }
    ASSERT_FALSE(languages.isEmpty());
    for (const QString &language : languages) {
        SCOPED_TRACE(language.toStdString());
        for (const char *key : {"Name", "Comment"}) {
            const QString translated = widget.value(QStringLiteral("%1[%2]").arg(key, language));
            EXPECT_FALSE(translated.isEmpty()) << key;
            EXPECT_NE(translated, widget.value(QLatin1String(key))) << key;
        }
    }
}

// An install of the desktop component into a scratch prefix: both entries, the icon under
// share/icons/hicolor, and both entries valid by the desktop's own checker where it is installed.
TEST(DesktopEntries, AnInstallPutsThemWhereTheDesktopLooks)
{
    QTemporaryDir prefix;
    QProcess install;
    install.start(QStringLiteral(TOLVANE_CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(TOLVANE_BINARY_DIR),
            QStringLiteral("--component"), QStringLiteral("desktop"), QStringLiteral("--prefix"),
            prefix.path()});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString share = prefix.path() + "/share";
    const QStringList entries{share + "/applications/app.tolvane.desktop.desktop",
        share + "/applications/app.tolvane.desktop.widget.desktop"};
    for (const QString &entry : entries)
        EXPECT_TRUE(QFileInfo::exists(entry)) << entry.toStdString();
    EXPECT_TRUE(QFileInfo::exists(share + "/icons/hicolor/scalable/apps/" + iconName + ".svg"));
    EXPECT_TRUE(QFileInfo::exists(share + "/icons/hicolor/48x48/apps/" + iconName + ".png"));
    EXPECT_TRUE(QFileInfo::exists(share + "/icons/hicolor/256x256/apps/" + iconName + ".png"));

    const QString validator
        = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup installs it)";
    QProcess validate;
    validate.start(validator, entries);
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0);
    // Hints (two main categories) are advice; errors and warnings are not let through.
    const QString said
        = QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError());
    EXPECT_FALSE(said.contains(QLatin1String("error:"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("warning:"))) << said.toStdString();
}

} // namespace desktop_entries_test
} // namespace tolvane
