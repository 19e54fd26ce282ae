#pragma once

// Small pieces every store shares: the text of a platform failure, the core library's texts, the
// one-decision-at-a-time guard and the one step every write whose outcome may be unknown takes
// (`writeOnce`). The contract for the stores' asynchronous work (change-only
// setters, newest-run-publishes, detached tasks, calls read as outcomes) is in core/async/.

#include "client/i18n/texts.h"
#include "core/async/clock.h"
#include "core/async/outcome.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>

namespace tolvane::stores {

// The core library's text for `english`, in the current locale.
inline QString text(const char *context, const char *english)
{
    return i18n::lookup(QStringLiteral("tolvane_core"), context, english);
}

// One decision on a draft at a time: while an approve or reject of `draftId` is in flight, another
// is ignored, and `changed` tells of the draft going in and out of that state. `call` starts the
// request only when the decision goes ahead. A failure goes to `failed`, which keeps it and, where
// the service may have taken the decision without answering, reads again what it changed: the
// draft counts as being decided until that is done, so no second press sends it again. True when
// it succeeded and the store still lives.
template <typename Store, typename Call, typename Failed>
QCoro::Task<bool> decideOnce(Store *store, QSet<qint64> Store::*deciding, void (Store::*changed)(),
    qint64 draftId, Call call, Failed failed)
{
    if ((store->*deciding).contains(draftId))
        co_return false;
    (store->*deciding).insert(draftId);
    (store->*changed)();
    const QPointer<Store> self(store);
    const auto decided = co_await async::attempt(call());
    if (!self)
        co_return false;
    if (!decided) {
        QCoro::Task<> failing = failed(decided.error());
        co_await std::move(failing);
        if (!self)
            co_return false;
    }
    (store->*deciding).remove(draftId);
    (store->*changed)();
    co_return decided.ok();
}

// The answer of a write that answers nothing but that it was taken.
struct Taken {
    bool operator==(const Taken &) const = default;
};

// What a write the service may have taken without saying so came to, once what it changed was
// read again: the read found the record it made (or rotated), found nothing of it, or failed
// too, which concludes nothing.
struct Unsure {
    enum class Found { record, nothing, unread };
    Found found = Found::unread;
    // False when a press offered again read first and sent nothing: the record is there now, or
    // the read failed and the person has not yet been told so.
    bool sent = true;
    // What the record found shows of itself for the words (a key's prefix), when it has it.
    QString shown;
    bool operator==(const Unsure &) const = default;
};

// A write's failure as it reaches the screen, the one carrier from store to screen: the
// service's failure with its kind, and, for a write whose outcome was unknown, what the read
// again found. The screen words it; nothing else tells it.
struct WriteFailure {
    APIError error;
    std::optional<Unsure> unsure;
    bool operator==(const WriteFailure &) const = default;
};

// Where one attempt of a write is told, at once, that its outcome turned out unknown (its
// deadline passed, a gateway answered for it), before the read again ends. The attempt hands it
// to the store's operation with the call, and the operation to its step (`WriteOnce::unknown`):
// the words reach the attempt whose write it was, and no other. Empty: nobody is told.
using Tell = std::function<void(const WriteFailure &)>;

// What one press of a write came to: done with the service's answer (`value`), or failed
// (`failure`); a failure whose outcome was unknown carries what the read found, and the record
// when found (`record`).
template <typename T, typename R> struct Written {
    std::optional<T> value;
    std::optional<WriteFailure> failure;
    std::optional<R> record;

    bool ok() const { return value.has_value(); }
    // Made, as the service said or as the read again showed.
    bool made() const
    {
        return value
            || (failure && failure->unsure && failure->unsure->found == Unsure::Found::record);
    }
    // Left in doubt: the read again found nothing of it, or failed.
    bool doubtful() const
    {
        return failure && failure->unsure && failure->unsure->found != Unsure::Found::record;
    }
};

// A write left in doubt: what the service held just before the write, the write's failure, and
// whether the last check of it failed. The store keeps one per write that can be offered again,
// by what it sent (`Doubts`), until a read shows it, a write of it goes through or it fails
// plainly: then it is gone.
template <typename Held> struct Doubt {
    Held before;
    APIError error;
    bool checkFailed = false;
    // Whether `before` is what the service held just before the write. Where the read right
    // before it failed, a record found later cannot be told from one there before: a press first
    // says the check could not be made, and only the press after it writes.
    bool beforeKnown = true;
};

namespace detail {

inline QJsonValue keyPart(const QString &value)
{
    return value;
}
inline QJsonValue keyPart(double value)
{
    return value;
}
inline QJsonValue keyPart(qint64 value)
{
    return QJsonValue(value);
}
inline QJsonValue keyPart(bool value)
{
    return value;
}
inline QJsonValue keyPart(const QStringList &values)
{
    return QJsonArray::fromStringList(values);
}
inline QJsonValue keyPart(const QJsonObject &value)
{
    return value;
}
// A value left out is told from every value sent, an empty one included.
template <typename T> QJsonValue keyPart(const std::optional<T> &value)
{
    return value ? QJsonValue(QJsonArray{keyPart(*value)}) : QJsonValue();
}

} // namespace detail

// What a write sends, as the key its doubt is kept by (`Doubts`): every value it sends that the
// person chose or typed, in order, as the store normalises them (an address's case, a set's
// order). Two presses with the same key are the same write; any value that differs makes another.
// Never a value the program makes per press (a temporary password, a time, a random id): made
// afresh, it would make a press again another write, sent unread; such a value is made once and
// sent again as it was. A digest, so nothing typed (an article's body) is held in it.
template <typename... Values> QString payloadKey(const Values &...values)
{
    const QJsonArray parts{detail::keyPart(values)...};
    return QString::fromLatin1(QCryptographicHash::hash(
        QJsonDocument(parts).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
                                   .toHex());
}

// The doubts of one kind of write, each by what its write sent (`payloadKey`): a press sending
// other values is another write, told from what is there right before it, and a record found
// answers only for the doubt it is about. Only doubts still open are held.
template <typename Held> using Doubts = std::map<QString, Doubt<Held>>;

// Where a store keeps the doubt of one write: `kept` reads it (none while none is open), `keep`
// opens or updates it, `end` forgets it; `others` tells whether a write of the same kind with
// other values is left in doubt (none: no other is kept).
template <typename Held> struct DoubtPlace {
    std::function<std::optional<Doubt<Held>>()> kept;
    std::function<void(Doubt<Held>)> keep;
    std::function<void()> end;
    std::function<bool()> others = {};
};

// The place of the doubt of the write that sends `key` (`payloadKey`) among a store's `doubts`
// (a member of the store, asked only while the store lives): a doubt that ends leaves nothing
// behind, so a write made once and settled is as if never made.
template <typename Held> DoubtPlace<Held> doubtIn(Doubts<Held> &doubts, QString key)
{
    return {[&doubts, key]() -> std::optional<Doubt<Held>> {
                const auto found = doubts.find(key);
                return found == doubts.end() ? std::nullopt : std::optional(found->second);
            },
        [&doubts, key](Doubt<Held> doubt) { doubts.insert_or_assign(key, std::move(doubt)); },
        [&doubts, key] { doubts.erase(key); },
        [&doubts, key] {
            return std::any_of(doubts.cbegin(), doubts.cend(),
                [&key](const auto &doubt) { return doubt.first != key; });
        }};
}

// The one step of a write whose outcome may be unknown (no answer, a gateway's 502/503/504, an
// unreadable 2xx body of a write that returns a record): the service takes no idempotency key,
// so this read again is what keeps a record from being made twice.
//
//   - `held`: what the store holds of the list (or record) the step reads again, none when it
//     holds nothing read yet; never a screen's copy.
//   - `reread`: reads it again into the store; true only when this read answered (a read
//     overtaken by a newer one answers false).
//   - `find`: among what a read found (`now`), the record the write made that was not there
//     `before` and holds everything the write sent that the read shows (for a rotation: the row
//     of that id, changed).
//   - `doubt`: where the store keeps this write left in doubt, by what it sends.
//   - `write`: the write itself.
//   - `unknown`: told at once when the write's outcome turns out unknown (its deadline passed, a
//     gateway answered for it), before the read again: the attempt's `Tell`, or the store's own
//     failure where the store keeps it. The screen words it then, and the read's end refines
//     the words, never holds them back.
//
// A write that creates a record (`creates`) is told from what the service held right before it:
// the step reads it again just before every such write, so nothing the store read earlier (its
// own last creation, a record from elsewhere since) can be taken for this one. A record that
// arrives from elsewhere between that read and the write is told apart only by what the read shows
// of it; where the service shows nothing more than the name, that moment remains. Another write
// that looks for what it changed (a rotation of one key, a bounty, a reply of ours) is told from
// what the store holds, read first where it holds nothing yet or where a write of its kind with
// other values is left in doubt (what that one may have changed since is never this one's). A read
// before that fails, or does not answer within `readBeforeWithin`, lets the write go with nothing
// to tell from: its outcome, if unknown, concludes nothing. So the words of an unknown outcome come
// within `wordsWithin` of the press whatever the service does: past it with the write sent and
// unanswered, `unknown` is told then, and the write's own end refines it.
//
// A write taken (2xx) reads again when `readAfter` says so and answers done. A write whose outcome
// is unknown reads again: found, it counts as made; not found or not read, the doubt is kept. A
// press while a doubt of what it sends is kept reads first: found, nothing is sent; shown absent,
// the write goes; a failed read sends nothing and says so once (`Unsure::sent` false), and the
// press after that writes. A press with other values is a write of its own. Where the service
// keeps one record of what is sent and a press of ours may have made it (`onlyOne`), one a read
// shows is found, and nothing is sent (`Unsure::sent` false).
template <typename Held, typename T, typename R> struct WriteOnce {
    std::function<std::optional<Held>()> held;
    std::function<QCoro::Task<bool>()> reread;
    std::function<std::optional<R>(const Held &before, const Held &now)> find;
    DoubtPlace<Held> doubt;
    std::function<QCoro::Task<T>()> write;
    // What a record found shows of itself in the words (a key's prefix).
    std::function<QString(const R &)> shown = {};
    // Whether a write taken is read again before the step ends (a rotation's sheet opens first,
    // and its caller reads again after).
    bool readAfter = true;
    Tell unknown = {};
    // Whether the write makes a new record: then what was there is read right before every write.
    bool creates = false;
    // Whether the service keeps one record of what the write sends (a member per address), and
    // refuses a second, and a write of ours with these values went unanswered before: a record a
    // read shows holding all that was sent (right before the write, or pressed again after a
    // write with nothing read right before it) is the one that write may have made, found, and
    // nothing is sent. The store sets it only there: a record it had before any press of ours is
    // another's, and the service's refusal of the write is what the person is told.
    bool onlyOne = false;
    // Where the list read does not show all that was sent (a ticket's first message, a survey's
    // question): reads the record `find` took and answers whether it holds what was sent; none
    // when that read failed, which concludes nothing.
    std::function<QCoro::Task<std::optional<bool>>(const R &)> confirm = {};
    // The clock of the step's deadlines (the event loop's timers when none).
    async::Clock *clock = nullptr;
};

// How long the read right before a write may take before the write goes without it, and how
// long after the press the words of a write still unanswered come: within the minute a write
// waits for its answer, whatever the read before it met.
inline constexpr int readBeforeWithin = 10'000;
inline constexpr int wordsWithin = 60'000;

// What the step found among what a read showed: the record, or none; `unread` when a record
// looked like it but could not be read to confirm it.
template <typename R> struct Confirmed {
    std::optional<R> record;
    bool unread = false;
};

// The record this write made among `now`, as `find` takes it and, where the step confirms,
// as the record itself shows. A record another's is set aside and the next one looked for.
template <typename Held, typename T, typename R>
QCoro::Task<Confirmed<R>> confirmedRecord(
    QPointer<QObject> self, const WriteOnce<Held, T, R> &step, Held before, Held now)
{
    while (std::optional<R> found = step.find(before, now)) {
        if (!step.confirm)
            co_return Confirmed<R>{std::move(found), false};
        const std::optional<bool> holds = co_await step.confirm(*found);
        if (!self || !holds)
            co_return Confirmed<R>{std::nullopt, true};
        if (*holds)
            co_return Confirmed<R>{std::move(found), false};
        if constexpr (std::is_same_v<Held, QList<R>>)
            before.append(*found);
        else
            break;
    }
    co_return Confirmed<R>{};
}

// Among the rows read `now`, the first that was not among those held `before` (by id) and that
// `sent` takes for the record a write sent: what a creating write made. A row held before is
// never it, however well it matches.
template <typename Row, typename Sent>
std::optional<Row> newRecord(const QList<Row> &before, const QList<Row> &now, Sent sent)
{
    for (const Row &row : now) {
        const bool held = std::any_of(
            before.cbegin(), before.cend(), [&row](const Row &old) { return old.id == row.id; });
        if (!held && sent(row))
            return row;
    }
    return std::nullopt;
}

// How a list shows a field of the records a creating write looks for among its rows.
enum class Listed {
    always,    // a record without a value there shows none
    sometimes, // the list may leave the field out: a record showing none may hold anything
};

// The one rule of a field a creating write sent or did not send, held against what a record
// shows of it. A field the write did not send (none, or only blanks) is the record's only where
// the record shows none either: a look-alike made elsewhere with a value there (a name, a
// message, a priority) is another's, whether this write arrived or not. A field sent is the
// record's where it shows what was sent (`same`), or where the list may leave the field out and
// shows nothing.
template <typename T, typename Same = std::equal_to<>>
bool holdsSent(
    const std::optional<T> &shown, const std::optional<T> &sent, Listed listed, Same same = {})
{
    const auto blank = []([[maybe_unused]] const T &value) {
        if constexpr (std::is_same_v<T, QString>)
            return value.trimmed().isEmpty();
        else
            return false;
    };
    if (!sent || blank(*sent))
        return !shown || blank(*shown);
    if (!shown || blank(*shown))
        return listed == Listed::sometimes;
    return same(*shown, *sent);
}

// Whether a list's preview of a text (a body's first words, as plain text, cut short) may be of
// `sent`: the letters and digits of the preview begin those of what was sent, its link addresses
// left out as a preview leaves them. A preview the read left empty shows nothing and tells
// nothing apart.
bool previewOf(const QString &sent, const QString &preview);

// The step of a write that creates one row of a list the store holds (`held`, read again into
// the store by `reread`): the record it made is the new row `sent` takes for what was sent
// (newRecord), and a write left in doubt is kept in `doubts` under `key`, all that the write
// sends (`payloadKey`). The caller sets what else the step needs (`shown`, `readAfter`,
// `unknown`).
template <typename T, typename Row, typename Sent>
WriteOnce<QList<Row>, T, Row> creatingRow(std::function<std::optional<QList<Row>>()> held,
    std::function<QCoro::Task<bool>()> reread, Doubts<QList<Row>> &doubts, QString key, Sent sent,
    std::function<QCoro::Task<T>()> write)
{
    WriteOnce<QList<Row>, T, Row> step;
    step.held = std::move(held);
    step.reread = std::move(reread);
    step.find = [sent = std::move(sent)](const QList<Row> &before, const QList<Row> &now) {
        return newRecord(before, now, sent);
    };
    // Asked only while the store that holds `doubts` lives.
    step.doubt = doubtIn(doubts, std::move(key));
    step.write = std::move(write);
    step.creates = true;
    return step;
}

template <typename Held, typename T, typename R>
QCoro::Task<Written<T, R>> writeOnce(QObject *store, WriteOnce<Held, T, R> step)
{
    using Result = Written<T, R>;
    const QPointer<QObject> self(store);
    async::Clock &clock = step.clock ? *step.clock : async::Clock::timers();
    // Sent and still unanswered once `wordsWithin` passed since the press: its outcome is unknown
    // to the person now, and told so; the write's own end refines it. The time is kept while
    // this step runs (`due`, its context), and tells only while the store lives.
    enum class Sending { waiting, sent, answered };
    Sending sending = Sending::waiting;
    QObject due;
    if (step.unknown) {
        clock.after(wordsWithin, &due, [&sending, self, tell = step.unknown] {
            if (self && sending == Sending::sent)
                tell(WriteFailure{APIError::outcomeUnknown(APIError::timedOutText()),
                    Unsure{Unsure::Found::unread, true, {}}});
        });
    }
    // A write that creates nothing (no `find`) is read again all the same, and kept in no doubt.
    const bool doubted = step.find && step.doubt.kept;
    const auto kept = [&step, doubted]() -> std::optional<Doubt<Held>> {
        return doubted ? step.doubt.kept() : std::nullopt;
    };
    const auto keep = [&step, doubted](Doubt<Held> doubt) {
        if (doubted)
            step.doubt.keep(std::move(doubt));
    };
    const auto end = [&step, doubted] {
        if (doubted)
            step.doubt.end();
    };
    const auto unsure = [&step](APIError error, Unsure::Found found, bool sent,
                            std::optional<R> record = std::nullopt) {
        Unsure told{found, sent, {}};
        if (record && step.shown)
            told.shown = step.shown(*record);
        return Result{std::nullopt, WriteFailure{std::move(error), told}, std::move(record)};
    };

    std::optional<Held> before;
    if (const std::optional<Doubt<Held>> open = kept()) {
        // Offered again after an unknown outcome: what the service holds now decides.
        const bool read = co_await step.reread();
        if (!self)
            co_return unsure(open->error, Unsure::Found::unread, false);
        // Read, and where a record looked like it, that record read too. Where the service keeps
        // one record of what is sent, the read tells the outcome without what was there before.
        const bool tells = open->beforeKnown || step.onlyOne;
        bool checked = read;
        if (read && tells) {
            if (const std::optional<Held> now = step.held()) {
                // Named, not a temporary of the awaited call: it outlives the suspension.
                const Held from = open->beforeKnown ? open->before : Held{};
                Confirmed<R> found = co_await confirmedRecord(self, step, from, *now);
                if (!self)
                    co_return unsure(open->error, Unsure::Found::unread, false);
                if (found.record) {
                    end();
                    co_return unsure(
                        open->error, Unsure::Found::record, false, std::move(found.record));
                }
                checked = !found.unread;
            }
        }
        if (checked && (tells || open->checkFailed)) {
            // Shown absent, or nothing to tell the record from and the person was told so: the
            // write goes.
            before = step.held();
        } else if (!open->checkFailed) {
            Doubt<Held> failed = *open;
            failed.checkFailed = true;
            keep(std::move(failed));
            co_return unsure(open->error, Unsure::Found::unread, false);
        } else if (read) {
            // A record like it could not be read, and the person was told so: the write goes,
            // told from what was there right before it.
            before = step.held();
        } else if (!step.creates && open->beforeKnown) {
            // The person saw that the check failed and pressed again: the write goes, a change
            // told from what was held before the first write. A creation goes with nothing read
            // right before it to tell its record from.
            before = open->before;
        }
    } else if (step.find) {
        before = step.held ? step.held() : std::nullopt;
        // For a creation, what was there right before the write, read now: never an older copy.
        // So too beside a write of other values left in doubt, which may have changed it since.
        const bool besideOthers = doubted && step.doubt.others && step.doubt.others();
        if (step.creates || !before || besideOthers) {
            const std::optional<bool> read
                = co_await async::within(step.reread(), readBeforeWithin, clock, store);
            if (!self)
                co_return Result{
                    std::nullopt, WriteFailure{APIError::transport({}), std::nullopt}, {}};
            before = read.value_or(false) && step.held ? step.held() : std::nullopt;
        }
    }

    if (step.onlyOne && before && step.find) {
        Confirmed<R> there = co_await confirmedRecord(self, step, Held{}, *before);
        if (!self)
            co_return Result{std::nullopt, WriteFailure{APIError::transport({}), std::nullopt}, {}};
        if (there.record) {
            end();
            // What the service would refuse a second with; the record found is what is told.
            co_return unsure(
                APIError::conflict({}), Unsure::Found::record, false, std::move(there.record));
        }
    }

    sending = Sending::sent;
    async::Outcome<T> done = co_await async::attempt(step.write());
    sending = Sending::answered;
    if (!self) {
        if (done)
            co_return Result{std::move(*done), std::nullopt, std::nullopt};
        co_return Result{std::nullopt, WriteFailure{done.error(), std::nullopt}, std::nullopt};
    }
    if (done) {
        end();
        if (step.readAfter)
            co_await step.reread();
        co_return Result{std::move(*done), std::nullopt, std::nullopt};
    }
    if (!done.error().isOutcomeUnknown()) {
        end();
        co_return Result{std::nullopt, WriteFailure{done.error(), std::nullopt}, std::nullopt};
    }
    // The words are due now, when the write's deadline passed, not when the read below ends.
    if (step.unknown)
        step.unknown(unsure(done.error(), Unsure::Found::unread, true).failure.value());
    if (!self)
        co_return unsure(done.error(), Unsure::Found::unread, true);
    // The service may have taken it: what it changed is read again before anything offers it.
    const bool read = co_await step.reread();
    if (!self)
        co_return unsure(done.error(), Unsure::Found::unread, true);
    const std::optional<Held> now = read && step.held ? step.held() : std::nullopt;
    bool concluded = read;
    if (before && now && step.find) {
        Confirmed<R> found = co_await confirmedRecord(self, step, *before, *now);
        if (!self)
            co_return unsure(done.error(), Unsure::Found::unread, true);
        if (found.record) {
            end();
            co_return unsure(done.error(), Unsure::Found::record, true, std::move(found.record));
        }
        concluded = !found.unread;
    }
    // Kept with what was held before, so a later check still tells the record it made; kept too
    // where nothing told that, so a later press never writes again unasked.
    keep(Doubt<Held>{before ? *before : Held{}, done.error(), false, before.has_value()});
    co_return unsure(done.error(),
        concluded && (before || !step.find) ? Unsure::Found::nothing : Unsure::Found::unread, true);
}

} // namespace tolvane::stores
