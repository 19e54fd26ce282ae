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
// The blobs move a couple of points a second at most: ten frames a second are smooth enough,
// within the thirty allowed, and cost a third.
constexpr int auroraFrameIntervalMs = 100;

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

// The still layers over the blobs: the dots at 22% and the vignette.
void auroraPaintOverlay(QPainter &painter, const QSizeF &size)
{
    painter.save();
    painter.setOpacity(0.22);
    DotGrid::paint(painter, size);
    painter.restore();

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
    connect(&TLAppearance::instance(), &TLAppearance::reduceMotionChanged, this, [this] {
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
    syncMotion();
}

void AuroraBackground::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    syncMotion();
}

void AuroraBackground::paintEvent(QPaintEvent *event)
{
    if (size().isEmpty())
        return;
    const qreal t = frozen_ ? *frozen_ : TLAppearance::reduceMotion() ? 0 : referenceTime();
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawPixmap(dirty, frame(t),
        QRectF(QPointF(dirty.topLeft()) * devicePixelRatioF(),
            QSizeF(dirty.size()) * devicePixelRatioF())
            .toRect());
}

const QPixmap &AuroraBackground::frame(qreal t)
{
    const QSizeF full = size();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (full * ratio).toSize();
    const qreal step = auroraFrameIntervalMs / 1000.0 * 0.9;
    if (!frame_.isNull() && frame_.size() == pixels && std::abs(t - frameTime_) < step)
        return frame_;
    frameTime_ = t;

    // The dots and the vignette do not move: drawn once per size.
    if (overlay_.isNull() || overlay_.size() != pixels) {
        QPixmap made(pixels);
        made.setDevicePixelRatio(ratio);
        made.fill(Qt::transparent);
        QPainter layer(&made);
        layer.setRenderHint(QPainter::Antialiasing);
        auroraPaintOverlay(layer, full);
        layer.end();
        overlay_ = made;
    }
    // The blobs at a quarter of the resolution, scaled up smoothly.
    const QSize small = (full * auroraBlobScale).toSize().expandedTo(QSize(1, 1));
    QImage blobs(small, QImage::Format_RGB32);
    {
        QPainter layer(&blobs);
        layer.setRenderHint(QPainter::Antialiasing);
        layer.scale(qreal(small.width()) / full.width(), qreal(small.height()) / full.height());
        auroraPaintBlobs(layer, full, t);
    }
    QPixmap made(pixels);
    made.setDevicePixelRatio(ratio);
    QPainter painter(&made);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(), full), blobs);
    painter.drawPixmap(QPointF(), overlay_);
    painter.end();
    frame_ = made;
    return frame_;
}

} // namespace tolvane
