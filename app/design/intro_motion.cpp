#include "app/design/intro_motion.h"

#include "app/design/card.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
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

IntroTicker::IntroTicker(QWidget *widget) : QObject(widget)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(frameIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this, widget] {
        emit tick();
        widget->update();
    });
}

void IntroTicker::setRunning(bool running)
{
    if (running == timer_.isActive())
        return;
    if (running)
        timer_.start();
    else
        timer_.stop();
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
