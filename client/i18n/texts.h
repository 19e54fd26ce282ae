#pragma once

#include <QtCore/QString>

namespace tolvane::i18n {

// Looks `english` up in `catalog` (the translations a library embeds, such as "tolvane_api") for
// the current locale. The English text is the key and the answer whenever the catalog, the
// locale's translation or the entry is missing: a missing translation never stops the program.
// Safe from any thread.
QString lookup(const QString &catalog, const char *context, const char *english);

} // namespace tolvane::i18n
