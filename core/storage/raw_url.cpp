/*
 * Cuts the scheme and the host out of a link's text by position, keeping their letter case. Both
 * functions start from `schemeLength`, and a link without a scheme can still have a host.
 */
#include "core/storage/raw_url.h"

namespace tolvane::rawUrl {

namespace {

// Compares ASCII ranges, so accented letters are refused; digits and "+-." count only after the
// first character.
bool isSchemeCharacter(QChar c, bool first)
{
    const char16_t u = c.unicode();
    const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (first)
        return letter;
    return letter || (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.';
}

// Length of the scheme, or -1 when the text does not start with one.
qsizetype schemeLength(const QString &link)
{
    for (qsizetype i = 0; i < link.size(); ++i) {
        if (link.at(i) == u':')
            return i > 0 ? i : -1;
        if (!isSchemeCharacter(link.at(i), i == 0))
            return -1;
    }
    return -1;
}

} // namespace

QString scheme(const QString &link)
{
    const qsizetype length = schemeLength(link);
    return length < 0 ? QString() : link.left(length);
}

QString host(const QString &link)
{
    const qsizetype length = schemeLength(link);
    const qsizetype start = length < 0 ? 0 : length + 1;
    if (link.mid(start, 2) != QLatin1String("//"))
        return {};
    const qsizetype authorityStart = start + 2;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < link.size() && link.at(authorityEnd) != u'/'
        && link.at(authorityEnd) != u'?' && link.at(authorityEnd) != u'#')
        ++authorityEnd;
    QString authority = link.mid(authorityStart, authorityEnd - authorityStart);
    // The last "@" counts, so one inside the user information does not end it early.
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.mid(at + 1);
    // Must come before the port cut, which would shorten "[::1]:80" to "[".
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        return close < 0 ? authority : authority.left(close + 1);
    }
    if (const qsizetype colon = authority.indexOf(u':'); colon >= 0)
        authority.truncate(colon);
    return authority;
}

} // namespace tolvane::rawUrl
