/*
 * Builds the Changelog section's detail column, making pages anew instead of updating widgets in
 * place. The overview reads the store's list and is made again on the store's signals; the entry
 * page reads one entry itself and shows it through showEntry. Button presses reach start as
 * operations, and each becomes a static coroutine that holds its page, store, router and window
 * through guarded pointers, because another selection can destroy the page during an await.
 * Deleting the selected entry clears the router's id, which leads ChangelogDetail back to the
 * overview.
 */
#include "app/board/changelog_pages.h"

#include "app/board/board_kit.h"
#include "app/board/board_text.h"
#include "app/board/changelog_editor.h"
#include "app/board/changelog_style.h"
#include "app/design/accessibility.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/confirm_dialog.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/link_row.h"
#include "app/design/marks.h"
#include "app/design/rule.h"
#include "app/design/text_size_root.h"
#include "app/markdown/markdown_article.h"
#include "app/shell/app_router.h"
#include "core/stores/board_store.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tolvane {

using namespace literals;

// --- Month bars -----------------------------------------------------------------------------

MonthBars::MonthBars(const QList<ChangelogStats::MonthCount> &months, QWidget *parent)
    : QWidget(parent)
{
    const ChangelogStyle::Bars &style = ChangelogStyle::bars;
    setObjectName(QStringLiteral("monthBars"));
    // Counts, names and heights are worked out once, here. Later resizes only move and widen the
    // bars, so other months need a new MonthBars, which the overview makes at each rebuild.
    bars_ = ChangelogRules::monthBars(months, QLocale(), style.tallest, style.stub);
    // The height is set by setFixedHeight below and in syncStagger; a layout may stretch the width
    // alone.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The design's height, taller where a larger text size needs room for the busiest month's
    // count above its bar: measured again at every text size.
    TLTextSizeRoot::follow(this, [this] {
        const ChangelogStyle::Bars &bars = ChangelogStyle::bars;
        // Both lines of text, the tallest bar and the two gaps between them, the same parts that
        // countRects and barBottom subtract. With a count line of 14, a name line of 13, gaps of 4
        // and a tallest bar of 80 this gives 115, and the busiest month's count then starts
        // exactly at 0. Rounding the bar up keeps a fraction from pushing that count over the top
        // edge.
        const int needed = QFontMetrics(TLFont::mono(bars.countSize)).height()
            + QFontMetrics(TLFont::font(bars.monthSize)).height() + 2 * bars.columnSpacing
            + int(std::ceil(bars.tallest));
        baseHeight_ = std::max(bars.height, needed);
        // Whether the names stagger is known once the bars have a width.
        if (width() > 0)
            syncStagger();
        else
            setFixedHeight(baseHeight_);
    });
    // One element for assistive technology: every month with its count.
    QStringList spoken;
    // bars_ is not const in a constructor, so std::as_const keeps the loop from detaching the
    // shared list.
    for (const ChangelogRules::Bar &bar : std::as_const(bars_))
        spoken.append(bar.month + u' ' + bar.count);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

// The columns share what the gaps leave: six bars in a width of 330 with gaps of 6 get (330 - 30)
// / 6 = 50 each. Counting at least one bar avoids a division by zero when there are none.
qreal MonthBars::columnWidth() const
{
    const qsizetype n = std::max<qsizetype>(bars_.size(), 1);
    return (width() - ChangelogStyle::bars.spacing * qreal(n - 1)) / qreal(n);
}

// Counts are measured along with the names, because a count is drawn within its column too and can
// be the wider of the two. Without bars the result is 0.
qreal MonthBars::widestName() const
{
    const ChangelogStyle::Bars &style = ChangelogStyle::bars;
    const QFontMetricsF months(TLFont::font(style.monthSize));
    const QFontMetricsF counts(TLFont::mono(style.countSize));
    qreal widest = 0;
    for (const ChangelogRules::Bar &bar : bars_)
        widest = std::max(
            {widest, months.horizontalAdvance(bar.month), counts.horizontalAdvance(bar.count)});
    return widest;
}

QSize MonthBars::minimumSizeHint() const
{
    // On two lines a name may take its neighbours' room beside its own column.
    const int spacing = ChangelogStyle::bars.spacing;
    const qsizetype n = bars_.size();
    // Names on the same line stand two columns apart. For a widest name of 60 and gaps of 6 a
    // column needs (60 - 6) / 2 = 27: the centres are then 2 × (27 + 6) = 66 apart, which leaves
    // one gap between the names. Six such columns ask for 27 × 6 + 6 × 5 = 192.
    const qreal column = std::max<qreal>(0, (widestName() - spacing) / 2);
    const int least = n > 0 ? int(std::ceil(column * qreal(n) + spacing * qreal(n - 1))) : 0;
    return QSize(least, baseHeight_);
}

// Changing the fixed height in here can bring a second resize, but it ends there: the stagger
// depends on the width alone, so the next pass arrives at the same height.
void MonthBars::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncStagger();
}

// Decides between one and two lines of names and adds the second line to the widget's height, so
// the bars lose nothing. With a widest name of 60 and columns of 50 the names stagger. A single
// bar doesn't, as it has no neighbour to run into. Call it whenever the width or baseHeight_
// changes.
void MonthBars::syncStagger()
{
    const int monthHeight = QFontMetrics(TLFont::font(ChangelogStyle::bars.monthSize)).height();
    staggered_ = bars_.size() > 1 && widestName() > columnWidth();
    setFixedHeight(baseHeight_ + (staggered_ ? monthHeight : 0));
}

QList<QRectF> MonthBars::monthRects() const
{
    const ChangelogStyle::Bars &style = ChangelogStyle::bars;
    const TLScaledFont font = TLFont::font(style.monthSize);
    const QFontMetricsF metrics(font);
    // The whole-number height, as in syncStagger and barBottom; the fractional metrics serve for
    // widths only. Mixing the two would let the name lines drift from the room kept for them.
    const int monthHeight = QFontMetrics(font).height();
    const qreal column = columnWidth();
    QList<QRectF> out;
    for (qsizetype i = 0; i < bars_.size(); ++i) {
        // For a name wider than the whole widget, width() - textWidth is negative. The max with 0
        // keeps the bounds of std::clamp in order, as it requires, and the name starts at the left
        // edge.
        const qreal textWidth = metrics.horizontalAdvance(bars_.at(i).month);
        // With columns of 50 and gaps of 6, the third bar (i = 2) is centred at 2 × 56 + 25 = 137.
        const qreal centre = i * (column + style.spacing) + column / 2;
        // Lines are counted from the bottom, so while staggered the first, third and fifth names
        // stand on the upper line and the others on the lower.
        const int line = staggered_ && i % 2 == 0 ? 2 : 1;
        // Centred under its bar, but never past either edge: the first and last names move in.
        const qreal left
            = std::clamp(centre - textWidth / 2, 0.0, std::max(0.0, width() - textWidth));
        out.append(QRectF(left, height() - line * monthHeight, textWidth, monthHeight));
    }
    return out;
}

// Each rectangle spans its full column, and paintEvent takes the bar's left edge and width from
// it, so a change here moves the bars as well.
QList<QRectF> MonthBars::countRects() const
{
    const ChangelogStyle::Bars &style = ChangelogStyle::bars;
    const int countHeight = QFontMetrics(TLFont::mono(style.countSize)).height();
    const qreal column = columnWidth();
    QList<QRectF> out;
    for (qsizetype i = 0; i < bars_.size(); ++i) {
        // Worked upwards from the bar's foot: with the foot at 98, a bar of 40, a gap of 4 and a
        // count line of 14, the count starts at 40.
        const qreal top = barBottom() - bars_.at(i).height - style.columnSpacing - countHeight;
        out.append(QRectF(i * (column + style.spacing), top, column, countHeight));
    }
    return out;
}

// The stagger's extra line is taken off again here, so the bars stay put: a height of 115 with
// name lines of 13 and a gap of 4 gives 98, and so does the staggered 128 - 26 - 4.
qreal MonthBars::barBottom() const
{
    const int monthHeight = QFontMetrics(TLFont::font(ChangelogStyle::bars.monthSize)).height();
    return height() - (staggered_ ? 2 : 1) * monthHeight - ChangelogStyle::bars.columnSpacing;
}

void MonthBars::paintEvent(QPaintEvent *)
{
    if (bars_.isEmpty())
        return;
    const ChangelogStyle::Bars &style = ChangelogStyle::bars;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TLScaledFont countFont = TLFont::mono(style.countSize);
    const TLScaledFont monthFont = TLFont::font(style.monthSize);
    const qsizetype n = bars_.size();
    const qreal bottom = barBottom();
    const QList<QRectF> names = monthRects();
    const QList<QRectF> counts = countRects();
    for (qsizetype i = 0; i < n; ++i) {
        const ChangelogRules::Bar &bar = bars_.at(i);
        const QRectF barRect(
            counts.at(i).left(), bottom - bar.height, counts.at(i).width(), bar.height);
        // The pen still holds the text colour of the month before, which would outline this bar.
        painter.setPen(Qt::NoPen);
        // Colours are resolved at each paint and not kept, so a repaint is enough to pick up a
        // changed one.
        painter.setBrush((bar.empty ? TL::track : TL::accent).resolve(this));
        painter.drawPath(tlRoundedRect(barRect, style.radius));
        painter.setFont(countFont);
        painter.setPen((bar.empty ? TL::textTertiary : TL::textPrimary).resolve(this));
        painter.drawText(counts.at(i), Qt::AlignCenter, bar.count);
        painter.setFont(monthFont);
        painter.setPen(TL::textSecondary.resolve(this));
        painter.drawText(names.at(i), Qt::AlignCenter, bar.month);
    }
}

// --- Overview -------------------------------------------------------------------------------

ChangelogOverview::ChangelogOverview(GrowStore &store, QWidget *parent)
    : QWidget(parent), store_(&store)
{
    setObjectName(QStringLiteral("changelogOverview"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Either signal remakes the whole page: the figures and bars come from the changelog, the
    // public link from the board's settings.
    connect(&store, &GrowStore::changelogChanged, this, &ChangelogOverview::rebuild);
    connect(&store, &GrowStore::boardChanged, this, &ChangelogOverview::rebuild);
    // A failed refresh changes no list, but it takes the figures of one never read away (and a
    // read that ends empty brings them back): only then is the page made again.
    connect(&store, &GrowStore::loadedChanged, this, [this] {
        // `!figures_` means that the page was last built for a failed read. Figures on show and a
        // read now failed gives false != true, so the page is rebuilt; when both sides agree,
        // nothing is done.
        if (store_ && !figures_ != store_->readFailed(GrowStore::Key::changelog))
            rebuild();
    });
    // Must come after column_ is set up, since rebuild adds its page there.
    rebuild();
}

void ChangelogOverview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and don't count as the page appearing.
    if (event->spontaneous())
        return;
    // The overview's one hook: the board's settings hold the public changelog's address.
    struct Loader : PageActions::Handler {
        ChangelogOverview *overview;
        void raise(PageActions::Flag) override { }
        void setText(const QString &) override { }
        void start(const PageActions::Operation &op) override
        {
            if (op.kind == PageActions::Operation::Kind::loadBoardIfNeeded)
                tl::launch(overview)(loadBoardIfNeeded(overview->store_), "board settings");
        }
    } loader;
    // The loader lives on this stack frame, so the handler may be used only during the call. What
    // must last longer is passed to the coroutine as a guarded store pointer.
    loader.overview = this;
    PageActions::handle(
        PageActions::Page::changelogOverview, PageActions::Control::appear, {}, loader);
}

// Does nothing once the store has a board. No page is touched after the await; the overview
// follows the settings through its boardChanged connection.
QCoro::Task<> ChangelogOverview::loadBoardIfNeeded(QPointer<GrowStore> store)
{
    if (store && !store->board())
        co_await store->refresh(GrowStore::Key::roadmap);
}

void ChangelogOverview::rebuild()
{
    if (!store_)
        return;
    tlRetire(content_);
    auto *page = new GrowPage(this);
    page->setObjectName(QStringLiteral("changelogOverviewPage"));
    page->addItem(new GrowIntro(Section::changelog));
    // These point into the page just retired. Clearing them keeps the accessors from handing out
    // old widgets, and the early return below leaves figures_ null, which the loadedChanged check
    // relies on.
    figures_ = nullptr;
    bars_ = nullptr;
    link_ = nullptr;
    // A list that could not be read has no figures: nothing is counted from it.
    if (store_->readFailed(GrowStore::Key::changelog)) {
        page->column()->addStretch(1);
        content_ = page;
        column_->addWidget(page);
        return;
    }

    const ChangelogStats::Summary summary = ChangelogStats::summary(store_->changelog());
    // With nothing published there is no date to measure from, so the figure shows a dash.
    const QString last = summary.lastPublished
        ? Format::relative(summary.lastPublished, QDateTime::currentDateTimeUtc())
        : QStringLiteral("-");
    figures_ = new StatGrid({Stat(BoardText::tr("Published"), QString::number(summary.published)),
        Stat(BoardText::tr("Drafts"), QString::number(summary.drafts), std::nullopt, false,
            BoardText::tr("Written, not yet visible to customers")),
        Stat(BoardText::tr("Last published"), last)});
    figures_->setObjectName(QStringLiteral("changelogFigures"));
    page->addItem(figures_);

    auto *card = new ReportCard(BoardText::tr("Entries per month"));
    const FormatEnv env = FormatEnv::current();
    // The zone goes along because a month depends on it: 23:30 UTC on 31 March is already April
    // two hours further east.
    bars_ = new MonthBars(ChangelogStats::perMonth(store_->changelog(), 6,
                              QDateTime::currentDateTimeUtc(), QCalendar(), env.zone),
        card);
    card->addContent(bars_);
    page->addItem(card);

    link_ = nullptr;
    // There is no link before the settings are loaded or when their address makes no web link; the
    // rebuild on boardChanged adds it later.
    if (const std::optional<QUrl> url = ChangelogRules::publicChangelog(store_->board())) {
        auto *link
            = new LinkRow(BoardText::tr("Open your public changelog"), url->toString(), page);
        link->setObjectName(QStringLiteral("publicChangelog"));
        page->addItem(link);
        link_ = link;
    }
    page->column()->addStretch(1);
    content_ = page;
    column_->addWidget(page);
}

// --- Entry page -----------------------------------------------------------------------------

ChangelogEntryPage::ChangelogEntryPage(
    const AnyID &id, GrowStore &store, AppRouter &router, QWidget *parent)
    : RecordPage(PageActions::Page::changelogEntryPage, id, store, router,
        QStringLiteral("entryLoading"), parent)
{
    setObjectName(QStringLiteral("changelogEntryPage"));
    // Starts the first load. It has to stay in this constructor: while RecordPage is being built,
    // a virtual call would not reach this class's start.
    act(PageActions::Control::appear);
}

// Empty until the entry has been read, which isPublished counts as not published.
QString ChangelogEntryPage::status() const
{
    return entry_ ? entry_->status : QString();
}

// Turns an operation into a running coroutine and returns at once. Everything the coroutine needs
// is copied into its arguments here; kinds without a case are ignored.
void ChangelogEntryPage::start(const PageActions::Operation &operation)
{
    using Kind = PageActions::Operation::Kind;
    const QPointer<ChangelogEntryPage> self(this);
    switch (operation.kind) {
    case Kind::load:
        tl::launch(this)(load(self, store_, id_), "changelog entry load");
        return;
    case Kind::setPublished: {
        // The status pill and the button's word are all a sighted person sees change.
        const bool published = operation.value.value_or(true);
        // Worded before the write, while the name is at hand: the reload replaces entry_, and the
        // page may be gone by the time this is spoken. The window is passed separately for the
        // same reason.
        const QString said = (published ? BoardText::tr("Published \u201C%1\u201D")
                                        : BoardText::tr("Unpublished \u201C%1\u201D"))
                                 .arg(recordName());
        tl::launch(this)(
            setPublished(self, store_, id_, published, QPointer<QWidget>(window()), said),
            "changelog publish");
        return;
    }
    case Kind::remove: {
        // The title is taken now, because remove gets no pointer to the page at all.
        const QString said
            = BoardText::tr("Deleted \u201C%1\u201D").arg(entry_ ? entry_->title : QString());
        tl::launch(this)(
            remove(store_, QPointer<AppRouter>(&router_), id_, QPointer<QWidget>(window()), said),
            "changelog delete");
        return;
    }
    default:
        return;
    }
}

// Static, with its arguments by value, so they are kept in the coroutine's frame across the await.
// A member coroutine would be left with a dangling `this` if the page went away meanwhile.
QCoro::Task<> ChangelogEntryPage::load(
    QPointer<ChangelogEntryPage> self, QPointer<GrowStore> store, AnyID id)
{
    if (!store)
        co_return;
    QCoro::Task<std::optional<ChangelogFull>> reading
        = store->readChangelogEntry(id, QPointer<QObject>(self.data()));
    std::optional<ChangelogFull> entry = co_await std::move(reading);
    // A page gone meanwhile is not touched; a failed reload keeps what is shown.
    if (!self || !entry)
        co_return;
    self->entry_ = std::move(entry);
    self->showEntry();
}

// The page doesn't change its status ahead of the answer: it writes, then reads the entry again
// and shows what came back. A failed write reloads and announces nothing. If the page is gone
// after a successful write, the reload is skipped but the result is still spoken.
QCoro::Task<> ChangelogEntryPage::setPublished(QPointer<ChangelogEntryPage> self,
    QPointer<GrowStore> store, AnyID id, bool published, QPointer<QWidget> window, QString said)
{
    if (!store)
        co_return;
    QCoro::Task<bool> writing = store->setChangelogPublished(id, published);
    const bool written = co_await std::move(writing);
    if (written && self) {
        QCoro::Task<> reload = load(self, store, id);
        co_await std::move(reload);
    }
    // Said once the keys are back on the button built again: said before, the telling of that
    // focus would cut it short.
    if (written)
        TLAccessible::announceAfterLanding(window, said);
}

// Clearing the router's id comes last because it makes ChangelogDetail replace the page. If entry
// 7 is deleted while the user has moved on to 9, the ids differ and 9 stays selected.
QCoro::Task<> ChangelogEntryPage::remove(QPointer<GrowStore> store, QPointer<AppRouter> router,
    AnyID id, QPointer<QWidget> window, QString said)
{
    if (!store)
        co_return;
    QCoro::Task<bool> removing = store->deleteChangelogEntry(id);
    const bool removed = co_await std::move(removing);
    // The row going is all a sighted person sees; a screen reader is told.
    if (removed)
        TLAccessible::announceInWindow(window, said);
    // Only while the router still holds this entry: another may have been chosen meanwhile.
    if (removed && router && router->changelogId() == id.value)
        router->setChangelogId(std::nullopt);
}

// Throws the shown record away and builds it again from entry_, so pill, date, buttons and body
// agree on one reading of the entry.
void ChangelogEntryPage::showEntry()
{
    clearRecord();
    if (!entry_) {
        showRecord(nullptr);
        return;
    }
    const ChangelogFull &entry = *entry_;
    const ChangelogStyle::Page &style = ChangelogStyle::page;
    auto *page = new GrowPage(recordHolder());
    page->setObjectName(QStringLiteral("entryPage"));

    auto *header = new QWidget;
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(style.headerSpacing);
    auto *title = new TLLabel(
        entry.title, TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary, header);
    title->setObjectName(QStringLiteral("entryHeading"));
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    headerColumn->addWidget(title);
    // The status and what follows it wrap under each other where the column is narrow.
    auto *metaRow = new QWidget(header);
    auto *meta = new TLFlowLayout(metaRow, style.metaSpacing);
    meta->setCentersRows(true);
    StatusPill *pill = ChangelogRules::isPublished(entry.status) ? StatusPill::published(header)
                                                                 : StatusPill::draft(header);
    pill->setObjectName(QStringLiteral("statusPill"));
    meta->addWidget(pill);
    auto *date = new TLLabel(ChangelogRules::pageDate(entry, FormatEnv::current()),
        TLFont::font(style.metaSize), TL::textTertiary, header);
    date->setObjectName(QStringLiteral("entryDate"));
    meta->addWidget(date);
    headerColumn->addWidget(metaRow);
    page->addItem(header);

    auto *actions = actionRow(
        PageActions::changelogButtons(entry.status), style.actionSpacing,
        [](PageActions::Control control) {
            // Whatever is neither edit nor publish is named as the delete button, so a further
            // control in this row needs its own branch.
            return control == PageActions::Control::edit   ? QStringLiteral("editEntry")
                : control == PageActions::Control::publish ? QStringLiteral("publishEntry")
                                                           : QStringLiteral("deleteEntry");
        },
        true);
    page->addItem(actions);
    page->addItem(new TLRule);
    auto *body = new MarkdownArticle(entry.body);
    body->setObjectName(QStringLiteral("entryBody"));
    page->addItem(body);
    page->column()->addStretch(1);
    // Handed over last, when the page is complete.
    showRecord(page);
}

// There is no editor until the entry has been read, as it is opened on entry_.
GrowSheet *ChangelogEntryPage::makeEditor()
{
    if (!entry_)
        return nullptr;
    // The editor awaits the page's reload; a page gone by then is not touched.
    return new ChangelogEditor(
        *store_, router_, entry_,
        [self = QPointer<ChangelogEntryPage>(this), store = store_, id = id_]() {
            // The lambda is no coroutine itself: it copies its captures into load's arguments, so
            // the returned task doesn't depend on the lambda staying alive.
            return load(self, store, id);
        },
        window());
}

QString ChangelogEntryPage::recordName() const
{
    return entry_ ? entry_->title : QString();
}

TLConfirmDialog::Texts ChangelogEntryPage::deleteTexts() const
{
    TLConfirmDialog::Texts texts;
    // The title is filled in after translation, so the text looked up stays the same for every
    // entry.
    texts.question
        = BoardText::tr("Delete \u201C%1\u201D?").arg(entry_ ? entry_->title : QString());
    texts.detail
        = BoardText::tr("It is removed from your changelog and the widget. This cannot be undone.");
    texts.confirm = BoardText::tr("Delete entry");
    texts.cancel = BoardText::tr("Cancel");
    return texts;
}

// --- Detail column --------------------------------------------------------------------------

ChangelogDetail::ChangelogDetail(GrowStore &store, AppRouter &router, QWidget *parent)
    : RecordDetail(store, router, parent)
{
    setObjectName(QStringLiteral("changelogDetail"));
    connect(&router, &AppRouter::changelogIdChanged, this, &ChangelogDetail::sync);
    // The signal tells only of changes, so the id already selected is picked up by hand.
    sync();
}

void ChangelogDetail::sync()
{
    const std::optional<QString> id = router_.changelogId();
    // The lambda captures the local id by reference and must run before follow returns. page_ and
    // overview_ change only inside it, so they stay as they are if it isn't called; when it runs,
    // both are cleared first and just one is set.
    follow(id, [&]() -> QWidget * {
        page_ = nullptr;
        overview_ = nullptr;
        if (id)
            return page_ = new ChangelogEntryPage(AnyID{*id}, store_, router_, this);
        return overview_ = new ChangelogOverview(store_, this);
    });
}

} // namespace tolvane
