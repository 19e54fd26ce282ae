// The readers of the records of `roadmap.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/board/roadmap.h"

TOLVANE_RECORD_READERS(, tolvane::RoadmapIssue);
TOLVANE_RECORD_READERS(, tolvane::FeedbackConfig);
TOLVANE_RECORD_READERS(, tolvane::ChangelogRow);
TOLVANE_RECORD_READERS(, tolvane::ChangelogFull);
