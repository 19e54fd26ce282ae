#pragma once

// The one way tests wait for what happens later (a reply, a task nobody awaits, a deferred
// deletion): the event loop runs until `done` holds or `milliseconds` pass. Never a fixed sleep
// where a condition can be named; a timer a test must outwait runs on an injectable clock.

#include "tools/fake-service/fake_service.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <functional>

namespace tolvane::test {

// True once `done` holds; false when the time ran out first.
inline bool waitUntil(const std::function<bool()> &done, int milliseconds = 5000)
{
    return done() || QTest::qWaitFor(done, milliseconds);
}

// True once the client whose manager `finished` watches has read a reply to every request
// `service` received: a late reply has arrived and been handled, where a test would otherwise
// sleep past it. Only for clients with one manager, made before their first request.
inline bool repliesRead(const QSignalSpy &finished, const FakeService &service, int ms = 5000)
{
    return waitUntil([&] { return finished.size() >= service.received(); }, ms);
}

} // namespace tolvane::test
