/*
 * Checks the client's bounty calls and the readers that turn their replies into records. One table
 * pairs each call with the request it must send and, where given, a reply; it feeds both the
 * signed-in and the signed-out test, so a new row is covered by both. The other fixture tests
 * queue a reply on the fake service first and then await the call, because each call takes the
 * next reply in the queue. The record and number tests need no service: they hand bytes or text
 * straight to the decoders, down to the scanner that lets an amount keep all its digits.
 */
#include "client/json/raw_number.h"
#include "client/market/bounties.h"
#include "tests/client/call_shapes.h"

#include <cmath>
#include <limits>

namespace tolvane {
namespace market_bounties_test {

using test::callOf;
using test::FakeService;

class BountyCalls : public test::CallShapes { };

// Holds only the value of the credit key, not a whole document, so tests can wrap it by itself or
// put a deposit after it.
constexpr const char *credit = R"({"balanceUsd":12.5,"byNetwork":[{"network":"base",
    "balanceUsd":12.5}],"topUpAmounts":[10,25],"maxBountyUsd":100})";

// Leaves the intent object open after its network, so the tail must either begin with a comma or
// be empty. The three closing braces end the intent, the data and the document. A tail of ,"id":1
// gives an intent with a network and an id and nothing else.
QByteArray startedReply(const QByteArray &intentTail)
{
    return R"({"data":{"address":"0xabc","intent":{"network":"base")" + intentTail + "}}}";
}

// Each row gives a name, the call, then the method, path, query and body the request must have.
// How the reply is read and the reply's data come last and may be left out.
std::vector<test::CallShape> bountyShapes()
{
    // Static, so that the pointers given to the rows stay valid after this function has returned,
    // whatever the rows do with them.
    static const QByteArray viewText = QByteArray(R"({"credit":)") + credit + "}";
    return {
        {"bounties without deposit details", callOf([](APIClient &c) { return c.bounties(false); }),
            "GET", "/api/v1/app/bounties", "", nullptr, test::Reads::Record, viewText.constData()},
        {"bounties with deposit details", callOf([](APIClient &c) { return c.bounties(true); }),
            "GET", "/api/v1/app/bounties", "deposit=1", nullptr, test::Reads::Record,
            viewText.constData()},
        {"attachBounty, bare", callOf([](APIClient &c) {
             // Both optional arguments are absent, so their keys are missing from the expected
             // body; they do not go out as null.
             return c.attachBounty(41, 12.5, std::nullopt, std::nullopt);
         }),
            "POST", "/api/v1/app/bounties", "",
            R"({"action":"attach","ticketId":41,"amountUsd":12.5})", test::Reads::Record, "null"},
        {"attachBounty, every key", callOf([](APIClient &c) {
             // A null QString inside the optional is still a given value: acceptance goes out as
             // an empty text. Only std::nullopt drops the key.
             return c.attachBounty(41, 5, QStringLiteral("polygon"), QString());
         }),
            "POST", "/api/v1/app/bounties", "",
            R"({"action":"attach","ticketId":41,"amountUsd":5,"network":"polygon",
                "acceptance":""})"},
        {"voidBounty", callOf([](APIClient &c) { return c.voidBounty(41, 9); }), "POST",
            "/api/v1/app/bounties", "", R"({"action":"void","ticketId":41,"bountyId":9})",
            test::Reads::Confirmation},
        {"bountyBadges, none", callOf([](APIClient &c) { return c.bountyBadges({}); }), "POST",
            "/api/v1/app/bounties", "", R"({"action":"badges","ids":[]})"},
        {"bountyBadges, two", callOf([](APIClient &c) {
             // The second id is 2^53 + 1, which a double rounds to 9007199254740992. The ids must
             // therefore stay integers all the way into the body.
             return c.bountyBadges({41, 9007199254740993});
         }),
            "POST", "/api/v1/app/bounties", "",
            R"({"action":"badges","ids":[41,9007199254740993]})", test::Reads::Record,
            R"({"41":{"amountUsd":5}})"},
        {"startDeposit",
            callOf([](APIClient &c) { return c.startDeposit(QStringLiteral("sei"), 20); }), "POST",
            "/api/v1/app/bounties", "",
            R"({"action":"start-deposit","network":"sei","amountUsd":20})", test::Reads::Record,
            R"({"address":"a","intent":{"id":1,"network":"sei","exactUsdc":"20.000001"}})"},
        {"claimDeposit", callOf([](APIClient &c) {
             // A reply that credits nothing is still a reply: the call reads it as a record, and
             // the record says that no money was credited.
             return c.claimDeposit(QStringLiteral("base"), QStringLiteral("0xfeed"));
         }),
            "POST", "/api/v1/app/bounties", "",
            R"({"action":"claim-deposit","network":"base","txHash":"0xfeed"})", test::Reads::Record,
            R"({"credited":false})"},
        {"topUpURL", callOf([](APIClient &c) { return c.topUpURL(25); }), "POST",
            "/api/v1/app/bounties", "", R"({"action":"topup","amountUsd":25})", test::Reads::Record,
            R"({"url":"https://pay.example/s/1"})"},
    };
}

TEST_F(BountyCalls, SendTheirRequests)
{
    expectShapes(bountyShapes());
}

TEST_F(BountyCalls, SendNothingSignedOut)
{
    expectSignedOut(bountyShapes());
}

// JSON has no spelling for NaN or infinity, so the three calls that carry an amount must fail by
// themselves. Three amounts by three calls make nine attempts, and the single check after the
// loops covers them all.
TEST_F(BountyCalls, AmountsThatAreNotFiniteAreNeverSent)
{
    const double bad[] = {std::nan(""), INFINITY, -INFINITY};
    for (const double amount : bad) {
        // The list holds its own copy of each error, taken from an outcome that is gone when the
        // list is complete. All three calls have therefore ended before the first check runs.
        for (const auto &outcome : {test::await(client->topUpURL(amount)).error,
                 test::await(client->attachBounty(1, amount, std::nullopt, std::nullopt)).error,
                 test::await(client->startDeposit(QStringLiteral("base"), amount)).error}) {
            // Must stay an ASSERT: the next line reads through the optional, which is empty if a
            // call unexpectedly succeeded.
            ASSERT_TRUE(outcome.has_value());
            EXPECT_TRUE(outcome->is<APIError::Invalid>());
        }
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

// The steps share one queue, so each must use up the reply it adds; a reply left over would answer
// the next step's call.
TEST_F(BountyCalls, ReadTheirReplies)
{
    service.enqueue(FakeService::Reply::data(R"({"url":null})"));
    // A null link cannot be read as text. Because the call is a write, it fails with the error for
    // an unread write and not with the decoding error that bounties() gives for a bad reply.
    EXPECT_EQ(test::await(client->topUpURL(10)).error, test::unreadWriteError());
    // The link is kept as data; nothing here opens it.
    service.enqueue(FakeService::Reply::data(R"({"url":"file:///etc/passwd"})"));
    EXPECT_EQ(test::await(client->topUpURL(10)).value, QStringLiteral("file:///etc/passwd"));

    // A write answered 2xx was taken, whatever its body.
    service.enqueue(FakeService::Reply::data("[]"));
    EXPECT_TRUE(test::await(client->voidBounty(1, 2)).ok());

    service.enqueue(FakeService::Reply::data(R"({"41":{"status":"open"},"7":null})"));
    const auto badges = test::await(client->bountyBadges({41, 7}));
    ASSERT_TRUE(badges.ok());
    // The ids come back as text keys, and the null badge of 7 stays in the result instead of being
    // dropped.
    EXPECT_EQ(badges.value->keys(), (QStringList{QStringLiteral("41"), QStringLiteral("7")}));
    EXPECT_TRUE(badges.value->value(QStringLiteral("7")).isNull());

    // The exact amount survives the whole call, however long it is.
    service.enqueue(FakeService::Reply::json(
        startedReply(R"(,"id":"i1","exactUsdc":123456789012345678901.000000000000000001)")));
    // The amount has 21 digits before the point and 18 after it, while a double keeps about 17 in
    // all. It can only arrive whole if it is taken from the reply's text before the numbers are
    // parsed.
    const auto started = test::await(client->startDeposit(QStringLiteral("base"), 1));
    ASSERT_TRUE(started.ok()) << started.error->message().toStdString();
    EXPECT_EQ(started.value->intent.exactUsdc,
        QStringLiteral("123456789012345678901.000000000000000001"));
    EXPECT_EQ(started.value->address, QStringLiteral("0xabc"));

    // With an empty tail the intent has a network but neither id nor exactUsdc, and both are
    // required.
    service.enqueue(FakeService::Reply::json(startedReply("")));
    EXPECT_EQ(test::await(client->startDeposit(QStringLiteral("base"), 1)).error,
        test::unreadWriteError());
}

// Amounts as decimal types print them, with twenty digits of scale, are what they say, in the
// reply and in the cache; an amount that is not a JSON number fails the call.
TEST_F(BountyCalls, ReadLongDecimalAmountsAsWritten)
{
    // The long zeros must not change a value, with or without an exponent:
    // -0.75000000000000000000e-1 is simply -0.075.
    const QByteArray view = R"({"credit":{"balanceUsd":0.50000000000000000000,
        "byNetwork":[{"network":"base","balanceUsd":0.50000000000000000000},
            {"network":"sei","balanceUsd":-0.75000000000000000000e-1}],
        "topUpAmounts":[10.00000000000000000000,0.99999999999999999999],
        "maxBountyUsd":0.75000000000000000000}})";
    service.enqueue(FakeService::Reply::data(view));
    const auto read = test::await(client->bounties(false));
    ASSERT_TRUE(read.ok()) << read.error->message().toStdString();
    const BountyCredit &amounts = read.value->credit;
    EXPECT_EQ(amounts.balanceUsd, 0.5);
    EXPECT_EQ(amounts.maxBountyUsd, 0.75);
    // 0.99999999999999999999 lies 1e-20 below 1, far less than the gap between neighbouring
    // doubles there, so the nearest double is 1 itself.
    EXPECT_EQ(amounts.topUpAmounts, (QList<double>{10, 1}));
    EXPECT_EQ(amounts.byNetwork,
        (QList<NetworkBalance>{{QStringLiteral("base"), 0.5}, {QStringLiteral("sei"), -0.075}}));
    // Decoding the same view without the client must give an equal record, so a view read back
    // later matches the one the call returned.
    EXPECT_EQ(json::decode<BountiesView>(json::parse(view)), *read.value);

    // Many number parsers take these, but JSON wants a digit on both sides of the point. The two
    // with an exponent check that a missing digit is noticed there too.
    for (const QByteArray &amount : {QByteArray("1."), QByteArray(".5"), QByteArray("-.5"),
             QByteArray("2.e3"), QByteArray("0.e1")}) {
        SCOPED_TRACE(amount.constData());
        service.enqueue(FakeService::Reply::data(R"({"credit":{"balanceUsd":)" + amount
            + R"(,"byNetwork":[],"topUpAmounts":[],"maxBountyUsd":1}})"));
        EXPECT_EQ(test::await(client->bounties(false)).error, test::decodingError());
    }
    // Nor is a raw tab inside a text.
    service.enqueue(FakeService::Reply::data("{\"credit\":{\"balanceUsd\":1,\"byNetwork\":"
                                             "[{\"network\":\"a\tb\",\"balanceUsd\":1}],"
                                             "\"topUpAmounts\":[],\"maxBountyUsd\":1}}"));
    // The C++ escape puts a real tab byte into the network's name, where JSON allows only the
    // escaped form.
    EXPECT_EQ(test::await(client->bounties(false)).error, test::decodingError());
}

// One wrong field, however deep, fails the whole view. Only the optional parts may be missing,
// such as deposit and cardUrl, and deposit may also be null.
TEST(BountyRecords, ViewsDecodeStrictly)
{
    const auto bare = json::decodeBytes<BountiesView>(QByteArray(R"({"credit":)") + credit + "}");
    EXPECT_EQ(bare.deposit.has_value(), false);
    EXPECT_EQ(bare.credit.cardUrl, std::nullopt);
    EXPECT_EQ(bare.credit.topUpAmounts, (QList<double>{10, 25}));
    const QList<NetworkBalance> networks{NetworkBalance{QStringLiteral("base"), 12.5}};
    EXPECT_EQ(bare.credit.byNetwork, networks);

    using Case = test::ReadCase;
    // Stops before the closing brace, so each case that uses it must close the document itself.
    const QByteArray head = QByteArray(R"({"credit":)") + credit;
    // The last value of a row tells whether the view must decode. Numbers and texts are not
    // exchanged here: a balance of "1" fails, whereas a deposit intent accepts its baseUsd as
    // text.
    const Case cases[] = {
        {"deposit null", head + R"(,"deposit":null})", true},
        {"deposit details",
            head + R"(,"deposit":{"addresses":{"base":"0x1","solana":"So1"},"networks":["base"],
                "confirmations":12}})",
            true},
        {"without credit", R"({"deposit":null})", false},
        {"one bad network balance",
            R"({"credit":{"balanceUsd":1,"byNetwork":[{"network":"base","balanceUsd":"1"}],
                "topUpAmounts":[],"maxBountyUsd":1}})",
            false},
        {"cardUrl as a number",
            R"({"credit":{"balanceUsd":1,"byNetwork":[],"topUpAmounts":[],"maxBountyUsd":1,
                "cardUrl":1}})",
            false},
        {"an address that is not text",
            head + R"(,"deposit":{"addresses":{"base":1},"networks":[],"confirmations":1}})",
            false},
        {"confirmations with a fraction",
            head + R"(,"deposit":{"addresses":{},"networks":[],"confirmations":1.5}})", false},
    };
    test::expectReads<BountiesView>(cases);
    // Picks the "deposit details" row by its position; a row put in front of it would make this
    // read another document.
    const auto details = json::decodeBytes<BountiesView>(cases[1].json).deposit;
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->addresses.value(QStringLiteral("solana")), QStringLiteral("So1"));
    EXPECT_EQ(details->confirmations, 12);
}

// The fields forgive different things. A whole-number id becomes text and an unusable baseUsd
// becomes 0, but without a usable id or exactUsdc the whole reply is refused.
TEST(BountyRecords, DepositIntentsReadLeniently)
{
    struct Case {
        const char *name;
        const char *tail; // after "network"
        // Empty means that the reply must be refused as a whole, also when the bad field is
        // exactUsdc; the expected values after it are then not looked at.
        std::optional<QString> id;
        // 0 also stands for a base amount that is missing or cannot be read.
        double baseUsd;
        // Compared as text, so each digit and zero counts.
        QString exactUsdc;
    };
    // Text is kept as sent, so "0042" and "010.50" keep their zeros. A bare number is written out
    // in plain decimals: 1.5E-7 becomes 0.00000015, with no exponent left.
    const Case cases[] = {
        {"numeric id", R"(,"id":42,"exactUsdc":"1")", QStringLiteral("42"), 0, QStringLiteral("1")},
        {"negative id", R"(,"id":-7,"exactUsdc":"1")", QStringLiteral("-7"), 0,
            QStringLiteral("1")},
        {"text id keeps its zeros", R"(,"id":"0042","exactUsdc":"1")", QStringLiteral("0042"), 0,
            QStringLiteral("1")},
        {"fractional id", R"(,"id":4.5,"exactUsdc":"1")", std::nullopt, 0, {}},
        {"id null", R"(,"id":null,"exactUsdc":"1")", std::nullopt, 0, {}},
        {"id missing", R"(,"exactUsdc":"1")", std::nullopt, 0, {}},
        {"baseUsd number", R"(,"id":1,"baseUsd":12.25,"exactUsdc":"1")", QStringLiteral("1"), 12.25,
            QStringLiteral("1")},
        {"baseUsd text", R"(,"id":1,"baseUsd":"12.50","exactUsdc":"1")", QStringLiteral("1"), 12.5,
            QStringLiteral("1")},
        {"baseUsd words", R"(,"id":1,"baseUsd":"twelve","exactUsdc":"1")", QStringLiteral("1"), 0,
            QStringLiteral("1")},
        {"baseUsd boolean", R"(,"id":1,"baseUsd":true,"exactUsdc":"1")", QStringLiteral("1"), 0,
            QStringLiteral("1")},
        {"baseUsd not finite", R"(,"id":1,"baseUsd":"nan","exactUsdc":"1")", QStringLiteral("1"), 0,
            QStringLiteral("1")},
        {"exactUsdc number", R"(,"id":1,"exactUsdc":10.000123)", QStringLiteral("1"), 0,
            QStringLiteral("10.000123")},
        {"exactUsdc beyond double precision", R"(,"id":1,"exactUsdc":0.30000000000000000001)",
            QStringLiteral("1"), 0, QStringLiteral("0.30000000000000000001")},
        {"exactUsdc text as sent", R"(,"id":1,"exactUsdc":"010.50")", QStringLiteral("1"), 0,
            QStringLiteral("010.50")},
        {"exactUsdc with an exponent", R"(,"id":1,"exactUsdc":1.5E-7)", QStringLiteral("1"), 0,
            QStringLiteral("0.00000015")},
        {"exactUsdc missing", R"(,"id":1)", std::nullopt, 0, {}},
        {"exactUsdc null", R"(,"id":1,"exactUsdc":null)", std::nullopt, 0, {}},
        {"exactUsdc boolean", R"(,"id":1,"exactUsdc":true)", std::nullopt, 0, {}},
        {"exactUsdc with an absurd exponent", R"(,"id":1,"exactUsdc":1e999999)", std::nullopt, 0,
            {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray reply = startedReply(c.tail);
        // A refused reply has no intent to compare, so the row ends after the throw.
        if (!c.id) {
            EXPECT_THROW(readStartedDeposit(reply), json::DecodeError);
            continue;
        }
        const DepositIntent intent = readStartedDeposit(reply).intent;
        EXPECT_EQ(intent.id, *c.id);
        EXPECT_EQ(intent.network, QStringLiteral("base"));
        EXPECT_EQ(intent.baseUsd, c.baseUsd);
        EXPECT_EQ(intent.exactUsdc, c.exactUsdc);
        EXPECT_EQ(intent.status, std::nullopt);
    }

    // Parsed without its text, a numeric amount cannot be exact, so it is refused.
    EXPECT_THROW(json::decodeBytes<DepositIntent>(R"({"id":1,"network":"b","exactUsdc":1.5})"),
        json::DecodeError);
    // Only the amount at its own place is rewritten; a look-alike elsewhere stays a number.
    const StartedDeposit elsewhere = readStartedDeposit(
        R"({"data":{"exactUsdc":2,"address":"a","intent":{"id":1,"network":"b",
            "exactUsdc":"3","status":"pending","createdAt":"c"}},"exactUsdc":4})");
    // Three keys here are named exactUsdc. Only the one inside both data and intent is the amount,
    // so neither 2 nor 4 may come out.
    EXPECT_EQ(elsewhere.intent.exactUsdc, QStringLiteral("3"));
    EXPECT_EQ(elsewhere.intent.status, QStringLiteral("pending"));

    // Equality covers all seven fields.
    const DepositIntent a = readStartedDeposit(startedReply(R"(,"id":1,"exactUsdc":"1.0")")).intent;
    DepositIntent b = a;
    EXPECT_EQ(a, b);
    // Equal values must have equal hashes under the same seed, or a QHash would not find them
    // again.
    EXPECT_EQ(qHash(a, 0), qHash(b, 0));
    // Amounts are equal as texts, not as numbers, so 1.0 and 1 make different intents.
    b.exactUsdc = QStringLiteral("1");
    EXPECT_NE(a, b);
    // Start again from an equal copy, so that expiresAt is the only difference in the next check.
    b = a;
    b.expiresAt = QStringLiteral("later");
    EXPECT_NE(a, b);
}

// The exponent is worked off by moving the point through the digits, never by way of a double:
// 12.345e1 gives 123.45 and 2E-3 gives 0.002. Digits that were written stay, as in 1.50 and -0,
// while 0e10 gives a single 0.
TEST(ExactNumbers, DecimalTextOfNumberTokens)
{
    const struct {
        const char *token;
        // Empty when the token is refused, either because it is no JSON number, such as 01 or +1,
        // or because its exponent would need hundreds of zeros, such as 1e400.
        std::optional<QString> text;
    } cases[] = {
        {"10.000123", QStringLiteral("10.000123")},
        {"1.50", QStringLiteral("1.50")},
        {"-0", QStringLiteral("-0")},
        {"0", QStringLiteral("0")},
        {"9007199254740993", QStringLiteral("9007199254740993")}, // 2^53 + 1
        {"123456789012345678901234567890.123456789012345678901234567890",
            QStringLiteral("123456789012345678901234567890.123456789012345678901234567890")},
        {"1.5e3", QStringLiteral("1500")},
        {"1.5E+1", QStringLiteral("15")},
        {"12.345e1", QStringLiteral("123.45")},
        {"2E-3", QStringLiteral("0.002")},
        {"-25e-1", QStringLiteral("-2.5")},
        {"0e10", QStringLiteral("0")},
        {"1e0", QStringLiteral("1")},
        {"1e400", std::nullopt},
        {"1e-500", std::nullopt},
        {"01", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"+1", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"\"1\"", std::nullopt},
        {"", std::nullopt},
        {"1 ", std::nullopt},
        {"NaN", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(json::exactDecimal(c.token), c.text) << c.token;
}

// The scanner gives the place of a value in the text without changing it, and has to choose the
// same value as the parser. A document that is broken anywhere gives nothing, even if the value
// came before the broken part.
TEST(ExactNumbers, RawValuesAreFoundWhereTheParserLooks)
{
    const QList<QString> path{QStringLiteral("a"), QStringLiteral("b")};
    const struct {
        const char *name;
        const char *document;
        std::optional<const char *> raw;
    } cases[] = {
        {"nested", R"({"a":{"b":1.25}})", "1.25"},
        {"whitespace around", "{ \"a\" :\n{\t\"b\" : -3e2 } }", "-3e2"},
        {"string value", R"({"a":{"b":"x\"y"}})", R"("x\"y")"},
        {"escaped key", R"({"a":{"\u0062":7}})", "7"},
        {"look-alikes in strings and arrays",
            R"({"s":"{\"a\":{\"b\":9}}","l":[{"a":{"b":8}}],"a":{"c":{"b":6},"b":5}})", "5"},
        {"repeated key, the last wins", R"({"a":{"b":1},"a":{"b":2}})", "2"},
        {"repeated key, the last lacks it", R"({"a":{"b":1},"a":{"c":2}})", std::nullopt},
        {"missing", R"({"a":{"c":1}})", std::nullopt},
        {"not an object on the way", R"({"a":[{"b":1}]})", std::nullopt},
        {"trailing garbage", R"({"a":{"b":1}} x)", std::nullopt},
        {"unterminated", R"({"a":{"b":1})", std::nullopt},
        {"bad escape", R"({"a":{"b":"\q"}})", std::nullopt},
        {"raw control character", "{\"a\":{\"b\":\"\n\"}}", std::nullopt},
    };
    for (const auto &c : cases) {
        const QByteArray document(c.document);
        const auto span = json::findRawValue(document, path);
        // Must stop the test on a mismatch, because the next block reads c.raw on the strength of
        // span alone.
        ASSERT_EQ(span.has_value(), c.raw.has_value()) << c.name;
        if (span) {
            EXPECT_EQ(document.mid(span->offset, span->length), QByteArray(*c.raw)) << c.name;
        }
    }

    // The scanner agrees with the document parser on repeated keys.
    const QByteArray repeated = R"({"data":{"v":1,"v":2}})";
    EXPECT_EQ(
        json::parse(repeated).toObject()[QStringLiteral("data")].toObject()[u"v"], QJsonValue(2));

    // Hostile nesting neither crashes nor recurses without end.
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    EXPECT_FALSE(json::findRawValue(deep, {}).has_value());
    // Text in which no amount can be located comes back unchanged.
    EXPECT_EQ(json::quoteExactNumber(deep, path), deep);
}

// Text amounts follow looser rules than JSON numbers: +4, .5 and 5. are accepted. The whole text
// must still be the number, so spaces, commas and trailing letters refuse it.
TEST(ExactNumbers, NumericTextAndClaimCredits)
{
    const struct {
        const char *text;
        // Empty when there is no finite number to give: 1e400 is too large for a double and must
        // not turn into infinity.
        std::optional<double> number;
    } texts[] = {
        {"12.50", 12.5},
        {"-3", -3},
        {"+4", 4},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E-2", 0.01},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"1,000", std::nullopt},
        {"12abc", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e400", std::nullopt},
        {"0x10", std::nullopt},
        {"١٢", std::nullopt},
    };
    // The last row holds digits outside ASCII, so the text has to be read as UTF-8; such digits
    // are refused.
    for (const auto &c : texts)
        EXPECT_EQ(numberFromText(QString::fromUtf8(c.text)), c.number) << c.text;

    const struct {
        const char *reply;
        // Only the JSON value true counts as credited, not "true" or 1, and without it the amount
        // is 0 whatever the reply says. A credit whose amount cannot be read stays a credit, with
        // amount 0.
        DepositCredit credit;
    } claims[] = {
        {R"({"credited":true,"amountUsd":25.5})", {true, 25.5}},
        {R"({"credited":true,"amountUsd":"25.50"})", {true, 25.5}},
        {R"({"credited":true,"amountUsd":"lots"})", {true, 0}},
        {R"({"credited":true})", {true, 0}},
        {R"({"credited":"true","amountUsd":5})", {false, 0}},
        {R"({"credited":1,"amountUsd":5})", {false, 0}},
        {R"({"credited":false,"amountUsd":5})", {false, 0}},
        {R"({"amountUsd":5})", {false, 0}},
        {"null", {false, 0}},
        {"[true]", {false, 0}},
    };
    for (const auto &c : claims) {
        // A reply that is no object at all, such as null or [true], reads as no credit and does
        // not throw.
        EXPECT_EQ(
            DepositCredit::fromClaimReply(JSONValue::fromJson(json::parse(c.reply))), c.credit)
            << c.reply;
    }
}

} // namespace market_bounties_test
} // namespace tolvane
