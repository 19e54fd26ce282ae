#pragma once

// Files of the shared container hold personal data (the signed-in user, tickets, preferences):
// folders are readable by their owner only, files likewise, and a file is replaced as a whole so
// a reader in another process never sees half of one.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace tolvane::privateFiles {

// Creates the folder (and any missing parents) and restricts it to its owner (0700). Parents
// that already existed keep their permissions. A folder that already existed is tightened only
// when it is a real folder of this user's: a link, or what it points to, and anyone else's folder
// keep their modes. Answers whether the folder exists afterwards.
bool makeDirectory(const QString &path);

// A folder for this user alone in a place others can write to (the shared temporary folder):
// made 0700 when missing (and any missing parents), else taken only when it is a real folder, not
// a link, that this user owns and nobody else can enter. Nothing that exists is changed. Answers
// whether the folder can be used.
bool makePrivateDirectory(const QString &path);

// Writes the bytes to a temporary file beside `path`, restricts it to its owner (0600) and moves
// it over `path`. The folder must exist. On any failure the old file stays as it was.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace tolvane::privateFiles
