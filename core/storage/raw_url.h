#pragma once

// QUrl lower-cases scheme and host; the links of our own scheme are matched exactly as written,
// so their checks read the raw text.

#include <QtCore/QString>

namespace tolvane::rawUrl {

// The scheme as written, before the first ":"; empty when the text has none.
QString scheme(const QString &link);
// The host as written: the authority after "//" without user information and port; empty when
// the link has no authority.
QString host(const QString &link);

} // namespace tolvane::rawUrl
