#pragma once

#include <QtCore/QStringList>

namespace tolvane::Graphemes {

// The characters of `text` as the user sees them (grapheme clusters), in order.
QStringList split(const QString &text);

} // namespace tolvane::Graphemes
