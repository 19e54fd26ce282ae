#include "app/signin/typing_line.h"

#include "app/design/appearance.h"
#include "app/design/font.h"
#include "app/signin/intro_motion.h"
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

int typingLength(const QString &text)
{
    return int(graphemes::count(text));
}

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
    connect(ticker_, &IntroTicker::tick, this, [this] {
        if (const QString message = currentMessage(); accessibleName() != message)
            setAccessibleName(message);
    });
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
    const QStringList characters = graphemes::split(lines_.at(f.index % lines_.size()));
    return characters.mid(0, f.count).join(QString());
}

QFont TypingLine::pillFont() const
{
    return TLFont::font(13, QFont::Medium, TLFont::Design::monospaced);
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

void TypingLine::syncMotion()
{
    ticker_->setRunning(isVisible() && !lines_.isEmpty() && !TLAppearance::reduceMotion());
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
    syncMotion();
}

void TypingLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The pill keeps its natural width when it can and otherwise the width it is given.
    const qreal pillWidth = std::min(qreal(width()), naturalTextWidth() + 2 * typingPadding);
    const QRectF pill(
        (width() - pillWidth) / 2, (height() - typingHeight) / 2, pillWidth, typingHeight);
    const qreal radius = typingHeight / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(pill, radius, radius);
    painter.fillPath(capsule, IntroColor::at(IntroColor::black, 0.35));
    QPainterPath edge;
    edge.addRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.strokePath(edge, QPen(IntroColor::at(IntroColor::white, 0.10), 1));

    // One line, shrinking to at most 0.6 of its size before it would be cut.
    QFont font = pillFont();
    const qreal room = pill.width() - 2 * typingPadding;
    const qreal natural = naturalTextWidth();
    if (natural > room && natural > 0) {
        const qreal scale = std::max(typingSmallestScale, room / natural);
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * scale))));
    }
    painter.setFont(font);
    painter.setClipRect(pill.adjusted(typingPadding / 2, 0, -typingPadding / 2, 0));
    const QFontMetricsF metrics(font);
    const qreal baseline = pill.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    qreal x = pill.left() + typingPadding;

    const Frame f = currentFrame();
    painter.setPen(IntroColor::at(IntroColor::tealLight));
    painter.drawText(QPointF(x, baseline), typingPrompt);
    x += metrics.horizontalAdvance(typingPrompt);
    const QString shown = visibleText();
    painter.setPen(IntroColor::at(IntroColor::periwinkle));
    painter.drawText(QPointF(x, baseline), shown);
    x += metrics.horizontalAdvance(shown) + typingCursorGap;
    if (f.caret) {
        painter.fillRect(QRectF(x, pill.center().y() - typingCursorHeight / 2, typingCursorWidth,
                             typingCursorHeight),
            IntroColor::at(IntroColor::lavender));
    }
}

} // namespace tolvane
