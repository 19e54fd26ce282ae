#pragma once

// The API keys page: the active keys with "Rotate" and "Revoke", the reference link and the
// new-key sheet. A new or rotated secret shows once in the reveal sheet.

#include "app/design/reveal_sheet.h"
#include "app/design/sheet.h"
#include "app/design/write_error.h"
#include "app/settings/admin_pages.h"
#include "app/settings/settings_environment.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_loader.h"
#include "client/admin/team.h"

#include <QtCore/QPointer>

namespace tolvane {

class ApiKeysPage;
class TLButton;

class ApiKeysContent : public SettingsForm {
    Q_OBJECT
public:
    ApiKeysContent(ApiKeysPage *page, const QList<ApiKey> &loaded, QWidget *parent = nullptr);
    void setValue(const QList<ApiKey> &loaded);

private:
    void build(const QList<ApiKey> &loaded);

    QPointer<ApiKeysPage> page_;
};

// The new-key sheet: a label and the scopes. It keeps both while the page lives.
class ApiKeySheet : public TLSheet {
    Q_OBJECT
public:
    // `words` and `unsure` word a failure beside the buttons, as the page words it.
    ApiKeySheet(WriteState *state, AdminMinting *minting, WriteError::Words words,
        WriteError::UnsureWords unsure, QWidget *parent);

    SettingsField *label() const { return label_; }
    QStringList scopes() const { return scopes_; }
    SettingsToggle *scopeToggle(const QString &scope) const;
    TLButton *createButton() const { return create_; }
    // After a successful "Create": the label empties, the ticks stay.
    void clearLabel();
    // Opens with no failure shown: one told beside "Create" is of an attempt made from there.
    void open() override;

signals:
    void createRequested();

private:
    void sync();

    AdminMinting *minting_;
    SettingsField *label_;
    QStringList scopes_;
    QList<SettingsToggle *> toggles_;
    AdminSheetFailure *failure_;
    TLButton *create_;
};

class ApiKeysPage : public SettingsLoader<QList<ApiKey>, ApiKeysContent> {
    Q_OBJECT
public:
    explicit ApiKeysPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);

    WriteState *state() const { return w_; }
    ApiKeySheet *sheet() const { return sheet_; }
    RevealSheet *reveal() const { return reveal_; }
    const SettingsEnvironment &environment() const { return environment_; }
    // A key is being created or rotated: another waits.
    bool isMinting() const { return minting_->isBusy(); }
    AdminMinting *minting() const { return minting_; }

    void openSheet();
    // Acts at once, like every settings action; nothing while another key is being minted.
    void rotate(const AnyID &id);
    // Acts at once; nothing while that key's revocation runs.
    void revoke(const AnyID &id, const QString &label);
    // The words of a failure of the page's writes; of a creation and of a rotation whose outcome
    // was unknown, with what the store's read found (each attempt brings its own).
    QString failureText(const APIError &failure) const;
    static QString mintText(const APIError &failure, const stores::Unsure &unsure);
    static QString rotateText(const APIError &failure, const stores::Unsure &unsure);
    // The name a rotation of key `id` gives the Rotate it offers again.
    static QString rotationOf(const AnyID &id);

private:
    void create();
    // The title of the sheet that shows the secret of the key labelled `label`: which key it is.
    static QString revealTitle(const QString &label);
    void minted(const std::optional<QString> &secret, bool fromSheet, const QString &title);
    static void revealed(QPointer<ApiKeysPage> page, QPointer<QWidget> window,
        const std::optional<QString> &secret, bool fromSheet, const QString &title);
    static QCoro::Task<std::optional<stores::WriteFailure>> mint(QPointer<ApiKeysPage> page,
        QPointer<QWidget> window, AgentSettingsStore *store, QString label, QStringList scopes,
        stores::Tell told);
    static QCoro::Task<std::optional<stores::WriteFailure>> rotateWork(QPointer<ApiKeysPage> page,
        QPointer<QWidget> window, AgentSettingsStore *store, AnyID id, QString title,
        stores::Tell told);

    SettingsEnvironment environment_;
    WriteState *w_;
    AdminMinting *minting_;
    AdminRemovals *removals_;
    ApiKeySheet *sheet_ = nullptr;
    QPointer<RevealSheet> reveal_;
};

} // namespace tolvane
