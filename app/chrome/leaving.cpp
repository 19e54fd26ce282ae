#include "app/chrome/leaving.h"

#include "app/chrome/chrome_text.h"
#include "core/session/session.h"
#include "core/session/unsent_replies.h"

#include <QtCore/QStringList>

namespace tolvane {

QString repliesLeavingLoses(const Session &session, Leaving leaving)
{
    QStringList said;
    // Replies being written live only in this session: signing out and quitting both end them.
    if (const int writing = session.unsentReplies().beingWritten(); writing == 1)
        said.append(ChromeText::tr("The reply you are writing will be discarded."));
    else if (writing > 1)
        said.append(
            ChromeText::tr("The %1 replies you are writing will be discarded.").arg(writing));
    // Kept in memory only, for the person the service signed out: a sign-out leaves them waiting,
    // quitting ends them.
    if (leaving == Leaving::quit) {
        if (const int kept = session.repliesKept(); kept == 1)
            said.append(ChromeText::tr("The reply you were writing, kept for your next sign-in, "
                                       "is lost when Tolvane quits."));
        else if (kept > 1)
            said.append(ChromeText::tr("The %1 replies you were writing, kept for your next "
                                       "sign-in, are lost when Tolvane quits.")
                            .arg(kept));
    }
    return said.join(QLatin1Char(' '));
}

} // namespace tolvane
