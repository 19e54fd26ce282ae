#include "app/design/intro_motion.h"

#include "app/design/card.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

#include <cmath>
#include <numbers>

namespace tolvane {

namespace IntroClock {

namespace {

struct IntroClockState {
    QElapsedTimer timer;
    qreal skipped = 0;
};

IntroClockState &introClockState()
{
    static IntroClockState state = [] {
        IntroClockState made;
        made.timer.start();
        return made;
    }();
    return state;
}

} // namespace

qreal now()
{
    IntroClockState &state = introClockState();
    return qreal(state.timer.nsecsElapsed()) / 1e9 + state.skipped;
}

void skip(qreal seconds)
{
    introClockState().skipped += seconds;
}

} // namespace IntroClock

namespace {

// The envelope of an underdamped spring, or the critically damped one's.
qreal introSpringEnvelope(qreal t, qreal response, qreal damping)
{
    const qreal omega = 2 * std::numbers::pi / response;
    const qreal decay = std::min(damping, qreal(1)) * omega;
    return std::exp(-decay * t) * (1 + decay * t);
}

} // namespace

qreal introSpring(qreal t, qreal response, qreal damping)
{
    if (t <= 0)
        return 0;
    const qreal omega = 2 * std::numbers::pi / response;
    if (damping >= 1) {
        // Critically damped (an overdamped spring is not used here).
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    }
    const qreal decay = damping * omega;
    const qreal damped = omega * std::sqrt(1 - damping * damping);
    return 1
        - std::exp(-decay * t) * (std::cos(damped * t) + decay / damped * std::sin(damped * t));
}

bool introSpringSettled(qreal t, qreal response, qreal damping)
{
    return t > 0 && introSpringEnvelope(t, response, damping) < 1e-3;
}

namespace {

// What the frame clock runs on when a test hands one in.
struct IntroHandClock {
    async::Clock *clock = nullptr;
    std::function<qint64()> nowMs;
};

IntroHandClock &introHandClock()
{
    static IntroHandClock hand;
    return hand;
}

} // namespace

// The one timer behind every ticker: it wakes at the earliest frame any running ticker is due
// for and gives a tick to every ticker due by then.
class IntroFrameClock : public QObject {
public:
    // Made with the first running ticker; it ends with the application.
    static IntroFrameClock &instance()
    {
        if (!made())
            made() = new IntroFrameClock(QCoreApplication::instance());
        return *made();
    }
    static bool exists() { return !made().isNull(); }

    void add(IntroTicker *ticker)
    {
        if (!tickers_.contains(ticker))
            tickers_.append(ticker);
        reschedule();
    }

    void remove(IntroTicker *ticker)
    {
        tickers_.removeAll(ticker);
        reschedule();
    }

    void reschedule()
    {
        if (firing_)
            return;
        // A wake-up asked of a hand-moved clock cannot be taken back: a newer one outdates it.
        const quint64 turn = ++turn_;
        if (tickers_.isEmpty()) {
            timer_.stop();
            return;
        }
        qint64 next = tickers_.front()->dueMs();
        for (const IntroTicker *ticker : std::as_const(tickers_))
            next = std::min(next, ticker->dueMs());
        const int delay = int(std::max<qint64>(0, next - IntroTicker::clockMs()));
        if (async::Clock *hand = introHandClock().clock) {
            timer_.stop();
            hand->after(delay, this, [this, turn] {
                if (turn == turn_)
                    fire();
            });
            return;
        }
        timer_.start(delay);
    }

private:
    explicit IntroFrameClock(QObject *parent) : QObject(parent)
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &IntroFrameClock::fire);
    }

    void fire()
    {
        // A timer may wake a little early: what falls due within half a frame comes now.
        const qint64 now = IntroTicker::clockMs();
        QList<QPointer<IntroTicker>> due;
        for (IntroTicker *ticker : std::as_const(tickers_)) {
            if (ticker->dueMs() <= now + IntroTicker::frameIntervalMs / 2)
                due.append(ticker);
        }
        firing_ = true;
        for (const QPointer<IntroTicker> &ticker : std::as_const(due)) {
            // A tick may stop or delete another ticker.
            if (ticker && ticker->isRunning())
                ticker->fire(now);
        }
        firing_ = false;
        reschedule();
    }

    static QPointer<IntroFrameClock> &made()
    {
        static QPointer<IntroFrameClock> clock;
        return clock;
    }

    QList<IntroTicker *> tickers_;
    QTimer timer_;
    quint64 turn_ = 0;
    bool firing_ = false;
};

IntroTicker::IntroTicker(QWidget *widget)
    : QObject(widget), widget_(widget), onScreen_(widget->isVisible())
{
    // Minimising a window sends its widgets spontaneous hide events and leaves them visible;
    // restoring it, show events.
    widget->installEventFilter(this);
}

IntroTicker::~IntroTicker()
{
    if (running_ && IntroFrameClock::exists())
        IntroFrameClock::instance().remove(this);
}

void IntroTicker::useClock(async::Clock *clock, std::function<qint64()> nowMs)
{
    introHandClock() = {clock, clock ? std::move(nowMs) : std::function<qint64()>()};
}

qint64 IntroTicker::clockMs()
{
    if (const IntroHandClock &hand = introHandClock(); hand.clock && hand.nowMs)
        return hand.nowMs();
    static const QElapsedTimer started = [] {
        QElapsedTimer made;
        made.start();
        return made;
    }();
    return started.elapsed();
}

void IntroTicker::setIntervalMs(int ms)
{
    intervalMs_ = std::max(ms, frameIntervalMs);
    if (running_) {
        schedule(clockMs());
        IntroFrameClock::instance().reschedule();
    }
}

void IntroTicker::schedule(qint64 now)
{
    // On the shared grid, so that frames due together come together: the first grid point
    // from half a frame before `now + interval` (a tick comes a little after its grid point).
    // Slower tickers keep to every other point.
    const qint64 grid = intervalMs_ >= restIntervalMs ? restIntervalMs : frameIntervalMs;
    const qint64 due = now + intervalMs_ - frameIntervalMs / 2;
    dueMs_ = (due + grid - 1) / grid * grid;
}

void IntroTicker::fire(qint64 now)
{
    schedule(now);
    emit tick();
    // Also after a tick that stopped it: that frame is the last one.
    if (repaints_)
        widget_->update();
}

bool IntroTicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget_) {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            onScreen_ = event->type() == QEvent::Show;
            sync();
        }
    }
    return QObject::eventFilter(watched, event);
}

void IntroTicker::setRunning(bool running)
{
    wanted_ = running;
    sync();
}

void IntroTicker::sync()
{
    const bool running = wanted_ && onScreen_;
    if (running == running_)
        return;
    running_ = running;
    if (running) {
        schedule(clockMs());
        IntroFrameClock::instance().add(this);
    } else {
        IntroFrameClock::instance().remove(this);
    }
}

const QPixmap &IntroPicture::picture(
    const QSize &size, qreal ratio, const std::function<void(QPainter &)> &paint)
{
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    if (!pixmap_.isNull() && pixmap_.size() == pixels && pixmap_.devicePixelRatio() == ratio)
        return pixmap_;
    QPixmap made(pixels.expandedTo(QSize(1, 1)));
    made.setDevicePixelRatio(ratio);
    made.fill(Qt::transparent);
    QPainter painter(&made);
    paint(painter);
    painter.end();
    pixmap_ = made;
    return pixmap_;
}

namespace {

// Three box blurs of the alpha channel come close to a Gaussian of the same reach.
void introBlurAlpha(QImage &image, int radius)
{
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    QList<int> line(std::max(w, h));
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 1; horizontal >= 0; --horizontal) {
            const int outer = horizontal ? h : w;
            const int inner = horizontal ? w : h;
            for (int o = 0; o < outer; ++o) {
                const auto alphaAt = [&](int i) -> uchar & {
                    const int x = horizontal ? i : o;
                    const int y = horizontal ? o : i;
                    return image.scanLine(y)[x * 4 + 3];
                };
                for (int i = 0; i < inner; ++i)
                    line[i] = alphaAt(i);
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += (i >= 0 && i < inner) ? line[i] : 0;
                const int span = 2 * radius + 1;
                for (int i = 0; i < inner; ++i) {
                    alphaAt(i) = uchar(sum / span);
                    const int leaving = i - radius;
                    const int entering = i + radius + 1;
                    sum -= (leaving >= 0 && leaving < inner) ? line[leaving] : 0;
                    sum += (entering >= 0 && entering < inner) ? line[entering] : 0;
                }
            }
        }
    }
}

} // namespace

QPixmap introShadow(
    const QSizeF &shape, qreal radius, const QColor &color, qreal blur, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> made;
    const QString key = QStringLiteral("%1x%2 r%3 %4 b%5 @%6")
                            .arg(shape.width())
                            .arg(shape.height())
                            .arg(radius)
                            .arg(color.name(QColor::HexArgb))
                            .arg(blur)
                            .arg(devicePixelRatio);
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;

    const QSizeF full(shape.width() + 2 * blur, shape.height() + 2 * blur);
    QImage image((full * devicePixelRatio).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.fillPath(tlRoundedRect(QRectF(QPointF(blur, blur), shape), radius),
            TL::brand::at(TL::brand::shade));
    }
    // A shadow's radius reaches about two standard deviations; a box of a third of it, three
    // times over, spreads about as far.
    introBlurAlpha(image, int(std::lround(blur * devicePixelRatio / 3)));
    // Colour the blurred alpha.
    QImage tinted(image.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter painter(&tinted);
        painter.drawImage(0, 0, image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(tinted);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    if (made.size() > 32)
        made.clear();
    made.insert(key, pixmap);
    return pixmap;
}

} // namespace tolvane
