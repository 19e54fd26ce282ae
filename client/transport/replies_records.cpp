// The readers of the records of `replies.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/transport/replies.h"

TOLVANE_RECORD_READERS(, tolvane::APIErrorBody);
TOLVANE_RECORD_READERS(, tolvane::APIErrorBody::Inner);
TOLVANE_RECORD_READERS(, tolvane::EmptyOK);
TOLVANE_RECORD_READERS(, tolvane::BulkResult);
TOLVANE_RECORD_READERS(, tolvane::CreatedTicket);
TOLVANE_RECORD_READERS(, tolvane::CreatedId);
TOLVANE_RECORD_READERS(, tolvane::OK);
