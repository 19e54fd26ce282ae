#pragma once

// The NFT collections page: the connected collections (each disconnected after a confirmation),
// "Connect a collection" with `AddCollectionSheet`, and the Discord channels in which the bot's
// /ask answers. One WriteState serves the disconnects and the channel save.

#include "app/design/confirm_dialog.h"
#include "app/settings/collections_rules.h"
#include "app/settings/settings_environment.h"
#include "app/settings/settings_kit.h"
#include "client/market/collections.h"
#include "core/async/work.h"

#include "app/design/sheet.h"
#include <QtCore/QPointer>

class QComboBox;

namespace tolvane {

class AdminRemovals;
class CollectionsPage;
class TLButton;
class TLLabel;
class TLSegmented;
class TLTextInput;

class AddCollectionSheet : public TLSheet {
    Q_OBJECT
public:
    AddCollectionSheet(CollectionsPage *page, QWidget *parent);

    CollectionsRules::SheetInput input() const { return input_; }
    QComboBox *chainPicker() const { return chain_; }
    TLTextInput *address() const { return address_; }
    TLSegmented *standard() const { return standard_; }
    TLTextInput *tokenIds() const { return tokenIds_; }
    TLButton *connectButton() const { return connect_; }
    // The failure of the last attempt; empty while there is none.
    QString errorText() const;

private:
    void sync();
    void start();
    static QCoro::Task<> connectWork(QPointer<AddCollectionSheet> sheet, MoneySettingsStore *store,
        CollectionsRules::AddRequest request);

    QPointer<CollectionsPage> page_;
    CollectionsRules::SheetInput input_;
    QComboBox *chain_;
    TLTextInput *address_;
    QWidget *standardField_;
    TLSegmented *standard_;
    QWidget *tokenField_;
    TLTextInput *tokenIds_;
    TLLabel *leftOut_;
    TLLabel *error_;
    QWidget *progress_;
    TLButton *connect_;
};

class CollectionsPage : public SettingsScreen {
    Q_OBJECT
public:
    explicit CollectionsPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);

    WriteState *state() const { return w_; }
    // What the store holds, once this page has shown a load.
    const std::optional<CollectionsView> &view() const;
    const std::optional<QString> &loadError() const { return loadError_; }
    const QString &channels() const { return channels_; }
    AddCollectionSheet *sheet() const { return sheet_; }
    TLConfirmDialog *confirmation() const { return confirmation_; }
    SettingsSaveBar *saveBar() const { return saveBar_; }
    MoneySettingsStore &store() const;

    // Loads the record; never fails (a failure is kept in `loadError`).
    QCoro::Task<> load();
    void openSheet();
    // Asks first; nothing while that collection's disconnect runs.
    void askDisconnect(const NFTCollection &collection);
    void saveChannels();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows the newest read of the list.
    void showLoaded();
    void build();
    void syncChannels();

    SettingsEnvironment environment_;
    WriteState *w_;
    AdminRemovals *removals_;
    bool started_ = false;
    bool shown_ = false;
    std::optional<QString> loadError_;
    QString channels_;
    QString savedChannels_;
    QPointer<AddCollectionSheet> sheet_;
    QPointer<TLConfirmDialog> confirmation_;
    SettingsSaveBar *saveBar_ = nullptr;
    TLLabel *rejected_ = nullptr;
};

} // namespace tolvane
