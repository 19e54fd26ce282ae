/*
 * Runs the API keys settings page: a loader whose content has one row per listed key, a sheet that
 * creates a key with chosen scopes, and coroutines that mint or rotate a key and reveal its
 * secret. The row buttons and the sheet call the page, which runs the store's write through one
 * shared WriteState. A newly loaded list rebuilds the content through setValue. Creating and
 * rotating take the same hold, so one excludes the other. The control name in a write's offer
 * decides whether its failure is worded in a key's row or at the foot.
 */
#include "app/settings/api_keys_page.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/link_row.h"
#include "app/design/reveal_sheet.h"
#include "app/design/stack_row.h"
#include "app/design/write_error.h"
#include "app/settings/admin_pages.h"
#include "app/settings/admin_style.h"
#include "app/settings/api_keys_rules.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_text.h"
#include "core/stores/settings_stores.h"

#include <QtCore/QSet>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

// `page` must not be null: its environment is read in the initializer list, and build() uses its
// state and its minting as well.
ApiKeysContent::ApiKeysContent(ApiKeysPage *page, const QList<ApiKey> &loaded, QWidget *parent)
    : SettingsForm(page->environment().title, true, parent), page_(page)
{
    setObjectName(QStringLiteral("apiKeysContent"));
    build(loaded);
}

void ApiKeysContent::setValue(const QList<ApiKey> &loaded)
{
    // Kept in a named local until the method ends, so that it spans the building of the new rows
    // as well as the clearing.
    const std::unique_ptr<AdminRebuild> rebuild = adminClearBlocks(this);
    build(loaded);
}

// Adds the introduction with its create button, then the rows, then the foot's failure line, in
// the order they appear. It clears nothing, so it expects an empty form.
void ApiKeysContent::build(const QList<ApiKey> &loaded)
{
    const AdminStyle::Rows &style = AdminStyle::rows;
    auto *intro = new SettingsCard;
    intro->add(adminNote(
        SettingsText::tr("Keys for your own scripts and integrations. Each one carries only "
                         "the scopes you give it."),
        style.introSize));
    // The scheme is put in front and the path behind, so webHost has to be a bare host name
    // without either.
    auto *reference = new LinkRow(SettingsText::tr("API reference"),
        QStringLiteral("https://") + page_->environment().webHost + QStringLiteral("/docs/api"));
    reference->setObjectName(QStringLiteral("apiReference"));
    intro->add(reference);
    auto *create = new TLButton(SettingsText::tr("Create an API key"),
        {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    create->setObjectName(QStringLiteral("createKey"));
    create->setSymbol("plus"_sym);
    create->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(create, &QAbstractButton::clicked, this, [this] {
        if (page_)
            page_->openSheet();
    });
    // Names the same list as the rows below do in adminListRow, although on this page the button
    // stands above them.
    adminListEnd(create, QStringLiteral("keys"));
    intro->add(adminLine({create, nullptr}, 0));
    add(intro);

    // Read once for all rows, so their dates are worded relative to the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const FormatEnv env = FormatEnv::current();
    QSet<QString> rows; // the rotations worded in their key's row
    for (const ApiKey &key : ApiKeysRules::listed(loaded)) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("key-") + key.id.value);
        auto *lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(style.lineGap);
        auto *label = new TLLabel(
            key.label, TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary);
        label->setObjectName(QStringLiteral("keyName"));
        label->setWordWrap(true);
        adminListRow(row, QStringLiteral("keys"), key.id.value, label);
        auto *rotate = adminButton(SettingsText::tr("Rotate"), "rotate");
        // Each row has the same two button texts, so the accessible names add the key's label to
        // tell them apart.
        rotate->setAccessibleName(SettingsText::tr("Rotate %1").arg(key.label));
        TLAccessible::setWrites(rotate);
        auto *revoke = adminButton(SettingsText::tr("Revoke"), "revoke", true);
        revoke->setAccessibleName(SettingsText::tr("Revoke %1").arg(key.label));
        // The buttons go under the name where the row cannot hold both.
        auto *head = new QWidget;
        auto *headRow = new TLStackRow(head, style.buttonGap);
        headRow->setContentsMargins(0, 0, 0, 0);
        headRow->setCentersRow(true);
        headRow->addWidget(label, 1);
        // Under the name they start at its left.
        headRow->addWidget(adminLine({rotate, revoke, nullptr}, style.buttonGap));
        lines->addWidget(head);
        auto *keyLine = adminNote(ApiKeysRules::keyLine(key), style.noteSize);
        keyLine->setObjectName(QStringLiteral("keyLine"));
        lines->addWidget(keyLine);
        auto *dates
            = adminNote(ApiKeysRules::datesLine(key, now, env), style.noteSize, TL::textTertiary);
        dates->setObjectName(QStringLiteral("datesLine"));
        lines->addWidget(dates);
        // The handlers below outlive the loop and the filtered list, so they work on copies of the
        // id and the label and not on `key`.
        const AnyID id = key.id;
        const QString keyLabel = key.label;
        // The handler can keep the plain `rotate` pointer because it hangs on that button's own
        // signal and goes when the button does.
        connect(rotate, &QAbstractButton::clicked, this, [this, id, rotate] {
            if (!page_ || !TLKeyboard::decide(rotate))
                return;
            page_->rotate(id);
        });
        // A rotation of this key left in doubt is worded here, beside its Rotate offered again:
        // at the foot of a long list the words would stand out of view of the key.
        const QString offered = ApiKeysPage::rotationOf(id);
        // This line is given a filter that lets through only failures whose offer names this row's
        // rotation; failures of other keys, creations and revocations pass it by.
        auto *doubt
            = new WriteError(page_->state(), settingsWords(page_.data(), &ApiKeysPage::failureText),
                [offered](
                    const WriteState::Failed &failed) { return failed.offer.control == offered; });
        doubt->setObjectName(QStringLiteral("keyFailure"));
        doubt->offers(offered, rotate);
        // The names collected here are left out by the foot's filter below; without this a
        // doubtful rotation would be worded twice. The filter holds a copy of the set, so it knows
        // just the rows of this build: with only "k1" listed, a failed "rotate-k2" shows at the
        // foot.
        rows.insert(offered);
        // One key minted at a time: the buttons wait while one is.
        rotate->setEnabled(!page_->isMinting());
        // `rotate` is the context object, so the connection ends when this row is cleared, while
        // the page's minting lives on through many rebuilds.
        connect(page_->minting(), &AdminMinting::busyChanged, rotate, [rotate, page = page_] {
            if (page)
                rotate->setEnabled(!page->isMinting());
        });
        // Revoke is not disabled during a mint, as it takes its hold from the removals and not
        // from the minting.
        connect(revoke, &QAbstractButton::clicked, this, [this, id, keyLabel] {
            if (page_)
                page_->revoke(id, keyLabel);
        });
        lines->addWidget(doubt);
        add(row);
    }
    // Every other failure of the page's writes, and a rotation of a key no longer listed.
    auto *failure = new WriteError(page_->state(),
        settingsWords(page_.data(), &ApiKeysPage::failureText),
        [rows](const WriteState::Failed &failed) { return !rows.contains(failed.offer.control); });
    // Sits after the rows, so it is the last thing in the form even when no key is listed.
    failure->setObjectName(QStringLiteral("keysFailure"));
    add(failure);
}

// --- The new-key sheet ------------------------------------------------------------------------

ApiKeySheet::ApiKeySheet(WriteState *state, AdminMinting *minting, WriteError::Words words,
    WriteError::UnsureWords unsure, QWidget *parent)
    : TLSheet(SettingsText::tr("New API key"), parent),
      minting_(minting),
      scopes_(ApiKeysRules::initialScopes())
{
    const AdminStyle::Sheet &style = AdminStyle::sheet;
    setObjectName(QStringLiteral("apiKeySheet"));
    setMinimumSize(style.minWidth, style.keyHeight);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // The form brings the page's own side margins; the title, the failure and the buttons take
    // the same ones so that everything lines up.
    const int side = SettingsStyle::page.horizontal;
    column->setContentsMargins(0, style.padding, 0, 0);
    column->setSpacing(style.spacing);
    auto *title = new TLLabel(
        windowTitle(), TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary);
    title->setContentsMargins(side, 0, side, 0);
    column->addWidget(title);
    // The label and the scopes scroll in a form where the sheet is short.
    auto *form = new SettingsForm(std::nullopt, false);
    label_ = new SettingsField(SettingsText::tr("Label"), QString());
    label_->setObjectName(QStringLiteral("keyLabel"));
    form->add(label_);
    auto *scopes = new SettingsCard(SettingsText::tr("Scopes"));
    for (const QString &scope : ApiKeysRules::allScopes()) {
        auto *toggle = new SettingsToggle(scope);
        toggle->setObjectName(QStringLiteral("scope-") + scope);
        // Set before the handler is connected, so showing the initial scopes does not run it.
        toggle->setOn(scopes_.contains(scope));
        // Each change replaces scopes_ with the list that toggled() returns. sync() has to follow,
        // as canCreate weighs the scopes as well as the label.
        connect(toggle, &SettingsToggle::toggled, this, [this, scope](bool on) {
            scopes_ = ApiKeysRules::toggled(scopes_, scope, on);
            sync();
        });
        toggles_.append(toggle);
        scopes->add(toggle);
    }
    form->add(scopes);
    // The stretch gives the form the spare height, so the title above and the failure line below
    // keep their own.
    column->addWidget(form, 1);
    // A failed "Create" is told here, where the member is looking, as well as on the page, in
    // the page's words: a key that may have been created is said beside "Create". Only this
    // opening's: the sheet opened again starts with none.
    failure_ = new AdminSheetFailure(state, std::move(words));
    // create_ gets its value inside this argument. The footer, the default button and the handlers
    // below all use it, so none of them can move above this call.
    failure_->offers(create_ = new TLButton(SettingsText::tr("Create"),
                         {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular}),
        std::move(unsure));
    failure_->setContentsMargins(side, 0, side, 0);
    column->addWidget(failure_);
    setBody(body);

    setFooterInsets({side, style.spacing, side, style.padding});
    addCancel(SettingsText::tr("Cancel"), QStringLiteral("cancel"));
    create_->setObjectName(QStringLiteral("create"));
    addFooterButton(create_);
    setDefaultButton(create_);
    TLKeyboard::setAsksRule(create_);
    followWrites(state);
    connect(create_, &QAbstractButton::clicked, this, [this] {
        if (!create_->isEnabled() || !TLKeyboard::decide(create_))
            return;
        // Comes before the signal because the page's create() runs within the emit and may start
        // the write there.
        failure_->asked();
        emit createRequested();
    });
    connect(label_, &SettingsField::edited, this, &ApiKeySheet::sync);
    // A second "Create" (or Return) while the first is on its way would mint a second key.
    connect(minting_, &AdminMinting::busyChanged, this, &ApiKeySheet::sync);
    // Gives Create its first state, as none of the signals connected above has fired yet.
    sync();
}

// Searches by the object name given in the constructor, so the two prefixes have to agree.
// findChild also looks inside nested widgets, and returns null for a scope that has no toggle.
SettingsToggle *ApiKeySheet::scopeToggle(const QString &scope) const
{
    return findChild<SettingsToggle *>(QStringLiteral("scope-") + scope);
}

void ApiKeySheet::open()
{
    // Drops the previous opening's failure before the sheet comes up, not after.
    failure_->opened();
    TLSheet::open();
}

// Empties only the label. The scopes stay as they were chosen, so the next key starts from the
// same selection.
void ApiKeySheet::clearLabel()
{
    label_->setText(QString());
    sync();
}

void ApiKeySheet::sync()
{
    // Label edits, scope switches and the start or end of a mint all lead here; each time both
    // conditions are read afresh, so their order does not matter.
    create_->setEnabled(!minting_->isBusy() && ApiKeysRules::canCreate(label_->text(), scopes_));
}

// --- The page ---------------------------------------------------------------------------------

ApiKeysPage::ApiKeysPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsLoader<QList<ApiKey>, ApiKeysContent>(
        environment.stores.agents().apiKeys(),
        [store = &environment.stores.agents()] { return store->loadApiKeys(); },
        [this](const QList<ApiKey> &keys, Reload) { return new ApiKeysContent(this, keys); },
        parent),
      environment_(environment),
      w_(new WriteState(this)),
      minting_(new AdminMinting(this)),
      removals_(new AdminRemovals(this))
{
    // The base loader is constructed before the page's own members, which is why it is given the
    // caller's `environment` and not environment_. Its factory builds content that uses the page's
    // state and minting, so it must not run until those members are set.
    setObjectName(QStringLiteral("apiKeysPage"));
}

void ApiKeysPage::openSheet()
{
    if (!sheet_) {
        // failureText is bound to this page, whereas mintText is static and goes in as a plain
        // function.
        sheet_ = new ApiKeySheet(w_, minting_, settingsWords(this, &ApiKeysPage::failureText),
            &ApiKeysPage::mintText, this);
        // Connected only when the sheet is made; repeated at each opening, one press would call
        // create() several times.
        connect(sheet_, &ApiKeySheet::createRequested, this, &ApiKeysPage::create);
    }
    sheet_->open();
}

void ApiKeysPage::create()
{
    // rotate() draws on the same minting, so a creation is also refused while a rotation runs. The
    // early return drops the hold again, as it is a local.
    AdminMinting::Hold hold = minting_->hold();
    if (!hold || !sheet_ || !ApiKeysRules::canCreate(sheet_->label()->text(), sheet_->scopes()))
        return;
    AgentSettingsStore *store = &environment_.stores.agents();
    const QPointer<ApiKeysPage> self(this);
    const QPointer<QWidget> window(this->window());
    // The label and scopes are fixed here, so changes made in the sheet while the write runs do
    // not reach the request.
    const QString label = sheet_->label()->text();
    const QStringList scopes = sheet_->scopes();
    // The offer leaves its control empty, and row names begin with "rotate-", so a failed creation
    // matches no row and is worded at the foot. `hold` is captured only to last as long as the
    // work.
    tl::launch(this)(w_->run(
                         [self, window, store, label, scopes, hold](stores::Tell told) {
                             return mint(self, window, store, label, scopes, std::move(told));
                         },
                         WriteState::Offer{&ApiKeysPage::mintText, {}}),
        "API key mint");
}

void ApiKeysPage::rotate(const AnyID &id)
{
    // Shared with create(): a press while a key is being minted or rotated ends here and sends
    // nothing.
    AdminMinting::Hold hold = minting_->hold();
    if (!hold)
        return;
    AgentSettingsStore *store = &environment_.stores.agents();
    const QPointer<ApiKeysPage> self(this);
    const QPointer<QWidget> window(this->window());
    // The key as the page lists it when pressed.
    QString label;
    // The list may not be loaded, or may no longer contain the key. `label` then stays empty and
    // the reveal sheet gets the plain title.
    if (const std::optional<QList<ApiKey>> &keys = store->apiKeys().value()) {
        for (const ApiKey &key : *keys) {
            if (key.id == id)
                label = key.label;
        }
    }
    // Built before the write, because a reload may have changed the list by the time the secret
    // arrives.
    const QString title = revealTitle(label);
    tl::launch(this)(w_->run(
                         [self, window, store, id, title, hold](stores::Tell told) {
                             return rotateWork(self, window, store, id, title, std::move(told));
                         },
                         WriteState::Offer{&ApiKeysPage::rotateText, rotationOf(id)}),
        "API key rotate");
}

void ApiKeysPage::revoke(const AnyID &id, const QString &label)
{
    // Keyed by the key's id, so only a second revocation of the same key is turned away.
    AdminRemovals::Hold hold = removals_->hold(id.value);
    if (!hold)
        return;
    AgentSettingsStore *store = &environment_.stores.agents();
    const QString said = SettingsText::tr("Revoked \u201C%1\u201D").arg(label);
    // Named as its own control: a key's revocation ends only its own words, never those of a
    // creation left in doubt, which stay until the next creation.
    tl::launch(this)(
        w_->run([store, id, hold](stores::Tell told) { return store->revokeApiKey(id, told); },
            WriteState::Offer{{}, QStringLiteral("revoke-") + id.value}, adminSaying(this, said)),
        "API key revoke");
}

// Static, with its parameters by value: the coroutine can outlive both the page and the call that
// started it, so it works only on the copies in its own frame.
QCoro::Task<std::optional<stores::WriteFailure>> ApiKeysPage::mint(QPointer<ApiKeysPage> page,
    QPointer<QWidget> window, AgentSettingsStore *store, QString label, QStringList scopes,
    stores::Tell told)
{
    QCoro::Task<stores::Written<MintedKey, ApiKey>> minting
        = store->mintApiKey(label, scopes, std::move(told));
    const stores::Written<MintedKey, ApiKey> key = co_await std::move(minting);
    // If nothing was made, the sheet stays open with its label and scopes for another try.
    if (!key.ok()) {
        // Made without its secret shown: its row offers Rotate for a secret and Revoke; the sheet
        // closes, as nothing should mint a second one.
        if (page && key.made() && page->sheet_) {
            page->sheet_->clearLabel();
            page->sheet_->accept();
        }
        // Returned also when the key was made, so the write still counts as failed and mintText
        // can say what is known.
        co_return key.failure;
    }
    // `page` may be null by now; revealed() makes that test, so none is needed here.
    revealed(page, window, key.value->plaintextKey, true, revealTitle(label));
    co_return std::nullopt;
}

QCoro::Task<std::optional<stores::WriteFailure>> ApiKeysPage::rotateWork(QPointer<ApiKeysPage> page,
    QPointer<QWidget> window, AgentSettingsStore *store, AnyID id, QString title, stores::Tell told)
{
    QCoro::Task<stores::Written<MintedKey, ApiKey>> rotating
        = store->rotateApiKey(std::move(id), std::move(told));
    const stores::Written<MintedKey, ApiKey> key = co_await std::move(rotating);
    // A rotation has no sheet to close, so the failure is just handed back; the offer made in
    // rotate() leads it to the key's row.
    if (!key.ok())
        co_return key.failure;
    revealed(page, window, key.value->plaintextKey, false, title);
    co_return std::nullopt;
}

// Tests for an empty label without trimming, so a label of blanks is quoted as it stands. An empty
// one also comes from rotate() when it did not find the key in the list.
QString ApiKeysPage::revealTitle(const QString &label)
{
    return label.isEmpty() ? SettingsText::tr("API key")
                           : SettingsText::tr("API key \u201C%1\u201D").arg(label);
}

QString ApiKeysPage::failureText(const APIError &failure) const
{
    return SettingsRules::failureText(failure);
}

// rotate() puts this name in its offer and each row compares against it, so both have to come from
// here. The id "k1" gives "rotate-k1".
QString ApiKeysPage::rotationOf(const AnyID &id)
{
    return QStringLiteral("rotate-") + id.value;
}

// The cases are tried in order: a record found, nothing sent, outcome unknown. A found record is
// reported as created whatever `sent` says.
QString ApiKeysPage::mintText(const APIError &, const stores::Unsure &unsure)
{
    if (unsure.found == stores::Unsure::Found::record)
        return unsure.shown.isEmpty()
            ? SettingsText::tr("The key was created, but its secret could not be shown. "
                               "Rotate it to get a secret, or revoke it.")
            : SettingsText::tr(
                "The key was created, but its secret could not be shown: it starts with "
                "\u201C%1\u201D. Rotate it to get a secret, or revoke it.")
                  .arg(unsure.shown);
    if (!unsure.sent)
        return SettingsText::tr("Could not check whether the key was created: nothing was "
                                "sent. Create it again to create it anyway.");
    return SettingsText::tr("The key may have been created. Check the keys listed here "
                            "before creating another.");
}

QString ApiKeysPage::rotateText(const APIError &, const stores::Unsure &unsure)
{
    // Stricter than mintText: a found record counts only when there is a start to quote. Found
    // with `shown` empty goes on to the next test, and if the request was sent it ends in the text
    // saying the key may have been rotated.
    if (unsure.found == stores::Unsure::Found::record && !unsure.shown.isEmpty())
        return SettingsText::tr(
            "The key was rotated, but its new secret could not be shown: the key live now "
            "starts with \u201C%1\u201D. Rotate it again to see a new secret.")
            .arg(unsure.shown);
    if (!unsure.sent)
        return SettingsText::tr("Could not check whether the key was rotated: nothing was "
                                "sent. Rotate it again to rotate it anyway.");
    return SettingsText::tr(
        "The key may have been rotated, and its old secret may no longer work. Rotate it "
        "again to see a new secret.");
}

void ApiKeysPage::revealed(QPointer<ApiKeysPage> page, QPointer<QWidget> window,
    const std::optional<QString> &secret, bool fromSheet, const QString &title)
{
    // Static, because it has to work without a page: one that still exists takes over, closing its
    // sheet and remembering the reveal.
    if (page) {
        page->minted(secret, fromSheet, title);
        return;
    }
    // The page was left while the key was minted: the key exists now, so it is shown anyway.
    adminReveal(nullptr, title, secret,
        SettingsText::tr("Store this now. It is shown once and cannot be recovered."), window);
}

void ApiKeysPage::minted(const std::optional<QString> &secret, bool fromSheet, const QString &title)
{
    // A rotation passes false, so a label typed in the sheet is left alone.
    if (fromSheet && sheet_) {
        sheet_->clearLabel();
        sheet_->accept();
    }
    // Titled with the key's label: a listener, and anyone with several keys, knows which key
    // the secret opens.
    reveal_ = adminReveal(this, title, secret,
        SettingsText::tr("Store this now. It is shown once and cannot be recovered."));
    // A new key's mint began in its sheet, which is gone: the keys go back to the button that
    // opened it, on the page under both.
    QWidget *opener
        = fromSheet ? findChild<QWidget *>(QStringLiteral("createKey")) : minting_->origin();
    // The create button was looked up by name because each rebuild makes a new one, so a stored
    // pointer would go stale. findChild gives null if there is none at the moment.
    if (reveal_)
        reveal_->setOpener(opener);
}

} // namespace tolvane
