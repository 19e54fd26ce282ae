#include "app/design/write_state.h"

#include "tests/support/client_fixture.h"
#include "tests/support/print_qt.h"
#include "tests/support/wait.h"

#include <qcoro/qcorotimer.h>

#include <QtTest/QSignalSpy>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace tolvane {
namespace write_state_test {

using test::FakeService;
using Reply = FakeService::Reply;

const QString writeStateArticlePath = QStringLiteral("/api/v1/app/kb/articles/%1");

Reply writeStateOk()
{
    return Reply::data(R"({"ok":true})");
}

struct WriteSnapshot {
    bool busy = false;
    bool saved = false;
    std::optional<QString> error;
    bool operator==(const WriteSnapshot &) const = default;
};

WriteSnapshot writeSnapshotOf(const WriteState &state)
{
    return {state.isBusy(), state.saved(),
        state.error() ? std::optional(state.error()->message()) : std::nullopt};
}

// A follow-up that records what the state looked like while it ran.
QCoro::Task<> writeStateRecordFollowUp(const WriteState *state, QList<WriteSnapshot> *seen)
{
    seen->append(writeSnapshotOf(*state));
    co_return;
}

QCoro::Task<> writeStateThrowRuntime(QString text)
{
    throw std::runtime_error(text.toStdString());
    co_return;
}

QCoro::Task<> writeStateThrowUnknown()
{
    throw 42;
    co_return;
}

class WriteStateTest : public test::ClientFixture {
public:
    WriteState::Work remove(qint64 id)
    {
        APIClient *api = client.get();
        return [api, id] { return api->deleteArticle(id); };
    }
    void script(qint64 id, Reply reply)
    {
        service.enqueueFor(writeStateArticlePath.arg(id), std::move(reply));
    }

    WriteState state;
};

TEST_F(WriteStateTest, SuccessKeepsBusyThroughTheFollowUpAndFailureNeverShowsSaved)
{
    QList<WriteSnapshot> changes;
    for (auto signal :
        {&WriteState::busyChanged, &WriteState::savedChanged, &WriteState::errorChanged})
        QObject::connect(&state, signal, [&] { changes.append(writeSnapshotOf(state)); });

    QList<WriteSnapshot> duringFollowUp;
    script(1, writeStateOk());
    test::await(
        state.run(remove(1), [&] { return writeStateRecordFollowUp(&state, &duringFollowUp); }));
    EXPECT_EQ(duringFollowUp, (QList<WriteSnapshot>{{true, true, std::nullopt}}));
    EXPECT_EQ(writeSnapshotOf(state), (WriteSnapshot{false, true, std::nullopt}));
    // busy, then saved: each signal once, only on a real change.
    EXPECT_EQ(changes,
        (QList<WriteSnapshot>{
            {true, false, std::nullopt}, {true, true, std::nullopt}, {false, true, std::nullopt}}));

    // A failure after a success: saved drops, the error shows, the follow-up does not run.
    duringFollowUp.clear();
    script(2, Reply::error(409, "conflict", "Someone else saved first"));
    test::await(
        state.run(remove(2), [&] { return writeStateRecordFollowUp(&state, &duringFollowUp); }));
    EXPECT_TRUE(duringFollowUp.isEmpty());
    EXPECT_EQ(writeSnapshotOf(state), (WriteSnapshot{false, false, "Someone else saved first"}));

    // The old error stays while the next save runs, and its success clears it.
    script(3, writeStateOk().after(50));
    auto next = state.run(remove(3));
    EXPECT_EQ(writeSnapshotOf(state), (WriteSnapshot{true, false, "Someone else saved first"}));
    test::await(std::move(next));
    EXPECT_EQ(writeSnapshotOf(state), (WriteSnapshot{false, true, std::nullopt}));
}

TEST_F(WriteStateTest, FailureTexts)
{
    struct Case {
        const char *name;
        std::function<WriteState::Work(WriteStateTest &)> work;
        QString text;
    } cases[] = {
        {"signed out",
            [](WriteStateTest &t) {
                t.script(4, Reply::error(401, "unauthorized", "Token revoked"));
                return t.remove(4);
            },
            "Signed out. Please sign in again."},
        {"service message",
            [](WriteStateTest &t) {
                t.script(5, Reply::error(422, "invalid", "Name is required"));
                return t.remove(5);
            },
            "Name is required"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteState fresh;
        test::await(fresh.run(c.work(*this)));
        EXPECT_EQ(fresh.error() ? std::optional(fresh.error()->message()) : std::nullopt, c.text);
        EXPECT_FALSE(fresh.saved());
        EXPECT_FALSE(fresh.isBusy());
    }
}

// Two saves in flight at once, finishing in either order: busy until both end, and a failure
// is never hidden behind "saved" by the other one's success.
TEST_F(WriteStateTest, OverlappingRunsInBothOrders)
{
    struct Case {
        const char *name;
        Reply first;
        Reply second;
        WriteSnapshot afterEarlierEnds;
    } cases[] = {
        {"the older fails last", Reply::error(500, "x", "Older failed").after(200), writeStateOk(),
            {true, true, std::nullopt}},
        {"the older succeeds last", writeStateOk().after(200),
            Reply::error(500, "x", "Newer failed"), {true, false, "Newer failed"}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteState overlapping;
        script(10, c.first);
        script(11, c.second);
        auto older = overlapping.run(remove(10));
        auto newer = overlapping.run(remove(11));
        test::await(std::move(newer));
        EXPECT_EQ(writeSnapshotOf(overlapping), c.afterEarlierEnds);
        test::await(std::move(older));
        EXPECT_FALSE(overlapping.isBusy());
        EXPECT_FALSE(overlapping.saved());
        EXPECT_TRUE(overlapping.error().has_value());
    }

    // Once idle again, a save that succeeds alone clears the error.
    WriteState later;
    script(12, Reply::error(500, "x", "Failed"));
    test::await(later.run(remove(12)));
    script(13, writeStateOk());
    test::await(later.run(remove(13)));
    EXPECT_EQ(writeSnapshotOf(later), (WriteSnapshot{false, true, std::nullopt}));
}

// Only a service failure is the save's outcome: anything else is a fault that escapes to the
// launcher (which logs it), and the state is not left busy behind it.
TEST_F(WriteStateTest, OtherExceptionsEscapeAndLeaveTheStateIdle)
{
    struct Case {
        const char *name;
        WriteState::Work work;
        WriteState::Work then;
        QString escaped;
    } cases[] = {
        {"from the save", [] { return writeStateThrowRuntime(QStringLiteral("Disk full")); }, {},
            "Disk full"},
        {"without text", [] { return writeStateThrowUnknown(); }, {}, "unknown exception"},
        {"from the follow-up", [this] { return remove(30)(); },
            [] { return writeStateThrowRuntime(QStringLiteral("Reload broke")); }, "Reload broke"},
    };
    script(30, writeStateOk());
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteState fresh;
        const auto outcome = test::await(fresh.run(c.work, c.then));
        EXPECT_EQ(outcome.unexpected, c.escaped);
        EXPECT_FALSE(fresh.isBusy());
        EXPECT_EQ(fresh.error(), std::nullopt);
    }
}

TEST_F(WriteStateTest, StateDestroyedMidSaveTouchesNothing)
{
    for (const Reply &reply :
        {writeStateOk().after(100), Reply::error(500, "x", "No").after(100)}) {
        auto *doomed = new WriteState;
        bool followedUp = false;
        int busyChanges = 0;
        QObject::connect(doomed, &WriteState::busyChanged, [&] { ++busyChanges; });
        script(20, reply);
        auto running = doomed->run(remove(20), [&followedUp]() -> QCoro::Task<> {
            followedUp = true;
            return []() -> QCoro::Task<> { co_return; }();
        });
        ASSERT_TRUE(test::waitUntil([&] { return service.requests().size() == 1; }));
        delete doomed;
        test::await(std::move(running)); // the reply arrives after the state died
        EXPECT_FALSE(followedUp);
        EXPECT_EQ(busyChanges, 1);
        service.clear();
    }
}

// Two attempts that fail with the same failure each tell the screen that an attempt ended, so
// the words under it belong to the last one; a save through a store's write step brings what
// the read after an unknown outcome found along with its failure.
TEST_F(WriteStateTest, EveryFailedAttemptIsToldAlsoOneEqualToTheLast)
{
    int told = 0;
    QObject::connect(&state, &WriteState::errorChanged, [&] { ++told; });
    for (const qint64 id : {4, 5}) {
        script(id, Reply::error(409, "conflict", "Someone else saved first"));
        test::await(state.run(remove(id)));
    }
    EXPECT_EQ(told, 2);
    EXPECT_EQ(state.unsure(), std::nullopt);

    const stores::Unsure found{stores::Unsure::Found::nothing, true, {}};
    for (int attempt = 0; attempt < 2; ++attempt) {
        WriteState::Step step
            = [](stores::Tell) -> QCoro::Task<std::optional<stores::WriteFailure>> {
            co_return stores::WriteFailure{APIError::outcomeUnknown("Socket operation timed out"),
                stores::Unsure{stores::Unsure::Found::nothing, true, {}}};
        };
        test::await(state.run(std::move(step)));
    }
    EXPECT_EQ(told, 4);
    EXPECT_EQ(state.unsure(), std::optional(found));
}

// A step that ends after `ms`: left in doubt, refused, or done.
WriteState::Step writeStateStep(int ms, std::optional<APIError> error, bool unsure = false)
{
    return [ms, error, unsure](stores::Tell) -> QCoro::Task<std::optional<stores::WriteFailure>> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
        if (!error)
            co_return std::nullopt;
        co_return stores::WriteFailure{
            *error, unsure ? std::optional(stores::Unsure{}) : std::nullopt};
    };
}

// What each failure told names: the control its attempt offers again, else its message.
QStringList writeStateTold(const WriteState &state)
{
    QStringList told;
    for (const WriteState::Failed &failed : state.failures())
        told.append(
            failed.offer.control.isEmpty() ? failed.failure.error.message() : failed.offer.control);
    return told;
}

// Writes that overlap each keep their own failure and offer, in the order they ended, whichever
// ends last: a doubt's words and the control it offers again are not lost to a write asked during
// it. The same control's newer attempt replaces its older one; another control's, failed or not,
// never does, also once the state was idle between them.
TEST_F(WriteStateTest, OverlappingFailuresKeepEachItsOwnOffer)
{
    const APIError unknown = APIError::outcomeUnknown("Socket operation timed out");
    const APIError refused = APIError::server(422, "Refused");
    const WriteState::Offer rotation{
        [](const APIError &, const stores::Unsure &) { return QStringLiteral("maybe rotated"); },
        QStringLiteral("rotate-1")};
    struct Case {
        const char *name;
        int doubtMs;
        int otherMs;
        bool otherRefused;
        QStringList told;
    };
    for (const Case &c : {
             Case{"a save asked during the doubt ends first", 200, 0, false, {"rotate-1"}},
             Case{"a refusal asked during the doubt ends first", 200, 0, true,
                 {"Refused", "rotate-1"}},
             Case{"the doubt ends first, then a refusal", 0, 200, true, {"rotate-1", "Refused"}},
             Case{"the doubt ends first, then a save", 0, 200, false, {"rotate-1"}},
         }) {
        SCOPED_TRACE(c.name);
        WriteState overlapping;
        auto doubt = overlapping.run(writeStateStep(c.doubtMs, unknown, true), rotation);
        auto other = overlapping.run(
            writeStateStep(c.otherMs, c.otherRefused ? std::optional(refused) : std::nullopt));
        test::await(std::move(other));
        test::await(std::move(doubt));
        EXPECT_EQ(writeStateTold(overlapping), c.told);
        const QList<WriteState::Failed> &failures = overlapping.failures();
        const auto offered = std::find_if(failures.cbegin(), failures.cend(),
            [](const WriteState::Failed &failed) { return failed.failure.unsure.has_value(); });
        ASSERT_NE(offered, failures.cend());
        EXPECT_EQ(offered->offer.words(offered->failure.error, *offered->failure.unsure),
            "maybe rotated");
    }

    WriteState again;
    auto older = again.run(writeStateStep(100, unknown, true), rotation);
    auto newer = again.run(writeStateStep(0, unknown, true), rotation);
    test::await(std::move(newer));
    test::await(std::move(older));
    EXPECT_EQ(writeStateTold(again), QStringList{"rotate-1"});
    test::await(again.run(writeStateStep(0, refused)));
    EXPECT_EQ(writeStateTold(again), (QStringList{"rotate-1", "Refused"}));
    test::await(again.run(writeStateStep(0, std::nullopt)));
    EXPECT_EQ(writeStateTold(again), QStringList{"rotate-1"});
    EXPECT_FALSE(again.saved());
    test::await(again.run(writeStateStep(0, std::nullopt), rotation));
    EXPECT_EQ(writeStateTold(again), QStringList());
    EXPECT_TRUE(again.saved());
}

// A save that ends once `open` holds, with `outcome`; where it is told its write's outcome is
// unknown goes to `told`, as a store's operation takes it.
WriteState::Step writeStateGated(std::shared_ptr<bool> open,
    std::optional<stores::WriteFailure> outcome, std::shared_ptr<stores::Tell> told = {})
{
    return [open, outcome, told](
               stores::Tell tell) -> QCoro::Task<std::optional<stores::WriteFailure>> {
        if (told)
            *told = std::move(tell);
        while (!*open)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return outcome;
    };
}

// An offer of `control` whose words name what the read found.
WriteState::Offer writeStateOffer(const QString &control)
{
    return {[](const APIError &, const stores::Unsure &unsure) {
                switch (unsure.found) {
                case stores::Unsure::Found::record:
                    return QStringLiteral("found");
                case stores::Unsure::Found::nothing:
                    return QStringLiteral("nothing");
                case stores::Unsure::Found::unread:
                    break;
                }
                return QStringLiteral("unread");
            },
        control};
}

// What each failure told names, as writeStateTold, with "…" after one told at a deadline.
QStringList writeStateToldSoFar(const WriteState &state)
{
    QStringList told;
    for (const WriteState::Failed &failed : state.failures())
        told.append(failed.offer.control + (failed.interim ? QStringLiteral("\u2026") : QString()));
    return told;
}

const APIError writeStateNoAnswer = APIError::outcomeUnknown(APIError::timedOutText());

stores::WriteFailure writeStateLeft(stores::Unsure::Found found)
{
    return {writeStateNoAnswer, stores::Unsure{found, true, {}}};
}

// An unknown outcome told while a save runs shows at once as that save's failure, in its own
// words with nothing found yet, the state still busy; the save's own end then takes its place,
// whatever the read after it found. Told once its save ended, it shows nothing.
TEST_F(WriteStateTest, AnUnknownOutcomeShowsAtOnceUntilItsSaveEnds)
{
    using Found = stores::Unsure::Found;
    struct Case {
        const char *name;
        std::optional<stores::WriteFailure> ending;
        QStringList told;
        bool saved;
    };
    for (const Case &c : {
             Case{"the read finds it", std::nullopt, {}, true},
             Case{"the read finds nothing", writeStateLeft(Found::nothing), {"rotate-1"}, false},
             Case{"the read fails too", writeStateLeft(Found::unread), {"rotate-1"}, false},
         }) {
        SCOPED_TRACE(c.name);
        WriteState saving;
        QSignalSpy changed(&saving, &WriteState::errorChanged);
        auto open = std::make_shared<bool>(false);
        auto told = std::make_shared<stores::Tell>();
        auto save = saving.run(writeStateGated(open, c.ending, told), writeStateOffer("rotate-1"));
        ASSERT_TRUE(*told);
        (*told)({writeStateNoAnswer, std::nullopt});
        EXPECT_EQ(changed.count(), 1);
        EXPECT_TRUE(saving.isBusy());
        EXPECT_FALSE(saving.saved());
        EXPECT_TRUE(saving.interim());
        ASSERT_TRUE(saving.error().has_value());
        EXPECT_TRUE(saving.error()->isOutcomeUnknown());
        EXPECT_EQ(saving.unsure(), (stores::Unsure{Found::unread, true, {}}));
        ASSERT_EQ(writeStateToldSoFar(saving), QStringList{"rotate-1\u2026"});
        const WriteState::Failed &shown = saving.failures().constFirst();
        EXPECT_EQ(shown.offer.words(shown.failure.error, *shown.failure.unsure), "unread");

        *open = true;
        test::await(std::move(save));
        EXPECT_FALSE(saving.isBusy());
        EXPECT_FALSE(saving.interim());
        EXPECT_EQ(writeStateToldSoFar(saving), c.told);
        EXPECT_EQ(saving.error().has_value(), c.ending.has_value());
        EXPECT_EQ(saving.saved(), c.saved);
        EXPECT_EQ(changed.count(), 2);

        (*told)({writeStateNoAnswer, std::nullopt}); // its attempt is over
        EXPECT_EQ(writeStateToldSoFar(saving), c.told);
        EXPECT_EQ(changed.count(), 2);
    }
}

// An unknown outcome reaches the attempt whose write it was, wherever it runs and whenever it
// began: not the one that began first, nor another screen's. Each save's end takes away only its
// own words.
TEST_F(WriteStateTest, AnUnknownOutcomeReachesTheAttemptWhoseWriteItWas)
{
    WriteState page;
    WriteState sheet;
    auto sheetOpen = std::make_shared<bool>(false);
    auto leftOpen = std::make_shared<bool>(false);
    auto savedOpen = std::make_shared<bool>(false);
    auto sheetTold = std::make_shared<stores::Tell>();
    auto leftTold = std::make_shared<stores::Tell>();
    auto savedTold = std::make_shared<stores::Tell>();
    auto sheetSave
        = sheet.run(writeStateGated(sheetOpen, std::nullopt, sheetTold), writeStateOffer("a"));
    auto left = page.run(
        writeStateGated(leftOpen, writeStateLeft(stores::Unsure::Found::nothing), leftTold),
        writeStateOffer("b"));
    auto saved
        = page.run(writeStateGated(savedOpen, std::nullopt, savedTold), writeStateOffer("c"));
    const stores::WriteFailure noAnswer{writeStateNoAnswer, std::nullopt};

    // The page's later write is the one that timed out: the sheet's, begun first, hears nothing.
    (*savedTold)(noAnswer);
    EXPECT_EQ(writeStateToldSoFar(page), QStringList{"c\u2026"});
    EXPECT_EQ(writeStateToldSoFar(sheet), QStringList());
    (*leftTold)(noAnswer);
    EXPECT_EQ(writeStateToldSoFar(page), (QStringList{"c\u2026", "b\u2026"}));
    (*leftTold)(noAnswer); // told again, it is still one attempt's words
    EXPECT_EQ(writeStateToldSoFar(page), (QStringList{"c\u2026", "b\u2026"}));
    EXPECT_EQ(writeStateToldSoFar(sheet), QStringList());

    *sheetOpen = true;
    test::await(std::move(sheetSave));
    EXPECT_TRUE(sheet.saved());
    EXPECT_EQ(writeStateToldSoFar(page), (QStringList{"c\u2026", "b\u2026"}));

    *savedOpen = true;
    test::await(std::move(saved));
    EXPECT_EQ(writeStateToldSoFar(page), QStringList{"b\u2026"});
    EXPECT_TRUE(page.interim());
    EXPECT_FALSE(page.saved());
    EXPECT_TRUE(page.isBusy());

    *leftOpen = true;
    test::await(std::move(left));
    EXPECT_EQ(writeStateToldSoFar(page), QStringList{"b"});
    EXPECT_FALSE(page.interim());
    EXPECT_FALSE(page.isBusy());
}

// An attempt's words stay until its own control's next attempt: a key created in doubt keeps
// its words while a rotation of another key fails, and succeeds, after it; the next creation's
// end alone replaces them.
TEST_F(WriteStateTest, AnAttemptsWordsStayUntilItsControlsNextAttempt)
{
    const APIError refused = APIError::server(422, "Refused");
    WriteState keys;
    test::await(keys.run(writeStateStep(0, writeStateNoAnswer, true), writeStateOffer("create")));
    EXPECT_EQ(writeStateToldSoFar(keys), QStringList{"create"});
    test::await(keys.run(writeStateStep(0, refused), writeStateOffer("rotate-1")));
    EXPECT_EQ(writeStateToldSoFar(keys), (QStringList{"create", "rotate-1"}));
    test::await(keys.run(writeStateStep(0, writeStateNoAnswer, true), writeStateOffer("rotate-1")));
    EXPECT_EQ(writeStateToldSoFar(keys), (QStringList{"create", "rotate-1"}));
    test::await(keys.run(writeStateStep(0, std::nullopt), writeStateOffer("rotate-1")));
    EXPECT_EQ(writeStateToldSoFar(keys), QStringList{"create"});
    EXPECT_FALSE(keys.saved());
    ASSERT_TRUE(keys.unsure().has_value());

    // The next creation's words at its deadline take the place of the last one's.
    auto open = std::make_shared<bool>(false);
    auto told = std::make_shared<stores::Tell>();
    auto creating = keys.run(writeStateGated(open, std::nullopt, told), writeStateOffer("create"));
    EXPECT_EQ(writeStateToldSoFar(keys), QStringList{"create"});
    (*told)({writeStateNoAnswer, std::nullopt});
    EXPECT_EQ(writeStateToldSoFar(keys), QStringList{"create\u2026"});
    *open = true;
    test::await(std::move(creating));
    EXPECT_EQ(writeStateToldSoFar(keys), QStringList());
    EXPECT_TRUE(keys.saved());
}

} // namespace write_state_test
} // namespace tolvane
