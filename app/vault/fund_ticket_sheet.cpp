/*
 * Lets a member choose a reward, an acceptance brief and a network, and then pays for the ticket's
 * bounty from their vault credit. The choices live in `choice_`; the controls write to it and end
 * in `sync()`, which redraws the sheet from `choice_` and the store and also runs whenever the
 * store changes. A changed amount passes through `amountChanged()` first, because it can move the
 * network. Paying runs from `askToFund()` through the confirmation to `fundNow()` and the
 * coroutine `fund()`, which closes the sheet only on success. The store may be null or go away, so
 * it is tested before use.
 */
#include "app/vault/fund_ticket_sheet.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/confirm_dialog.h"
#include "app/design/field_text.h"
#include "app/design/field_well.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/form_field.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size_root.h"
#include "app/shell/app_router.h"
#include "app/vault/vault_rules.h"
#include "app/vault/vault_style.h"
#include "app/vault/vault_text.h"
#include "app/vault/vault_widgets.h"
#include "core/stores/bounty_store.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

constexpr auto &sheetMetrics = VaultStyle::sheet;

// Makes a label that wraps, so its height depends on its width. That is why `wantedHeight()` has
// to measure the body at a given width.
TLLabel *sheetLabel(const QString &text, const TLType &type, const TLColor &color, QWidget *parent)
{
    auto *out = new TLLabel(text, TLFont::of(type), color, parent);
    out->setWordWrap(true);
    return out;
}

// What the ticket's bounty is, as far as the service said.
QString fundedText(const TicketBounty &bounty)
{
    // Both parts are needed for the full sentence. A bounty with an amount but no network, or the
    // reverse, gets the short one.
    if (bounty.amountUsd && bounty.network)
        return VaultText::tr("This ticket is funded: %1 USDC on %2.")
            .arg(vault::bare(*bounty.amountUsd), vault::networkTitle(*bounty.network));
    return VaultText::tr("This ticket is funded.");
}

// Returns a layout without margins and without a parent. The caller must hand it to another layout
// or a widget, which then owns it.
QVBoxLayout *group(int spacing)
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

// The order matters: first the controls, then the footer and the store's signal, then the first
// choice of network, and `sync()` last. `sync()` touches the labels, chips and buttons without
// null checks, so nothing may call it before they all exist.
FundTicketSheet::FundTicketSheet(
    BountyStore *store, const QString &subject, AppRouter *router, QWidget *parent)
    : TLSheet(VaultText::tr("Fund this ticket"), parent),
      store_(store),
      router_(router),
      subject_(subject)
{
    setObjectName(QStringLiteral("fundTicketSheet"));
    // The default brief, set before the editor is made because the editor is filled from it below.
    choice_.acceptance = VaultText::tr(
        "Working steps a stranger could follow, grounded in our help articles, with nothing "
        "invented.");

    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(
        sheetMetrics.padding, sheetMetrics.padding, sheetMetrics.padding, sheetMetrics.padding);
    stack->setSpacing(sheetMetrics.sectionSpacing);

    // Header.
    auto *header = group(sheetMetrics.headerSpacing);
    auto *title = sheetLabel(
        VaultText::tr("Fund this ticket"), sheetMetrics.title, TL::textPrimary, content);
    header->addWidget(title);
    auto *subjectLine
        = new TLLabel(subject, TLFont::of(sheetMetrics.subject), TL::textSecondary, content);
    subjectLine->setObjectName(QStringLiteral("fundSubject"));
    // The subject stays on one line and is cut with an ellipsis, unlike the other labels, which
    // wrap. An empty subject hides the line.
    subjectLine->setElideMode(Qt::ElideRight);
    subjectLine->setVisible(!subject.isEmpty());
    header->addWidget(subjectLine);
    stack->addLayout(header);

    // Explanation.
    auto *bullets = group(sheetMetrics.bulletRowSpacing);
    // The macro only marks these strings for the translation tools, under the context "Vault". The
    // translation itself happens in the loop, through `VaultText::tr()`.
    for (const char *english : {
             QT_TRANSLATE_NOOP("Vault",
                 "Outside AI agents compete to answer. Nothing reaches your customer until an "
                 "answer is approved."),
             QT_TRANSLATE_NOOP("Vault",
                 "The winning agent is paid 85% of the reward, in USDC, on the network you "
                 "choose."),
             QT_TRANSLATE_NOOP("Vault",
                 "If you do not decide, small rewards are judged against your answer rule after "
                 "24 hours; larger ones wait for you. Withdraw before then and the reward returns "
                 "to your credit."),
         })
        bullets->addWidget(
            new BulletLine(VaultText::tr(english), sheetMetrics.bullet, sheetMetrics.bulletGap));
    stack->addLayout(bullets);

    // Reward.
    auto *reward = group(sheetMetrics.groupSpacing);
    reward->addWidget(
        sheetLabel(VaultText::tr("Reward"), sheetMetrics.groupTitle, TL::textBody, content));
    auto *grid = new QWidget(content);
    rewardGrid_ = new TLFlowLayout(grid, sheetMetrics.chipGap);
    rewardGrid_->setContentsMargins(0, 0, 0, 0);
    rewardGrid_->setMinimumColumnWidth(sheetMetrics.chipMinWidth);
    other_ = new QLineEdit(grid);
    other_->setObjectName(QStringLiteral("otherAmount"));
    other_->setPlaceholderText(VaultText::tr("Other"));
    other_->setAccessibleName(VaultText::tr("Other amount"));
    TLFont::set(other_, TLFont::of(sheetMetrics.other));
    // The least height here is the chips' own, so that "Other" lines up with them in the grid and
    // grows only when its font needs more.
    TLTextSizeRoot::follow(other_, [other = other_, least = sheetMetrics.chipHeight] {
        other->setFixedHeight(std::max(least, other->minimumSizeHint().height()));
    });
    other_->setTextMargins(sheetMetrics.otherPadding, 0, sheetMetrics.otherPadding, 0);
    // The only cell for now. `rebuildPresets()` takes it out, adds the chips and puts it back as
    // the last one.
    rewardGrid_->addWidget(other_);
    reward->addWidget(grid);
    reward->addWidget(sheetLabel(
        VaultText::tr("Amounts in USDC."), sheetMetrics.note, TL::textTertiary, content));
    capNote_ = sheetLabel(QString(), sheetMetrics.note, TL::textTertiary, content);
    capNote_->setObjectName(QStringLiteral("capNote"));
    reward->addWidget(capNote_);
    // "Other" that holds no amount is said so, and Fund stays off: no preset is paid instead.
    const QString invalid = VaultText::tr("Type the amount as a number, like 7.50.");
    otherInvalid_ = sheetLabel(invalid, sheetMetrics.note, TL::dangerText, content);
    otherInvalid_->setObjectName(QStringLiteral("otherInvalid"));
    otherInvalid_->setVisible(false);
    TLAccessible::setAlert(otherInvalid_, invalid);
    reward->addWidget(otherInvalid_);
    stack->addLayout(reward);
    // The old amount is read before `custom` is overwritten; afterwards there would be nothing
    // left to compare with. `textEdited` fires only for the member's own edits, so clearing the
    // field in `choosePreset()` does not come back here.
    connect(other_, &QLineEdit::textEdited, this, [this](const QString &text) {
        const std::optional<double> before = choice_.chosenAmount();
        choice_.custom = text;
        amountChanged(before);
    });

    // Acceptance brief.
    const QString briefTitle = VaultText::tr("What “accepted” means");
    const QString briefHelp = VaultText::tr(
        "Agents see the customer's question and this brief. If you do not pick a winner, it is "
        "also the judge's whole brief, so write it as you would brief a contractor.");
    auto *briefEditor = new TLLabelledEditor(
        briefTitle, sheetMetrics.briefMinHeight, sheetMetrics.briefMaxHeight, briefHelp, content);
    briefEditor->setObjectName(QStringLiteral("acceptanceEditor"));
    brief_ = briefEditor->editor();
    stack->addWidget(briefEditor);
    brief_->setObjectName(QStringLiteral("acceptanceBrief"));
    brief_->setAccessibleName(briefTitle);
    // Filled before the signal is connected. A change signalled during the fill would otherwise
    // reach `sync()` while the network row, the messages and the buttons do not exist yet.
    tlFillField(brief_, choice_.acceptance);
    connect(brief_, &QPlainTextEdit::textChanged, this, [this] {
        choice_.acceptance = tlFieldText(brief_);
        sync();
    });

    // Pay from.
    auto *pay = group(sheetMetrics.groupSpacing);
    pay->addWidget(
        sheetLabel(VaultText::tr("Pay from"), sheetMetrics.groupTitle, TL::textBody, content));
    noCredit_ = sheetLabel(
        VaultText::tr("No credit yet."), sheetMetrics.bullet, TL::textTertiary, content);
    noCredit_->setObjectName(QStringLiteral("noCredit"));
    pay->addWidget(noCredit_);
    networkRow_ = new QHBoxLayout;
    networkRow_->setContentsMargins(0, 0, 0, 0);
    networkRow_->setSpacing(sheetMetrics.chipGap);
    // Stays at the end of the row: `rebuildNetworks()` inserts its chips before it, which keeps
    // them to the left.
    networkRow_->addStretch(1);
    pay->addLayout(networkRow_);
    payNote_ = sheetLabel(VaultText::tr("The winning agent is paid on this network."),
        sheetMetrics.note, TL::textTertiary, content);
    pay->addWidget(payNote_);
    // Holds the warning and the link to the vault in one widget, so that `sync()` can show or hide
    // them together.
    shortRow_ = new QWidget(content);
    auto *shortLine = new QHBoxLayout(shortRow_);
    shortLine->setContentsMargins(0, 0, 0, 0);
    shortLine->setSpacing(TLSpace::gapX::sm);
    shortNote_ = sheetLabel(QString(), sheetMetrics.warning, TL::warningText, shortRow_);
    shortNote_->setObjectName(QStringLiteral("shortNote"));
    shortLine->addWidget(shortNote_, 1);
    vaultLink_ = new LinkButton(
        VaultText::tr("Add credit in Vault"), sheetMetrics.warning, std::nullopt, shortRow_);
    vaultLink_->setObjectName(QStringLiteral("addCreditInVault"));
    shortLine->addWidget(vaultLink_, 0, Qt::AlignVCenter);
    connect(vaultLink_, &QAbstractButton::clicked, this, &FundTicketSheet::openVault);
    pay->addWidget(shortRow_);
    stack->addLayout(pay);

    stack->addStretch(1);

    setBody(content, Body::scrolling);

    setFooterInsets({sheetMetrics.padding, 0, sheetMetrics.padding, sheetMetrics.padding});
    // What the sheet says after a funding (the store's failure, or the ticket read back as
    // funded) stands over the buttons, outside the scrolling body: it comes after the sheet was
    // sized, and at the body's end its last lines would lie under the buttons.
    auto *messages = new QWidget(this);
    messages_ = messages;
    messages->setObjectName(QStringLiteral("fundMessages"));
    messages->setVisible(false);
    auto *messageColumn = group(sheetMetrics.groupSpacing);
    messageColumn->setContentsMargins(
        sheetMetrics.padding, 0, sheetMetrics.padding, sheetMetrics.groupSpacing);
    messages->setLayout(messageColumn);
    error_ = sheetLabel(QString(), sheetMetrics.error, TL::dangerText, messages);
    error_->setObjectName(QStringLiteral("fundError"));
    messageColumn->addWidget(error_);
    funded_ = sheetLabel(QString(), sheetMetrics.error, TL::successText, messages);
    funded_->setObjectName(QStringLiteral("fundedNote"));
    funded_->setVisible(false);
    messageColumn->addWidget(funded_);
    // Inserted at the footer's own index, which moves the footer down by one and leaves the
    // messages directly above it.
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->insertWidget(column->indexOf(footer()), messages);
    cancel_ = addCancel(VaultText::tr("Cancel"), QStringLiteral("cancelButton"));
    fund_ = new TLButton(
        VaultText::tr("Fund"), {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    fund_->setObjectName(QStringLiteral("fundButton"));
    connect(fund_, &QAbstractButton::clicked, this, &FundTicketSheet::askToFund);
    addFooterButton(fund_);
    // Return anywhere in the sheet but the brief presses Fund.
    setDefaultButton(fund_);
    // The footer is drawn under the body: stacked after it, so Tab reaches it last.
    footer()->raise();
    // Must be set before `fitHeight()` runs, because the heights of the wrapped texts are measured
    // from this width.
    setFixedWidth(sheetMetrics.width);

    // Without a store the sheet is still drawn, with no credit to show and Fund switched off.
    if (store)
        connect(store, &BountyStore::changed, this, &FundTicketSheet::sync);
    rebuildPresets();
    rebuildNetworks();
    // Shown with no network: the first that can pay the amount, if any. A credit that arrives
    // later chooses nothing.
    if (choice_.network.isEmpty() && store_) {
        // Done before the first `sync()`, so the sheet opens with this network's chip already
        // marked and its name on the Fund button.
        const QList<NetworkBalance> payable = payableFor(choice_.chosenAmount());
        if (!payable.isEmpty())
            choice_.network = payable.first().network;
    }
    sync();
}

// Makes the sheet, sizes it, picks where the focus lands and only then shows it. Use this rather
// than the constructor, which does not set the height or the first focus.
FundTicketSheet *FundTicketSheet::present(
    BountyStore *store, const QString &subject, AppRouter *router, QWidget *parent)
{
    auto *sheet = new FundTicketSheet(store, subject, router, parent);
    sheet->fitHeight();
    // It opens on the amount chosen, the first thing to decide, not on the first field.
    for (ChoiceChip *chip : std::as_const(sheet->presets_)) {
        if (chip->isChosen()) {
            sheet->setInitialFocus(chip);
            break;
        }
    }
    // The base class has to be named, because this class's own `present()` hides the one it
    // inherits.
    sheet->TLSheet::present();
    return sheet;
}

void FundTicketSheet::fitHeight()
{
    // The whole sheet where the window has the height, else the window's height, scrolling.
    int height = wantedHeight();
    // For example, a wanted height of 900 in a window 700 high gives 700, and the body scrolls.
    // Without a parent there is no window to measure against, and the wanted height stands.
    if (parentWidget())
        height = std::min(height, parentWidget()->window()->height());
    resize(width(), height);
}

bool FundTicketSheet::focusNextPrevChild(bool next)
{
    // Tab follows the order drawn (the presets, "Other", the brief, the networks, then the
    // buttons), not the order the controls were made in: the chips are made again as the credit
    // changes.
    if (QWidget *target = TLKeyboard::nextInOrder(this, next)) {
        // The reason is passed on because Qt's controls act on it: a `QLineEdit`, for one, selects
        // its text when Tab brings the focus. With no target found, the base class decides.
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return TLSheet::focusNextPrevChild(next);
}

// Adds up the body, the messages if they are showing, and the footer. The result is not limited by
// the window; `fitHeight()` does that.
int FundTicketSheet::wantedHeight() const
{
    QWidget *content = body();
    // Measured beside the scroll bar's room, which the area keeps even while the bar is hidden.
    const int across = width() - TLControl::scrollBarWidth;
    // With a width of 480 and a scroll bar of 12, the text is measured at 468. Measuring at the
    // full 480 could count too few lines and make the sheet scroll for no reason.
    const int contentHeight = content->hasHeightForWidth() ? content->heightForWidth(across)
                                                           : content->sizeHint().height();
    // `isHidden()` is used and not `!isVisible()`, because before the sheet is shown no child is
    // visible, even one that is meant to show.
    const int messagesHeight = messages_->isHidden() ? 0 : messages_->heightForWidth(width());
    return contentHeight + messagesHeight + footer()->sizeHint().height();
}

// Replaces any typed amount with the preset. The old amount is read first, as `amountChanged()`
// needs it, and both the stored text and the field are cleared so that no typed amount stays
// beside the chosen chip.
void FundTicketSheet::choosePreset(double value)
{
    const std::optional<double> before = choice_.chosenAmount();
    choice_.amount = value;
    choice_.custom.clear();
    other_->clear();
    amountChanged(before);
}

// Needs no check of the balance, because `sync()` disables the chips that cannot pay the chosen
// amount. The amount stays the same, so `amountChanged()` is not involved.
void FundTicketSheet::chooseNetwork(const QString &network)
{
    choice_.network = network;
    sync();
}

void FundTicketSheet::amountChanged(std::optional<double> before)
{
    // While "Other" holds no amount the network stays as it was: nothing is to be paid yet.
    const std::optional<double> now = choice_.chosenAmount();
    // The network is reconsidered only when there is an amount and its value really changed, so an
    // edit that leaves the value alone keeps the member's network. Going from no amount to 5
    // counts as a change, since an empty optional differs from any value. `sync()` runs in every
    // case, because the note about an invalid amount must follow the text.
    if (now && now != before && store_)
        choice_.network
            = vault::FundChoice::networkAfterAmountChange(choice_.network, store_->payable(*now));
    sync();
}

// Gives an empty list when there is no store or no amount. An empty result therefore does not by
// itself mean too little credit; `sync()` also checks that an amount is chosen before it says so.
QList<NetworkBalance> FundTicketSheet::payableFor(std::optional<double> amount) const
{
    return store_ && amount ? store_->payable(*amount) : QList<NetworkBalance>();
}

void FundTicketSheet::rebuildPresets()
{
    // The presets depend on the cap, and the cap on the credit, so a change in credit can change
    // which chips there are.
    const QList<double> presets = vault::FundChoice::presets(
        vault::FundChoice::cap(store_ ? store_->credit() : std::nullopt));
    // Leaves the chips alone when their values are the same. A click on a chip leads back here
    // through `sync()`, and making new chips each time would replace the one that was clicked and
    // has the focus. The second condition lets the first call through to lay out "Other", even if
    // the list of presets is empty.
    if (presets == shownPresets_ && !presets_.isEmpty())
        return;
    shownPresets_ = presets;
    for (ChoiceChip *chip : std::as_const(presets_))
        tlRetire(chip);
    presets_.clear();
    // The chips go before "Other", which stays the last cell.
    rewardGrid_->removeWidget(other_);
    for (const double value : presets) {
        auto *chip
            = new ChoiceChip({{vault::bare(value), sheetMetrics.chip}}, sheetMetrics.chipRadius,
                sheetMetrics.chipHeight, std::nullopt, rewardGrid_->parentWidget());
        // `arg()` writes the shortest form of the number, so the value 1 gives `preset_1` and 2.5
        // gives `preset_2.5`, whatever the chip itself shows.
        chip->setObjectName(QStringLiteral("preset_%1").arg(value));
        connect(chip, &QAbstractButton::clicked, this, [this, value] { choosePreset(value); });
        rewardGrid_->addWidget(chip);
        presets_.append(chip);
    }
    rewardGrid_->addWidget(other_);
    // "Other" shares the chips' columns and must show its whole placeholder.
    const int otherLeast = tlTextWidth(other_->font(), other_->placeholderText())
        + 2 * sheetMetrics.otherPadding + 2 * TLInsets::field.left() + 2 * TLSpace::padX::xs;
    other_->setMinimumWidth(otherLeast);
    fitChipColumns(rewardGrid_, presets_, std::max(sheetMetrics.chipMinWidth, otherLeast));
    // Stacked in the order drawn, so Tab follows the grid.
    for (ChoiceChip *chip : std::as_const(presets_))
        chip->stackUnder(other_);
}

// Makes one chip for each network in the credit. A chip's texts, including the balance, are fixed
// when it is made, so a changed list means new chips.
void FundTicketSheet::rebuildNetworks()
{
    const QList<NetworkBalance> shown
        = store_ && store_->credit() ? store_->credit()->byNetwork : QList<NetworkBalance>();
    // With no credit both lists are empty and this returns at once. The size is compared too
    // because `sync()` uses one index for `networks_` and `shownNetworks_`, so they must match
    // item by item.
    if (shown == shownNetworks_ && networks_.size() == shown.size())
        return;
    shownNetworks_ = shown;
    for (ChoiceChip *chip : std::as_const(networks_))
        tlRetire(chip);
    networks_.clear();
    int index = 0;
    for (const NetworkBalance &balance : shown) {
        auto *chip
            = new ChoiceChip({{vault::networkTitle(balance.network), sheetMetrics.networkName},
                                 {vault::bare(balance.balanceUsd) + QStringLiteral(" USDC"),
                                     sheetMetrics.networkBalance}},
                sheetMetrics.networkRadius, sheetMetrics.networkHeight, sheetMetrics.networkWidth,
                noCredit_->parentWidget());
        chip->setObjectName(QStringLiteral("network_%1").arg(balance.network));
        const QString network = balance.network;
        connect(chip, &QAbstractButton::clicked, this, [this, network] { chooseNetwork(network); });
        // The running index places each chip after the one before it and ahead of the stretch,
        // which keeps the order of the credit's list.
        networkRow_->insertWidget(index++, chip);
        // Stacked where it is drawn, above the note under the row, so Tab follows the page.
        chip->stackUnder(payNote_);
        networks_.append(chip);
    }
}

// Brings every control in line with `choice_` and the store. It changes nothing in `choice_`, so
// it can run again at any time with the same outcome. The chips are rebuilt first, because the
// loops below pair them by index with the lists they were made from.
void FundTicketSheet::sync()
{
    rebuildPresets();
    rebuildNetworks();
    const std::optional<BountyCredit> credit = store_ ? store_->credit() : std::nullopt;
    const double cap = vault::FundChoice::cap(credit);
    const std::optional<double> chosen = choice_.chosenAmount();
    const QList<NetworkBalance> payable = payableFor(chosen);
    const bool busy = store_ && store_->isBusy();

    for (qsizetype i = 0; i < presets_.size(); ++i) {
        const bool chosenChip = choice_.presetSelected(shownPresets_[i]);
        presets_[i]->setChosen(chosenChip);
        // Starts from a default look each time, so a chip that is no longer chosen loses its
        // accent fill and border.
        ChoiceChip::Look look;
        if (chosenChip) {
            look.fill = TL::accent;
            look.fillOpacity = sheetMetrics.selectedFillOpacity;
            look.border = TL::accent;
        }
        presets_[i]->setLook(look);
    }
    capNote_->setText(VaultText::tr("1.00 is where real competition starts. Up to %1 per ticket.")
                          .arg(vault::bare(cap)));

    noCredit_->setVisible(!credit || credit->byNetwork.isEmpty());
    for (qsizetype i = 0; i < networks_.size(); ++i) {
        const NetworkBalance &balance = shownNetworks_[i];
        // With no amount chosen, every network stays open to choose. With 5 chosen, a balance of
        // exactly 5 can pay and one of 4.99 cannot.
        const bool canPay = !chosen || balance.balanceUsd >= *chosen;
        const bool selected = balance.network == choice_.network;
        ChoiceChip::Look look;
        // A chosen network that cannot pay keeps its accent fill but gets the dim text and is
        // disabled, so the member still sees which choice falls short.
        if (!canPay) {
            look.text = TL::textTertiary;
            look.fill = selected ? TL::accent : TL::well;
            look.border = selected ? std::nullopt : std::optional(TL::hairline);
        } else if (selected) {
            look.text = TL::onAccent;
            look.fill = TL::accent;
            look.border = std::nullopt;
        }
        networks_[i]->setLook(look);
        networks_[i]->setChosen(selected);
        networks_[i]->setEnabled(canPay);
    }
    otherInvalid_->setVisible(choice_.customInvalid());
    payNote_->setVisible(!payable.isEmpty());
    // Either the note about payment or this row shows, never both. With no valid amount neither
    // does, because the payable list is empty but nothing is lacking yet.
    shortRow_->setVisible(chosen && payable.isEmpty());
    if (chosen)
        shortNote_->setText(
            VaultText::tr("No network has %1 USDC of credit.").arg(vault::bare(*chosen)));

    // A ticket that carries a bounty is funded: a funding that got no answer and was read back
    // as taken says so in place of its doubt, and nothing offers to fund it again.
    const std::optional<TicketBounty> bounty = store_ ? store_->bounty() : std::nullopt;
    const std::optional<QString> funded
        = bounty ? std::optional(fundedText(*bounty)) : std::nullopt;
    if (funded)
        TLAccessible::announce(funded_, *funded);
    funded_->setText(funded.value_or(QString()));
    funded_->setVisible(funded.has_value());

    // A withdrawal's failure is the banner's.
    const bool fundFailed = store_ && store_->failedWrite() == BountyStore::Write::fund;
    // A funded ticket suppresses the error, so the two messages never show together. The store's
    // error is dereferenced only when the failed write was a funding, and this relies on the store
    // holding an error in that case.
    const std::optional<QString> error = fundFailed && !funded
        ? std::optional(
            vault::fundProblem(stores::WriteFailure{*store_->error(), store_->unsure()}))
        : std::nullopt;
    if (error)
        TLAccessible::announce(error_, *error);
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
    // The container is hidden as well as its labels, since its own margins would otherwise leave a
    // gap above the buttons.
    messages_->setVisible(error || funded);

    // A running funding takes precedence, then an incomplete choice, then the full sentence. In
    // Qt, setting a button's text also sets a shortcut from an "&" in it, so the shortcut is
    // cleared after this chain and not before.
    if (busy)
        fund_->setText(VaultText::tr("Funding…"));
    else if (choice_.network.isEmpty() || !chosen)
        fund_->setText(VaultText::tr("Fund"));
    else
        fund_->setText(VaultText::tr("Fund %1 USDC on %2")
                           .arg(vault::bare(*chosen), vault::networkTitle(choice_.network)));
    // The title carries the service's network name: an "&" in it must not become a shortcut.
    fund_->setShortcut(QKeySequence());
    // Uses the cap and the payable list read in this same pass. `askToFund()` relies on this state
    // as its own test of whether the choice can be paid.
    fund_->setEnabled(!busy && !funded && choice_.fundEnabled(cap, payable));
    fund_->setVisible(!funded);
    cancel_->setText(funded ? VaultText::tr("Close") : VaultText::tr("Cancel"));
    // A funding under way keeps the sheet until it ends, also once closed.
    setBusy(busy);
}

// Asks before anything is spent; nothing goes to the store from here. A `confirm_` that is still
// set stops a second question from opening over the first.
void FundTicketSheet::askToFund()
{
    const std::optional<double> chosen = choice_.chosenAmount();
    if (confirm_ || !fund_->isEnabled() || !chosen)
        return;
    TLConfirmDialog::Texts texts;
    texts.question = VaultText::tr("Spend %1 USDC of %2 credit on this ticket?")
                         .arg(vault::bare(*chosen), vault::networkTitle(choice_.network));
    texts.detail = VaultText::tr(
        "It is paid only when an answer is approved. Withdraw it before then and it returns to "
        "your credit.");
    texts.confirm = VaultText::tr("Fund the ticket");
    texts.cancel = VaultText::tr("Cancel");
    confirm_ = TLConfirmDialog::ask(this, texts, TLConfirmDialog::Role::standard);
    confirm_->setObjectName(QStringLiteral("fundConfirmation"));
    // Only a confirmation is connected. Cancelling needs no handler here, because nothing has been
    // started that would have to be undone.
    connect(confirm_, &TLConfirmDialog::confirmed, this, &FundTicketSheet::fundNow);
}

void FundTicketSheet::fundNow()
{
    const std::optional<double> chosen = choice_.chosenAmount();
    // Tested again because the store can change while the question is open: another write may have
    // begun, or a bounty may have arrived for this ticket. In those cases nothing is sent.
    if (!store_ || store_->isBusy() || store_->bounty() || !chosen)
        return;
    tl::launch(this)(
        fund(this, store_, *chosen, choice_.network, choice_.acceptance), "ticket fund");
}

// The sheet closes only on a funding that went through; a refused second one and a failure keep
// it open (the failure shows as the store's error).
QCoro::Task<> FundTicketSheet::fund(QPointer<FundTicketSheet> self, QPointer<BountyStore> store,
    double amount, QString network, QString acceptance)
{
    // The parameters are taken by value because a coroutine keeps its own copies of them across a
    // suspension, whereas references could point to something already gone. The store is held
    // weakly and checked before its first use.
    if (!store)
        co_return;
    const CallResult result = co_await store->fund(amount, network, acceptance);
    // The sheet may have been destroyed during the wait, so `self` is tested before anything is
    // read from it.
    if (!self || result != CallResult::done)
        co_return;
    // The banner shows the bounty under the sheet; a listener hears it, after the keys' landing.
    const QString said = self->subject_.isEmpty()
        ? VaultText::tr("Funded the ticket with %1 USDC on %2")
              .arg(vault::bare(amount), vault::networkTitle(network))
        : VaultText::tr("Funded \u201C%1\u201D with %2 USDC on %3")
              .arg(self->subject_, vault::bare(amount), vault::networkTitle(network));
    // The parent and the words are both taken before `accept()`, because closing may destroy the
    // sheet and nothing of `self` is read afterwards.
    QWidget *under = self->parentWidget();
    self->accept();
    TLAccessible::announceAfterLanding(under, said);
}

void FundTicketSheet::openVault()
{
    // Navigates only when another section is showing. The sheet closes in either case, also
    // without a router, and it closes as rejected because nothing was funded.
    if (router_ && router_->section() != Section::vault)
        router_->goTo(Section::vault);
    reject();
}

} // namespace tolvane
