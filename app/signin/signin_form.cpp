/*
 * Derives what the sign-in card shows and allows from a few plain fields, with the browser flow's
 * state passed in where it matters. Nothing derived is stored, so a change to a field takes effect
 * at the next call. `sent` and `usingEmail` choose the step, and `busy` only blocks the primary
 * button.
 */
#include "app/signin/signin_form.h"

#include "core/util/graphemes.h"

#include "app/signin/signin_text.h"

namespace tolvane {

namespace {

bool signInFormTrimmable(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

namespace CodeEntry {

int characterCount(const QString &text)
{
    return int(Graphemes::count(text));
}

QString filter(const QString &text, int length)
{
    QString kept;
    for (const QString &character : Graphemes::split(text)) {
        // Each kept digit is one ASCII `QChar`, so the size is the digit count: "12-34 567" with a
        // length of 6 gives "123456".
        if (kept.size() >= length)
            break;
        // Counting code points rather than `QChar`s admits digits stored as surrogate pairs and
        // rejects a digit with a combining mark.
        const QList<uint> points = character.toUcs4();
        if (points.size() != 1 || QChar::category(points.front()) != QChar::Number_DecimalDigit)
            continue;
        const int value = QChar::digitValue(points.front());
        if (value >= 0 && value <= 9)
            kept.append(QChar(u'0' + value));
    }
    return kept;
}

} // namespace CodeEntry

bool SignInForm::canSubmit() const
{
    if (sent)
        return CodeEntry::characterCount(code) == codeLength;
    return email.contains(u'@');
}

bool SignInForm::primaryEnabled() const
{
    if (busy)
        return false;
    // The browser cards have nothing to fill in, so only `busy` can disable their button.
    return usingEmail ? canSubmit() : true;
}

SignInForm::Card SignInForm::card(const SignInFlow::State &flow) const
{
    // The email path outranks the flow, so a browser sign-in still waiting or failed does not
    // replace the email cards.
    if (usingEmail)
        return sent ? Card::codeEntry : Card::emailEntry;
    switch (flow.kind()) {
    case SignInFlow::State::Kind::waiting:
        return Card::browserWaiting;
    case SignInFlow::State::Kind::failed:
        return Card::browserFailed;
    case SignInFlow::State::Kind::idle:
        break;
    }
    return Card::browserChoice;
}

QString SignInForm::heading() const
{
    return sent ? SignInText::tr("Check your email") : SignInText::tr("Sign in");
}

QString SignInForm::detailText(bool browserAvailable) const
{
    if (sent)
        return SignInText::tr("We sent a six digit code to %1").arg(email);
    if (usingEmail || !browserAvailable)
        return SignInText::tr("Use the email you use on the web.");
    return SignInText::tr("Use the account you already use on the web.");
}

QString SignInForm::normalizedEmail(const QString &typed)
{
    // Both scans stop where the indices meet, so text made only of spaces and tabs becomes empty.
    qsizetype start = 0;
    qsizetype end = typed.size();
    while (start < end && signInFormTrimmable(typed.at(start)))
        ++start;
    while (end > start && signInFormTrimmable(typed.at(end - 1)))
        --end;
    return typed.mid(start, end - start).toLower();
}

} // namespace tolvane
