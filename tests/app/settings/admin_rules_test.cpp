// The admin settings pages' rules without widgets: agents, API keys, bounty funding, site
// install, custom domain and e-mail.

#include "app/settings/agents_rules.h"
#include "app/settings/api_keys_rules.h"
#include "app/settings/bounties_rules.h"
#include "app/settings/domains_rules.h"
#include "app/settings/email_rules.h"
#include "app/settings/install_rules.h"
#include "client/json/record.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

namespace tolvane {
namespace admin_rules_test {

// Ages in the expected texts count back from this fixed instant: 09:00 the same day reads "3h",
// 11:30 reads "30m" and noon on 2 March reads "3d". Moving it means reworking those strings.
const QDateTime now(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::utc());

// Locale and zone are pinned here so that the expected lines don't change with the settings of the
// machine running the tests.
FormatEnv english()
{
    return {QLocale(QStringLiteral("en_US")), QTimeZone::utc(), QString()};
}

// Going through the JSON decoder, not setting fields by hand, makes the cases cover decoding as
// well: one gives its id as a number, the other as a string.
Credential credential(const char *json)
{
    return json::decodeBytes<Credential>(QByteArray(json));
}

TEST(AgentsRules, CredentialLines)
{
    const struct {
        const char *name;
        const char *json;
        const char *usage;
        // Compared as a list, so order counts. The JSON names the tools as tickets, kb, Zeta,
        // état, which proves that the result is sorted and not left in source order. A
        // locale-aware sort would fail here, since it would put the accented word before "kb".
        QStringList tools;
    } cases[] = {
        {"NeverUsedHasThreeParts",
            R"({"id":1,"label":"Scout","keyPrefix":"ag_12","status":"active","permissions":{},
                "caps":{"ratePerMin":60,"dailyActionLimit":500}})",
            "ag_12\u2026 \u00B7 60 per minute \u00B7 500 per day", {}},
        {"UsedAddsItsAge",
            R"({"id":"c2","label":"Scout","keyPrefix":"ag_9","status":"active",
                "permissions":{"tickets":"draft","kb":"read","Zeta":"send","\u00e9tat":"read"},
                "caps":{"ratePerMin":5,"dailyActionLimit":0},"lastUsedAt":"2026-03-05T09:00:00Z"})",
            "ag_9\u2026 \u00B7 5 per minute \u00B7 0 per day \u00B7 used 3h",
            // Code points: capitals first, then lower case, then the accented letter.
            {"Zeta", "kb", "tickets", "\u00e9tat"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Credential each = credential(c.json);
        // A credential without lastUsedAt ends after the daily limit, with no placeholder for the
        // missing age. A limit of 0 is still printed, as "0 per day".
        EXPECT_EQ(AgentsRules::usageLine(each, now, english()), QString::fromUtf8(c.usage));
        EXPECT_EQ(AgentsRules::tools(each), c.tools);
    }
    EXPECT_EQ(AgentsRules::tierMenuTitle(QStringLiteral("kb"), QStringLiteral("send")),
        QStringLiteral("kb: send"));
}

TEST(AgentsRules, OnlyActiveCredentialsAreListedInTheServicesOrder)
{
    QList<Credential> all;
    // The match on status is exact: "Active" with a capital and the empty status are both left
    // out.
    for (const char *status : {"active", "revoked", "Active", "active", ""}) {
        Credential each;
        // The size is read before the append, so each label is the entry's own position, 0 to 4.
        // The labels that survive then show which entries were kept and in what order.
        each.label = QString::number(all.size());
        each.status = QString::fromLatin1(status);
        all.append(each);
    }
    QStringList labels;
    for (const Credential &each : AgentsRules::listed(all))
        labels.append(each.label);
    EXPECT_EQ(labels, (QStringList{"0", "3"}));
}

TEST(AgentsRules, DailyCapStepsWithinItsBounds)
{
    // A step is 10 and the result stays within 0 to 1000. The loaded value is brought into that
    // range before the step, not just after it: 2000 down becomes 1000, then 990, and -20 up
    // becomes 0, then 10. Clamping only at the end would give 1000 and 0 instead. Near the edges a
    // step is cut short, so 995 up gives 1000 and 5 down gives 0.
    const struct {
        qint64 loaded;
        bool up;
        qint64 sent;
    } cases[] = {{0, true, 10}, {0, false, 0}, {990, true, 1000}, {1000, true, 1000},
        {995, true, 1000}, {5, false, 0}, {500, false, 490}, {2000, false, 990}, {-20, true, 10}};
    for (const auto &c : cases)
        EXPECT_EQ(AgentsRules::steppedCap(c.loaded, c.up), c.sent) << c.loaded << " " << c.up;
    EXPECT_EQ(AgentsRules::capLabel(250), QStringLiteral("Daily cap: 250"));
}

TEST(AgentsRules, CreateNeedsALabelAndAnEmptyWalletSendsNone)
{
    EXPECT_FALSE(AgentsRules::canCreate(QString()));
    // The label is not trimmed before the check, so blanks alone count as one.
    EXPECT_TRUE(AgentsRules::canCreate(QStringLiteral("  ")));
    EXPECT_EQ(AgentsRules::walletArgument(QString()), std::nullopt);
    // An empty wallet becomes no value, but other text is passed on exactly as typed, outer spaces
    // included.
    EXPECT_EQ(AgentsRules::walletArgument(QStringLiteral(" 0xab ")), QStringLiteral(" 0xab "));
}

// createdAt lies exactly three days before the fixed now, which is where "Created 3d" in the cases
// comes from. An empty lastUsed stands for a key that was never used.
ApiKey key(const QStringList &scopes, std::optional<QString> lastUsed)
{
    ApiKey out;
    out.keyPrefix = QStringLiteral("tk_live_3f");
    out.scopes = scopes;
    out.createdAt = QStringLiteral("2026-03-02T12:00:00Z");
    out.lastUsedAt = std::move(lastUsed);
    return out;
}

TEST(ApiKeysRules, KeyLines)
{
    const struct {
        const char *name;
        ApiKey key;
        const char *keyLine;
        const char *datesLine;
    } cases[] = {
        {"NeverUsed", key({"tickets:read", "kb:write"}, {}),
            "tk_live_3f\u2026 \u00B7 tickets:read, kb:write", "Created 3d, never used"},
        {"UsedWithoutScopes", key({}, QStringLiteral("2026-03-05T11:30:00Z")),
            "tk_live_3f\u2026 \u00B7 ", "Created 3d, used 30m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With no scopes the separator and its trailing space remain, so the expected text ends in
        // a blank on purpose.
        EXPECT_EQ(ApiKeysRules::keyLine(c.key), QString::fromUtf8(c.keyLine));
        EXPECT_EQ(ApiKeysRules::datesLine(c.key, now, english()), QString::fromUtf8(c.datesLine));
    }
}

TEST(ApiKeysRules, ScopesAndTheCreateRule)
{
    // Adding or removing a scope has to be matched here. The last entry matters too, because the
    // ordering check further down relies on "errors:write" coming after "kb:read".
    EXPECT_EQ(ApiKeysRules::allScopes().size(), 11);
    EXPECT_EQ(ApiKeysRules::allScopes().last(), QStringLiteral("errors:write"));
    QStringList scopes = ApiKeysRules::initialScopes();
    EXPECT_EQ(scopes, QStringList{"tickets:read"});
    EXPECT_TRUE(ApiKeysRules::canCreate(QStringLiteral(" "), scopes));
    EXPECT_FALSE(ApiKeysRules::canCreate(QString(), scopes));
    // Each result is assigned back, so the steps build on one another: tickets:read is taken out,
    // leaving an empty list, then errors:write and kb:read are added.
    scopes = ApiKeysRules::toggled(scopes, QStringLiteral("tickets:read"), false);
    // A label is not enough by itself; with no scope chosen, creating stays disabled.
    EXPECT_FALSE(ApiKeysRules::canCreate(QStringLiteral("ci"), scopes));
    scopes = ApiKeysRules::toggled(scopes, QStringLiteral("errors:write"), true);
    scopes = ApiKeysRules::toggled(scopes, QStringLiteral("kb:read"), true);
    // kb:read was added last yet comes first, so toggling must place a scope by its position in
    // the full list and not append it.
    EXPECT_EQ(scopes, (QStringList{"kb:read", "errors:write"})); // the order offered
    EXPECT_TRUE(ApiKeysRules::canCreate(QStringLiteral("ci"), scopes));
}

TEST(BountiesRules, TurnOnNeedsAnAmountAboveZeroAndAChain)
{
    // The amount must be a plain decimal number with no surrounding spaces, currency sign, comma,
    // hex form or non-Latin digits; an exponent is accepted, so "1e2" passes. It is judged after
    // rounding to cents: "0.004" becomes 0 and is refused, while "0.005" becomes 0.01 and passes.
    // The upper limit of 1000000000 is itself allowed, and one more is refused. An empty network
    // refuses even a good amount.
    const struct {
        const char *usd;
        const char *network;
        bool enabled;
    } cases[] = {{"", "base", false}, {"0", "base", false}, {"-5", "base", false},
        {"5$", "base", false}, {"abc", "base", false}, {" 5", "base", false}, {"5 ", "base", false},
        {"5", "", false}, {"0x10", "base", false}, {"0X1p3", "base", false}, {"inf", "base", false},
        {"nan", "base", false}, {"1e400", "base", false}, {"5", "base", true},
        {"0.5", "base", true}, {"1e2", "solana", true}, {"\u0665", "base", false},
        {"1,5", "base", false}, {"1e-7", "base", false}, {"0.004", "base", false},
        {"0.005", "base", true}, {"1e300", "base", false}, {"1000000001", "base", false},
        {"1000000000", "base", true}};
    for (const auto &c : cases)
        EXPECT_EQ(BountiesRules::canTurnOn(QString::fromUtf8(c.usd), QString::fromUtf8(c.network)),
            c.enabled)
            << c.usd << " on " << c.network;
}

TEST(BountiesRules, WhatTurnOnSends)
{
    using Args = BountiesRules::RuleArguments;
    // The empty third argument turns into no value, and the hours are passed through unchanged.
    EXPECT_EQ(BountiesRules::ruleArguments(QStringLiteral("1e2"), QStringLiteral("base"), {}, 72),
        (Args{100, QStringLiteral("base"), std::nullopt, 72}));
    // Text that canTurnOn refuses as an amount does not stop the arguments from being built; it
    // yields 0. A caller therefore has to ask canTurnOn first. The third argument keeps its
    // spaces.
    EXPECT_EQ(BountiesRules::ruleArguments(
                  QStringLiteral("0x10"), QStringLiteral("sei"), QStringLiteral(" done "), 24),
        (Args{0, QStringLiteral("sei"), QStringLiteral(" done "), 24}));
    // The amount goes out as money: whole cents, and nothing below a cent or absurdly large.
    const struct {
        const char *typed;
        // Compared for exact equality, so the rounding must end on the same double as the literal.
        // Halves of a cent go up, as 12.345 to 12.35, and a too large amount becomes 0 instead of
        // being held at the limit.
        double usd;
    } amounts[] = {{"12.345", 12.35}, {"0.005", 0.01}, {"1e-7", 0}, {"1e300", 0}, {"7.5", 7.5}};
    for (const auto &c : amounts)
        EXPECT_EQ(
            BountiesRules::ruleArguments(QString::fromUtf8(c.typed), QStringLiteral("base"), {}, 24)
                .usd,
            c.usd)
            << c.typed;
}

TEST(BountiesRules, RuleAndWindowTexts)
{
    AutoFundConfig rule;
    rule.usd = 5;
    rule.network = QStringLiteral("base");
    const QLocale us(QStringLiteral("en_US"));
    // With no sources the sentence stops after "for " and keeps the trailing space. The two
    // decimals and the dollar sign are expected under the US locale.
    EXPECT_EQ(BountiesRules::ruleSummary(rule, us), QStringLiteral("$5.00 on base for "));
    rule.sources = {QStringLiteral("email"), QStringLiteral("widget")};
    EXPECT_EQ(
        BountiesRules::ruleSummary(rule, us), QStringLiteral("$5.00 on base for email, widget"));
    // The first letter of each word is raised, not just that of the whole name, as the two-word
    // case shows.
    EXPECT_EQ(BountiesRules::networkTitle(QStringLiteral("base")), QStringLiteral("Base"));
    EXPECT_EQ(
        BountiesRules::networkTitle(QStringLiteral("bnb chain")), QStringLiteral("Bnb Chain"));

    // Hours are cut down to whole days, so 36 counts as 1 and 0 stays "0 days". The singular
    // wording goes with 24 hours and not with a day count of 1, which is why 36 reads "1 days".
    const struct {
        qint64 hours;
        const char *sentence;
        const char *choice;
    } windows[] = {{24, "Answers close after 1 day.", "1 day"},
        {72, "Answers close after 3 days.", "3 days"},
        {120, "Answers close after 5 days.", "5 days"},
        {36, "Answers close after 1 days.", "1 days"},
        {0, "Answers close after 0 days.", "0 days"}};
    for (const auto &w : windows) {
        EXPECT_EQ(BountiesRules::windowSentence(w.hours), QString::fromUtf8(w.sentence));
        EXPECT_EQ(BountiesRules::windowChoice(w.hours), QString::fromUtf8(w.choice));
    }
}

TEST(InstallRules, RefusedOriginsSentence)
{
    const struct {
        const char *name;
        const char *json; // the blockedOrigins member; null for none
        // No value means that no sentence is shown. That holds for an absent or empty list, while
        // a list with entries gives a sentence even if none of them can be read.
        std::optional<QString> sentence;
    } cases[] = {
        {"Absent", nullptr, std::nullopt},
        {"Empty", "[]", std::nullopt},
        {"OriginsInOrder", R"([{"origin":"https://a.test","at":1},{"origin":"http://b.test"}])",
            QStringLiteral("Recently refused: https://a.test, http://b.test")},
        {"EntriesWithoutATextOriginAreSkipped",
            R"([{"origin":5},"https://c.test",{"host":"d"},null,{"origin":null},{"origin":"e"}])",
            QStringLiteral("Recently refused: e")},
        {"NoneReadableStillShowsTheSentence", R"([{"origin":false}])",
            QStringLiteral("Recently refused: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Stays without a value when the case has no JSON, which keeps an absent member distinct
        // from an empty array.
        std::optional<QList<JSONValue>> blocked;
        if (c.json)
            blocked = json::decodeBytes<QList<JSONValue>>(QByteArray(c.json));
        EXPECT_EQ(InstallRules::refusedSentence(blocked), c.sentence);
    }
}

TEST(InstallRules, AddAndSaveEnabling)
{
    // The hint says why "Add" refuses what was typed; nothing typed needs none.
    const struct {
        // The check is a case-sensitive look at how the text starts, without trimming: "httpfoo"
        // passes, while a leading space or "HTTPS" fails. The hint is not simply the opposite of
        // enabled, because blanks alone enable nothing and yet show no hint.
        const char *typed;
        bool enabled;
        bool hint;
    } origins[] = {{"", false, false}, {"  ", false, false}, {"shop.example", false, true},
        {" https://shop.example", false, true}, {"HTTPS://shop.example", false, true},
        {"https://shop.example", true, false}, {"http://localhost:8080", true, false},
        {"httpfoo", true, false}, {"htt", false, true}};
    for (const auto &o : origins) {
        EXPECT_EQ(InstallRules::canAddOrigin(QString::fromUtf8(o.typed)), o.enabled) << o.typed;
        EXPECT_EQ(InstallRules::needsOriginHint(QString::fromUtf8(o.typed)), o.hint) << o.typed;
    }

    // A slug can be saved when it is not empty and differs from the loaded one. The comparison is
    // exact, so a trailing space or a capital already counts as a change.
    const QString loaded = QStringLiteral("harbor");
    EXPECT_FALSE(InstallRules::canSaveSlug(QString(), loaded));
    EXPECT_FALSE(InstallRules::canSaveSlug(loaded, loaded));
    EXPECT_TRUE(InstallRules::canSaveSlug(QStringLiteral("harbor "), loaded));
    EXPECT_TRUE(InstallRules::canSaveSlug(QStringLiteral("Harbor"), loaded));
}

TEST(InstallRules, PickersShowNoChoiceForUnknownValues)
{
    // The index follows the order of the offered list, so reordering the positions or themes
    // changes these numbers. A value outside the list, or one in different case, gives -1.
    EXPECT_EQ(InstallRules::choiceIndex(InstallRules::positions(), QStringLiteral("left")), 1);
    EXPECT_EQ(InstallRules::choiceIndex(InstallRules::positions(), QStringLiteral("center")), -1);
    EXPECT_EQ(InstallRules::choiceIndex(InstallRules::themes(), QStringLiteral("light")), 0);
    EXPECT_EQ(InstallRules::choiceIndex(InstallRules::themes(), QStringLiteral("auto")), -1);
    EXPECT_EQ(InstallRules::choiceIndex(InstallRules::themes(), QStringLiteral("Dark")), -1);
}

DomainState domainState(std::optional<QString> domain, bool verified, bool live)
{
    DomainState state;
    state.domain = std::move(domain);
    state.verified = verified;
    state.live = live;
    return state;
}

TEST(DomainsRules, StatusAndConnect)
{
    using S = DomainsRules::Status;
    // The cases fix the precedence. Without a domain the status is none even if both flags are
    // set; live then wins whether or not verified is set; verified matters only while the domain
    // is not live.
    const struct {
        DomainState state;
        S status;
        const char *text;
    } cases[] = {
        {domainState({}, true, true), S::none, ""},
        {domainState(QStringLiteral("help.a.test"), false, true), S::live, "Live"},
        {domainState(QStringLiteral("help.a.test"), true, true), S::live, "Live"},
        {domainState(QStringLiteral("help.a.test"), true, false), S::verifiedPending,
            "Verified, certificate pending"},
        {domainState(QStringLiteral("help.a.test"), false, false), S::waitingForDns,
            "Waiting for DNS"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DomainsRules::status(c.state), c.status);
        // The text is taken from the expected status, not the computed one, so a wrong status and
        // a wrong text fail separately.
        EXPECT_EQ(DomainsRules::statusText(c.status), QString::fromUtf8(c.text));
    }

    // A dot somewhere in the text is enough, so "." passes and "localhost" does not; spaces and
    // capitals are no obstacle. Without the plan even a complete name is refused.
    const struct {
        bool plan;
        const char *typed;
        bool enabled;
    } connects[]
        = {{true, "", false}, {true, "localhost", false}, {true, ".", true}, {true, ".test", true},
            {true, " Help.Example.COM ", true}, {false, "help.example.com", false}};
    for (const auto &c : connects)
        EXPECT_EQ(DomainsRules::canConnect(c.plan, QString::fromUtf8(c.typed)), c.enabled)
            << c.typed;

    EXPECT_EQ(DomainsRules::planText(QStringLiteral("Free")),
        QStringLiteral("A custom domain for your help centre is part of Pro and above. Current "
                       "plan: Free."));
    // Three states are kept apart: no answer gives no mark, while false means still pending and
    // not failed.
    EXPECT_EQ(DomainsRules::dnsMark(std::nullopt), DomainsRules::DnsMark::none);
    EXPECT_EQ(DomainsRules::dnsMark(true), DomainsRules::DnsMark::valid);
    EXPECT_EQ(DomainsRules::dnsMark(false), DomainsRules::DnsMark::pending);
}

TEST(EmailRules, SaveSetUpAndSignatureEnabling)
{
    // Saving needs the plan, a non-empty handle and a difference from the loaded one, compared
    // with case. A loaded handle can't be cleared this way: "acme" changed to "" stays disabled.
    const struct {
        const char *name;
        bool plan;
        std::optional<QString> loaded;
        const char *typed;
        bool enabled;
    } handles[] = {
        {"Unchanged", true, QStringLiteral("acme"), "acme", false},
        {"Changed", true, QStringLiteral("acme"), "acme2", true},
        {"Cleared", true, QStringLiteral("acme"), "", false},
        {"NoneLoaded", true, std::nullopt, "x", true},
        {"NoneLoadedEmpty", true, std::nullopt, "", false},
        {"PlanRefuses", false, std::nullopt, "acme", false},
        {"CaseDiffers", true, QStringLiteral("acme"), "Acme", true},
    };
    for (const auto &h : handles) {
        InboxForwardingState state;
        state.planAllowed = h.plan;
        state.handle = h.loaded;
        EXPECT_EQ(EmailRules::canSaveHandle(state, QString::fromUtf8(h.typed)), h.enabled)
            << h.name;
    }

    // The domain test works as for connecting a custom domain: a dot must be present, and a lone
    // dot will do. A false first argument refuses even a full name.
    EXPECT_FALSE(EmailRules::canSetUp(true, QStringLiteral("example")));
    EXPECT_TRUE(EmailRules::canSetUp(true, QStringLiteral("example.com")));
    EXPECT_TRUE(EmailRules::canSetUp(true, QStringLiteral(".")));
    EXPECT_FALSE(EmailRules::canSetUp(false, QStringLiteral("example.com")));

    // A signature that was never set counts as empty, so leaving it empty is no change and a
    // single space is one.
    EXPECT_FALSE(EmailRules::canSaveSignature(std::nullopt, QString()));
    EXPECT_TRUE(EmailRules::canSaveSignature(std::nullopt, QStringLiteral(" ")));
    EXPECT_FALSE(EmailRules::canSaveSignature(QStringLiteral("Tea"), QStringLiteral("Tea")));
    // Unlike the handle, a loaded signature may be emptied and saved, which is how it is removed.
    EXPECT_TRUE(EmailRules::canSaveSignature(QStringLiteral("Tea"), QString()));
}

TEST(EmailRules, Texts)
{
    EXPECT_EQ(EmailRules::sendingAs(QStringLiteral("help"), QStringLiteral("a.test")),
        QStringLiteral("help@a.test"));
    // An empty local part still leaves the @ in front of the domain; the two parts are joined
    // without a check.
    EXPECT_EQ(
        EmailRules::sendingAs(QString(), QStringLiteral("a.test")), QStringLiteral("@a.test"));
    EXPECT_EQ(EmailRules::forwardingStatus(true), QStringLiteral("Receiving"));
    EXPECT_EQ(EmailRules::forwardingStatus(false),
        QStringLiteral("Waiting for the first forwarded email"));
    EXPECT_EQ(EmailRules::sendingStatus(false), QStringLiteral("Waiting for DNS"));
}

} // namespace admin_rules_test
} // namespace tolvane
