/*
 * Decides what the settings pages show and allow, working on plain values with no widgets and no
 * state kept between calls. Page identifiers go through two small membership tests to a group, and
 * the list is built by sorting the pages into the groups the member may see. Form values are
 * compared with the loaded ones to get the dirty flag, which feeds both the save button's rule and
 * its status. An invitation flows from its message through percent-encoding into a mail link.
 * Apart from the random password, results follow from the arguments and the translations in use.
 */
#include "app/settings/settings_rules.h"

#include "app/settings/settings_text.h"
#include "client/admin/team.h"
#include "core/services/format.h"
#include "core/util/graphemes.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QUuid>

namespace tolvane::SettingsRules {

using namespace literals;

namespace {

// Pages named here are listed for everyone, since listGroups includes this group with or without
// admin rights.
bool isYouPage(SettingsPage page)
{
    return page == SettingsPage::devices || page == SettingsPage::account
        || page == SettingsPage::notifications;
}

bool isMoneyPage(SettingsPage page)
{
    return page == SettingsPage::bounties;
}

// Every character that is not unreserved is percent-encoded, "+" included; `keep` stays as it is.
QByteArray encodedComponent(const QString &text, const QByteArray &keep = {})
{
    return QUrl::toPercentEncoding(text, keep);
}

bool present(const std::optional<QString> &text)
{
    // An empty string counts as absent, so deviceDetails moves on from an empty agent name to the
    // e-mail.
    return text && !text->isEmpty();
}

} // namespace

TLSymbol pageSymbol(SettingsPage page)
{
    // There is no default label, so a compiler that checks enum switches can point out a page
    // without a symbol; the return below covers a value that matches no case.
    switch (page) {
    case SettingsPage::workspace:
        return "building.2"_sym;
    case SettingsPage::team:
        return "person.2"_sym;
    case SettingsPage::devices:
        return "laptopcomputer.and.iphone"_sym;
    case SettingsPage::install:
        return "chevron.left.forwardslash.chevron.right"_sym;
    case SettingsPage::branding:
        return "paintpalette"_sym;
    case SettingsPage::domains:
        return "globe"_sym;
    case SettingsPage::email:
        return "envelope"_sym;
    case SettingsPage::integrations:
        return "puzzlepiece.extension"_sym;
    case SettingsPage::collections:
        return "square.stack.3d.up"_sym;
    case SettingsPage::agents:
        return "cpu"_sym;
    case SettingsPage::apiKeys:
        return "key"_sym;
    case SettingsPage::bounties:
        return "dollarsign.circle"_sym;
    case SettingsPage::account:
        return "person.crop.circle"_sym;
    case SettingsPage::notifications:
        return "bell"_sym;
    }
    return "gearshape"_sym;
}

Group groupOf(SettingsPage page)
{
    if (isYouPage(page))
        return Group::you;
    if (isMoneyPage(page))
        return Group::money;
    // The fallback: a new page lands here, shown to admins only, until one of the tests above
    // names it.
    return Group::workspace;
}

QList<ListGroup> listGroups(bool isAdmin)
{
    QList<ListGroup> groups{
        {Group::you, SettingsText::tr("YOU"), {}},
    };
    if (isAdmin) {
        groups.append({Group::workspace, SettingsText::tr("WORKSPACE"), {}});
        groups.append({Group::money, SettingsText::tr("MONEY"), {}});
    }
    // A page whose group is not in the list is dropped: for a non-admin, `team` maps to the
    // workspace group, finds no entry and disappears. The outer loop runs over the pages, which
    // keeps their order within each group.
    for (const SettingsPage page : allSettingsPages()) {
        for (ListGroup &group : groups) {
            if (group.group == groupOf(page))
                group.pages.append(page);
        }
    }
    return groups;
}

QString failureText(const APIError &error)
{
    if (error.isOutcomeUnknown())
        return SettingsText::tr("No answer from the service: this change may have been saved. "
                                "Check what this page shows before saving again.");
    return error.message();
}

SaveStatus saveStatus(const std::optional<QString> &error, bool dirty, bool saved)
{
    // The order is the precedence: a failed save that leaves the page dirty shows the error, and
    // an edit made after a save shows as unsaved rather than saved.
    if (error)
        return SaveStatus::error;
    if (dirty)
        return SaveStatus::unsaved;
    if (saved)
        return SaveStatus::saved;
    return SaveStatus::none;
}

bool saveEnabled(bool busy, bool dirty)
{
    return dirty && !busy;
}

bool workspaceDirty(const QString &name, const QString &color, const QString &loadedName,
    const QString &loadedColor)
{
    // Exact: canonically equal spellings still count as a change the member made.
    return name.compare(loadedName, Qt::CaseSensitive) != 0
        || color.compare(loadedColor, Qt::CaseSensitive) != 0;
}

QString publicAnswersAddress(const QString &webHost, const QString &slug)
{
    return QStringLiteral("https://") + webHost + QStringLiteral("/board/") + slug
        + QStringLiteral("/answers");
}

QString memberCount(qsizetype count)
{
    if (count == 1)
        return SettingsText::tr("1 member");
    return SettingsText::tr("%1 members").arg(QString::number(count));
}

QString capitalizedWords(const QString &text)
{
    // Splitting keeps the empty parts between adjacent blanks, so the join restores the spacing:
    // "team  LEAD" becomes "Team  Lead". Only a blank starts a new word, so "co-OWNER" becomes
    // "Co-owner".
    QStringList words = text.split(u' ');
    for (QString &word : words) {
        if (word.isEmpty())
            continue;
        // The first code point, a surrogate pair included.
        const qsizetype head = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
        word = word.left(head).toUpper() + word.mid(head).toLower();
    }
    return words.join(u' ');
}

QString avatarInitial(const QString &name)
{
    return Graphemes::first(name).toUpper();
}

bool canInvite(const QString &email, const QString &name, bool busy)
{
    return !busy && email.contains(u'@') && !name.isEmpty();
}

QString inviteSubject()
{
    return SettingsText::tr("You're on the Tolvane team");
}

QString inviteMessage(const Invitation &invitation)
{
    const QString workspace
        = invitation.workspaceName ? *invitation.workspaceName : SettingsText::tr("our workspace");
    const QString &web = invitation.webOrigin;
    // One pass over the pattern: a "%1" typed into a name stays as typed.
    QString message = SettingsText::tr(
        "Hi %1,\n\nI've added you to %2 on Tolvane, where we answer our customers.\n\nTo sign in, "
        "go to %4, enter %3 and choose \"Email me a code\". Or get the Tolvane desktop app at %5 "
        "and sign in with the same email.");
    // Arguments match the placeholder numbers, not their place in the sentence: %4, the sign-in
    // address, is read before %3, the e-mail. A translation may therefore reorder them freely, but
    // must keep the numbers.
    return message.arg(invitation.name, workspace, invitation.email, web + QStringLiteral("/login"),
        web + QStringLiteral("/apps"));
}

std::optional<QUrl> inviteMailLink(const Invitation &invitation)
{
    if (invitation.email.isEmpty())
        return std::nullopt;
    // Built from encoded parts: "?", "&", "#", "%", "+" or a line break in the address or in
    // what the message carries stay inside their own part.
    const QByteArray encoded = QByteArrayLiteral("mailto:")
        + encodedComponent(invitation.email, QByteArrayLiteral("@"))
        + QByteArrayLiteral("?subject=") + encodedComponent(inviteSubject())
        + QByteArrayLiteral("&body=") + encodedComponent(inviteMessage(invitation));
    // The parts are already encoded, with "a+b" turned into "a%2Bb". Strict mode takes them as
    // they are and rejects malformed input, where the tolerant mode would try to repair it.
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString temporaryPassword()
{
    // The buffer starts with undefined content, so the fill must cover all of it: 16 bytes are
    // four 32-bit words. A size that is not a multiple of four would leave a tail unwritten.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(
        reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / int(sizeof(quint32)));
    // A version 4 (random) UUID of the RFC 4122 variant.
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    // The masks keep the low four bits of byte 6 and the low six of byte 8: 0xAB becomes 0x4B
    // there, 0xFF becomes 0xBF here. Six bits are fixed, leaving 122 random ones.
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces).toUpper();
}

TLSymbol deviceSymbol(const QString &platform)
{
    if (platform == QLatin1String("macos"))
        return "laptopcomputer"_sym;
    if (platform == QLatin1String("ipados"))
        return "ipad"_sym;
    return "iphone"_sym;
}

QString deviceDetails(const TeamDevice &device, const QDateTime &now, const FormatEnv &env)
{
    QStringList parts;
    if (present(device.agentName))
        parts.append(*device.agentName);
    else if (present(device.agentEmail))
        parts.append(*device.agentEmail);
    // "0" is what a build without a version of its own reports: no version is known.
    const QString version = device.appVersion.value_or(QString()).trimmed();
    // Blanks are trimmed before this test, so " 0 " is left out as well, while "0.1" shows as
    // "v0.1".
    if (!version.isEmpty() && version != QLatin1String("0"))
        parts.append(QStringLiteral("v") + version);
    // Falls back only when the last-seen time is absent, not when it is an empty string. The
    // reference points into `device`, so nothing is copied.
    const std::optional<QString> &when = device.lastSeenAt ? device.lastSeenAt : device.createdAt;
    const QString age = Format::relative(when, now, env);
    if (!age.isEmpty())
        parts.append(age);
    return parts.join(QStringLiteral(" · "));
}

bool accountDirty(const QString &name, const QString &signature,
    const std::optional<QString> &loadedName, const std::optional<QString> &loadedSignature)
{
    // An absent loaded value compares as an empty string: an untouched empty field is not dirty,
    // but a single blank typed into it is.
    return name.compare(loadedName.value_or(QString()), Qt::CaseSensitive) != 0
        || signature.compare(loadedSignature.value_or(QString()), Qt::CaseSensitive) != 0;
}

QString accountRole(const std::optional<QString> &role, bool sessionIsAdmin)
{
    // The account's own role wins over the session's: "owner" shows as "Owner" even in an admin
    // session.
    if (role)
        return capitalizedWords(*role);
    return sessionIsAdmin ? SettingsText::tr("Admin") : SettingsText::tr("Agent");
}

QList<EventKind> eventKinds()
{
    // Titles and descriptions are translated; the keys are fixed strings, the same in every
    // language.
    return {
        {QStringLiteral("newTicket"), SettingsText::tr("New ticket"),
            SettingsText::tr("A customer starts a conversation.")},
        {QStringLiteral("customerReplied"), SettingsText::tr("Customer replied"),
            SettingsText::tr("A reply arrives on a ticket you handle.")},
        {QStringLiteral("assignedToYou"), SettingsText::tr("Assigned to you"),
            SettingsText::tr("A teammate hands you a ticket.")},
        {QStringLiteral("approvalNeeded"), SettingsText::tr("Approval needed"),
            SettingsText::tr("An AI draft is waiting for a person.")},
    };
}

bool switchValue(const QMap<QString, bool> &map, const QString &key)
{
    // Only a stored false turns a switch off. The lookup does not add the missing key to the map.
    return map.value(key, true);
}

} // namespace tolvane::SettingsRules
