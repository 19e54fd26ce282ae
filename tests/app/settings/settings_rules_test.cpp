/*
 * Checks the plain functions behind the settings screens without building a widget: which pages a
 * role is offered, what the save bar says, when a form counts as edited, and the texts for
 * members, invitations and devices. The larger tests are tables, in which a local Case struct
 * holds the inputs beside the expected result and one loop feeds the rows to the function. The
 * tests share no state, so their order does not matter. The current time is passed in rather than
 * read from the clock, so the device lines do not depend on the day of the run.
 */
#include "app/settings/settings_rules.h"

#include "client/admin/team.h"
#include "core/services/format.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

namespace tolvane {
namespace settings_rules_test {

using namespace SettingsRules;

// Keeps order and duplicates, so comparing with a literal list catches a missing, extra or moved
// page at once.
QStringList titles(const QList<SettingsPage> &pages)
{
    QStringList out;
    for (const SettingsPage page : pages)
        out.append(title(page));
    return out;
}

TEST(SettingsRules, ListGroupsByRole)
{
    // A member who is not an admin sees only their own pages.
    const QList<ListGroup> agent = listGroups(false);
    // ASSERT rather than EXPECT, because agent[0] below would read past the end of an empty list.
    ASSERT_EQ(agent.size(), 1);
    EXPECT_EQ(agent[0].title, "YOU");
    EXPECT_EQ(titles(agent[0].pages), (QStringList{"Devices", "Account", "Notifications"}));

    // An admin: the workspace group is everything outside the two fixed sets, in declaration
    // order; money holds the bounties.
    const QList<ListGroup> admin = listGroups(true);
    ASSERT_EQ(admin.size(), 3);
    EXPECT_EQ(admin[0].title, "YOU");
    EXPECT_EQ(titles(admin[0].pages), (QStringList{"Devices", "Account", "Notifications"}));
    EXPECT_EQ(admin[1].title, "WORKSPACE");
    EXPECT_EQ(titles(admin[1].pages),
        (QStringList{"Workspace", "Team", "Install", "Branding", "Custom domain", "Email",
            "Integrations", "Collections", "Agents", "API keys"}));
    EXPECT_EQ(admin[2].title, "MONEY");
    EXPECT_EQ(titles(admin[2].pages), (QStringList{"Bounties"}));

    // Every page is in exactly one group.
    qsizetype listed = 0;
    // The groups add up to 3 + 10 + 1 = 14 pages. The sum alone would miss one page listed twice
    // while another is left out; the title lists above cover that.
    for (const ListGroup &group : admin)
        listed += group.pages.size();
    EXPECT_EQ(listed, allSettingsPages().size());
}

TEST(SettingsRules, SaveBarStatusAndButton)
{
    struct Case {
        std::optional<QString> error;
        bool dirty;
        bool saved;
        SaveStatus status;
    };
    // Unsaved edits win over an earlier save, and an error wins over both, so the order of these
    // checks in saveStatus matters.
    const Case cases[] = {
        {std::nullopt, false, false, SaveStatus::none}, // freshly loaded
        {std::nullopt, true, false, SaveStatus::unsaved},
        {std::nullopt, false, true, SaveStatus::saved},
        {std::nullopt, true, true, SaveStatus::unsaved},   // saved, then edited again
        {QString("Nope"), true, false, SaveStatus::error}, // the error wins over unsaved edits
        {QString("Nope"), false, true, SaveStatus::error},
    };
    // The rows share one EXPECT, so the streamed inputs are what tells which row failed; "-"
    // stands for no error.
    for (const Case &c : cases)
        EXPECT_EQ(saveStatus(c.error, c.dirty, c.saved), c.status)
            << c.error.value_or("-").toStdString() << c.dirty << c.saved;

    // Enabled exactly when dirty and not busy.
    EXPECT_FALSE(saveEnabled(true, true));
    EXPECT_FALSE(saveEnabled(true, false));
    // The first argument is busy and the second is dirty. Of the four pairs only (false, true)
    // enables the button.
    EXPECT_TRUE(saveEnabled(false, true));
    EXPECT_FALSE(saveEnabled(false, false));
}

TEST(SettingsRules, DirtyRulesCompareExactly)
{
    struct Case {
        QString name, color;
        bool dirty;
    };
    // Each row is compared with the saved pair "Acme" and "#6366F1". The fourth row is the same
    // colour in lower case and still counts as an edit, because texts are compared and not
    // colours.
    const Case workspace[] = {
        {"Acme", "#6366F1", false},
        {"Acme ", "#6366F1", true}, // blanks count
        {"acme", "#6366F1", true},  // case counts
        {"Acme", "#6366f1", true},
        {"Acme", "", true},
    };
    for (const Case &c : workspace)
        EXPECT_EQ(workspaceDirty(c.name, c.color, "Acme", "#6366F1"), c.dirty)
            << c.name.toStdString() << "|" << c.color.toStdString();

    // Absent account values count as empty texts; line breaks count.
    EXPECT_FALSE(accountDirty("", "", std::nullopt, std::nullopt));
    // An absent value equals only the exactly empty text: one blank is already an edit.
    EXPECT_TRUE(accountDirty("", " ", std::nullopt, std::nullopt));
    EXPECT_TRUE(accountDirty("Ann", "Best\n", QString("Ann"), QString("Best")));
    EXPECT_FALSE(accountDirty("Ann", "Best\nAnn", QString("Ann"), QString("Best\nAnn")));
}

TEST(SettingsRules, TeamTexts)
{
    EXPECT_EQ(memberCount(0), "0 members");
    EXPECT_EQ(memberCount(1), "1 member");
    EXPECT_EQ(memberCount(2), "2 members");
    // Only 1 takes the singular, and large numbers get no thousands separator.
    EXPECT_EQ(memberCount(1234), "1234 members");

    EXPECT_EQ(capitalizedWords("admin"), "Admin");
    // The rest of each word is lowered as well as its first letter raised, so "AGENT" does not
    // stay in capitals.
    EXPECT_EQ(capitalizedWords("AGENT"), "Agent");
    EXPECT_EQ(capitalizedWords("billing manager"), "Billing Manager");
    EXPECT_EQ(capitalizedWords(""), "");
    // A role that is present wins over the admin flag: "agent" with true still reads "Agent". The
    // flag decides only when the role is absent, as in the next two lines.
    EXPECT_EQ(accountRole(QString("agent"), true), "Agent");
    EXPECT_EQ(accountRole(std::nullopt, true), "Admin");
    EXPECT_EQ(accountRole(std::nullopt, false), "Agent");

    EXPECT_EQ(avatarInitial("ann"), "A");
    EXPECT_EQ(avatarInitial(""), "");
    // Upper-casing has to work on letters beyond ASCII, so the initial is taken from the decoded
    // text and not from its first UTF-8 byte.
    EXPECT_EQ(avatarInitial(QString::fromUtf8("élodie")), QString::fromUtf8("É"));

    // The form's rule looks at the texts as typed.
    EXPECT_FALSE(canInvite("ann.example.com", "Ann", false));
    EXPECT_FALSE(canInvite("ann@example.com", "", false));
    EXPECT_FALSE(canInvite("ann@example.com", "Ann", true));
    // Nothing is trimmed: " @ " contains an at sign and " " is not empty, so both pass. The third
    // argument blocks the form even when both texts are fine, as the line above shows.
    EXPECT_TRUE(canInvite(" @ ", " ", false));
}

TEST(SettingsRules, TemporaryPasswordIsAnUpperCaseUuid)
{
    // The fixed 4 is the version digit of a random UUID, and 8, 9, A or B is its variant digit.
    // The anchors leave no room for the braces that QUuid writes by default.
    const QRegularExpression shape(
        "^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    const QString first = temporaryPassword();
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, temporaryPassword());
}

TEST(SettingsRules, InvitationMessageAndHostileMailLinks)
{
    const Invitation plain{"kim@example.com", "Kim", QString("Acme"), "https://tolvane.app"};
    EXPECT_EQ(inviteMessage(plain),
        "Hi Kim,\n\nI've added you to Acme on Tolvane, where we answer our customers.\n\nTo sign "
        "in, go to https://tolvane.app/login, enter kim@example.com and choose \"Email me a "
        "code\". Or get the Tolvane desktop app at https://tolvane.app/apps and sign in with the "
        "same email.");
    Invitation noWorkspace = plain;
    noWorkspace.workspaceName.reset();
    EXPECT_TRUE(inviteMessage(noWorkspace).contains("I've added you to our workspace on Tolvane"));
    // Against another service (the development one), its own address.
    Invitation local = plain;
    // Scheme and port must survive too, and both links in the message have to use this origin.
    local.webOrigin = "http://127.0.0.1:8765";
    EXPECT_TRUE(inviteMessage(local).contains("go to http://127.0.0.1:8765/login,"));
    EXPECT_TRUE(inviteMessage(local).contains("app at http://127.0.0.1:8765/apps and"));

    // Whatever is typed, decoding the link gives back the same address, subject and body, and
    // no other query item or fragment appears.
    struct Case {
        QString email;
        QString name;
    };
    // Each row holds characters with a meaning inside a link: "?" starts the query, "&" the next
    // item, "#" the fragment, and a line break could start another mail header. "%1 %2" would be
    // filled in by mistake if the message were put together with chained QString::arg calls.
    const Case cases[] = {
        {"kim@example.com", "Kim"},
        {"kim@example.com?cc=boss@example.com", "Kim"},
        {"kim@example.com&bcc=x@example.com", "Kim&bcc=x@example.com"},
        {"kim+tag@example.com#frag", "Kim #1"},
        {"kim%40example.com@example.com", "100% Kim"},
        {"kim@example.com\r\nBcc: x@example.com", "Kim\nSubject: hi"},
        {"kim@example.com", "%1 %2 ?body=&subject="},
    };
    for (const Case &c : cases) {
        const Invitation invitation{c.email, c.name, QString("A&B ?#"), "https://tolvane.app"};
        const std::optional<QUrl> link = inviteMailLink(invitation);
        ASSERT_TRUE(link) << c.email.toStdString();
        EXPECT_EQ(link->scheme(), "mailto");
        EXPECT_EQ(link->path(QUrl::FullyDecoded), c.email) << c.email.toStdString();
        EXPECT_FALSE(link->hasFragment()) << c.email.toStdString();
        const QUrlQuery query(*link);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        // An "&" left unencoded would show up here as a third item. The test stops on a wrong
        // count because the lines below index both items.
        ASSERT_EQ(items.size(), 2) << link->toString().toStdString();
        EXPECT_EQ(items[0].first, "subject");
        EXPECT_EQ(items[0].second, inviteSubject());
        EXPECT_EQ(items[1].first, "body");
        EXPECT_EQ(items[1].second, inviteMessage(invitation)) << c.name.toStdString();
        // The message carries the name and the address exactly as typed.
        EXPECT_TRUE(inviteMessage(invitation).startsWith("Hi " + c.name + ","));
        EXPECT_TRUE(inviteMessage(invitation).contains("enter " + c.email + " and choose"));
    }
    EXPECT_FALSE(inviteMailLink({"", "Kim", std::nullopt, "tolvane.app"}));
}

TEST(SettingsRules, DeviceLineAndIcon)
{
    EXPECT_EQ(deviceSymbol("macos").name(), "laptopcomputer");
    EXPECT_EQ(deviceSymbol("ipados").name(), "ipad");
    EXPECT_EQ(deviceSymbol("ios").name(), "iphone");
    EXPECT_EQ(deviceSymbol("").name(), "iphone");
    // Names that match no case exactly fall back to the phone, the empty one included.
    EXPECT_EQ(deviceSymbol("MacOS").name(), "iphone"); // exact, case-sensitive
    EXPECT_EQ(deviceSymbol("linux").name(), "iphone");

    const QDateTime now = QDateTime::fromString("2024-05-01T12:00:00Z", Qt::ISODate);
    FormatEnv env{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc(), {}};
    // The expected phrases come from the formatter itself, so this test checks how the line is put
    // together and not how a time is worded.
    const QString threeHours = Format::relative(QString("2024-05-01T09:00:00Z"), now, env);
    const QString twoDays = Format::relative(QString("2024-04-29T12:00:00Z"), now, env);
    // With an empty phrase the rows below would expect a line ending in the separator and prove
    // nothing about the time.
    ASSERT_FALSE(threeHours.isEmpty());

    struct Case {
        std::optional<QString> name, email, version, seen, created;
        QString line;
    };
    // The name is used before the email, and last seen before created. In the row with "yesterday"
    // the unreadable time is dropped and the created time does not take its place, because last
    // seen is present. A missing part takes its separator with it.
    const Case cases[] = {
        {"Ann", "ann@x.com", "2.3", "2024-05-01T09:00:00Z", std::nullopt,
            "Ann · v2.3 · " + threeHours},
        {"Ann", std::nullopt, std::nullopt, "2024-05-01T09:00:00Z", std::nullopt,
            "Ann · " + threeHours},
        {std::nullopt, "ann@x.com", "2.3", std::nullopt, "2024-04-29T12:00:00Z",
            "ann@x.com · v2.3 · " + twoDays},
        {std::nullopt, std::nullopt, "2.3", std::nullopt, std::nullopt, "v2.3"},
        {"Ann", std::nullopt, "2.3", "yesterday", "2024-04-29T12:00:00Z", "Ann · v2.3"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""},
        // "0" is what a build without a version sends: nothing known, nothing said.
        {"Ann", std::nullopt, "0", "2024-05-01T09:00:00Z", std::nullopt, "Ann · " + threeHours},
        {"Ann", std::nullopt, " ", std::nullopt, std::nullopt, "Ann"},
        {"Ann", std::nullopt, "0.1.0", std::nullopt, std::nullopt, "Ann · v0.1.0"},
    };
    for (const Case &c : cases) {
        TeamDevice device;
        device.agentName = c.name;
        device.agentEmail = c.email;
        device.appVersion = c.version;
        device.lastSeenAt = c.seen;
        device.createdAt = c.created;
        EXPECT_EQ(deviceDetails(device, now, env), c.line);
    }
}

TEST(SettingsRules, NotificationSwitchesReadOnWhenAbsent)
{
    const QMap<QString, bool> map{{"newTicket", false}, {"approvalNeeded", true}};
    EXPECT_FALSE(switchValue(map, "newTicket"));
    EXPECT_TRUE(switchValue(map, "approvalNeeded"));
    // This key is not in the map, so a switch is off only when false is stored for it.
    EXPECT_TRUE(switchValue(map, "customerReplied"));
    QStringList keys;
    for (const EventKind &kind : eventKinds())
        keys.append(kind.key);
    EXPECT_EQ(
        keys, (QStringList{"newTicket", "customerReplied", "assignedToYou", "approvalNeeded"}));
}

TEST(SettingsRules, PublicAnswersAddress)
{
    EXPECT_EQ(
        publicAnswersAddress("tolvane.app", "acme"), "https://tolvane.app/board/acme/answers");
}

} // namespace settings_rules_test
} // namespace tolvane
