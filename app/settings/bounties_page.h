#pragma once

// The bounty funding page: the credit per network with the card link and the way to the Vault,
// and the auto-fund rule, each loaded on its own. The rule form keeps what was typed while the
// page is shown. A failed rule change shows below both blocks, whether or not they have loaded.

#include "app/settings/settings_environment.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_loader.h"
#include "client/market/autofund.h"

#include <QtCore/QPointer>

class QComboBox;
class QVBoxLayout;

namespace tolvane {

class AdminRemovals;
class BountiesPage;
class TLButton;
class TLSegmented;

class CreditSection : public QWidget {
    Q_OBJECT
public:
    CreditSection(BountiesPage *page, const BountiesView &loaded, QWidget *parent = nullptr);
    void setValue(const BountiesView &loaded);

private:
    QPointer<BountiesPage> page_;
    QVBoxLayout *column_;
};

class AutoFundSection : public QWidget {
    Q_OBJECT
public:
    AutoFundSection(BountiesPage *page, const AutoFundView &loaded, QWidget *parent = nullptr);
    void setValue(const AutoFundView &loaded);

    TLButton *turnOn() const { return turnOn_; }

private:
    void build(const AutoFundView &loaded);
    void sync();

    QPointer<BountiesPage> page_;
    QVBoxLayout *column_;
    TLButton *turnOn_ = nullptr;
};

class BountiesPage : public SettingsForm {
    Q_OBJECT
public:
    explicit BountiesPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);

    WriteState *state() const { return w_; }
    SettingsLoader<BountiesView, CreditSection> *credit() const { return credit_; }
    SettingsLoader<AutoFundView, AutoFundSection> *autoFund() const { return autoFund_; }
    const SettingsEnvironment &environment() const { return environment_; }

    // The rule form as typed.
    QString ruleUsd;
    QString ruleNetwork;
    QString ruleAcceptance;
    qint64 ruleWindow;

    void openVault();
    void turnOn();
    // Nothing while the rule is being turned off.
    void turnOff();

private:
    SettingsEnvironment environment_;
    WriteState *w_;
    AdminRemovals *removals_;
    SettingsLoader<BountiesView, CreditSection> *credit_;
    SettingsLoader<AutoFundView, AutoFundSection> *autoFund_;
};

} // namespace tolvane
