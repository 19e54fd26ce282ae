#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

namespace tolvane::i18n {

// Looks `english` up in `catalog` (the translations a library embeds, such as "tolvane_api") for
// the current locale. The English text is the key and the answer whenever the catalog, the
// locale's translation or the entry is missing: a missing translation never stops the program.
// Safe from any thread.
QString lookup(const QString &catalog, const char *context, const char *english);
// The same in a given locale (report texts follow the report's locale, not the process's).
QString lookup(
    const QString &catalog, const char *context, const char *english, const QLocale &locale);

} // namespace tolvane::i18n
