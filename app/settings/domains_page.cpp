/*
 * Lets a person connect, check and remove a custom domain, and lists the DNS records that belong
 * to it. The page owns the typed text, the write state and the removal holds, while the content
 * only draws a loaded state and calls back into the page. A new state rebuilds the content's
 * blocks, so whatever must survive a rebuild has to live on the page. The content reaches the page
 * through a QPointer and tests it before acting. DnsTable stands apart and needs nothing but the
 * records.
 */
#include "app/settings/domains_page.h"

#include "app/design/banners.h"
#include "app/design/button.h"
#include "app/design/copy_button.h"
#include "app/design/elide.h"
#include "app/design/error_banner.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/symbol_view.h"
#include "app/design/write_error.h"
#include "app/settings/admin_pages.h"
#include "app/settings/admin_style.h"
#include "app/settings/domains_rules.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_text.h"
#include "core/stores/settings_stores.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

// --- DnsTable ---------------------------------------------------------------------------------

DnsTable::DnsTable(const QList<DnsRecord> &records, QWidget *parent) : QWidget(parent)
{
    const AdminStyle::Dns &style = AdminStyle::dns;
    setObjectName(QStringLiteral("dnsTable"));
    auto *entries = new QVBoxLayout(this);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(style.entryGap);
    int position = 0;
    for (const DnsRecord &record : records) {
        auto *entry = new QWidget;
        // The names count from 0 in the order given: dnsRecord-0, dnsRecord-1 and so on.
        entry->setObjectName(QStringLiteral("dnsRecord-%1").arg(position++));
        auto *rows = new QVBoxLayout(entry);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(style.rowsGap);

        // Type, name and value are each optional; a missing one becomes empty text, so the entry
        // keeps its shape.
        auto *type = new TLLabel(record.type.value_or(QString()),
            TLFont::font(style.typeSize, QFont::Bold), TL::textPrimary);
        type->setObjectName(QStringLiteral("dnsType"));
        auto *name = new TLLabel(
            record.name.value_or(QString()), TLFont::mono(AdminStyle::rows.monoSize), TL::textBody);
        name->setObjectName(QStringLiteral("dnsName"));
        // A record name is one long word: it breaks where the column ends.
        name->setBreaksWords(true);
        // Stays null for a record that has not been checked, and the head row then ends with the
        // name.
        QWidget *mark = nullptr;
        switch (DomainsRules::dnsMark(record.valid)) {
        case DomainsRules::DnsMark::none:
            break;
        case DomainsRules::DnsMark::valid:
            mark = new TLSymbolView("checkmark.circle.fill"_sym, style.markSize, TL::success);
            mark->setObjectName(QStringLiteral("dnsValid"));
            mark->setAccessibleName(SettingsText::tr("Checks out"));
            break;
        case DomainsRules::DnsMark::pending:
            mark = new TLSymbolView("clock"_sym, style.markSize, TL::textSecondary);
            mark->setObjectName(QStringLiteral("dnsPending"));
            mark->setAccessibleName(SettingsText::tr("Not found yet"));
            break;
        }
        auto *head = new QHBoxLayout;
        head->setSpacing(AdminStyle::rows.buttonGap);
        head->addWidget(type, 0, Qt::AlignVCenter);
        // The stretch of 1 gives the name all spare width, which pushes the mark to the end of the
        // row.
        head->addWidget(name, 1, Qt::AlignVCenter);
        if (mark)
            head->addWidget(mark, 0, Qt::AlignVCenter);
        rows->addLayout(head);

        const QString text = record.value.value_or(QString());
        auto *value
            = new ClampedText(text, TLFont::mono(AdminStyle::rows.monoSize), style.valueLines);
        value->setObjectName(QStringLiteral("dnsValue"));
        value->setColor(TL::textBody);
        TLElide::allow(value);
        // The button gets the whole text, independent of how many lines of it the view beside it
        // shows.
        auto *copy = new CopyButton(text, SettingsText::tr("Copy"));
        copy->setObjectName(QStringLiteral("copy"));
        copy->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        copy->setAccessibleName(
            SettingsText::tr("Copy the %1 value for %2")
                .arg(record.type.value_or(QString()), record.name.value_or(QString())));
        auto *below = new QHBoxLayout;
        below->setSpacing(AdminStyle::rows.buttonGap);
        below->addWidget(value, 1, Qt::AlignVCenter);
        below->addWidget(copy, 0, Qt::AlignVCenter);
        rows->addLayout(below);
        entries->addWidget(entry);
    }
}

// --- The content ------------------------------------------------------------------------------

DomainsContent::DomainsContent(DomainsPage *page, const DomainState &loaded, QWidget *parent)
    : SettingsForm(page->environment().title, true, parent), page_(page), loaded_(loaded)
{
    setObjectName(QStringLiteral("domainsContent"));
    build(loaded);
}

void DomainsContent::setValue(const DomainState &loaded)
{
    // Stored before the rebuild because sync() reads planAllowed from loaded_ and not from
    // build()'s argument.
    loaded_ = loaded;
    // The old button goes with the cleared blocks, and build() sets a new one only when there is
    // no domain. Left as it was, the pointer would dangle and sync() would use it.
    connect_ = nullptr;
    // Kept in a local until the function ends, so the rebuild guard spans both the clearing and
    // the building.
    const std::unique_ptr<AdminRebuild> rebuild = adminClearBlocks(this);
    build(loaded);
}

void DomainsContent::build(const DomainState &loaded)
{
    // The field's text and the error line come from the page, so without it nothing is built.
    if (!page_)
        return;
    // The plan card is an addition, not a replacement: a domain that is already connected still
    // shows below it with its buttons.
    if (!loaded.planAllowed) {
        auto *plan = new SettingsCard;
        auto *banner = new UpgradeCard(DomainsRules::planText(loaded.planLabel));
        banner->setObjectName(QStringLiteral("planCard"));
        plan->add(banner);
        add(plan);
    }
    auto *card = new SettingsCard(SettingsText::tr("Domain"));
    const DomainsRules::Status status = DomainsRules::status(loaded);
    if (loaded.domain) {
        auto *domain = new SettingsValue(SettingsText::tr("Domain"), *loaded.domain);
        domain->setObjectName(QStringLiteral("domainValue"));
        card->add(domain);
        auto *shown
            = new SettingsValue(SettingsText::tr("Status"), DomainsRules::statusText(status));
        shown->setObjectName(QStringLiteral("domainStatus"));
        card->add(shown);
        auto *check = adminButton(SettingsText::tr("Check again"), "checkAgain");
        auto *remove = adminButton(SettingsText::tr("Remove"), "removeDomain", true);
        remove->setAccessibleName(SettingsText::tr("Remove domain %1").arg(*loaded.domain));
        connect(check, &QAbstractButton::clicked, this, [this] {
            if (page_)
                page_->checkAgain();
        });
        // The name is copied, so the later message names the domain this button was built for.
        connect(remove, &QAbstractButton::clicked, this, [this, name = *loaded.domain] {
            if (page_)
                page_->remove(name);
        });
        card->add(adminLine({check, remove, nullptr}, AdminStyle::rows.buttonGap));
        adminListRow(card, QStringLiteral("domain"), *loaded.domain);
    } else {
        // Starts from the text kept on the page, so a rebuild does not lose what was typed.
        auto *field = new QLineEdit(page_->domain);
        field->setObjectName(QStringLiteral("domainField"));
        field->setPlaceholderText(QStringLiteral("help.example.com"));
        field->setAccessibleName(SettingsText::tr("Domain"));
        TLFont::set(field, TLFont::font(AdminStyle::rows.titleSize));
        field->setMinimumHeight(SettingsStyle::rows.fieldHeight);
        // textEdited fires for the person's own edits and not for setText(). The page's text is
        // updated first because sync() decides from it.
        connect(field, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (page_)
                page_->domain = text;
            sync();
        });
        // Where the keys go once the domain is removed.
        adminListEnd(field, QStringLiteral("domain"));
        connect_ = adminButton(SettingsText::tr("Connect"), "connectDomain");
        connect(connect_, &QAbstractButton::clicked, this, [this] {
            if (page_)
                page_->connectDomain();
        });
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(AdminStyle::rows.rowGap);
        line->addWidget(field, 1, Qt::AlignVCenter);
        line->addWidget(connect_, 0, Qt::AlignVCenter);
        card->add(row);
        // Return connects, as the button would, while the button would.
        connect(field, &QLineEdit::returnPressed, this, [this] {
            // Return does not pass through the button, so its enabled state is tested here; that
            // keeps both ways under the rule in sync().
            if (page_ && connect_ && connect_->isEnabled())
                page_->connectDomain();
        });
    }
    add(card);
    // Depends on the records alone, whether or not a domain is set.
    if (!loaded.records.isEmpty()) {
        auto *records = new SettingsCard(SettingsText::tr("DNS records to add"));
        records->add(new DnsTable(loaded.records));
        add(records);
    }
    // Tied to the page's write state, so an error from a write is still shown after the content
    // has been rebuilt.
    add(new SettingsError(page_->state()));
    // Gives a new Connect button its first state: with kept text "help.example.com" and a plan
    // that allows it, it starts enabled. With a domain set, connect_ is null and this does
    // nothing.
    sync();
}

void DomainsContent::sync()
{
    if (connect_ && page_)
        connect_->setEnabled(DomainsRules::canConnect(loaded_.planAllowed, page_->domain));
}

// --- The page ---------------------------------------------------------------------------------

DomainsPage::DomainsPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsLoader<DomainState, DomainsContent>(
        environment.stores.site().domain(),
        [store = &environment.stores.site()] { return store->loadDomain(); },
        [this](const DomainState &state, Reload) { return new DomainsContent(this, state); },
        parent),
      environment_(environment),
      w_(new WriteState(this)),
      removals_(new AdminRemovals(this))
{
    // The base class is constructed before environment_ and w_, yet its factory reaches both
    // through the page. The factory must therefore not run until the members are set up.
    setObjectName(QStringLiteral("domainsPage"));
}

void DomainsPage::connectDomain()
{
    // Checked again although the button is disabled by the same rule, since this method is public
    // and a newer state may have changed the plan. Without a loaded state there is no plan to ask.
    if (!value() || !DomainsRules::canConnect(value()->planAllowed, domain))
        return;
    SiteSettingsStore *store = &environment_.stores.site();
    // A copy, so typing on while the write runs does not change what is sent.
    const QString typed = domain;
    tl::launch(this)(
        w_->run([store, typed](stores::Tell told) { return store->setDomain(typed, told); }),
        "domain connect");
}

void DomainsPage::checkAgain()
{
    // Takes no removal hold and no input: the store knows which domain to verify.
    SiteSettingsStore *store = &environment_.stores.site();
    tl::launch(this)(
        w_->run([store](stores::Tell told) { return store->verifyDomain(told); }), "domain check");
}

void DomainsPage::remove(const QString &removed)
{
    // One fixed key serves the whole page, as there is at most one domain; a second Remove gets no
    // hold and ends here.
    AdminRemovals::Hold hold = removals_->hold(QStringLiteral("domain"));
    if (!hold)
        return;
    SiteSettingsStore *store = &environment_.stores.site();
    // Worded before the write starts, from the name passed in, because the state loaded afterwards
    // may no longer have one.
    const QString said = SettingsText::tr("Removed \u201C%1\u201D").arg(removed);
    // The hold is captured though the body never reads it: the copy ties it to the work and not to
    // this function's scope.
    tl::launch(this)(w_->run([store, hold](stores::Tell told) { return store->removeDomain(told); },
                         adminSaying(this, said)),
        "domain remove");
}

} // namespace tolvane
