// The readers of the records of `reports.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/conversation/reports.h"

TOLVANE_RECORD_READERS(, tolvane::CsatStats);
TOLVANE_RECORD_READERS(, tolvane::Overview);
TOLVANE_RECORD_READERS(, tolvane::NotificationPrefs);
TOLVANE_RECORD_READERS(, tolvane::ReportDef);
TOLVANE_RECORD_READERS(, tolvane::ReportAccess);
TOLVANE_RECORD_READERS(, tolvane::ReportsList);
TOLVANE_RECORD_READERS(, tolvane::Account);
