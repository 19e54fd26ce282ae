#pragma once

// The one way tests wait for what happens later (a reply, a task nobody awaits, a deferred
// deletion): the event loop runs until `done` holds or `milliseconds` pass. Never a fixed sleep
// where a condition can be named; a timer a test must outwait runs on an injectable clock.

#include <QtTest/QTest>

#include <functional>

namespace tolvane::test {

// True once `done` holds; false when the time ran out first.
inline bool waitUntil(const std::function<bool()> &done, int milliseconds = 5000)
{
    return done() || QTest::qWaitFor(done, milliseconds);
}

} // namespace tolvane::test
