#include "client/i18n/texts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>

#include <memory>

namespace tolvane::i18n {

namespace {

// `lookup` works without an application's translators (libraries, tools, tests), so each thread
// loads the catalogs it reads for itself: a translator is a QObject, and one this code made on
// another thread is not shared with a worker. Catalogs are small and few.
const QTranslator *translatorFor(const QString &catalog, const QLocale &locale)
{
    // catalog + locale -> its translator, or null when that locale has none
    thread_local QHash<QString, std::shared_ptr<const QTranslator>> loaded;
    const QString key = catalog + u'/' + locale.name();
    if (const auto it = loaded.constFind(key); it != loaded.cend())
        return it->get();
    auto translator = std::make_shared<QTranslator>();
    std::shared_ptr<const QTranslator> result;
    if (translator->load(locale, catalog, QStringLiteral("_"), QStringLiteral(":/i18n")))
        result = std::move(translator);
    loaded.insert(key, result);
    return result.get();
}

} // namespace

QString lookup(const QString &catalog, const char *context, const char *english)
{
    return lookup(catalog, context, english, QLocale());
}

QString lookup(
    const QString &catalog, const char *context, const char *english, const QLocale &locale)
{
    if (const QTranslator *translator = translatorFor(catalog, locale)) {
        const QString translated = translator->translate(context, english);
        if (!translated.isEmpty())
            return translated;
    }
    return QString::fromUtf8(english);
}

QTranslator *install(const QString &catalog, const QLocale &locale)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    auto *translator = new QTranslator(application);
    if (!translator->load(locale, catalog, QStringLiteral("_"), QStringLiteral(":/i18n"))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace tolvane::i18n
