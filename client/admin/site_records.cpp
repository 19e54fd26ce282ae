// The readers of the records of `site.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/admin/site.h"

TOLVANE_RECORD_READERS(, tolvane::InstallConfig);
TOLVANE_RECORD_READERS(, tolvane::Branding);
