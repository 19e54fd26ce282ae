#pragma once

// The integrations page: Slack and Discord (`ChatSection`), HubSpot and Webflow, all from one
// overview the service sends; each card is read on its own, so a malformed value shows as not
// connected and leaves the others alone. Every change is one call through the site store, which
// reads the overview again; the page shows what the store then holds.

#include "app/settings/settings_environment.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_loader.h"
#include "client/admin/integrations.h"
#include "core/stores/settings_stores.h"

#include <QtCore/QPointer>

#include <functional>

class QComboBox;

namespace tolvane {

class AdminRemovals;
class IntegrationsPage;

// A chat service's card. Its channel list is read when the picker appears and survives the
// page's reloads; a failed read leaves only "Choose".
class ChatSection : public SettingsCard {
    Q_OBJECT
public:
    struct Service {
        QString key; // "slack" or "discord"
        SiteSettingsStore::Chat chat;
        // Disconnecting is offered for Discord only.
        bool disconnects = false;
    };

    ChatSection(
        const QString &title, Service service, IntegrationsPage *page, QWidget *parent = nullptr);
    void setState(const std::optional<IntegrationState> &state);

    QComboBox *picker() const { return picker_; }
    const QList<ChatChannel> &channels() const { return list_; }

private:
    void build();
    void fillPicker();
    // The store read the channels: shown while the picker is.
    void channelsRead();

    Service service_;
    QPointer<IntegrationsPage> page_;
    std::optional<IntegrationState> state_;
    QList<ChatChannel> list_;
    QComboBox *picker_ = nullptr;
    bool pickerShown_ = false;
};

class IntegrationsContent : public SettingsForm {
    Q_OBJECT
public:
    IntegrationsContent(
        IntegrationsPage *page, const IntegrationsView &loaded, QWidget *parent = nullptr);
    void setValue(const IntegrationsView &loaded);

    ChatSection *slack() const { return slack_; }
    ChatSection *discord() const { return discord_; }

private:
    void syncCards();

    QPointer<IntegrationsPage> page_;
    IntegrationsView loaded_;
    ChatSection *slack_;
    ChatSection *discord_;
    SettingsCard *hubspot_;
    SettingsCard *webflow_;
};

class IntegrationsPage : public SettingsLoader<IntegrationsView, IntegrationsContent> {
    Q_OBJECT
public:
    explicit IntegrationsPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);

    WriteState *state() const { return w_; }
    const SettingsEnvironment &environment() const { return environment_; }

    // Runs one change through the site store, which reads the overview again; `said`, when
    // given, is spoken once the page shows the change (what it took away). `removes` names what a
    // removal takes away: while it runs, the same removal does nothing.
    void write(std::function<QCoro::Task<SettingsFailure>(SiteSettingsStore &, stores::Tell)> work,
        const char *what, const QString &said = QString(), const QString &removes = QString());

private:
    SettingsEnvironment environment_;
    WriteState *w_;
    AdminRemovals *removals_;
};

} // namespace tolvane
