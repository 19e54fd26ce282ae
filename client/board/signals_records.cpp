// The readers of the records of `signals.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/board/signals.h"

TOLVANE_RECORD_READERS(, tolvane::PublicAnswers);
TOLVANE_RECORD_READERS(, tolvane::SignalGroup);
TOLVANE_RECORD_READERS(, tolvane::SignalsView);
TOLVANE_RECORD_READERS(, tolvane::SignalDetail);
TOLVANE_RECORD_READERS(, tolvane::SignalDetail::LinkedTicket);
TOLVANE_RECORD_READERS(, tolvane::BoardKind);
