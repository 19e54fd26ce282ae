#pragma once

// Files of the shared container hold personal data (the signed-in user, tickets, preferences):
// folders are readable by their owner only, files likewise, and a file is replaced as a whole so
// a reader in another process never sees half of one.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace tolvane::privateFiles {

// Creates the folder (and any missing parents) and restricts it to its owner (0700). Parents
// that already existed keep their permissions. Answers whether the folder exists afterwards.
bool makeDirectory(const QString &path);

// Writes the bytes to a temporary file beside `path`, restricts it to its owner (0600) and moves
// it over `path`. The folder must exist. On any failure the old file stays as it was.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace tolvane::privateFiles
