/*
 * Splits the pasted text at separators, strips mention marks from both ends of each piece, then
 * sorts the pieces into distinct ids, in pasted order, and rejected ones.
 */
#include "core/board/discord_channel_ids.h"

#include <QtCore/QSet>

namespace tolvane::DiscordChannelIds {

namespace {

bool isSeparator(QChar c)
{
    // A carriage return separates too: text pasted from Windows ends its lines with CR LF.
    return c == u',' || c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u';';
}

bool isMentionMark(QChar c)
{
    return c == u'<' || c == u'#' || c == u'>';
}

bool isChannelId(const QString &text)
{
    if (text.size() < 15 || text.size() > 21)
        return false;
    // Only ASCII digits: other scripts' digits are no Discord id.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

Parsed parse(const QString &pasted)
{
    QStringList pieces;
    QString current;
    for (QChar c : pasted) {
        if (isSeparator(c)) {
            if (!current.isEmpty())
                pieces.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        pieces.append(current);

    Parsed parsed;
    QSet<QString> seen;
    for (const QString &piece : std::as_const(pieces)) {
        // "<#123456789012345678>" loses two marks in front and one behind, which leaves 18 digits.
        // A piece made of marks alone ends up empty and is dropped without being rejected.
        qsizetype start = 0, end = piece.size();
        while (start < end && isMentionMark(piece[start]))
            ++start;
        while (end > start && isMentionMark(piece[end - 1]))
            --end;
        if (start == end)
            continue;
        const QString id = piece.mid(start, end - start);
        if (!isChannelId(id)) {
            // Keeps the marks, and repeats are not filtered here as they are for ids.
            parsed.rejected.append(piece);
            continue;
        }
        if (seen.contains(id))
            continue;
        seen.insert(id);
        parsed.ids.append(id);
    }
    // Cut only at the end, so pieces after the twentieth id are still checked and can be rejected.
    if (parsed.ids.size() > 20)
        parsed.ids.resize(20);
    return parsed;
}

} // namespace tolvane::DiscordChannelIds
