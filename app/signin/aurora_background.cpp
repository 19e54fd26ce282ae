#include "app/signin/aurora_background.h"

#include "app/design/appearance.h"
#include "app/design/intro_motion.h"

#include <QtCore/QDateTime>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>

#include <cmath>

namespace tolvane {

namespace {

constexpr qreal auroraDotPitch = 22;
constexpr qreal auroraDotStart = 11;
constexpr qreal auroraDotDiameter = 1.8;
// The blobs are soft enough to be drawn at a quarter of the resolution and scaled up unseen.
constexpr qreal auroraBlobScale = 0.25;
// A blob's centre drifts at most about 2% of the window's width a second, and its colour fades
// over half the window: a step of half a second changes a pixel by a few levels at most, about
// as much as a tenth of a second does, while each frame repaints the whole window.
constexpr int auroraFrameIntervalMs = 500;

struct AuroraBlob {
    const TLColor *color;
    qreal opacity;
    qreal diameter; // times the longer side
};

const AuroraBlob auroraBlobs[3] = {
    {&TL::brand::indigo, 0.55, 0.9},
    {&TL::brand::violet, 0.35, 0.7},
    {&TL::brand::teal, 0.32, 0.75},
};

void auroraPaintBlobs(QPainter &painter, const QSizeF &size, qreal t)
{
    painter.fillRect(QRectF(QPointF(), size), TL::brand::at(TL::brand::backdrop));
    const qreal longer = std::max(size.width(), size.height());
    painter.setPen(Qt::NoPen);
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    for (int i = 0; i < 3; ++i) {
        const AuroraBlob &blob = auroraBlobs[i];
        const QPointF centre = AuroraBackground::blobCentre(i, size, t);
        const qreal radius = blob.diameter * longer / 2;
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, TL::brand::at(*blob.color, blob.opacity));
        gradient.setColorAt(1, TL::brand::at(*blob.color, 0));
        painter.setBrush(gradient);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// The darkening towards the edges, black of growing opacity.
void auroraPaintVignette(QPainter &painter, const QSizeF &size)
{
    const qreal longer = std::max(size.width(), size.height());
    const qreal shorter = std::min(size.width(), size.height());
    const qreal outer = 0.85 * longer;
    if (outer <= 0)
        return;
    QRadialGradient vignette(QPointF(size.width() / 2, size.height() / 2), outer);
    vignette.setColorAt(
        std::clamp(0.35 * shorter / outer, qreal(0), qreal(1)), TL::brand::at(TL::brand::shade, 0));
    vignette.setColorAt(1, TL::brand::at(TL::brand::shade, 0.75));
    painter.fillRect(QRectF(QPointF(), size), vignette);
}

// The vignette's opacity at a point, as auroraPaintVignette's gradient spreads it.
class AuroraVignette {
public:
    explicit AuroraVignette(const QSizeF &size)
        : centre_(size.width() / 2, size.height() / 2),
          outer_(0.85 * std::max(size.width(), size.height())),
          start_(outer_ > 0 ? std::clamp(
                     0.35 * std::min(size.width(), size.height()) / outer_, qreal(0), qreal(1))
                            : 1),
          edge_(TL::brand::at(TL::brand::shade, 0.75).alphaF())
    { }

    qreal alphaAt(const QPointF &point) const
    {
        if (outer_ <= 0)
            return 0;
        const QPointF d = point - centre_;
        const qreal along = std::sqrt(d.x() * d.x() + d.y() * d.y()) / outer_;
        if (along <= start_)
            return 0;
        if (along >= 1 || start_ >= 1)
            return edge_;
        return edge_ * (along - start_) / (1 - start_);
    }

private:
    QPointF centre_;
    qreal outer_;
    qreal start_;
    qreal edge_;
};

// The still layers over the blobs: the dots at 22% and the vignette.
void auroraPaintOverlay(QPainter &painter, const QSizeF &size)
{
    painter.save();
    painter.setOpacity(0.22);
    DotGrid::paint(painter, size);
    painter.restore();
    auroraPaintVignette(painter, size);
}

} // namespace

DotGrid::DotGrid(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QList<QPointF> DotGrid::centres(const QSizeF &size)
{
    QList<QPointF> out;
    for (qreal y = auroraDotStart; y < size.height(); y += auroraDotPitch) {
        for (qreal x = auroraDotStart; x < size.width(); x += auroraDotPitch)
            out.append(QPointF(x, y));
    }
    return out;
}

void DotGrid::paint(QPainter &painter, const QSizeF &size)
{
    if (size.height() <= auroraDotStart || size.width() <= auroraDotStart)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal half = auroraDotDiameter / 2;
    for (qreal y = auroraDotStart; y < size.height(); y += auroraDotPitch) {
        painter.setBrush(TL::brand::at(TL::brand::light, (1 - y / size.height()) * 0.5));
        for (qreal x = auroraDotStart; x < size.width(); x += auroraDotPitch)
            painter.drawEllipse(QRectF(x - half, y - half, auroraDotDiameter, auroraDotDiameter));
    }
    painter.restore();
}

void DotGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, size());
}

AuroraBackground::AuroraBackground(QWidget *parent)
    : QWidget(parent), ticker_(new IntroTicker(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ticker_->setIntervalMs(auroraFrameIntervalMs);
    ticker_->setRepaintsWidget(false);
    connect(ticker_, &IntroTicker::tick, this, &AuroraBackground::advance);
    connect(&TLAppearance::instance(), &TLAppearance::reduceMotionChanged, this, [this] {
        stale_ = true;
        syncMotion();
        update();
    });
}

qreal AuroraBackground::referenceTime()
{
    // 1 January 2001, 00:00 UTC, in seconds since 1970.
    constexpr qint64 referenceEpoch = 978307200;
    return qreal(QDateTime::currentMSecsSinceEpoch()) / 1000 - qreal(referenceEpoch);
}

QPointF AuroraBackground::blobCentre(int blob, const QSizeF &size, qreal t)
{
    const qreal w = size.width();
    const qreal h = size.height();
    switch (blob) {
    case 0:
        return {w * (0.25 + 0.12 * std::sin(t / 7)), h * (0.18 + 0.06 * std::cos(t / 9))};
    case 1:
        return {w * (0.85 + 0.10 * std::cos(t / 8)), h * (0.42 + 0.08 * std::sin(t / 11))};
    default:
        return {w * (0.35 + 0.14 * std::sin(t / 10 + 1)), h * (0.95 + 0.05 * std::cos(t / 6))};
    }
}

void AuroraBackground::paint(QPainter &painter, const QSizeF &size, qreal t)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    auroraPaintBlobs(painter, size, t);
    auroraPaintOverlay(painter, size);
    painter.restore();
}

void AuroraBackground::setFrozenTime(std::optional<qreal> t)
{
    frozen_ = t;
    stale_ = true;
    syncMotion();
    update();
}

void AuroraBackground::syncMotion()
{
    ticker_->setRunning(isVisible() && !frozen_ && !TLAppearance::reduceMotion());
}

void AuroraBackground::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back on screen, the picture catches up with the clock.
    stale_ = true;
    syncMotion();
}

void AuroraBackground::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    syncMotion();
}

qreal AuroraBackground::clockTime() const
{
    return frozen_ ? *frozen_ : TLAppearance::reduceMotion() ? 0 : referenceTime();
}

void AuroraBackground::advance()
{
    makeBlobs(clockTime());
    update();
}

void AuroraBackground::paintEvent(QPaintEvent *event)
{
    if (size().isEmpty())
        return;
    if (stale_ || blobsSize_ != size())
        makeBlobs(clockTime());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Only what needs repainting, one rectangle at a time (a rectangle clip keeps the raster
    // engine on its fast paths): a piece in front that moves costs its own area.
    for (const QRect &part : event->region()) {
        painter.setClipRect(part);
        painter.drawImage(QRectF(rect()), blobs_);
        paintDots(painter, part);
    }
}

void AuroraBackground::paintDots(QPainter &painter, const QRect &part)
{
    // The dots are drawn one by one from a single dot's picture, dimmed where the vignette
    // darkens, rather than kept as a layer the size of the window.
    const QSizeF full = size();
    if (full.height() <= auroraDotStart || full.width() <= auroraDotStart)
        return;
    const qreal ratio = devicePixelRatioF();
    if (dot_.isNull() || dot_.devicePixelRatio() != ratio) {
        const qreal side = std::ceil(auroraDotDiameter) + 2;
        QImage made((QSizeF(side, side) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        made.setDevicePixelRatio(ratio);
        made.fill(Qt::transparent);
        QPainter layer(&made);
        layer.setRenderHint(QPainter::Antialiasing);
        layer.setPen(Qt::NoPen);
        layer.setBrush(TL::brand::at(TL::brand::light));
        layer.drawEllipse(
            QPointF(side / 2, side / 2), auroraDotDiameter / 2, auroraDotDiameter / 2);
        layer.end();
        dot_ = made;
    }
    const qreal half = dot_.deviceIndependentSize().width() / 2;
    const AuroraVignette vignette(full);
    const auto first = [](qreal from) {
        return std::max(0.0, std::ceil((from - auroraDotStart) / auroraDotPitch));
    };
    for (qreal row = first(part.top() - half);; ++row) {
        const qreal y = auroraDotStart + row * auroraDotPitch;
        if (y >= full.height() || y - half > part.bottom() + 1)
            break;
        // As DotGrid draws them: half strength at the top, nothing at the bottom, at 22%.
        const qreal rowOpacity = (1 - y / full.height()) * 0.5 * 0.22;
        for (qreal column = first(part.left() - half);; ++column) {
            const qreal x = auroraDotStart + column * auroraDotPitch;
            if (x >= full.width() || x - half > part.right() + 1)
                break;
            painter.setOpacity(rowOpacity * (1 - vignette.alphaAt(QPointF(x, y))));
            painter.drawImage(QPointF(x - half, y - half), dot_);
        }
    }
    painter.setOpacity(1);
}

void AuroraBackground::makeBlobs(qreal t)
{
    const QSizeF full = size();
    const QSize small = (full * auroraBlobScale).toSize().expandedTo(QSize(1, 1));
    if (blobs_.size() != small)
        blobs_ = QImage(small, QImage::Format_RGB32);
    QPainter layer(&blobs_);
    layer.setRenderHint(QPainter::Antialiasing);
    layer.scale(qreal(small.width()) / full.width(), qreal(small.height()) / full.height());
    auroraPaintBlobs(layer, full, t);
    auroraPaintVignette(layer, full);
    layer.end();
    blobsSize_ = size();
    frameTime_ = t;
    stale_ = false;
}

} // namespace tolvane
