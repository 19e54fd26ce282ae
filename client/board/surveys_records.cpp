// The readers of the records of `surveys.h`, compiled once here: the sources that read these
// records use them instead of compiling their own.

#include "client/board/surveys.h"

TOLVANE_RECORD_READERS(, tolvane::SurveyQuestion);
TOLVANE_RECORD_READERS(, tolvane::SurveyRow);
TOLVANE_RECORD_READERS(, tolvane::SurveyFull);
