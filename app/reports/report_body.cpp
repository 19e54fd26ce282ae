/*
 * Builds the page of one report from top to bottom: plan banner, heading, figures, note, picture,
 * tables and the meanings of the figures. ReportBody's constructor makes the part down to the note
 * at once and queues the rest as closures in stages_, which read a copy of the report held in
 * report_. On screen a timer runs one stage a turn through nextStage; for print the constructor
 * runs them all before it returns. Stages add their blocks through place, which needs the column's
 * closing stretch to exist already. MoreFigures stands apart from the layouts and sets its tiles'
 * geometry by hand.
 */
#include "app/reports/report_body.h"

#include "app/design/accessibility.h"
#include "app/design/banners.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/figures/fitted_text.h"
#include "app/design/figures/heatmap.h"
#include "app/design/figures/report_chart_card.h"
#include "app/design/figures/ring_card.h"
#include "app/design/figures/sankey_view.h"
#include "app/design/figures/world_map_card.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/label.h"
#include "app/design/pane_states.h"
#include "app/design/plain_text.h"
#include "app/design/scroll.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size_root.h"
#include "app/reports/reports_style.h"
#include "app/reports/reports_text.h"
#include "core/reports/world_map.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>
#include <cstdio>

#include <type_traits>

namespace tolvane {

using namespace literals;

namespace {

// A rounded block in one token colour behind its children.
class Panel : public QWidget {
public:
    Panel(const TLColor &fill, qreal radius, qreal opacity = 1, QWidget *parent = nullptr)
        : QWidget(parent), fill_(fill), radius_(radius), opacity_(opacity)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is resolved at each paint instead of being kept from the constructor, so
        // whatever it resolves to by then is what the next repaint shows.
        painter.fillPath(tlRoundedRect(QRectF(rect()), radius_), fill_.resolve(this, opacity_));
    }

private:
    TLColor fill_;
    qreal radius_;
    qreal opacity_;
};

// A fixed bar of the skeleton.
class Bar : public Panel {
public:
    Bar(int width, int height, qreal opacity, QWidget *parent)
        : Panel(TL::skeleton, ReportsStyle::skeleton.barRadius, opacity, parent)
    {
        // Fixed both ways, so a layout leaves the bar at its own width instead of stretching it
        // across the page.
        setFixedSize(width, height);
    }
};

// Clears the style's default margins, which would otherwise indent each nested block a little
// further than the one around it.
QLayout *bare(QLayout *layout, int spacing)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A picture that needs more width than the column has scrolls sideways, as wide tables do,
// instead of being squeezed.
class Sideways : public QScrollArea {
public:
    Sideways(QWidget *content, QWidget *parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        // The content fills the viewport when there is room but is never made narrower than its
        // minimum width, which the callback below sets to its preferred width. A picture that
        // prefers 640 pixels stays 640 in a column of 500 and scrolls; in a column of 700 it grows
        // to 700.
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        TLSideways::allow(this);
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
        TLTextSizeRoot::follow(
            content, [content] { content->setMinimumWidth(content->sizeHint().width()); });
        setWidget(content);
        // Fixed in height means the column gives exactly what sizeHint answers. The vertical bar
        // is always off, so a height that is too small would cut the picture with no bar to reach
        // the rest.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QSize content = widget()->sizeHint();
        // A picture whose lines wrap (the flow's captions) is as tall as it is at the width shown.
        int height = content.height();
        // While it scrolls, the content is laid out at its minimum width and not at the
        // viewport's, so the height must be asked for the larger of the two: with a minimum of 640
        // in a viewport of 500, the height at 640.
        if (widget()->hasHeightForWidth())
            height = std::max(height,
                widget()->heightForWidth(std::max(viewport()->width(), widget()->minimumWidth())));
        // The bar lies inside the scroll area, so its height is added while it is needed; without
        // that it would take its room from the picture.
        return {content.width(), height + (scrolls() ? barHeight() : 0)};
    }
    // A minimum width of 0 lets the column become narrower than the picture. Otherwise the
    // picture's width would hold the whole page open and there would be nothing to scroll.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The size hint depends on the width, so the parent layout has to be told when a resize
        // changes the answer. Only a change of width counts for wrapped content: the new height
        // that follows from updateGeometry must not ask for another round.
        const bool before = scrolled_;
        QScrollArea::resizeEvent(event);
        scrolled_ = scrolls();
        // The bar comes or goes below the picture, or the picture's height follows the width.
        if (scrolled_ != before
            || (widget()->hasHeightForWidth() && event->size().width() != event->oldSize().width()))
            updateGeometry();
    }

private:
    // The area's own width can stand for the viewport's because there is no frame and no vertical
    // bar to take any of it.
    bool scrolls() const { return widget()->minimumWidth() > width(); }
    int barHeight() const { return horizontalScrollBar()->sizeHint().height(); }

    bool scrolled_ = false;
};

// The disclosure's chevron: pointing right while closed, down while open.
class Chevron : public QWidget {
public:
    Chevron(qreal size, QWidget *parent) : QWidget(parent)
    {
        TLTextSizeRoot::follow(this, [this, size] {
            const int side = TLIcon::side(size);
            setFixedSize(side, side);
        });
        // Clicks fall through to the button underneath; the label beside the chevron is set the
        // same way, so the whole row is one target.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setOpen(bool open)
    {
        open_ = open;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPointF centre = QRectF(rect()).center();
        // Moving the origin to the centre and back makes the quarter turn happen in place;
        // rotating about the corner would swing the icon out of the widget.
        painter.translate(centre);
        if (open_)
            painter.rotate(90);
        painter.translate(-centre);
        TLIcon::paint(
            painter, QRectF(rect()), "chevron.right"_sym, TL::textSecondary.resolve(this));
    }

private:
    bool open_ = false;
};

// The on-screen disclosure of the meanings: a chevron and the label; Space or Return toggles.
class DisclosureButton : public QAbstractButton {
public:
    DisclosureButton(const QString &title, QWidget *parent) : QAbstractButton(parent)
    {
        // The checked state is the open state. Its toggled signal turns the chevron here and shows
        // or hides the text in addMeanings, so neither keeps a separate record that could disagree
        // with the button.
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // The button's own text is not painted by paintEvent; the label below draws it.
        setText(title);
        setAccessibleName(title);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(TLSpace::s4, TLSpace::s2, TLSpace::s4, TLSpace::s2);
        row->setSpacing(TLSpace::s6);
        auto *chevron = new Chevron(ReportsStyle::body.disclosureSize, this);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        auto *label
            = new TLLabel(title, TLFont::font(ReportsStyle::body.disclosureSize, QFont::DemiBold),
                TL::textSecondary, this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label);
        row->addStretch(1);
        connect(this, &QAbstractButton::toggled, chevron, &Chevron::setOpen);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Only the focus ring is drawn here, since the chevron and the label are child widgets
        // that paint themselves.
        if (!TLFocus::visible(this))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        TLFocus::paintRing(painter, QRectF(rect()), TLRadius::r8, this);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // The base class already handles Space. Return and Enter go through click(), so toggled is
        // emitted as for a mouse press, and the event stops here instead of travelling on to a
        // parent.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

// --- Skeleton ---------------------------------------------------------------------------------

ReportSkeleton::ReportSkeleton(QWidget *parent) : QWidget(parent)
{
    const ReportsStyle::Skeleton &style = ReportsStyle::skeleton;
    setObjectName(QStringLiteral("reportSkeleton"));
    setAccessibleName(ReportsText::tr("Loading"));
    auto *column = new QVBoxLayout(this);
    bare(column, style.spacing);
    column->addWidget(new Bar(style.titleWidth, style.titleHeight, 1, this));
    auto *cards = new QHBoxLayout;
    cards->setSpacing(style.cardSpacing);
    // Three cards of equal stretch, the same number that ReportBody puts in its headline grid at
    // most.
    for (int i = 0; i < 3; ++i) {
        auto *card = new Panel(TL::surface, style.cardRadius, 1, this);
        auto *lines = new QVBoxLayout(card);
        lines->setContentsMargins(
            style.cardHorizontal, style.cardVertical, style.cardHorizontal, style.cardVertical);
        lines->setSpacing(style.cardLineSpacing);
        lines->addWidget(new Bar(style.labelWidth, style.labelHeight, style.labelOpacity, card));
        lines->addWidget(new Bar(style.valueWidth, style.valueHeight, 1, card));
        cards->addWidget(card, 1);
    }
    column->addLayout(cards);
    auto *block = new Panel(TL::surface, style.cardRadius, 1, this);
    block->setFixedHeight(style.blockHeight);
    column->addWidget(block);
    column->addStretch(1);
}

// --- Upgrade card -----------------------------------------------------------------------------

// --- More figures -----------------------------------------------------------------------------

MoreFigures::MoreFigures(const QList<Stat> &stats, QWidget *parent) : QWidget(parent)
{
    const ReportsStyle::Tiles &style = ReportsStyle::tiles;
    setObjectName(QStringLiteral("moreFigures"));
    for (const Stat &stat : stats) {
        auto *tile = new Panel(TL::surface, style.radius, style.fillOpacity, this);
        tile->setObjectName(QStringLiteral("figureTile"));
        auto *lines = new QVBoxLayout(tile);
        lines->setContentsMargins(style.horizontalPadding, style.verticalPadding,
            style.horizontalPadding, style.verticalPadding);
        lines->setSpacing(style.lineSpacing);
        auto *label
            = new TLLabel(stat.label, TLFont::font(style.labelSize), TL::textSecondary, tile);
        label->setWordWrap(true);
        lines->addWidget(label);
        TLScaledFont valueFont = TLFont::mono(style.valueSize);
        valueFont.setWeight(QFont::DemiBold);
        lines->addWidget(new FittedText(
            stat.value, valueFont, TL::textPrimary, style.valueShrink, Qt::AlignLeft, tile));
        // The spoken text grows with the lines shown: a label "Open" with the value "12" and the
        // delta "+3" is read as "Open: 12, +3".
        QString spoken = stat.label + QStringLiteral(": ") + stat.value;
        if (stat.delta) {
            auto *delta = new TLLabel(*stat.delta, TLFont::font(style.deltaSize),
                stat.improved ? TL::success : TL::textSecondary, tile);
            delta->setWordWrap(true);
            lines->addWidget(delta);
            spoken += QStringLiteral(", ") + *stat.delta;
        }
        // Every tile in a row gets the height of the tallest one. The stretch takes up the
        // difference, so the lines of a shorter tile stay together at its top.
        lines->addStretch(1);
        // One element for a screen reader, its lines read together.
        tile->setAccessibleName(spoken);
        if (stat.help && !stat.help->isEmpty())
            setPlainToolTip(tile, *stat.help); // the service's words, never markup
        tiles_.append(tile);
    }
}

// Answers how many columns really hold a tile, so it is capped by the number of tiles and is at
// least 1 even with none. place and heightForWidth leave out that cap on purpose of width: two
// tiles in a space for three keep the width of a third.
int MoreFigures::columnsAt(int width) const
{
    const ReportsStyle::Tiles &style = ReportsStyle::tiles;
    // One spacing is added to the width because n columns have only n - 1 gaps. If the minimum
    // were 150 and the spacing 10, a width of 470 would give 480 / 160 = 3 columns, and 469 would
    // give 2.
    const int fit = (width + style.spacing) / (style.minWidth + style.spacing);
    return std::max(1, std::min(fit, int(std::max<qsizetype>(1, tiles_.size()))));
}

// Repeats the arithmetic of place without moving anything. The two must change together, or the
// height asked of the parent will not match the rows that are placed.
int MoreFigures::heightForWidth(int width) const
{
    const ReportsStyle::Tiles &style = ReportsStyle::tiles;
    const int columns = std::max(1, (width + style.spacing) / (style.minWidth + style.spacing));
    const int tileWidth = std::max(1, (width - (columns - 1) * style.spacing) / columns);
    int height = 0;
    for (qsizetype start = 0; start < tiles_.size(); start += columns) {
        int rowHeight = 0;
        for (qsizetype i = start; i < std::min(tiles_.size(), start + columns); ++i)
            rowHeight = std::max(rowHeight, tiles_.at(i)->heightForWidth(tileWidth));
        // The gap is counted before every row except the first, so none is left below the last
        // one.
        height += rowHeight + (start ? style.spacing : 0);
    }
    return height;
}

QSize MoreFigures::sizeHint() const
{
    // Exactly the width at which three columns of the minimum width fit, with the two gaps between
    // them.
    const int width = 3 * ReportsStyle::tiles.minWidth + 2 * ReportsStyle::tiles.spacing;
    return {width, heightForWidth(width)};
}

QSize MoreFigures::minimumSizeHint() const
{
    return {ReportsStyle::tiles.minWidth, heightForWidth(ReportsStyle::tiles.minWidth)};
}

void MoreFigures::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

// Works row by row in two passes: the first finds the tallest tile at the common width, the second
// gives every tile of the row that height. The tiles are in no layout, so nothing else positions
// them; resizeEvent calls this for each new size.
void MoreFigures::place()
{
    const ReportsStyle::Tiles &style = ReportsStyle::tiles;
    const int width = this->width();
    // The grid keeps adding columns as the width allows, as an adaptive grid does; the tiles
    // of a short last row keep the width of the others.
    const int columns = std::max(1, (width + style.spacing) / (style.minWidth + style.spacing));
    const int tileWidth = std::max(1, (width - (columns - 1) * style.spacing) / columns);
    int y = 0;
    for (qsizetype start = 0; start < tiles_.size(); start += columns) {
        int rowHeight = 0;
        const qsizetype end = std::min(tiles_.size(), start + columns);
        for (qsizetype i = start; i < end; ++i)
            rowHeight = std::max(rowHeight, tiles_.at(i)->heightForWidth(tileWidth));
        for (qsizetype i = start; i < end; ++i) {
            const int x = int(i - start) * (tileWidth + style.spacing);
            tiles_.at(i)->setGeometry(x, y, tileWidth, rowHeight);
        }
        y += rowHeight + style.spacing;
    }
}

// --- Help link --------------------------------------------------------------------------------

ReportHelpLink::ReportHelpLink(const QString &slug, HelpOpener open, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    bare(row, 0);
    button_ = new TLButton(
        ReportsText::tr("Read how this works"), {TLButtonStyle::Kind::secondary}, this);
    button_->setObjectName(QStringLiteral("reportHelpLink"));
    button_->setSymbol("book"_sym);
    // The closure keeps its own slug and opener, so the link does not depend on the constructor's
    // arguments staying alive. With an empty opener a press does nothing.
    connect(button_, &QAbstractButton::clicked, this, [slug, open = std::move(open)] {
        if (open)
            open(slug);
    });
    row->addWidget(button_);
    row->addStretch(1);
}

// --- Body -------------------------------------------------------------------------------------

ReportBody::ReportBody(const ReportPresentation &report, const QString &title, bool isFree,
    bool printable, HelpOpener openHelp, QWidget *parent)
    : QWidget(parent), printable_(printable)
{
    setObjectName(QStringLiteral("reportBody"));
    column_ = new QVBoxLayout(this);
    bare(column_, ReportsStyle::body.spacing);

    // An empty report ends here with the empty state alone: no banner, header, stages or timer.
    // complete_ is set directly and completed is not emitted, as is also the case for a printed
    // page.
    if (report.isEmpty()) {
        EmptyState state;
        state.prompt = ReportsText::tr("no data");
        state.title = ReportsText::tr("Nothing in this period");
        state.message = report.period
            ? ReportsText::tr("No activity between %1.").arg(*report.period)
            : ReportsText::tr("No activity to show.");
        auto *empty
            = new EmptyStateView(state, new SymbolTile("chart.bar"_sym, TL::textSecondary), this);
        empty->setObjectName(QStringLiteral("reportEmpty"));
        empty_ = empty;
        column_->addWidget(empty);
        complete_ = true;
        return;
    }

    if (isFree && !printable) {
        banner_ = new PlanBanner(
            ReportsText::tr("Free plan shows the last 30 days. Upgrade for history and "
                            "exports."),
            this);
        banner_->setObjectName(QStringLiteral("reportPlanBanner"));
        column_->addWidget(banner_);
    }
    addHeader(report, title);
    const QList<Stat> cards = ReportRules::figureCards(report.stats);
    if (!cards.isEmpty()) {
        // The first three figures form the headline and the others go to the smaller tiles: five
        // cards give three and two, while three or fewer make no second block.
        headline_ = new StatGrid(cards.mid(0, 3), this);
        headline_->setObjectName(QStringLiteral("reportHeadline"));
        column_->addWidget(headline_);
    }
    if (cards.size() > 3) {
        more_ = new MoreFigures(cards.mid(3), this);
        column_->addWidget(more_);
    }
    addNote(report, openHelp);
    // Has to come after the direct addWidget calls above and before any stage runs, because place
    // inserts in front of the column's last item and takes that to be this stretch.
    column_->addStretch(1);

    // The rest comes block by block: on screen each on a later turn of the event loop, so a long
    // report's page shows without stalling the window; printed, all at once.
    if (!report.allZero)
        stages_.append([this] { addPicture(*report_); });
    // A stage holds the table's index and looks the table up in report_ when it runs. The
    // constructor's report is only a reference and may be gone by then.
    for (qsizetype i = 0; i < report.tables.size(); ++i)
        stages_.append([this, i] { addTable(*report_, i); });
    // Queued without a condition, so there is always at least one stage, and the meanings come
    // after all tables.
    stages_.append([this] { addMeanings(*report_); });
    // Set after the closures are made but before any of them runs, which is enough because they
    // read report_ through this at the time of the call.
    report_ = std::make_shared<const ReportPresentation>(report);
    if (printable_) {
        // Tests the list anew each time round, since a picture of bars puts further stages into it
        // while the loop is running.
        while (!stages_.isEmpty())
            stages_.takeFirst()();
        report_.reset();
        complete_ = true;
        return;
    }
    // A timer, not a posted call: posted calls that keep posting run ahead of every timer, so
    // the window's animations would stand still until the page is done. A timer of no interval
    // takes its turn after what is waiting, beside the other timers.
    stageTimer_ = new QTimer(this);
    stageTimer_->setSingleShot(true);
    stageTimer_->setInterval(0);
    connect(stageTimer_, &QTimer::timeout, this, &ReportBody::nextStage);
    stageTimer_->start();
}

void ReportBody::nextStage()
{
    // The stage is taken off the list before it is called. addBars assigns a new list to stages_
    // from inside a running stage, which would otherwise destroy the closure being executed.
    if (!stages_.isEmpty())
        stages_.takeFirst()();
    if (!stages_.isEmpty()) {
        // The timer is single-shot, so it must be started again for each stage; that keeps it to
        // one block a turn.
        stageTimer_->start();
        return;
    }
    // The copy of the report is released once nothing is left to read it. The signal comes last,
    // so a listener finds complete_ already true.
    report_.reset();
    complete_ = true;
    emit completed();
}

void ReportBody::place(QWidget *block)
{
    // Above the closing stretch.
    column_->insertWidget(column_->count() - 1, block);
}

void ReportBody::addHeader(const ReportPresentation &report, const QString &title)
{
    const ReportsStyle::Body &style = ReportsStyle::body;
    // With neither a title nor a period no header widget is made at all, so the column gets no
    // empty block with spacing around it.
    if (title.isEmpty() && !report.period)
        return;
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("reportHeader"));
    auto *lines = new QVBoxLayout(header_);
    bare(lines, style.headerSpacing);
    if (!title.isEmpty()) {
        auto *heading = new TLLabel(
            title, TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary, header_);
        heading->setObjectName(QStringLiteral("reportTitle"));
        heading->setWordWrap(true);
        lines->addWidget(heading);
    }
    // The time zone note is only a suffix to the period, as in "1 June to 30 June · UTC"; without
    // a period it is not shown.
    if (report.period) {
        QString subtitle = *report.period;
        if (report.timezoneNote)
            subtitle += QStringLiteral(" · ") + *report.timezoneNote;
        auto *line
            = new TLLabel(subtitle, TLFont::font(style.subtitleSize), TL::textSecondary, header_);
        line->setObjectName(QStringLiteral("reportSubtitle"));
        line->setWordWrap(true);
        lines->addWidget(line);
    }
    column_->addWidget(header_);
}

void ReportBody::addNote(const ReportPresentation &report, const HelpOpener &openHelp)
{
    const ReportsStyle::Body &style = ReportsStyle::body;
    if (!report.emptyNote)
        return;
    note_ = new Panel(TL::surface, style.noteRadius, 1, this);
    note_->setObjectName(QStringLiteral("reportNote"));
    auto *row = new QHBoxLayout(note_);
    row->setContentsMargins(
        style.notePadding, style.notePadding, style.notePadding, style.notePadding);
    row->setSpacing(style.noteSpacing);
    row->addWidget(new TLSymbolView("info.circle"_sym, style.noteSize, TL::textTertiary,
                       TLIcon::Weight::regular, note_),
        0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(style.noteSpacing);
    auto *text
        = new TLLabel(*report.emptyNote, TLFont::font(style.noteSize), TL::textSecondary, note_);
    text->setObjectName(QStringLiteral("reportNoteText"));
    text->setWordWrap(true);
    lines->addWidget(text);
    // The help link lives inside the note, so a slug without an empty note gives no link. It is
    // left out of print, where it could not be pressed.
    if (report.helpSlug && !printable_) {
        helpLink_ = new ReportHelpLink(*report.helpSlug, openHelp, note_);
        lines->addWidget(helpLink_);
    }
    row->addLayout(lines, 1);
    column_->addWidget(note_);
}

void ReportBody::addPicture(const ReportPresentation &report)
{
    const ReportsStyle::Body &style = ReportsStyle::body;
    // The branch is chosen at compile time for each kind of visual, and the stated return type is
    // needed because the branches make different widget classes. A null result means there is
    // nothing to draw.
    QWidget *picture = std::visit(
        [&](const auto &visual) -> QWidget * {
            using V = std::decay_t<decltype(visual)>;
            if constexpr (std::is_same_v<V, ReportPresentation::Ring>) {
                // The design's ring card is already a padded surface card: not wrapped again.
                const QString caption
                    = ReportsText::tr("%1 groups")
                          .arg(QLocale().toString(qlonglong(visual.parts.size())));
                return new RingCard(ReportRules::ringSegments(visual.parts),
                    ReportRules::ringTotal(visual.parts, QLocale()), caption, this);
            } else if constexpr (std::is_same_v<V, ReportPresentation::Bars>) {
                return addBars(ReportRules::barRows(visual.parts));
            } else if constexpr (std::is_same_v<V, ReportPresentation::Heatmap>) {
                auto *block = new QWidget(this);
                auto *lines = new QVBoxLayout(block);
                bare(lines, style.tableSpacing);
                lines->addWidget(new Eyebrow(
                    ReportsText::tr("TICKETS BY DAY AND HOUR"), TL::textTertiary, block));
                lines->addWidget(new Heatmap(visual.grid, Heatmap::weekdaySymbols(), block));
                return block;
            } else if constexpr (std::is_same_v<V, ReportPresentation::Map>) {
                return new WorldMapCard(visual.totals, WorldMap::shared(), this);
            } else if constexpr (std::is_same_v<V, ReportPresentation::FlowView>) {
                // The flow's three columns need their width; narrower, it scrolls.
                return new Sideways(new SankeyView(ReportRules::sankeyFlow(visual.flow)), this);
            } else if constexpr (std::is_same_v<V, ReportPresentation::Line>) {
                // A line visual is drawn from report.chart, so without a chart it counts as no
                // picture.
                return report.chart ? new ReportChartCard(*report.chart, this,
                           printable_ ? ChartMedium::document : ChartMedium::screen)
                                    : nullptr;
            } else {
                return nullptr;
            }
        },
        report.visual());
    // Nothing is placed and picture_ is left untouched, so the tables follow straight after the
    // figures.
    if (!picture)
        return;
    picture->setObjectName(QStringLiteral("reportPicture"));
    picture_ = picture;
    place(picture);
}

QWidget *ReportBody::addBars(const QList<HBar> &bars)
{
    // A part of the rows a turn, each part its own stage before the rest of the page: a long
    // list never holds the window for all of its rows at once.
    constexpr qsizetype part = ReportsStyle::Body::barsPerStage;
    // first() needs a count within the list, hence the min; mid() below cuts a short last part by
    // itself. If the part were 40, a list of 100 would show 40 rows now and add 40 and then 20 in
    // two later stages.
    auto *list = new HBarList(std::nullopt, bars.first(std::min(part, bars.size())), this);
    const QPointer<HBarList> guard(list);
    QList<std::function<void()>> more;
    for (qsizetype from = part; from < bars.size(); from += part) {
        // Each closure carries its own rows and does not read report_. The guard covers the list
        // being deleted while its remaining rows still wait for their turn.
        more.append([guard, rows = bars.mid(from, part)] {
            if (guard)
                guard->append(rows);
        });
    }
    // Put in front of the waiting stages, so the list is full before the first table is added and
    // the page does not grow in its middle later on.
    stages_ = more + stages_;
    return list;
}

void ReportBody::addTable(const ReportPresentation &report, qsizetype index)
{
    const ReportsStyle::Body &style = ReportsStyle::body;
    // The index was taken from the original report, and report_ is an unchanged copy of it, so it
    // is within range here.
    const ReportPresentation::Table &table = report.tables.at(index);
    auto *block = new QWidget(this);
    // Two tables of one title are told apart by their place.
    block->setObjectName(QStringLiteral("reportTable-%1").arg(index));
    auto *lines = new QVBoxLayout(block);
    bare(lines, style.tableSpacing);
    lines->addWidget(new Eyebrow(table.title, TL::textTertiary, block));
    auto *shown
        = new ReportTable(ReportRules::tableColumns(table), ReportRules::tableRows(table), block);
    // Named by its heading, as written: a screen reader entering the table says which it is.
    shown->setTableName(table.title);
    if (printable_)
        shown->setPrinted();
    lines->addWidget(shown);
    // Tables are staged in the order of the report, so a block's position in tables_ is also the
    // index in its object name, counted from 0.
    tables_.append(block);
    place(block);
}

void ReportBody::addMeanings(const ReportPresentation &report)
{
    const ReportsStyle::Body &style = ReportsStyle::body;
    const QList<ReportRules::Meaning> list = ReportRules::meanings(report);
    // Without meanings neither the toggle nor the content is made, and meaningsExpanded answers
    // false.
    if (list.isEmpty())
        return;
    meanings_ = new QWidget(this);
    meanings_->setObjectName(QStringLiteral("reportMeanings"));
    auto *outer = new QVBoxLayout(meanings_);
    bare(outer, printable_ ? style.printableMeaningsSpacing : 0);
    if (printable_) {
        outer->addWidget(
            new Eyebrow(ReportsText::tr("WHAT THESE FIGURES MEAN"), TL::textTertiary, meanings_));
    } else {
        auto *toggle = new DisclosureButton(ReportsText::tr("What these figures mean"), meanings_);
        toggle->setObjectName(QStringLiteral("meaningsToggle"));
        toggle_ = toggle;
        outer->addWidget(toggle);
    }
    meaningsContent_ = new QWidget(meanings_);
    auto *lines = new QVBoxLayout(meaningsContent_);
    lines->setContentsMargins(0, printable_ ? 0 : style.meaningsTop, 0, 0);
    lines->setSpacing(printable_ ? style.printableMeaningsSpacing : style.meaningsSpacing);
    for (const ReportRules::Meaning &meaning : list) {
        // The label and its meaning come from the service: arguments, never read as markup.
        auto *line = new TLEmphasizedLabel(QStringLiteral("**%1**: %2"),
            {meaning.label, meaning.text}, TL::textSecondary, TLFont::font(style.meaningSize),
            TL::textSecondary, meaningsContent_);
        line->setObjectName(QStringLiteral("meaningLine"));
        line->setWordWrap(true);
        lines->addWidget(line);
        meaningLines_.append(line);
    }
    outer->addWidget(meaningsContent_);
    // Only the screen version has a toggle. The content is hidden to match its unchecked start,
    // before the block is placed, so it does not appear open for a moment; in print it is left
    // alone, as nothing there could open it.
    if (toggle_) {
        meaningsContent_->setVisible(false);
        connect(toggle_, &QAbstractButton::toggled, meaningsContent_, &QWidget::setVisible);
    }
    place(meanings_);
}

// Asks isHidden and not isVisible, because isVisible is also false while the page itself is off
// screen, however the toggle stands. Until the meanings stage has run there is no content to ask.
bool ReportBody::meaningsExpanded() const
{
    return meaningsContent_ && !meaningsContent_->isHidden();
}

} // namespace tolvane
