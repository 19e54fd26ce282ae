/*
 * Draws the grouped report list from two sources: the store's list and error, and the router's
 * picked id. A store signal rebuilds the rows and chooses the page to show, while a new picked id
 * only restyles the rows already there. A click writes the id to the router and the highlight
 * comes back through the router's signal, so the router alone holds the choice. Loads are started
 * here, but their outcome is read from the store when it signals.
 */
#include "app/reports/reports_view.h"

#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/error_banner.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/pane_states.h"
#include "app/design/scroll.h"
#include "app/design/spinner.h"
#include "app/design/symbol_view.h"
#include "app/reports/report_rules.h"
#include "app/reports/reports_style.h"
#include "app/reports/reports_text.h"
#include "app/shell/app_router.h"
#include "core/stores/reports_store.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

// --- Row --------------------------------------------------------------------------------------

ReportListRow::ReportListRow(const ReportDef &report, bool isSelected, QWidget *parent)
    : TLListRow(report.id, isSelected, ReportsStyle::row.insets, parent)
{
    const ReportsStyle::Row &style = ReportsStyle::row;
    setObjectName(QStringLiteral("reportRow-") + report.id);
    // As tall as its title's lines at its width.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The lock and the paler title are visual only, so the accessible name says the same in words.
    setAccessibleName(report.available ? report.title
                                       : ReportsText::tr("%1, not in your plan").arg(report.title));

    auto *row = new QHBoxLayout(this);
    // The base class is given the same insets in the initialiser list; adding them here keeps the
    // title clear of the highlight's edge.
    row->setContentsMargins(style.horizontalPadding, style.insets + style.verticalPadding,
        style.horizontalPadding, style.insets + style.verticalPadding);
    row->setSpacing(style.spacing);
    // The list is narrow: a long title takes a second line before it is cut, and the semibold of
    // the chosen row never cuts what the regular weight showed whole.
    title_ = new ClampedText(report.title, TLFont::font(style.titleSize), style.titleLines, this);
    setTitle(title_, style.titleSize);
    title_->setColor(report.available ? TL::textPrimary : TL::textTertiary);
    // The mouse passes through to the row, which is the button whose click picks the report.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setObjectName(QStringLiteral("reportTitle"));
    row->addWidget(title_, 1);
    // isLocked() only tests this pointer, so the symbol must be made for unavailable reports and
    // for no others.
    if (!report.available) {
        lock_ = new TLSymbolView(
            "lock"_sym.filled(), style.lockSize, TL::textTertiary, TLIcon::Weight::regular, this);
        lock_->setObjectName(QStringLiteral("reportLock"));
        lock_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(lock_, 0, Qt::AlignVCenter);
    }
}

// --- List -------------------------------------------------------------------------------------

ReportsView::ReportsView(ReportsStore &store, AppRouter &router, QWidget *parent)
    : QWidget(parent), store_(&store), router_(router)
{
    const ReportsStyle::List &style = ReportsStyle::list;
    setObjectName(QStringLiteral("reportsView"));
    // Set before the header is built, because the header's label takes its text from
    // windowTitle().
    setWindowTitle(ReportsText::tr("Reports"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(style.headerPadding, style.headerPadding, style.headerPadding, 0);
    headerRow->addWidget(new TLLabel(windowTitle(), TLFont::font(style.headerSize, QFont::DemiBold),
                             TL::textPrimary, header),
        1);
    TLButton *refresh = tlListRefresh(header, [this] { load(); });
    refresh->setObjectName(QStringLiteral("refreshReports"));
    headerRow->addWidget(refresh, 0, Qt::AlignVCenter);
    outer->addWidget(header);

    // The order of the addWidget calls fixes the page numbers: 0 progress, 1 list, 2 failure.
    // isShowingProgress() and rebuild() use 0 and 1 directly, so a page put in front would break
    // both.
    pages_ = new QStackedWidget(this);
    auto *progress = new QWidget(pages_);
    auto *progressColumn = new QVBoxLayout(progress);
    auto *spinner = new TLSpinner(progress);
    spinner->setObjectName(QStringLiteral("reportsProgress"));
    progressColumn->addWidget(spinner, 0, Qt::AlignCenter);
    pages_->addWidget(progress);

    rowColumn_ = new TLRowColumn(
        {QMargins(style.padding, 0, style.padding, style.padding), style.groupSpacing,
            style.eyebrowBottom, ReportsStyle::row.horizontalPadding, style.rowSpacing},
        QStringLiteral("groupHeader"));
    rowColumn_->setObjectName(QStringLiteral("reportsList"));
    auto *scroll = new TLScroll(rowColumn_);
    scroll->setObjectName(QStringLiteral("reportsScroll"));
    pages_->addWidget(scroll);

    failureHolder_ = new QWidget(pages_);
    // A stack takes its size hint from its largest page; ignoring both directions keeps a long
    // failure text from stretching the others.
    failureHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *failureColumn = new QVBoxLayout(failureHolder_);
    failureColumn->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(failureHolder_);
    outer->addWidget(pages_, 1);

    // Without a list, or for an id it lacks, the title falls back to the id itself. The rows are
    // kept, since one of them may be in the middle of the click that caused this change.
    connect(&router, &AppRouter::reportIdChanged, this, [this] {
        router_.setReportTitle(ReportRules::titleFor(list(), router_.reportId()));
        syncSelection();
    });
    connect(&store, &ReportsStore::listChanged, this, [this] {
        // With no list the router keeps the last value it was given, rather than being told a
        // guess.
        if (const std::optional<ReportsList> shown = list())
            router_.setReportsAreFree(shown->access.free);
        rebuild();
    });
    connect(&store, &ReportsStore::errorChanged, this, &ReportsView::rebuild);
    // The store may already hold a list or an error from before this view was made, and no signal
    // would announce it.
    rebuild();
}

std::optional<ReportsList> ReportsView::list() const
{
    return store_ ? store_->list() : std::nullopt;
}

std::optional<QString> ReportsView::error() const
{
    if (!store_ || !store_->error())
        return std::nullopt;
    return store_->error()->message();
}

bool ReportsView::isShowingProgress() const
{
    return pages_->currentIndex() == 0;
}

void ReportsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the list comes on screen; the desktop's own show events are no new visit.
    if (!event->spontaneous())
        load();
}

void ReportsView::load()
{
    // Returns without waiting for the result; the page shown stays until the store signals a new
    // list or error.
    if (store_)
        tl::launch(this)(store_->load(), "reports load");
}

// Chooses the page in a fixed order: list, failure, progress. A list with no reports still counts
// as a list and gives an empty page 1.
void ReportsView::rebuild()
{
    // Focus stays on the row of the same report across a rebuild.
    rowColumn_->clear();
    if (failure_) {
        // Its "Try again" may be mid-signal.
        failure_->hide();
        // Deletion waits for the event loop, so the old view leaves the holder now and cannot
        // share its layout with a new failure added below.
        failure_->setParent(nullptr);
        failure_->deleteLater();
        failure_ = nullptr;
    }

    // A list already shown stays over a failed reload; the failure shows only without one.
    if (const std::optional<ReportsList> shown = list()) {
        // An empty choice equals no id, so then no row starts out selected.
        const std::optional<QString> picked = router_.reportId();
        const QList<ReportRules::Group> groups
            = ReportRules::sections(shown->reports, ReportsText::tr("Reports"));
        for (const ReportRules::Group &group : groups) {
            // The service's name, as it is.
            rowColumn_->addSection(group.name);
            for (const ReportDef &report : group.reports) {
                auto *row = new ReportListRow(report, picked == report.id, rowColumn_);
                // Copied because `report` refers into `groups`, which ends with this function
                // while the click handler lives on with the row.
                const QString id = report.id;
                connect(
                    row, &QAbstractButton::clicked, this, [this, id] { router_.setReportId(id); });
                rowColumn_->addRow(row);
            }
        }
        rowColumn_->finish();
        pages_->setCurrentIndex(1);
        return;
    }
    if (const std::optional<QString> failure = error()) {
        EmptyState state;
        state.title = ReportsText::tr("Reports could not load");
        state.message = *failure;
        state.actionTitle = ReportsText::tr("Try again");
        state.action = [this] { load(); };
        failure_ = new EmptyStateView(state, new SymbolTile("chart.bar"_sym, TL::textSecondary));
        failure_->setObjectName(QStringLiteral("reportsFailed"));
        // Made without a parent; adding it to the layout makes the holder its owner.
        failureHolder_->layout()->addWidget(failure_);
        pages_->setCurrentWidget(failureHolder_);
        return;
    }
    // Neither list nor error: no load has answered yet, or the store is gone.
    pages_->setCurrentIndex(0);
}

// Tells each row, not just the new one, so the former choice loses its highlight: going from "a"
// to "b" sets a to false and b to true. An id not in the list clears them all.
void ReportsView::syncSelection()
{
    const std::optional<QString> picked = router_.reportId();
    for (ReportListRow *row : rows())
        row->setSelected(picked == row->reportId());
}

} // namespace tolvane
