/*
 * Builds the browser address that starts a sign-in, reads the callback link that comes back, and
 * judges whether a fetched page can serve as the browser route. The caller makes a state and a
 * verifier, puts the state and the verifier's challenge into the start address, and has to keep
 * the state, because neither reader yields anything without it. Both readers share one check of
 * the link's form, then compare its state before they look at the code or token. The page check
 * stands apart: status and final address first, then a marker in the HTML.
 */
#include "core/session/signin_links.h"

#include "core/storage/raw_url.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>

#include <array>
#include <cstring>

namespace tolvane {

namespace SignInLink {

namespace {

// Only the system's secure source: a predictable state or verifier would let another program
// complete the sign-in in the user's place, so there is deliberately no weaker fallback.
template <size_t Bytes> QByteArray secureRandomBytes()
{
    // The buffer is filled in whole 32-bit words, so the size must divide by four: 24 bytes take 6
    // words, 32 take 8.
    static_assert(Bytes % sizeof(quint32) == 0);
    std::array<quint32, Bytes / sizeof(quint32)> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    QByteArray bytes{qsizetype(Bytes), '\0'};
    std::memcpy(bytes.data(), words.data(), Bytes);
    return bytes;
}

QString appendApps(const QString &path)
{
    // Exactly one slash joins the two: "/x/" and "/x" both give "/x/apps", and an empty path gives
    // "/apps".
    if (path.endsWith(u'/'))
        return path + QStringLiteral("apps");
    return path + QStringLiteral("/apps");
}

// name -> first value; an item without "=" has the empty value. Nothing when there is no query.
std::optional<QHash<QString, QString>> queryMap(const QUrl &url)
{
    if (!url.hasQuery())
        return std::nullopt;
    QHash<QString, QString> map;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &[name, value] : items) {
        // A plain insert would let the last duplicate win; with this test "state=a&state=b" yields
        // "a".
        if (!map.contains(name))
            map.insert(name, value);
    }
    return map;
}

// Steps shared by both callback readers: an expected state, our scheme and host "auth" exactly as
// written, a query whose first "state" matches.
std::optional<QHash<QString, QString>> callbackQuery(
    const QString &link, const std::optional<QString> &expected)
{
    // Without this, an empty "state=" in a link would equal an empty expected state.
    if (!expected || expected->isEmpty())
        return std::nullopt;
    // Checked on the raw text because QUrl lowercases scheme and host, which would hide a
    // difference in case.
    if (rawUrl::scheme(link) != QLatin1String(scheme)
        || rawUrl::host(link) != QLatin1String("auth"))
        return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return queryMap(url);
}

} // namespace

QString base64url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString newState()
{
    return base64url(secureRandomBytes<24>());
}

QString newVerifier()
{
    // 32 bytes become 43 characters without padding, the shortest verifier PKCE accepts.
    return base64url(secureRandomBytes<32>());
}

QString challenge(const QString &verifier)
{
    // The hash covers the verifier's text, not the bytes it was encoded from, as the S256 method
    // requires.
    return base64url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

QUrl start(const QUrl &base, const QString &state)
{
    // Handing back the base unchanged is how failure is reported; the overload below relies on it.
    if (!base.isValid() || base.isEmpty())
        return base;
    QUrl url = base;
    // Taken out encoded and parsed tolerantly, so an escape such as %20 in the base path does not
    // have its percent sign escaped again.
    url.setPath(appendApps(base.path(QUrl::FullyEncoded)), QUrl::TolerantMode);
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("redirect_uri"), QString::fromLatin1(callback)},
        {QStringLiteral("state"), state}});
    // Replaces any query the base carried.
    url.setQuery(query);
    return url.isValid() ? url : base;
}

QUrl start(const QUrl &base, const QString &state, const QString &challenge)
{
    QUrl url = start(base, state);
    // A successful start always lengthens the path, so equality can only mean that it gave up.
    if (url == base)
        return base;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("code_challenge"), challenge);
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    url.setQuery(query);
    return url.isValid() ? url : base;
}

bool matchesState(const QString &link, const std::optional<QString> &expected)
{
    const auto query = callbackQuery(link, expected);
    if (!query)
        return false;
    const auto state = query->constFind(QStringLiteral("state"));
    // Dereferencing the expected state is sound here: a query comes back only when that state is
    // present and not empty.
    return state != query->cend() && matches(*state, *expected);
}

std::optional<QString> code(const QString &link, const std::optional<QString> &expected)
{
    const auto query = callbackQuery(link, expected);
    // A link with a "token" item, even an empty one, is never read as a code link.
    if (!query || query->contains(QStringLiteral("token")))
        return std::nullopt;
    const auto state = query->constFind(QStringLiteral("state"));
    if (state == query->cend() || !matches(*state, *expected))
        return std::nullopt;
    const QString found = query->value(QStringLiteral("code"));
    // A missing code and an empty one both arrive here as an empty string.
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

std::optional<QString> token(const QString &link, const std::optional<QString> &expected)
{
    const auto query = callbackQuery(link, expected);
    if (!query)
        return std::nullopt;
    const auto state = query->constFind(QStringLiteral("state"));
    if (state == query->cend() || !matches(*state, *expected))
        return std::nullopt;
    const QString found = query->value(QStringLiteral("token"));
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

bool matches(const QString &a, const QString &b)
{
    const QByteArray left = a.toUtf8();
    const QByteArray right = b.toUtf8();
    if (left.size() != right.size())
        return false;
    // Differences are gathered over the whole length instead of stopping at the first, so the
    // loop's length does not tell where two equally long values part. For "abc" and "abd" the last
    // bytes leave 0x63 ^ 0x64 = 0x07, hence no match.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < left.size(); ++i)
        difference |= static_cast<unsigned char>(left.at(i) ^ right.at(i));
    return difference == 0;
}

} // namespace SignInLink

namespace SignInRoute {

namespace {

// The value of the first `attribute=` in the tag (double-quoted, single-quoted or bare).
std::optional<QString> attribute(const QRegularExpression &pattern, const QString &tag)
{
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    for (int group = 1; group <= 3; ++group) {
        // A group that took no part starts at -1, while an empty quoted value has a real start and
        // is returned as an empty string.
        if (match.capturedStart(group) >= 0)
            return match.captured(group);
    }
    return std::nullopt;
}

QRegularExpression attributePattern(const char *name)
{
    // The group order (double-quoted, single-quoted, bare) is what lets the reader above try
    // groups 1 to 3. The name enters the pattern unescaped, so it must hold no regex characters.
    return QRegularExpression(QStringLiteral("\\b") + QLatin1String(name)
            + QLatin1String(R"re(\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
}

bool carriesMarker(const QString &body)
{
    static const QRegularExpression metaTag(
        QLatin1String(R"(<meta\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression namePattern = attributePattern("name");
    static const QRegularExpression contentPattern = attributePattern("content");
    if (!metaTag.isValid() || !namePattern.isValid() || !contentPattern.isValid())
        return false;

    auto tags = metaTag.globalMatch(body);
    while (tags.hasNext()) {
        const QString tag = tags.next().captured(0);
        const auto name = attribute(namePattern, tag);
        // The tag's name is lowercased first, so the marker constant must be lower case to match
        // at all.
        if (!name || name->toLower() != QLatin1String(marker))
            continue;
        // The first marker tag decides, even without a content.
        const auto content = attribute(contentPattern, tag);
        if (!content)
            return false;
        const QString value = content->toLower();
        return value == QLatin1String("1") || value == QLatin1String("true")
            || value == QLatin1String("yes");
    }
    return false;
}

} // namespace

bool isUsable(std::optional<int> status, const std::optional<QString> &body,
    const std::optional<QUrl> &finalURL, const std::optional<QUrl> &expected)
{
    // An absent status compares unequal to 200, so it is refused too.
    if (status != 200 || !body)
        return false;
    // A page that ended at another address is refused before its marker is read: expecting "/apps"
    // and landing on "/login" fails. With no expected address, the marker alone decides.
    if (expected) {
        if (!finalURL)
            return false;
        if (finalURL->scheme().toLower() != expected->scheme().toLower()
            || finalURL->host().toLower() != expected->host().toLower()
            || finalURL->path(QUrl::FullyDecoded) != expected->path(QUrl::FullyDecoded))
            return false;
    }
    return carriesMarker(*body);
}

bool offersEmail(bool)
{
    return true;
}

} // namespace SignInRoute

} // namespace tolvane
