/*
 * Builds the settings page that governs outside agents: three sections, each made by its own
 * loader, and a sheet for creating a credential. A control never keeps a change by itself. It
 * calls back into the page, which runs the store's write through one shared WriteState, and the
 * section shows new values when setValue brings them. Creating and revoking also take a hold that
 * travels inside the write's lambda. A minted secret goes from the coroutine to a reveal sheet,
 * which is opened from the page if it still exists and without it otherwise.
 */
#include "app/settings/agents_page.h"

#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/plain_text.h"
#include "app/design/reveal_sheet.h"
#include "app/design/write_error.h"
#include "app/settings/admin_pages.h"
#include "app/settings/admin_style.h"
#include "app/settings/agents_rules.h"
#include "app/settings/settings_text.h"
#include "client/admin/team.h"
#include "core/stores/settings_stores.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// Installs a vertical layout without margins or spacing, so a section adds no inset around its
// card. Passing `owner` to the constructor makes this the widget's layout, and a Qt widget takes
// only one, so call it once per widget.
QVBoxLayout *agentsColumn(QWidget *owner)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

// --- Door -------------------------------------------------------------------------------------

DoorSection::DoorSection(AgentsPage *page, const DoorView &loaded, QWidget *parent)
    : QWidget(parent), page_(page), loaded_(loaded)
{
    setObjectName(QStringLiteral("doorSection"));
    auto *card = new SettingsCard(SettingsText::tr("Agent door"));
    open_ = new SettingsToggle(SettingsText::tr("Let outside agents work tickets on this desk"));
    open_->setObjectName(QStringLiteral("doorOpen"));
    requests_ = new SettingsToggle(SettingsText::tr("Accept access requests from new agents"));
    requests_->setObjectName(QStringLiteral("accessRequests"));
    // Payments are shown as text only: no signal of this row is connected, and setDoor has no
    // argument for them.
    payments_ = new SettingsValue(SettingsText::tr("Agent payments"),
        AgentsRules::paymentsValue(loaded.door.agentPaymentsEnabled));
    payments_->setObjectName(QStringLiteral("agentPayments"));
    card->add(open_);
    card->add(requests_);
    card->add(payments_);
    card->add(
        adminNote(SettingsText::tr("With the door open, an agent holding a credential can read and "
                                   "draft on any ticket in this workspace."),
            AdminStyle::rows.noteSize));
    agentsColumn(this)->addWidget(card);
    // The first values go in before the handlers below are connected, so filling the switches
    // cannot start a write.
    setValue(loaded);

    // A switch shows what was loaded: it moves back at once and follows the reload.
    connect(open_, &SettingsToggle::toggled, this, [this](bool on) {
        // `on` is the handler's own copy, so putting the switch back does not alter what is sent.
        // With false loaded, a press runs setOn(false) and then setDoor(true, nullopt).
        open_->setOn(loaded_.door.agentAccessEnabled);
        if (page_)
            page_->setDoor(on, std::nullopt);
    });
    connect(requests_, &SettingsToggle::toggled, this, [this](bool on) {
        // The door argument stays nullopt, so a press here does not send a possibly outdated door
        // state along with it.
        requests_->setOn(loaded_.accessRequests);
        if (page_)
            page_->setDoor(std::nullopt, on);
    });
}

// Refreshes the existing widgets instead of rebuilding them, so the connections made in the
// constructor keep working after a reload.
void DoorSection::setValue(const DoorView &loaded)
{
    // The copy and the switches have to change together: the toggle handlers reset from loaded_,
    // and an old copy would make a press jump back to an earlier state.
    loaded_ = loaded;
    open_->setOn(loaded.door.agentAccessEnabled);
    requests_->setOn(loaded.accessRequests);
    payments_->valueLabel()->setText(AgentsRules::paymentsValue(loaded.door.agentPaymentsEnabled));
}

// --- Replies ----------------------------------------------------------------------------------

RepliesSection::RepliesSection(
    AgentsPage *page, const ExternalAgentSettings &loaded, QWidget *parent)
    : QWidget(parent), page_(page), loaded_(loaded)
{
    setObjectName(QStringLiteral("repliesSection"));
    auto *card = new SettingsCard(SettingsText::tr("Outside-agent replies"));
    live_ = new SettingsToggle(SettingsText::tr("Send agent replies to customers without review"));
    live_->setObjectName(QStringLiteral("liveReplies"));
    // The label starts empty; setValue at the end of the set-up writes the cap into it.
    cap_ = new TLLabel(QString(), TLFont::font(AdminStyle::rows.titleSize), TL::textBody);
    cap_->setObjectName(QStringLiteral("dailyCap"));
    down_ = adminButton(QStringLiteral("\u2212"), QStringLiteral("capDown"));
    down_->setAccessibleName(SettingsText::tr("Lower the daily cap"));
    up_ = adminButton(QStringLiteral("+"), QStringLiteral("capUp"));
    up_->setAccessibleName(SettingsText::tr("Raise the daily cap"));
    card->add(live_);
    card->add(adminLine({cap_, nullptr, down_, up_}, AdminStyle::rows.buttonGap));
    agentsColumn(this)->addWidget(card);
    setValue(loaded);

    connect(live_, &SettingsToggle::toggled, this, [this](bool on) {
        live_->setOn(loaded_.liveReplies);
        if (page_)
            page_->setReplies(on, std::nullopt);
    });
    // Each press sends the step from the loaded cap: two presses before the reload send the same.
    const auto step = [this](bool upward) {
        // loaded_ is read through `this` at the moment of the press, so the step starts from the
        // latest reload and not from the value at construction. With 40 loaded, up sends 50 and
        // down sends 30.
        if (page_)
            page_->setReplies(std::nullopt, AgentsRules::steppedCap(loaded_.dailyReplyCap, upward));
    };
    // Both handlers hold their own copy of `step`, which is a local. `this` as the context object
    // ends the connections with the section, so the pointer inside the copies is not used after
    // it.
    connect(down_, &QAbstractButton::clicked, this, [step] { step(false); });
    connect(up_, &QAbstractButton::clicked, this, [step] { step(true); });
}

void RepliesSection::setValue(const ExternalAgentSettings &loaded)
{
    loaded_ = loaded;
    live_->setOn(loaded.liveReplies);
    cap_->setText(AgentsRules::capLabel(loaded.dailyReplyCap));
    // At 0 only up is enabled and at 1000 only down. A loaded value beyond the range still leaves
    // a way back: 1200 disables up and keeps down.
    down_->setEnabled(loaded.dailyReplyCap > AgentsRules::capLowest);
    up_->setEnabled(loaded.dailyReplyCap < AgentsRules::capHighest);
}

// --- Credentials ------------------------------------------------------------------------------

CredentialsSection::CredentialsSection(
    AgentsPage *page, const QList<Credential> &loaded, QWidget *parent)
    : QWidget(parent), page_(page), card_(new SettingsCard(SettingsText::tr("Credentials")))
{
    setObjectName(QStringLiteral("credentialsSection"));
    agentsColumn(this)->addWidget(card_);
    build(loaded);
}

// Discards the rows and builds new ones, as the number of credentials, and of tools within each,
// can differ from one load to the next. The card itself stays.
void CredentialsSection::setValue(const QList<Credential> &loaded)
{
    // A named local, so that it lives until the end of the method and spans both the clearing and
    // the building.
    const AdminRebuild rebuild(this);
    tlClearLayout(card_->rows());
    build(loaded);
}

// Appends a row for each listed credential and then the create button to whatever the card already
// holds. It clears nothing itself, so a caller with a filled card must empty it first or the rows
// would appear twice.
void CredentialsSection::build(const QList<Credential> &loaded)
{
    const AdminStyle::Rows &style = AdminStyle::rows;
    // One clock reading and one format environment serve all rows, so their ages are measured from
    // the same moment. The texts then stand still until the next build.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const FormatEnv env = FormatEnv::current();
    for (const Credential &credential : AgentsRules::listed(loaded)) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("credential-") + credential.id.value);
        auto *lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(style.lineGap);

        auto *label = new TLLabel(
            credential.label, TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary);
        label->setObjectName(QStringLiteral("credentialName"));
        label->setWordWrap(true);
        adminListRow(row, QStringLiteral("credentials"), credential.id.value, label);
        auto *revoke = adminButton(SettingsText::tr("Revoke"), "revoke", true);
        // The visible text is the same in every row, so the accessible name carries the
        // credential's label to tell the buttons apart.
        revoke->setAccessibleName(SettingsText::tr("Revoke %1").arg(credential.label));
        lines->addWidget(adminLine({label, nullptr, revoke}, style.rowGap));
        auto *usage = adminNote(AgentsRules::usageLine(credential, now, env), style.noteSize);
        usage->setObjectName(QStringLiteral("usage"));
        lines->addWidget(usage);
        // The wallet is optional; without one the row gets no line for it, instead of an empty
        // label.
        if (credential.walletAddress) {
            auto *wallet = new TLLabel(
                *credential.walletAddress, TLFont::mono(style.addressSize), TL::textSecondary);
            wallet->setObjectName(QStringLiteral("wallet"));
            // An address has no spaces to wrap at, so it must be allowed to break inside the word
            // to fit a narrow row.
            wallet->setBreaksWords(true);
            wallet->setTextInteractionFlags(Qt::TextSelectableByMouse);
            lines->addWidget(wallet);
        }
        // A credential without permissions gets no menu container at all, as even an empty widget
        // would add another line gap to the row.
        const QStringList tools = AgentsRules::tools(credential);
        if (!tools.isEmpty()) {
            auto *menus = new QWidget;
            // The tier menus wrap onto more rows rather than widen the page past a narrow window.
            auto *menuRow = new TLFlowLayout(menus, style.buttonGap);
            menuRow->setContentsMargins(0, 0, 0, 0);
            for (const QString &tool : tools) {
                auto *menuButton = new QToolButton;
                menuButton->setObjectName(QStringLiteral("tier-") + tool);
                menuButton->setText(plainMenuText(
                    AgentsRules::tierMenuTitle(tool, credential.permissions.value(tool))));
                menuButton->setAccessibleName(
                    AgentsRules::tierMenuTitle(tool, credential.permissions.value(tool)));
                TLFont::set(menuButton, TLFont::font(style.noteSize));
                // The button has no action of its own, so a press opens the menu at once.
                menuButton->setPopupMode(QToolButton::InstantPopup);
                // The button has to be the menu's parent: setMenu does not take ownership, and
                // without a parent the menu would outlive the row when the rows are cleared.
                auto *menu = new QMenu(menuButton);
                for (const QString &tier : credentialTiers()) {
                    QAction *item = menu->addAction(tier);
                    item->setObjectName(tier);
                    // Every choice is sent, the current tier too.
                    connect(
                        item, &QAction::triggered, this, [this, id = credential.id, tool, tier] {
                            // The handler works on its own copies of the id, tool and tier. The
                            // loop variables and the filtered list they refer to are gone by the
                            // time a menu item is chosen.
                            if (page_)
                                page_->setTier(id, tool, tier);
                        });
                }
                // Choosing a tier does not change the button's text. It keeps the loaded tier
                // until setValue builds the rows again, so a failed write leaves the title as it
                // was.
                menuButton->setMenu(menu);
                menuRow->addWidget(menuButton);
            }
            lines->addWidget(menus);
        }
        const AnyID id = credential.id;
        // The write goes by id; the label is carried along only for the words that confirm the
        // revocation.
        connect(revoke, &QAbstractButton::clicked, this, [this, id, name = credential.label] {
            if (page_)
                page_->revoke(id, name);
        });
        card_->add(row);
    }
    // The button sits in the same layout as the rows, so it is cleared and built with them. With
    // no active credential it is the only thing in the card.
    auto *create = adminButton(SettingsText::tr("New credential"), "newCredential");
    connect(create, &QAbstractButton::clicked, this, [this] {
        if (page_)
            page_->openSheet();
    });
    // This is the list name the rows above pass to adminListRow, so a rename has to change both.
    adminListEnd(create, QStringLiteral("credentials"));
    card_->add(adminLine({create, nullptr}, 0));
}

// --- The new-credential sheet -----------------------------------------------------------------

CredentialSheet::CredentialSheet(WriteState *state, AdminMinting *minting, WriteError::Words words,
    WriteError::UnsureWords unsure, QWidget *parent)
    : TLSheet(SettingsText::tr("New agent credential"), parent), minting_(minting)
{
    const AdminStyle::Sheet &style = AdminStyle::sheet;
    setObjectName(QStringLiteral("credentialSheet"));
    setMinimumSize(style.minWidth, style.credentialHeight);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(style.padding, style.padding, style.padding, 0);
    column->setSpacing(style.spacing);
    column->addWidget(new TLLabel(
        windowTitle(), TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary));
    label_ = new SettingsField(SettingsText::tr("Label"), QString());
    label_->setObjectName(QStringLiteral("credentialLabel"));
    wallet_ = new SettingsField(
        SettingsText::tr("Wallet address (optional)"), QString(), std::nullopt, true);
    wallet_->setObjectName(QStringLiteral("credentialWallet"));
    column->addWidget(label_);
    column->addWidget(wallet_);
    // A failed "Create" is told here, where the member is looking, as well as on the page, in
    // the page's words: a credential that may have been created is said beside "Create". Only
    // this opening's: the sheet opened again starts with none.
    failure_ = new AdminSheetFailure(state, std::move(words));
    // Create has to exist before it is handed to failure_ just below, although it only takes its
    // place in the footer further down.
    create_ = new TLButton(
        SettingsText::tr("Create"), {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    failure_->offers(create_, std::move(unsure));
    column->addWidget(failure_);
    column->addStretch(1);
    setBody(body);

    setFooterInsets({style.padding, style.spacing, style.padding, style.padding});
    addCancel(SettingsText::tr("Cancel"), QStringLiteral("cancel"));
    create_->setObjectName(QStringLiteral("create"));
    addFooterButton(create_);
    setDefaultButton(create_);
    TLKeyboard::setAsksRule(create_);
    followWrites(state);
    connect(create_, &QAbstractButton::clicked, this, [this] {
        // The enabled test comes first, so TLKeyboard::decide is not consulted for a disabled
        // button.
        if (!create_->isEnabled() || !TLKeyboard::decide(create_))
            return;
        // This has to precede the signal: the page's create() is called within the emit and may
        // already have started the write when the emit returns.
        failure_->asked();
        emit createRequested();
    });
    // The wallet field needs no such connection, as canCreate looks at the label alone.
    connect(label_, &SettingsField::edited, this, &CredentialSheet::sync);
    // A failure's lines come after the line has taken them (it follows the state first).
    connect(state, &WriteState::errorChanged, this, &CredentialSheet::growToContent);
    connect(state, &WriteState::busyChanged, this, &CredentialSheet::growToContent);
    // A second "Create" (or Return) while the first is on its way would mint a second credential.
    connect(minting_, &AdminMinting::busyChanged, this, &CredentialSheet::sync);
    // No signal has fired yet, so the first state is set by hand: the label is empty and Create
    // starts disabled.
    sync();
}

void CredentialSheet::open()
{
    // The reset comes before the base call, so the sheet does not come up with the words of an
    // earlier attempt.
    failure_->opened();
    TLSheet::open();
}

void CredentialSheet::clear()
{
    label_->setText(QString());
    wallet_->setText(QString());
    // Called explicitly, so that Create is disabled again even if setting the text in code does
    // not count as an edit.
    sync();
}

void CredentialSheet::sync()
{
    // Both conditions are read afresh each time, so the signals that lead here may come in any
    // order. With the label "Bot" typed, Create is disabled while a mint runs and enabled again
    // once it has ended.
    create_->setEnabled(!minting_->isBusy() && AgentsRules::canCreate(label_->text()));
}

// --- The page ---------------------------------------------------------------------------------

AgentsPage::AgentsPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsForm(environment.title, true, parent),
      environment_(environment),
      w_(new WriteState(this)),
      minting_(new AdminMinting(this)),
      removals_(new AdminRemovals(this))
{
    setObjectName(QStringLiteral("agentsPage"));
    // The loaders and the writes keep this plain pointer, so the store has to outlive the page and
    // any write still running.
    AgentSettingsStore *store = &environment_.stores.agents();
    // Each loader is given the store's state, the call that loads it and a factory for its
    // section. The factory passes `this`, which the section keeps as a QPointer and tests before
    // each call.
    door_ = new SettingsLoader<DoorView, DoorSection>(
        store->door(), [store] { return store->loadDoor(); },
        [this](const DoorView &value, auto) { return new DoorSection(this, value); });
    door_->setObjectName(QStringLiteral("doorLoader"));
    replies_ = new SettingsLoader<ExternalAgentSettings, RepliesSection>(
        store->externalAgent(), [store] { return store->loadExternalAgent(); },
        [this](
            const ExternalAgentSettings &value, auto) { return new RepliesSection(this, value); });
    replies_->setObjectName(QStringLiteral("repliesLoader"));
    credentials_ = new SettingsLoader<QList<Credential>, CredentialsSection>(
        store->credentials(), [store] { return store->loadCredentials(); },
        [this](
            const QList<Credential> &value, auto) { return new CredentialsSection(this, value); });
    credentials_->setObjectName(QStringLiteral("credentialsLoader"));
    add(door_);
    add(replies_);
    add(credentials_);
    // A credential created unseen is worded with what the credentials read again show.
    auto *failure = new WriteError(w_, settingsWords(this, &AgentsPage::failureText));
    // No button is named here, because Create stands in the sheet and not on the page.
    failure->offers(nullptr, settingsWords(this, &AgentsPage::unsureText));
    add(failure);
}

// Passes both optionals on unchanged: a press on the door switch arrives as (true, nullopt) and
// says nothing about access requests.
void AgentsPage::setDoor(std::optional<bool> open, std::optional<bool> accessRequests)
{
    // The lambda captures the store and the values but not the page, so the write itself reads
    // nothing from a page that may be closing.
    AgentSettingsStore *store = &environment_.stores.agents();
    tl::launch(this)(w_->run([store, open, accessRequests](stores::Tell told) {
        return store->setDoor(open, accessRequests, told);
    }),
        "agent door");
}

void AgentsPage::setReplies(std::optional<bool> liveReplies, std::optional<qint64> dailyReplyCap)
{
    AgentSettingsStore *store = &environment_.stores.agents();
    // The cap travels as the resulting number and not as a step, so the store needs no knowledge
    // of the value the press started from.
    tl::launch(this)(w_->run([store, liveReplies, dailyReplyCap](stores::Tell told) {
        return store->setExternalAgent(liveReplies, dailyReplyCap, told);
    }),
        "outside-agent replies");
}

void AgentsPage::setTier(const AnyID &id, const QString &tool, const QString &tier)
{
    AgentSettingsStore *store = &environment_.stores.agents();
    // The parameters refer to copies held by a menu item's handler, and a rebuild of the section
    // destroys that handler. The lambda therefore takes copies of its own for the time the write
    // runs.
    tl::launch(this)(w_->run([store, id, tool, tier](stores::Tell told) {
        return store->setCredentialTier(id, tool, tier, told);
    }),
        "credential tier");
}

void AgentsPage::revoke(const AnyID &id, const QString &label)
{
    // The hold is keyed by the credential's id, so a running revocation stops a second one of the
    // same credential but not one of another.
    AdminRemovals::Hold hold = removals_->hold(id.value);
    if (!hold)
        return;
    AgentSettingsStore *store = &environment_.stores.agents();
    const QString said = SettingsText::tr("Revoked \u201C%1\u201D").arg(label);
    // The lambda does not use `hold` in its body; it captures it so that the hold lasts as long as
    // the work and not just until this method returns.
    tl::launch(this)(
        w_->run([store, id, hold](stores::Tell told) { return store->revokeCredential(id, told); },
            adminSaying(this, said)),
        "credential revoke");
}

void AgentsPage::openSheet()
{
    // The sheet is made on first use and kept. The connection belongs inside this branch: made at
    // every opening, it would call create() several times for one press.
    if (!sheet_) {
        sheet_ = new CredentialSheet(w_, minting_, settingsWords(this, &AgentsPage::failureText),
            settingsWords(this, &AgentsPage::unsureText), this);
        connect(sheet_, &CredentialSheet::createRequested, this, &AgentsPage::create);
    }
    sheet_->open();
}

void AgentsPage::create()
{
    // The hold is taken before anything is read, and being a local it is dropped again by the
    // early return. The label is tested once more here, so the method does not depend on the
    // button's state.
    AdminMinting::Hold hold = minting_->hold();
    if (!hold || !sheet_ || !AgentsRules::canCreate(sheet_->label()->text()))
        return;
    AgentSettingsStore *store = &environment_.stores.agents();
    // The page and its window can both be destroyed while the request is under way; these pointers
    // then turn null instead of dangling.
    const QPointer<AgentsPage> self(this);
    const QPointer<QWidget> window(this->window());
    // The texts are read once, before the write starts, so typing in the sheet meanwhile does not
    // change what is sent or how the secret is titled.
    const QString label = sheet_->label()->text();
    const std::optional<QString> wallet = AgentsRules::walletArgument(sheet_->wallet()->text());
    tl::launch(this)(w_->run([self, window, store, label, wallet, hold](stores::Tell told) {
        return mint(self, window, store, label, wallet, std::move(told));
    }),
        "credential mint");
}

// Static and with all parameters by value: the coroutine outlives the call that started it, so it
// must not depend on `this` or on references to the caller's locals. The copies live in its frame
// until it ends.
QCoro::Task<std::optional<stores::WriteFailure>> AgentsPage::mint(QPointer<AgentsPage> page,
    QPointer<QWidget> window, AgentSettingsStore *store, QString label,
    std::optional<QString> wallet, stores::Tell told)
{
    QCoro::Task<stores::Written<MintedKey, Credential>> minting
        = store->mintCredential(label, wallet, std::move(told));
    // From here on the page may be gone, so each use of `page` has to follow a test.
    const stores::Written<MintedKey, Credential> key = co_await std::move(minting);
    // A failure with nothing made leaves the sheet and its texts alone, so the same input can be
    // sent again.
    if (!key.ok()) {
        // Made without its secret shown: the sheet closes, as nothing should mint a second one;
        // its row offers Revoke.
        if (page && key.made() && page->sheet_) {
            page->sheet_->clear();
            page->sheet_->accept();
        }
        // The failure is returned in both cases, also when the credential was made, so the write
        // still counts as failed and its words are shown.
        co_return key.failure;
    }
    if (page) {
        // `key.value` is dereferenced only past the ok() test above.
        page->minted(key.value->plaintextKey, revealTitle(label));
        co_return std::nullopt;
    }
    // The page was left while the credential was minted: it exists now, so it is shown anyway.
    adminReveal(nullptr, revealTitle(label), key.value->plaintextKey,
        SettingsText::tr("Give this to the agent. It is shown once and cannot be recovered."),
        window);
    co_return std::nullopt;
}

QString AgentsPage::failureText(const APIError &failure) const
{
    return SettingsRules::failureText(failure);
}

// The cases are tried in a fixed order: a record found, then nothing sent, then an unknown
// outcome. A found record therefore wins even if `sent` is false. With "ab12" in `shown` the text
// quotes that start; with nothing in it the shorter wording is used.
QString AgentsPage::unsureText(const APIError &, const stores::Unsure &unsure) const
{
    // Credentials cannot be rotated: a secret comes only with a new one.
    if (unsure.found == stores::Unsure::Found::record)
        return unsure.shown.isEmpty()
            ? SettingsText::tr("The credential was created, but its secret could not be shown. "
                               "Revoke it and create a new one to get a secret.")
            : SettingsText::tr("The credential was created, but its secret could not be shown: "
                               "it starts with \u201C%1\u201D. Revoke it and create a new one "
                               "to get a secret.")
                  .arg(unsure.shown);
    if (!unsure.sent)
        return SettingsText::tr("Could not check whether the credential was created: nothing "
                                "was sent. Create it again to create it anyway.");
    return SettingsText::tr("The credential may have been created. Check the credentials listed "
                            "on this page before creating another.");
}

// Trims only for the test, and canCreate lets a label of blanks through, so the case does occur.
// Both "" and "  " give the plain title, while " Bot " is quoted with its blanks.
QString AgentsPage::revealTitle(const QString &label)
{
    // A label of blanks names nothing a listener could tell apart.
    return label.trimmed().isEmpty()
        ? SettingsText::tr("Agent credential")
        : SettingsText::tr("Agent credential \u201C%1\u201D").arg(label);
}

void AgentsPage::minted(const std::optional<QString> &secret, const QString &title)
{
    // The creating sheet is emptied and closed before the reveal sheet opens, so the two do not
    // stand on top of each other.
    if (sheet_) {
        sheet_->clear();
        sheet_->accept();
    }
    // The result goes into a QPointer, so reveal() returns null by itself once the reveal sheet
    // has been destroyed.
    reveal_ = adminReveal(this, title, secret,
        SettingsText::tr("Give this to the agent. It is shown once and cannot be recovered."));
}

} // namespace tolvane
