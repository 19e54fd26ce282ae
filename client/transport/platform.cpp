#include "client/transport/platform.h"

#include <QtCore/QLocale>

namespace tolvane::AcceptLanguage {

namespace {

// The C and POSIX locales name no language: a system set to them has no preference.
bool namesALanguage(const QString &tag)
{
    return tag != QLatin1String("C") && tag != QLatin1String("POSIX");
}

} // namespace

QString header(const QStringList &languages)
{
    QStringList entries;
    for (const QString &language : languages) {
        if (entries.size() == 5)
            break;
        if (!namesALanguage(language))
            continue;
        // Weights are written by hand: "%.1f" must not pick up a locale's decimal comma.
        entries.append(entries.isEmpty()
                ? language
                : language + QStringLiteral(";q=0.") + QString::number(10 - entries.size()));
    }
    if (entries.isEmpty())
        return QStringLiteral("en");
    return entries.join(u',');
}

QString current()
{
    return header(QLocale::system().uiLanguages());
}

} // namespace tolvane::AcceptLanguage
