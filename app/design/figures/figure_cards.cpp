/*
 * Builds the stat cards, the grid that arranges them and the frame of report cards, all painted on
 * one shared rounded surface. The grid turns each figure into a card, and its measuring and its
 * placing both go through one helper, which collects the cards' natural and least widths and lets
 * the layout function ask for their heights. Height follows from width here: a resize places the
 * cards again, and a height that no longer matches the arrangement is reported to the parent.
 */
#include "app/design/figures/figure_cards.h"

#include "app/design/card.h"
#include "app/design/figures/fitted_text.h"
#include "app/design/figures/stat_grid_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/plain_text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

constexpr int statCardPaddingX = 15;
constexpr int statCardPaddingY = 13;

// Rounds up, so a line given this width is not a fraction too narrow: 80.2 becomes 81.
int statLineWidth(const QFont &font, const QString &text)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

void paintFigureSurface(QWidget &widget)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(
        tlRoundedRect(QRectF(widget.rect()), TLRadius::r14), TL::surface.resolve(&widget));
}

Stat::Stat(QString label_, QString value_, std::optional<QString> delta_, bool improved_,
    std::optional<QString> help_)
    : id(QUuid::createUuid()),
      label(std::move(label_)),
      value(std::move(value_)),
      delta(std::move(delta_)),
      improved(improved_),
      help(std::move(help_))
{ }

StatCard::StatCard(const Stat &stat, QWidget *parent) : QWidget(parent), stat_(stat)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        statCardPaddingX, statCardPaddingY, statCardPaddingX, statCardPaddingY);
    column->setSpacing(TLSpace::s5);

    label_ = new TLLabel(stat.label, TLFont::font(12.5), TL::textSecondary, this);
    label_->setWordWrap(true);
    column->addWidget(label_);

    // A value too wide for the card shrinks to 55% of its size before it is cut, while the label
    // and the comparison wrap instead.
    value_ = new FittedText(stat.value, TLFont::font(24, QFont::Medium, TLFont::Design::monospaced),
        TL::textPrimary, 0.55, Qt::AlignLeft | Qt::AlignVCenter, this);
    column->addWidget(value_);

    // `delta_` stays null without a comparison. naturalWidth() relies on the pairing: when the
    // label exists, `stat_.delta` holds a text and may be dereferenced.
    if (stat.delta) {
        delta_ = new TLLabel(*stat.delta, TLFont::font(12.5),
            stat.improved ? TL::successText : TL::textSecondary, this);
        delta_->setWordWrap(true);
        column->addWidget(delta_);
    }
    // Takes up spare height, so the lines stay together at the top when the card is made taller
    // than its text.
    column->addStretch(1);

    if (stat.help && !stat.help->isEmpty())
        setPlainToolTip(this, *stat.help);
    // A screen reader gets the card as one phrase: label "Open", value "12" and comparison "+3"
    // are named "Open, 12, +3".
    QStringList spoken = {stat.label, stat.value};
    if (stat.delta)
        spoken.append(*stat.delta);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int StatCard::naturalWidth() const
{
    // The label may wrap, so its own size hint need not be the width of one line; the text is
    // measured directly. The value's hint is already its unshrunk width.
    int widest = std::max(statLineWidth(label_->font(), stat_.label), value_->sizeHint().width());
    if (delta_)
        widest = std::max(widest, statLineWidth(delta_->font(), *stat_.delta));
    return widest + 2 * statCardPaddingX;
}

int StatCard::heightForWidth(int width) const
{
    // The layout's total includes the margins, so `width` is the outer width of the card, the same
    // measure naturalWidth() returns.
    return layout()->totalHeightForWidth(width);
}

QSize StatCard::sizeHint() const
{
    const int width = naturalWidth();
    return QSize(width, heightForWidth(width));
}

void StatCard::paintEvent(QPaintEvent *)
{
    paintFigureSurface(*this);
}

StatGrid::StatGrid(const QList<Stat> &stats, QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setStats(stats);
}

void StatGrid::setStats(const QList<Stat> &stats)
{
    // The list holds plain pointers to child widgets. They are deleted first and the list is
    // emptied before anything measures the cards again; pointers returned earlier by cards()
    // dangle from here on.
    qDeleteAll(cards_);
    cards_.clear();
    for (const Stat &stat : stats) {
        auto *card = new StatCard(stat, this);
        // Qt leaves a child hidden when it is added to a parent that is already visible, so a
        // later setStats() would show nothing without this.
        card->show();
        cards_.append(card);
    }
    updateGeometry();
    // New cards at an unchanged width bring no resize event, so they are placed here.
    place();
}

namespace {

StatGridLayout statGridLayoutFor(const QList<StatCard *> &cards, int width)
{
    QList<double> naturals;
    QList<double> leasts;
    for (const StatCard *card : cards) {
        naturals.append(card->naturalWidth());
        leasts.append(card->minimumSizeHint().width());
    }
    return statGridLayout(
        width, naturals,
        [&cards](int index, double cardWidth) {
            // Drops the fraction: a card 150.7 wide is measured at 150, so its text is not given
            // more width than it has.
            return static_cast<double>(
                cards.at(index)->heightForWidth(static_cast<int>(cardWidth)));
        },
        leasts);
}

} // namespace

int StatGrid::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(statGridLayoutFor(cards_, width).height));
}

QSize StatGrid::sizeHint() const
{
    // With no cards the count of gaps would be -1; the floor makes it 0. Three cards have two
    // gaps.
    double row = statGridSpacing * std::max<qsizetype>(cards_.size() - 1, 0);
    for (const StatCard *card : cards_)
        row += std::max<double>(card->naturalWidth(), statCardMinWidth);
    const int width = static_cast<int>(std::ceil(row));
    return QSize(width, heightForWidth(width));
}

QSize StatGrid::minimumSizeHint() const
{
    // Lets a parent make the grid narrower than its single row, which is what brings the other
    // arrangement into use.
    return QSize(0, 0);
}

void StatGrid::resizeEvent(QResizeEvent *)
{
    place();
}

void StatGrid::place()
{
    const StatGridLayout layout = statGridLayoutFor(cards_, width());
    oneRow_ = layout.oneRow;
    // toAlignedRect() grows to whole pixels, so a card keeps any fraction: from 0 to 100.4 becomes
    // 101 wide.
    for (qsizetype i = 0; i < cards_.size() && i < layout.cards.size(); ++i)
        cards_[i]->setGeometry(layout.cards[i].toAlignedRect());
    // The arrangement decides the height: ask the parent for it again when it changed.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

TLScaledFont reportEyebrowFont()
{
    TLScaledFont font = TLFont::font(11.5, QFont::Medium, TLFont::Design::monospaced);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.63);
    return font;
}

ReportCard::ReportCard(const std::optional<QString> &eyebrow, QWidget *parent) : QWidget(parent)
{
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(TLSpace::s16, TLSpace::s16, TLSpace::s16, TLSpace::s16);
    stack_->setSpacing(TLSpace::s14);
    // Without an eyebrow no label is made, no spacing is spent on it, and eyebrow() returns null.
    if (eyebrow) {
        eyebrow_ = new TLLabel(*eyebrow, reportEyebrowFont(), TL::textTertiary, this);
        stack_->addWidget(eyebrow_);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ReportCard::addContent(QWidget *content)
{
    // The layout belongs to this card, so adding the widget also makes the card its parent and
    // owner.
    stack_->addWidget(content);
}

void ReportCard::paintEvent(QPaintEvent *)
{
    paintFigureSurface(*this);
}

} // namespace tolvane
