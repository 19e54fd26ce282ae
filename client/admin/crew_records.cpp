// The readers of the records of `crew.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/admin/crew.h"

TOLVANE_RECORD_READERS(, tolvane::CrewSlots);
TOLVANE_RECORD_READERS(, tolvane::CrewMember);
TOLVANE_RECORD_READERS(, tolvane::CrewMilestone);
TOLVANE_RECORD_READERS(, tolvane::Crew);
