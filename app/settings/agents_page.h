#pragma once

// The outside-agents page: the agent door, the outside agents' replies and the credentials, each
// loaded on its own; every control writes its one value through the page's WriteState and the
// section reloads. A new credential is minted in `CredentialSheet`; its secret shows once in the
// reveal sheet.

#include "app/design/reveal_sheet.h"
#include "app/design/sheet.h"
#include "app/design/write_error.h"
#include "app/settings/admin_pages.h"
#include "app/settings/settings_environment.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_loader.h"
#include "client/admin/agents.h"

#include <QtCore/QPointer>

namespace tolvane {

class AgentsPage;
class TLButton;
class TLLabel;

class DoorSection : public QWidget {
    Q_OBJECT
public:
    DoorSection(AgentsPage *page, const DoorView &loaded, QWidget *parent = nullptr);
    void setValue(const DoorView &loaded);

private:
    QPointer<AgentsPage> page_;
    DoorView loaded_;
    SettingsToggle *open_;
    SettingsToggle *requests_;
    SettingsValue *payments_;
};

class RepliesSection : public QWidget {
    Q_OBJECT
public:
    RepliesSection(
        AgentsPage *page, const ExternalAgentSettings &loaded, QWidget *parent = nullptr);
    void setValue(const ExternalAgentSettings &loaded);

private:
    QPointer<AgentsPage> page_;
    ExternalAgentSettings loaded_;
    SettingsToggle *live_;
    TLLabel *cap_;
    TLButton *down_;
    TLButton *up_;
};

class CredentialsSection : public QWidget {
    Q_OBJECT
public:
    CredentialsSection(
        AgentsPage *page, const QList<Credential> &loaded, QWidget *parent = nullptr);
    void setValue(const QList<Credential> &loaded);

private:
    void build(const QList<Credential> &loaded);

    QPointer<AgentsPage> page_;
    SettingsCard *card_;
};

// The new-credential sheet. It keeps what was typed while the page lives, so "Cancel" and opening
// it again show the same texts.
class CredentialSheet : public TLSheet {
    Q_OBJECT
public:
    // `words` word a failure beside the buttons, as the page words it.
    CredentialSheet(WriteState *state, AdminMinting *minting, WriteError::Words words,
        WriteError::UnsureWords unsure, QWidget *parent);

    SettingsField *label() const { return label_; }
    SettingsField *wallet() const { return wallet_; }
    TLButton *createButton() const { return create_; }
    // Empties both fields (after a successful "Create").
    void clear();
    // Opens with no failure shown: one told beside "Create" is of an attempt made from there.
    void open() override;

signals:
    void createRequested();

private:
    void sync();

    AdminMinting *minting_;
    SettingsField *label_;
    SettingsField *wallet_;
    AdminSheetFailure *failure_;
    TLButton *create_;
};

class AgentsPage : public SettingsForm {
    Q_OBJECT
public:
    explicit AgentsPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);

    WriteState *state() const { return w_; }
    SettingsLoader<DoorView, DoorSection> *door() const { return door_; }
    SettingsLoader<ExternalAgentSettings, RepliesSection> *replies() const { return replies_; }
    SettingsLoader<QList<Credential>, CredentialsSection> *credentials() const
    {
        return credentials_;
    }
    CredentialSheet *sheet() const { return sheet_; }
    // The reveal sheet while it shows a minted secret.
    RevealSheet *reveal() const { return reveal_; }
    // A credential is being created: another waits.
    bool isMinting() const { return minting_->isBusy(); }

    // The writes: each sends exactly the one value given.
    void setDoor(std::optional<bool> open, std::optional<bool> accessRequests);
    void setReplies(std::optional<bool> liveReplies, std::optional<qint64> dailyReplyCap);
    void setTier(const AnyID &id, const QString &tool, const QString &tier);
    // Nothing while that credential's revocation runs.
    void revoke(const AnyID &id, const QString &label);
    void openSheet();
    // The words of a failure of the page's writes, and of a creation whose outcome was unknown
    // with what the store's read found.
    QString failureText(const APIError &failure) const;
    QString unsureText(const APIError &failure, const stores::Unsure &unsure) const;

private:
    void create();
    // The title of the sheet that shows the secret of the credential labelled `label`: which
    // credential it is.
    static QString revealTitle(const QString &label);
    void minted(const std::optional<QString> &secret, const QString &title);
    static QCoro::Task<std::optional<stores::WriteFailure>> mint(QPointer<AgentsPage> page,
        QPointer<QWidget> window, AgentSettingsStore *store, QString label,
        std::optional<QString> wallet, stores::Tell told);

    SettingsEnvironment environment_;
    WriteState *w_;
    AdminMinting *minting_;
    AdminRemovals *removals_;
    SettingsLoader<DoorView, DoorSection> *door_;
    SettingsLoader<ExternalAgentSettings, RepliesSection> *replies_;
    SettingsLoader<QList<Credential>, CredentialsSection> *credentials_;
    CredentialSheet *sheet_ = nullptr;
    QPointer<RevealSheet> reveal_;
};

} // namespace tolvane
