/*
 * Shows what stands beside the list while no group is selected: an introduction, the collection
 * switch, the totals over the groups and an explanation. The content is made anew from the store's
 * signals view whenever that changes. The switch never moves itself: a press becomes a request,
 * the request a write to the store, and the store's signals bring the position back. Two further
 * store signals cover what a view change does not report, a read that failed and a write that was
 * refused.
 */
#include "app/board/signals_overview.h"

#include "app/board/board_style.h"
#include "app/board/board_text.h"
#include "app/board/board_vocabulary.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/shell/app_router.h"
#include "core/board/signal_stats.h"
#include "core/stores/board_store.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// A free coroutine that holds the store by guarded pointer and uses nothing of the page, so the
// page may go away while the write is pending.
QCoro::Task<> signalsCollect(QPointer<GrowStore> store, bool on)
{
    if (!store)
        co_return;
    // The write's result is awaited but not used: the switch learns the outcome from the store's
    // signals.
    QCoro::Task<bool> writing = store->setSignalsEnabled(on);
    co_await std::move(writing);
}

} // namespace

// --- Switch ---------------------------------------------------------------------------------

CollectSwitch::CollectSwitch(QWidget *parent) : TLSwitch(parent)
{
    // With `nextCheckState()` doing nothing, `isChecked()` still holds the old position when
    // `clicked` arrives, so its opposite is what the press asks for: a switch that is off emits
    // true. Were the base behaviour restored, the button would have flipped already and this would
    // ask for the state it just left.
    connect(this, &QAbstractButton::clicked, this, [this] { emit flipRequested(!isChecked()); });
}

void CollectSwitch::nextCheckState()
{
    // The position is the store's: a press asks, the answer moves it.
}

// --- Overview -------------------------------------------------------------------------------

SignalsOverview::SignalsOverview(GrowStore &store, QWidget *parent)
    : GrowPage(parent), store_(&store)
{
    setObjectName(QStringLiteral("signalsOverview"));
    connect(&store, &GrowStore::signalsViewChanged, this, &SignalsOverview::rebuild);
    // A failed refresh changes no view, but it takes the figures of one never read away (and a
    // read that ends empty brings them back): only then is the page made again.
    connect(&store, &GrowStore::loadedChanged, this, [this] {
        // `figures_` is null exactly when the last build found the read failed, so the page is out
        // of date when the two sides differ. Figures on screen and a failed read give false !=
        // true, and the page is rebuilt; figures on screen and a good read give false != false,
        // and it is left alone.
        if (store_ && !figures_ != store_->readFailed(GrowStore::Key::signalsView))
            rebuild();
    });
    // A refused write changes no record, but the switch shows the record again all the same.
    connect(&store, &GrowStore::errorChanged, this, [this] {
        // `setChecked` does not emit `clicked`, so putting the position back asks for no new
        // write.
        if (switch_ && store_ && store_->signalsView())
            switch_->setChecked(store_->signalsView()->enabled);
    });
    rebuild();
}

void SignalsOverview::setCollecting(bool on)
{
    // Nothing on the page changes here; switch and text wait for the store.
    tl::launch(this)(signalsCollect(store_, on), "signals collection");
}

void SignalsOverview::rebuild()
{
    if (!store_)
        return;
    // Read before the layout is cleared, because the focus is lost with the old switch. The end of
    // the method uses it.
    const bool switchFocused = switch_ && switch_->hasFocus();
    tlClearLayout(column());
    // Cleared along with the old widgets, so the `errorChanged` handler finds no switch unless
    // this build makes one.
    switch_ = nullptr;
    state_ = nullptr;
    const BoardStyle::SignalsOverview &style = BoardStyle::signalsOverview;
    const std::optional<SignalsView> &view = store_->signalsView();
    const QList<SignalGroup> groups = view ? view->groups : QList<SignalGroup>();
    addItem(new GrowIntro(Section::signalsView));
    // Stays null when the read failed, which is the state the `loadedChanged` handler compares
    // against.
    figures_ = nullptr;
    // A view that could not be read has no figures: nothing is counted from it.
    if (store_->readFailed(GrowStore::Key::signalsView)) {
        column()->addStretch(1);
        return;
    }

    // Without a view neither the position nor the permission is known, so there is no card. The
    // figures below are still made, from an empty list.
    if (view) {
        auto *card = new ReportCard;
        card->setObjectName(QStringLiteral("collectCard"));
        auto *holder = new QWidget;
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(style.cardSpacing);
        auto *titles = new QVBoxLayout;
        titles->setSpacing(style.titlesSpacing);
        auto *title = new TLLabel(BoardText::tr("Collect errors from your website widget"),
            TLFont::of(style.cardTitle), TL::textPrimary);
        title->setWordWrap(true);
        titles->addWidget(title);
        state_ = new TLLabel(view->enabled
                ? BoardText::tr("On. New errors are grouped here as they happen.")
                : BoardText::tr("Off. Nothing is collected until you turn it on."),
            TLFont::of(style.state), TL::textSecondary);
        state_->setObjectName(QStringLiteral("collectState"));
        state_->setWordWrap(true);
        titles->addWidget(state_);
        row->addLayout(titles, 1);
        switch_ = new CollectSwitch;
        switch_->setObjectName(QStringLiteral("collectSwitch"));
        switch_->setAccessibleName(BoardText::tr("Collect errors"));
        // The position is set before `flipRequested` is connected, and from the record alone.
        switch_->setChecked(view->enabled);
        // Whether the member may switch is the service's word in the record, not the role.
        switch_->setEnabled(view->canManage);
        switch_->setToolTip(
            view->canManage ? QString() : BoardText::tr("Only an admin can change this"));
        connect(switch_, &CollectSwitch::flipRequested, this, &SignalsOverview::setCollecting);
        row->addWidget(switch_, 0, Qt::AlignVCenter);
        card->addContent(holder);
        addItem(card);
    }

    const SignalStats::Summary summary = SignalStats::summary(groups);
    using BoardVocabulary::count;
    figures_ = new StatGrid({
        Stat(BoardText::tr("Open"), count(summary.open), std::nullopt, false,
            BoardText::tr("Error groups nobody has resolved, muted or ignored")),
        Stat(BoardText::tr("Error groups"), count(summary.groups), std::nullopt, false,
            BoardText::tr("Identical errors count as one group")),
        Stat(BoardText::tr("Times seen"), count(summary.occurrences)),
        Stat(BoardText::tr("People affected"), count(summary.people)),
    });
    figures_->setObjectName(QStringLiteral("signalFigures"));
    addItem(figures_);

    auto *how = new ReportCard(BoardText::tr("How Signals works"));
    how->setObjectName(QStringLiteral("howSignalsWorks"));
    auto *bullets = new QWidget;
    auto *lines = new QVBoxLayout(bullets);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(style.bulletsSpacing);
    // The sentences are only marked for translation here and translated in the loop, with the same
    // "Board" context, so each build of the page uses the language then in force.
    const char *sentences[] = {
        QT_TRANSLATE_NOOP("Board",
            "The widget on your site catches JavaScript errors. Your server can send its own "
            "errors with an API key that has the errors:write scope."),
        QT_TRANSLATE_NOOP("Board",
            "Identical errors are grouped, so five hundred people hitting one bug is one signal "
            "with a count."),
        QT_TRANSLATE_NOOP("Board",
            "When a signed-in customer hits an error, a ticket opens for them, with a drafted "
            "reach-out waiting in Approvals."),
    };
    for (const char *sentence : sentences) {
        auto *line = new QHBoxLayout;
        line->setSpacing(style.bulletGap);
        line->addWidget(
            new TLLabel(QStringLiteral("\u2022"), TLFont::of(style.bullet), TL::textTertiary), 0,
            Qt::AlignTop);
        auto *text = new TLLabel(BoardText::tr(sentence), TLFont::of(style.bullet), TL::textBody);
        text->setWordWrap(true);
        line->addWidget(text, 1);
        lines->addLayout(line);
    }
    how->addContent(bullets);
    addItem(how);
    column()->addStretch(1);
    // Someone working the switch from the keyboard would otherwise lose their place each time the
    // store's answer rebuilds the page. `switch_` is the new one by now, and null if this build
    // had no view.
    if (switchFocused && switch_)
        switch_->setFocus();
}

} // namespace tolvane
