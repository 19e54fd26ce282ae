/*
 * Shows the bounty credit and the auto-fund rule as two separately loaded sections, and starts the
 * writes that turn the rule on or off. Each section fills a column of cards from a loaded value
 * and replaces them when another value arrives. What is typed in the rule form goes straight into
 * fields of the page, so a rebuilt form can be filled from them again. Turning the rule on reads
 * those fields, not the widgets. Both writes run through one write state, which the error line
 * below the sections is built on.
 */
#include "app/settings/bounties_page.h"

#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/link_row.h"
#include "app/design/plain_text.h"
#include "app/design/segmented.h"
#include "app/design/write_error.h"
#include "app/settings/admin_pages.h"
#include "app/settings/admin_style.h"
#include "app/settings/bounties_rules.h"
#include "app/settings/settings_text.h"
#include "core/board/answer_window.h"
#include "core/services/format.h"
#include "core/stores/settings_stores.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

QVBoxLayout *bountiesColumn(QWidget *owner)
{
    // Giving the layout its owner installs it there, so the owner deletes it and becomes the
    // parent of the widgets added later. The sections call this while initialising their members,
    // which works because their QWidget base is already constructed by then.
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AdminStyle::rows.sectionGap);
    return column;
}

} // namespace

// --- Credit -----------------------------------------------------------------------------------

CreditSection::CreditSection(BountiesPage *page, const BountiesView &loaded, QWidget *parent)
    : QWidget(parent), page_(page), column_(bountiesColumn(this))
{
    setObjectName(QStringLiteral("creditSection"));
    setValue(loaded);
}

void CreditSection::setValue(const BountiesView &loaded)
{
    // The constructor also comes through here, with a column that is still empty. On later calls
    // the clearing keeps new cards from piling up below the old ones.
    tlClearLayout(column_);
    const AdminStyle::Rows &style = AdminStyle::rows;
    const BountyCredit &credit = loaded.credit;
    auto *card = new SettingsCard(SettingsText::tr("Credit"));
    // Without balances the note takes the place of the network rows; the row with the most a
    // bounty can pay follows in either case.
    if (credit.byNetwork.isEmpty())
        card->add(adminNote(
            SettingsText::tr("No credit yet. A bounty goes live only when your own credit "
                             "covers it."),
            style.noteSize));
    for (const NetworkBalance &balance : credit.byNetwork) {
        auto *row = new SettingsValue(
            BountiesRules::networkTitle(balance.network), Format::usd(balance.balanceUsd));
        // The name is made from the raw network value and not from the title shown, so a change of
        // wording leaves it alone.
        row->setObjectName(QStringLiteral("network-") + balance.network);
        card->add(row);
    }
    auto *most = new SettingsValue(
        SettingsText::tr("Most one bounty can pay"), Format::usd(credit.maxBountyUsd));
    most->setObjectName(QStringLiteral("maxBounty"));
    card->add(most);
    if (credit.cardSetupIssue) {
        auto *issue = adminNote(*credit.cardSetupIssue, style.noteSize, TL::warningText);
        issue->setObjectName(QStringLiteral("cardSetupIssue"));
        card->add(issue);
    }
    // The page is needed for the host in the link's text, so without one the link is left out. The
    // card issue above is tested separately: both, either or neither can appear.
    if (credit.cardUrl && page_) {
        auto *link = new LinkRow(
            SettingsText::tr("Add credit by card on %1").arg(page_->environment().webHost),
            *credit.cardUrl);
        link->setObjectName(QStringLiteral("cardLink"));
        card->add(link);
    }
    column_->addWidget(card);

    if (loaded.deposit) {
        auto *usdc = new SettingsCard(SettingsText::tr("Add credit with USDC"));
        usdc->add(adminNote(
            SettingsText::tr("Send USDC from your own wallet on Base, Polygon, Avalanche, Sei, "
                             "Solana or Algorand. Vault walks you through it one network at a "
                             "time."),
            style.noteSize));
        auto *vault = new TLButton(SettingsText::tr("Open Vault to send USDC"),
            {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
        vault->setObjectName(QStringLiteral("openVault"));
        vault->setSymbol("banknote"_sym);
        // At the largest text its title is wider than the card: it takes a second line.
        vault->setWrapsTitle(true);
        // Maximum lets the button shrink below its preferred width, which the wrapping needs, but
        // never stretch beyond it. Changing a copy of the present policy keeps its vertical part
        // and its other flags as they were.
        QSizePolicy policy = vault->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Maximum);
        vault->setSizePolicy(policy);
        connect(vault, &QAbstractButton::clicked, this, [this] {
            if (page_)
                page_->openVault();
        });
        usdc->add(adminLine({vault, nullptr}, 0));
        column_->addWidget(usdc);
    }
}

// --- Auto-fund --------------------------------------------------------------------------------

AutoFundSection::AutoFundSection(BountiesPage *page, const AutoFundView &loaded, QWidget *parent)
    : QWidget(parent), page_(page), column_(bountiesColumn(this))
{
    setObjectName(QStringLiteral("autoFundSection"));
    build(loaded);
}

void AutoFundSection::setValue(const AutoFundView &loaded)
{
    // Lives until the function returns, so it spans both the clearing and the building. Keep it as
    // the first statement.
    const AdminRebuild rebuild(this);
    tlClearLayout(column_);
    // The button was among the widgets just cleared, and build() assigns a new one only when no
    // rule is set. Null makes sync() do nothing instead of reaching for the old button.
    turnOn_ = nullptr;
    build(loaded);
}

// Builds one of two forms: with a rule set, its summary and "Turn off", then an early return;
// without one, the fields for a new rule. `loaded` is read only during this call, as no connected
// lambda captures it or anything taken from it.
void AutoFundSection::build(const AutoFundView &loaded)
{
    const AdminStyle::Rows &style = AdminStyle::rows;
    auto *card = new SettingsCard(SettingsText::tr("Auto-fund new tickets"));
    column_->addWidget(card);
    if (loaded.config) {
        const AutoFundConfig &rule = *loaded.config;
        auto *summary = new SettingsValue(
            SettingsText::tr("Rule"), BountiesRules::ruleSummary(rule, QLocale()));
        summary->setObjectName(QStringLiteral("ruleSummary"));
        card->add(summary);
        if (rule.windowHours) {
            auto *window
                = adminNote(BountiesRules::windowSentence(*rule.windowHours), style.noteSize);
            window->setObjectName(QStringLiteral("ruleWindow"));
            card->add(window);
        }
        if (!rule.acceptance.isEmpty()) {
            auto *acceptance = adminNote(rule.acceptance, style.noteSize);
            acceptance->setObjectName(QStringLiteral("ruleAcceptance"));
            card->add(acceptance);
        }
        auto *off = adminButton(SettingsText::tr("Turn off"), QStringLiteral("turnOff"), true);
        off->setAccessibleName(SettingsText::tr("Turn off Auto-fund new tickets"));
        connect(off, &QAbstractButton::clicked, this, [this] {
            if (page_)
                page_->turnOff();
        });
        auto *offLine = adminLine({off, nullptr}, 0);
        // The list name "autoFund" is also given to the amount field of the other form, which
        // takes the keyboard focus once this row is gone. Change it in both places.
        adminListRow(offLine, QStringLiteral("autoFund"), QStringLiteral("rule"));
        card->add(offLine);
        card->add(adminNote(
            SettingsText::tr("To change the answer window, turn the rule off and on again."),
            style.noteSize));
        return;
    }
    // The remaining fields are filled from the page and write back to it, so without a page the
    // card stays with its title alone.
    if (!page_)
        return;
    BountiesPage *page = page_;
    card->add(adminNote(
        SettingsText::tr("Every new ticket from the chosen sources gets a bounty of this size "
                         "while credit lasts."),
        style.noteSize));

    auto *usd = new SettingsField(SettingsText::tr("Amount in USD"), QString());
    usd->setObjectName(QStringLiteral("ruleUsd"));
    usd->setText(page->ruleUsd);
    // Connected after the stored text is set, so filling the field cannot run this slot. By then
    // sync() would find no button anyway, as it is created last.
    connect(usd, &SettingsField::edited, this, [this](const QString &text) {
        if (page_)
            page_->ruleUsd = text;
        sync();
    });
    // Where the keys go once the rule is turned off.
    adminListEnd(usd, QStringLiteral("autoFund"));
    card->add(usd);

    auto *chain = new QComboBox;
    chain->setObjectName(QStringLiteral("ruleChain"));
    chain->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    TLFont::set(chain, TLFont::of(TLText::field)); // its size is measured in the font it shows
    // The first entry carries an empty string as its data, so picking "Choose" again empties the
    // page's network. The other entries carry the raw network value, which is what gets sent, and
    // not the title shown.
    chain->addItem(SettingsText::tr("Choose"), QString());
    for (const NetworkBalance &balance : loaded.credit)
        chain->addItem(
            plainMenuText(BountiesRules::networkTitle(balance.network)), balance.network);
    adminFitPicker(chain);
    // With two networks offered, "Choose" is index 0 and the networks are 1 and 2. An empty stored
    // value finds 0. A value no longer offered gives -1: it is cleared and the picker falls back
    // to 0, since turnOn() would otherwise send a chain the picker does not show.
    const int chosen = chain->findData(page->ruleNetwork);
    if (chosen < 0)
        page->ruleNetwork.clear(); // the chain is no longer offered
    chain->setCurrentIndex(std::max(chosen, 0));
    // Only a choice of the member's changes the form; filling the picker does not.
    connect(chain, &QComboBox::activated, this, [this, chain](int index) {
        if (page_)
            page_->ruleNetwork = chain->itemData(index).toString();
        sync();
    });
    card->add(adminLabelled(SettingsText::tr("Chain"), chain));

    auto *acceptance = new SettingsEditor(
        SettingsText::tr("What counts as done (optional)"), AdminStyle::rows.editorMin);
    acceptance->setObjectName(QStringLiteral("ruleAcceptanceField"));
    acceptance->setText(page->ruleAcceptance);
    // No sync() here, unlike the amount and the chain: the test for "Turn on" takes only those
    // two.
    connect(acceptance, &SettingsEditor::edited, this, [this](const QString &text) {
        if (page_)
            page_->ruleAcceptance = text;
    });
    card->add(acceptance);

    auto *window = new TLSegmented;
    window->setObjectName(QStringLiteral("ruleWindowPicker"));
    // A segment's value is its hours as decimal text, so 24 becomes "24" and is named "window-24".
    // The page keeps the number; the slot below converts the text back, and the selection is set
    // with the same conversion.
    for (const qint64 hours : AnswerWindow::hours())
        window->addSegment(BountiesRules::windowChoice(hours), QString::number(hours),
            QStringLiteral("window-%1").arg(hours));
    window->setCurrentValue(QString::number(page->ruleWindow));
    connect(window, &TLSegmented::chosen, this, [this](const QString &value) {
        if (!page_)
            return;
        page_->ruleWindow = value.toLongLong();
    });
    card->add(adminLabelled(SettingsText::tr("Answer window"), window));

    turnOn_ = new TLButton(
        SettingsText::tr("Turn on"), {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    turnOn_->setObjectName(QStringLiteral("turnOn"));
    turnOn_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(turnOn_, &QAbstractButton::clicked, this, [this] {
        if (page_)
            page_->turnOn();
    });
    card->add(adminLine({turnOn_, nullptr}, 0));
    // The fields may already hold values from an earlier form, so the new button gets its enabled
    // state now and not at the first edit.
    sync();
}

void AutoFundSection::sync()
{
    // The button is null while a rule is shown and until the end of build(), and then there is
    // nothing to update.
    if (turnOn_ && page_)
        turnOn_->setEnabled(BountiesRules::canTurnOn(page_->ruleUsd, page_->ruleNetwork));
}

// --- The page ---------------------------------------------------------------------------------

BountiesPage::BountiesPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsForm(environment.title, true, parent),
      ruleWindow(AnswerWindow::defaultHours),
      environment_(environment),
      w_(new WriteState(this)),
      removals_(new AdminRemovals(this))
{
    setObjectName(QStringLiteral("bountiesPage"));
    MoneySettingsStore *store = &environment_.stores.money();
    // Each loader gets the store's present value, a function that loads it, and one that builds
    // the section for a value. The builders pass this page on, which is how the sections reach the
    // form fields and the actions.
    credit_ = new SettingsLoader<BountiesView, CreditSection>(
        store->bounties(), [store] { return store->loadBounties(true); },
        [this](const BountiesView &value, auto) { return new CreditSection(this, value); });
    credit_->setObjectName(QStringLiteral("creditLoader"));
    autoFund_ = new SettingsLoader<AutoFundView, AutoFundSection>(
        store->autoFund(), [store] { return store->loadAutoFund(); },
        [this](const AutoFundView &value, auto) { return new AutoFundSection(this, value); });
    autoFund_->setObjectName(QStringLiteral("autoFundLoader"));
    add(credit_);
    add(autoFund_);
    // Below both blocks: a failed rule change is told whether or not the credit has loaded.
    add(new SettingsError(w_));
}

void BountiesPage::openVault()
{
    environment_.router.goTo(Section::vault);
}

void BountiesPage::turnOn()
{
    // The same test that enables the button, repeated here so that a call from elsewhere with an
    // incomplete form sends nothing.
    if (!BountiesRules::canTurnOn(ruleUsd, ruleNetwork))
        return;
    MoneySettingsStore *store = &environment_.stores.money();
    // The fields are gathered before the write starts and the lambda holds its own copy, so typing
    // while it runs does not change what is sent.
    const BountiesRules::RuleArguments rule
        = BountiesRules::ruleArguments(ruleUsd, ruleNetwork, ruleAcceptance, ruleWindow);
    tl::launch(this)(w_->run([store, rule](stores::Tell told) {
        return store->setAutoFund(
            rule.usd, rule.network, rule.acceptance, std::nullopt, rule.windowHours, told);
    }),
        "auto-fund on");
}

void BountiesPage::turnOff()
{
    // Without a hold on "rule" nothing is sent. The write's lambda takes a copy of the hold, which
    // therefore outlives this function and lasts as long as that lambda does.
    AdminRemovals::Hold hold = removals_->hold(QStringLiteral("rule"));
    if (!hold)
        return;
    MoneySettingsStore *store = &environment_.stores.money();
    // The form it turns into holds what was typed on this page, nothing of the rule turned off.
    tl::launch(this)(
        w_->run([store, hold](stores::Tell told) { return store->clearAutoFund(told); },
            adminSaying(this, SettingsText::tr("Auto-fund turned off"))),
        "auto-fund off");
}

} // namespace tolvane
