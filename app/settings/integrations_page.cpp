/*
 * Shows the services a site is connected to as cards, and sends each change through one write
 * path. The page builds the content from a loaded IntegrationsView; setValue takes a newer one and
 * rebuilds the rows inside cards that stay the same objects. Slack and Discord share one section
 * class, while the HubSpot and Webflow rows are built by the content itself. Buttons and pickers
 * call the page's write, which runs the store's work on the page's one WriteState. A chat card
 * reads its channel list separately, once a picker has been built, and the store's loaded signal
 * then refills that picker.
 */
#include "app/settings/integrations_page.h"

#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/link_row.h"
#include "app/design/plain_text.h"
#include "app/design/write_error.h"
#include "app/settings/admin_pages.h"
#include "app/settings/admin_style.h"
#include "app/settings/integrations_rules.h"
#include "app/settings/settings_text.h"
#include "client/transport/api_error.h"
#include "core/async/outcome.h"
#include "core/session/session.h"
#include "core/stores/settings_stores.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

// --- ChatSection ------------------------------------------------------------------------------

ChatSection::ChatSection(
    const QString &title, Service service, IntegrationsPage *page, QWidget *parent)
    : SettingsCard(title, std::nullopt, parent), service_(std::move(service)), page_(page)
{
    // Uses the member, since the constructor's parameter was moved from in the initialiser list.
    // For the key "slack" the name is "slackCard".
    setObjectName(service_.key + QStringLiteral("Card"));
    if (page_)
        connect(&page_->environment().stores.site().channels(service_.chat),
            &async::ResourceBase::loaded, this, &ChatSection::channelsRead);
    // Once disconnected the card holds nothing to act on: the keys land on its title.
    if (service_.disconnects) {
        adminTakesKeys(caption());
        adminListEnd(caption(), service_.key);
    }
}

void ChatSection::setState(const std::optional<IntegrationState> &state)
{
    state_ = state;
    build();
}

void ChatSection::build()
{
    tlClearLayout(rows());
    // Set to null along with the cleared rows, so fillPicker leaves the card alone until a new
    // picker is made.
    picker_ = nullptr;
    const IntegrationsRules::ChatCard card = IntegrationsRules::chatCard(state_);
    if (!card.connected) {
        // A read in flight no longer has a picker to fill.
        pickerShown_ = false;
        auto *status
            = new SettingsValue(SettingsText::tr("Status"), SettingsText::tr("Not connected"));
        status->setObjectName(QStringLiteral("status"));
        add(status);
        return;
    }
    auto *workspace = new SettingsValue(SettingsText::tr("Workspace"), card.workspace);
    workspace->setObjectName(QStringLiteral("workspace"));
    add(workspace);
    if (card.paused) {
        auto *paused
            = adminNote(SettingsText::tr("Paused: this channel is not part of the current plan."),
                AdminStyle::rows.noteSize, TL::warningText);
        paused->setObjectName(QStringLiteral("paused"));
        add(paused);
    }
    picker_ = new QComboBox;
    picker_->setObjectName(QStringLiteral("defaultChannel"));
    // The channels arrive after the picker shows: it grows to the longest.
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    TLFont::set(picker_, TLFont::of(TLText::field)); // its size is measured in the font it shows
    // Filled from `list_`, which survives a rebuild: a reload shows the channels already read
    // without asking for them again.
    fillPicker();
    // The activated signal comes from a user's choice, not from setCurrentIndex, so refilling the
    // picker does not start a write.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        // Copied out first, because fillPicker clears the items and the ids stored with them.
        const QString id = picker_->itemData(index).toString();
        // The picker shows the loaded channel until the store reads the new one.
        fillPicker();
        if (!page_)
            return;
        // Copied so that the work holds values of its own and does not reach back into this
        // section when it runs.
        const SiteSettingsStore::Chat chat = service_.chat;
        page_->write([chat, id](SiteSettingsStore &store,
                         stores::Tell told) { return store.setChannel(chat, id, told); },
            "default channel");
    });
    add(adminLabelled(SettingsText::tr("Default channel"), picker_));
    // The work below names Discord outright, so a second service with this flag set would need its
    // own store call.
    if (service_.disconnects) {
        auto *disconnect = adminButton(SettingsText::tr("Disconnect"), "disconnect", true);
        disconnect->setAccessibleName(SettingsText::tr("Disconnect %1").arg(title()));
        connect(disconnect, &QAbstractButton::clicked, this, [this] {
            if (page_)
                page_->write([](SiteSettingsStore &store,
                                 stores::Tell told) { return store.disconnectDiscord(told); },
                    "chat disconnect", SettingsText::tr("Disconnected \u201C%1\u201D").arg(title()),
                    service_.key);
        });
        auto *line = adminLine({disconnect, nullptr}, 0);
        adminListRow(line, service_.key, service_.key);
        add(line);
    }
    // The channels are read when the picker comes into view, not on every reload.
    if (!pickerShown_ && page_) {
        // Set before the read starts, so a rebuild while it runs does not start a second one. A
        // card that turns disconnected clears the flag, and connecting again reads the channels
        // afresh.
        pickerShown_ = true;
        tl::launch(this)(
            page_->environment().stores.site().loadChannels(service_.chat), "chat channels");
    }
}

void ChatSection::fillPicker()
{
    if (!picker_)
        return;
    const QList<IntegrationsRules::ChannelChoice> choices
        = IntegrationsRules::channelChoices(list_);
    picker_->clear();
    for (const IntegrationsRules::ChannelChoice &choice : choices)
        picker_->addItem(plainMenuText(choice.title), choice.id);
    // The choice comes from the loaded state, not from what the picker showed, so a refill after a
    // press puts back the saved channel.
    const QString current = IntegrationsRules::chatCard(state_).defaultChannelId;
    picker_->setCurrentIndex(IntegrationsRules::channelIndex(choices, current));
    adminFitPicker(picker_);
}

void ChatSection::channelsRead()
{
    // The signal belongs to the store's resource and can arrive while this card shows no picker;
    // `list_` then stays as it was.
    if (!pickerShown_ || !page_)
        return;
    const async::Resource<QList<ChatChannel>> &read
        = page_->environment().stores.site().channels(service_.chat);
    // A failure is not reported: the picker offers only "Choose".
    list_ = read.error() || !read.value() ? QList<ChatChannel>() : *read.value();
    fillPicker();
}

// --- The content ------------------------------------------------------------------------------

IntegrationsContent::IntegrationsContent(
    IntegrationsPage *page, const IntegrationsView &loaded, QWidget *parent)
    : SettingsForm(page->environment().title, true, parent), page_(page), loaded_(loaded)
{
    // The page must exist here, since the initialiser list and the lines below dereference it;
    // syncCards and the button handlers check `page_` first.
    setObjectName(QStringLiteral("integrationsContent"));
    const AdminStyle::Rows &style = AdminStyle::rows;
    auto *intro = new SettingsCard;
    intro->add(
        adminNote(SettingsText::tr("Connecting a new channel happens on the web, where the other "
                                   "service's sign-in lives. Everything else is here."),
            style.introSize));
    const QString host = page->environment().webHost;
    auto *link = new LinkRow(SettingsText::tr("Connect a channel on %1").arg(host),
        QStringLiteral("https://") + host + QStringLiteral("/dashboard/integrations"));
    link->setObjectName(QStringLiteral("connectLink"));
    intro->add(link);
    add(intro);

    slack_ = new ChatSection(
        QStringLiteral("Slack"), {QStringLiteral("slack"), SiteSettingsStore::Chat::slack}, page);
    // The third value turns on the section's Disconnect row and lets its title take the keys;
    // Slack is given none.
    discord_ = new ChatSection(QStringLiteral("Discord"),
        {QStringLiteral("discord"), SiteSettingsStore::Chat::discord, true}, page);
    hubspot_ = new SettingsCard(QStringLiteral("HubSpot"));
    hubspot_->setObjectName(QStringLiteral("hubspotCard"));
    webflow_ = new SettingsCard(QStringLiteral("Webflow"));
    webflow_->setObjectName(QStringLiteral("webflowCard"));
    // Where the keys land once a disconnect or a removal left a card nothing to act on.
    for (SettingsCard *card : {hubspot_, webflow_})
        adminTakesKeys(card->caption());
    adminListEnd(hubspot_->caption(), QStringLiteral("hubspot"));
    adminListEnd(webflow_->caption(), QStringLiteral("webflow"));
    adminListEnd(webflow_->caption(), QStringLiteral("webflowSites"));
    add(slack_);
    add(discord_);
    add(hubspot_);
    add(webflow_);
    add(new SettingsError(page->state()));
    syncCards();
}

void IntegrationsContent::setValue(const IntegrationsView &loaded)
{
    loaded_ = loaded;
    syncCards();
}

void IntegrationsContent::syncCards()
{
    if (!page_)
        return;
    const AdminStyle::Rows &style = AdminStyle::rows;
    // A local that lasts until this function returns, so it spans the rebuild of all four cards,
    // also when the Webflow part returns early.
    const AdminRebuild rebuild(this);
    slack_->setState(loaded_.slack());
    discord_->setState(loaded_.discord());

    tlClearLayout(hubspot_->rows());
    const bool hubspot = IntegrationsRules::hubspotConnected(loaded_);
    auto *hubspotStatus = new SettingsValue(SettingsText::tr("Status"),
        hubspot ? SettingsText::tr("Connected") : SettingsText::tr("Not connected"));
    hubspotStatus->setObjectName(QStringLiteral("status"));
    hubspot_->add(hubspotStatus);
    if (hubspot) {
        auto *disconnect = adminButton(SettingsText::tr("Disconnect"), "disconnect", true);
        disconnect->setAccessibleName(SettingsText::tr("Disconnect %1").arg(hubspot_->title()));
        connect(disconnect, &QAbstractButton::clicked, this, [this] {
            if (page_)
                page_->write([](SiteSettingsStore &store,
                                 stores::Tell told) { return store.disconnectHubspot(told); },
                    "HubSpot",
                    SettingsText::tr("Disconnected \u201C%1\u201D").arg(hubspot_->title()),
                    QStringLiteral("hubspot"));
        });
        auto *line = adminLine({disconnect, nullptr}, 0);
        // Uses the same key as adminListEnd in the constructor and as the removal in the write
        // above; change the three together.
        adminListRow(line, QStringLiteral("hubspot"), QStringLiteral("hubspot"));
        hubspot_->add(line);
    }

    // Cleared before the test below, so a view that yields no Webflow card leaves the title with
    // no rows instead of old ones.
    tlClearLayout(webflow_->rows());
    // The role is read on every build: a member record that changes is followed at the reload.
    const bool isAdmin = page_->environment().session.isAdmin();
    const std::optional<IntegrationsRules::WebflowCard> webflow
        = IntegrationsRules::webflowCard(loaded_, isAdmin);
    if (!webflow)
        return;
    auto *status = new SettingsValue(SettingsText::tr("Status"), webflow->status);
    status->setObjectName(QStringLiteral("status"));
    webflow_->add(status);
    if (webflow->authorizedBy) {
        auto *by = new SettingsValue(SettingsText::tr("Authorised by"), *webflow->authorizedBy);
        by->setObjectName(QStringLiteral("authorizedBy"));
        webflow_->add(by);
    }
    for (const IntegrationsRules::WebflowSiteLine &site : webflow->sites) {
        auto *name = new TLLabel(site.name, TLFont::font(style.titleSize), TL::textBody);
        name->setObjectName(QStringLiteral("siteName"));
        name->setWordWrap(true);
        TLButton *remove = nullptr;
        if (site.removable) {
            remove = adminButton(SettingsText::tr("Remove widget"), "removeWidget", true);
            remove->setAccessibleName(SettingsText::tr("Remove the widget from %1").arg(site.name));
            // Copies for the press to come: `site` refers into a card that is gone when this
            // function returns.
            const QString siteId = site.siteId;
            const QString siteName = site.name;
            connect(remove, &QAbstractButton::clicked, this, [this, siteId, siteName] {
                if (page_)
                    page_->write(
                        [siteId](SiteSettingsStore &store, stores::Tell told) {
                            return store.removeWebflowSite(siteId, told);
                        },
                        "Webflow site",
                        SettingsText::tr("Removed the widget from \u201C%1\u201D").arg(siteName),
                        QStringLiteral("site-") + siteId);
            });
        }
        auto *line = remove ? adminLine({name, nullptr, remove}, style.rowGap)
                            : adminLine({name, nullptr}, style.rowGap);
        // The same form as the removal key in the write above: an id "42" gives "site-42", so each
        // site's removal is held apart from the others.
        line->setObjectName(QStringLiteral("site-") + site.siteId);
        // A site is a stop of its own once one before it is removed.
        adminListRow(line, QStringLiteral("webflowSites"), site.siteId, name);
        webflow_->add(line);
    }
    // Whether to offer this is settled by webflowCard, from the view and the admin role, as are
    // the removable sites and the note; this code tests no role itself.
    if (webflow->disconnect) {
        auto *disconnect
            = adminButton(SettingsText::tr("Disconnect Webflow"), "disconnectWebflow", true);
        connect(disconnect, &QAbstractButton::clicked, this, [this] {
            if (page_)
                page_->write([](SiteSettingsStore &store,
                                 stores::Tell told) { return store.disconnectWebflow(told); },
                    "Webflow disconnect",
                    SettingsText::tr("Disconnected \u201C%1\u201D").arg(webflow_->title()),
                    QStringLiteral("webflow"));
        });
        auto *line = adminLine({disconnect, nullptr}, 0);
        adminListRow(line, QStringLiteral("webflow"), QStringLiteral("webflow"));
        webflow_->add(line);
    }
    if (webflow->adminNote) {
        auto *note
            = adminNote(SettingsText::tr("Only an admin can connect, install or remove Webflow."),
                style.noteSize);
        note->setObjectName(QStringLiteral("adminNote"));
        webflow_->add(note);
    }
}

// --- The page ---------------------------------------------------------------------------------

IntegrationsPage::IntegrationsPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsLoader<IntegrationsView, IntegrationsContent>(
        environment.stores.site().integrations(),
        [store = &environment.stores.site()] { return store->loadIntegrations(); },
        [this](
            const IntegrationsView &view, Reload) { return new IntegrationsContent(this, view); },
        parent),
      environment_(environment),
      w_(new WriteState(this)),
      removals_(new AdminRemovals(this))
{
    setObjectName(QStringLiteral("integrationsPage"));
}

// Runs one change on the store. `said` is the sentence for after the write and `removes` the key
// of the thing taken away; either may be empty. The caller passes the store call as a function,
// which lets the cards share the page's one WriteState.
void IntegrationsPage::write(
    std::function<QCoro::Task<SettingsFailure>(SiteSettingsStore &, stores::Tell)> work,
    const char *what, const QString &said, const QString &removes)
{
    AdminRemovals::Hold hold;
    if (!removes.isEmpty()) {
        hold = removals_->hold(removes);
        // An empty hold means this key is already held, so a second press on the same removal does
        // nothing, while one with another key goes on.
        if (!hold)
            return;
    }
    SiteSettingsStore *store = &environment_.stores.site();
    WriteState::Work then;
    if (!said.isEmpty())
        then = adminSaying(this, said);
    // The work captures `hold` by value, so the key stays held for as long as the work object
    // lives, beyond this function's return. `store` is a bare pointer, so the store has to outlive
    // the write.
    tl::launch(this)(
        w_->run([store, work, hold](stores::Tell told) { return work(*store, std::move(told)); },
            std::move(then)),
        what);
}

} // namespace tolvane
