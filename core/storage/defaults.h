#pragma once

// Typed preferences kept in a JSON file, and the shared suite of the application group.
//
// A value keeps the JSON type it was stored with: an integer stored as text reads as text and
// not as an integer. Writes replace the file atomically; the file and its folder are private to
// the user.

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <memory>
#include <optional>
#include <utility>

namespace tolvane {

// A handle on one defaults file. Handles on the same file share their storage, so a value set
// through one is seen by every other in the process at once. Cheap to copy. Main thread or any
// thread: every access is guarded.
class Defaults {
public:
    // Handles on `filePath`; nothing is created until the first write. An empty path gives a
    // suite that lives in memory only.
    static Defaults atFile(const QString &filePath);
    static Defaults inMemory();

    QString filePath() const;

    // Undefined when the key holds nothing.
    QJsonValue value(const QString &key) const;
    bool contains(const QString &key) const;
    // Each answers only for a value stored with that type.
    std::optional<qint64> integer(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    std::optional<QString> text(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    // Every value of the suite.
    QJsonObject values() const;

    // An undefined or null value removes the key.
    void setValue(const QString &key, const QJsonValue &value);
    // Several keys of one record in one write: the file never holds half of the record, and a
    // record kept under many keys costs one synced write, not one for each key.
    void setValues(const QList<std::pair<QString, QJsonValue>> &changes);
    void setInteger(const QString &key, qint64 value);
    void setNumber(const QString &key, double value);
    void setText(const QString &key, const QString &value);
    void setBoolean(const QString &key, bool value);
    void remove(const QString &key);

    struct Storage;

private:
    explicit Defaults(std::shared_ptr<Storage> storage);
    std::shared_ptr<Storage> storage_;
};

// The application group, its shared suite, the legacy suite's migration and the service address.
namespace TolvaneDefaults {

// The developer team identifier, ".", the bundle identifier.
QString appGroup();
// The suite the group used before; migrated once into the shared suite.
QString legacySuiteName();
// The built-in service address.
QUrl defaultBaseURL();

// The folder of a named group (or suite) under the user's data folder; nothing when the
// platform has no data folder or the name is not one folder name. Not created here.
std::optional<QString> containerPath(const QString &group);
// A named suite in its group folder; nothing when that folder cannot be formed.
std::optional<Defaults> openSuite(const QString &name);
// The shared suite of `appGroup()`; the standard defaults stand in when it cannot be formed.
Defaults suite();
// The application's own preferences, in its data folder.
Defaults standard();

// `TOLVANE_API_BASE`, else "apiBase" of the shared suite, else `defaultBaseURL()`. A value is
// taken only when it is an https address, or http on a loopback host; others are skipped with a
// log line that names the source and never the value.
QUrl baseURL();

// `TOLVANE_SIGNIN_WEB` when it is http on a loopback host (a local development service serving
// the sign-in page), else nothing: the browser sign-in's origin is otherwise the build's own and
// no setting moves it to another host.
std::optional<QUrl> localSignInWeb();
// `TOLVANE_HELP_WEB` by the same rule: a local development service serving the help board, else
// nothing, and the help board is the service's own.
std::optional<QUrl> localHelpWeb();
// The rule above for one candidate text.
bool isAcceptableBaseURL(const QString &text);

// Copies into `to` every value of the suite `from` that `to` lacks, once: a marker in `to`
// records the migration. `old` stands for the source suite; absent, it is opened by name.
// Answers the number of values copied.
qint64 migrateSuite(const QString &from, Defaults to, std::optional<Defaults> old = std::nullopt);
void migrateLegacySuiteIfNeeded();

} // namespace TolvaneDefaults

} // namespace tolvane
