// The readers of the records of `bounties.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/market/bounties.h"

TOLVANE_RECORD_READERS(, tolvane::NetworkBalance);
TOLVANE_RECORD_READERS(, tolvane::BountyCredit);
TOLVANE_RECORD_READERS(, tolvane::DepositInfo);
TOLVANE_RECORD_READERS(, tolvane::BountiesView);
