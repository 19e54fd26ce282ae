// The readers of the records of `integrations.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/admin/integrations.h"

TOLVANE_RECORD_READERS(, tolvane::ChatChannel);
