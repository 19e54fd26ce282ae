#pragma once

// The pure pieces of the browser sign-in: random state and verifier, the PKCE challenge
// (RFC 7636, S256), the sign-in page's address, the callback's checks, and the probe's verdict on
// the sign-in page. No state; safe from any thread.
//
// Callback links are taken as the text the application was handed: their scheme and host are
// matched exactly as written, which a parsed QUrl (lower-casing both) could no longer tell.

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace tolvane {

namespace SignInLink {

inline constexpr char scheme[] = "tolvane";
inline constexpr char callback[] = "tolvane://auth";

// 24 random bytes as 32 base64url characters.
QString newState();
// 32 random bytes as 43 base64url characters.
QString newVerifier();
// SHA-256 of the verifier's UTF-8 bytes, base64url.
QString challenge(const QString &verifier);

// The sign-in page: "apps" appended to the base's path, the query replaced by redirect_uri and
// state (and, with a challenge, code_challenge and code_challenge_method=S256), in that order.
QUrl start(const QUrl &base, const QString &state);
QUrl start(const QUrl &base, const QString &state, const QString &challenge);

// Whether `link` is a callback for the sign-in that expects `expected`: its state matches. Never
// when no state is expected.
bool matchesState(const QString &link, const std::optional<QString> &expected);
// The one-time code of a callback whose state matches; nothing for any other link, for a callback
// that carries a credential, and whenever no state is expected.
std::optional<QString> code(const QString &link, const std::optional<QString> &expected);
// The credential of a callback whose state matches.
std::optional<QString> token(const QString &link, const std::optional<QString> &expected);

// Equality whose time depends only on the lengths.
bool matches(const QString &a, const QString &b);

// RFC 4648 section 5 without padding.
QString base64url(const QByteArray &bytes);

} // namespace SignInLink

namespace SignInRoute {

// The name of the meta tag with which the sign-in page says it serves this application.
inline constexpr char marker[] = "tolvane-app-signin";

// Whether a probe of the sign-in page shows a page that serves this application: status 200, a
// body, the same scheme, host and path as asked for (when `expected` is given), and the marker
// tag saying yes.
bool isUsable(std::optional<int> status, const std::optional<QString> &body,
    const std::optional<QUrl> &finalURL, const std::optional<QUrl> &expected);
// The emailed code is always offered.
bool offersEmail(bool browserUsable);

} // namespace SignInRoute

} // namespace tolvane
