/*
 * Draws the whole three-step deposit form in one pass when the section is constructed, reading the
 * vault store for the offer, started deposits, running calls and results, and the page's entry for
 * what was picked and typed. The section connects to no signal of the store, so a change there
 * shows only once the page builds a new section. Typing writes to the entry and switches a button
 * on or off in place, while picking another network writes the entry and then asks the page to
 * redraw. Starting and claiming go out through the callbacks, which take no arguments because the
 * entry already holds the values.
 */
#include "app/vault/deposit_section.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/copy_button.h"
#include "app/design/flow_layout.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size_root.h"
#include "app/design/write_error.h"
#include "app/design/write_state.h"
#include "app/vault/vault_rules.h"
#include "app/vault/vault_style.h"
#include "app/vault/vault_text.h"
#include "app/vault/vault_widgets.h"
#include "core/services/format.h"
#include "core/stores/vault_store.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

namespace {

using vault::Box;
using vault::column;
using vault::label;
using vault::linkButton;
using vault::stepHeader;
using vault::symbolLine;

} // namespace

// Keeps references to the store and the entry, not copies, so edits made here are still there for
// the next section the page makes. Everything is built before the constructor returns, so the
// store must already hold its deposit offer.
DepositSection::DepositSection(
    VaultStore &store, DepositEntry &entry, Actions actions, QWidget *parent)
    : QWidget(parent), store_(store), entry_(entry), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("depositSection"));
    build(column(this, VaultStyle::addCredit.depositSpacing));
}

// Takes no amount or network: both are in `entry_` by the time this runs. The check matters
// because calling an empty `std::function` throws.
void DepositSection::start()
{
    if (actions_.start)
        actions_.start();
}

// Works like `start()`: the hash field's handler has already stored the typed hash in `entry_`, so
// the page can read it there.
void DepositSection::claim()
{
    if (actions_.claim)
        actions_.claim();
}

// Runs once for each section and fills `stack` from top to bottom. It stops after step 1 while no
// network is chosen. The colours, texts and object names are worked out here and stay as they are
// for the section's life; later handlers change only `entry_` and the two buttons' enabled state.
void DepositSection::build(QVBoxLayout *stack)
{
    constexpr auto &metrics = VaultStyle::deposit;
    // Dereferenced with no check, which is where the rule that the store holds a deposit offer
    // comes from. A page without an offer must not make this section.
    const DepositInfo &info = *store_.deposit();
    const bool shared = vault::sharedAddress(info);

    stack->addWidget(stepHeader(1, VaultText::tr("Choose the network you will send on")));
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("depositNetworks"));
    auto *flow = new TLFlowLayout(grid, metrics.networkGap);
    flow->setContentsMargins(0, 0, 0, 0);
    QList<ChoiceChip *> chips;
    for (const QString &network : info.networks) {
        // Fixed at build time: the font, colours and chosen state below all follow from it, so a
        // click shows on the chips only after the redraw.
        const bool selected = network == entry_.network;
        auto *chip = new ChoiceChip(
            {{vault::networkTitle(network), selected ? metrics.networkSelected : metrics.network}},
            metrics.networkRadius, metrics.networkHeight, std::nullopt, grid);
        chip->setObjectName(QStringLiteral("depositNetwork_%1").arg(network));
        ChoiceChip::Look look;
        look.fill = selected ? TL::accent : TL::well;
        look.border = selected ? std::nullopt : std::optional(TL::hairline);
        look.text = selected ? TL::onAccent : TL::textBody;
        chip->setLook(look);
        chip->setChosen(selected);
        // The network is captured by value because `network` in the loop is a reference, and the
        // click comes long after the loop has ended. The entry is written before the redraw, since
        // the new section reads it. The redraw stays the last step because it can replace this
        // section. A click on the network already chosen returns early and redraws nothing.
        connect(chip, &QAbstractButton::clicked, this, [this, network] {
            if (entry_.network == network)
                return;
            entry_.network = network;
            if (actions_.redraw)
                actions_.redraw();
        });
        flow->addWidget(chip);
        chips.append(chip);
    }
    // Comes after the loop because it needs the complete list of chips to settle the columns.
    fitChipColumns(flow, chips, metrics.networkMinWidth);
    stack->addWidget(grid);

    // Everything below needs a network: the titles, the coin warning, the lookup of a started
    // deposit and the claim. With none chosen, the section ends with this note, and steps 2 and 3
    // are not drawn.
    if (entry_.network.isEmpty()) {
        auto *note
            = label(VaultText::tr("All of these networks work. Pick the one you will send on; its "
                                  "address appears once you have."),
                metrics.note, TL::textTertiary, nullptr);
        note->setObjectName(QStringLiteral("pickNetworkNote"));
        stack->addWidget(note);
        return;
    }

    const QString title = vault::networkTitle(entry_.network);
    // The fallback is worded to fit the sentence it goes into: without a known coin the warning
    // reads "Never send the network's own coin or any other token".
    const QString coin
        = vault::nativeCoin(entry_.network).value_or(VaultText::tr("the network's own coin"));

    // The warnings.
    auto *warnings = new Box(TL::caution, metrics.warnFillOpacity, TL::caution,
        metrics.warnBorderOpacity, metrics.warnRadius);
    warnings->setObjectName(QStringLiteral("depositWarnings"));
    auto *warnRow = new QHBoxLayout(warnings);
    warnRow->setContentsMargins(
        metrics.warnPadding, metrics.warnPadding, metrics.warnPadding, metrics.warnPadding);
    warnRow->setSpacing(metrics.warnGap);
    warnRow->addWidget(new TLSymbolView("exclamationmark.triangle.fill"_sym, metrics.warnSymbol,
                           TL::warningText, TLIcon::Weight::regular, warnings),
        0, Qt::AlignTop);
    auto *warnColumn = new QVBoxLayout;
    warnColumn->setContentsMargins(0, 0, 0, 0);
    warnColumn->setSpacing(metrics.warnColumnSpacing);
    // The title is passed twice because the text has two places for it. The two-argument `arg()`
    // fills both in one pass, so a percent sign inside a title is not taken for a place marker, as
    // it could be with chained calls.
    warnColumn->addWidget(
        label(VaultText::tr("Send USDC on %1, then claim it on %2").arg(title, title),
            metrics.warnTitle, TL::textPrimary, warnings));
    QStringList lines{VaultText::tr(
        "Only Circle's USDC counts. Never send %1 or any other token: it adds nothing to your "
        "credit.")
                          .arg(coin)};
    // Both conditions are needed. An offer can share its address within the group while the chosen
    // network stands outside it; that network then gets the stricter warning below, that USDC sent
    // from any other network is lost.
    if (shared && vault::inSharedAddressGroup(entry_.network)) {
        lines.append(VaultText::tr(
            "This address is the same on Base, Polygon, Avalanche and Sei. If you send on another "
            "of those four by mistake, choose that network here and claim it."));
        lines.append(VaultText::tr(
            "Networks not listed here, such as Ethereum, Arbitrum or Optimism, cannot be "
            "credited."));
    } else {
        lines.append(VaultText::tr(
            "This address works only on %1. USDC sent to it from any other network is lost.")
                         .arg(title));
    }
    lines.append(VaultText::tr("Credit stays on %1: bounties pay out in USDC on %2, and credit "
                               "cannot be withdrawn back "
                               "to USDC.")
                     .arg(title, title));
    lines.append(VaultText::tr(
        "Send from a wallet you control, not an exchange. Exchanges often take a fee out of the "
        "amount, and only the exact amount is credited."));
    // Numbers the bullets' object names from 0 in the order shown. The shared-address case has
    // five lines, `depositWarning0` to `depositWarning4`; the other case has four, so the same
    // number can stand for a different warning on another network.
    int index = 0;
    for (const QString &line : std::as_const(lines)) {
        auto *bullet = new BulletLine(line, metrics.bullet, metrics.bulletGap, warnings);
        bullet->setObjectName(QStringLiteral("depositWarning%1").arg(index++));
        warnColumn->addWidget(bullet);
    }
    // A network without a guide gets neither the link nor the space above it. The slug is copied
    // out because `guide` ends with this block, while the click handler lives as long as the
    // button.
    if (const auto guide = vault::depositGuide(entry_.network)) {
        warnColumn->addSpacing(metrics.guideTop);
        LinkButton *guideButton = linkButton(VaultText::tr("Read the %1 deposit guide").arg(title),
            QStringLiteral("depositGuide"), metrics.guide, "book"_sym);
        const QString slug = *guide;
        connect(guideButton, &QAbstractButton::clicked, this, [this, slug] {
            if (actions_.openHelp)
                actions_.openHelp(slug);
        });
        warnColumn->addWidget(guideButton, 0, Qt::AlignLeft);
    }
    warnRow->addLayout(warnColumn, 1);
    stack->addWidget(warnings);

    // Start.
    stack->addWidget(stepHeader(2, VaultText::tr("Start a deposit")));
    // Looked up by the chosen network, so a deposit started on Base does not show while Polygon is
    // chosen; Polygon gets the amount form instead. Going back to Base brings the started box back
    // as long as the store still holds that deposit.
    const auto started = store_.intents().constFind(entry_.network);
    QWidget *startProblem = nullptr;
    // Asked of the store without naming a network, so a start that is running keeps the button off
    // whichever network is chosen.
    const bool busyStarting = store_.isStarting();
    if (started != store_.intents().cend()) {
        const StartedDeposit deposit = *started;
        auto *box = new Box(TL::well, 1, std::nullopt, 0, metrics.boxRadius);
        box->setObjectName(QStringLiteral("startedDeposit"));
        auto *boxColumn = column(box, metrics.boxSpacing,
            QMargins(
                metrics.boxPadding, metrics.boxPadding, metrics.boxPadding, metrics.boxPadding));
        boxColumn->addWidget(
            label(VaultText::tr("Send exactly %1 USDC to this address on %2 within 24 hours")
                      .arg(deposit.intent.exactUsdc, title),
                metrics.boxTitle, TL::textPrimary, box));
        // Adds a caption, a value and its copy button to the box. `shown` and `copied` are
        // separate so that the unit stays out of the clipboard: an amount of 5.01 is shown as
        // "5.01 USDC" but copied as "5.01". The lambda captures locals by reference, so it may
        // only be called while `build()` runs and must not be connected to a signal.
        const auto valueRow
            = [&](const QString &caption, const QString &shown, const QString &copied,
                  const QString &copyLabel, const QString &name) {
                  auto *group = new QVBoxLayout;
                  group->setContentsMargins(0, 0, 0, 0);
                  group->setSpacing(metrics.captionGap);
                  group->addWidget(label(caption, metrics.caption, TL::textSecondary, box));
                  auto *row = new QHBoxLayout;
                  row->setContentsMargins(0, 0, 0, 0);
                  row->setSpacing(metrics.rowGap);
                  // An address has no spaces to wrap at: it breaks anywhere rather than widen
                  // the page.
                  auto *value = new TLLabel(shown, TLFont::of(metrics.value), TL::textPrimary, box);
                  value->setBreaksWords(true);
                  value->setObjectName(name);
                  row->addWidget(value, 1);
                  row->addSpacing(TLSpace::gapX::sm);
                  auto *copy = new CopyButton(copied, copyLabel, box);
                  // Derived from the value's name, so the buttons become `exactAmountCopy` and
                  // `depositAddressCopy`. Renaming a value renames its button too.
                  copy->setObjectName(name + QStringLiteral("Copy"));
                  row->addWidget(copy, 0, Qt::AlignVCenter);
                  group->addLayout(row);
                  boxColumn->addLayout(group);
              };
        valueRow(VaultText::tr("Exact amount"), deposit.intent.exactUsdc + QStringLiteral(" USDC"),
            deposit.intent.exactUsdc, VaultText::tr("Copy amount"), QStringLiteral("exactAmount"));
        valueRow(VaultText::tr("Address"), deposit.address, deposit.address,
            VaultText::tr("Copy address"), QStringLiteral("depositAddress"));
        auto *times = new QVBoxLayout;
        times->setContentsMargins(0, 0, 0, 0);
        times->setSpacing(metrics.expiryGap);
        // When the service's time gives no date, only the expiry line is left out; the line about
        // the credit still shows. The time is converted to the member's own zone before it is
        // formatted.
        if (const auto expires = Format::date(deposit.intent.expiresAt)) {
            auto *expiry
                = label(VaultText::tr("Expires %1")
                            .arg(QLocale().toString(expires->toLocalTime(), QLocale::ShortFormat)),
                    metrics.smallNote, TL::textTertiary, box);
            expiry->setObjectName(QStringLiteral("depositExpiry"));
            times->addWidget(expiry);
        }
        // This is `baseUsd`, the sum that is credited, and a separate field from `exactUsdc`, the
        // sum to send. The two must not be swapped.
        auto *credits = label(VaultText::tr("Credits %1 once it is confirmed.")
                                  .arg(Format::usd(deposit.intent.baseUsd)),
            metrics.smallNote, TL::textTertiary, box);
        credits->setObjectName(QStringLiteral("depositCredits"));
        times->addWidget(credits);
        boxColumn->addLayout(times);
        LinkButton *forget = linkButton(VaultText::tr("Start a different deposit"),
            QStringLiteral("forgetDeposit"), metrics.note);
        const QString network = deposit.intent.network;
        // Goes straight to the store rather than through `actions_`. The weak pointer makes the
        // click do nothing once the store is gone. The network comes from the deposit drawn in
        // this box, copied by value, and not from `entry_`, which may change.
        connect(forget, &QAbstractButton::clicked, this,
            [store = QPointer<VaultStore>(&store_), network] {
                if (store)
                    store->forgetDeposit(network);
            });
        boxColumn->addWidget(forget, 0, Qt::AlignLeft);
        stack->addWidget(box);
    } else {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(metrics.rowGap);
        auto *field = new QLineEdit;
        field->setObjectName(QStringLiteral("depositAmount"));
        field->setPlaceholderText(VaultText::tr("Amount in USD"));
        field->setAccessibleName(field->placeholderText());
        TLFont::set(field, TLFont::of(metrics.amountField));
        // The height is the larger of the design's height and what the font needs. With a least
        // height of 36, a hint of 30 gives 36 and a hint of 44 gives 44, so larger text is not cut
        // off.
        TLTextSizeRoot::follow(field, [field, least = metrics.fieldHeight] {
            field->setFixedHeight(std::max(least, field->minimumSizeHint().height()));
        });
        // Puts back what was typed before the redraw. Qt does not emit `textEdited` for
        // `setText()`, so this never writes to the entry.
        field->setText(entry_.usd);
        auto *dollar
            = new TLLabel(QStringLiteral("$"), TLFont::of(metrics.dollar), TL::textTertiary);
        row->addWidget(dollar);
        row->addWidget(field, 1);
        auto *startButton = new TLButton(
            busyStarting ? VaultText::tr("Starting…") : VaultText::tr("Start deposit"),
            {TLButtonStyle::Kind::primary, TLButtonStyle::Size::large});
        startButton->setObjectName(QStringLiteral("startDeposit"));
        // Sets the state for the text just restored. The handler below repeats the same test,
        // because typing does not redraw the section.
        startButton->setEnabled(!busyStarting && vault::canStartDeposit(entry_.usd));
        // Does not call `redraw`: a new section would replace the field while the member is typing
        // in it. The store is asked again instead of using `busyStarting`, which holds only the
        // state at build time.
        connect(field, &QLineEdit::textEdited, this, [this, startButton](const QString &text) {
            entry_.usd = text;
            startButton->setEnabled(!store_.isStarting() && vault::canStartDeposit(text));
        });
        // Offered again beside what became of the last start (it may have gone through): the
        // rest of a double click or a held Return that began before these words showed starts
        // nothing.
        if (const auto &problem = store_.startError()) {
            // Made here, ahead of its place in the layout, because `offerAgain()` ties both the
            // field and the button to this widget. It is added to the stack further down, under
            // the form.
            startProblem = symbolLine("exclamationmark.circle"_sym, vault::startProblem(*problem),
                metrics.problem, TL::dangerText, QStringLiteral("startProblem"));
            offerAgain(field, startProblem);
            offerAgain(startButton, startProblem);
        }
        // Return and the button each ask `TLKeyboard::decide()` about the control that was used,
        // and start only if it agrees.
        connect(field, &QLineEdit::returnPressed, this, [this, field] {
            if (TLKeyboard::decide(field))
                start();
        });
        connect(startButton, &QAbstractButton::clicked, this, [this, startButton] {
            if (TLKeyboard::decide(startButton))
                start();
        });
        row->addWidget(startButton);
        stack->addLayout(row);
        stack->addWidget(
            label(VaultText::tr("You get an exact amount to send, valid for 24 hours."),
                metrics.smallNote, TL::textTertiary, nullptr));
    }
    // Covers the case where the started box was drawn and there is no form to tie the message to.
    // In the form's case `startProblem` is already set, so the message is not made twice.
    if (!startProblem && store_.startError())
        startProblem
            = symbolLine("exclamationmark.circle"_sym, vault::startProblem(*store_.startError()),
                metrics.problem, TL::dangerText, QStringLiteral("startProblem"));
    if (startProblem)
        stack->addWidget(startProblem);

    // Claim.
    stack->addWidget(stepHeader(3, VaultText::tr("After sending, paste the transaction hash")));
    auto *claimRow = new QHBoxLayout;
    claimRow->setContentsMargins(0, 0, 0, 0);
    claimRow->setSpacing(metrics.rowGap);
    auto *hash = new QLineEdit;
    hash->setObjectName(QStringLiteral("txHash"));
    hash->setPlaceholderText(VaultText::tr("%1 transaction hash").arg(title));
    hash->setAccessibleName(hash->placeholderText());
    TLFont::set(hash, TLFont::of(metrics.hashField));
    TLTextSizeRoot::follow(hash, [hash, least = metrics.fieldHeight] {
        hash->setFixedHeight(std::max(least, hash->minimumSizeHint().height()));
    });
    hash->setText(entry_.hash);
    claimRow->addWidget(hash, 1);
    const bool busyClaiming = store_.isClaiming();
    auto *claimButton
        = new TLButton(busyClaiming ? VaultText::tr("Checking…") : VaultText::tr("Claim"),
            {TLButtonStyle::Kind::primary, TLButtonStyle::Size::large});
    claimButton->setObjectName(QStringLiteral("claimButton"));
    TLAccessible::setWrites(claimButton);
    // The button's own text switches between "Claim" and "Checking…", so the description says what
    // it does in either state.
    claimButton->setAccessibleDescription(
        VaultText::tr("Claims the deposit of the transaction hash typed"));
    // The same pair as for the amount: the restored hash is tested here, and each edit is tested
    // again in the handler below.
    claimButton->setEnabled(!busyClaiming && vault::canClaim(entry_.hash));
    connect(hash, &QLineEdit::textEdited, this, [this, claimButton](const QString &text) {
        entry_.hash = text;
        claimButton->setEnabled(!store_.isClaiming() && vault::canClaim(text));
    });
    connect(hash, &QLineEdit::returnPressed, this, &DepositSection::claim);
    connect(claimButton, &QAbstractButton::clicked, this, &DepositSection::claim);
    claimRow->addWidget(claimButton);
    stack->addLayout(claimRow);
    auto *confirmations = label(VaultText::tr("It is credited after %1 confirmations on %2.")
                                    .arg(QString::number(info.confirmations), title),
        metrics.smallNote, TL::textTertiary, nullptr);
    confirmations->setObjectName(QStringLiteral("confirmationsNote"));
    stack->addWidget(confirmations);
    // The last claim's words stand under the form of the network it claimed on only.
    const auto &result = store_.claimResult();
    // For example, a claim made on Base leaves its words under Base. Choosing Polygon hides them,
    // and choosing Base again shows them while the store still keeps that result.
    if (result && store_.claimNetwork() == entry_.network) {
        const QString text = vault::claimText(*result, entry_.network);
        auto *outcome = label(text, metrics.result, TL::textBody, nullptr);
        outcome->setObjectName(QStringLiteral("claimResult"));
        TLAccessible::setAlert(outcome, text);
        stack->addWidget(outcome);
    }
}

} // namespace tolvane
