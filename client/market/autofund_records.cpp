// The readers of the records of `autofund.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/market/autofund.h"

TOLVANE_RECORD_READERS(, tolvane::AutoFundConfig);
TOLVANE_RECORD_READERS(, tolvane::AutoFundView);
