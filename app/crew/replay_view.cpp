/*
 * Shows one settled round as a replay page: a header with a round chooser, a timeline beside the
 * stage, and a bottom bar with receipt and transport. The store holds the data and the playback;
 * its changed signal leads to sync(), which swaps the whole face when the screen state differs and
 * otherwise has syncRound() update the standing widgets. User actions go the other way, through
 * pick(), togglePlayback() and retry() to the store, and come back as changes. The store is made
 * on the first show, not in the constructor. A non-null stage_ marks that the round face is up, so
 * the pointers into a face must be cleared whenever it is replaced.
 */
#include "app/crew/replay_view.h"

#include "app/crew/crew_parts.h"
#include "app/crew/crew_rules.h"
#include "app/crew/crew_style.h"
#include "app/crew/replay_stage.h"
#include "app/design/banners.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/motion.h"
#include "app/design/pane_states.h"
#include "app/design/scroll.h"
#include "app/design/texts.h"
#include "app/design/transitions.h"
#include "core/stores/replay_store.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

using namespace literals;
using namespace crew;

namespace {

// A rounded card: `fill` and a hairline inside its edge.
class Card : public QWidget {
public:
    Card(const TLColor &fill, qreal radius, QWidget *parent)
        : QWidget(parent), fill_(fill), radius_(radius)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        tlCard(painter, QRectF(rect()), fill_, radius_, this);
    }

private:
    // Kept unresolved and handed to tlCard on each paint together with the widget, so no fixed
    // colour is stored here.
    TLColor fill_;
    qreal radius_;
};

// The bottom bar's ground: the pane's colour with a hairline along its top edge.
class BottomBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), TL::paneBackground.resolve(this));
        // Drawn after the ground, which would otherwise cover it.
        painter.fillRect(QRect(0, 0, width(), 1), TL::hairline.resolve(this));
    }
};

// One step of the timeline: its marker with the connector down to the next step, its name and
// its time. Read as one element: the name, and how far playback is.
class StepRow : public QWidget {
public:
    // A row never changes after construction: it keeps a copy of its step, and syncTimeline()
    // replaces the whole row when the step differs.
    StepRow(const ReplayStep &step, QWidget *parent) : QWidget(parent), step_(step)
    {
        const CrewStyle::Timeline &style = CrewStyle::timeline;
        setObjectName(QStringLiteral("timelineStep-%1").arg(step.id));
        setAccessibleName(step.name);
        setAccessibleDescription(ReplayRules::stepValue(step.progress));
        const bool next = step.progress == ReplayStep::Progress::next;
        // The left margin keeps the texts clear of the marker, which is painted rather than laid
        // out. The bottom margin lengthens the row, and with it the connector that runs down to
        // the row's lower edge.
        auto *texts = column(this, style.textSpacing,
            QMargins(style.marker + style.spacing, 0, 0, style.textBottom));
        auto *name = new TLLabel(step.name, TLFont::of(next ? style.nextName : style.name),
            next ? TL::textTertiary : TL::textPrimary, this);
        name->setObjectName(QStringLiteral("stepName"));
        name->setWordWrap(true);
        texts->addWidget(name);
        auto *at = new TLLabel(step.at, TLFont::of(style.at), TL::textTertiary, this);
        at->setObjectName(QStringLiteral("stepAt"));
        at->setWordWrap(true);
        texts->addWidget(at);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const CrewStyle::Timeline &style = CrewStyle::timeline;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF marker(0, style.markerTop, style.marker, style.marker);
        // The connector keeps its place under the last step, drawn in no colour.
        if (!step_.isLast) {
            // The connector follows this step's own progress, not the next one's: it takes the
            // accent only once this step is done, so below a step that is still running it has the
            // track's colour.
            const TLColor &color
                = step_.progress == ReplayStep::Progress::done ? TL::accent : TL::track;
            // Centred under the marker: with a marker 20 wide and a connector 2 wide, the centre
            // is at x = 10 and the line covers 9 to 11.
            painter.fillRect(QRectF(marker.center().x() - style.connector / 2.0, marker.bottom(),
                                 style.connector, height() - marker.bottom()),
                color.resolve(this));
        }
        switch (step_.progress) {
        case ReplayStep::Progress::done:
            painter.setPen(Qt::NoPen);
            painter.setBrush(TL::accent.resolve(this));
            painter.drawEllipse(marker);
            break;
        case ReplayStep::Progress::now: {
            painter.setPen(Qt::NoPen);
            painter.setBrush(TL::paneBackground.resolve(this));
            painter.drawEllipse(marker);
            // A pen paints half its width on either side of the path. Pulling the path in by that
            // half keeps the ring within the marker: a ring 2 wide is inset by 1, so its outer
            // edge lies on the marker's edge.
            const qreal inset = style.nowRing / 2;
            painter.setPen(QPen(TL::success.resolve(this), style.nowRing));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(marker.adjusted(inset, inset, -inset, -inset));
            break;
        }
        case ReplayStep::Progress::next: {
            // The same inset as for the running step, but with no fill beneath the ring.
            const qreal inset = style.nextRing / 2;
            painter.setPen(QPen(TL::strokeMuted.resolve(this), style.nextRing));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(marker.adjusted(inset, inset, -inset, -inset));
            break;
        }
        }
    }

private:
    ReplayStep step_;
};

} // namespace

// Only keeps the factory; showEvent() calls it. The sync() here runs without a store and builds
// the first face, so layout_ must exist before it.
ReplayView::ReplayView(
    ReplayStore::Factory makeStore, async::Clock &clock, SectionIntroFactory intro, QWidget *parent)
    : QWidget(parent), makeStore_(std::move(makeStore)), timers_(clock), intro_(std::move(intro))
{
    setObjectName(QStringLiteral("replayView"));
    setWindowTitle(CrewText::tr("Replay"));
    setAutoFillBackground(false);
    layout_ = column(this, 0);
    sync();
}

ReplayView::~ReplayView()
{
    // Playback ends with the page; nothing the store says on the way reaches a half-gone page.
    if (store_) {
        store_->disconnect(this);
        store_->stop();
    }
}

// Worked out afresh from the store on each call; sync() compares it with the state last drawn.
// Before the first show there is no store, and fixed values stand in for its answers.
ScreenState ReplayView::state() const
{
    if (!store_)
        return ScreenState::of(false, false, false, std::nullopt, false);
    return ScreenState::of(true, store_->isLoading(), store_->isEmpty(),
        crewFailureText(store_->error()), store_->round().has_value());
}

void ReplayView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored. They
    // neither load again here nor stop playback in hideEvent().
    if (event->spontaneous())
        return;
    // Made once and kept for later visits. It is connected before load() starts, so changes
    // reported during loading reach sync().
    if (!store_) {
        store_ = makeStore_(this);
        connect(store_, &ReplayStore::changed, this, &ReplayView::sync);
    }
    // Qt marks the widget visible before it sends this event, so sync() gets past its off-screen
    // check and draws what changed meanwhile.
    if (behind_)
        sync();
    // Runs on every visit, not just the first.
    tl::launch(this)(store_->load(), "replay load");
}

// The page already counts as not visible here, so a change the store reports while stopping only
// sets behind_; the next showEvent() draws it.
void ReplayView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Off screen nothing plays: the next visit starts from an empty stage.
    if (!event->spontaneous() && store_)
        store_->stop();
}

void ReplayView::retry()
{
    if (store_)
        tl::launch(this)(store_->load(), "replay retry");
}

void ReplayView::togglePlayback()
{
    if (!store_)
        return;
    // Built from the same two values that syncRound() gives the button, so a click does what the
    // store's present state calls for. Any action other than stop starts playback.
    const PlayControl control = PlayControl::of(store_->isPlaying(), !store_->shown().isEmpty());
    if (control.action == PlayControl::Action::stop)
        store_->stop();
    else
        tl::launch(this)(store_->play(), "replay play");
}

// Called by the constructor, by the store's changes and by showEvent(). While the state stays
// equal the face is kept, so a newly shown event or another chosen round updates the widgets in
// place and running animations go on.
void ReplayView::sync()
{
    // Off screen the page only notes that it is behind: it may be going away with its window,
    // where no widget may be made. It catches up when it comes back.
    if (face_ && !isVisible()) {
        behind_ = true;
        return;
    }
    behind_ = false;
    const ScreenState now = state();
    if (!face_ || shownState_ != now) {
        shownState_ = now;
        tlRetire(face_);
        // The old face's pieces go with it.
        pickerBox_ = nullptr;
        picker_ = nullptr;
        title_ = nullptr;
        timeline_ = nullptr;
        stage_ = nullptr;
        receiptCard_ = nullptr;
        receipt_ = nullptr;
        playButton_ = nullptr;
        track_ = nullptr;
        clock_ = nullptr;
        // The round face needs both the ready state and a round, as syncRound() reads the round.
        // Ready without one goes to makeFace(), which shows "Nothing to replay".
        face_ = now.kind() == ScreenState::Kind::ready && store_ && store_->round() ? roundFace()
                                                                                    : makeFace(now);
        layout_->addWidget(face_);
    }
    // Set only by roundFace(), so the other faces skip this.
    if (stage_)
        syncRound();
}

// Builds the faces that stand without a round. They are never updated: a different state replaces
// them.
QWidget *ReplayView::makeFace(const ScreenState &state)
{
    // tr() gets variables here, which the translation tools cannot extract; the callers therefore
    // mark their literals with QT_TRANSLATE_NOOP.
    const auto empty = [](const char *prompt, const char *title, const char *message) {
        EmptyState content;
        content.prompt = CrewText::tr(prompt);
        content.title = CrewText::tr(title);
        content.message = CrewText::tr(message);
        return new EmptyStateView(content, new SymbolTile("clock"_sym, TL::textSecondary));
    };
    QWidget *face = nullptr;
    switch (state.kind()) {
    case ScreenState::Kind::loading:
        face = padded(new SkeletonList(CrewStyle::replay.skeletonRows));
        face->setObjectName(QStringLiteral("replayLoading"));
        break;
    case ScreenState::Kind::unavailable:
        face = empty(QT_TRANSLATE_NOOP("Crew", "nothing settled"),
            QT_TRANSLATE_NOOP("Crew", "Nothing settled yet"),
            QT_TRANSLATE_NOOP("Crew", "Rounds appear here once they have been answered and paid."));
        face->setObjectName(QStringLiteral("replayUnavailable"));
        break;
    case ScreenState::Kind::failed: {
        auto *banner = new FailedBanner(
            CrewText::tr("Could not load the record"), state.message(), [this] { retry(); });
        banner->setObjectName(QStringLiteral("replayFailedBanner"));
        face = padded(banner);
        face->setObjectName(QStringLiteral("replayFailed"));
        break;
    }
    case ScreenState::Kind::ready:
    case ScreenState::Kind::nothingToShow:
        face = empty(QT_TRANSLATE_NOOP("Crew", "nothing to replay"),
            QT_TRANSLATE_NOOP("Crew", "Nothing to replay"),
            QT_TRANSLATE_NOOP("Crew", "No round is available to play yet."));
        face->setObjectName(QStringLiteral("replayNothing"));
        break;
    }
    return face;
}

// Builds the widgets without the round's content; sync() calls syncRound() right after to fill
// them. Anything stored in a member here must also be cleared in sync() when the face goes.
QWidget *ReplayView::roundFace()
{
    const CrewStyle::Replay &style = CrewStyle::replay;
    auto *face = new QWidget;
    face->setObjectName(QStringLiteral("replayRound"));
    auto *bands = column(face, 0);

    // Header: the introduction, then the chooser row.
    auto *header = new QWidget(face);
    header->setObjectName(QStringLiteral("replayHeader"));
    auto *headerColumn = column(header, style.headerSpacing, style.headerInsets);
    // The factory is called for each new round face and may return null, which leaves the header
    // with the chooser row alone.
    if (intro_) {
        if (QWidget *intro = intro_())
            addIntro(headerColumn, intro);
    }
    auto *chooser = new QHBoxLayout;
    chooser->setSpacing(style.chooserSpacing);
    // Holds the word and the box together, so syncPicker() hides both with one call.
    pickerBox_ = new QWidget(header);
    pickerBox_->setMaximumWidth(style.pickerMaxWidth);
    auto *pickerRow = new QHBoxLayout(pickerBox_);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(style.chooserSpacing);
    const QString roundWord = CrewText::tr("Round");
    auto *pickerTitle
        = new TLLabel(roundWord, TLFont::of(TLText::body), TL::textSecondary, pickerBox_);
    pickerRow->addWidget(pickerTitle, 0);
    picker_ = new QComboBox(pickerBox_);
    picker_->setObjectName(QStringLiteral("roundPicker"));
    picker_->setAccessibleName(roundWord);
    picker_->setToolTip(CrewText::tr("Choose a settled round to watch"));
    // Long subjects are cut inside the box rather than widening the row.
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker_->setMinimumContentsLength(style.pickerMinimumCharacters);
    pickerTitle->setBuddy(picker_);
    // activated comes from the user's choice only, not from setCurrentIndex(), and also when the
    // current entry is chosen again.
    connect(picker_, &QComboBox::activated, this, &ReplayView::pick);
    pickerRow->addWidget(picker_, 1);
    chooser->addWidget(pickerBox_, 0);
    title_ = new TLLabel(QString(), TLFont::of(style.title), TL::textSecondary, header);
    title_->setObjectName(QStringLiteral("roundTitle"));
    title_->setWordWrap(true);
    chooser->addWidget(title_, 1);
    headerColumn->addLayout(chooser);
    bands->addWidget(header);

    // Body: the timeline beside the stage card, scrolling.
    auto *body = new QWidget;
    auto *bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(style.bodyInsets);
    bodyRow->setSpacing(style.bodySpacing);
    timeline_ = new QWidget(body);
    timeline_->setObjectName(QStringLiteral("replayTimeline"));
    timeline_->setFixedWidth(style.timelineWidth);
    column(timeline_, 0);
    bodyRow->addWidget(timeline_, 0);
    auto *card = new Card(TL::sidebarBackground, style.stageRadius, body);
    card->setObjectName(QStringLiteral("stageCard"));
    card->setMinimumHeight(style.stageMinHeight);
    auto *cardColumn = column(card, style.stageSpacing, style.stageInsets);
    stage_ = new ReplayStage(timers_, card);
    cardColumn->addWidget(stage_);
    // Takes the spare height, so the stage stays at the top of a card taller than its rows.
    cardColumn->addStretch(1);
    bodyRow->addWidget(card, 1);
    auto *scroll = new TLScroll(body);
    scroll->setObjectName(QStringLiteral("replayScroll"));
    // The only band with a stretch: the scrolling body takes the leftover height, and the header
    // and bottom bar stay in place.
    bands->addWidget(scroll, 1);

    // Bottom bar: the receipt card over the transport row, lined up with the stage card.
    auto *bar = new BottomBar(face);
    bar->setObjectName(QStringLiteral("replayBar"));
    auto *barColumn = column(bar, style.barSpacing, style.barInsets);
    receiptCard_ = new Card(TL::surface, style.receiptRadius, bar);
    receiptCard_->setObjectName(QStringLiteral("receiptCard"));
    column(receiptCard_, 0, style.receiptInsets);
    // Starts hidden because syncReceipt() reads a hidden card as "no receipt yet" and lets the
    // first one slide in.
    receiptCard_->hide();
    barColumn->addWidget(receiptCard_);
    auto *transport = new QHBoxLayout;
    transport->setSpacing(style.transportSpacing);
    playButton_ = new PlayButton(bar);
    connect(playButton_, &QAbstractButton::clicked, this, &ReplayView::togglePlayback);
    transport->addWidget(playButton_, 0, Qt::AlignVCenter);
    track_ = new ProgressTrack(timers_, bar);
    transport->addWidget(track_, 1, Qt::AlignVCenter);
    // This is the text label; the clock that drives the stage and the track is timers_.
    clock_ = new TLLabel(QString(), TLFont::of(CrewStyle::transport.clock), TL::textSecondary, bar);
    clock_->setObjectName(QStringLiteral("replayClock"));
    transport->addWidget(clock_, 0, Qt::AlignVCenter);
    barColumn->addLayout(transport);
    bands->addWidget(bar);

    // These caches describe the old face's widgets. Left filled, syncPicker() and syncTimeline()
    // would find equal data, skip their work and leave the new picker and timeline empty.
    pickerRounds_.clear();
    shownSteps_.clear();
    stepRows_.clear();
    receipt_ = nullptr;
    return face;
}

// Timeline, receipt, progress and clock text all come from one ReplayFrame, so they agree with
// each other for the same list of shown events.
void ReplayView::syncRound()
{
    if (!store_ || !store_->round())
        return;
    const ArenaAnswer &round = *store_->round();
    const QList<StageEvent> &shown = store_->shown();
    const ReplayFrame frame = ReplayFrame::of(round, shown);
    syncPicker();
    title_->setText(ReplayCopy::label(round.bountyId, round.approvedAt));
    syncTimeline(frame.steps);
    stage_->showEvents(round, shown, store_->isPlaying());
    syncReceipt(frame.receipt);
    playButton_->setControl(PlayControl::of(store_->isPlaying(), !shown.isEmpty()));
    track_->setProgress(frame.progress, store_->isPlaying(), !shown.isEmpty());
    clock_->setText(frame.clockText());
}

// Needs a store with a round, which syncRound() has checked.
void ReplayView::syncPicker()
{
    const QList<ArenaAnswer> &rounds = store_->rounds();
    // With one round there is nothing to choose, and the title alone names it.
    pickerBox_->setVisible(rounds.size() >= 2);
    const QSignalBlocker quiet(picker_);
    // Refilled only when the list differs, so changes during playback leave the entries alone.
    if (pickerRounds_ != rounds) {
        pickerRounds_ = rounds;
        picker_->clear();
        for (const ArenaAnswer &round : rounds)
            picker_->addItem(ReplayRules::menuTitle(round), QVariant::fromValue(round.bountyId));
    }
    const qint64 chosen = store_->round()->bountyId;
    // The ids are stored and looked up as the same qint64 type. A round missing from the list
    // gives -1, which leaves the box without a selection.
    picker_->setCurrentIndex(picker_->findData(QVariant::fromValue(chosen)));
}

// Goes from entry to id to round, looking in the store's present list; an id no longer there does
// nothing.
void ReplayView::pick(int index)
{
    if (!store_ || index < 0)
        return;
    const qint64 bountyId = picker_->itemData(index).toLongLong();
    for (const ArenaAnswer &round : store_->rounds()) {
        if (round.bountyId == bountyId) {
            store_->choose(round);
            // Leaves at once, so the loop does not go on over the list after choose().
            return;
        }
    }
}

// Has three outcomes: equal steps change nothing, the same ids in the same order replace only the
// rows that differ, and anything else rebuilds the list. When the first of three steps turns done
// and the second turns now, two rows are replaced and the third stays.
void ReplayView::syncTimeline(const QList<ReplayStep> &steps)
{
    if (steps == shownSteps_)
        return;
    // The sizes are compared first because std::equal takes no end for the second list and would
    // read past a shorter one. The row count must match too, as the loop below indexes all three
    // lists alike.
    const bool sameSteps = steps.size() == shownSteps_.size() && steps.size() == stepRows_.size()
        && std::equal(steps.cbegin(), steps.cend(), shownSteps_.cbegin(),
            [](const ReplayStep &a, const ReplayStep &b) { return a.id == b.id; });
    // Copied before shownSteps_ is overwritten; the loop below compares against it.
    const QList<ReplayStep> before = shownSteps_;
    shownSteps_ = steps;
    // An unchecked cast: timeline_ must keep the vertical box layout that roundFace() gives it.
    auto *rows = static_cast<QVBoxLayout *>(timeline_->layout());
    if (!sameSteps) {
        tlClearLayout(rows);
        stepRows_.clear();
        for (const ReplayStep &step : steps) {
            auto *row = new StepRow(step, timeline_);
            rows->addWidget(row);
            stepRows_.append(row);
        }
        // Keeps the rows at the top. It stays last, as later replacements happen in place.
        rows->addStretch(1);
        return;
    }
    // A step whose progress changed turns into its new look: the old row fades out over the new
    // one as it fades in.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps.at(i) == before.at(i) || !stepRows_.at(i))
            continue;
        QWidget *old = stepRows_.at(i);
        auto *row = new StepRow(steps.at(i), timeline_);
        // replaceWidget() hands back the old layout item, which the caller owns. Deleting it frees
        // the item, not the old row.
        delete rows->replaceWidget(old, row);
        // A child made in an already visible parent is hidden until shown, and the fade needs it
        // on screen.
        row->show();
        if (isVisible()) {
            TLTransition::fadeAway(old, 0, TLMotion::quick());
            TLTransition::riseIn(row, 0, TLMotion::quick());
        }
        // Comes after fadeAway(), which still needs the old row.
        tlRetire(old);
        stepRows_[i] = row;
    }
}

// Handles a receipt that comes, goes or is replaced. When one payment takes another's place the
// card is already showing, so the row is swapped without any movement.
void ReplayView::syncReceipt(const std::optional<StageEvent::Paid> &receipt)
{
    const std::optional<StageEvent::Paid> held
        = receipt_ ? std::optional(receipt_->paid()) : std::nullopt;
    // The common case during playback: the row and its link are left as they are.
    if (held == receipt)
        return;
    // The receipt goes out as it came in: sinking to the bottom as it fades. Its picture stands
    // in the page, as the bottom bar shrinks at once.
    if (!receipt && !receiptCard_->isHidden())
        TLTransition::fadeAway(
            receiptCard_, -CrewStyle::stage.receiptRise, TLMotion::standard(), this);
    // Must follow fadeAway(), which takes the card with this row still in it.
    tlRetire(receipt_);
    receipt_ = nullptr;
    if (receipt) {
        receipt_ = new ReceiptRow(*receipt, receiptCard_);
        receiptCard_->layout()->addWidget(receipt_);
    }
    // Read before setVisible() changes the answer. isHidden() tells the card's own flag and,
    // unlike isVisible(), does not depend on whether the page is on screen.
    const bool comes = receipt.has_value() && receiptCard_->isHidden();
    receiptCard_->setVisible(receipt.has_value());
    // The receipt slides up into the bottom bar as it fades in.
    if (comes && isVisible())
        TLTransition::riseIn(receiptCard_, CrewStyle::stage.receiptRise, TLMotion::standard());
}

} // namespace tolvane
