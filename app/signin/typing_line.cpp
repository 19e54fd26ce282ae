/*
 * Types a list of messages one after another in a capsule, holding and erasing each in an endless
 * round. What is on show follows from the time since startedAt_: frame() turns it into a message,
 * a character count and a caret state, and untilChange() tells how long that lasts. On each tick
 * advance() repaints if the frame differs from the one last shown, then lets the ticker sleep
 * until the next change. Showing the widget or switching reduced motion starts the round anew.
 */
#include "app/signin/typing_line.h"

#include "app/design/appearance.h"
#include "app/design/font.h"
#include "app/design/intro_motion.h"
#include "app/signin/signin_style.h"
#include "core/util/graphemes.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace tolvane {

namespace {

const QString typingPrompt = QStringLiteral("\u203A_ ");
constexpr qreal typingPadding = 14;
constexpr qreal typingHeight = 34;
constexpr qreal typingCursorWidth = 8;
constexpr qreal typingCursorHeight = 15;
constexpr qreal typingCursorGap = 2;
constexpr qreal typingSmallestScale = 0.6;

// Counts what a reader sees as characters, not QChars, so an accented letter or emoji built from
// several is typed and erased whole; visibleText() cuts the text by the same units.
int typingLength(const QString &text)
{
    return int(Graphemes::count(text));
}

// Both runs have one step more than characters: the full text stands for a step before the hold,
// and the empty line for a step at the end. At 0.1 to type, 2 to hold and 0.05 to erase, three
// characters would take 0.4 + 2 + 0.2 = 2.6 seconds. An empty message still takes time, so the
// callers don't divide by a round of zero.
qreal typingCycle(int characters)
{
    return (characters + 1) * TypingLine::typeStep + TypingLine::hold
        + (characters + 1) * TypingLine::eraseStep;
}

} // namespace

TypingLine::TypingLine(QStringList lines, QWidget *parent)
    : QWidget(parent), lines_(std::move(lines)), ticker_(new IntroTicker(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    startedAt_ = IntroClock::now();
    ticker_->setRepaintsWidget(false);
    connect(ticker_, &IntroTicker::tick, this, &TypingLine::advance);
    connect(&TLAppearance::instance(), &TLAppearance::reduceMotionChanged, this, [this] {
        startedAt_ = IntroClock::now();
        syncMotion();
        setAccessibleName(currentMessage());
        update();
    });
    setAccessibleName(currentMessage());
}

QString TypingLine::longest(const QStringList &lines)
{
    QString found;
    int most = -1;
    for (const QString &line : lines) {
        if (const int length = typingLength(line); length > most) {
            most = length;
            found = line;
        }
    }
    return found;
}

TypingLine::Frame TypingLine::frame(const QStringList &lines, qreal t, bool reduceMotion)
{
    Frame out;
    if (lines.isEmpty())
        return out;
    if (reduceMotion) {
        out.count = typingLength(lines.front());
        return out;
    }
    t = std::max(t, qreal(0));
    out.caret = (qint64(std::floor(t / blink)) % 2) == 0;

    qreal round = 0;
    for (const QString &line : lines)
        round += typingCycle(typingLength(line));
    // With cycles of 3 and 4 seconds, t = 12 leaves one round of 7 behind, so index starts at 2
    // with 5 seconds left; the first message uses up 3 and index becomes 3. It isn't wrapped:
    // callers take it modulo the list size, here 3 % 2 = 1, the second message.
    const qint64 rounds = qint64(std::floor(t / round));
    qreal left = t - qreal(rounds) * round;
    out.index = int(rounds * lines.size());
    for (const QString &line : lines) {
        const int n = typingLength(line);
        const qreal cycle = typingCycle(n);
        if (left >= cycle) {
            left -= cycle;
            ++out.index;
            continue;
        }
        const qreal typing = (n + 1) * typeStep;
        if (left < typing) {
            out.count = std::min(n, int(std::floor(left / typeStep)));
        } else if (left < typing + hold) {
            out.count = n;
        } else {
            const int erased = int(std::floor((left - typing - hold) / eraseStep));
            out.count = std::max(0, n - erased);
        }
        break;
    }
    return out;
}

qreal TypingLine::untilChange(const QStringList &lines, qreal t)
{
    t = std::max(t, qreal(0));
    const qreal nextBlink = (std::floor(t / blink) + 1) * blink - t;
    if (lines.isEmpty())
        return nextBlink;
    qreal round = 0;
    for (const QString &line : lines)
        round += typingCycle(typingLength(line));
    qreal left = t - std::floor(t / round) * round;
    for (const QString &line : lines) {
        const int n = typingLength(line);
        const qreal cycle = typingCycle(n);
        if (left >= cycle) {
            left -= cycle;
            continue;
        }
        const qreal typing = (n + 1) * typeStep;
        const int typed = int(std::floor(left / typeStep));
        qreal next = cycle - left; // the next message
        if (left < typing && typed < n) {
            next = (typed + 1) * typeStep - left;
        } else if (left < typing + hold) {
            // Typed in full: the first character to go is the next change.
            if (n > 0)
                next = typing + hold + eraseStep - left;
        } else {
            const int erased = int(std::floor((left - typing - hold) / eraseStep));
            if (erased < n)
                next = typing + hold + (erased + 1) * eraseStep - left;
        }
        return std::min(next, nextBlink);
    }
    // Reached only when rounding leaves `left` at or past the end of the last cycle; the next
    // blink then sets the wait.
    return nextBlink;
}

TypingLine::Frame TypingLine::currentFrame() const
{
    return frame(lines_, IntroClock::now() - startedAt_, TLAppearance::reduceMotion());
}

QString TypingLine::currentMessage() const
{
    if (lines_.isEmpty())
        return {};
    return lines_.at(currentFrame().index % lines_.size());
}

QString TypingLine::visibleText() const
{
    if (lines_.isEmpty())
        return {};
    const Frame f = currentFrame();
    const QStringList characters = Graphemes::split(lines_.at(f.index % lines_.size()));
    return characters.mid(0, f.count).join(QString());
}

QFont TypingLine::pillFont() const
{
    return TLFont::of(SignInStyle::typingLine);
}

qreal TypingLine::naturalTextWidth() const
{
    return QFontMetricsF(pillFont())
        .horizontalAdvance(typingPrompt + longest(lines_) + QStringLiteral("  "));
}

QSize TypingLine::sizeHint() const
{
    return {int(std::ceil(naturalTextWidth() + 2 * typingPadding)), int(typingHeight)};
}

QSize TypingLine::minimumSizeHint() const
{
    return {int(std::ceil(naturalTextWidth() * typingSmallestScale + 2 * typingPadding)),
        int(typingHeight)};
}

// Resets the interval too, as advance() may have left a long one. The ticker doesn't run for an
// empty list, which advance() relies on when it takes the index modulo the list size.
void TypingLine::syncMotion()
{
    ticker_->setIntervalMs(IntroTicker::restIntervalMs);
    ticker_->setRunning(isVisible() && !lines_.isEmpty() && !TLAppearance::reduceMotion());
}

void TypingLine::advance()
{
    const qreal t = IntroClock::now() - startedAt_;
    const Frame now = frame(lines_, t, TLAppearance::reduceMotion());
    if (const QString message = lines_.at(now.index % lines_.size()); accessibleName() != message)
        setAccessibleName(message);
    // paintEvent() sets shown_ as well, so a frame already painted for another reason isn't
    // painted again.
    if (!(now == shown_)) {
        shown_ = now;
        // Only the pill's inside changes.
        update(pillRect().toAlignedRect());
    }
    // Asleep until the next change, and awake with the rest of what keeps moving.
    ticker_->setIntervalMs(
        std::max(IntroTicker::restIntervalMs, int(std::ceil(untilChange(lines_, t) * 1000))));
}

QRectF TypingLine::pillRect() const
{
    // The pill keeps its natural width when it can and otherwise the width it is given.
    const qreal pillWidth = std::min(qreal(width()), naturalTextWidth() + 2 * typingPadding);
    return QRectF(
        (width() - pillWidth) / 2, (height() - typingHeight) / 2, pillWidth, typingHeight);
}

void TypingLine::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back on screen, it starts again at the first message.
    startedAt_ = IntroClock::now();
    setAccessibleName(currentMessage());
    syncMotion();
}

void TypingLine::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Qt clears isVisible() before it sends this event, so syncMotion() stops the ticker here.
    syncMotion();
}

void TypingLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF pill = pillRect();
    // The capsule stays; only the text in it moves.
    painter.drawPixmap(
        QPointF(), capsule_.picture(size(), devicePixelRatioF(), [pill](QPainter &capsule) {
            capsule.setRenderHint(QPainter::Antialiasing);
            const qreal radius = typingHeight / 2;
            QPainterPath shape;
            shape.addRoundedRect(pill, radius, radius);
            capsule.fillPath(shape, TL::brand::at(TL::brand::shade, 0.35));
            QPainterPath edge;
            edge.addRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
            capsule.strokePath(edge, QPen(TL::brand::at(TL::brand::light, 0.10), 1));
        }));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // One line, shrinking to at most 0.6 of its size before it would be cut.
    QFont font = pillFont();
    const qreal room = pill.width() - 2 * typingPadding;
    const qreal natural = naturalTextWidth();
    // In a pill 250 wide the room is 222; against a natural width of 300 the scale is 0.74, and a
    // 14 pixel font becomes 10, rounded down to stay within the room. At 0.6 the shrinking stops,
    // and the clip below cuts what still doesn't fit.
    if (natural > room && natural > 0) {
        const qreal scale = std::max(typingSmallestScale, room / natural);
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * scale))));
    }
    painter.setFont(font);
    painter.setClipRect(pill.adjusted(typingPadding / 2, 0, -typingPadding / 2, 0));
    const QFontMetricsF metrics(font);
    // Puts the middle of the text line on the pill's: with an ascent of 11 and a descent of 3, the
    // baseline lies 4 below the centre.
    const qreal baseline = pill.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    qreal x = pill.left() + typingPadding;

    const Frame f = currentFrame();
    shown_ = f;
    painter.setPen(TL::brand::at(TL::brand::tealLight));
    painter.drawText(QPointF(x, baseline), typingPrompt);
    x += metrics.horizontalAdvance(typingPrompt);
    const QString shown = visibleText();
    painter.setPen(TL::brand::at(TL::brand::periwinkle));
    painter.drawText(QPointF(x, baseline), shown);
    x += metrics.horizontalAdvance(shown) + typingCursorGap;
    if (f.caret) {
        painter.fillRect(QRectF(x, pill.center().y() - typingCursorHeight / 2, typingCursorWidth,
                             typingCursorHeight),
            TL::brand::at(TL::brand::lavender));
    }
}

} // namespace tolvane
