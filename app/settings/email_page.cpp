/*
 * Builds the e-mail settings form out of two sections, each created by its own loader once a
 * record is there to show. The sections draw cards from the record but keep typed texts in the
 * page's public fields, so their widgets can be torn down and rebuilt without losing input. An
 * edit stores its text in the page first and, where a button depends on it, then calls sync().
 * Clicks go back to the page, whose save and set-up methods test the same EmailRules condition
 * again before launching a store write. Those writes share one WriteState, which also feeds the
 * error line at the foot.
 */
#include "app/settings/email_page.h"

#include "app/design/banners.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/font.h"
#include "app/design/launch.h"
#include "app/design/reveal_sheet.h"
#include "app/design/write_error.h"
#include "app/settings/admin_pages.h"
#include "app/settings/admin_style.h"
#include "app/settings/domains_page.h"
#include "app/settings/email_rules.h"
#include "app/settings/install_page.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_text.h"
#include "core/stores/settings_stores.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// Passing the owner to the layout's constructor installs it on that widget, which then owns it.
// The pointer is returned because the sections keep it, to empty and refill the same column on a
// reload.
QVBoxLayout *emailColumn(QWidget *owner)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AdminStyle::rows.sectionGap);
    return column;
}

// The button is made without a parent and gets one when it is placed in a row. The fixed policy
// keeps it at its own size hint, so a wide card does not stretch it.
TLButton *emailPrimary(const QString &title, const QString &objectName)
{
    auto *button
        = new TLButton(title, {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    button->setObjectName(objectName);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace

// --- Forwarding -------------------------------------------------------------------------------

ForwardingSection::ForwardingSection(
    EmailPage *page, const InboxForwardingState &loaded, QWidget *parent)
    : QWidget(parent), page_(page), loaded_(loaded), column_(emailColumn(this))
{
    setObjectName(QStringLiteral("forwardingSection"));
    // The handle is filled from the record when the card first shows, not by later reloads.
    page->handle = loaded.handle.value_or(QString());
    // Comes after the handle is filled, since the field takes its text from the page and sync()
    // compares that text with the record.
    build();
}

// Rebuilds the card for each new record. The typed handle survives because it is read back from
// the page: with "help2" typed over a loaded "help", a reload shows "help2" again and weighs Save
// against the new record.
void ForwardingSection::setValue(const InboxForwardingState &loaded)
{
    loaded_ = loaded;
    // Cleared before the layout is emptied, because the old button goes with it and build() may
    // return before making another. The null test in sync() relies on this.
    save_ = nullptr;
    tlClearLayout(column_);
    build();
}

void ForwardingSection::build()
{
    // The section holds the page through a QPointer, which turns null once the page is destroyed;
    // there is then no typed text to show and nobody to send a click to.
    if (!page_)
        return;
    const AdminStyle::Rows &style = AdminStyle::rows;
    auto *card = new SettingsCard(SettingsText::tr("Email to ticket"));
    // The upgrade card is added above the rest and replaces nothing. The handle field is still
    // built, but Save stays disabled because canSaveHandle() also demands the plan.
    if (!loaded_.planAllowed) {
        auto *plan = new UpgradeCard(
            SettingsText::tr("Turning emails into tickets is part of Pro and above."));
        plan->setObjectName(QStringLiteral("forwardingPlan"));
        card->add(plan);
    }
    // The address is optional, so it is dereferenced only in here. Without one, the status row is
    // left out as well.
    if (loaded_.address) {
        auto *address
            = new CopyValueRow(SettingsText::tr("Forward support mail to"), *loaded_.address);
        address->setObjectName(QStringLiteral("forwardingAddress"));
        card->add(address);
        auto *status = new SettingsValue(
            SettingsText::tr("Status"), EmailRules::forwardingStatus(loaded_.verified));
        status->setObjectName(QStringLiteral("forwardingStatus"));
        card->add(status);
    }
    auto *field = new SettingsField(QString(), SettingsText::tr("inbox handle"));
    field->setObjectName(QStringLiteral("handle"));
    // Filled before the signal is connected below, so that filling the field cannot be taken for
    // an edit.
    field->setText(page_->handle);
    // The page is updated before sync() runs, since sync() reads the handle from the page and not
    // from the field. In the other order the button would lag one keystroke behind.
    connect(field, &SettingsField::edited, this, [this](const QString &text) {
        if (page_)
            page_->handle = text;
        sync();
    });
    save_ = emailPrimary(SettingsText::tr("Save"), "saveHandle");
    connect(save_, &QAbstractButton::clicked, this, [this] {
        if (page_)
            page_->saveHandle();
    });
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(style.rowGap);
    // The field takes all the spare width through its stretch of 1, while the button keeps its own
    // width at the bottom edge of the row.
    line->addWidget(field, 1);
    line->addWidget(save_, 0, Qt::AlignBottom);
    card->add(row);
    auto *rule = adminNote(SettingsText::tr("Set a forwarding rule in your mail provider from "
                                            "support@yourcompany.com to the address above."),
        style.noteSize);
    // The example address is one word as long as a narrow column.
    rule->setBreaksWords(true);
    card->add(rule);
    column_->addWidget(card);
    // Gives the new button its first enabled state; it needs save_ to be set already.
    sync();
}

// Runs after a build and after each edit. With "help" loaded, typing "help" or nothing disables
// Save and typing "help2" enables it, provided the plan allows it.
void ForwardingSection::sync()
{
    if (save_ && page_)
        save_->setEnabled(EmailRules::canSaveHandle(loaded_, page_->handle));
}

// --- Sending domain and signature -------------------------------------------------------------

SendingSection::SendingSection(EmailPage *page, const SendDomainState &loaded, QWidget *parent)
    : QWidget(parent), page_(page), loaded_(loaded), column_(emailColumn(this))
{
    setObjectName(QStringLiteral("sendingSection"));
    // The signature is copied from the record here and not in setValue(), so a later load cannot
    // overwrite what is being typed. The domain and mailbox texts are left as the page holds them.
    page->signature = loaded.replySignature.value_or(QString());
    build();
}

// A record that differs rebuilds both cards. After a signature is saved, for example, the new
// record carries the same text as the page, so the rebuilt Save signature button comes up
// disabled.
void SendingSection::setValue(const SendDomainState &loaded)
{
    // A load that brings what is shown leaves the section as it is: a long signature is not
    // laid out again, and what the person typed and where stay.
    if (loaded == loaded_)
        return;
    loaded_ = loaded;
    // Both are cleared because build() makes the set-up button only while no domain is loaded.
    // Otherwise, going from no domain to a domain would leave setUp_ pointing at a removed button
    // that sync() then touches.
    setUp_ = saveSignature_ = nullptr;
    // A local object, so it lives until the function returns and spans both the clearing and the
    // new build.
    const AdminRebuild rebuild(this);
    tlClearLayout(column_);
    build();
}

// The first card has two shapes: status, buttons and DNS records when a domain is loaded, or the
// two input fields when none is. The signature card follows in both cases and does not depend on
// the plan.
void SendingSection::build()
{
    if (!page_)
        return;
    const AdminStyle::Rows &style = AdminStyle::rows;
    auto *card = new SettingsCard(SettingsText::tr("Send from your own domain"));
    if (!loaded_.planAllowed) {
        auto *plan = new UpgradeCard(
            SettingsText::tr("Sending replies from your domain is part of Pro and above."));
        plan->setObjectName(QStringLiteral("sendingPlan"));
        card->add(plan);
    }
    if (loaded_.domain) {
        auto *as = new SettingsValue(SettingsText::tr("Sending as"),
            EmailRules::sendingAs(loaded_.localPart, *loaded_.domain));
        as->setObjectName(QStringLiteral("sendingAs"));
        card->add(as);
        auto *status = new SettingsValue(
            SettingsText::tr("Status"), EmailRules::sendingStatus(loaded_.verified));
        status->setObjectName(QStringLiteral("sendingStatus"));
        card->add(status);
        auto *check = adminButton(SettingsText::tr("Check again"), "checkSendDomain");
        auto *remove = adminButton(SettingsText::tr("Remove"), "removeSendDomain", true);
        remove->setAccessibleName(
            SettingsText::tr("Remove %1: send from your own domain").arg(*loaded_.domain));
        connect(check, &QAbstractButton::clicked, this, [this] {
            if (page_)
                page_->checkAgain();
        });
        // The domain is copied into the handler, so the name it passes on is the one this button
        // was built for, whatever loaded_ holds by then.
        connect(remove, &QAbstractButton::clicked, this, [this, name = *loaded_.domain] {
            if (page_)
                page_->removeDomain(name);
        });
        card->add(adminLine({check, remove, nullptr}, style.buttonGap));
        adminListRow(card, QStringLiteral("sendingDomain"), *loaded_.domain);
        if (!loaded_.records.isEmpty())
            card->add(new DnsTable(loaded_.records));
    } else {
        auto *domain = new SettingsField(QString(), QStringLiteral("yourcompany.com"));
        domain->setObjectName(QStringLiteral("sendDomain"));
        // The field is built with an empty label, so the name for assistive technology has to be
        // set on the line edit itself.
        domain->lineEdit()->setAccessibleName(SettingsText::tr("Sending domain"));
        domain->setText(page_->sendDomain);
        // Where the keys go once the domain is removed.
        adminListEnd(domain, QStringLiteral("sendingDomain"));
        connect(domain, &SettingsField::edited, this, [this](const QString &text) {
            if (page_)
                page_->sendDomain = text;
            sync();
        });
        card->add(domain);
        auto *mailbox = new SettingsField(SettingsText::tr("Mailbox name"), QString());
        mailbox->setObjectName(QStringLiteral("localPart"));
        mailbox->setText(page_->localPart);
        // No sync() here, unlike for the domain: canSetUp() looks at the plan and the domain only,
        // and an empty mailbox name does not hold the button back.
        connect(mailbox, &SettingsField::edited, this, [this](const QString &text) {
            if (page_)
                page_->localPart = text;
        });
        card->add(mailbox);
        setUp_ = emailPrimary(SettingsText::tr("Set up"), "setUp");
        connect(setUp_, &QAbstractButton::clicked, this, [this] {
            if (page_)
                page_->setUpDomain();
        });
        card->add(adminLine({setUp_, nullptr}, 0));
    }
    column_->addWidget(card);

    auto *signatureCard = new SettingsCard(SettingsText::tr("Workspace signature"));
    // The editor's two heights are two and five text lines of the input font plus the padding at
    // top and bottom. With a line spacing of 18 and a padding of 8, that is 2 * 18 + 16 = 52 and 5
    // * 18 + 16 = 106.
    const int lineHeight = QFontMetrics(TLFont::font(SettingsStyle::rows.inputSize)).lineSpacing();
    const int padding = 2 * SettingsStyle::rows.editorPadding;
    auto *signature = new SettingsEditor(SettingsText::tr("Added under every reply sent by email"),
        2 * lineHeight + padding, 5 * lineHeight + padding);
    signature->setObjectName(QStringLiteral("signature"));
    signature->setText(page_->signature);
    connect(signature, &SettingsEditor::edited, this, [this](const QString &text) {
        if (page_)
            page_->signature = text;
        sync();
    });
    signatureCard->add(signature);
    saveSignature_ = emailPrimary(SettingsText::tr("Save signature"), "saveSignature");
    connect(saveSignature_, &QAbstractButton::clicked, this, [this] {
        if (page_)
            page_->saveSignature();
    });
    signatureCard->add(adminLine({saveSignature_, nullptr}, 0));
    column_->addWidget(signatureCard);
    sync();
}

// Each button is tested on its own, because setUp_ stays null while a domain is loaded and the
// signature button must still be updated then.
void SendingSection::sync()
{
    if (!page_)
        return;
    if (setUp_)
        setUp_->setEnabled(EmailRules::canSetUp(loaded_.planAllowed, page_->sendDomain));
    if (saveSignature_)
        saveSignature_->setEnabled(
            EmailRules::canSaveSignature(loaded_.replySignature, page_->signature));
}

// --- The page ---------------------------------------------------------------------------------

EmailPage::EmailPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsForm(environment.title, true, parent),
      localPart(QStringLiteral("support")),
      environment_(environment),
      w_(new WriteState(this)),
      removals_(new AdminRemovals(this))
{
    setObjectName(QStringLiteral("emailPage"));
    SiteSettingsStore *store = &environment_.stores.site();
    // The loader gets the store's forwarding record, a function that loads it, and a function that
    // builds the section for a value. The section receives this page, so it can reach the typed
    // texts and the write methods.
    forwarding_ = new SettingsLoader<InboxForwardingState, ForwardingSection>(
        store->forwarding(), [store] { return store->loadForwarding(); },
        [this](const InboxForwardingState &value, auto) {
            return new ForwardingSection(this, value);
        });
    forwarding_->setObjectName(QStringLiteral("forwardingLoader"));
    sending_ = new SettingsLoader<SendDomainState, SendingSection>(
        store->sendDomain(), [store] { return store->loadSendDomain(); },
        [this](const SendDomainState &value, auto) { return new SendingSection(this, value); });
    sending_->setObjectName(QStringLiteral("sendingLoader"));
    add(forwarding_);
    add(sending_);
    add(new SettingsError(w_));
}

// Checks the rule again against the loader's current value instead of relying on the button's
// state, and sends nothing before a record has loaded.
void EmailPage::saveHandle()
{
    if (!forwarding_->value() || !EmailRules::canSaveHandle(*forwarding_->value(), handle))
        return;
    SiteSettingsStore *store = &environment_.stores.site();
    // Copied so that the write sends the text as it was at the click, even if typing goes on while
    // it runs.
    const QString typed = handle;
    tl::launch(this)(
        w_->run([store, typed](stores::Tell told) { return store->setInboxHandle(typed, told); }),
        "inbox handle");
}

// Needs a loaded record, since the plan flag comes from there. Domain and mailbox are both copied
// before the launch, so they belong to the same click.
void EmailPage::setUpDomain()
{
    if (!sending_->value() || !EmailRules::canSetUp(sending_->value()->planAllowed, sendDomain))
        return;
    SiteSettingsStore *store = &environment_.stores.site();
    const QString domain = sendDomain;
    const QString mailbox = localPart; // sent even when empty
    tl::launch(this)(w_->run([store, domain, mailbox](stores::Tell told) {
        return store->setSendDomain(domain, mailbox, told);
    }),
        "sending domain");
}

// Sends no typed text and tests no rule: its button exists only while a domain is loaded.
void EmailPage::checkAgain()
{
    SiteSettingsStore *store = &environment_.stores.site();
    tl::launch(this)(w_->run([store](stores::Tell told) { return store->verifySendDomain(told); }),
        "sending domain check");
}

// The domain given here only words the message; the store call takes no name. An empty hold means
// the removal may not start, and the method returns without a write.
void EmailPage::removeDomain(const QString &domain)
{
    AdminRemovals::Hold hold = removals_->hold(QStringLiteral("sendingDomain"));
    if (!hold)
        return;
    SiteSettingsStore *store = &environment_.stores.site();
    const QString said = SettingsText::tr("Removed \u201C%1\u201D").arg(domain);
    // The lambda never uses the hold but captures it by value, so the hold lasts at least as long
    // as the write's function does. Dropping the capture would release it when this method
    // returns.
    tl::launch(this)(
        w_->run([store, hold](stores::Tell told) { return store->removeSendDomain(told); },
            adminSaying(this, said)),
        "sending domain remove");
}

// An empty text is a valid change when a signature is saved: "Regards" against "" differs, so the
// empty string is sent.
void EmailPage::saveSignature()
{
    if (!sending_->value()
        || !EmailRules::canSaveSignature(sending_->value()->replySignature, signature))
        return;
    SiteSettingsStore *store = &environment_.stores.site();
    const QString typed = signature;
    tl::launch(this)(w_->run([store, typed](stores::Tell told) {
        return store->setReplySignature(typed, told);
    }),
        "signature");
}

} // namespace tolvane
