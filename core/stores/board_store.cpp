#include "core/stores/board_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/stores/store_support.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace tolvane {

QList<GrowStore::Key> GrowStore::allKeys()
{
    return {Key::roadmap, Key::changelog, Key::surveys, Key::signalsView};
}

QString GrowStore::keyText(Key key)
{
    switch (key) {
    case Key::roadmap:
        return QStringLiteral("roadmap");
    case Key::changelog:
        return QStringLiteral("changelog");
    case Key::surveys:
        return QStringLiteral("surveys");
    case Key::signalsView:
        return QStringLiteral("signals");
    }
    return {};
}

std::optional<GrowStore::Key> GrowStore::keyFrom(const QString &text)
{
    for (const Key key : allKeys()) {
        if (keyText(key) == text)
            return key;
    }
    return std::nullopt;
}

GrowStore::GrowStore(APIClient &client, QObject *parent) : QObject(parent), client_(client) { }

void GrowStore::dismissError()
{
    setError(std::nullopt);
}

void GrowStore::setError(std::optional<APIError> error)
{
    async::setProperty(this, error_, std::move(error), &GrowStore::errorChanged);
}

QCoro::Task<> GrowStore::refresh(Key key)
{
    const QPointer<GrowStore> self(this);
    const async::Generation::Run run = generations_[static_cast<int>(key)].begin(this);
    ++running_;
    setIsLoading(true);
    // Made before the await: g++ 12 mishandles an argument with a destructor inside one.
    QCoro::Task<std::optional<APIError>> fetching = fetch(key, run);
    std::optional<APIError> failure = co_await std::move(fetching);
    if (!self)
        co_return;
    --running_;
    finish(key, run, std::move(failure));
    // One flag for every key: it falls only when the last refresh in flight ends.
    if (running_ == 0)
        setIsLoading(false);
}

QCoro::Task<std::optional<APIError>> GrowStore::fetch(Key key, async::Generation::Run run)
{
    switch (key) {
    case Key::roadmap: {
        // Both calls run at once; the list decides the outcome, and a configuration that
        // cannot be read leaves the board empty without failing the refresh.
        QCoro::Task<async::Outcome<FeedbackConfig>> config
            = async::attempt(client_.feedbackConfig());
        QCoro::Task<async::Outcome<QList<RoadmapIssue>>> listing
            = async::attempt(client_.roadmap());
        auto issues = co_await std::move(listing);
        if (!issues) {
            // Nothing of this refresh is stored, not even a configuration that did arrive.
            co_await std::move(config);
            co_return issues.error();
        }
        if (!run)
            co_return std::nullopt;
        setRoadmap(std::move(*issues));
        auto board = co_await std::move(config);
        if (run)
            setBoard(board ? std::optional(std::move(*board)) : std::nullopt);
        co_return std::nullopt;
    }
    case Key::changelog: {
        auto rows = co_await async::attempt(client_.changelog());
        if (!rows)
            co_return rows.error();
        if (run)
            setChangelog(std::move(*rows));
        co_return std::nullopt;
    }
    case Key::surveys: {
        auto rows = co_await async::attempt(client_.surveys());
        if (!rows)
            co_return rows.error();
        if (run)
            setSurveys(std::move(*rows));
        co_return std::nullopt;
    }
    case Key::signalsView: {
        auto view = co_await async::attempt(client_.signalsView());
        if (!view)
            co_return view.error();
        if (run)
            setSignalsView(std::move(*view));
        co_return std::nullopt;
    }
    }
    co_return std::nullopt;
}

bool GrowStore::readFailed(Key key) const
{
    if (!loadFailure(key))
        return false;
    switch (key) {
    case Key::roadmap:
        return roadmap_.isEmpty();
    case Key::changelog:
        return changelog_.isEmpty();
    case Key::surveys:
        return surveys_.isEmpty();
    case Key::signalsView:
        return !signalsView_;
    }
    return false;
}

void GrowStore::finish(Key key, const async::Generation::Run &run, std::optional<APIError> failure)
{
    // A refresh overtaken by a newer one of its key leaves the outcome to that one.
    if (!run)
        return;
    loadFailures_[static_cast<int>(key)] = failure;
    setError(std::move(failure));
    loaded_.insert(keyText(key));
    emit loadedChanged();
}

namespace {

template <typename T> std::optional<APIError> boardFailure(const async::Outcome<T> &outcome)
{
    return outcome ? std::nullopt : std::optional(outcome.error());
}

// Reads `key` again into the store; true only when that read answered: one overtaken by a newer
// refresh published nothing, and what the store shows then is not its answer.
QCoro::Task<bool> boardReread(QPointer<GrowStore> self, GrowStore::Key key)
{
    if (!self)
        co_return false;
    QCoro::Task<> reload = self->refresh(key);
    // The refresh began before its first wait: the newest refresh of `key` now is this one.
    const quint64 mine = self->newestRefresh(key);
    co_await std::move(reload);
    co_return self && self->newestRefresh(key) == mine && !self->loadFailure(key);
}

// A new row of `key`'s list (`rows`, the store's) made once by `write`: what the step found is
// told by the new row's id, and a doubt of it is kept by `payload`, all that the write sends.
template <typename Row, typename Sent>
QCoro::Task<GrowStore::Saved> boardCreated(GrowStore *store, GrowStore::Key key,
    const QList<Row> &rows, stores::Doubts<QList<Row>> &doubts, QString payload, Sent sent,
    std::function<QCoro::Task<std::optional<AnyID>>()> write, stores::Tell tell,
    std::function<QCoro::Task<std::optional<bool>>(const std::type_identity_t<Row> &)> confirm = {})
{
    const QPointer<GrowStore> self(store);
    auto step = stores::creatingRow<std::optional<AnyID>, Row>(
        [self, key, &rows] {
            return self->isLoaded(key) && !self->loadFailure(key) ? std::optional(rows)
                                                                  : std::nullopt;
        },
        [self, key] { return boardReread(self, key); }, doubts, std::move(payload), std::move(sent),
        std::move(write));
    step.confirm = std::move(confirm);
    step.unknown = std::move(tell);
    stores::Written<std::optional<AnyID>, Row> made
        = co_await stores::writeOnce(store, std::move(step));
    co_return GrowStore::Saved{std::move(made.value), std::move(made.failure),
        made.record ? std::optional(made.record->id) : std::nullopt};
}

// What an update reads again: the list it changes in place, where no row is new. A row the write
// sent to that the record itself shows as not holding what was sent is the only candidate: no
// other is looked for.
template <typename Row> struct UpdatedRows {
    QList<Row> rows;
};

// An update of one row of `key`'s list (`rows`, the store's) through the store's one write step:
// an outcome left unknown is read again, and counts as saved only where the row read holds what
// was sent (`sent`, and `confirm` where the list does not show all of it). Sent again, an update
// changes nothing more, so no doubt of it is kept.
template <typename Row, typename Sent>
QCoro::Task<GrowStore::Saved> boardUpdated(GrowStore *store, GrowStore::Key key,
    const QList<Row> &rows, Sent sent, std::function<QCoro::Task<>()> write, stores::Tell tell,
    std::function<QCoro::Task<std::optional<bool>>(const std::type_identity_t<Row> &)> confirm = {})
{
    const QPointer<GrowStore> self(store);
    stores::WriteOnce<UpdatedRows<Row>, std::optional<AnyID>, Row> step;
    step.held = [self, key, &rows] {
        return self->isLoaded(key) && !self->loadFailure(key)
            ? std::optional(UpdatedRows<Row>{rows})
            : std::nullopt;
    };
    step.reread = [self, key] { return boardReread(self, key); };
    step.find = [sent = std::move(sent)](
                    const UpdatedRows<Row> &, const UpdatedRows<Row> &now) -> std::optional<Row> {
        const auto found = std::find_if(now.rows.cbegin(), now.rows.cend(), sent);
        return found == now.rows.cend() ? std::nullopt : std::optional(*found);
    };
    step.write = [write = std::move(write)]() -> QCoro::Task<std::optional<AnyID>> {
        co_await write();
        co_return std::nullopt;
    };
    step.confirm = std::move(confirm);
    step.unknown = std::move(tell);
    stores::Written<std::optional<AnyID>, Row> made
        = co_await stores::writeOnce(store, std::move(step));
    // Found, it is the record the editor has open: nothing new to select.
    co_return GrowStore::Saved{std::move(made.value), std::move(made.failure), std::nullopt};
}

// A survey's list row shows what of `input` was sent: its name, type and where it shows. The
// list shows no question.
std::function<bool(const SurveyRow &)> surveyRowShows(const SurveyInput &input)
{
    return [name = input.name, type = input.type, where = input.urlPattern](const SurveyRow &row) {
        return row.name == name && row.type == type
            && stores::holdsSent(std::optional(row.urlPattern), where, stores::Listed::always);
    };
}

// Whether the survey itself, read, holds the question sent (none where it cannot be read).
std::function<QCoro::Task<std::optional<bool>>(const SurveyRow &)> surveyHoldsQuestion(
    APIClient &client, const QString &question)
{
    return [&client, question = question.simplified()](
               const SurveyRow &row) -> QCoro::Task<std::optional<bool>> {
        const auto survey = co_await async::attempt(client.survey(row.id));
        if (!survey)
            co_return std::nullopt;
        co_return survey->question.simplified() == question;
    };
}

} // namespace

QCoro::Task<std::optional<SignalDetail>> GrowStore::readSignal(AnyID id, QPointer<QObject> reader)
{
    const async::Generation::Run run = reads_[static_cast<int>(Record::signal)].begin(this);
    auto detail = co_await async::attempt(client_.signalDetail(id));
    if (!run || !reader)
        co_return std::nullopt;
    if (!detail) {
        setError(detail.error());
        co_return std::nullopt;
    }
    co_return std::move(*detail);
}

QCoro::Task<std::optional<ChangelogFull>> GrowStore::readChangelogEntry(
    AnyID id, QPointer<QObject> reader)
{
    const async::Generation::Run run = reads_[static_cast<int>(Record::changelogEntry)].begin(this);
    auto entry = co_await async::attempt(client_.changelogEntry(id));
    if (!run || !reader)
        co_return std::nullopt;
    if (!entry) {
        setError(entry.error());
        co_return std::nullopt;
    }
    co_return std::move(*entry);
}

QCoro::Task<std::optional<SurveyRecord>> GrowStore::readSurvey(AnyID id, QPointer<QObject> reader)
{
    const async::Generation::Run run = reads_[static_cast<int>(Record::survey)].begin(this);
    auto survey = co_await async::attempt(client_.survey(id));
    if (!run || !reader)
        co_return std::nullopt;
    if (!survey) {
        setError(survey.error());
        co_return std::nullopt;
    }
    SurveyRecord record{std::move(*survey), std::nullopt, std::nullopt};
    auto results = co_await async::attempt(client_.surveyResults(id));
    if (!run || !reader)
        co_return std::nullopt;
    if (results)
        record.results = SurveyResults::parse(*results);
    else
        record.resultsFailure = results.error();
    co_return record;
}

QCoro::Task<bool> GrowStore::wrote(
    QPointer<GrowStore> self, std::optional<APIError> failure, Key key)
{
    // The call went through or not whatever became of the store; only a live store records it.
    if (!self)
        co_return !failure;
    if (failure) {
        self->setError(std::move(failure));
        co_return false;
    }
    self->setError(std::nullopt);
    QCoro::Task<> reload = self->refresh(key);
    co_await std::move(reload);
    co_return true;
}

QCoro::Task<bool> GrowStore::updateIssue(AnyID id, std::optional<QString> status,
    std::optional<QString> version, std::optional<bool> isPublic)
{
    const QPointer<GrowStore> self(this);
    QCoro::Task<> call
        = client_.updateIssue(std::move(id), std::move(status), std::move(version), isPublic);
    const auto done = co_await async::attempt(std::move(call));
    QCoro::Task<bool> ending = wrote(self, boardFailure(done), Key::roadmap);
    co_return co_await std::move(ending);
}

QCoro::Task<bool> GrowStore::deleteIssue(AnyID id)
{
    const QPointer<GrowStore> self(this);
    const auto done = co_await async::attempt(client_.deleteIssue(id));
    QCoro::Task<bool> ending = wrote(self, boardFailure(done), Key::roadmap);
    co_return co_await std::move(ending);
}

QCoro::Task<bool> GrowStore::setSignalsEnabled(bool enabled)
{
    const QPointer<GrowStore> self(this);
    const auto done = co_await async::attempt(client_.setSignalsEnabled(enabled));
    QCoro::Task<bool> ending = wrote(self, boardFailure(done), Key::signalsView);
    co_return co_await std::move(ending);
}

QCoro::Task<bool> GrowStore::actOnSignal(AnyID id, QString action, std::optional<QString> pattern)
{
    const QPointer<GrowStore> self(this);
    QCoro::Task<> call
        = client_.signalAction(std::move(id), std::move(action), std::nullopt, std::move(pattern));
    const auto done = co_await async::attempt(std::move(call));
    QCoro::Task<bool> ending = wrote(self, boardFailure(done), Key::signalsView);
    co_return co_await std::move(ending);
}

QCoro::Task<bool> GrowStore::setChangelogPublished(AnyID id, bool published)
{
    const QPointer<GrowStore> self(this);
    const auto done = co_await async::attempt(client_.setChangelogStatus(id, published));
    QCoro::Task<bool> ending = wrote(self, boardFailure(done), Key::changelog);
    co_return co_await std::move(ending);
}

QCoro::Task<bool> GrowStore::deleteChangelogEntry(AnyID id)
{
    const QPointer<GrowStore> self(this);
    const auto done = co_await async::attempt(client_.deleteChangelog(id));
    QCoro::Task<bool> ending = wrote(self, boardFailure(done), Key::changelog);
    co_return co_await std::move(ending);
}

QCoro::Task<bool> GrowStore::setSurveyStatus(AnyID id, QString status)
{
    const QPointer<GrowStore> self(this);
    QCoro::Task<> call = client_.setSurveyStatus(std::move(id), std::move(status));
    const auto done = co_await async::attempt(std::move(call));
    QCoro::Task<bool> ending = wrote(self, boardFailure(done), Key::surveys);
    co_return co_await std::move(ending);
}

QCoro::Task<bool> GrowStore::deleteSurvey(AnyID id)
{
    const QPointer<GrowStore> self(this);
    const auto done = co_await async::attempt(client_.deleteSurvey(id, true));
    QCoro::Task<bool> ending = wrote(self, boardFailure(done), Key::surveys);
    co_return co_await std::move(ending);
}

QCoro::Task<GrowStore::Saved> GrowStore::saveChangelogEntry(
    std::optional<AnyID> id, QString title, QString body, stores::Tell told)
{
    if (!id) {
        QCoro::Task<Saved> creating = boardCreated(
            this, Key::changelog, changelog_, changelogDoubts_, stores::payloadKey(title, body),
            [title, body](const ChangelogRow &row) {
                return row.title == title && stores::previewOf(body, row.bodyPreview);
            },
            [this, title, body]() -> QCoro::Task<std::optional<AnyID>> {
                co_return co_await client_.createChangelog(title, body);
            },
            std::move(told));
        co_return co_await std::move(creating);
    }
    const AnyID entry = *id;
    QCoro::Task<Saved> updating = boardUpdated(
        this, Key::changelog, changelog_,
        [entry, title, body](const ChangelogRow &row) {
            return row.id == entry && row.title == title
                && stores::previewOf(body, row.bodyPreview);
        },
        [this, entry, title, body]() -> QCoro::Task<> {
            co_await client_.updateChangelog(entry, title, body);
        },
        std::move(told));
    co_return co_await std::move(updating);
}

QCoro::Task<GrowStore::Saved> GrowStore::saveSurvey(
    std::optional<AnyID> id, SurveyInput input, stores::Tell told)
{
    if (!id) {
        QCoro::Task<Saved> creating = boardCreated(
            this, Key::surveys, surveys_, surveyDoubts_, stores::payloadKey(surveyBody(input)),
            surveyRowShows(input),
            [this, input]() -> QCoro::Task<std::optional<AnyID>> {
                co_return co_await client_.createSurvey(input);
            },
            std::move(told), surveyHoldsQuestion(client_, input.question));
        co_return co_await std::move(creating);
    }
    const AnyID survey = *id;
    QCoro::Task<Saved> updating = boardUpdated(
        this, Key::surveys, surveys_,
        [survey, shows = surveyRowShows(input)](
            const SurveyRow &row) { return row.id == survey && shows(row); },
        [this, survey, input]() -> QCoro::Task<> { co_await client_.updateSurvey(survey, input); },
        std::move(told), surveyHoldsQuestion(client_, input.question));
    co_return co_await std::move(updating);
}

void GrowStore::setRoadmap(QList<RoadmapIssue> roadmap)
{
    async::setProperty(this, roadmap_, std::move(roadmap), &GrowStore::roadmapChanged);
}

void GrowStore::setBoard(std::optional<FeedbackConfig> board)
{
    board_ = std::move(board);
    emit boardChanged();
}

void GrowStore::setChangelog(QList<ChangelogRow> changelog)
{
    async::setProperty(this, changelog_, std::move(changelog), &GrowStore::changelogChanged);
}

void GrowStore::setSurveys(QList<SurveyRow> surveys)
{
    async::setProperty(this, surveys_, std::move(surveys), &GrowStore::surveysChanged);
}

void GrowStore::setSignalsView(std::optional<SignalsView> view)
{
    signalsView_ = std::move(view);
    emit signalsViewChanged();
}

void GrowStore::setIsLoading(bool loading)
{
    async::setProperty(this, isLoading_, loading, &GrowStore::isLoadingChanged);
}

} // namespace tolvane
