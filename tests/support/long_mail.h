#pragma once

// A customer's e-mail with its quoted history, past 25,000 characters: a text read whole that is
// far past any label's bound. Its last line is `lastLine`, so a test can tell it was shown to
// its end.

#include <QtCore/QString>

namespace tolvane::test {

inline QString longMail(const QString &lastLine)
{
    QString mail;
    for (int i = 0; mail.size() < 25'000; ++i)
        mail += QStringLiteral("> On Monday the courier wrote: parcel %1 is held at the depot "
                               "until the customs form is signed and sent back to us.\n")
                    .arg(i);
    return mail + lastLine;
}

} // namespace tolvane::test
