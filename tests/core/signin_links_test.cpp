/*
 * Checks how the sign-in link and its probe page are built and read, by calling static functions
 * on plain values, with no network and no state kept between tests. The values follow one sign-in:
 * a random state and verifier are made, the verifier is hashed into a challenge, and state and
 * challenge go into the start address. The callback link is then accepted only if it brings that
 * state back. The last test covers the probe, which judges a fetched page by its status, address
 * and marker tag. Most tests loop over a table of rows, so a new case is usually one more row.
 */
#include "core/session/signin_links.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

namespace tolvane {
namespace signin_links_test {

TEST(SignInLink, StateAndVerifierAreRandomBase64url)
{
    // Leaves out '+', '/' and '=', so a value can stand in a query without percent-encoding and
    // carries no padding.
    const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // A set drops repeats silently: 50 rounds insert two values each, so the final size is 100
    // only if no value came twice.
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString state = SignInLink::newState();
        const QString verifier = SignInLink::newVerifier();
        EXPECT_EQ(state.size(), 32);
        // 43 is the shortest verifier RFC 7636 allows, and the length of 32 bytes in unpadded
        // base64url (256 bits / 6, rounded up).
        EXPECT_EQ(verifier.size(), 43);
        EXPECT_TRUE(alphabet.match(state).hasMatch()) << state.toStdString();
        EXPECT_TRUE(alphabet.match(verifier).hasMatch()) << verifier.toStdString();
        seen.insert(state);
        seen.insert(verifier);
    }
    EXPECT_EQ(seen.size(), 100);
}

TEST(SignInLink, ChallengeMatchesThePublishedExample)
{
    // RFC 7636, appendix B.
    EXPECT_EQ(SignInLink::challenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
        QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    // A SHA-256 digest is 32 bytes whatever the input's length, so a challenge has 43 characters
    // for any verifier.
    EXPECT_EQ(SignInLink::challenge(SignInLink::newVerifier()).size(), 43);
}

TEST(SignInLink, StartAddressesTheSignInPage)
{
    struct Case {
        const char *base;
        bool withChallenge;
        const char *expected;
    };
    const Case cases[] = {
        {"https://tolvane.app", true,
            "https://tolvane.app/apps?redirect_uri=tolvane://auth&state=S1&code_challenge=C1"
            "&code_challenge_method=S256"},
        {"https://tolvane.app", false,
            "https://tolvane.app/apps?redirect_uri=tolvane://auth&state=S1"},
        {"https://tolvane.app/web/?old=1", false,
            "https://tolvane.app/web/apps?redirect_uri=tolvane://auth&state=S1"},
        {"http://127.0.0.1:8080/base", true,
            "http://127.0.0.1:8080/base/apps?redirect_uri=tolvane://auth&state=S1"
            "&code_challenge=C1&code_challenge_method=S256"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        const QUrl base(QString::fromLatin1(c.base));
        // The call with two arguments must leave out both code_challenge and
        // code_challenge_method, since a method without a challenge means nothing.
        const QUrl url = c.withChallenge
            ? SignInLink::start(base, QStringLiteral("S1"), QStringLiteral("C1"))
            : SignInLink::start(base, QStringLiteral("S1"));
        // FullyEncoded compares the address as it is sent; the default form of toString() decodes
        // some escapes and could hide a difference.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.expected));
    }
    // A base that is no address is handed back.
    EXPECT_EQ(SignInLink::start(QUrl(), QStringLiteral("S1")), QUrl());
}

// No row yields both a code and a token: a token in the link suppresses the code beside it, and
// either is given only once the state has matched.
TEST(SignInLink, CallbackGivesTheCodeOnlyForItsOwnMatchingLink)
{
    struct Case {
        const char *name;
        const char *link;
        // Both nullopt and an empty string refuse every link. The empty one needs its own row,
        // because "state=" would otherwise equal it and let the code through.
        std::optional<QString> expected;
        // nullopt differs from an empty string here, so "code=" has to come back as no code at
        // all, not as an empty one.
        std::optional<QString> code;
        std::optional<QString> token;
    };
    const QString state = QStringLiteral("st8");
    const Case cases[] = {
        {"code", "tolvane://auth?state=st8&code=abc", state, QStringLiteral("abc"), std::nullopt},
        {"percent-encoded code", "tolvane://auth?code=a%2Bb&state=st8", state,
            QStringLiteral("a+b"), std::nullopt},
        {"wrong state", "tolvane://auth?state=xx8&code=abc", state, std::nullopt, std::nullopt},
        {"first state wrong", "tolvane://auth?state=bad&state=st8&code=abc", state, std::nullopt,
            std::nullopt},
        {"first state right", "tolvane://auth?state=st8&state=bad&code=abc", state,
            QStringLiteral("abc"), std::nullopt},
        {"no state expected", "tolvane://auth?state=st8&code=abc", std::nullopt, std::nullopt,
            std::nullopt},
        {"empty state expected", "tolvane://auth?state=&code=abc", QString(), std::nullopt,
            std::nullopt},
        {"token beside the code", "tolvane://auth?state=st8&code=abc&token=tk", state, std::nullopt,
            QStringLiteral("tk")},
        {"token only", "tolvane://auth?state=st8&token=tk", state, std::nullopt,
            QStringLiteral("tk")},
        {"empty code", "tolvane://auth?state=st8&code=", state, std::nullopt, std::nullopt},
        {"code without value", "tolvane://auth?state=st8&code", state, std::nullopt, std::nullopt},
        {"no query", "tolvane://auth", state, std::nullopt, std::nullopt},
        {"host in capitals", "tolvane://Auth?state=st8&code=abc", state, std::nullopt,
            std::nullopt},
        {"scheme in capitals", "Tolvane://auth?state=st8&code=abc", state, std::nullopt,
            std::nullopt},
        {"another host", "tolvane://ticket?state=st8&code=abc", state, std::nullopt, std::nullopt},
        {"another scheme", "https://auth?state=st8&code=abc", state, std::nullopt, std::nullopt},
        {"user information", "tolvane://x@auth?state=st8&code=abc", state, QStringLiteral("abc"),
            std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString link = QString::fromLatin1(c.link);
        EXPECT_EQ(SignInLink::code(link, c.expected), c.code);
        // Both functions get the same link and state, so each row also proves that the other
        // result is absent.
        EXPECT_EQ(SignInLink::token(link, c.expected), c.token);
    }
}

// Looks only at the address and the state, so it accepts more than code() does: "state=st8&code="
// matches here, though code() gives nothing for it.
TEST(SignInLink, ACallbackIsForTheSignInWhoseStateItCarries)
{
    struct Case {
        const char *link;
        std::optional<QString> expected;
        bool matches;
    };
    const QString state = QStringLiteral("st8");
    // "st", "st8x" and "ST8" against "st8" rule out a prefix match in either direction and a
    // comparison that ignores case.
    const Case cases[] = {
        {"tolvane://auth?state=st8&code=abc", state, true},
        // Whatever else it carries, or lacks, is for the exchange to refuse.
        {"tolvane://auth?state=st8", state, true},
        {"tolvane://auth?state=st8&code=", state, true},
        {"tolvane://auth?state=st8&token=tk", state, true},
        {"tolvane://auth?code=abc&state=st8", state, true},
        {"tolvane://auth?state=st8&state=bad", state, true},
        {"tolvane://auth?state=bad&state=st8", state, false},
        {"tolvane://auth?state=st&code=abc", state, false},
        {"tolvane://auth?state=st8x&code=abc", state, false},
        {"tolvane://auth?state=ST8&code=abc", state, false},
        {"tolvane://auth?state=&code=abc", state, false},
        {"tolvane://auth?code=abc", state, false},
        {"tolvane://auth", state, false},
        {"tolvane://auth?state=st8&code=abc", std::nullopt, false},
        {"tolvane://auth?state=&code=abc", QString(), false},
        {"tolvane://Auth?state=st8&code=abc", state, false},
        {"https://auth?state=st8&code=abc", state, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(SignInLink::matchesState(QString::fromLatin1(c.link), c.expected), c.matches);
    }
}

// Two empty texts are equal here, so the refusal of an empty expected state, as the callback tests
// demand it, can't be left to this comparison.
TEST(SignInLink, MatchesComparesWholeTexts)
{
    struct Case {
        const char *a;
        const char *b;
        bool equal;
    };
    const Case cases[] = {
        {"state-value", "state-value", true}, {"state-value", "state-valuf", false}, {"", "", true},
        {"abc", "abcd", false}, {"", "a", false},
        {"ä", "a\xcc\x88", false}, // different bytes, though canonically equivalent
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // Read as UTF-8, because Latin-1 would turn each byte of "ä" into a character of its own.
        EXPECT_EQ(SignInLink::matches(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.equal);
    }
}

// A page is usable only if status, address and marker all pass; each failing row breaks one of
// them and keeps the others good.
TEST(SignInRoute, ProbeNeedsTheMarkerOnTheAskedPage)
{
    const QUrl asked(
        QStringLiteral("https://tolvane.app/apps?redirect_uri=tolvane://auth&state=probe"));
    const QString good
        = QStringLiteral(R"(<html><head><meta name="tolvane-app-signin" content="1"></head>)");
    struct Case {
        const char *name;
        std::optional<int> status;
        std::optional<QString> body;
        std::optional<QUrl> finalURL;
        // Without an expected address the final one isn't checked and may be missing; with one, a
        // missing final address fails. Scheme, host and path must agree, the host regardless of
        // case, while port and query may differ.
        std::optional<QUrl> expected;
        bool usable;
    };
    const auto page = [](const char *head) { return QString::fromLatin1(head); };
    // Tag, attribute names, marker and value are read regardless of case, and quotes are optional.
    // "1", "yes" and "true" pass, but the value isn't trimmed, so " yes" fails. The first tag
    // bearing the marker decides, even if it has no content and a later one says "true".
    const Case cases[] = {
        {"plain marker", 200, good, asked, asked, true},
        {"no expectation", 200, good, std::nullopt, std::nullopt, true},
        {"redirect status", 301, good, asked, asked, false},
        {"no HTTP status", std::nullopt, good, asked, asked, false},
        {"body not text", 200, std::nullopt, asked, asked, false},
        {"no final address", 200, good, std::nullopt, asked, false},
        {"query differs", 200, good, QUrl(QStringLiteral("https://tolvane.app/apps?x=1")), asked,
            true},
        {"port differs", 200, good, QUrl(QStringLiteral("https://tolvane.app:8443/apps")), asked,
            true},
        {"host in capitals", 200, good, QUrl(QStringLiteral("https://TOLVANE.app/apps")), asked,
            true},
        {"path differs", 200, good, QUrl(QStringLiteral("https://tolvane.app/login")), asked,
            false},
        {"host differs", 200, good, QUrl(QStringLiteral("https://evil.example/apps")), asked,
            false},
        {"scheme differs", 200, good, QUrl(QStringLiteral("http://tolvane.app/apps")), asked,
            false},
        {"capitals, single quotes, bare Yes", 200,
            page("<META NAME='Tolvane-App-SignIn' CONTENT=Yes>"), asked, asked, true},
        {"content true", 200, page(R"(<meta content="TRUE" name="tolvane-app-signin"/>)"), asked,
            asked, true},
        {"content no", 200, page("<META NAME='Tolvane-App-SignIn' CONTENT=no>"), asked, asked,
            false},
        {"no content", 200, page("<meta name='tolvane-app-signin'>"), asked, asked, false},
        {"first marker without content decides", 200,
            page(
                R"(<meta name="tolvane-app-signin"><meta name="tolvane-app-signin" content="true">)"),
            asked, asked, false},
        {"other tags before it", 200,
            page(
                R"(<meta charset="utf-8"><meta name="viewport" content="yes"><meta name="tolvane-app-signin" content="yes">)"),
            asked, asked, true},
        {"content with a space", 200, page(R"(<meta name="tolvane-app-signin" content=" yes">)"),
            asked, asked, false},
        {"data-name written first hides the name", 200,
            page(R"(<meta data-name="x" name="tolvane-app-signin" content="1">)"), asked, asked,
            false},
        {"marker only in text", 200, page("tolvane-app-signin"), asked, asked, false},
        {"no meta tag", 200, page("<html></html>"), asked, asked, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SignInRoute::isUsable(c.status, c.body, c.finalURL, c.expected), c.usable);
    }
}

} // namespace signin_links_test
} // namespace tolvane
