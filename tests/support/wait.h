#pragma once

// The one way tests wait for what happens later (a reply, a task nobody awaits, a deferred
// deletion): the event loop runs until `done` holds or `milliseconds` pass. Never a fixed sleep:
// a test names what it waits for, and a timer a test must outwait runs on an injectable clock.

#include "tools/fake-service/fake_service.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QThreadPool>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <chrono>
#include <functional>

namespace tolvane::test {

// How long a wait for what will happen lasts by default: long enough that a busy machine running
// the sanitized build never runs out first, since only a failing test waits it out.
inline constexpr int patientMs = 30000;

// The request time-out of a client that gives up on a write the service holds unanswered, in
// tests whose read after it must still be answered in time: short, so the test does not wait
// long, yet several times what a busy machine takes to answer a read.
inline constexpr std::chrono::milliseconds impatientTimeout{1000};

// True once `done` holds; false when the time ran out first.
inline bool waitUntil(const std::function<bool()> &done, int milliseconds = patientMs)
{
    return done() || QTest::qWaitFor(done, milliseconds);
}

// Runs what is already queued, and what that queues in turn: posted events (pending layouts,
// queued calls, a text-size rebuild), deferred deletions and timers already due. Waits for
// nothing that is not queued yet, so it takes no time the machine's load could stretch.
inline void runQueued()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    // Bounded: a running animation or spinner always has a next frame due.
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// True once the client whose manager `finished` watches has read a reply to every request
// `service` received: a late reply has arrived and been handled, where a test would otherwise
// sleep past it. Only for clients with one manager, made before their first request.
inline bool repliesRead(const QSignalSpy &finished, const FakeService &service, int ms = patientMs)
{
    return waitUntil([&] { return finished.size() >= service.received(); }, ms);
}

// True once nothing that `network` was asked for is in flight: what is queued has run (a click's
// write starts there), every request made has been answered, each reply has been read and deleted
// (a reply is its manager's child until then), the workers that read large replies or write
// files are idle and what they handed back has been taken. What a test checks next is all that
// was sent, and nothing more is on its way.
inline bool requestsSettled(const QNetworkAccessManager &network, int ms = patientMs)
{
    runQueued();
    const bool settled = waitUntil(
        [&] {
            return network.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly).isEmpty()
                && QThreadPool::globalInstance()->activeThreadCount() == 0;
        },
        ms);
    runQueued();
    return settled;
}

} // namespace tolvane::test
