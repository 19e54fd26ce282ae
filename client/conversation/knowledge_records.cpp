// The readers of the records of `knowledge.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/conversation/knowledge.h"

TOLVANE_RECORD_READERS(, tolvane::KbArticleSummary);
TOLVANE_RECORD_READERS(, tolvane::KbArticle);
TOLVANE_RECORD_READERS(, tolvane::KbCategory);
