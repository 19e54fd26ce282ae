#pragma once

// The e-mail page: the forwarding address and its inbox handle, the sending domain with its DNS
// records, and the workspace signature. Two blocks load on their own; a failed write shows
// below both, whether or not they have loaded.

#include "app/settings/settings_environment.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_loader.h"
#include "client/admin/domains.h"

#include <QtCore/QPointer>

class QVBoxLayout;

namespace tolvane {

class AdminRemovals;
class EmailPage;
class TLButton;

class ForwardingSection : public QWidget {
    Q_OBJECT
public:
    ForwardingSection(
        EmailPage *page, const InboxForwardingState &loaded, QWidget *parent = nullptr);
    void setValue(const InboxForwardingState &loaded);

    TLButton *saveButton() const { return save_; }

private:
    void build();
    void sync();

    QPointer<EmailPage> page_;
    InboxForwardingState loaded_;
    QVBoxLayout *column_;
    TLButton *save_ = nullptr;
};

class SendingSection : public QWidget {
    Q_OBJECT
public:
    SendingSection(EmailPage *page, const SendDomainState &loaded, QWidget *parent = nullptr);
    void setValue(const SendDomainState &loaded);

    TLButton *setUpButton() const { return setUp_; }
    TLButton *signatureButton() const { return saveSignature_; }

private:
    void build();
    void sync();

    QPointer<EmailPage> page_;
    SendDomainState loaded_;
    QVBoxLayout *column_;
    TLButton *setUp_ = nullptr;
    TLButton *saveSignature_ = nullptr;
};

class EmailPage : public SettingsForm {
    Q_OBJECT
public:
    explicit EmailPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);

    WriteState *state() const { return w_; }
    SettingsLoader<InboxForwardingState, ForwardingSection> *forwarding() const
    {
        return forwarding_;
    }
    SettingsLoader<SendDomainState, SendingSection> *sending() const { return sending_; }

    // The typed texts, kept while the page is shown.
    QString handle;
    QString sendDomain;
    QString localPart;
    QString signature;

    void saveHandle();
    void setUpDomain();
    void checkAgain();
    // Nothing while a removal runs.
    void removeDomain(const QString &domain);
    void saveSignature();

private:
    SettingsEnvironment environment_;
    WriteState *w_;
    AdminRemovals *removals_;
    SettingsLoader<InboxForwardingState, ForwardingSection> *forwarding_;
    SettingsLoader<SendDomainState, SendingSection> *sending_;
};

} // namespace tolvane
