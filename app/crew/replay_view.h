#pragma once

// The Replay section's page: one settled bounty round played back as a short scene, from the
// page's own `ReplayStore` (made the first time the page comes on screen; every appearance
// reloads the feed and chooses the round with the highest reward again). The screen state
// follows `ScreenState::of`. Ready, the page has three bands: the section's introduction with
// the "Round" menu (two or more rounds) and the round's title; the timeline beside the stage
// card; and a bottom bar with the payment's receipt (once the payment is shown) above the
// transport. Playback is the store's one task: choosing another round or hiding the page stops
// it, and so does the page's end.

#include "app/crew/crew_view.h"
#include "app/crew/replay_stage.h"
#include "app/design/label.h"
#include "client/admin/arena.h"
#include "core/services/screen_state.h"
#include "core/stores/replay_store.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QVBoxLayout;

namespace tolvane {

class PlayButton;
class ProgressTrack;
class ReceiptRow;
class ReplayStage;
class ReplayStore;
class TLLabel;

namespace async {
class Clock;
}

class ReplayView : public QWidget {
    Q_OBJECT
public:
    // `makeStore` gives the page its workspace's replay store (and with it the playback's
    // clock) the first time it shows; the cursor's blink and the progress track's movement wait
    // on `clock`, which outlives the page.
    ReplayView(ReplayStore::Factory makeStore, async::Clock &clock, SectionIntroFactory intro = {},
        QWidget *parent = nullptr);
    ~ReplayView() override;

    // None before the page first came on screen.
    ReplayStore *store() const { return store_; }
    ScreenState state() const;
    QWidget *face() const { return face_; }

    // Null unless the round is shown.
    ReplayStage *stage() const { return stage_; }
    PlayButton *playButton() const { return playButton_; }
    ProgressTrack *progressTrack() const { return track_; }
    TLLabel *clockLabel() const { return clock_; }
    QComboBox *roundPicker() const { return picker_; }
    TLLabel *roundTitle() const { return title_; }
    // Null while no payment is shown.
    ReceiptRow *receiptRow() const { return receipt_; }
    QWidget *timeline() const { return timeline_; }

    // What the play button does now: stop, or play from the beginning.
    void togglePlayback();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();
    QWidget *makeFace(const ScreenState &state);
    QWidget *roundFace();
    void syncRound();
    void syncPicker();
    void syncTimeline(const QList<ReplayStep> &steps);
    void syncReceipt(const std::optional<StageEvent::Paid> &receipt);
    void pick(int index);
    void retry();

    ReplayStore::Factory makeStore_;
    async::Clock &timers_;
    SectionIntroFactory intro_;
    QPointer<ReplayStore> store_;
    QVBoxLayout *layout_;
    QPointer<QWidget> face_;
    std::optional<ScreenState> shownState_;
    bool behind_ = false; // the store changed while the page was off screen

    // The round's bands, while shown.
    QPointer<QWidget> pickerBox_;
    QPointer<QComboBox> picker_;
    QPointer<TLLabel> title_;
    QPointer<QWidget> timeline_;
    QPointer<ReplayStage> stage_;
    QPointer<QWidget> receiptCard_;
    QPointer<ReceiptRow> receipt_;
    QPointer<PlayButton> playButton_;
    QPointer<ProgressTrack> track_;
    QPointer<TLLabel> clock_;
    QList<ArenaAnswer> pickerRounds_;
    QList<ReplayStep> shownSteps_;
    QList<QPointer<QWidget>> stepRows_; // one per shown step
};

} // namespace tolvane
