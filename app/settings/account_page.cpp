#include "app/settings/settings_workspace.h"

#include "app/design/card.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/text_size_picker.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_text.h"
#include "core/session/session.h"
#include "core/stores/settings_stores.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// The preview's box: the well, faded, without an edge.
class AccountPreviewBox : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        const SettingsStyle::Account &style = SettingsStyle::account;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(tlRoundedRect(QRectF(rect()), style.previewRadius),
            TL::well.resolve(this, style.previewOpacity));
    }
};

} // namespace

AccountPage::AccountPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsLoader<Account, AccountContent>(
        environment.stores.account().account(),
        [store = &environment.stores.account()] { return store->loadAccount(); },
        [environment](
            const Account &account, Reload) { return new AccountContent(environment, account); },
        parent)
{
    setObjectName(QStringLiteral("accountPage"));
}

AccountContent::AccountContent(
    const SettingsEnvironment &environment, const Account &loaded, QWidget *parent)
    : SettingsScreen(SettingsText::tr("Your account"),
        SettingsText::tr(
            "Your name, the signature added under every reply you send, and how large the text "
            "is."),
        parent),
      environment_(environment),
      loaded_(loaded),
      w_(new WriteState(this))
{
    const SettingsStyle::Account &style = SettingsStyle::account;
    setObjectName(QStringLiteral("accountContent"));

    // A preference of this computer, stored at once and never part of the save.
    auto *size = new SettingsCard(SettingsText::tr("Text size"));
    auto *picker = new TextSizePicker;
    picker->setObjectName(QStringLiteral("textSizePicker"));
    size->add(picker);
    // The picker's choice is the group a reader enters, named as the card; the card named too
    // would have "Text size" said twice on the way in.
    size->setAccessibleName(QString());
    add(size);

    auto *profile = new SettingsCard(SettingsText::tr("Profile"));
    auto *email = new SettingsValue(SettingsText::tr("Email"), loaded.email.value_or(QString()));
    email->setObjectName(QStringLiteral("accountEmail"));
    profile->add(email);
    profile->add(new SettingsDivider);
    auto *role = new SettingsValue(SettingsText::tr("Role"),
        SettingsRules::accountRole(loaded.role, environment_.session.isAdmin()));
    role->setObjectName(QStringLiteral("accountRole"));
    profile->add(role);
    profile->add(new SettingsDivider);
    name_ = new SettingsField(SettingsText::tr("Name"), SettingsText::tr("Your name"));
    name_->setObjectName(QStringLiteral("accountName"));
    profile->add(name_);
    add(profile);

    auto *signatureCard = new SettingsCard(SettingsText::tr("Reply signature"));
    signature_ = new SettingsEditor(SettingsText::tr("Added under every reply you send"),
        style.signatureMinHeight, std::nullopt,
        SettingsText::tr("Plain text. Press Return for a new line."));
    signature_->setObjectName(QStringLiteral("accountSignature"));
    signatureCard->add(signature_);
    auto *preview = new QWidget;
    auto *previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(style.previewSpacing);
    previewColumn->addWidget(new TLLabel(SettingsText::tr("Preview"),
        TLFont::font(style.previewLabelSize, QFont::DemiBold), TL::textTertiary));
    auto *box = new AccountPreviewBox;
    box->setObjectName(QStringLiteral("signaturePreview"));
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(TLInsets::all(style.previewPadding));
    boxColumn->setSpacing(style.previewLines);
    auto *sample = new TLLabel(
        SettingsText::tr("Thanks for getting in touch. Your order shipped this morning."),
        TLFont::font(style.previewSize), TL::textBody);
    sample->setWordWrap(true);
    boxColumn->addWidget(sample);
    previewSignature_ = new TLLabel({}, TLFont::font(style.previewSize), TL::textBody);
    previewSignature_->setObjectName(QStringLiteral("previewSignature"));
    previewSignature_->setWordWrap(true);
    boxColumn->addWidget(previewSignature_);
    previewColumn->addWidget(box);
    signatureCard->add(preview);
    add(signatureCard);

    saveBar_ = new SettingsSaveBar(w_, SettingsText::tr("Save changes"), [this] { save(); });
    // "Save changes" alone tells a listener not what it writes.
    saveBar_->button()->setAccessibleDescription(
        SettingsText::tr("Your profile and reply signature"));
    // Read again after an unknown outcome, the service holds the profile as before: the fields
    // keep what the person typed, which the service does not have.
    saveBar_->setUnsureWords([](const APIError &error, const stores::Unsure &unsure) {
        if (unsure.found != stores::Unsure::Found::nothing)
            return SettingsRules::failureText(error);
        return SettingsText::tr(
            "Not saved. The service still has your profile as it was; your changes are still "
            "here to save again.");
    });
    add(saveBar_);

    // The fields start from the account, so the page starts clean.
    name_->setText(loaded.name.value_or(QString()));
    signature_->setText(loaded.signature.value_or(QString()));
    connect(name_, &SettingsField::edited, this, &AccountContent::sync);
    connect(signature_, &SettingsEditor::edited, this, &AccountContent::sync);
    sync();
}

void AccountContent::setValue(const Account &loaded)
{
    loaded_ = loaded;
    sync();
}

bool AccountContent::isDirty() const
{
    return SettingsRules::accountDirty(
        name_->text(), signature_->text(), loaded_.name, loaded_.signature);
}

void AccountContent::sync()
{
    // The signature as typed, line breaks and blanks kept; none while it is empty.
    const QString signature = signature_->text();
    previewSignature_->setText(signature);
    previewSignature_->setVisible(!signature.isEmpty());
    saveBar_->setDirty(isDirty());
}

void AccountContent::save()
{
    // The name and signature go out exactly as they stand, both every time; the member's record
    // and the account read again follow the write, also when the page has closed meanwhile.
    AccountSettingsStore *store = &environment_.stores.account();
    const QString name = name_->text();
    const QString signature = signature_->text();
    tl::launch(this)(w_->run([store, name, signature](stores::Tell told) {
        return send(store, name, signature, std::move(told));
    }),
        "account save");
}

QCoro::Task<SettingsFailure> AccountContent::send(
    AccountSettingsStore *store, QString name, QString signature, stores::Tell told)
{
    const QPointer<AccountSettingsStore> reader(store);
    QCoro::Task<SettingsFailure> saving = store->saveAccount(name, signature, std::move(told));
    const SettingsFailure failure = co_await std::move(saving);
    if (failure && failure->unsure && failure->unsure->found == stores::Unsure::Found::nothing
        && reader && reader->account().value()) {
        const Account &read = *reader->account().value();
        if (!SettingsRules::accountDirty(name, signature, read.name, read.signature))
            co_return std::nullopt;
    }
    co_return failure;
}

} // namespace tolvane
