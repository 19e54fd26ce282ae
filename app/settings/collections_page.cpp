/*
 * Shows the connected collections and the Discord channel ids from the money store, and sends
 * every change back through that store. The first show starts a load; each outcome the store
 * publishes reaches `showLoaded`, which on success takes over the channel text and lets `build`
 * replace all the cards. The sheet keeps what was typed in `input_`, derives its look from it in
 * `sync`, and connects in a coroutine that may outlive both sheet and page. Widgets are therefore
 * reached through guarded pointers after a wait, and are short-lived on the page itself.
 */
#include "app/settings/collections_page.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/confirm_dialog.h"
#include "app/design/font.h"
#include "app/design/form_field.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/segmented.h"
#include "app/design/spinner.h"
#include "app/design/stack_row.h"
#include "app/design/write_error.h"
#include "app/settings/admin_pages.h"
#include "app/settings/admin_style.h"
#include "app/settings/settings_text.h"
#include "core/async/outcome.h"
#include "core/board/discord_channel_ids.h"
#include "core/stores/settings_stores.h"

#include <QtCore/QSet>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace { } // namespace

// --- The add-collection sheet -----------------------------------------------------------------

AddCollectionSheet::AddCollectionSheet(CollectionsPage *page, QWidget *parent)
    : TLSheet(SettingsText::tr("Connect a collection"), parent),
      page_(page),
      input_{QStringLiteral("ethereum"), QString(), QStringLiteral("erc721"), QString()}
{
    const AdminStyle::Collections &style = AdminStyle::collections;
    setObjectName(QStringLiteral("addCollectionSheet"));
    // 520 square, taller only when the left-out token ids and a failure need the room.
    setFixedWidth(style.sheetSide);
    setMinimumHeight(style.sheetSide);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(style.sheetPadding, style.sheetPadding, style.sheetPadding, 0);
    column->setSpacing(style.sheetSpacing);
    column->addWidget(new TLLabel(
        windowTitle(), TLFont::font(style.sheetTitleSize, QFont::DemiBold), TL::textPrimary));

    chain_ = new QComboBox;
    chain_->setObjectName(QStringLiteral("chain"));
    chain_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    TLFont::set(chain_, TLFont::of(TLText::field)); // its size is measured in the font it shows
    // A combo box selects the first item it is given and no index is set here, so `chains()` has
    // to begin with the chain preset in `input_`. The title is only shown; the stored name travels
    // as item data.
    for (const QString &chain : CollectionsRules::chains())
        chain_->addItem(CollectionsRules::chainTitle(chain), chain);
    adminFitPicker(chain_);
    column->addWidget(new TLFormField(SettingsText::tr("Chain"), chain_));
    // `activated` fires for a choice made by the user, not for an index set from code, so code
    // that changes the picker must update `input_` itself.
    connect(chain_, &QComboBox::activated, this, [this](int index) {
        input_.chain = chain_->itemData(index).toString();
        sync();
    });

    address_ = new TLTextInput(QString());
    address_->setObjectName(QStringLiteral("address"));
    column->addWidget(
        new TLFormField(SettingsText::tr("Contract address"), address_, address_->edit()));
    connect(address_, &TLTextInput::textChanged, this, [this](const QString &text) {
        input_.address = text;
        sync();
    });

    standard_ = new TLSegmented;
    standard_->setObjectName(QStringLiteral("standard"));
    for (const CollectionsRules::Standard &standard : CollectionsRules::standards())
        standard_->addSegment(standard.label, standard.value);
    // Taken from `input_`, so the control and the stored choice start out the same. The handler is
    // connected afterwards, because `sync` uses widgets that do not exist yet at this point.
    standard_->setCurrentValue(input_.standard);
    auto *standardRow = adminLine({standard_, nullptr}, 0);
    // The form field is kept, not just the control, so that hiding it takes the "Standard" label
    // away too.
    standardField_ = new TLFormField(SettingsText::tr("Standard"), standardRow);
    column->addWidget(standardField_);
    connect(standard_, &TLSegmented::chosen, this, [this](const QString &value) {
        input_.standard = value;
        sync();
    });

    tokenIds_ = new TLTextInput(SettingsText::tr("for example 1, 2, 3"));
    tokenIds_->setObjectName(QStringLiteral("tokenIds"));
    // The note and the left-out pieces stand under the field, outside the form row, so they
    // wrap to their full height.
    tokenField_ = new QWidget;
    // One parent for the field, the note and the warning lets `sync` show or hide all three with a
    // single call.
    auto *tokenLines = new QVBoxLayout(tokenField_);
    tokenLines->setContentsMargins(0, 0, 0, 0);
    tokenLines->setSpacing(AdminStyle::rows.labelGap);
    tokenLines->addWidget(new TLFormField(SettingsText::tr("Token ids (optional)"), tokenIds_));
    tokenLines->addWidget(
        adminNote(SettingsText::tr("Only these token ids count as holding the collection. "
                                   "Up to 50; leave empty for all."),
            style.noteSize, TL::textTertiary));
    leftOut_ = adminNote(QString(), AdminStyle::rows.warningSize, TL::warningText);
    leftOut_->setObjectName(QStringLiteral("tokenIdsLeftOut"));
    tokenLines->addWidget(leftOut_);
    column->addWidget(tokenField_);
    connect(tokenIds_, &TLTextInput::textChanged, this, [this](const QString &text) {
        input_.tokenIds = text;
        sync();
    });

    error_ = adminNote(QString(), style.sheetErrorSize, TL::dangerText);
    error_->setObjectName(QStringLiteral("sheetError"));
    // Hidden means "no failure" to `errorText`, so the label starts hidden and not merely empty.
    error_->hide();
    column->addWidget(error_);
    // Takes up the height the fields leave free, keeping them at the top of the sheet.
    column->addStretch(1);

    auto *spinner = new TLSpinner;
    auto *checking = adminNote(SettingsText::tr("Checking the address on the chain\u2026"),
        style.progressSize, TL::textTertiary);
    progress_ = adminLine({spinner, checking}, style.buttonGap);
    progress_->setObjectName(QStringLiteral("checking"));
    progress_->hide();
    setBody(body);

    setFooterInsets(
        {style.sheetPadding, style.sheetSpacing, style.sheetPadding, style.sheetPadding});
    addFooterButton(progress_, Side::left);
    addCancel(SettingsText::tr("Cancel"), QStringLiteral("cancel"));
    connect_ = new TLButton(
        SettingsText::tr("Connect"), {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    connect_->setObjectName(QStringLiteral("connect"));
    addFooterButton(connect_);
    setDefaultButton(connect_);
    TLKeyboard::setAsksRule(connect_);
    // A click alone does not start the write: `TLKeyboard::decide` has to agree first.
    connect(connect_, &QAbstractButton::clicked, this, [this] {
        if (TLKeyboard::decide(connect_))
            start();
    });
    // Stays last: `sync` touches widgets made throughout the constructor, and their pointers have
    // no value before that.
    sync();
}

QString AddCollectionSheet::errorText() const
{
    // `start` hides the label without clearing it, so an old text may still be inside. `isHidden`
    // is asked instead of `isVisible`, which would also be false whenever the sheet itself is not
    // on screen.
    return error_->isHidden() ? QString() : error_->text();
}

// Derives every visible part from `input_` and the busy state, so it can be called at any time and
// in any number. It must run after each change to either of them.
void AddCollectionSheet::sync()
{
    const bool solana = input_.chain == QLatin1String("solana");
    address_->edit()->setPlaceholderText(solana
            ? SettingsText::tr("Collection address")
            : SettingsText::tr("Contract address, starting 0x"));
    // Only the view changes here. `input_.standard` keeps its value, so going to solana and back
    // brings the earlier choice up again.
    standardField_->setVisible(!solana);
    const bool tokens = CollectionsRules::tokenIdsShown(input_.chain, input_.standard);
    tokenField_->setVisible(tokens);
    const std::optional<QString> leftOut = CollectionsRules::leftOutTokenIds(
        CollectionsRules::parseTokenIds(input_.tokenIds).leftOut);
    leftOut_->setText(leftOut.value_or(QString()));
    // Both conditions count: text typed earlier stays in `input_` while the token field is hidden,
    // and its left-out pieces must not show then.
    leftOut_->setVisible(tokens && leftOut.has_value());
    connect_->setEnabled(!isBusy() && CollectionsRules::canConnect(input_));
    growToContent();
}

void AddCollectionSheet::start()
{
    // Checks again what the button's enabled state already says, and the page as well: the sheet's
    // parent is the window, so the page can be gone while the sheet is still open.
    if (isBusy() || !CollectionsRules::canConnect(input_) || !page_)
        return;
    // Set before `sync`, which reads it to disable Connect for as long as the attempt runs.
    setBusy(true);
    error_->hide();
    progress_->show();
    sync();
    // The request is built now, so edits made during the attempt do not change what is sent. The
    // work gets the store directly and does not need the page afterwards.
    tl::launch(this)(connectWork(QPointer<AddCollectionSheet>(this), &page_->store(),
                         CollectionsRules::addRequest(input_)),
        "collection connect");
}

// Static and with its arguments by value, so they live in the coroutine and not in the caller.
// After the wait the sheet may be destroyed; each use of it needs a check first.
QCoro::Task<> AddCollectionSheet::connectWork(QPointer<AddCollectionSheet> sheet,
    MoneySettingsStore *store, CollectionsRules::AddRequest request)
{
    const auto words = [](const stores::WriteFailure &failed) {
        // Three cases. A definite failure speaks with its own message. An unsure one with `sent`
        // false says that connecting again is the way on; with `sent` true the collection may
        // already be there, so the list is to be looked at first.
        if (!failed.unsure)
            return failed.error.message();
        if (!failed.unsure->sent)
            return SettingsText::tr("Could not check whether the collection was connected: "
                                    "nothing was sent. Connect it again to connect it anyway.");
        return SettingsText::tr("The collection may have been connected. Check the "
                                "collections listed before connecting it again.");
    };
    // Left unanswered, it is worded as its deadline passes, while the list is read again: only
    // that read's end offers Connect again.
    const stores::Tell told = [sheet, words](const stores::WriteFailure &failure) {
        // This can be called when the sheet is gone or no longer waiting; then there is nothing to
        // word. Otherwise the text appears while the progress line stays and Connect remains
        // disabled.
        if (!sheet || !sheet->isBusy())
            return;
        sheet->error_->setText(words(failure));
        sheet->error_->show();
        sheet->growToContent();
    };
    QCoro::Task<stores::Written<stores::Taken, NFTCollection>> adding = store->addCollection(
        request.chain, request.address, request.standard, request.tokenIds, told);
    const auto added = co_await std::move(adding);
    // Connected, or shown connected by the list read again. Not shown, or not read, it may be
    // there all the same: Connect is offered again only beside those words.
    std::optional<QString> failure;
    // `added.failure` is read only when the write was not made, so `failure` being set also tells
    // the lines below that it can be dereferenced.
    if (!added.made())
        failure = words(*added.failure);
    // The order inside the condition matters: `failure` is tested first, so `added.failure` is not
    // touched after a success.
    if (sheet)
        offerAgain(sheet->connect_, sheet->error_, failure && added.failure->unsure);
    if (!failure) {
        // The store read the list again, also when the sheet was cancelled meanwhile.
        if (sheet)
            sheet->accept();
    }
    // Asked again after `accept`, since closing may have ended the sheet's life.
    if (!sheet)
        co_return;
    sheet->progress_->hide();
    // Has to come before the closing `sync`, or Connect would stay disabled after a failure.
    sheet->setBusy(false);
    if (failure) {
        // Sets the final words, in place of those `told` may have shown at the deadline.
        sheet->error_->setText(*failure);
        sheet->error_->show();
    }
    sheet->sync();
}

// --- The page ---------------------------------------------------------------------------------

CollectionsPage::CollectionsPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsScreen(SettingsText::tr("Collections"),
        SettingsText::tr(
            "Connect your NFT collections. The chat on your site answers holder questions with "
            "facts read from the chain, and in Discord the bot gains /ask and /verify."),
        parent),
      environment_(environment),
      w_(new WriteState(this)),
      removals_(new AdminRemovals(this))
{
    setObjectName(QStringLiteral("collectionsPage"));
    // Every read of the list shows here: the page's own and the one that ends each write.
    connect(&environment_.stores.money().collections(), &async::ResourceBase::loaded, this,
        &CollectionsPage::showLoaded);
    // Nothing has loaded yet, so this first build shows the spinner. The signal is connected
    // before it and before any load, so no outcome is missed.
    build();
}

MoneySettingsStore &CollectionsPage::store() const
{
    return environment_.stores.money();
}

// Returns a reference to what the store holds, so its content can change with the next read; copy
// what has to last longer.
const std::optional<CollectionsView> &CollectionsPage::view() const
{
    // Gives the reference something lasting to point to while the page has shown no load, even if
    // the store already holds a value from elsewhere.
    static const std::optional<CollectionsView> none;
    return shown_ ? environment_.stores.money().collections().value() : none;
}

void CollectionsPage::showEvent(QShowEvent *event)
{
    SettingsScreen::showEvent(event);
    // Only the first show loads. Hiding the page and showing it again keeps the cards and the
    // typed channel ids; calling `load` directly still reads again.
    if (!started_) {
        started_ = true;
        tl::launch(this)(load(), "collections load");
    }
}

QCoro::Task<> CollectionsPage::load()
{
    // The page shows the outcome as the store publishes it.
    co_await environment_.stores.money().loadCollections();
}

void CollectionsPage::showLoaded()
{
    const async::Resource<CollectionsView> &loaded = environment_.stores.money().collections();
    // After an earlier success a failed read changes only `loadError_`: the cards and the typed
    // text stay as they are.
    if (loaded.error()) {
        loadError_ = loaded.error()->message();
        if (!shown_)
            build(); // the failure shows only while nothing has loaded
        return;
    }
    // Set before `build`, which chooses between the cards and the spinner by it, and before `view`
    // is asked, which returns nothing until then.
    shown_ = true;
    // Both take the same text, so the rebuilt save bar starts without changes to save. This too
    // must precede `build`, which fills the editor from `channels_`.
    channels_ = savedChannels_ = CollectionsRules::channelsText(loaded.value()->discordAskChannels);
    loadError_.reset();
    build();
}

void CollectionsPage::build()
{
    const AdminStyle::Collections &style = AdminStyle::collections;
    // The widgets behind these two pointers go with the old cards. They are cleared first so that
    // `syncChannels` cannot reach them, and they stay null when the new build makes no editor.
    saveBar_ = nullptr;
    rejected_ = nullptr;
    // Kept in a variable so that it lives until the function ends, after the new cards are added;
    // this covers the early return below as well.
    const std::unique_ptr<AdminRebuild> rebuild = adminClearBlocks(this);
    if (!shown_) {
        if (loadError_) {
            auto *error = adminNote(*loadError_, style.errorSize, TL::dangerText);
            error->setObjectName(QStringLiteral("loadError"));
            add(error);
        } else {
            auto *spinner = new TLSpinner;
            spinner->setObjectName(QStringLiteral("loading"));
            add(adminLine({nullptr, spinner, nullptr}, 0));
        }
        return;
    }
    // `shown_` is set only after a read without error, so there is a value to dereference here.
    const CollectionsView &view = *this->view();

    auto *card = new SettingsCard(
        SettingsText::tr("Collections"), CollectionsRules::limitFooter(view.limit));
    card->setObjectName(QStringLiteral("collectionsCard"));
    if (view.collections.isEmpty())
        card->add(
            adminNote(SettingsText::tr("None connected yet."), style.emptySize, TL::textTertiary));
    // Dividers stand between rows only: three collections get two, one collection gets none.
    bool first = true;
    for (const NFTCollection &collection : view.collections) {
        if (!first)
            card->add(new SettingsDivider);
        first = false;
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("collection-") + collection.id());
        // The collection beside its Disconnect where the card has room, else above it.
        auto *line = new TLStackRow(row, style.rowGap);
        auto *about = new QWidget;
        auto *lines = new QVBoxLayout(about);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(style.linesGap);
        auto *name = new TLLabel(CollectionsRules::displayName(collection),
            TLFont::font(style.nameSize, QFont::DemiBold), TL::textPrimary);
        name->setObjectName(QStringLiteral("collectionName"));
        name->setWordWrap(true);
        // The list name has to match the one given to `adminListEnd` below, or the rows and the
        // connect button would belong to different lists.
        adminListRow(row, QStringLiteral("collections"), collection.id(), name);
        auto *nameLine = new QHBoxLayout;
        nameLine->setSpacing(style.nameGap);
        nameLine->addWidget(name);
        // The symbol can be absent or present but empty; neither gets a label.
        if (collection.symbol && !collection.symbol->isEmpty())
            nameLine->addWidget(
                new TLLabel(*collection.symbol, TLFont::mono(style.symbolSize), TL::textTertiary));
        nameLine->addStretch(1);
        lines->addLayout(nameLine);
        auto *details = adminNote(CollectionsRules::detailsLine(collection), style.detailsSize);
        details->setObjectName(QStringLiteral("collectionDetails"));
        lines->addWidget(details);
        auto *address
            = new TLLabel(collection.address, TLFont::mono(style.addressSize), TL::textTertiary);
        // Cutting in the middle keeps the beginning and the end readable, the parts by which
        // addresses are usually compared.
        address->setElideMode(Qt::ElideMiddle);
        address->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(address);
        line->addWidget(about, 1);
        // Without `canManage` the page only reads: no Disconnect here, and the channel ids further
        // down as a plain label.
        if (view.canManage) {
            auto *disconnect = new TLButton(SettingsText::tr("Disconnect"),
                {TLButtonStyle::Kind::reject, TLButtonStyle::Size::regular});
            disconnect->setObjectName(QStringLiteral("disconnect"));
            TLAccessible::setWrites(disconnect);
            // Every row's button has the same title, so the spoken name adds the collection it
            // acts on.
            disconnect->setAccessibleName(
                SettingsText::tr("Disconnect %1").arg(CollectionsRules::displayName(collection)));
            disconnect->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            // The collection is captured as a copy. The loop variable refers into the store's
            // value, which the next read may replace while the button still exists.
            connect(disconnect, &QAbstractButton::clicked, this,
                [this, collection] { askDisconnect(collection); });
            line->addWidget(disconnect);
        }
        card->add(row);
    }
    // The rules decide what follows the rows; for `none` the card gets neither a button nor a
    // note.
    switch (CollectionsRules::offer(view)) {
    case CollectionsRules::Offer::none:
        break;
    case CollectionsRules::Offer::connect: {
        auto *connectButton = new TLButton(SettingsText::tr("Connect a collection"),
            {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
        connectButton->setObjectName(QStringLiteral("connectCollection"));
        connectButton->setSymbol("plus"_sym);
        // At the largest text its title is wider than the card: it takes a second line.
        connectButton->setWrapsTitle(true);
        QSizePolicy policy = connectButton->sizePolicy();
        // `Maximum` lets the button shrink below its preferred width but not grow past it, so the
        // title can wrap in a narrow card and the button is not stretched in a wide one.
        policy.setHorizontalPolicy(QSizePolicy::Maximum);
        connectButton->setSizePolicy(policy);
        connect(connectButton, &QAbstractButton::clicked, this, &CollectionsPage::openSheet);
        adminListEnd(connectButton, QStringLiteral("collections"));
        card->add(adminLine({connectButton, nullptr}, 0));
        break;
    }
    case CollectionsRules::Offer::allConnected: {
        auto *all = adminNote(
            CollectionsRules::allConnectedText(view.limit), style.limitSize, TL::textTertiary);
        all->setObjectName(QStringLiteral("allConnected"));
        card->add(all);
        break;
    }
    }
    card->add(new SettingsError(w_));
    add(card);

    auto *discord = new SettingsCard(SettingsText::tr("Discord /ask channels"));
    discord->setObjectName(QStringLiteral("discordCard"));
    discord->add(adminNote(
        SettingsText::tr("/ask answers only in these channels; with none listed it answers "
                         "nowhere. /verify works anywhere and only the person who asks sees "
                         "the result. Discord must be connected under Integrations."),
        style.introSize));
    if (view.canManage) {
        auto *editor
            = new SettingsEditor(SettingsText::tr("Channel ids"), style.editorMin, style.editorMax,
                SettingsText::tr(
                    "Paste channel ids, one per line or separated by commas. In Discord: turn on "
                    "Developer Mode, right-click a channel, Copy Channel ID. Up to 20."));
        editor->setObjectName(QStringLiteral("channelIds"));
        // Filled before `edited` is connected, so putting in the saved text is not taken for
        // typing.
        editor->setText(channels_);
        connect(editor, &SettingsEditor::edited, this, [this](const QString &text) {
            channels_ = text;
            syncChannels();
        });
        discord->add(editor);
        rejected_ = adminNote(QString(), AdminStyle::rows.warningSize, TL::warningText);
        rejected_->setObjectName(QStringLiteral("rejectedChannels"));
        discord->add(rejected_);
        // The callback reads nothing yet: `saveChannels` parses the text as it stands when the
        // button is pressed.
        saveBar_
            = new SettingsSaveBar(w_, SettingsText::tr("Save changes"), [this] { saveChannels(); });
        saveBar_->setObjectName(QStringLiteral("channelsSaveBar"));
        // "Save changes" alone tells a listener not what it writes.
        saveBar_->button()->setAccessibleDescription(SettingsText::tr("The Discord /ask channels"));
        discord->add(saveBar_);
        // Runs once both the warning and the save bar exist, so pieces left out of the starting
        // text are reported at once.
        syncChannels();
    } else {
        auto *ids = new TLLabel(CollectionsRules::channelsReadOnly(view.discordAskChannels),
            TLFont::mono(style.channelsSize), TL::textBody);
        ids->setObjectName(QStringLiteral("channelsReadOnly"));
        ids->setWordWrap(true);
        discord->add(ids);
    }
    add(discord);
}

void CollectionsPage::syncChannels()
{
    // Both pointers are null while the page loads and for someone who may not manage, so each is
    // tested on its own.
    if (rejected_) {
        const std::optional<QString> leftOut
            = CollectionsRules::leftOutChannels(DiscordChannelIds::parse(channels_).rejected);
        rejected_->setText(leftOut.value_or(QString()));
        rejected_->setVisible(leftOut.has_value());
    }
    // Compares the text, not the parsed ids. Changing "123" to "1234" makes the form dirty and
    // changing it back clears that; an added blank line counts as a change too.
    if (saveBar_)
        saveBar_->setDirty(channels_ != savedChannels_);
}

void CollectionsPage::saveChannels()
{
    // Taken as a pointer of its own so that the work below captures the store and the ids, not the
    // page.
    MoneySettingsStore *store = &environment_.stores.money();
    // Only the ids are sent; pieces that are no channel id never leave.
    const QStringList ids = DiscordChannelIds::parse(channels_).ids;
    // `savedChannels_` is not touched here. It changes in `showLoaded`, when the store publishes a
    // new read, so a failed save leaves the form dirty. With no id in the text an empty list is
    // sent, and /ask then answers nowhere.
    tl::launch(this)(w_->run([store, ids](stores::Tell told) {
        return store->setDiscordAskChannels(ids, told);
    }),
        "discord channels");
}

void CollectionsPage::openSheet()
{
    // The guarded pointer becomes null when the sheet is destroyed; until then a second press
    // opens nothing.
    if (sheet_)
        return;
    // A fresh sheet each time: every visit starts from the initial choices.
    sheet_ = new AddCollectionSheet(this, window());
    sheet_->present();
}

void CollectionsPage::askDisconnect(const NFTCollection &collection)
{
    // Spares the question while this collection's disconnect is running; other collections can
    // still be asked about.
    if (removals_->isRemoving(collection.id()))
        return;
    confirmation_ = TLConfirmDialog::ask(this,
        {CollectionsRules::disconnectTitle(collection),
            SettingsText::tr(
                "The chat and the Discord bot stop answering about it. Nothing on the chain "
                "changes."),
            SettingsText::tr("Disconnect"), SettingsText::tr("Cancel")},
        TLConfirmDialog::Role::destructive);
    // Copied now, because `collection` may belong to the button's handler, which a rebuild
    // destroys while the dialog is still open.
    const QString chain = collection.chain;
    const QString address = collection.address;
    // A collection without a name is announced by its address.
    const QString said = SettingsText::tr("Disconnected \u201C%1\u201D")
                             .arg(collection.name.value_or(collection.address));
    connect(confirmation_, &TLConfirmDialog::confirmed, this,
        [this, id = collection.id(), chain, address, said] {
            // Asked a second time, since a disconnect may have begun between the question and the
            // answer. A hold that is empty means another one has the id, and nothing is sent.
            AdminRemovals::Hold hold = removals_->hold(id);
            if (!hold)
                return;
            MoneySettingsStore *store = &environment_.stores.money();
            // `hold` is captured though the inner function never reads it: the copy keeps the id
            // marked as being removed for as long as the work exists. Dropping the capture would
            // end the mark too early.
            tl::launch(this)(w_->run(
                                 [store, chain, address, hold](stores::Tell told) {
                                     // The store is told the chain and the address; the id serves
                                     // only to mark the running disconnect on this page.
                                     return store->removeCollection(chain, address, told);
                                 },
                                 adminSaying(this, said)),
                "collection disconnect");
        });
}

} // namespace tolvane
