/*
 * Draws a replayed round: its events as rows on the stage, the play button, the progress track and
 * the receipt of the payment. The stage is handed the list of events shown so far and works out
 * itself whether to append rows or start again. The blinking cursor and the track's movement run
 * on the clock passed in, as chains of single delays; a counter raised at each restart makes a
 * delay left over from an older chain do nothing. Rich text carries its colours in its HTML, so it
 * is rebuilt when the scheme changes.
 */
#include "app/crew/replay_stage.h"

#include "app/crew/crew_parts.h"
#include "app/crew/crew_style.h"
#include "app/design/accessibility.h"
#include "app/design/appearance.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/emphasis.h"
#include "app/design/fit.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/label.h"
#include "app/design/link_row.h"
#include "app/design/motion.h"
#include "app/design/symbol_view.h"
#include "app/design/texts.h"
#include "app/design/transitions.h"
#include "core/async/clock.h"

#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tolvane {

using namespace literals;
using namespace crew;

namespace {

// A mark drawn as a glyph that assistive technology does not read ("›" before the question).
class Glyph : public QWidget {
public:
    Glyph(const QString &glyph, const TLType &type, const TLColor &color, QWidget *parent)
        : QWidget(parent), glyph_(glyph), color_(color)
    {
        TLFont::set(this, TLFont::of(type));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // Measured from the font, so the glyph sits level with the first line of a text of the same
    // type beside it when both are aligned to the top, as in the question row.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(glyph_), metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(color_.resolve(this));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, glyph_);
    }

private:
    QString glyph_;
    TLColor color_;
};

class AnswerCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const CrewStyle::Stage &style = CrewStyle::stage;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card(rect());
        painter.fillPath(
            tlRoundedRect(card, style.answerRadius), TL::success.resolve(this, style.answerFill));
        painter.setPen(QPen(TL::success.resolve(this, style.answerBorder), 1));
        painter.drawPath(
            tlRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), style.answerRadius - 0.5));
    }
};

// Picks the events after which a colour resolved from the widget may come out differently: its
// first styling, a move to another parent, a new palette. SpacedText needs them because its
// colours are fixed in the HTML until it is built again.
bool mayChangeScheme(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
        return true;
    default:
        return false;
    }
}

} // namespace

// --- Spaced text ----------------------------------------------------------------------------

SpacedText::SpacedText(const TLType &type, const TLColor &color, QWidget *parent)
    : QLabel(parent), color_(color), strong_(color)
{
    // Rich text made only by emphasizedHtml, which escapes every character.
    setTextFormat(Qt::RichText);
    // With only mouse selection allowed, the text can be copied but a link in it would not react.
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setWordWrap(true);
    TLFont::set(this, TLFont::of(type));
    // sync puts the text colour into this palette role, so the two must name the same one.
    setForegroundRole(QPalette::WindowText);
    connect(&TLAppearance::instance(), &TLAppearance::schemeChanged, this, [this] { sync(); });
}

// Replaces the whole text. The runs are kept because a scheme change has to build the HTML again
// from them; strong is the colour for the emphasised runs.
void SpacedText::setRuns(const QList<TLTextRun> &runs, const TLColor &strong)
{
    runs_ = runs;
    strong_ = strong;
    sync();
}

// Joins the runs as they were given, while text() would return the HTML with its markup and
// escapes.
QString SpacedText::plainText() const
{
    QString out;
    for (const TLTextRun &run : runs_)
        out += run.text;
    return out;
}

// The base class goes first, so sync sees the label after the change has been applied.
bool SpacedText::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (mayChangeScheme(event))
        sync();
    return handled;
}

void SpacedText::sync()
{
    const QColor textColor = color_.resolve(this);
    // setPalette sends a PaletteChange, which comes back through event() into a nested sync. By
    // then the colour matches, so the nested call skips this block and only brings the text up to
    // date.
    if (palette().color(QPalette::WindowText) != textColor) {
        QPalette own;
        own.setColor(QPalette::WindowText, textColor);
        setPalette(own);
    }
    // The lines stand apart by the stage's line spacing.
    const QString html = QStringLiteral("<div style=\"-qt-line-height-type: line-distance; "
                                        "line-height: %1px;\">")
                             .arg(CrewStyle::stage.lineSpacing)
        + emphasizedHtml(runs_, strong_.resolve(this)) + QStringLiteral("</div>");
    // An unchanged text is left alone, so an event that alters no colour does not disturb the
    // label's layout or a selection.
    if (text() != html)
        setText(html);
}

// --- Typed answer ----------------------------------------------------------------------------

TypedAnswer::TypedAnswer(const QString &body, bool cursor, async::Clock &clock, QWidget *parent)
    : SpacedText(CrewStyle::stage.line, TL::textBody, parent),
      body_(body),
      cursor_(cursor),
      clock_(clock)
{
    setObjectName(QStringLiteral("typedAnswer"));
    // Read as the answer alone, whatever the cursor draws.
    setAccessibleName(body);
    sync();
    // A hidden answer needs nothing here: showEvent restarts the blink and reads the setting then.
    connect(&TLAppearance::instance(), &TLAppearance::reduceMotionChanged, this, [this] {
        if (isVisible())
            restartBlink();
    });
}

// Turns the text cursor on or off. The name hides QWidget::setCursor, so the mouse pointer's shape
// needs the qualified call. An equal value returns at once because showEvents calls this on each
// update, and a restart would put the blink back to its beginning every time.
void TypedAnswer::setCursor(bool cursor)
{
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    restartBlink();
}

void TypedAnswer::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    restartBlink();
}

void TypedAnswer::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    ++blinks_; // off screen the cursor stops where it is
}

// Ends the old blink chain and starts a new one if the cursor should blink. Raising blinks_ is
// what ends it: from 4 it goes to 5, and a delay still waiting with 4 sees the difference and
// stops. hideEvent raises it too, without starting a chain.
void TypedAnswer::restartBlink()
{
    const quint64 run = ++blinks_;
    // Set and drawn before the early return, so with reduced motion an enabled cursor rests in
    // this phase instead of wherever the last blink left it.
    on_ = true;
    sync();
    if (!cursor_ || TLAppearance::reduceMotion() || !isVisible())
        return;
    scheduleBlink(run);
}

// Each delay books the next, so a live chain has one pending at a time. The check comes before on_
// is touched; otherwise an old chain would add its own flips to the new one.
void TypedAnswer::scheduleBlink(quint64 run)
{
    clock_.after(CrewStyle::stage.blinkMs, this, [this, run] {
        if (run != blinks_)
            return;
        on_ = !on_;
        sync();
        scheduleBlink(run);
    });
}

// Answer and cursor are separate runs, so a blink leaves body_ untouched. setRuns must reach
// SpacedText's own sync: if this method overrode it, the two would call each other without end.
void TypedAnswer::sync()
{
    setRuns({{body_, false, false}, {cursorRun(), true, false}}, TL::successText);
}

// --- Play button -----------------------------------------------------------------------------

PlayButton::PlayButton(QWidget *parent)
    : QAbstractButton(parent), control_(PlayControl::of(false, false))
{
    setObjectName(QStringLiteral("playButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Run once for the starting control, so the name and tooltip are there before any outside
    // call.
    setControl(control_);
}

// The button shows only a symbol, so the label serves as both accessible name and tooltip.
// paintEvent reads the symbol from control_, hence the update.
void PlayButton::setControl(const PlayControl &control)
{
    control_ = control;
    setAccessibleName(control.label);
    setToolTip(control.label);
    update();
}

QSize PlayButton::sizeHint() const
{
    return {CrewStyle::transport.button, CrewStyle::transport.button};
}

void PlayButton::paintEvent(QPaintEvent *)
{
    const CrewStyle::Transport &style = CrewStyle::transport;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(TL::accent.resolve(this));
    painter.drawEllipse(circle);
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, circle, circle.height() / 2, this);
    // Kept no wider than the button and centred to the half point: a symbol of 17 in a button of
    // 36 starts at 9.5.
    const int side = std::min(TLIcon::side(style.symbolSize), width());
    TLIcon::paint(painter, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side),
        TLSymbol(control_.symbol, control_.filled), TL::onAccent.resolve(this),
        TLIcon::Weight::bold);
}

// --- Progress track --------------------------------------------------------------------------

ProgressTrack::ProgressTrack(async::Clock &clock, QWidget *parent) : QWidget(parent), clock_(clock)
{
    setObjectName(QStringLiteral("progressTrack"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(CrewStyle::transport.trackHeight);
    setAccessibleName(CrewText::tr("Playback"));
    syncValue();
}

// Reports target_ and not shown_, so a reader gets the playback's position and not the
// animation's. The value is held to the range and rounded: 0.456 is read as 46 and 1.2 as 100.
void ProgressTrack::syncValue()
{
    // The track is drawn; a screen reader reads how far the playback is, as a percentage.
    const int percent = int(std::lround(std::clamp(target_, 0.0, 1.0) * 100));
    TLAccessible::setValue(this, QAccessible::ProgressBar, percent, 0, 100,
        QLocale().toString(percent) + QLocale().percent());
}

QSize ProgressTrack::sizeHint() const
{
    return {CrewStyle::transport.knob * 4, CrewStyle::transport.trackHeight};
}

// Half a knob stays free at each end, so a width of two knobs still leaves a bar one knob long.
QSize ProgressTrack::minimumSizeHint() const
{
    return {CrewStyle::transport.knob * 2, CrewStyle::transport.trackHeight};
}

// Moves the track toward a new value. The knob's visibility is handled first, since a call that
// changes only that returns at the next test. Repeating the current target leaves a movement under
// way as it is, with the duration it started with.
void ProgressTrack::setProgress(double progress, bool playing, bool knobShown)
{
    const CrewStyle::Transport &style = CrewStyle::transport;
    if (knobShown != knobShown_) {
        knobShown_ = knobShown;
        update();
    }
    if (progress == target_)
        return;
    target_ = progress;
    syncValue();
    // With reduced motion or off screen the new value is taken over at once and no delay is
    // booked.
    if (TLAppearance::reduceMotion() || !isVisible()) {
        settle();
        return;
    }
    // Starts from what is drawn and not from the old target, so nothing jumps: halfway from 0.2 to
    // 0.4 the track shows 0.3, and a new target of 0.6 goes on from there. Raising runs_ below
    // cuts off the earlier movement's pending step.
    from_ = shown_;
    duration_ = playing ? style.playingMs : style.settlingMs;
    elapsed_ = 0;
    moving_ = true;
    scheduleStep(++runs_);
}

// Books the next frame, or the time left if that is shorter: for a duration of 100 and frames of
// 16, six frames reach 96 and the last waits 4. step adds up these booked delays and does not
// measure time, so late timers stretch the movement.
void ProgressTrack::scheduleStep(quint64 run)
{
    // The last frame lands on the end exactly.
    frameDelay_ = std::min(CrewStyle::transport.frameMs, duration_ - elapsed_);
    clock_.after(frameDelay_, this, [this, run] { step(run); });
}

void ProgressTrack::step(quint64 run)
{
    // An outdated step has to leave before the next line: frameDelay_ already belongs to the newer
    // run, and adding it here would push that run ahead of its time.
    if (run != runs_)
        return;
    elapsed_ += frameDelay_;
    if (elapsed_ >= duration_) {
        settle();
        return;
    }
    // Movement at an even speed: from 0.2 to 0.6, with 50 of 200 elapsed, gives 0.3. The division
    // cannot meet a zero duration, as that has already settled above.
    shown_ = from_ + (target_ - from_) * (double(elapsed_) / double(duration_));
    update();
    scheduleStep(run);
}

// Ends a movement at its target. Raising runs_ makes a pending step do nothing, so the track stays
// put until the next setProgress.
void ProgressTrack::settle()
{
    ++runs_;
    moving_ = false;
    shown_ = target_;
    update();
}

// Jumps to the target, so no frames run off screen and the track is right when it is next shown.
void ProgressTrack::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (moving_)
        settle();
}

void ProgressTrack::paintEvent(QPaintEvent *)
{
    const CrewStyle::Transport &style = CrewStyle::transport;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The knob overhangs the track's ends by half its width: the track keeps that room inside.
    const qreal inset = style.knob / 2.0;
    // With a widget 200 wide and a knob of 10, the bar runs from 5 to 195. A progress of 0.5 fills
    // 95 of its 190 and puts the knob's centre at 100; at 0 and at 1 the knob just touches the
    // widget's edge.
    const qreal width = std::max(0.0, this->width() - 2 * inset);
    const qreal middle = height() / 2.0;
    const QRectF track(inset, middle - style.barHeight / 2.0, width, style.barHeight);
    painter.fillPath(tlRoundedRect(track, style.barHeight / 2.0), TL::track.resolve(this));
    const qreal filled = std::max(0.0, shown_ * width);
    if (filled > 0) {
        painter.fillPath(tlRoundedRect(QRectF(inset, track.top(), filled, style.barHeight),
                             style.barHeight / 2.0),
            TL::accent.resolve(this));
    }
    if (!knobShown_)
        return;
    // Centred on the fill's end; the shadow a point below it.
    const qreal radius = style.knob / 2.0;
    const QPointF centre(inset + filled, middle);
    painter.setPen(Qt::NoPen);
    QColor shadow = style.knobShadow.resolve(this);
    // Builds a soft shadow from circles that grow by a point and get fainter: around a knob radius
    // of 5 they measure 5.5, 6.5, 7.5, with the alpha divided by 2, 3, 4. They overlap, so the
    // shadow is densest at the knob. The alpha is resolved again for each ring because shadow
    // already holds the last ring's reduced value.
    for (int ring = 0; ring < int(style.shadowRadius); ++ring) {
        shadow.setAlphaF(style.knobShadow.resolve(this).alphaF() / (ring + 2));
        painter.setBrush(shadow);
        painter.drawEllipse(
            centre + QPointF(0, style.shadowOffset), radius + ring + 0.5, radius + ring + 0.5);
    }
    painter.setBrush(style.knobFill.resolve(this));
    painter.drawEllipse(centre, radius, radius);
}

// --- Stage -----------------------------------------------------------------------------------

ReplayStage::ReplayStage(async::Clock &clock, QWidget *parent) : QWidget(parent), clock_(clock)
{
    const CrewStyle::Stage &style = CrewStyle::stage;
    setObjectName(QStringLiteral("replayStage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(CrewStyle::replay.stageSpacing);
    auto *header = new QHBoxLayout;
    header->setSpacing(style.headerSpacing);
    header->addWidget(new Dot(style.dot, TL::success, this), 0, Qt::AlignVCenter);
    header_ = wrapping(QString(), style.header, TL::textTertiary, this);
    header_->setObjectName(QStringLiteral("stageHeader"));
    header->addWidget(header_, 1);
    layout->addLayout(header);
    placeholder_ = wrapping(CrewText::tr("Press play to watch this round as it happened."),
        style.placeholder, TL::textTertiary, this);
    placeholder_->setObjectName(QStringLiteral("stagePlaceholder"));
    layout->addWidget(placeholder_);
    // The rows have a layout of their own, so new ones land below the header and placeholder, and
    // clearing them leaves both alone.
    rows_ = new QVBoxLayout;
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(CrewStyle::replay.stageSpacing);
    layout->addLayout(rows_);
}

QString ReplayStage::headerText() const
{
    return header_->text();
}

// isHidden looks at the placeholder's own flag, so the answer also holds while the stage itself is
// off screen, where isVisible would be false.
bool ReplayStage::isPlaceholderShown() const
{
    return !placeholder_->isHidden();
}

// Counts widgets and not events: an event without a row has a null entry, and a QPointer also
// turns null once its widget is deleted.
int ReplayStage::rowCount() const
{
    int count = 0;
    for (const QPointer<QWidget> &row : rowWidgets_)
        count += row ? 1 : 0;
    return count;
}

// Empties the stage and forgets what was drawn. rowWidgets_ and drawn_ run in parallel and must be
// cleared together; answer_ goes too, or the next cursor update would act on a row that is
// leaving.
void ReplayStage::clearRows()
{
    // Rows leave as they came, fading where they stood; their pictures stand in the window, as
    // the stage shrinks at once.
    for (const QPointer<QWidget> &row : std::as_const(rowWidgets_)) {
        // The fade comes before tlRetire because it needs the row still standing in its place.
        if (row)
            TLTransition::fadeAway(row, 0, TLMotion::standard(), row->window());
        tlRetire(row);
    }
    rowWidgets_.clear();
    drawn_.clear();
    answer_ = nullptr;
    answerIndex_ = -1;
}

// Takes the whole list up to the present point, not just the news. With a question and an agent
// drawn, a list that adds an answer builds one row; a list of the question alone, as after a jump
// back, clears the stage and builds that row again; the same list builds nothing.
void ReplayStage::showEvents(
    const ArenaAnswer &round, const QList<StageEvent> &shown, bool isPlaying)
{
    // Rows draw on the round as well as the event, as with the winner's handle, so a different
    // round keeps none of them even if the events are equal.
    if (round_ != round) {
        clearRows();
        round_ = round;
        header_->setText(ReplayRules::stageHeader(round.rewardUsd));
    }
    // Only a longer list with the same beginning keeps what is drawn.
    const bool extends = shown.size() >= drawn_.size() && shown.mid(0, drawn_.size()) == drawn_;
    if (!extends)
        clearRows();
    // Starts at the first event not yet drawn, which is 0 after clearRows has emptied drawn_.
    for (qsizetype index = drawn_.size(); index < shown.size(); ++index) {
        QWidget *row = rowFor(shown.at(index), round);
        if (row) {
            rows_->addWidget(row);
            // A row that comes while the stage is on screen fades in, rising into its place.
            if (isVisible())
                TLTransition::riseIn(row, CrewStyle::stage.rowRise, TLMotion::standard());
            // The index is the event's place in the list, not the row's, because the cursor test
            // below compares it with the list's size. With the answer at 2, a running playback of
            // three events has the cursor on, and a fourth event turns it off.
            if (auto *typed = row->findChild<TypedAnswer *>()) {
                answer_ = typed;
                answerIndex_ = index;
            }
        }
        // Appended even when null, so both lists keep one entry per event and the size of drawn_
        // is the next index to build.
        rowWidgets_.append(row);
        drawn_.append(shown.at(index));
    }
    // Goes by events and not by rows, so an event that has no row still hides the placeholder.
    placeholder_->setVisible(shown.isEmpty());
    // Live: the newest event of a running playback.
    if (answer_)
        answer_->setCursor(isPlaying && answerIndex_ == shown.size() - 1);
}

// Makes the widget for one event, or null for an event the stage does not draw. as gives null for
// another kind, so the branches are tried in turn. The row gets the stage as its parent here and
// its place in the layout from showEvents.
QWidget *ReplayStage::rowFor(const StageEvent &event, const ArenaAnswer &round)
{
    const CrewStyle::Stage &style = CrewStyle::stage;
    if (const auto *question = event.as<StageEvent::Question>()) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("questionLine"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(style.questionSpacing);
        line->addWidget(
            new Glyph(QStringLiteral("\u203A"), style.line, TL::accentText, row), 0, Qt::AlignTop);
        // Its lines stand apart as the answer's do.
        auto *text = new SpacedText(style.line, TL::textPrimary, row);
        text->setObjectName(QStringLiteral("questionText"));
        text->setRuns({{question->text, false, false}}, TL::textPrimary);
        // Named with the plain question, since the label's own text is HTML.
        text->setAccessibleName(question->text);
        line->addWidget(text, 1);
        return row;
    }
    if (const auto *agent = event.as<StageEvent::AgentEntered>()) {
        auto *line = wrapping(CrewText::tr("agent %1 took it on").arg(agent->handle), style.note,
            TL::textTertiary, this);
        line->setObjectName(QStringLiteral("agentLine"));
        return line;
    }
    if (const auto *answered = event.as<StageEvent::Answered>()) {
        auto *card = new AnswerCard(this);
        card->setObjectName(QStringLiteral("answerCard"));
        auto *layout = new QVBoxLayout(card);
        layout->setContentsMargins(style.answerInsets);
        layout->setSpacing(style.answerSpacing);
        auto *winner = new QHBoxLayout;
        winner->setSpacing(style.winnerSpacing);
        // The handle comes from the round's wallet; the event supplies only the answer's text.
        auto *agent = wrapping(CrewText::tr("agent %1").arg(Arena::handle(round.wallet)),
            style.note, TL::successText, card);
        agent->setObjectName(QStringLiteral("winnerAgent"));
        winner->addWidget(agent, 1);
        winner->addSpacing(style.winnerSpacing);
        winner->addWidget(
            new TLLabel(CrewText::tr("WINNER"), TLFont::of(style.note.withWeight(QFont::DemiBold)),
                TL::successText, card),
            0, Qt::AlignTop);
        layout->addLayout(winner);
        // Made without a cursor; showEvents decides on it at the end of the same call.
        layout->addWidget(new TypedAnswer(answered->text, false, clock_, card));
        return card;
    }
    if (event.as<StageEvent::Approved>()) {
        auto *line
            = wrapping(CrewText::tr("the desk approved it"), style.note, TL::successText, this);
        line->setObjectName(QStringLiteral("approvedLine"));
        return line;
    }
    return nullptr; // the payment shows in the bottom bar
}

// --- Receipt ---------------------------------------------------------------------------------

ReceiptRow::ReceiptRow(const StageEvent::Paid &paid, QWidget *parent) : QWidget(parent), paid_(paid)
{
    const CrewStyle::Stage &style = CrewStyle::stage;
    const CrewStyle::Replay &frame = CrewStyle::replay;
    setObjectName(QStringLiteral("receiptRow"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    fit_ = new TLFit(this);
    outer->addWidget(fit_);

    // Only a web address opens, and only then is the transaction named.
    const QString address = paid.receipt ? paid.receipt->toString() : QString();
    // Without a receipt the address is empty. The link row is made all the same, and link() tells
    // by its url whether there is something to open.
    const std::optional<QString> label = txLabel();
    const QString linkTitle = CrewText::tr("View on block explorer");
    // The parts come from builders because a widget has one parent and each of the two layouts
    // needs its own set. They capture this constructor's locals by reference, so they must not be
    // kept beyond it.
    const auto check = [&](QWidget *parentWidget) {
        auto *symbol = new TLSymbolView("checkmark.circle"_sym, style.checkSize, TL::success,
            TLIcon::Weight::bold, parentWidget);
        return symbol;
    };
    const auto paidLabel = [&](QWidget *parentWidget) {
        auto *line = wrapping(paidLine(), style.paid, TL::textPrimary, parentWidget);
        line->setObjectName(QStringLiteral("paidLine"));
        return line;
    };
    // Null when there is no label, and both layouts then leave the place out instead of holding an
    // empty text.
    const auto txText = [&](QWidget *parentWidget) -> TLLabel * {
        if (!label)
            return nullptr;
        auto *tx = wrapping(*label, style.tx, TL::textTertiary, parentWidget);
        tx->setObjectName(QStringLiteral("txLabel"));
        return tx;
    };
    const auto link = [&](QWidget *parentWidget) {
        auto *row = new LinkRow(linkTitle, address, parentWidget);
        row->setObjectName(QStringLiteral("explorerLink"));
        return row;
    };

    {
        // All on one line, the link at the far end.
        auto *line = new QWidget;
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(frame.receiptSpacing);
        layout->addWidget(check(line), 0, Qt::AlignVCenter);
        layout->addWidget(paidLabel(line), 0, Qt::AlignVCenter);
        if (TLLabel *tx = txText(line))
            layout->addWidget(tx, 0, Qt::AlignVCenter);
        // The gap keeps the link apart from the texts when the row is tight; the stretch takes the
        // spare width and pushes it to the end.
        layout->addSpacing(frame.receiptGap);
        layout->addStretch(1);
        layout->addWidget(link(line), 0, Qt::AlignVCenter);
        fit_->addCandidate(line);
    }
    {
        // Narrow: the payment on its line, the transaction and the link below it.
        auto *stack = new QWidget;
        auto *layout = new QVBoxLayout(stack);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(style.answerSpacing);
        auto *top = new QHBoxLayout;
        top->setSpacing(frame.receiptSpacing);
        top->addWidget(check(stack), 0, Qt::AlignTop);
        top->addWidget(paidLabel(stack), 1);
        layout->addLayout(top);
        if (TLLabel *tx = txText(stack))
            layout->addWidget(tx);
        layout->addWidget(link(stack), 0, Qt::AlignLeft);
        fit_->addCandidate(stack);
    }
}

QString ReceiptRow::paidLine() const
{
    return ReplayCopy::paidLine(paid_.amount, paid_.network);
}

std::optional<QString> ReceiptRow::txLabel() const
{
    return ReplayRules::txLabel(paid_.receipt);
}

// Looks in the layout now shown, as each candidate has its own link; after a resize that may be
// another widget, so the pointer is not one to keep. A negative index counts as the first
// candidate. The result is null if there is no candidate or its link has no url.
LinkRow *ReceiptRow::link() const
{
    QWidget *shown = fit_->candidate(std::max(0, fit_->currentIndex()));
    auto *row = shown ? shown->findChild<LinkRow *>() : nullptr;
    return row && row->url() ? row : nullptr;
}

} // namespace tolvane
