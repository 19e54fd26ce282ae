#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

class QTranslator;

namespace tolvane::i18n {

// Looks `english` up in `catalog` (the translations a library embeds, such as "tolvane_api") for
// the current locale. The English text is the key and the answer whenever the catalog, the
// locale's translation or the entry is missing: a missing translation never stops the program.
// Safe from any thread.
QString lookup(const QString &catalog, const char *context, const char *english);
// The same in a given locale (report texts follow the report's locale, not the process's).
QString lookup(
    const QString &catalog, const char *context, const char *english, const QLocale &locale);

// Installs `catalog`'s translation for `locale` into the application, where
// QCoreApplication::translate reads it (and so every `tr()` of a class declared with
// Q_DECLARE_TR_FUNCTIONS). QCoreApplication::translate reads the installed translators under a
// lock and is safe from any thread, so one translator made here serves the workers too. The
// translator belongs to the application; null when there is no application or the catalog has no
// translation for `locale`. Call from the main thread.
QTranslator *install(const QString &catalog, const QLocale &locale = QLocale());

} // namespace tolvane::i18n
