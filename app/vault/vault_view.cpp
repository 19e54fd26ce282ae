/*
 * Builds the vault page from widgets and replaces the whole content whenever the store signals a
 * change. The first show makes the store, connects its changed signal to rebuild() and starts the
 * load; rebuild() then picks a body by ScreenState and, when the state is ready, assembles the
 * balance, add-credit and standing-order cards. Presses on those cards come back to the view,
 * which hands them to the store in coroutines that hold QPointers, since page or store may be gone
 * when a reply arrives. Whatever must outlive a rebuild is kept in the view's members, not in
 * widgets. The card builders dereference store_->credit() unchecked, so they may run only once a
 * credit is there.
 */
#include "app/vault/vault_view.h"

#include "app/design/accessibility.h"
#include "app/design/banners.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/copy_button.h"
#include "app/design/desktop_open.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/motion.h"
#include "app/design/painting.h"
#include "app/design/pane_states.h"
#include "app/design/rule.h"
#include "app/design/scroll.h"
#include "app/design/segmented.h"
#include "app/design/stack_row.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size_root.h"
#include "app/shell/app_router.h"
#include "app/vault/deposit_section.h"
#include "app/vault/vault_rules.h"
#include "app/vault/vault_style.h"
#include "app/vault/vault_text.h"
#include "app/vault/vault_widgets.h"
#include "core/services/format.h"
#include "core/services/screen_state.h"
#include "core/session/session.h"
#include "core/stores/vault_store.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace tolvane {

namespace {

using vault::Box;
using vault::column;
using vault::label;
using vault::linkButton;
using vault::symbolLine;

// A thin bar of a chain's share: the track and the share over it.
class ChainBar : public QWidget {
public:
    // The fraction is a part of one, from 0 to 1, and is drawn as given: nothing here clamps it.
    ChainBar(double fraction, const TLColor &color, QWidget *parent = nullptr)
        : QWidget(parent), fraction_(fraction), color_(color)
    {
        setFixedHeight(VaultStyle::balance.barHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double fraction() const { return fraction_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track(rect());
        // Colours are resolved while painting, against this widget, so no resolved colour is
        // stored that could go stale.
        painter.setBrush(TL::fillSubtle.resolve(this));
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        // On a track 200 pixels wide, a fraction of 0.25 gives a share of 50 pixels. A fraction of
        // 0 leaves the bare track.
        const QRectF share(0, 0, track.width() * fraction_, track.height());
        if (share.width() > 0) {
            painter.setBrush(color_.resolve(this));
            painter.drawRoundedRect(share, share.height() / 2, share.height() / 2);
        }
    }

private:
    double fraction_;
    TLColor color_;
};

// The start's outcome shows through the store (the started box, or its failure).
QCoro::Task<> startTask(QPointer<VaultStore> store, QString network, double amount)
{
    // The network and amount are taken by value: the coroutine may be suspended long after the
    // caller's fields have changed, and its frame keeps its own copies.
    if (store)
        co_await store->startDeposit(network, amount);
}

} // namespace

// No store is made here, so a page that is built but not shown loads nothing. The column has to
// exist before rebuild(), which adds the first body to it.
VaultView::VaultView(VaultStore::Factory makeStore, Session &session, AppRouter &router,
    HelpOpener openHelp, QWidget *parent)
    : QWidget(parent),
      makeStore_(std::move(makeStore)),
      session_(session),
      router_(&router),
      openHelp_(std::move(openHelp))
{
    setObjectName(QStringLiteral("vaultView"));
    column_ = column(this, 0);
    rebuild();
}

VaultView::~VaultView() = default;

// Replaces the widget above the balance and deletes the one set before; null leaves the page
// without one. The view is its parent until rebuild() moves it into a ready page.
void VaultView::setIntro(QWidget *intro)
{
    delete intro_.data();
    intro_ = intro;
    if (intro_)
        intro_->setParent(this);
    rebuild();
}

void VaultView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. Those, and later shows with a store already made, must not start a second load.
    if (!event->spontaneous() && !store_)
        start();
}

void VaultView::start()
{
    // The store is set before the rebuild because ScreenState is told whether one exists, and the
    // signal is connected before the load so that a change made during the load reaches the page.
    store_ = makeStore_(this);
    connect(store_, &VaultStore::changed, this, &VaultView::rebuild);
    rebuild();
    tl::launch(this)(store_->load(), "vault load");
}

void VaultView::refresh()
{
    // Before the first show there is no store and nothing to reload; start() will load then. The
    // signal connection made there stays good, as the store is the same one.
    if (store_)
        tl::launch(this)(store_->load(), "vault reload");
}

void VaultView::rebuild()
{
    // Focus inside the old content goes to the control of the same name in the new one.
    QString focusName;
    // Only focus inside the old body is remembered. Focus elsewhere, or on a control without an
    // object name, leaves focusName empty, and the end of this method then leaves the focus alone.
    if (QWidget *focused = focusWidget(); focused && body_ && body_->isAncestorOf(focused))
        focusName = focused->objectName();

    // The page is made again on every change: it keeps its place, and a deposit that was just
    // started is brought into view.
    auto *oldScroll = body_ ? qobject_cast<QScrollArea *>(body_.data()) : nullptr;
    // Everything wanted from the old body is read before it is retired below. Only the ready body
    // is a scroll area, so coming from a loading or failed page the new one starts at 0.
    const int scrolledTo = oldScroll ? oldScroll->verticalScrollBar()->value() : 0;
    // Remembered so that the page scrolls to the started deposit just when it first appears.
    // Without this, each later change would pull the reader back to it.
    const bool hadStarted
        = body_ && body_->findChild<QWidget *>(QStringLiteral("startedDeposit")) != nullptr;

    // The intro is one widget reused by successive bodies. It goes back to the view before the old
    // body is retired, or it would go away together with its parent.
    if (intro_)
        intro_->setParent(this);
    // Reparenting does nothing when the view is the parent already, so the intro is hidden
    // explicitly. Bodies other than the ready one have no place for it, and it would lie loose
    // over them.
    if (intro_)
        intro_->hide();
    // Out of the tree at once (a control inside it may be what called): nothing finds it.
    tlRetire(body_);

    // The tests on store_ come first in each argument, so this also works before start() has made
    // a store. The error is turned into readable text here and comes back as state.message() in
    // the failed case.
    const ScreenState state = ScreenState::of(store_ != nullptr, store_ && store_->isLoading(),
        store_ && store_->deniedReason().has_value(),
        store_ && store_->error() ? std::optional(vault::failureText(*store_->error()))
                                  : std::nullopt,
        store_ && store_->credit().has_value());
    QWidget *body = nullptr;
    switch (state.kind()) {
    case ScreenState::Kind::loading: {
        auto *page = new QWidget;
        column(page, 0, TLInsets::page)->addWidget(new SkeletonList(4, page));
        body = page;
        body->setObjectName(QStringLiteral("vaultLoading"));
        break;
    }
    case ScreenState::Kind::unavailable: {
        EmptyState empty;
        empty.prompt = VaultText::tr("not permitted");
        empty.title = VaultText::tr("Your account cannot see the vault");
        empty.message = VaultCopy::deniedLine();
        body = new EmptyStateView(empty, new SymbolTile("lock"_sym, TL::textSecondary));
        body->setObjectName(QStringLiteral("vaultDenied"));
        break;
    }
    case ScreenState::Kind::nothingToShow: {
        EmptyState empty;
        empty.prompt = VaultText::tr("no vault");
        empty.title = VaultText::tr("No vault yet");
        empty.message = VaultText::tr("This workspace has no bounty credit set up.");
        body = new EmptyStateView(empty, new SymbolTile("banknote"_sym, TL::textSecondary));
        body->setObjectName(QStringLiteral("vaultMissing"));
        break;
    }
    case ScreenState::Kind::failed: {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("vaultFailed"));
        auto *stack = column(page, 0, TLInsets::page);
        // Trying again goes through refresh(), which reloads the same store. The stretch after the
        // banner takes the spare height and keeps it at the top.
        stack->addWidget(new FailedBanner(
            VaultText::tr("Could not load the vault"), state.message(), [this] { refresh(); },
            page));
        stack->addStretch(1);
        body = page;
        break;
    }
    case ScreenState::Kind::ready:
        body = buildReady();
        break;
    }
    body_ = body;
    column_->addWidget(body);
    // Qt shows a child added to a visible parent's layout only later, from the event loop. The
    // scrolling and the focus below need it shown now.
    body->show();
    if (auto *scroll = qobject_cast<QScrollArea *>(body); scroll && isVisible()) {
        // Laid out now, so the scroll bar has its range before it is set.
        column_->activate();
        if (scroll->widget() && scroll->widget()->layout())
            scroll->widget()->layout()->activate();
        // The scroll bar clamps the value to its new range: a page left at 600 whose new maximum
        // is 400 ends at 400. Set before the layouts were activated, the position would be clamped
        // to a range not yet worked out.
        scroll->verticalScrollBar()->setValue(scrolledTo);
        if (QWidget *started = body->findChild<QWidget *>(QStringLiteral("startedDeposit"));
            started && !hadStarted)
            scroll->ensureWidgetVisible(started, 0, TLSpace::padY::page);
    }

    if (!focusName.isEmpty()) {
        // Names need not be unique, so all matches are tried and the first one that can take the
        // focus gets it.
        const QList<QWidget *> named = body->findChildren<QWidget *>(focusName);
        for (QWidget *widget : named) {
            // Visibility is asked relative to the body, so a rebuild while the page itself is
            // hidden still finds its control.
            if (widget->isVisibleTo(body) && widget->isEnabled()) {
                widget->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        // Reached when the named control is gone, hidden or disabled, as the buy button is during
        // a top-up. The keyboard user is then placed in the new body instead of losing the focus.
        TLKeyboard::land(body);
    }
}

// Returns the scroll area and not the page inside it: rebuild() recognises the ready body by that
// type when it saves and restores the scroll position.
QWidget *VaultView::buildReady()
{
    constexpr auto &metrics = VaultStyle::page;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("vaultPage"));
    auto *stack = column(page, metrics.spacing,
        QMargins(metrics.padding, metrics.padding, metrics.padding, metrics.padding));
    if (intro_) {
        // In a row of its own with room beside it: its height is then measured at the width it
        // gets (it may be narrower than the page), not at the page's width.
        intro_->setParent(page);
        auto *introRow = new QHBoxLayout;
        introRow->setContentsMargins(0, 0, 0, 0);
        introRow->addWidget(intro_, 1);
        introRow->addStretch(0);
        stack->addLayout(introRow);
        intro_->show();
    }
    stack->addWidget(buildBalance());
    // Side by side where the page has room for both, else one under the other: the page never
    // gets wider than its column. Each card is as tall as its own content, at the top.
    auto *cards = new TLStackRow(nullptr, metrics.cardRowSpacing);
    cards->addWidget(buildAddCredit());
    QWidget *standing = buildStanding();
    standing->setMaximumWidth(metrics.standingMaxWidth);
    standing->setMinimumWidth(metrics.standingMinWidth);
    cards->addWidget(standing);
    stack->addLayout(cards);
    // Spare height below the cards goes to this stretch, so a tall window does not pull the rows
    // apart.
    stack->addStretch(1);
    auto *scroll = new TLScroll(page);
    scroll->setObjectName(QStringLiteral("vaultScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

QWidget *VaultView::buildBalance()
{
    constexpr auto &metrics = VaultStyle::balance;
    // The reference points into the store and is used just while this build runs. No handler keeps
    // it, since a reload may replace the credit.
    const BountyCredit &credit = *store_->credit();
    auto *card = new TLCard(TL::surface, metrics.radius);
    card->setObjectName(QStringLiteral("balanceCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(metrics.paddingX, metrics.paddingY, metrics.paddingX, metrics.paddingY);
    row->setSpacing(metrics.spacing);

    auto *balance = new QWidget(card);
    auto *left = column(balance, 0);
    left->addWidget(label(VaultText::tr("BALANCE"), metrics.heading, TL::textTertiary, balance));
    auto *amountRow = new QHBoxLayout;
    amountRow->setContentsMargins(0, metrics.amountTop, 0, 0);
    amountRow->setSpacing(metrics.amountGap);
    auto *amount = new TLLabel(
        vault::bare(credit.balanceUsd), TLFont::of(metrics.amount), TL::textPrimary, balance);
    amount->setObjectName(QStringLiteral("balanceAmount"));
    // The unit is a label of its own, so the amount's accessible name carries it too; otherwise a
    // bare number would be read out.
    amount->setAccessibleName(vault::bare(credit.balanceUsd) + QStringLiteral(" USDC"));
    // Amount and unit have separate fonts, and aligning both to the baseline makes them read as
    // one line.
    amountRow->addWidget(amount, 0, Qt::AlignBaseline);
    amountRow->addWidget(
        new TLLabel(QStringLiteral("USDC"), TLFont::of(metrics.unit), TL::textSecondary, balance),
        0, Qt::AlignBaseline);
    amountRow->addStretch(1);
    left->addLayout(amountRow);

    left->addSpacing(metrics.doorTop);
    const vault::DoorLine door = vault::DoorLine::of(credit.balanceUsd, credit.maxBountyUsd);
    const QString bounty = vault::bare(credit.maxBountyUsd);
    // Each case below must set this pointer, because it is used straight after the switch. A new
    // kind of door line needs its own case here.
    QLabel *doorLine = nullptr;
    switch (door.kind) {
    case vault::DoorLine::Kind::belowOneBounty:
        doorLine = label(VaultCopy::belowOneBounty(bounty), metrics.door, TL::warningText, balance);
        break;
    case vault::DoorLine::Kind::covers: {
        // The values are passed beside the text, not filled in beforehand, so a translation has to
        // keep %1, %2 and the pair of ** marks.
        auto *covers = new TLEmphasizedLabel(
            VaultText::tr(
                "The door is open. That covers about **%1 questions** at your %2 bounty."),
            {QString::number(door.questions), bounty}, TL::successText, TLFont::of(metrics.door),
            TL::textBody, balance);
        covers->setWordWrap(true);
        doorLine = covers;
        break;
    }
    case vault::DoorLine::Kind::state:
        doorLine = label(VaultCopy::line(door.state), metrics.door, TL::textBody, balance);
        break;
    }
    doorLine->setObjectName(QStringLiteral("doorLine"));
    left->addWidget(doorLine);
    // The same issue appears in the card section under another object name. Members who are not
    // admins see it just here, as buildAddCredit() stops early for them.
    if (credit.cardSetupIssue) {
        left->addSpacing(metrics.issueTop);
        left->addWidget(symbolLine("exclamationmark.triangle"_sym, *credit.cardSetupIssue,
            metrics.issue, TL::warningText, QStringLiteral("balanceSetupIssue")));
    }
    row->addWidget(balance, 1);

    // With no split by chain there is neither rule nor column, and the balance takes the whole
    // width of the card.
    if (!credit.byNetwork.isEmpty()) {
        row->addWidget(new TLRule(Qt::Vertical, card));
        auto *chains = new QWidget(card);
        chains->setObjectName(QStringLiteral("chainColumn"));
        chains->setMaximumWidth(metrics.chainMaxWidth);
        auto *right = column(chains, metrics.chainSpacing);
        right->addWidget(
            label(VaultText::tr("BY CHAIN"), metrics.heading, TL::textTertiary, chains));
        // The fractions run parallel to byNetwork: entry i belongs to chain i, and the loop relies
        // on both lists having the same length.
        const QList<double> fractions = vault::chainFractions(credit.byNetwork);
        for (qsizetype i = 0; i < credit.byNetwork.size(); ++i) {
            const NetworkBalance &chain = credit.byNetwork[i];
            auto *chainRow = new QWidget(chains);
            chainRow->setObjectName(QStringLiteral("chain_%1").arg(chain.network));
            auto *lines = column(chainRow, metrics.chainRowSpacing);
            auto *names = new QHBoxLayout;
            names->setContentsMargins(0, 0, 0, 0);
            names->addWidget(new TLLabel(vault::networkTitle(chain.network),
                TLFont::of(metrics.chainName), TL::textPrimary, chainRow));
            names->addStretch(1);
            names->addWidget(new TLLabel(vault::bare(chain.balanceUsd),
                TLFont::of(metrics.chainAmount), TL::textPrimary, chainRow));
            lines->addLayout(names);
            // The colour goes by position, not by network: the first chain in the list gets the
            // accent, the rest the success colour.
            auto *bar = new ChainBar(fractions[i], i == 0 ? TL::accent : TL::success, chainRow);
            bar->setObjectName(QStringLiteral("chainBar"));
            // ChainBar is local to this source file, so code elsewhere cannot name its type; the
            // property lets it read the fraction from a plain QWidget.
            bar->setProperty("fraction", fractions[i]);
            // The share it draws, as a value a screen reader reads out.
            const int percent = int(std::lround(fractions[i] * 100));
            bar->setAccessibleName(vault::networkTitle(chain.network));
            // Each share is rounded by itself, so the values need not add up to 100: three equal
            // chains read as 33, 33 and 33.
            TLAccessible::setValue(bar, QAccessible::ProgressBar, percent, 0, 100,
                VaultText::tr("%1% of the balance").arg(percent));
            lines->addWidget(bar);
            right->addWidget(chainRow);
        }
        right->addStretch(1);
        row->addWidget(chains, 1);
    }
    return card;
}

QWidget *VaultView::buildAddCredit()
{
    constexpr auto &page = VaultStyle::page;
    constexpr auto &metrics = VaultStyle::addCredit;
    auto *card = new TLCard(TL::surface, page.cardRadius);
    card->setObjectName(QStringLiteral("addCreditCard"));
    auto *stack = column(card, metrics.spacing,
        QMargins(page.cardPaddingX, page.cardPaddingY, page.cardPaddingX, page.cardPaddingY));
    const QString title = VaultText::tr("Add credit");
    // The check decides what gets built: for anyone but an admin the card ends here, without the
    // buttons that lead to buy(), startDeposit() and claim().
    if (!session_.isAdmin()) {
        stack->addWidget(label(title, metrics.title, TL::textPrimary, card));
        auto *only = label(VaultText::tr("Only an admin can add credit to the vault."),
            metrics.nonAdmin, TL::textSecondary, card);
        only->setObjectName(QStringLiteral("adminOnly"));
        stack->addWidget(only);
        return card;
    }
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(metrics.headerSpacing);
    header->addWidget(new TLLabel(title, TLFont::of(metrics.title), TL::textPrimary, card));
    header->addWidget(new TLLabel(
        VaultText::tr("Admins only"), TLFont::of(metrics.aside), TL::textTertiary, card));
    header->addStretch(1);
    const bool hasDeposit = store_->deposit().has_value();
    if (hasDeposit) {
        auto *how = new TLSegmented(card);
        how->setObjectName(QStringLiteral("methodPicker"));
        how->setAccessibleName(VaultText::tr("How"));
        how->addSegment(
            VaultText::tr("Card"), QStringLiteral("card"), QStringLiteral("methodCard"));
        how->addSegment(
            VaultText::tr("Send USDC"), QStringLiteral("usdc"), QStringLiteral("methodUsdc"));
        how->setCurrentValue(
            method_ == Method::usdc ? QStringLiteral("usdc") : QStringLiteral("card"));
        // Connected after the current value is set, so setting it cannot start a rebuild while
        // this card is still being built.
        connect(how, &TLSegmented::chosen, this, [this](const QString &value) {
            method_ = value == u"usdc" ? Method::usdc : Method::card;
            rebuild();
        });
        header->addWidget(how);
    }
    stack->addLayout(header);
    // If USDC was chosen but the store has no deposit details, the card section is shown instead.
    // method_ stays as it was, so the USDC section returns once the details do.
    if (method_ == Method::usdc && hasDeposit) {
        DepositSection::Actions actions;
        actions.start = [this] { startDeposit(); };
        actions.claim = [this] { claim(); };
        actions.redraw = [this] { rebuild(); };
        // Copied, not moved: the view needs the opener again for the section made by the next
        // rebuild.
        actions.openHelp = openHelp_;
        stack->addWidget(new DepositSection(*store_, deposit_, std::move(actions), card));
    } else {
        buildCardSection(stack);
    }
    return card;
}

void VaultView::addUnopened(QVBoxLayout *stack)
{
    // Both ways of paying by card call this below their button, and without a failed page it adds
    // nothing.
    if (!unopened_)
        return;
    constexpr auto &metrics = VaultStyle::addCredit;
    const QString link = unopened_->toString();
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("unopenedLink"));
    auto *lines = column(box, TLSpace::gapY::xs);
    lines->addWidget(symbolLine("exclamationmark.triangle"_sym,
        VaultText::tr(
            "No browser opened the payment page. Copy the link and open it in your browser."),
        metrics.warning, TL::warningText, QStringLiteral("unopenedLinkNote")));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(TLSpace::gapX::sm);
    auto *shown = new TLLabel(link, TLFont::of(metrics.note), TL::textSecondary, box);
    // A link has no spaces to wrap at, so it must be allowed to break inside a word to fit the
    // card's width.
    shown->setBreaksWords(true);
    shown->setObjectName(QStringLiteral("unopenedLinkText"));
    row->addWidget(shown, 1);
    auto *copy = new CopyButton(link, VaultText::tr("Copy link"), box);
    copy->setObjectName(QStringLiteral("unopenedLinkCopy"));
    row->addWidget(copy, 0, Qt::AlignTop);
    lines->addLayout(row);
    stack->addWidget(box);
}

namespace {

// A card amount's look, chosen or not.
ChoiceChip::Look amountLook(bool selected)
{
    // Used both when the chips are built and when the choice moves in place, so a rebuild does not
    // change how a chip looks.
    constexpr auto &metrics = VaultStyle::addCredit;
    ChoiceChip::Look look;
    look.fill = selected ? TL::accent : TL::controlFill;
    look.fillOpacity = selected ? metrics.amountSelectedOpacity : 1;
    look.border = selected ? TL::accent : TL::hairline;
    return look;
}

} // namespace

// Updates the existing chips and button without rebuild(), which would replace the chips and cut
// their motion short.
void VaultView::chooseAmount(double amount)
{
    // Comparing doubles exactly works here: the amount comes from the same list as the chips'
    // values and is not computed. An empty choice equals no amount.
    if (chosen_ == amount)
        return;
    chosen_ = amount;
    // The chips stay where they are; the one chosen and the one left take their looks with the
    // fast motion.
    for (const auto &[value, chip] : std::as_const(amountChips_)) {
        if (!chip)
            continue;
        const bool selected = value == amount;
        // Going from 20 to 50 changes two chips: the 20 chip is chosen but should not be, the 50
        // chip the reverse. The others already agree and are left alone.
        if (chip->isChosen() != selected) {
            chip->setLook(amountLook(selected), &TLMotion::fast());
            chip->setChosen(selected);
        }
    }
    // buy() sends chosen_, so the button's text has to change together with it to name the amount
    // really bought.
    if (buyButton_)
        buyButton_->setText(VaultText::tr("Buy %1 USDC with a card").arg(vault::bare(amount)));
}

// Shows one of three things: amounts with a buy button, a link to an outside payment page if the
// credit has a usable web address, or a note that cards are not set up. Problems come first,
// whichever follows.
void VaultView::buildCardSection(QVBoxLayout *stack)
{
    constexpr auto &metrics = VaultStyle::addCredit;
    const BountyCredit &credit = *store_->credit();
    if (const auto &problem = store_->topUpError())
        stack->addWidget(symbolLine("exclamationmark.triangle"_sym, vault::topUpProblem(*problem),
            metrics.warning, TL::warningText, QStringLiteral("topUpProblem")));
    if (credit.cardSetupIssue)
        stack->addWidget(symbolLine("exclamationmark.triangle"_sym, *credit.cardSetupIssue,
            metrics.warning, TL::warningText, QStringLiteral("cardSetupIssue")));

    if (!credit.topUpAmounts.isEmpty()) {
        // Shown for the first time with nothing chosen: the first amount offered.
        if (!chosen_)
            chosen_ = credit.topUpAmounts.first();
        auto *grid = new QWidget;
        grid->setObjectName(QStringLiteral("cardAmounts"));
        auto *flow = new TLFlowLayout(grid, metrics.amountGap);
        flow->setContentsMargins(0, 0, 0, 0);
        QList<ChoiceChip *> chips;
        // The entries belong to the chips of the former build. They are dropped so chooseAmount()
        // goes through the present ones alone.
        amountChips_.clear();
        for (const double amount : credit.topUpAmounts) {
            auto *chip = new ChoiceChip({{vault::bare(amount), metrics.amountText}},
                metrics.amountRadius, metrics.amountHeight, std::nullopt, grid);
            // The amount is part of the name, giving cardAmount_25 or cardAmount_12.5, so after a
            // rebuild the focus returns to the chip of the same amount.
            chip->setObjectName(QStringLiteral("cardAmount_%1").arg(amount));
            const bool selected = chosen_ == amount;
            chip->setLook(amountLook(selected));
            chip->setChosen(selected);
            connect(
                chip, &QAbstractButton::clicked, this, [this, amount] { chooseAmount(amount); });
            flow->addWidget(chip);
            chips.append(chip);
            amountChips_.append({amount, chip});
        }
        fitChipColumns(flow, chips, metrics.amountMinWidth);
        stack->addWidget(grid);
        // chosen_ holds a value here: the block above fills it with the first amount if it was
        // empty.
        auto *buyButton
            = new TLButton(VaultText::tr("Buy %1 USDC with a card").arg(vault::bare(*chosen_)),
                {TLButtonStyle::Kind::primary, TLButtonStyle::Size::large});
        buyButton_ = buyButton;
        buyButton->setObjectName(QStringLiteral("buyButton"));
        // One checkout at a time: the button waits for the page asked for.
        buyButton->setEnabled(!store_->isToppingUp());
        buyButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(buyButton, &QAbstractButton::clicked, this, &VaultView::buy);
        stack->addWidget(buyButton);
        addUnopened(stack);
    } else if (const auto link = ExternalLink::web(credit.cardUrl)) {
        auto *note
            = label(VaultText::tr("Pay by card on a secure %1 page. The credit lands in this vault "
                                  "as USDC.")
                        .arg(link->host()),
                metrics.note, TL::textBody, nullptr);
        note->setObjectName(QStringLiteral("cardLinkNote"));
        stack->addWidget(note);
        auto *open = new TLButton(VaultText::tr("Buy credit with a card"),
            {TLButtonStyle::Kind::primary, TLButtonStyle::Size::large});
        open->setObjectName(QStringLiteral("cardLinkButton"));
        open->setSymbol("creditcard"_sym);
        open->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QUrl url = *link;
        // This page's address is already known, so the press opens it directly and does not go
        // through buy() or the store. The address is captured as a copy because the handler
        // outlives this build.
        connect(open, &QAbstractButton::clicked, this, [this, url] { openPage(url); });
        stack->addWidget(open);
        addUnopened(stack);
    } else {
        auto *none = label(VaultText::tr("Card payments are not set up for this workspace yet."),
            metrics.note, TL::textSecondary, nullptr);
        none->setObjectName(QStringLiteral("cardNotSetUp"));
        stack->addWidget(none);
    }

    // Offered after any of the three outcomes above, so a workspace without card payments still
    // has a way to add credit. It does the same as the USDC segment in the header.
    if (store_->deposit() && method_ == Method::card) {
        LinkButton *switchToUsdc = linkButton(VaultText::tr("Or send USDC from your own wallet"),
            QStringLiteral("sendUsdcInstead"), metrics.link);
        connect(switchToUsdc, &QAbstractButton::clicked, this, [this] {
            method_ = Method::usdc;
            rebuild();
        });
        stack->addWidget(switchToUsdc, 0, Qt::AlignLeft);
    }
}

QWidget *VaultView::buildStanding()
{
    constexpr auto &page = VaultStyle::page;
    constexpr auto &metrics = VaultStyle::standing;
    auto *card = new TLCard(TL::surface, page.cardRadius);
    card->setObjectName(QStringLiteral("standingOrderCard"));
    auto *stack = column(card, metrics.spacing,
        QMargins(page.cardPaddingX, page.cardPaddingY, page.cardPaddingX, page.cardPaddingY));
    stack->addWidget(label(VaultText::tr("Standing order"), metrics.title, TL::textPrimary, card));
    // A known rule wins, then a failed check, then none. The order keeps a failed check from being
    // told as "No standing order", which would be a false statement about the workspace's money.
    if (const auto &rule = store_->autoFund()) {
        auto *row = new Box(TL::paneBackground, 1, TL::fillSubtle, 1, metrics.rowRadius, card);
        row->setObjectName(QStringLiteral("standingRule"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(
            metrics.rowPadding, metrics.rowPadding, metrics.rowPadding, metrics.rowPadding);
        line->setSpacing(metrics.rowGap);
        auto *tile
            = new Box(TL::success, metrics.tileOpacity, std::nullopt, 0, metrics.tileRadius, row);
        tile->setFixedSize(metrics.tileSide, metrics.tileSide);
        auto *tileLayout = new QVBoxLayout(tile);
        tileLayout->setContentsMargins(0, 0, 0, 0);
        tileLayout->addWidget(new TLSymbolView("arrow.trianglehead.counterclockwise"_sym,
                                  metrics.tileSymbol, TL::success, TLIcon::Weight::regular, tile),
            0, Qt::AlignCenter);
        line->addWidget(tile, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(metrics.lineGap);
        auto *amount
            = label(vault::standingAmountLine(*rule), metrics.amount, TL::textPrimary, row);
        amount->setObjectName(QStringLiteral("standingAmount"));
        texts->addWidget(amount);
        auto *kind = label(
            vault::standingKindLine(rule->windowHours), metrics.kind, TL::textSecondary, row);
        kind->setObjectName(QStringLiteral("standingKind"));
        texts->addWidget(kind);
        line->addLayout(texts, 1);
        stack->addWidget(row);
    } else if (const auto &unknown = store_->autoFundError()) {
        auto *text = label(VaultText::tr("Could not check: %1").arg(vault::failureText(*unknown)),
            metrics.unknown, TL::textTertiary, card);
        text->setObjectName(QStringLiteral("standingUnknown"));
        stack->addWidget(text);
    } else {
        auto *text = label(VaultText::tr("No standing order. Credit is added by hand."),
            metrics.none, TL::textSecondary, card);
        text->setObjectName(QStringLiteral("standingNone"));
        stack->addWidget(text);
    }
    return card;
}

void VaultView::openPage(const QUrl &url)
{
    // The desktop may answer later: until it says nothing took the page, none is said.
    showUnopened(std::nullopt);
    // The address is captured by value because the answer may come after the caller's reference
    // has ended. A page that was taken needs no action, as the old notice is cleared already.
    TLDesktop::hand(url, this, [this, url](bool taken) {
        if (!taken)
            showUnopened(url);
    });
}

void VaultView::showUnopened(const std::optional<QUrl> &unopened)
{
    // Without a real change there is no rebuild, so opening a page with no notice showing leaves
    // the widgets, and the button just pressed, in place.
    if (unopened == unopened_)
        return;
    unopened_ = unopened;
    rebuild();
}

void VaultView::buy()
{
    // The button is disabled during a top-up, but the state is tested again here so that a second
    // call cannot ask for another page. The amount is copied into the task, so choosing another
    // one meanwhile does not alter this purchase.
    if (store_ && chosen_ && !store_->isToppingUp())
        tl::launch(this)(buyTask(this, store_, *chosen_), "vault top-up");
}

// Every link that arrives opens; the store refuses anything but a web page.
QCoro::Task<> VaultView::buyTask(
    QPointer<VaultView> self, QPointer<VaultStore> store, double amount)
{
    if (!store)
        co_return;
    const std::optional<QUrl> link = co_await store->topUpLink(amount);
    // The page may have been closed during the wait, so self is tested after it. Without a link
    // nothing opens, and the card section shows the problem if the store holds one.
    if (self && link)
        self->openPage(*link);
}

void VaultView::startDeposit()
{
    // Without a network there is nowhere to send to, and a start already under way is not
    // repeated.
    if (!store_ || deposit_.network.isEmpty() || store_->isStarting())
        return;
    // Sent as the member reads it: whole cents, one cent at least, nothing absurd.
    const auto amount = util::readMoney(deposit_.usd);
    // An amount that cannot be read ends here without a call to the store, and the entry stays as
    // typed.
    if (!amount)
        return;
    tl::launch(this)(startTask(store_, deposit_.network, *amount), "vault deposit start");
}

void VaultView::claim()
{
    // A claim needs a network and a hash that canClaim() accepts, and waits for one already
    // running.
    if (!store_ || deposit_.network.isEmpty() || store_->isClaiming()
        || !vault::canClaim(deposit_.hash))
        return;
    // Network and hash go into the task as copies. The user may edit the fields during the wait,
    // and the claim still concerns the values it was started with.
    tl::launch(this)(
        claimTask(this, store_, deposit_.network, deposit_.hash), "vault deposit claim");
}

// The hash is emptied once the claim has an answer, whatever it is, so a retry pastes it again.
QCoro::Task<> VaultView::claimTask(
    QPointer<VaultView> self, QPointer<VaultStore> store, QString network, QString hash)
{
    if (!store)
        co_return;
    const CallResult result = co_await store->claimDeposit(network, hash);
    // If another claim was already running, this call got no answer of its own, so the hash stays
    // for the claim that is under way.
    if (!self || result == CallResult::alreadyRunning)
        co_return;
    self->deposit_.hash.clear();
    // deposit_ is plain data and signals nothing when changed, so the emptied field shows only
    // after an explicit rebuild.
    self->rebuild();
}

} // namespace tolvane
