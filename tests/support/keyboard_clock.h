#pragma once

// The shared keyboard rules on a clock the test moves: while one lives, a draft has been in front
// of the person, and a decision's focus has stood, only as long as the test says, never by the
// machine's time.

#include "app/design/keyboard.h"
#include "tests/support/manual_clock.h"

namespace tolvane::test {

class KeyboardClock : public ManualClock {
public:
    KeyboardClock()
    {
        TLKeyboard::useClock([this] { return now(); });
    }
    ~KeyboardClock() override { TLKeyboard::useClock({}); }
    KeyboardClock(const KeyboardClock &) = delete;
    KeyboardClock &operator=(const KeyboardClock &) = delete;

    // The person has looked at what shows long enough for it to take a decision.
    void look() { advance(TLKeyboard::seenMs); }
};

} // namespace tolvane::test
