#include "client/i18n/texts.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QMutex>
#include <QtCore/QTranslator>

#include <memory>

namespace tolvane::i18n {

namespace {

struct Catalogs {
    QMutex mutex;
    // catalog + locale -> its translator, or null when that locale has none
    QHash<QString, std::shared_ptr<const QTranslator>> loaded;
};

Catalogs &catalogs()
{
    static Catalogs instance;
    return instance;
}

std::shared_ptr<const QTranslator> translatorFor(const QString &catalog, const QLocale &locale)
{
    Catalogs &c = catalogs();
    const QString key = catalog + u'/' + locale.name();
    QMutexLocker lock(&c.mutex);
    if (const auto it = c.loaded.constFind(key); it != c.loaded.cend())
        return *it;
    auto translator = std::make_shared<QTranslator>();
    std::shared_ptr<const QTranslator> result;
    if (translator->load(locale, catalog, QStringLiteral("_"), QStringLiteral(":/i18n")))
        result = std::move(translator);
    c.loaded.insert(key, result);
    return result;
}

} // namespace

QString lookup(const QString &catalog, const char *context, const char *english)
{
    return lookup(catalog, context, english, QLocale());
}

QString lookup(
    const QString &catalog, const char *context, const char *english, const QLocale &locale)
{
    if (const auto translator = translatorFor(catalog, locale)) {
        const QString translated = translator->translate(context, english);
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(english);
}

} // namespace tolvane::i18n
