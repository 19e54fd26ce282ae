#pragma once

// What leaving the session loses of the replies it holds: one wording for Sign out and Quit.

class QString;

namespace tolvane {

class Session;

// How the person leaves what the session holds: their own sign-out, or quitting the program.
enum class Leaving { signOut, quit };

// What leaving loses of `session`'s replies, in the words of the question asked before it: the
// replies being written, which both end, and on quitting those the service's end of a session kept
// for the next sign-in, which live only while the program runs. Empty when it loses none.
QString repliesLeavingLoses(const Session &session, Leaving leaving);

} // namespace tolvane
