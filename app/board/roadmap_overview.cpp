/*
 * Builds a page of figures and two short lists of ideas, all computed from the store's roadmap at
 * the moment of drawing. `rebuild` empties the column and makes each part again, so the widget
 * pointers kept here are good only until its next run. Store signals start it, and a failed read
 * of the roadmap cuts the page down to its intro. A click on an idea changes nothing here: it sets
 * the router's id, and the detail host replaces this page.
 */
#include "app/board/roadmap_overview.h"

#include "app/board/board_list.h"
#include "app/board/board_style.h"
#include "app/board/board_text.h"
#include "app/board/board_vocabulary.h"
#include "app/design/clear_layout.h"
#include "app/design/elide.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/link_row.h"
#include "app/shell/app_router.h"
#include "core/board/roadmap_stats.h"
#include "core/services/format.h"
#include "core/stores/board_store.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

RoadmapOverview::RoadmapOverview(GrowStore &store, AppRouter &router, QWidget *parent)
    : GrowPage(parent), store_(&store), router_(router)
{
    setObjectName(QStringLiteral("roadmapOverview"));
    connect(&store, &GrowStore::roadmapChanged, this, &RoadmapOverview::rebuild);
    connect(&store, &GrowStore::boardChanged, this, &RoadmapOverview::rebuild);
    // A failed refresh changes no list, but it takes the figures of one never read away (and a
    // read that ends empty brings them back): only then is the page made again.
    connect(&store, &GrowStore::loadedChanged, this, [this] {
        // No `statuses_` means the page was last drawn as unread. Figures shown and the read now
        // failed: false against true, so it is redrawn. Figures shown and the read fine: false
        // against false, nothing happens. Page drawn as unread and no failure any more: true
        // against false, the figures return.
        if (store_ && !statuses_ != store_->readFailed(GrowStore::Key::roadmap))
            rebuild();
    });
    rebuild();
}

void RoadmapOverview::open(const RoadmapIssue &issue)
{
    router_.setRoadmapId(issue.id.value);
}

// Either part may be missing and takes the separator with it: version "2.1" alone gives "v2.1", a
// day alone gives just the day, and neither gives an empty text, which `ideaCard` allows for.
QString RoadmapOverview::shippedDetail(const RoadmapIssue &issue)
{
    QStringList parts;
    if (issue.version && !issue.version->isEmpty())
        parts.append(u'v' + *issue.version);
    if (const std::optional<QDateTime> day = Format::date(issue.shippedAt)) {
        parts.append(Format::mediumDate(*day, FormatEnv::current()));
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

void RoadmapOverview::rebuild()
{
    if (!store_)
        return;
    tlClearLayout(column());
    const QList<RoadmapIssue> &roadmap = store_->roadmap();
    const RoadmapStats::Summary summary = RoadmapStats::summary(roadmap);
    addItem(new GrowIntro(Section::roadmap));
    // These pointed into the column just cleared. They are reset before the early return below, so
    // that the getters answer null on a page without figures and the `loadedChanged` handler can
    // tell that state by `statuses_`.
    statuses_ = nullptr;
    board_ = nullptr;
    link_ = nullptr;
    // `ideaCard` appends to these lists; left filled, they would still name the rows of the
    // previous drawing.
    wanted_.clear();
    shipped_.clear();
    // A list that could not be read has no figures: nothing is counted from it.
    if (store_->readFailed(GrowStore::Key::roadmap)) {
        // Takes the remaining height, so the intro stays at the top.
        column()->addStretch(1);
        return;
    }

    using BoardVocabulary::count;
    using BoardVocabulary::roadmapStatusTitle;
    // These are the stored status values used for counting; the text on screen comes from
    // `roadmapStatusTitle`.
    const QString open = QStringLiteral("open");
    const QString planned = QStringLiteral("planned");
    const QString progress = QStringLiteral("in_progress");
    const QString shipped = QStringLiteral("shipped");
    statuses_ = new StatGrid({
        Stat(roadmapStatusTitle(open), count(summary.count(open)), std::nullopt, false,
            BoardText::tr("Suggested, not decided yet")),
        Stat(roadmapStatusTitle(planned), count(summary.count(planned))),
        Stat(roadmapStatusTitle(progress), count(summary.count(progress))),
        Stat(roadmapStatusTitle(shipped), count(summary.count(shipped))),
    });
    statuses_->setObjectName(QStringLiteral("statusFigures"));
    addItem(statuses_);
    // The first figure sets public ideas against all of them: 7 public out of 12 reads "7 / 12".
    board_ = new StatGrid({
        Stat(BoardText::tr("On the public board"),
            count(summary.publicCount) + QStringLiteral(" / ") + count(summary.total), std::nullopt,
            false, BoardText::tr("Private ideas are visible to your team only")),
        Stat(BoardText::tr("Votes"), count(summary.totalVotes), std::nullopt, false,
            BoardText::tr("Votes from customers, across every idea")),
    });
    board_->setObjectName(QStringLiteral("boardFigures"));
    addItem(board_);

    // Only an http or https address opens; the row takes no room for anything else.
    link_ = nullptr;
    if (const std::optional<FeedbackConfig> &board = store_->board()) {
        // The row is made first because it is the one that judges the address. When it yields no
        // url it has not joined the column and has no parent, so it must be deleted here.
        auto *link = new LinkRow(BoardText::tr("Open your public board"), board->boardUrl);
        link->setObjectName(QStringLiteral("boardLink"));
        if (link->url()) {
            link_ = link;
            addItem(link);
        } else {
            delete link;
        }
    }

    wanted_.clear();
    shipped_.clear();
    // At most five ideas here and four in the next card; each call also fills the list passed last
    // with the texts of its rows.
    addItem(ideaCard(BoardText::tr("Most wanted"), RoadmapStats::mostWanted(roadmap, 5),
        BoardText::tr("No votes on open ideas yet."), false, wanted_));
    addItem(ideaCard(BoardText::tr("Recently shipped"), RoadmapStats::recentlyShipped(roadmap, 4),
        BoardText::tr("Nothing shipped yet."), true, shipped_));
    column()->addStretch(1);
}

// Makes one card for either list; `shippedCard` picks its object name and whether a row's detail
// is the version and day or the number of votes. Without ideas the card holds only `emptyText`,
// and `shown` is left as it was.
QWidget *RoadmapOverview::ideaCard(const QString &eyebrow, const QList<RoadmapIssue> &ideas,
    const QString &emptyText, bool shippedCard, QStringList &shown)
{
    const BoardStyle::Overview &style = BoardStyle::overview;
    auto *card = new ReportCard(eyebrow);
    card->setObjectName(
        shippedCard ? QStringLiteral("recentlyShipped") : QStringLiteral("mostWanted"));
    if (ideas.isEmpty()) {
        auto *empty = new TLLabel(emptyText, TLFont::of(style.empty), TL::textTertiary);
        empty->setObjectName(QStringLiteral("emptyText"));
        empty->setWordWrap(true);
        card->addContent(empty);
        return card;
    }
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<QWidget *> listed;
    for (const RoadmapIssue &issue : ideas) {
        const QString detail
            = shippedCard ? shippedDetail(issue) : BoardVocabulary::count(issue.votes);
        // Never drawn as selected: while this page is up, no idea of the roadmap is open.
        auto *row = new BoardRow(issue.id.value, false);
        row->setObjectName(QStringLiteral("ideaLink-%1").arg(issue.id.value));
        // Its title gives way with "…" where the card is narrow: the idea opens whole.
        TLElide::allow(row);
        // An empty detail adds no trailing comma. An idea with 12 votes is read as its title, a
        // comma and 12.
        row->setAccessibleName(
            detail.isEmpty() ? issue.title : issue.title + QStringLiteral(", ") + detail);
        auto *line = new QHBoxLayout;
        line->setSpacing(style.rowSpacing);
        auto *title = new TLLabel(issue.title, TLFont::of(style.rowTitle), TL::textPrimary);
        title->setElideMode(Qt::ElideRight);
        // Both labels let the mouse through, so a click anywhere on the line reaches the row.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(title, 1);
        auto *detailLabel = new TLLabel(detail, TLFont::of(style.rowDetail), TL::textSecondary);
        detailLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(detailLabel);
        row->lines()->addLayout(line);
        // The idea is captured by value: `ideas` is gone by the time of a click.
        connect(row, &QAbstractButton::clicked, this, [this, issue] { open(issue); });
        column->addWidget(row);
        listed.append(row);
        shown.append(issue.title + u'|' + detail);
    }
    // Called after the loop, when `listed` holds every row in the order drawn.
    TLKeyboard::setListRows(rows, listed);
    card->addContent(rows);
    return card;
}

} // namespace tolvane
