// The help, knowledge and crew screens take every font size, margin and colour from the design
// system or their family's style header.

#include "tests/app/design/source_scan.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace family_rules_test {

// Walks the three family folders, hands each file's text to the scanner and gathers the findings
// across all of them, so one failure lists every literal at once.
TEST(DesignRules, TheHelpAndKnowledgeFamiliesWriteNoLiteralSizesMarginsOrColours)
{
    const QString root = QStringLiteral(TOLVANE_SOURCE_DIR);
    QStringList found;
    for (const QString &folder :
        {QStringLiteral("app/help"), QStringLiteral("app/knowledge"), QStringLiteral("app/crew")}) {
        // Without the Subdirectories flag only files directly in the folder are visited.
        QDirIterator files(root + u'/' + folder, {"*.h", "*.cpp"}, QDir::Files);
        int scanned = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.endsWith(QLatin1String("_style.h")))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++scanned;
            // The extra 1 drops the slash after the root, so a finding reads "app/help/..." and
            // not an absolute path.
            for (const test::SourceFinding &finding :
                test::scanSource(path.mid(root.size() + 1), QString::fromUtf8(file.readAll())))
                found.append(QStringLiteral("%1:%2 %3: %4")
                                 .arg(finding.file)
                                 .arg(finding.line)
                                 .arg(finding.kind, finding.text));
        }
        // A renamed or emptied folder yields no findings and would pass unnoticed; this count
        // makes it fail.
        EXPECT_GT(scanned, 0) << folder.toStdString();
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace family_rules_test
} // namespace tolvane
