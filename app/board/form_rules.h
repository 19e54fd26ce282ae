#pragma once

// What the board's editors share about typed text: what counts as blank where line breaks are
// text, and how an optional field's edit is stored.

#include <QtCore/QString>

#include <optional>

namespace tolvane::FormRules {

// True when `text` holds nothing but spaces and tabs (any space character): a line break counts
// as a character, so "\n" is not blank.
bool isBlankLine(const QString &text);

// True when `text` holds nothing but white space, line breaks included.
bool isBlank(const QString &text);

// `text` without spaces and tabs at either end; line breaks stay.
QString trimmedLine(const QString &text);

// An optional field's edit: an empty text stores none, anything else is kept exactly as typed.
std::optional<QString> optionalEdit(const QString &text);

} // namespace tolvane::FormRules
