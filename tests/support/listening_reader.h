#pragma once

// A screen reader that listens, for as long as it lives: a text read by line counts as read only
// by what the reader was given of it. Every test that needs a listener makes one here, so how a
// listener is told apart is written once.

#include "tests/support/accessibility_check.h"

namespace tolvane::test {

class ListeningReader : public AccessibleEventLog {
public:
    ListeningReader() : AccessibleEventLog(Reader::listens) { }
};

} // namespace tolvane::test
