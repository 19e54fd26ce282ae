#pragma once

// The replay's scene and its controls, drawn from what the page hands them on every change of its
// store: the stage (the round's header, then one row per event shown so far, the answer with its
// blinking cursor while it is the newest event of a running playback), the receipt row of the
// payment with its block-explorer link, and the transport (play, stop or play again; the
// progress track; the "m:ss / m:ss" clock). The stage keeps no state of its own but the cursor's
// blink. The cursor and the progress track run on an injected clock, so tests move them by hand;
// both stop when they leave the screen, and a step that falls due after that touches nothing.

#include "app/crew/crew_rules.h"
#include "app/design/color.h"
#include "app/design/emphasis.h"
#include "app/design/font.h"
#include "client/admin/arena.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <optional>

class QVBoxLayout;

namespace tolvane {

class TLLabel;
class TLFit;
class LinkRow;

namespace async {
class Clock;
}

// Lines of the stage that stand apart by its line spacing (the question, the answer): rich text
// made only by emphasizedHtml, which escapes every character, so text from the service or an
// outside agent shows as typed. Selectable; the colours follow the scheme.
class SpacedText : public QLabel {
    Q_OBJECT
public:
    SpacedText(const TLType &type, const TLColor &color, QWidget *parent = nullptr);

    // The runs shown; strong runs in `strong`.
    void setRuns(const QList<TLTextRun> &runs, const TLColor &strong);
    // What is shown, as plain text.
    QString plainText() const;

protected:
    bool event(QEvent *event) override;

private:
    void sync();

    TLColor color_;
    TLColor strong_;
    QList<TLTextRun> runs_;
};

// The answer as a whole, followed by the cursor run while it is live. Text from an outside
// agent: every character is shown as typed.
class TypedAnswer : public SpacedText {
    Q_OBJECT
public:
    TypedAnswer(const QString &body, bool cursor, async::Clock &clock, QWidget *parent = nullptr);

    const QString &body() const { return body_; }
    bool cursor() const { return cursor_; }
    bool isOn() const { return on_; }
    // The trailing run as drawn now.
    QString cursorRun() const { return ReplayRules::cursorRun(cursor_, on_); }
    // The body and the cursor run.
    QString shownText() const { return body_ + cursorRun(); }

    // A change starts the blink afresh, visible first.
    void setCursor(bool cursor);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void restartBlink();
    void scheduleBlink(quint64 run);
    void sync();

    QString body_;
    bool cursor_;
    bool on_ = true;
    async::Clock &clock_;
    quint64 blinks_ = 0; // the current blink run; an older run's step does nothing
};

// The play control: a white symbol on an accent circle.
class PlayButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlayButton(QWidget *parent = nullptr);

    void setControl(const PlayControl &control);
    const PlayControl &control() const { return control_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PlayControl control_;
};

// The track, its fill to the progress and the knob on the fill's end. A new progress moves there
// linearly, over 1.8 s while playing and 0.2 s otherwise (at once under reduced motion).
class ProgressTrack : public QWidget {
    Q_OBJECT
public:
    explicit ProgressTrack(async::Clock &clock, QWidget *parent = nullptr);

    void setProgress(double progress, bool playing, bool knobShown);
    double targetProgress() const { return target_; }
    // Where the fill ends now, 0 to 1.
    double shownProgress() const { return shown_; }
    bool isKnobShown() const { return knobShown_; }
    bool isMoving() const { return moving_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncValue();
    void scheduleStep(quint64 run);
    void step(quint64 run);
    void settle();

    async::Clock &clock_;
    double target_ = 0;
    double shown_ = 0;
    double from_ = 0;
    int duration_ = 0;
    int elapsed_ = 0;
    int frameDelay_ = 0;
    bool knobShown_ = false;
    bool moving_ = false;
    quint64 runs_ = 0;
};

// The scene inside the stage card.
class ReplayStage : public QWidget {
    Q_OBJECT
public:
    explicit ReplayStage(async::Clock &clock, QWidget *parent = nullptr);

    // Draws `shown` for `round`: rows already drawn for the same round and events stay (the
    // answer keeps its blink), anything else starts afresh.
    void showEvents(const ArenaAnswer &round, const QList<StageEvent> &shown, bool isPlaying);

    QString headerText() const;
    bool isPlaceholderShown() const;
    // One per event shown; none for the payment, which the receipt row shows.
    int rowCount() const;
    // The answer's text, while it is shown.
    TypedAnswer *answer() const { return answer_; }

private:
    void clearRows();
    QWidget *rowFor(const StageEvent &event, const ArenaAnswer &round);

    async::Clock &clock_;
    TLLabel *header_;
    TLLabel *placeholder_;
    QVBoxLayout *rows_;
    std::optional<ArenaAnswer> round_;
    QList<StageEvent> drawn_;
    QList<QPointer<QWidget>> rowWidgets_;
    QPointer<TypedAnswer> answer_;
    qsizetype answerIndex_ = -1;
};

// The payment: the check, the paid line, the transaction label and the block-explorer link. The
// link and its label show only for a web address. The pieces stay on one line while they fit
// and stack where the bar is narrow.
class ReceiptRow : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptRow(const StageEvent::Paid &paid, QWidget *parent = nullptr);

    const StageEvent::Paid &paid() const { return paid_; }
    QString paidLine() const;
    std::optional<QString> txLabel() const;
    // Null without a web address.
    LinkRow *link() const;

private:
    StageEvent::Paid paid_;
    TLFit *fit_;
};

} // namespace tolvane
