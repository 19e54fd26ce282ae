#pragma once

// What was drawn as text, not what a model says will be: a paint device that keeps each run of
// characters a painter draws (where its baseline starts, its width and its characters, in
// logical order) instead of pixels. A widget rendered into it shows which of its characters were
// painted, on which line and where.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <map>
#include <memory>

namespace tolvane::test {

struct DrawnRun {
    QPointF at; // the left end of its baseline, in the device's coordinates
    qreal width;
    QString text;
};

class DrawnText : public QPaintDevice {
public:
    explicit DrawnText(QSize size) : size_(size), engine_(std::make_unique<Engine>(this)) { }
    ~DrawnText() override = default;

    QPaintEngine *paintEngine() const override { return engine_.get(); }
    const QList<DrawnRun> &runs() const { return runs_; }
    // The characters drawn on each baseline, top to bottom, each line's runs left to right.
    QList<QString> lines() const
    {
        std::map<qreal, std::map<qreal, QString>> byLine;
        for (const DrawnRun &run : runs_)
            byLine[run.at.y()][run.at.x()] += run.text;
        QList<QString> lines;
        for (const auto &[y, line] : byLine) {
            QString text;
            for (const auto &[x, piece] : line)
                text += piece;
            lines.append(text);
        }
        return lines;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return 1 << 24;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(DrawnText *device) : QPaintEngine(AllFeatures), device_(device) { }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &changed) override
        {
            if (changed.state() & DirtyTransform)
                transform_ = changed.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
        void drawPath(const QPainterPath &) override { }
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            device_->runs_.append({transform_.map(at), item.width(), item.text()});
        }
        Type type() const override { return User; }

    private:
        DrawnText *device_;
        QTransform transform_;
    };

    QSize size_;
    std::unique_ptr<Engine> engine_;
    QList<DrawnRun> runs_;
};

// What `widget` draws of its text, spaces left out, and how far right its farthest character
// reaches in its own coordinates (in its font): a text cut, or drawn past its room, shows in one.
struct DrawnReach {
    QString characters;
    qreal farthest = 0;
};

inline DrawnReach drawnReach(QWidget &widget)
{
    DrawnText drawn(widget.size());
    widget.render(&drawn);
    DrawnReach reach;
    const QFontMetricsF metrics(widget.font());
    for (const DrawnRun &run : drawn.runs()) {
        const QString text = run.text.trimmed();
        reach.characters += text;
        reach.farthest = std::max(reach.farthest, run.at.x() + metrics.horizontalAdvance(text));
    }
    reach.characters.remove(u' ');
    return reach;
}

} // namespace tolvane::test
