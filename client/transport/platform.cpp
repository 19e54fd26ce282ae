#include "client/transport/platform.h"

#include <QtCore/QLocale>

namespace tolvane::AcceptLanguage {

QString header(const QStringList &languages)
{
    if (languages.isEmpty())
        return QStringLiteral("en");
    QStringList entries;
    const qsizetype count = std::min<qsizetype>(languages.size(), 5);
    for (qsizetype i = 0; i < count; ++i) {
        if (i == 0) {
            entries.append(languages.at(i));
            continue;
        }
        // Weights are written by hand: "%.1f" must not pick up a locale's decimal comma.
        entries.append(languages.at(i) + QStringLiteral(";q=0.") + QString::number(10 - i));
    }
    return entries.join(u',');
}

QString current()
{
    return header(QLocale::system().uiLanguages());
}

} // namespace tolvane::AcceptLanguage
