#pragma once

// The sign-in screen's own state and the rules derived from it, apart from any widget: what the
// code field keeps of typed text, when the primary button may act, which of the five card states
// shows, and the texts at the top of the card.

#include "app/signin/signin_flow.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace tolvane {

namespace CodeEntry {

// The number of user-perceived characters (grapheme clusters) of `text`.
int characterCount(const QString &text);

// What the code field keeps of `text`: its decimal digits, at most `length` of them, each written
// as the ASCII digit of the same value. A digit counts when it is one character made of exactly
// one code point of the Unicode category Nd (the ASCII digits, the digits of other scripts,
// full-width digits); everything else, fractions, superscripts and a digit carrying a combining
// mark included, is dropped. The service's codes are ASCII digits, so a code typed in another
// script's digits still signs in.
QString filter(const QString &text, int length);

} // namespace CodeEntry

struct SignInForm {
    enum class Card { browserChoice, browserWaiting, browserFailed, emailEntry, codeEntry };

    static constexpr int codeLength = 6;

    QString email; // as typed
    QString code;  // as the code field keeps it
    bool sent = false;
    bool busy = false;
    bool usingEmail = false;

    // When a code was sent: the code has six characters; else: the address contains "@".
    bool canSubmit() const;
    // The primary button's enable rule in every card state.
    bool primaryEnabled() const;
    Card card(const SignInFlow::State &flow) const;

    QString heading() const;
    QString detailText(bool browserAvailable) const;

    // The address sent to the service: without the Unicode spaces and tabs at either end (line
    // breaks stay), lower-cased.
    static QString normalizedEmail(const QString &typed);
};

} // namespace tolvane
