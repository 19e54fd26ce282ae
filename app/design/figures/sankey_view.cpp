#include "app/design/figures/sankey_view.h"

#include "app/design/appearance.h"
#include "app/design/card.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/text_size.h"
#include "app/design/texts.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

namespace tolvane {

namespace {

constexpr int sankeyCanvasHeight = 262;
// The least width, at the standard text size, at which the three columns and their labels still
// read apart; narrower, the card scrolls sideways. Low enough that the smallest window shows the
// whole card, padding included, at every text size.
constexpr int sankeyCanvasWidth = 250;
// Between captions that meet where the card is narrow.
constexpr int sankeyCaptionGap = 8;

class SankeyCanvas : public QWidget {
public:
    SankeyCanvas(const SankeyFlow &flow, QWidget *parent)
        : QWidget(parent),
          flow_(flow),
          labelFont_(TLFont::font(12.5)),
          totalFont_(TLFont::font(11.5, QFont::Normal, TLFont::Design::monospaced))
    {
        setFixedHeight(sankeyCanvasHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        return QSize(TextSize::scaled(sankeyCanvasWidth), sankeyCanvasHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // On screen the diagram is drawn once per size and scheme and kept: its translucent
        // bands cost milliseconds to fill, and the page around it repaints while it is built.
        // Printed, it is drawn as shapes.
        if (painter.paintEngine()->type() != QPaintEngine::Raster) {
            paintDiagram(painter);
            return;
        }
        const qreal ratio = painter.device()->devicePixelRatio();
        const int scheme = static_cast<int>(TLAppearance::schemeOf(this));
        if (drawn_.isNull() || drawnSize_ != size() || drawn_.devicePixelRatio() != ratio
            || drawnScheme_ != scheme) {
            drawn_ = QPixmap(size() * ratio);
            drawn_.setDevicePixelRatio(ratio);
            drawn_.fill(Qt::transparent);
            QPainter picture(&drawn_);
            paintDiagram(picture);
            drawnSize_ = size();
            drawnScheme_ = scheme;
        }
        painter.drawPixmap(0, 0, drawn_);
    }

private:
    void paintDiagram(QPainter &painter)
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const SankeyLayout layout = sankeyLayout(flow_, QSizeF(size()),
            {QFontMetricsF(labelFont_).height(), QFontMetricsF(totalFont_).height()});

        painter.setPen(Qt::NoPen);
        for (const SankeyBand &band : layout.bands) {
            const TLColor &color = flow_.columns[band.to.column][band.to.node].color;
            painter.setBrush(color.resolve(this, 0.28));
            painter.drawPath(sankeyBandPath(band));
        }

        for (qsizetype c = 0; c < layout.columns.size(); ++c) {
            for (qsizetype n = 0; n < layout.columns[c].size(); ++n) {
                const SankeyNodeBox &box = layout.columns[c][n];
                const TLColor &fill = c == 0 ? TL::chartNeutral : flow_.columns[c][n].color;
                painter.fillPath(tlRoundedRect(box.rect, 2), fill.resolve(this));
            }
        }

        for (qsizetype c = 0; c < layout.columns.size(); ++c) {
            for (qsizetype n = 0; n < layout.columns[c].size(); ++n) {
                const SankeyNodeBox &box = layout.columns[c][n];
                paintText(painter, flow_.columns[c][n].label, labelFont_, TL::textPrimary,
                    box.labelAnchor, box.labelOnLeft);
                if (box.showsTotal) {
                    paintText(painter, sankeyTotalText(box.total), totalFont_, TL::textSecondary,
                        box.totalAnchor, box.labelOnLeft);
                }
            }
        }
    }

    // One line whose leading edge (or, on the left of a node, trailing edge) is at the anchor,
    // centred on its height.
    void paintText(QPainter &painter, const QString &text, const QFont &font, const TLColor &color,
        const QPointF &anchor, bool onLeft)
    {
        const QFontMetricsF metrics(font);
        const qreal width = metrics.horizontalAdvance(text) + 1;
        const qreal height = metrics.height();
        // A label of a thin node at the canvas's foot stays whole inside it.
        const qreal top = std::min(anchor.y() - height / 2, this->height() - height);
        const QRectF box(onLeft ? anchor.x() - width : anchor.x(), top, width, height);
        painter.setFont(font);
        painter.setPen(color.resolve(this));
        painter.drawText(box,
            (onLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
            text);
    }

    SankeyFlow flow_;
    TLKeptFont labelFont_;
    TLKeptFont totalFont_;
    QPixmap drawn_;
    QSize drawnSize_;
    int drawnScheme_ = -1;
};

} // namespace

SankeyView::SankeyView(const SankeyFlow &flow, QWidget *parent)
    : ReportCard(std::nullopt, parent), flow_(flow)
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("flowCaptions"));
    captions_ = header;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(sankeyCaptionGap);
    const TLScaledFont font = reportEyebrowFont();
    // At the leading edge, between, at the trailing edge. Where the card is too narrow for them on
    // one line, each wraps in its own place rather than run past the card's padding.
    const struct {
        const char *name;
        const char *text;
        Qt::Alignment alignment;
    } captions[] = {
        {"flowCaptionIn", QT_TRANSLATE_NOOP("Design", "CHANNEL IN"), Qt::AlignLeft},
        {"flowCaptionAnswer", QT_TRANSLATE_NOOP("Design", "FIRST ANSWER"), Qt::AlignHCenter},
        {"flowCaptionEnd", QT_TRANSLATE_NOOP("Design", "HOW IT ENDED"), Qt::AlignRight},
    };
    for (const auto &caption : captions) {
        if (caption.alignment != Qt::AlignLeft)
            row->addStretch(1);
        auto *label = new TLLabel(DesignText::tr(caption.text), font, TL::textTertiary, header);
        label->setObjectName(QLatin1String(caption.name));
        label->setWordWrap(true);
        label->setAlignment(caption.alignment | Qt::AlignTop);
        row->addWidget(label, 0, Qt::AlignTop);
    }
    addContent(header);

    canvas_ = new SankeyCanvas(flow_, this);
    addContent(canvas_);
}

QSize SankeyView::sizeHint() const
{
    QSize hint = ReportCard::sizeHint();
    const QMargins margins = layout()->contentsMargins();
    hint.setWidth(std::max(canvas_->sizeHint().width(), captions_->minimumSizeHint().width())
        + margins.left() + margins.right());
    return hint;
}

} // namespace tolvane
