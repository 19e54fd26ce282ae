// The readers of the records of `domains.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/admin/domains.h"

TOLVANE_RECORD_READERS(, tolvane::DnsRecord);
TOLVANE_RECORD_READERS(, tolvane::DomainState);
TOLVANE_RECORD_READERS(, tolvane::SendDomainState);
TOLVANE_RECORD_READERS(, tolvane::InboxForwardingState);
