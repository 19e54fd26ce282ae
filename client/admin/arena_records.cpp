// The readers of the records of `arena.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/admin/arena.h"

TOLVANE_RECORD_READERS(, tolvane::ArenaAnswer);
TOLVANE_RECORD_READERS(, tolvane::ArenaAnswers);
