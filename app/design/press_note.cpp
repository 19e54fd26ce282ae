// The words of a refused press, shown beside the control it was made on (press_detail.h).

#include "app/design/card.h"
#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/press_detail.h"
#include "app/design/read_text.h"
#include "app/design/scroll.h"
#include "app/design/symbol_view.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

namespace tolvane::TLKeyboard::pressDetail {

namespace {

// As the inline notes beside a form's controls are set.
constexpr qreal pressNoteTextSize = 12.5;
// The widest a note stands, and its room from the control and from the edge of what holds it.
constexpr int pressNoteWidth = 360;
constexpr int pressNoteGap = TLSpace::s6;
// The narrowest it stands beside a control: narrower, its words would run down over what is
// above and below.
constexpr int pressNoteNarrowest = 200;
// How often whether its reason stands is asked, besides each change of the view around it.
constexpr int pressNoteCheckMs = 100;
// How finely the view is searched for room clear of what the note must not hide.
constexpr int pressNoteScanStep = 4;
// How long a note's words stay up at the least, on the rules' clock: time to notice them and to
// read each word. Their reason may go at once (a press a moment before the half second was up),
// and words gone before they could be read leave the press lost in silence.
constexpr qint64 pressNoteNoticeMs = 1000;
constexpr qint64 pressNoteWordMs = 250;

// Until when, from now, `words` are read.
qint64 readUntil(const QString &words)
{
    return pressNowMs() + pressNoteNoticeMs
        + pressNoteWordMs * words.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

// Adds to `out` where each control under `under` shows in `view` (coordinates of `host`): what
// takes the keys or a click, a text read by keys among them. Widgets outside the view are passed
// over with all they hold.
void addControlsIn(const QWidget *under, const QWidget *host, const QWidget *except,
    const QRect &view, QList<std::pair<const QWidget *, QRect>> &out)
{
    for (QObject *child : under->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget == except || widget->isWindow() || !widget->isVisible())
            continue;
        const QRect at(widget->mapTo(host, QPoint(0, 0)), widget->size());
        if (!at.intersects(view))
            continue;
        if (widget->isEnabled() && (widget->focusPolicy() & (Qt::TabFocus | Qt::ClickFocus))) {
            out.append({widget, at});
            continue;
        }
        addControlsIn(widget, host, except, view, out);
    }
}

// Whether `spot` hides none of `keep`.
bool hidesNothing(const QList<QRect> &keep, const QRect &spot)
{
    return std::none_of(
        keep.cbegin(), keep.cend(), [&spot](const QRect &kept) { return kept.intersects(spot); });
}

// `rect`, in the coordinates of `widget`, in those of `host` (any widget of its window).
QRect inHost(const QWidget *host, const QWidget *widget, const QRect &rect)
{
    return QRect(host->mapFrom(host->window(), widget->mapTo(widget->window(), rect.topLeft())),
        rect.size());
}

// The words of one refused press: a raised box beside its control, hiding neither the control,
// nor what the person is asked to read before pressing (`keepClear`, what a decision names and its
// other controls), nor any other control in view. It stands just under the control where that is
// clear, else just above it, else at its side. Where the view has no such room, it stands under the
// pane's view, as wide as the view so it takes the least of its height, in room the view gives up
// for it (a scroll area of the design kit): where the press waits for reading, so long as the line
// the reading starts at stays in view with what the view shows of the text from there (the view
// scrolled on as the room is taken, where the room would hide them), else so long as that hides no
// control the person sees whole; only where even that fails does it stand over what it hides
// least, what is left to read last of all, then a control. A wheel over it scrolls what is under
// it: it takes no wheel and no click.
// It moves nothing in its page: what a decision acts on counts as read only where it stands still.
// Where the press waits for reading, its words follow it (`follows`): how many lines are left and
// where they start, as the person reads on.
class PressNote : public QWidget {
public:
    PressNote(QAbstractScrollArea *area, QWidget *control, const QString &words,
        std::function<bool()> stands, const QList<const QWidget *> &keepClear,
        std::optional<NoteReading> reading, NoteFollows follows)
        : QWidget(area ? static_cast<QWidget *>(area) : control->window()),
          control_(control),
          area_(area),
          reading_(std::move(reading)),
          follows_(std::move(follows)),
          stands_(std::move(stands)),
          readUntil_(readUntil(words))
    {
        for (const QWidget *each : keepClear)
            keepClear_.append(each);
        setObjectName(QStringLiteral("pressRefusal"));
        // What it stands over is not in front of the person while it does.
        setCovers(this);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(TLSpace::s10, TLSpace::s6, TLSpace::s10, TLSpace::s6);
        row->setSpacing(TLSpace::s5);
        row->addWidget(new TLSymbolView("info.circle"_sym, pressNoteTextSize, TL::textSecondary), 0,
            Qt::AlignTop);
        label_ = new TLLabel(words, TLFont::font(pressNoteTextSize), TL::textSecondary);
        label_->setObjectName(QStringLiteral("pressRefusalText"));
        label_->setWordWrap(true);
        row->addWidget(label_, 1);
        QList<QWidget *> starts{control};
        pressWatchUp(this, watched_, starts);
        connect(&timer_, &QTimer::timeout, this, &PressNote::check);
        timer_.start(pressNoteCheckMs);
        place();
    }

    // Goes once its reason went and its words had time to be read, at once where the person
    // acted since it showed (`act`: they went on, so the words did their work), or once its
    // control did (hidden, it shows nothing the person can press again): whether it went.
    // `roomNow`: the room it took under the view is given back at once, else as it is deleted,
    // once the events under way are handled (the view growing under a key or click being judged
    // would bring what it ends on into view at that press).
    bool leaveIfGone(bool roomNow, bool act)
    {
        if (gone_)
            return true;
        const bool shown = control_ && control_->isVisible();
        if (shown && ((stands_ && stands_()) || (!act && pressNowMs() < readUntil_)))
            return false;
        gone_ = true;
        timer_.stop();
        if (roomNow)
            giveRoomBack();
        hide();
        deleteLater();
        return true;
    }

    // Goes once its reason went and its words were read; else says what is left to read now and
    // stands where it may.
    void check()
    {
        if (leaveIfGone(true, false))
            return;
        if (follows_ && stands_ && stands_()) {
            if (std::optional<NoteNow> now = follows_()) {
                reading_ = now->reading;
                // Shown only: said, the words would break into what a listener reads meanwhile.
                // Their time to be read runs from the refusal: what follows the reading is read
                // in the text itself, and words left standing once it was read would take its
                // room.
                if (label_->text() != now->words)
                    label_->setText(now->words);
            }
        }
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            QTimer::singleShot(0, this, [self = QPointer<PressNote>(this)] {
                if (self)
                    self->check();
            });
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(TL::hairlineStrong.resolve(this), 1));
        painter.setBrush(TL::cardRaised.resolve(this));
        painter.drawPath(tlRoundedRect(box, TLRadius::r8));
    }

private:
    // Its height at `width`.
    int heightAt(int width) const
    {
        const int height = heightForWidth(width);
        return height > 0 ? height : sizeHint().height();
    }

    // What the note must keep clear, in the coordinates of what holds it, each showing in `view`
    // at least in part: the control, what it was given to keep clear, every control showing in the
    // view. `controls` gets those the person presses (what is read by keys left out).
    QList<QRect> keptClear(const QRect &view, const QRect &at, QList<QRect> &controls) const
    {
        QWidget *host = parentWidget();
        QList<QRect> keep;
        controls.clear();
        const auto add = [&](const QWidget *widget, const QRect &rect) {
            if (!rect.intersects(view))
                return;
            keep.append(rect);
            if (!widget || !tlReadText(widget))
                controls.append(rect);
        };
        add(nullptr, at);
        for (const QPointer<const QWidget> &each : std::as_const(keepClear_)) {
            if (!each || !each->isVisible() || each->window() != host->window())
                continue;
            add(each, inHost(host, each, each->rect()));
        }
        QList<std::pair<const QWidget *, QRect>> found;
        addControlsIn(area_ ? area_->viewport() : host, host, this, view, found);
        for (const auto &[widget, rect] : std::as_const(found))
            add(widget, rect);
        return keep;
    }

    // The place of `size` in `view` just under the control (`at`), else just above it, that hides
    // none of `keep`. Farther off, it would stand over what the person reads beside the control.
    static std::optional<QRect> clearPlace(
        const QRect &view, const QRect &at, const QList<QRect> &keep, const QSize &size)
    {
        const int x = noteX(view, at, size.width());
        for (const int y :
            {at.bottom() + 1 + pressNoteGap, at.top() - pressNoteGap - size.height()}) {
            const QRect spot(QPoint(x, y), size);
            if (view.adjusted(pressNoteGap, pressNoteGap, -pressNoteGap, -pressNoteGap)
                    .contains(spot)
                && hidesNothing(keep, spot))
                return spot;
        }
        return std::nullopt;
    }

    // Where a note `width` wide stands across: under the control's start, inside the view.
    static int noteX(const QRect &view, const QRect &at, int width)
    {
        return std::clamp(at.left(), view.left() + pressNoteGap,
            std::max(view.left() + pressNoteGap, view.right() + 1 - width - pressNoteGap));
    }

    // Every height in `view` a note `height` tall may stand at where nothing is clear: just under
    // the control, just above it, and each few pixels between the view's edges.
    static QList<int> noteYs(const QRect &view, const QRect &at, int height)
    {
        const int top = view.top() + pressNoteGap;
        const int bottom = view.bottom() + 1 - pressNoteGap - height;
        QList<int> ys;
        for (const int y : {at.bottom() + 1 + pressNoteGap, at.top() - pressNoteGap - height}) {
            if (y >= top && y <= bottom)
                ys.append(y);
        }
        for (int y = top; y <= bottom; y += pressNoteScanStep)
            ys.append(y);
        return ys;
    }

    void place()
    {
        QWidget *host = parentWidget();
        if (!control_ || !host || !control_->isVisible()) {
            giveRoomBack();
            hide();
            return;
        }
        auto *kit = qobject_cast<TLScrollArea *>(area_.data());
        // The view as it stands: short of the room this note took, where it took some.
        QRect view = area_ ? area_->viewport()->geometry() : host->rect();
        const int taken = kit ? kit->roomBelowView() : 0;
        QRect at(control_->mapTo(host, QPoint(0, 0)), control_->size());
        QList<QRect> controls;
        const QList<QRect> keep = keptClear(view, at, controls);

        const int room = std::max(1, view.width() - 2 * pressNoteGap);
        const int width = std::min({pressNoteWidth, room, std::max(sizeHint().width(), 1)});
        const QSize size(width, heightAt(width));
        if (const std::optional<QRect> spot = clearPlace(view, at, keep, size)) {
            giveRoomBack();
            standAt(*spot);
            return;
        }
        if (const std::optional<QRect> beside = besidePlace(view, at, keep)) {
            giveRoomBack();
            standAt(*beside);
            return;
        }
        // Under the view, the view ending above it. Where the press waits for reading, so long as
        // the line the reading starts at stays in view (what goes out of view at the foot is read
        // to later, the note gone by then); else only where no control the person sees whole goes
        // out of view: moving it would count its moment again, and hiding it would take what they
        // press next.
        if (kit) {
            const QRect full = view.adjusted(0, 0, 0, taken);
            // As wide as the view: it covers nothing there, and the fewer lines its words take,
            // the more of the view is left to read in.
            const int across = std::max(1, full.width() - 2 * pressNoteGap);
            const QSize under(across, heightAt(across));
            const int strip = under.height() + 2 * pressNoteGap;
            const QRect shortened = full.adjusted(0, 0, 0, -strip);
            const bool hidesNone
                = std::all_of(controls.cbegin(), controls.cend(), [&](const QRect &control) {
                      return !full.contains(control) || shortened.contains(control);
                  });
            // Nor where the bar would come with it: the content, narrower, would be laid out anew
            // and everything in it move.
            const QScrollBar *bar = kit->verticalScrollBar();
            const QWidget *content = kit->widget();
            // What the content needs, not what it was given: content shorter than the view
            // stretches to fill it.
            const int needs = !content         ? 0
                : content->hasHeightForWidth() ? content->heightForWidth(full.width())
                                               : content->minimumSizeHint().height();
            const bool barStays = bar->isVisible()
                || kit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                || needs <= shortened.height();
            // The reading starts in view still, and what of it the view shows stays whole in view,
            // unless it runs on past the view's foot anyway (read on by scrolling).
            const std::optional<QRect> line = readingLine();
            const std::optional<QRect> part = readingPart();
            const bool readingShows = line && part
                && (!full.intersects(*line) || shortened.contains(*line))
                && (part->bottom() > full.bottom() || shortened.contains(*part & full));
            // Where the room would hide them, the view, as the note first takes its room, scrolls
            // on by as much (scrolling moves nothing in its page), so long as the line stays in
            // view: standing over them instead, the note would hide what it asks to be read. Once
            // taken, the room stays while the person reads on, however they scroll.
            int lift = 0;
            bool readingClear = taken > 0 || readingShows;
            if (!readingClear && line && part && full.intersects(*line)) {
                const int foot = part->bottom() > full.bottom() ? line->bottom() : part->bottom();
                lift = std::min(foot - shortened.bottom(), line->top() - full.top());
                readingClear = lift > 0 && line->bottom() - lift <= shortened.bottom();
            }
            if (shortened.height() > 0 && barStays && (reading_ ? readingClear : hidesNone)) {
                kit->setRoomBelowView(this, strip);
                if (lift > 0) {
                    QScrollBar *scroll = kit->verticalScrollBar();
                    scroll->setValue(scroll->value() + lift);
                }
                const QRect now = kit->viewport()->geometry();
                standAt(QRect(QPoint(now.left() + pressNoteGap, now.bottom() + 1 + pressNoteGap),
                    QSize(std::max(1, now.width() - 2 * pressNoteGap), under.height())));
                return;
            }
        }
        // No room clear anywhere: where it hides no control nor what is left to read, the least
        // of the rest; else the least of what is left to read, then the fewest controls.
        giveRoomBack();
        view = area_ ? area_->viewport()->geometry() : host->rect();
        at = QRect(control_->mapTo(host, QPoint(0, 0)), control_->size());
        const QList<QRect> kept = keptClear(view, at, controls);
        QList<QRect> reading;
        if (const std::optional<QRect> part = readingPart())
            reading.append(*part);
        const auto covered = [](const QList<QRect> &rects, const QRect &spot) {
            qint64 area = 0;
            for (const QRect &rect : rects) {
                const QRect both = rect & spot;
                area += qint64(both.width()) * both.height();
            }
            return area;
        };
        const int x = noteX(view, at, width);
        QRect best(QPoint(x, at.bottom() + 1 + pressNoteGap), size);
        std::optional<std::tuple<qint64, qint64, qint64>> least;
        for (const int y : noteYs(view, at, size.height())) {
            const QRect spot(QPoint(x, y), size);
            // What it asks to be read first: hidden, the press could never be made.
            const std::tuple<qint64, qint64, qint64> cost{
                covered(reading, spot), covered(controls, spot), covered(kept, spot)};
            if (!least || cost < *least) {
                least = cost;
                best = spot;
            }
        }
        standAt(best);
    }

    // Where the reading starts (the first line not yet read), in the coordinates of what holds
    // the note; none where the press waits for no reading here.
    std::optional<QRect> readingLine() const
    {
        const QWidget *host = parentWidget();
        if (!reading_ || !reading_->text || reading_->text->window() != host->window())
            return std::nullopt;
        return inHost(host, reading_->text, reading_->line);
    }

    // What is left to read from there: down to the end of its text.
    std::optional<QRect> readingPart() const
    {
        const std::optional<QRect> line = readingLine();
        if (!line)
            return std::nullopt;
        const QRect text = inHost(parentWidget(), reading_->text, reading_->text->rect());
        return QRect(QPoint(text.left(), line->top()), text.bottomRight());
    }

    // Beside the control, where its row leaves room at its side and nothing kept is there.
    std::optional<QRect> besidePlace(const QRect &view, const QRect &at, const QList<QRect> &keep)
    {
        for (const bool right : {true, false}) {
            const int side = right ? view.right() - at.right() - 2 * pressNoteGap
                                   : at.left() - view.left() - 2 * pressNoteGap;
            const int narrow = std::min(pressNoteWidth, side);
            if (narrow < pressNoteNarrowest)
                continue;
            const QSize beside(narrow, heightAt(narrow));
            const int top = view.top() + pressNoteGap;
            const int y = std::clamp(
                at.top(), top, std::max(top, view.bottom() + 1 - beside.height() - pressNoteGap));
            const QRect there(
                QPoint(
                    right ? at.right() + 1 + pressNoteGap : at.left() - pressNoteGap - narrow, y),
                beside);
            if (view.contains(there) && hidesNothing(keep, there))
                return there;
        }
        return std::nullopt;
    }

    void standAt(const QRect &spot)
    {
        setGeometry(spot);
        if (isHidden())
            show();
        raise();
    }

    void giveRoomBack()
    {
        if (auto *kit = qobject_cast<TLScrollArea *>(area_.data()))
            kit->setRoomBelowView(this, 0);
    }

    QPointer<QWidget> control_;
    QPointer<QAbstractScrollArea> area_;
    std::optional<NoteReading> reading_;
    NoteFollows follows_;
    QList<QPointer<const QWidget>> keepClear_;
    std::function<bool()> stands_;
    // Until when its words stay up, their reason gone or not.
    qint64 readUntil_;
    QList<QPointer<QWidget>> watched_;
    TLLabel *label_;
    QTimer timer_;
    // Its reason went: it shows no more, whatever is asked of it before it is deleted.
    bool gone_ = false;
};

// The one note of each window: a refusal after it takes its place.
QHash<const QWidget *, QPointer<PressNote>> &pressNotes()
{
    static QHash<const QWidget *, QPointer<PressNote>> notes;
    return notes;
}

// The pane `control` scrolls in: the scroll area whose view holds it, nearest first.
QAbstractScrollArea *paneOf(const QWidget *control)
{
    for (QWidget *up = control->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(up->parentWidget());
        if (area && area->viewport() == up)
            return area;
    }
    return nullptr;
}

} // namespace

void refusalsLookAgain(bool act)
{
    // Asking a reason may look at the view, and a note leaving has what it uncovered looked at:
    // neither asks the notes again.
    static bool asking = false;
    if (asking)
        return;
    asking = true;
    const auto done = qScopeGuard([] { asking = false; });
    const QList<QPointer<PressNote>> notes = pressNotes().values();
    for (const QPointer<PressNote> &note : notes) {
        if (note)
            note->leaveIfGone(false, act);
    }
}

void showRefusal(QWidget *control, const QString &words, std::function<bool()> stands,
    const QList<const QWidget *> &keepClear, const std::optional<NoteReading> &reading,
    NoteFollows follows)
{
    if (!control || words.isEmpty() || !control->isVisible())
        return;
    QPointer<PressNote> &note = pressNotes()[control->window()];
    if (note)
        delete note.data();
    note = new PressNote(
        paneOf(control), control, words, std::move(stands), keepClear, reading, std::move(follows));
}

} // namespace tolvane::TLKeyboard::pressDetail
