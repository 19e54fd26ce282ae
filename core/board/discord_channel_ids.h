#pragma once

// Discord channel ids pasted by a user, as the collections page sends them.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace tolvane::DiscordChannelIds {

struct Parsed {
    QStringList ids;      // distinct, at most 20
    QStringList rejected; // pieces that are not ids, as pasted
    friend bool operator==(const Parsed &, const Parsed &) = default;
};

// Pieces are separated by commas, blanks, tabs, semicolons and line breaks; "<#123...>" mentions
// count as their digits; an id is 15 to 21 ASCII digits.
Parsed parse(const QString &pasted);

} // namespace tolvane::DiscordChannelIds
