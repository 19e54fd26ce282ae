// The readers of the records of `collections.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/market/collections.h"

TOLVANE_RECORD_READERS(, tolvane::NFTCollection);
TOLVANE_RECORD_READERS(, tolvane::CollectionsView);
