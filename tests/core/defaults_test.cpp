/*
 * Checks the typed settings kept in JSON files, and how the base URL and the local web addresses
 * are chosen from the environment, the shared suite and a built-in default. Tests that use the
 * real suites first create a TempHome, so that the files land below a temporary folder. Several
 * tests read or write the file directly, beside the handle, to see what is on disk or to play
 * another program. The last tests copy values from a legacy suite and check that a marker stops a
 * second copy.
 */
#include "core/storage/defaults.h"
#include "tests/support/temp_home.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tolvane {
namespace defaults_test {

using test::ScopedEnv;
using test::TempHome;

// A file that can't be opened, isn't JSON or holds something other than an object gives an empty
// object.
QJsonObject readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Creates the parent folders first, since the tests place files where no handle has written yet,
// and replaces earlier content. A failed ASSERT leaves just this helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(TolvaneDefaults, NamesTheGroupAndTheLegacySuite)
{
    EXPECT_EQ(TolvaneDefaults::appGroup(), QStringLiteral("Q7TLVN2K4D.app.tolvane.desktop"));
    EXPECT_EQ(TolvaneDefaults::legacySuiteName(), QStringLiteral("group.app.tolvane.desktop"));
    EXPECT_EQ(TolvaneDefaults::defaultBaseURL(), QUrl(QStringLiteral("https://tolvane.app")));
}

TEST(Defaults, ValuesKeepTheirType)
{
    TempHome home;
    Defaults suite = TolvaneDefaults::suite();
    suite.setText(QStringLiteral("asText"), QStringLiteral("7"));
    suite.setInteger(QStringLiteral("asInteger"), 7);
    // This is 2^53 + 1. A detour through double would round it to 9'007'199'254'740'992, and the
    // comparison below would fail.
    suite.setInteger(QStringLiteral("large"), 9'007'199'254'740'993); // beyond a double's digits
    suite.setBoolean(QStringLiteral("flag"), true);
    suite.setNumber(QStringLiteral("fraction"), 2.5);

    // A fresh reader of the same file, as another process would be.
    const QJsonObject onDisk = readFile(suite.filePath());
    EXPECT_TRUE(onDisk.value("asText").isString());
    // JSON has one number type, so QJsonValue answers isDouble for a stored integer too.
    EXPECT_TRUE(onDisk.value("asInteger").isDouble());

    // An empty optional means that the reader of that type must find nothing. Values are not
    // converted: the text "7" is no integer, the integer 7 is no text, and 2.5 is not cut down to
    // 2.
    struct Case {
        const char *key;
        std::optional<qint64> integer;
        std::optional<QString> text;
        std::optional<bool> boolean;
    };
    const Case cases[] = {
        {"asText", std::nullopt, QStringLiteral("7"), std::nullopt},
        {"asInteger", 7, std::nullopt, std::nullopt},
        {"large", 9'007'199'254'740'993, std::nullopt, std::nullopt},
        {"flag", std::nullopt, std::nullopt, true},
        {"fraction", std::nullopt, std::nullopt, std::nullopt},
        {"missing", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(suite.integer(key), c.integer);
        EXPECT_EQ(suite.text(key), c.text);
        EXPECT_EQ(suite.boolean(key), c.boolean);
    }
    EXPECT_EQ(suite.number(QStringLiteral("fraction")), 2.5);
    EXPECT_EQ(suite.number(QStringLiteral("asText")), std::nullopt);

    suite.remove(QStringLiteral("asInteger"));
    EXPECT_FALSE(suite.contains(QStringLiteral("asInteger")));
    // The removal must have reached the file as well, not just the values held by the handle.
    EXPECT_FALSE(readFile(suite.filePath()).contains("asInteger"));
}

// Each write puts a new file in the old one's place: its identity tells whether a write happened.
ino_t fileIdentity(const QString &path)
{
    // The keyword struct is needed here because a function of the same name hides the type.
    struct stat info { };
    // Zero stands for a failed stat, so a caller must rule it out before it compares two
    // identities; otherwise two failures would look like an unchanged file.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST(Defaults, SeveralKeysChangeInOneWriteAndUnchangedOnesWriteNothing)
{
    TempHome home;
    Defaults suite = Defaults::atFile(home.root() + "/batch/defaults.json");
    suite.setValues({{QStringLiteral("kept"), 1}, {QStringLiteral("gone"), true}});
    EXPECT_EQ(readFile(suite.filePath()),
        (QJsonObject{{QStringLiteral("kept"), 1}, {QStringLiteral("gone"), true}}));

    const ino_t before = fileIdentity(suite.filePath());
    ASSERT_NE(before, ino_t(0));
    // A null QJsonValue asks for removal. Neither entry changes anything: kept is 1 already and
    // absent was not there, so the file must not be replaced.
    suite.setValues({{QStringLiteral("kept"), 1}, {QStringLiteral("absent"), QJsonValue()}});
    EXPECT_EQ(fileIdentity(suite.filePath()), before);

    // A change, a removal and a new key: all of them on disk together.
    suite.setValues({{QStringLiteral("kept"), 2}, {QStringLiteral("gone"), QJsonValue()},
        {QStringLiteral("new"), QStringLiteral("x")}});
    EXPECT_EQ(readFile(suite.filePath()),
        (QJsonObject{{QStringLiteral("kept"), 2}, {QStringLiteral("new"), QStringLiteral("x")}}));
    // A replacement made while the old file still exists can't share its inode number, so a
    // different number shows that a write took place.
    EXPECT_NE(fileIdentity(suite.filePath()), before);
}

TEST(Defaults, ReadsATypedFileWrittenElsewhere)
{
    TempHome home;
    const QString path = home.root() + "/elsewhere/defaults.json";
    // The id is stored as text on purpose: a typed file from elsewhere is read by the same strict
    // rules as one written here, so "12" is found as text and not as an integer.
    writeFile(path, R"({"workspaceId":"12","changesCursor":"c1","count":3})");
    const Defaults suite = Defaults::atFile(path);
    EXPECT_EQ(suite.integer(QStringLiteral("workspaceId")), std::nullopt);
    EXPECT_EQ(suite.text(QStringLiteral("workspaceId")), QStringLiteral("12"));
    EXPECT_EQ(suite.integer(QStringLiteral("count")), 3);
}

TEST(Defaults, ADamagedFileReadsAsEmptyAndIsReplacedByTheNextWrite)
{
    TempHome home;
    const QString path = home.root() + "/damaged/defaults.json";
    // The file is broken before the handle is made, so the handle's first read already meets the
    // damage.
    writeFile(path, "{not json");
    Defaults suite = Defaults::atFile(path);
    EXPECT_TRUE(suite.values().isEmpty());
    suite.setInteger(QStringLiteral("workspaceId"), 3);
    // The file parses again and holds the new value, so the damaged bytes were replaced and not
    // added to.
    EXPECT_EQ(readFile(path).value("workspaceId").toInteger(), 3);
}

TEST(Defaults, HandlesOnOneSuiteShareTheirValues)
{
    TempHome home;
    // Both handles exist before the write. The second one seeing 4 shows that it does not keep a
    // private copy from the time it was made.
    Defaults first = TolvaneDefaults::suite();
    const Defaults second = TolvaneDefaults::suite();
    first.setInteger(QStringLiteral("workspaceId"), 4);
    EXPECT_EQ(second.integer(QStringLiteral("workspaceId")), 4);
    // The standard defaults are another file.
    EXPECT_NE(TolvaneDefaults::standard().filePath(), first.filePath());
    EXPECT_FALSE(TolvaneDefaults::standard().contains(QStringLiteral("workspaceId")));
}

TEST(Defaults, FilesAndFoldersArePrivate)
{
    TempHome home;
    Defaults shared = TolvaneDefaults::suite();
    Defaults standard = TolvaneDefaults::standard();
    // One write to each suite, so that both files and their folders exist before their permissions
    // are read.
    shared.setText(QStringLiteral("changesCursor"), QStringLiteral("c"));
    standard.setBoolean(QStringLiteral("layout.sidebarShown"), false);

    // The shared suite lies in the group's folder of the user's data folder.
    EXPECT_EQ(QFileInfo(shared.filePath()).absolutePath(),
        home.dataHome() + "/" + TolvaneDefaults::appGroup());
    EXPECT_TRUE(shared.filePath().startsWith(home.root()));
    EXPECT_TRUE(standard.filePath().startsWith(home.root()));

    // Qt reports the rights of a file's owner a second time as User when the owner is the current
    // user, hence the pairs. The sets amount to 0700 for folders and 0600 for files; since they
    // are compared whole, one extra bit for group or others fails the test.
    const auto folderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
        | QFile::WriteUser | QFile::ExeUser;
    const auto fileMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    for (const QString &file : {shared.filePath(), standard.filePath()}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(QFileInfo(file).permissions(), fileMode);
        EXPECT_EQ(QFileInfo(QFileInfo(file).absolutePath()).permissions(), folderMode);
    }
}

TEST(TolvaneDefaults, BaseURLTakesTheFirstAcceptableSource)
{
    struct Case {
        const char *name;
        // No value and an empty value are separate cases: the first leaves the variable unset, the
        // second sets it to an empty text. Both must pass the choice on to the next source.
        std::optional<QByteArray> environment;
        std::optional<QString> apiBase;
        const char *expected;
    };
    const QString suiteAddress = QStringLiteral("https://suite.example");
    // The sources are tried in the order environment, apiBase in the suite, default, and a
    // rejected one hands over to the next. With a relative address in the environment the suite's
    // address is taken; with an unparsable one and no suite value the default remains. Plain http
    // passes for the local machine alone, whichever way it is written.
    const Case cases[] = {
        {"nothing set", std::nullopt, std::nullopt, "https://tolvane.app"},
        {"environment wins", "https://env.example/base", suiteAddress, "https://env.example/base"},
        {"empty environment", "", suiteAddress, "https://suite.example"},
        {"unparsable environment", "https://exa mple.com", std::nullopt, "https://tolvane.app"},
        {"relative environment", "tolvane.app", suiteAddress, "https://suite.example"},
        {"plain http elsewhere", "http://example.com", suiteAddress, "https://suite.example"},
        {"another scheme", "ftp://example.com", std::nullopt, "https://tolvane.app"},
        {"http on localhost", "http://localhost:8080", suiteAddress, "http://localhost:8080"},
        {"http on 127.0.0.1", "http://127.0.0.1:9/x", suiteAddress, "http://127.0.0.1:9/x"},
        {"http on ::1", "http://[::1]:9", suiteAddress, "http://[::1]:9"},
        {"suite over plain http", std::nullopt, QStringLiteral("http://example.com"),
            "https://tolvane.app"},
        {"suite empty", std::nullopt, QString(), "https://tolvane.app"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, so that an apiBase stored by one case can't decide the next.
        TempHome home;
        ScopedEnv env("TOLVANE_API_BASE", c.environment);
        // A case without a value leaves the key out of the file, while the "suite empty" case does
        // store a text, an empty one.
        if (c.apiBase)
            TolvaneDefaults::suite().setText(QStringLiteral("apiBase"), *c.apiBase);
        EXPECT_EQ(TolvaneDefaults::baseURL(), QUrl(QString::fromLatin1(c.expected)));
    }
}

TEST(TolvaneDefaults, ALocalSignInPageOrHelpBoardIsTakenOnlyOverHttpOnThisMachine)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> environment;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"nothing set", std::nullopt, std::nullopt},
        {"http on 127.0.0.1", "http://127.0.0.1:9", QStringLiteral("http://127.0.0.1:9")},
        {"http on localhost", "http://localhost:8080", QStringLiteral("http://localhost:8080")},
        {"http elsewhere", "http://example.com", std::nullopt},
        // The real sign-in page never moves to another host, https or not.
        {"https elsewhere", "https://sign-in.example", std::nullopt},
        {"https on this machine", "https://127.0.0.1:9", std::nullopt},
        {"not an address", "tolvane", std::nullopt},
    };
    // Both readers follow the same rules, so each runs through the whole table. They differ just
    // in the variable they read.
    const std::pair<const char *, std::optional<QUrl> (*)()> readers[] = {
        {"TOLVANE_SIGNIN_WEB", &TolvaneDefaults::localSignInWeb},
        {"TOLVANE_HELP_WEB", &TolvaneDefaults::localHelpWeb},
    };
    for (const auto &[variable, read] : readers) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(variable) + ": " + c.name);
            ScopedEnv env(variable, c.environment);
            const std::optional<QUrl> web = read();
            EXPECT_EQ(web.has_value(), c.expected.has_value());
            // The expectation above doesn't stop the test on a mismatch, so this guard keeps an
            // empty optional from being dereferenced.
            if (web && c.expected) {
                EXPECT_EQ(*web, QUrl(*c.expected));
            }
        }
    }
}

TEST(TolvaneDefaults, ApiBaseStoredAsAnotherTypeIsIgnored)
{
    TempHome home;
    // The environment comes before the suite, so a variable inherited from the developer's shell
    // would hide the stored value under test.
    ScopedEnv env("TOLVANE_API_BASE", std::nullopt);
    // A boolean is not readable as text, so the lookup finds no address and the default is used.
    TolvaneDefaults::suite().setBoolean(QStringLiteral("apiBase"), true);
    EXPECT_EQ(TolvaneDefaults::baseURL(), TolvaneDefaults::defaultBaseURL());
}

TEST(TolvaneDefaults, MigrationCopiesOnlyMissingValuesOnce)
{
    TempHome home;
    Defaults legacy = Defaults::inMemory();
    Defaults target = Defaults::inMemory();
    legacy.setInteger(QStringLiteral("workspaceId"), 5);
    legacy.setText(QStringLiteral("apiBase"), QStringLiteral("https://old.example"));
    legacy.setBoolean(QStringLiteral("onboarding.welcomeSeen"), true);
    // The target already has its own workspaceId. Of the three legacy values just two are
    // therefore copied, which is the count returned below, and 9 is not overwritten by 5.
    target.setInteger(QStringLiteral("workspaceId"), 9);

    const QString from = QStringLiteral("group.legacy");
    EXPECT_EQ(TolvaneDefaults::migrateSuite(from, target, legacy), 2);
    EXPECT_EQ(target.integer(QStringLiteral("workspaceId")), 9);
    EXPECT_EQ(target.text(QStringLiteral("apiBase")), QStringLiteral("https://old.example"));
    EXPECT_EQ(target.boolean(QStringLiteral("onboarding.welcomeSeen")), true);
    // The marker's key ends in the name of the source suite, so each legacy source has its own
    // marker.
    EXPECT_EQ(target.boolean(QStringLiteral("tolvane.migratedFrom.group.legacy")), true);

    // A value that appears after the first run tells a skipped migration from a repeated one: a
    // repeat would copy it and return 1.
    legacy.setText(QStringLiteral("changesCursor"), QStringLiteral("late"));
    EXPECT_EQ(TolvaneDefaults::migrateSuite(from, target, legacy), 0);
    EXPECT_FALSE(target.contains(QStringLiteral("changesCursor")));
}

TEST(TolvaneDefaults, AnEmptyOrMissingLegacySuiteLeavesNoMarker)
{
    TempHome home;
    Defaults target = Defaults::inMemory();
    EXPECT_EQ(
        TolvaneDefaults::migrateSuite(QStringLiteral("group.empty"), target, Defaults::inMemory()),
        0);
    EXPECT_EQ(TolvaneDefaults::migrateSuite(QStringLiteral("group.absent"), target), 0);
    // This name would lead out of the data folder; it is treated like a suite that does not exist.
    EXPECT_EQ(TolvaneDefaults::migrateSuite(QStringLiteral("../escape"), target), 0);
    // Not even a marker may be stored, since it would block the copy if the legacy suite were
    // filled later.
    EXPECT_TRUE(target.values().isEmpty());
}

TEST(TolvaneDefaults, LegacyMigrationAtStartUpFeedsTheBaseURL)
{
    TempHome home;
    ScopedEnv env("TOLVANE_API_BASE", std::nullopt);
    // Written by hand at the place where the legacy suite is looked up, before anything asks for
    // it.
    writeFile(home.dataHome() + "/group.app.tolvane.desktop/defaults.json",
        R"({"apiBase":"https://legacy.example","workspaceId":3})");

    // Has to run before the base URL is read: the address sits in the legacy file alone until it
    // is copied into the shared suite.
    TolvaneDefaults::migrateLegacySuiteIfNeeded();
    EXPECT_EQ(TolvaneDefaults::baseURL(), QUrl(QStringLiteral("https://legacy.example")));
    EXPECT_EQ(TolvaneDefaults::suite().integer(QStringLiteral("workspaceId")), 3);
    EXPECT_EQ(TolvaneDefaults::suite().boolean(
                  QStringLiteral("tolvane.migratedFrom.group.app.tolvane.desktop")),
        true);
}

} // namespace defaults_test
} // namespace tolvane
