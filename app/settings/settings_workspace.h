#pragma once

// The workspace's and the member's own settings pages. Each is made from a SettingsEnvironment,
// shows what its group's settings store holds through a Loader, which asks the store to load it
// when the page appears, and writes through the store under its WriteState: the write and what
// follows it outside the page (the member record read again after a change published on the
// workspace's events, a sign-out) run to their end even when the page closes; the page's own
// follow-up (asking the store to read again, a fresh read of a switch) only while the page is
// there.
//
// - `WorkspacePage`: name and colour (only the changed ones are sent), the logo, the AI and
//   white-label switches, and `PublicAnswersToggle` with its own loader and save model.
// - `TeamPage`: the members with their role menus, and `InviteSheet`.
// - `DevicesPage`: every device signed in to the workspace, with "Sign out".
// - `AccountPage`: text size, e-mail and role, the name and the reply signature with a preview.
// - `NotificationsPage`: this computer's notification permission and the switches, saved as they
//   move.

#include "app/design/sheet.h"
#include "app/settings/settings_environment.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_loader.h"
#include "app/settings/settings_rules.h"
#include "client/admin/site.h"
#include "client/admin/team.h"
#include "client/board/signals.h"
#include "client/conversation/reports.h"

#include <QtCore/QPointer>

class QMenu;
class QVBoxLayout;
class QToolButton;

namespace tolvane {

class AccountSettingsStore;
class AdminRemovals;
class SiteSettingsStore;
class TeamSettingsStore;
class LinkRow;
class TLButton;
class TLLabel;
class TLSegmented;
class TLSymbolView;
class WriteError;

// --- Workspace --------------------------------------------------------------------------------

class PublicAnswersContent : public QWidget {
    Q_OBJECT
public:
    PublicAnswersContent(const SettingsEnvironment &environment, const PublicAnswers &loaded,
        QWidget *parent = nullptr);
    void setValue(const PublicAnswers &loaded);

    SettingsToggle *toggle() const { return toggle_; }
    // Null without a slug.
    LinkRow *link() const { return link_; }
    WriteState *state() const { return w_; }
    void flip(bool on);

private:
    void syncLink();
    // Sets the switch to what the write read again.
    static QCoro::Task<> showReread(QPointer<PublicAnswersContent> self, SiteSettingsStore *store);

    SettingsEnvironment environment_;
    PublicAnswers loaded_;
    WriteState *w_;
    SettingsToggle *toggle_;
    LinkRow *link_ = nullptr;
};

using PublicAnswersToggle = SettingsLoader<PublicAnswers, PublicAnswersContent>;

class WorkspaceContent : public SettingsScreen {
    Q_OBJECT
public:
    WorkspaceContent(
        const SettingsEnvironment &environment, const Branding &loaded, QWidget *parent = nullptr);
    // A later load: the record changes, the fields keep what was typed.
    void setValue(const Branding &loaded);

    const Branding &loaded() const { return loaded_; }
    bool isDirty() const;
    SettingsField *nameField() const { return name_; }
    SettingsField *colorField() const { return color_; }
    QWidget *swatch() const { return swatch_; }
    // What the swatch shows: the typed colour, none while the text is no colour.
    std::optional<QColor> swatchColour() const;
    SettingsSaveBar *saveBar() const { return saveBar_; }
    TLButton *logoButton() const { return logoButton_; }
    // Null without a logo.
    TLButton *removeButton() const { return removeButton_; }
    QWidget *mark() const { return mark_; }
    SettingsToggle *aiDraft() const { return aiDraft_; }
    SettingsToggle *whiteLabel() const { return whiteLabel_; }
    PublicAnswersToggle *publicAnswers() const { return publicAnswers_; }
    WriteState *state() const { return w_; }
    WriteState *switchState() const { return tw_; }

    void save();
    void chooseLogo();
    void takeLogo(const QString &path);
    // Nothing while a removal runs.
    void removeLogo();

private:
    enum class Switch { aiDraft, whiteLabel };
    void syncDirty();
    void syncLogo();
    void flip(Switch which, bool on);
    // Sets the switch `which` to what the write read again.
    static QCoro::Task<> showReread(
        QPointer<WorkspaceContent> self, SiteSettingsStore *store, Switch which);

    SettingsEnvironment environment_;
    Branding loaded_;
    WriteState *w_;
    WriteState *tw_;
    AdminRemovals *removals_;
    SettingsField *name_;
    SettingsField *color_;
    QWidget *swatch_;
    SettingsSaveBar *saveBar_;
    QWidget *logoRow_;
    QWidget *mark_ = nullptr;
    TLButton *logoButton_ = nullptr;
    TLButton *removeButton_ = nullptr;
    SettingsToggle *aiDraft_;
    SettingsToggle *whiteLabel_;
    PublicAnswersToggle *publicAnswers_;
};

class WorkspacePage : public SettingsLoader<Branding, WorkspaceContent> {
public:
    explicit WorkspacePage(const SettingsEnvironment &environment, QWidget *parent = nullptr);
};

// --- Team -------------------------------------------------------------------------------------

class InviteSheet : public TLSheet {
    Q_OBJECT
public:
    explicit InviteSheet(const SettingsEnvironment &environment, QWidget *parent = nullptr);

    SettingsField *emailField() const { return email_; }
    SettingsField *nameField() const { return name_; }
    TLSegmented *rolePicker() const { return role_; }
    TLButton *addButton() const { return add_; }
    TLLabel *errorLabel() const { return error_; }
    bool isInvited() const { return invited_; }
    bool isBusy() const { return busy_; }
    // The message as the current fields make it.
    QString message() const;
    TLLabel *messageLabel() const { return messageLabel_; }
    TLButton *mailButton() const { return mail_; }

    void invite();
    void openInMail();

private:
    void syncForm();
    void showMessage();
    void fitToContent();
    void showFailure(const QString &words);
    SettingsRules::Invitation invitation() const;
    // The temporary password of the invitation of these values: made for its first press and
    // sent again as it was by every press of the same values, so a press again is the same write
    // (read first where it may have gone through); other values get another. Kept by the sheet
    // alone: the new member signs in with an e-mailed code.
    QString passwordFor(const QString &email, const QString &name, const QString &role);
    static QCoro::Task<> send(QPointer<InviteSheet> self, TeamSettingsStore *store, QString email,
        QString name, QString role, QString password);
    // What the sheet says of an invitation that did not go through, or may have.
    static QString inviteFailure(const stores::WriteFailure &failure);

    SettingsEnvironment environment_;
    QVBoxLayout *outer_;
    QWidget *form_;
    QWidget *invitedPane_ = nullptr;
    SettingsField *email_;
    SettingsField *name_;
    TLSegmented *role_;
    TLLabel *roleHint_;
    QWidget *errorRow_;
    TLLabel *error_;
    TLButton *add_;
    TLLabel *messageLabel_ = nullptr;
    TLButton *mail_ = nullptr;
    bool busy_ = false;
    bool invited_ = false;
    // What this attempt said as its write's deadline passed.
    QString deadlineWords_;
    QString password_;
    QStringList passwordOf_;
};

class TeamContent : public SettingsScreen {
    Q_OBJECT
public:
    TeamContent(const SettingsEnvironment &environment, const QList<TeamMemberRow> &members,
        QWidget *parent = nullptr);
    void setValue(const QList<TeamMemberRow> &members);

    TLLabel *countLabel() const { return count_; }
    TLButton *inviteButton() const { return invite_; }
    // The role menu's button of a member; null for the signed-in member and unknown ids.
    QToolButton *roleMenu(qint64 id) const;
    QWidget *memberRow(qint64 id) const;
    TLLabel *hint() const { return hint_; }
    WriteState *state() const { return w_; }
    InviteSheet *sheet() const { return sheet_; }

    void openInvite();
    void setRole(qint64 id, const QString &name, const QString &role);
    // Removes the member `name` from the workspace; nothing while that member's removal runs.
    void remove(qint64 id, const QString &name);

private:
    void fill(const QList<TeamMemberRow> &members);

    SettingsEnvironment environment_;
    WriteState *w_;
    AdminRemovals *removals_;
    SettingsCard *card_;
    TLLabel *count_;
    TLButton *invite_;
    TLLabel *hint_ = nullptr;
    QList<QWidget *> rows_;
    QPointer<InviteSheet> sheet_;
};

class TeamPage : public SettingsLoader<QList<TeamMemberRow>, TeamContent> {
public:
    explicit TeamPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);
};

// --- Devices ----------------------------------------------------------------------------------

class DevicesContent : public SettingsScreen {
    Q_OBJECT
public:
    DevicesContent(const SettingsEnvironment &environment, const QList<TeamDevice> &devices,
        QWidget *parent = nullptr);
    // A later load: the list is built again in place.
    void setValue(const QList<TeamDevice> &devices);

    QWidget *deviceRow(qint64 id) const;
    QList<qint64> shownDevices() const;
    WriteState *state() const { return w_; }
    // Signs out the device `name`; nothing while that device's sign-out runs.
    void signOut(qint64 id, const QString &name);

private:
    void fill(const QList<TeamDevice> &devices);

    SettingsEnvironment environment_;
    WriteState *w_;
    AdminRemovals *removals_;
    SettingsCard *card_;
    QList<qint64> shown_;
};

class DevicesPage : public SettingsLoader<QList<TeamDevice>, DevicesContent> {
public:
    explicit DevicesPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);
};

// --- Account ----------------------------------------------------------------------------------

class AccountContent : public SettingsScreen {
    Q_OBJECT
public:
    AccountContent(
        const SettingsEnvironment &environment, const Account &loaded, QWidget *parent = nullptr);
    void setValue(const Account &loaded);

    bool isDirty() const;
    SettingsField *nameField() const { return name_; }
    SettingsEditor *signatureEditor() const { return signature_; }
    TLLabel *previewSignature() const { return previewSignature_; }
    SettingsSaveBar *saveBar() const { return saveBar_; }
    WriteState *state() const { return w_; }
    void save();

private:
    void sync();
    // Saves the profile; an unknown outcome whose read again shows all that was sent was taken.
    static QCoro::Task<std::optional<stores::WriteFailure>> send(
        AccountSettingsStore *store, QString name, QString signature, stores::Tell told);

    SettingsEnvironment environment_;
    Account loaded_;
    WriteState *w_;
    SettingsField *name_;
    SettingsEditor *signature_;
    TLLabel *previewSignature_;
    SettingsSaveBar *saveBar_;
};

class AccountPage : public SettingsLoader<Account, AccountContent> {
public:
    explicit AccountPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);
};

// --- Notifications ----------------------------------------------------------------------------

class NotificationsContent : public SettingsScreen {
    Q_OBJECT
public:
    // `writes` outlives the page: a switch's write that reads the switches again builds the page
    // anew, and its words show beside the switch on the page built from what the service holds.
    NotificationsContent(const SettingsEnvironment &environment, const NotificationPrefs &loaded,
        WriteState *writes, QWidget *parent = nullptr);

    SettingsRules::DeviceStatus deviceStatus() const { return device_; }
    bool testSent() const { return testSent_; }
    // The switch of `key` in the member's own column, or the workspace's.
    SettingsToggle *toggle(const QString &key, bool workspace) const;
    // Null while the record says the member may not change the workspace's switches.
    SettingsCard *workspaceCard() const { return workspaceCard_; }
    TLLabel *statusLine() const { return statusLine_; }
    TLButton *firstButton() const { return first_; }
    // Null while the status has no second button.
    TLButton *secondButton() const { return second_; }
    WriteState *state() const { return w_; }
    // The line under the switch of `key` that tells why its last change was not saved.
    WriteError *switchWords(const QString &key, bool workspace) const;
    const QMap<QString, bool> &mine() const { return mine_; }
    const QMap<QString, bool> &all() const { return all_; }

    void flip(const QString &key, bool workspace, bool on);
    // Reads the permission again (the page came into view, the application became active).
    void readStatus();
    void turnOn();
    void sendTest();

private:
    void setDeviceStatus(SettingsRules::DeviceStatus status);
    void syncDeviceCard();
    void syncSwitches();
    void watchStep(int attempt);
    static QCoro::Task<> readInto(QPointer<NotificationsContent> self, int watchAttempt);
    static QCoro::Task<> postTest();
    static QCoro::Task<std::optional<stores::WriteFailure>> save(
        QPointer<NotificationsContent> self, AccountSettingsStore *store, QString key,
        bool workspace, bool on, bool previous, stores::Tell told);

    SettingsEnvironment environment_;
    WriteState *w_;
    QMap<QString, bool> mine_;
    QMap<QString, bool> all_;
    SettingsRules::DeviceStatus device_ = SettingsRules::DeviceStatus::notDetermined;
    bool testSent_ = false;
    QHash<QString, SettingsToggle *> personal_;
    QHash<QString, SettingsToggle *> workspace_;
    QHash<QString, WriteError *> words_; // by the switch's name (switchName)
    SettingsCard *workspaceCard_ = nullptr;
    TLSymbolView *statusSymbol_;
    TLLabel *statusLine_;
    TLLabel *helpLine_;
    QWidget *buttons_;
    TLButton *first_ = nullptr;
    TLButton *second_ = nullptr;
};

class NotificationsPage : public SettingsLoader<NotificationPrefs, NotificationsContent> {
public:
    explicit NotificationsPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);

private:
    // The switches' writes, kept across the pages built from each value read.
    WriteState *state_ = new WriteState(this);
};

} // namespace tolvane
