// The include map: every `#include "..."` of our sources must be one the allowed-include table of
// docs/architecture.md allows, and no two modules or folders may include each other, directly or
// around a circle. The table is read from the document itself, so the map that is checked is the
// one people read.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include "tests/support/print_qt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace tolvane {
namespace layers_test {

const QString sourceDir = QStringLiteral(TOLVANE_SOURCE_DIR);
const QStringList scannedRoots{QStringLiteral("client"), QStringLiteral("core"),
    QStringLiteral("app"), QStringLiteral("widget"), QStringLiteral("tools"),
    QStringLiteral("tests"), QStringLiteral("bench")};

// One row of the table: the folders it is about and what they may include. A folder ending in
// "*/" stands for each folder directly inside it, each a folder of its own. "everything" allows
// any folder of the map.
struct Rule {
    QStringList folders;
    QStringList mayInclude;
};

struct Map {
    QList<Rule> rules;
    // Headers that files under app/ may include only where a row says: `folders` holds the
    // headers, `mayInclude` the folders ("x/") and files allowed.
    QList<Rule> kept;
    QString error; // why the table could not be read
};

// Files under app/ that still include a kept header because their family's store is not there
// yet; none today. An entry is removed when its store arrives, and an entry that no longer
// includes the header is a finding.
const QStringList notYetMoved{};

struct Source {
    QString path; // from the repository root, "/" separated
    QString text;
};

struct Include {
    QString from;
    int line = 0;
    QString target;
};

// The rows of the table under the first heading holding `heading`: `| cells | cells |`, each
// entry written as `code`; nothing when there is no such heading or table.
QList<Rule> readTable(const QStringList &lines, const QString &heading, bool *found)
{
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(u'#') && lines.at(i).contains(heading)) {
            at = i;
            break;
        }
    }
    *found = at >= 0;
    QList<Rule> rules;
    if (at < 0)
        return rules;
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    const auto codes = [](const QString &cell) {
        QStringList out;
        for (auto it = code.globalMatch(cell); it.hasNext();)
            out.append(it.next().captured(1));
        return out;
    };
    bool inTable = false;
    for (qsizetype i = at + 1; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (!line.startsWith(u'|')) {
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        const QStringList cells = line.mid(1, line.size() - 2).split(u'|');
        if (cells.size() != 2 || cells.at(0).trimmed().startsWith(u'-'))
            continue;
        Rule rule{codes(cells.at(0)), codes(cells.at(1))};
        if (rule.folders.isEmpty())
            continue; // the header row
        if (cells.at(1).contains(QLatin1String("everything")))
            rule.mayInclude.append(QStringLiteral("*"));
        rules.append(rule);
    }
    return rules;
}

// The table under the heading "Allowed includes", and the one under "Headers kept to the
// composition": each header of its left cell may be included under app/ only by the folders and
// files of its right cell.
Map readMap(const QString &markdown)
{
    Map map;
    const QStringList lines = markdown.split(u'\n');
    bool found = false;
    map.rules = readTable(lines, QStringLiteral("Allowed includes"), &found);
    if (!found) {
        map.error = QStringLiteral("no heading \"Allowed includes\"");
        return map;
    }
    if (map.rules.isEmpty())
        map.error = QStringLiteral("the table under \"Allowed includes\" has no rows");
    map.kept = readTable(lines, QStringLiteral("Headers kept to the composition"), &found);
    return map;
}

// The folder of the map a path lies in (longest match), nothing when none.
std::optional<QString> folderOf(const Map &map, const QString &path)
{
    std::optional<QString> best;
    for (const Rule &rule : map.rules) {
        for (const QString &folder : rule.folders) {
            QString match;
            if (folder.endsWith(QLatin1String("*/"))) {
                const QString base = folder.chopped(2);
                if (!path.startsWith(base))
                    continue;
                const qsizetype slash = path.indexOf(u'/', base.size());
                if (slash < 0)
                    continue; // a file directly in the base is not in any of its folders
                match = path.left(slash + 1);
            } else if (folder.endsWith(u'/') ? path.startsWith(folder) : path == folder) {
                match = folder;
            } else {
                continue;
            }
            if (!best || match.size() > best->size())
                best = match;
        }
    }
    return best;
}

// The rule of a folder found by folderOf.
const Rule *ruleOf(const Map &map, const QString &folder)
{
    const Rule *best = nullptr;
    qsizetype bestSize = -1;
    for (const Rule &rule : map.rules) {
        for (const QString &pattern : rule.folders) {
            const bool matches = pattern.endsWith(QLatin1String("*/"))
                ? folder.startsWith(pattern.chopped(2)) && folder.size() > pattern.size() - 2
                : folder == pattern;
            if (matches && pattern.size() > bestSize) {
                best = &rule;
                bestSize = pattern.size();
            }
        }
    }
    return best;
}

bool allows(const Rule &rule, const QString &targetFolder)
{
    for (const QString &allowed : rule.mayInclude) {
        if (allowed == QLatin1String("*"))
            return true;
        if (allowed.endsWith(QLatin1String("*/")) ? targetFolder.startsWith(allowed.chopped(2))
                                                  : targetFolder == allowed)
            return true;
    }
    return false;
}

QList<Include> includesOf(const Source &source)
{
    static const QRegularExpression directive(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QList<Include> out;
    const QStringList lines = source.text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto match = directive.match(lines.at(i));
        if (match.hasMatch())
            out.append({source.path, int(i + 1), match.captured(1)});
    }
    return out;
}

QString module(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > path.lastIndexOf(u'/') ? path.left(dot) : path;
}

QString folder(const QString &path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

// The circles of a graph (strongly connected components of more than one node), each in order.
QList<QStringList> circles(const QHash<QString, QSet<QString>> &edges)
{
    QStringList nodes = edges.keys();
    std::sort(nodes.begin(), nodes.end());
    QHash<QString, int> index;
    QHash<QString, int> low;
    QStringList stack;
    QSet<QString> onStack;
    QList<QStringList> out;
    int next = 0;
    std::function<void(const QString &)> visit = [&](const QString &node) {
        index[node] = low[node] = next++;
        stack.append(node);
        onStack.insert(node);
        QStringList targets(edges.value(node).cbegin(), edges.value(node).cend());
        std::sort(targets.begin(), targets.end());
        for (const QString &target : std::as_const(targets)) {
            if (!index.contains(target)) {
                visit(target);
                low[node] = std::min(low[node], low[target]);
            } else if (onStack.contains(target)) {
                low[node] = std::min(low[node], index[target]);
            }
        }
        if (low[node] == index[node]) {
            QStringList component;
            QString member;
            do {
                member = stack.takeLast();
                onStack.remove(member);
                component.prepend(member);
            } while (member != node);
            if (component.size() > 1) {
                std::sort(component.begin(), component.end());
                out.append(component);
            }
        }
    };
    for (const QString &node : std::as_const(nodes)) {
        if (!index.contains(node))
            visit(node);
    }
    return out;
}

// Why `path` may not include `target` by the kept headers' table; empty when it may.
QString keptFrom(const Map &map, const QString &path, const QString &target)
{
    if (!path.startsWith(QLatin1String("app/")))
        return QString();
    for (const Rule &row : map.kept) {
        if (!row.folders.contains(target))
            continue;
        for (const QString &allowed : row.mayInclude) {
            if (allowed.endsWith(u'/') ? path.startsWith(allowed) : path == allowed)
                return QString();
        }
        return QStringLiteral("includes \"%1\": under app/ only %2 may")
            .arg(target, row.mayInclude.join(QLatin1String(", ")));
    }
    return QString();
}

// Every finding as "path:line: what".
QStringList check(
    const Map &map, const QList<Source> &sources, const QStringList &allowance = QStringList())
{
    QStringList findings;
    if (!map.error.isEmpty())
        return {QStringLiteral("docs/architecture.md: ") + map.error};
    QSet<QString> known;
    for (const Source &source : sources)
        known.insert(source.path);
    // A forward declaration reaches the client as well as an include does: screens name it not
    // at all, so only the shell hands it to the stores.
    static const QRegularExpression clientName(QStringLiteral("\\bAPIClient\\b"));
    for (const Source &source : sources) {
        if (!source.path.startsWith(QLatin1String("app/"))
            || source.path.startsWith(QLatin1String("app/shell/")))
            continue;
        const QStringList lines = source.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains(clientName))
                findings.append(source.path + u':' + QString::number(i + 1)
                    + QStringLiteral(" names APIClient: under app/ only app/shell/ may"));
        }
    }
    // A screen reads what the service holds only through its family's stores, which hold it:
    // it reads no call's outcome itself and keeps no loaded value of its own. The design kit
    // (the save model, the loader over a store's resource) and the shell are the exceptions.
    static const QRegularExpression ownRead(
        QStringLiteral("\\basync::attempt\\s*\\(|\\bnew\\s+async::Resource\\b"));
    for (const Source &source : sources) {
        if (!source.path.startsWith(QLatin1String("app/"))
            || source.path.startsWith(QLatin1String("app/shell/"))
            || source.path.startsWith(QLatin1String("app/design/")))
            continue;
        const QStringList lines = source.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains(ownRead))
                findings.append(source.path + u':' + QString::number(i + 1)
                    + QStringLiteral(" reads the service itself: screens read through a store"));
        }
    }
    // The include that makes each edge, to name it in a circle.
    QHash<QString, QHash<QString, Include>> moduleEdges;
    QHash<QString, QHash<QString, Include>> folderEdges;
    for (const Source &source : sources) {
        const std::optional<QString> from = folderOf(map, source.path);
        if (!from) {
            findings.append(source.path + QStringLiteral(":1: not in any folder of the map"));
            continue;
        }
        const Rule *rule = ruleOf(map, *from);
        for (const Include &include : includesOf(source)) {
            const QString where = source.path + u':' + QString::number(include.line) + u' ';
            if (include.target.endsWith(QLatin1String(".moc")))
                continue; // made by the build for the file itself
            const std::optional<QString> to = folderOf(map, include.target);
            if (!to || !known.contains(include.target)) {
                findings.append(where
                    + QStringLiteral("includes \"%1\": not a source of the map "
                                     "(write includes from the repository root)")
                          .arg(include.target));
                continue;
            }
            if (*to != *from && !(rule && allows(*rule, *to))) {
                findings.append(where
                    + QStringLiteral("includes \"%1\": %2 may not include %3")
                          .arg(include.target, *from, *to));
            }
            if (const QString refused = keptFrom(map, source.path, include.target);
                !refused.isEmpty() && !allowance.contains(source.path))
                findings.append(where + refused);
            const QString fromModule = module(source.path);
            const QString toModule = module(include.target);
            if (fromModule != toModule)
                moduleEdges[fromModule].insert(toModule, include);
            if (folder(source.path) != folder(include.target))
                folderEdges[folder(source.path)].insert(folder(include.target), include);
        }
    }
    const auto describe = [](const QString &kind, const QStringList &members,
                              const QHash<QString, QHash<QString, Include>> &edges) {
        const QSet<QString> inCircle(members.cbegin(), members.cend());
        QStringList lines{QStringLiteral("%1 include each other: %2")
                              .arg(kind, members.join(QLatin1String(", ")))};
        for (const QString &member : members) {
            for (auto it = edges.value(member).cbegin(); it != edges.value(member).cend(); ++it) {
                if (inCircle.contains(it.key()))
                    lines.append(QStringLiteral("  %1:%2 includes \"%3\"")
                                     .arg(it->from)
                                     .arg(it->line)
                                     .arg(it->target));
            }
        }
        return lines.join(u'\n');
    };
    QHash<QString, QSet<QString>> graph;
    for (auto it = moduleEdges.cbegin(); it != moduleEdges.cend(); ++it)
        graph[it.key()] = QSet<QString>(it->keyBegin(), it->keyEnd());
    for (const QStringList &circle : circles(graph))
        findings.append(describe(QStringLiteral("modules"), circle, moduleEdges));
    graph.clear();
    for (auto it = folderEdges.cbegin(); it != folderEdges.cend(); ++it)
        graph[it.key()] = QSet<QString>(it->keyBegin(), it->keyEnd());
    for (const QStringList &circle : circles(graph))
        findings.append(describe(QStringLiteral("folders"), circle, folderEdges));
    return findings;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QList<Source> repositorySources()
{
    const QDir root(sourceDir);
    QList<Source> sources;
    for (const QString &top : scannedRoots) {
        QDirIterator it(root.filePath(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = root.relativeFilePath(it.next());
            if (path.contains(QLatin1String("/node_modules/")))
                continue;
            sources.append({path, readText(root.filePath(path))});
        }
    }
    std::sort(sources.begin(), sources.end(),
        [](const Source &a, const Source &b) { return a.path < b.path; });
    return sources;
}

Map repositoryMap()
{
    return readMap(readText(QDir(sourceDir).filePath(QStringLiteral("docs/architecture.md"))));
}

TEST(Layers, EveryIncludeFollowsTheMap)
{
    const QList<Source> sources = repositorySources();
    ASSERT_GT(sources.size(), 100) << "sources not found under " << sourceDir.toStdString();
    const Map map = repositoryMap();
    QStringList findings = check(map, sources, notYetMoved);
    // An allowance that is no longer needed goes, so the table stays the whole truth.
    for (const QString &path : notYetMoved) {
        const auto source = std::find_if(sources.cbegin(), sources.cend(),
            [&](const Source &candidate) { return candidate.path == path; });
        const QList<Include> includes
            = source != sources.cend() ? includesOf(*source) : QList<Include>();
        const bool stillNeeded = std::any_of(includes.cbegin(), includes.cend(),
            [&](const Include &include) { return !keptFrom(map, path, include.target).isEmpty(); });
        if (!stillNeeded)
            findings.append(path + QStringLiteral(": allowed a kept header it no longer includes"));
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n"
                                    << findings.join(u'\n').toStdString();
}

// The check itself, on small trees under the repository's own table: what it must catch, and
// what it must let through.
TEST(Layers, TheCheckCatchesUpwardIncludesAndCircles)
{
    const Map map = repositoryMap();
    ASSERT_TRUE(map.error.isEmpty()) << map.error.toStdString();
    struct Case {
        const char *name;
        QList<Source> sources;
        QStringList findings; // each finding's first line
    };
    const Case cases[] = {
        {"downward includes pass",
            {{"core/a.h", "#include \"client/b.h\"\n"}, {"client/b.h", ""},
                {"app/design/c.h", "#include \"core/a.h\"\n"}},
            {}},
        {"upward include, with its line",
            {{"core/a.cpp", "// one\n#include <QtCore/QString>\n#include \"app/design/c.h\"\n"},
                {"app/design/c.h", ""}},
            {"core/a.cpp:3 includes \"app/design/c.h\": core/ may not include app/design/"}},
        {"one family in another",
            {{"app/root/r.cpp", "#include \"app/signin/s.h\"\n"}, {"app/signin/s.h", ""}},
            {"app/root/r.cpp:1 includes \"app/signin/s.h\": app/root/ may not include "
             "app/signin/"}},
        {"a tool in the tests",
            {{"tools/dev-service/d.cpp", "#include \"tests/support/f.h\"\n"},
                {"tests/support/f.h", ""}},
            {"tools/dev-service/d.cpp:1 includes \"tests/support/f.h\": tools/dev-service/ may "
             "not include tests/support/"}},
        {"the product in a tool",
            {{"core/a.cpp", "#include \"tools/fake-service/f.h\"\n"},
                {"tools/fake-service/f.h", ""}},
            {"core/a.cpp:1 includes \"tools/fake-service/f.h\": core/ may not include "
             "tools/fake-service/"}},
        {"one test folder in another",
            {{"tests/app/inbox/t.cpp", "#include \"tests/app/shell/f.h\"\n"},
                {"tests/app/shell/f.h", ""}},
            {"tests/app/inbox/t.cpp:1 includes \"tests/app/shell/f.h\": tests/app/inbox/ may "
             "not include tests/app/shell/"}},
        {"two modules around a circle",
            {{"client/json/a.cpp", "#include \"client/json/b.h\"\n"}, {"client/json/a.h", ""},
                {"client/json/b.cpp", "#include \"client/json/a.h\"\n"}, {"client/json/b.h", ""}},
            {"modules include each other: client/json/a, client/json/b"}},
        {"two folders around a circle",
            {{"core/x/a.cpp", "#include \"core/y/b.h\"\n"}, {"core/y/b.h", ""},
                {"core/y/c.cpp", "#include \"core/x/d.h\"\n"}, {"core/x/d.h", ""}},
            {"folders include each other: core/x/, core/y/"}},
        {"a screen calling the client",
            {{"app/reports/r.cpp", "#include \"client/api_client.h\"\n"},
                {"client/api_client.h", ""}},
            {"app/reports/r.cpp:1 includes \"client/api_client.h\": under app/ only app/shell/ "
             "may"}},
        {"the composition including the client",
            {{"app/program/p.cpp", "#include \"client/api_client.h\"\n"},
                {"client/api_client.h", ""}},
            {"app/program/p.cpp:1 includes \"client/api_client.h\": under app/ only app/shell/ "
             "may"}},
        {"a screen naming the client it was handed",
            {{"app/approvals/a.h", "namespace tolvane {\nclass APIClient;\n}\n"}},
            {"app/approvals/a.h:2 names APIClient: under app/ only app/shell/ may"}},
        {"a settings page reading a call itself",
            {{"app/settings/p.cpp", "auto x = co_await async::attempt(call);\n"}},
            {"app/settings/p.cpp:1 reads the service itself: screens read through a store"}},
        {"a page keeping what it loaded",
            {{"app/settings/q.cpp", "\n  auto *r = new async::Resource<Branding>(this);\n"}},
            {"app/settings/q.cpp:2 reads the service itself: screens read through a store"}},
        {"the kit and the stores may",
            {{"app/design/w.cpp", "co_await async::attempt(work);\n"},
                {"core/stores/s.cpp", "co_await async::attempt(client_.x());\n"}},
            {}},
        {"the shell and the core may call it",
            {{"app/shell/s.cpp", "#include \"client/api_client.h\"\nAPIClient *c;\n"},
                {"core/stores/c.cpp", "#include \"client/api_client.h\"\n"},
                {"client/api_client.h", ""}},
            {}},
        {"a path that is not from the root",
            {{"core/a.cpp", "#include \"a.h\"\n"}, {"core/a.h", ""}},
            {"core/a.cpp:1 includes \"a.h\": not a source of the map (write includes from the "
             "repository root)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList firstLines;
        for (const QString &finding : check(map, c.sources))
            firstLines.append(finding.section(u'\n', 0, 0));
        EXPECT_EQ(firstLines, c.findings);
    }
}

TEST(Layers, AMissingTableIsAFinding)
{
    const QStringList findings = check(readMap(QStringLiteral("# Map\n\nNo table here.\n")), {});
    ASSERT_EQ(findings.size(), 1);
    EXPECT_TRUE(findings.first().contains(QLatin1String("Allowed includes")));
}

} // namespace layers_test
} // namespace tolvane
