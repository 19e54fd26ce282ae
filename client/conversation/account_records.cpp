// The readers of the records of `account.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/conversation/account.h"

TOLVANE_RECORD_READERS(, tolvane::Workspace);
TOLVANE_RECORD_READERS(, tolvane::Person);
TOLVANE_RECORD_READERS(, tolvane::Device);
TOLVANE_RECORD_READERS(, tolvane::Me);
