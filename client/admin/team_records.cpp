// The readers of the records of `team.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/admin/team.h"

TOLVANE_RECORD_READERS(, tolvane::TeamMemberRow);
TOLVANE_RECORD_READERS(, tolvane::TeamDevice);
TOLVANE_RECORD_READERS(, tolvane::ApiKey);
