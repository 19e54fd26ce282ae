/*
 * Checks the client's NFT collection calls and the records read from their replies. One table of
 * call shapes serves both the signed-in and the signed-out test, while a further test covers how
 * writes fail. The record tests decode bytes directly and settle two things: which token id lists
 * can be read, and how a collection's identity differs from its equality.
 */
#include "client/market/collections.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace market_collections_test {

using test::callOf;
using test::FakeService;

class CollectionCalls : public test::CallShapes { };

// The same rows run with and without a token, so a call added here is also checked to send nothing
// when signed out.
std::vector<test::CallShape> collectionShapes()
{
    return {
        {"collections", callOf([](APIClient &c) { return c.collections(); }), "GET",
            "/api/v1/app/collections", "", nullptr, test::Reads::Record,
            R"({"collections":[],"discordAskChannels":[],"limit":3,"canManage":true})"},
        {"addCollection without token ids", callOf([](APIClient &c) {
             return c.addCollection(QStringLiteral("ethereum"), QStringLiteral("0xab12"),
                 QStringLiteral("erc721"), std::nullopt);
         }),
            "POST", "/api/v1/app/collections", "",
            R"({"chain":"ethereum","address":"0xab12","standard":"erc721"})"},
        {"addCollection with an empty token list", callOf([](APIClient &c) {
             // An empty list leaves tokenIds out of the body just as std::nullopt does, although
             // the record keeps the two apart.
             return c.addCollection(QStringLiteral("base"), QStringLiteral("0x1"),
                 QStringLiteral("erc1155"), QStringList{});
         }),
            "POST", "/api/v1/app/collections", "",
            R"({"chain":"base","address":"0x1","standard":"erc1155"})", test::Reads::Record,
            "null"},
        {"addCollection with token ids as strings", callOf([](APIClient &c) {
             // Token ids go out as JSON strings; they can be far larger than the whole numbers a
             // double keeps exactly.
             return c.addCollection(QStringLiteral("base"), QStringLiteral("0x1"),
                 QStringLiteral("erc1155"), QStringList{QStringLiteral("1"), QStringLiteral("2")});
         }),
            "POST", "/api/v1/app/collections", "",
            R"({"chain":"base","address":"0x1","standard":"erc1155","tokenIds":["1","2"]})",
            test::Reads::Record, R"("added")"},
        {"removeCollection carries its arguments in the query", callOf([](APIClient &c) {
             // The arguments contain the very characters that divide a query. A bare & would end
             // the address early, so it goes as %26, + as %2B and the space as %20. No body is
             // sent.
             return c.removeCollection(QStringLiteral("sol ana"), QStringLiteral("Ab+/=&c"));
         }),
            "DELETE", "/api/v1/app/collections", "chain=sol%20ana&address=Ab%2B%2F%3D%26c",
            nullptr},
        {"setDiscordAskChannels, none",
            callOf([](APIClient &c) { return c.setDiscordAskChannels({}); }), "PATCH",
            "/api/v1/app/collections/discord-channels", "", R"({"channelIds":[]})"},
        {"setDiscordAskChannels, two", callOf([](APIClient &c) {
             // Channel ids stay text for the sake of their digits: as a double, 123456789012345678
             // would become 123456789012345680.
             return c.setDiscordAskChannels(
                 {QStringLiteral("123456789012345678"), QStringLiteral("2")});
         }),
            "PATCH", "/api/v1/app/collections/discord-channels", "",
            R"({"channelIds":["123456789012345678","2"]})"},
    };
}

TEST_F(CollectionCalls, SendTheirRequests)
{
    expectShapes(collectionShapes());
}

TEST_F(CollectionCalls, SendNothingSignedOut)
{
    expectSignedOut(collectionShapes());
}

TEST_F(CollectionCalls, WritesNeedOnlyTheEnvelope)
{
    // The reply is a success, but it has no data key around its content, so even a call that
    // returns no record cannot take it as confirmed.
    service.enqueue(FakeService::Reply::json(R"({"ok":true})"));
    EXPECT_EQ(test::await(client->removeCollection(QStringLiteral("a"), QStringLiteral("b"))).error,
        test::unreadWriteError());
    service.enqueue(FakeService::Reply::error(409, "limit", "Collection limit reached"));
    const auto refused = test::await(client->addCollection(
        QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("erc721"), std::nullopt));
    ASSERT_TRUE(refused.error.has_value());
    // The service's own words reach the caller in place of a general text.
    EXPECT_EQ(refused.error->message(), QStringLiteral("Collection limit reached"));
}

// A list is read if its ids are all texts or all whole numbers. Anything else leaves the ids empty
// without failing the collection around them.
TEST(CollectionRecords, TokenIdsReadLeniently)
{
    const struct {
        const char *tokenIds; // nullptr: key missing
        // Empty for a list that cannot be used. A mixture such as [7,"8"] is refused whole, not in
        // part, while 3.0 counts as whole and becomes "3".
        std::optional<QStringList> read;
    } cases[] = {
        {R"(["7","0042"])", QStringList{QStringLiteral("7"), QStringLiteral("0042")}},
        {"[7,42]", QStringList{QStringLiteral("7"), QStringLiteral("42")}},
        {"[-1,3.0]", QStringList{QStringLiteral("-1"), QStringLiteral("3")}},
        {"[]", QStringList{}},
        {R"([7,"8"])", std::nullopt},
        {"[1.5]", std::nullopt},
        {R"("7")", std::nullopt},
        {R"({"0":"7"})", std::nullopt},
        {"[null]", std::nullopt},
        {"null", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto &c : cases) {
        // A null pointer must leave the key out, which is a different document from one with
        // tokenIds null, though both read the same.
        const QByteArray json = c.tokenIds
            ? QByteArray(R"({"chain":"base","address":"0x1","tokenIds":)") + c.tokenIds + "}"
            : QByteArray(R"({"chain":"base","address":"0x1"})");
        EXPECT_EQ(json::decodeBytes<NFTCollection>(json).tokenIds, c.read)
            << (c.tokenIds ? c.tokenIds : "missing");
    }
}

// A bad collection or channel fails the whole view. Of the optional fields, a name may be missing
// but must be text when it is there.
TEST(CollectionRecords, ViewsDecodeStrictlyAndIdentityIsChainAndAddress)
{
    const char *one = R"({"chain":"ethereum","address":"0xab12","standard":"erc721",
        "symbol":"S","addedAt":"t"})";
    using Case = test::ReadCase;
    const Case cases[] = {
        {"one collection",
            QByteArray(R"({"collections":[)") + one
                + R"(],"discordAskChannels":["1"],"limit":3,"canManage":false})",
            true},
        {"a collection without address",
            R"({"collections":[{"chain":"base"}],"discordAskChannels":[],"limit":3,
                "canManage":false})",
            false},
        {"a name that is not text",
            R"({"collections":[{"chain":"base","address":"a","name":1}],"discordAskChannels":[],
                "limit":3,"canManage":false})",
            false},
        {"without canManage", R"({"collections":[],"discordAskChannels":[],"limit":3})", false},
        {"a channel id as a number",
            R"({"collections":[],"discordAskChannels":[1],"limit":3,"canManage":true})", false},
    };
    test::expectReads<CollectionsView>(cases);

    const NFTCollection unnamed = json::decodeBytes<NFTCollection>(one);
    EXPECT_EQ(unnamed.name, std::nullopt);
    EXPECT_EQ(unnamed.id(), QStringLiteral("ethereum:0xab12"));
    NFTCollection named = unnamed;
    named.name = QStringLiteral("Apes");
    // The id is made of chain and address alone, so it survives a new name, while equality also
    // compares the other fields.
    EXPECT_EQ(named.id(), unnamed.id());
    EXPECT_NE(named, unnamed);
    NFTCollection empty = unnamed;
    empty.tokenIds = QStringList{};
    EXPECT_NE(empty, unnamed); // an empty list is not "every token"
    // Writing a record and reading it back must lose nothing, the added name included.
    EXPECT_EQ(json::decode<NFTCollection>(json::encode(named)), named);
}

} // namespace market_collections_test
} // namespace tolvane
