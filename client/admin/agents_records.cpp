// The readers of the records of `agents.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/admin/agents.h"

TOLVANE_RECORD_READERS(, tolvane::Credential);
TOLVANE_RECORD_READERS(, tolvane::Credential::Caps);
TOLVANE_RECORD_READERS(, tolvane::DoorState);
TOLVANE_RECORD_READERS(, tolvane::DoorView);
TOLVANE_RECORD_READERS(, tolvane::ExternalAgentSettings);
