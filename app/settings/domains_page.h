#pragma once

// The custom domain page: the plan card when the plan has no custom domain, the domain with its
// status ("Check again", "Remove") or the connect row, and the DNS records to add in `DnsTable`,
// which the e-mail page shows too.

#include "app/settings/settings_environment.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_loader.h"
#include "client/admin/domains.h"

#include <QtCore/QPointer>

class QLineEdit;

namespace tolvane {

class AdminRemovals;
class DomainsPage;
class TLButton;

// The service's DNS records, in its order: type, name and a mark of whether it checks out, then
// the value with a Copy button. Everything shows as sent.
class DnsTable : public QWidget {
    Q_OBJECT
public:
    explicit DnsTable(const QList<DnsRecord> &records, QWidget *parent = nullptr);
};

class DomainsContent : public SettingsForm {
    Q_OBJECT
public:
    DomainsContent(DomainsPage *page, const DomainState &loaded, QWidget *parent = nullptr);
    void setValue(const DomainState &loaded);

    TLButton *connectButton() const { return connect_; }

private:
    void build(const DomainState &loaded);
    void sync();

    QPointer<DomainsPage> page_;
    DomainState loaded_;
    TLButton *connect_ = nullptr;
};

class DomainsPage : public SettingsLoader<DomainState, DomainsContent> {
    Q_OBJECT
public:
    explicit DomainsPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);

    WriteState *state() const { return w_; }
    const SettingsEnvironment &environment() const { return environment_; }

    // The domain typed into the connect row; kept while the page is shown.
    QString domain;

    void connectDomain();
    void checkAgain();
    // Nothing while a removal runs.
    void remove(const QString &removed);

private:
    SettingsEnvironment environment_;
    WriteState *w_;
    AdminRemovals *removals_;
};

} // namespace tolvane
