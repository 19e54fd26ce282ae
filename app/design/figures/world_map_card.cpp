/*
 * Builds a card of a heading, a dot map and a list of the busiest countries, and paints its own
 * rounded background. The constructor creates all children once from the counts; afterwards only
 * painting happens, with colours resolved anew at each paint. The canvas asks the layout functions
 * for the height, place and style of its dots, so no geometry rule is kept here. With empty counts
 * the legend and the list are left out and the canvas paints a notice over plain dots.
 */
#include "app/design/figures/world_map_card.h"

#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/texts.h"
#include "core/reports/world_map.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace tolvane {

namespace {

// The dots, at the map's proportions and the full width offered.
class WorldMapCanvas : public QWidget {
public:
    WorldMapCanvas(const CountryCounts &counts, const WorldMap &map, QWidget *parent)
        : QWidget(parent), counts_(counts), map_(map)
    {
        // The parent layout asks for a height matching the width only when the policy says so,
        // which keeps the map's proportions as the card is resized.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAccessibleName(DesignText::tr("World map of tickets by country"));
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return static_cast<int>(std::lround(worldMapHeight(width)));
    }
    // 720 wide gives a height of 720 * 140 / 360 = 280.
    QSize sizeHint() const override { return QSize(720, heightForWidth(720)); }
    // A zero minimum lets the card become narrower than the hint; the dots are then placed for the
    // smaller size.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const double w = width(), h = height();
        // Found once per paint, as every dot's style is measured against the same largest count.
        const double largest = worldMapLargest(counts_);
        const QColor plain = TL::hairlineStrong.resolve(this);
        const QColor success = TL::success.resolve(this);
        const QColor accent = TL::accent.resolve(this);
        for (const WorldMap::Dot &dot : map_.dots) {
            // A country without an entry is passed on as no value, which gives a plain dot, just
            // as a count of zero does.
            const auto found = counts_.constFind(dot.country);
            const WorldMapDotStyle style = worldMapDotStyle(
                found == counts_.cend() ? std::nullopt : std::optional<double>(*found), largest);
            // The growth goes to all four sides, so the dot stays centred: a growth of 0.4 makes
            // it 0.8 wider and higher.
            const QRectF square = worldMapDotSquare(dot.lon, dot.lat, w, h)
                                      .adjusted(-style.grow, -style.grow, style.grow, style.grow);
            switch (style.kind) {
            case WorldMapDotStyle::Kind::Plain:
                painter.setBrush(plain);
                break;
            case WorldMapDotStyle::Kind::Success:
                painter.setBrush(success);
                break;
            case WorldMapDotStyle::Kind::Accent: {
                QColor tint = accent;
                // The style's opacity scales the accent's own alpha instead of replacing it, so an
                // accent that is already translucent stays so.
                tint.setAlphaF(accent.alphaF() * style.opacity);
                painter.setBrush(tint);
                break;
            }
            }
            painter.drawEllipse(square);
        }
        // Drawn after the dots so that it lies on top of them. Only a map without entries gets it;
        // entries that are all zero give plain dots and no notice.
        if (counts_.isEmpty())
            paintNotice(painter);
    }

private:
    void paintNotice(QPainter &painter)
    {
        const QString notice = DesignText::tr("No ticket has a country yet");
        const TLScaledFont font = TLFont::font(13, QFont::Medium);
        const QFontMetricsF metrics(font);
        const QSizeF text(metrics.horizontalAdvance(notice), metrics.height());
        // The padding is 12 at the left and right and 7 above and below the text.
        const QSizeF pill(text.width() + 2 * 12, text.height() + 2 * 7);
        const QRectF box(
            QPointF((width() - pill.width()) / 2, (height() - pill.height()) / 2), pill);
        painter.setBrush(TL::surface.resolve(this, 0.92));
        // A radius of half the height rounds the ends fully.
        painter.drawRoundedRect(box, pill.height() / 2, pill.height() / 2);
        painter.setFont(font);
        // The painter arrives with no pen, set for the dots, and text is drawn with the pen, so
        // one must be set here.
        painter.setPen(TL::textSecondary.resolve(this));
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, notice);
    }

    CountryCounts counts_;
    const WorldMap &map_;
};

// From fewer to more: the accent, faint, to the success colour.
class WorldMapScale : public QWidget {
public:
    explicit WorldMapScale(QWidget *parent) : QWidget(parent) { setFixedSize(60, 6); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ramp spans the widget's own width, so its two end colours fall exactly on the left
        // and right edges.
        QLinearGradient ramp(0, 0, width(), 0);
        ramp.setColorAt(0, TL::accent.resolve(this, 0.35));
        ramp.setColorAt(1, TL::success.resolve(this));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ramp);
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

} // namespace

// The rows are added from top to bottom: header, canvas, then the list when there is one.
WorldMapCard::WorldMapCard(const CountryCounts &counts, const WorldMap &map, QWidget *parent)
    : QWidget(parent), counts_(counts)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(TLSpace::s16, TLSpace::s16, TLSpace::s16, TLSpace::s16);
    column->setSpacing(TLSpace::s14);

    auto *header = new QHBoxLayout();
    header->setSpacing(TLSpace::s8);
    // The stretch after the heading pushes the legend to the right edge.
    header->addWidget(new Eyebrow(DesignText::tr("TICKETS BY COUNTRY"), TL::textTertiary, this));
    header->addStretch(1);
    if (!counts.isEmpty()) {
        auto *legend = new QHBoxLayout();
        legend->setSpacing(6);
        const TLScaledFont small = TLFont::font(11.5);
        legend->addWidget(new TLLabel(DesignText::tr("Fewer"), small, TL::textTertiary, this));
        legend->addWidget(new WorldMapScale(this), 0, Qt::AlignVCenter);
        legend->addWidget(new TLLabel(DesignText::tr("More"), small, TL::textTertiary, this));
        header->addLayout(legend);
    }
    column->addLayout(header);

    // The canvas copies the counts but keeps only a reference to `map`, which it reads at every
    // paint.
    canvas_ = new WorldMapCanvas(counts_, map, this);
    column->addWidget(canvas_);

    if (!counts.isEmpty()) {
        // The layout has no parent widget until it is added to the column below, so the entries
        // are given the card as their parent themselves.
        auto *top = new TLFlowLayout(nullptr, 18);
        const QLocale locale;
        for (const CountryCount &country : worldMapTopCountries(counts)) {
            auto *entry = new QWidget(this);
            auto *row = new QHBoxLayout(entry);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            const QString name = worldMapCountryName(locale, country.code);
            const QString count = worldMapCountText(locale, country.count);
            row->addWidget(new TLLabel(name, TLFont::font(12.5), TL::textBody, entry));
            row->addWidget(
                new TLLabel(count, TLFont::font(12.5, QFont::Normal, TLFont::Design::monospaced),
                    TL::textTertiary, entry));
            top->addWidget(entry);
            // The same strings go to the labels and to `listed_`, so what `listed()` returns
            // matches the text shown, in the same order.
            listed_.append({name, count});
        }
        column->addLayout(top);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Fills only the rounded shape; the child widgets are painted over it afterwards.
void WorldMapCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(tlRoundedRect(QRectF(rect()), TLRadius::r14), TL::surface.resolve(this));
}

} // namespace tolvane
