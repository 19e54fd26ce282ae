// The NFT collections page's and add-collection sheet's rules.

#include "app/settings/collections_rules.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace collections_rules_test {

using CollectionsRules::AddRequest;
using CollectionsRules::SheetInput;
using CollectionsRules::TokenIds;

// Runs the collections page's wording and request rules directly, with no page, sheet or service.
// The helper here builds one NFT collection with the fixed address 0xabc, so a text that falls
// back to the address can be predicted, and optional parts passed as {} stay absent. Most tests
// walk a table of cases and compare whole results, so a field that changes by accident fails its
// case.
NFTCollection collection(const QString &chain, std::optional<QString> standard,
    std::optional<QStringList> tokenIds, std::optional<QString> name = {})
{
    NFTCollection out;
    out.chain = chain;
    out.address = QStringLiteral("0xabc");
    out.standard = std::move(standard);
    out.tokenIds = std::move(tokenIds);
    out.name = std::move(name);
    return out;
}

TEST(CollectionsRules, CollectionLines)
{
    // Absent and empty token ids differ. The second case has no list and shows no count, while the
    // third has an empty list and shows "0 token ids". A missing name falls back in two ways: the
    // row says "Unnamed collection", the dialog asks about the address.
    const struct {
        NFTCollection collection;
        const char *details;
        const char *name;
        const char *dialog;
    } cases[] = {
        {collection("ethereum", QStringLiteral("erc1155"), QStringList{"1", "2", "3"},
             QStringLiteral("Tea Leaves")),
            "Ethereum \u00B7 ERC1155 \u00B7 3 token ids", "Tea Leaves",
            "Disconnect \u201CTea Leaves\u201D?"},
        {collection("ethereum", {}, {}), "Ethereum", "Unnamed collection",
            "Disconnect \u201C0xabc\u201D?"},
        {collection("polygon", QStringLiteral("erc721"), QStringList{}),
            "Polygon \u00B7 ERC721 "
            "\u00B7 0 token ids",
            "Unnamed collection", "Disconnect \u201C0xabc\u201D?"},
        {collection("arbitrum nova", {}, {}), "Arbitrum Nova", "Unnamed collection",
            "Disconnect \u201C0xabc\u201D?"},
        {collection("Solana", {}, {}), "Solana", "Unnamed collection",
            "Disconnect \u201C0xabc\u201D?"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CollectionsRules::detailsLine(c.collection), QString::fromUtf8(c.details));
        EXPECT_EQ(CollectionsRules::displayName(c.collection), QString::fromUtf8(c.name));
        EXPECT_EQ(CollectionsRules::disconnectTitle(c.collection), QString::fromUtf8(c.dialog));
    }
    QStringList titles;
    // The chains offered for connecting keep this order. Arbitrum Nova above is not among them,
    // yet it still gets a title, so a connected collection on a chain that is not offered stays
    // readable.
    for (const QString &chain : CollectionsRules::chains())
        titles.append(CollectionsRules::chainTitle(chain));
    EXPECT_EQ(titles, (QStringList{"Ethereum", "Base", "Polygon", "Avalanche", "Sei", "Solana"}));
}

TEST(CollectionsRules, LimitTexts)
{
    // Fills the view with default-made collections, since what is offered depends here on how many
    // there are and not on what they hold.
    const auto offered = [](bool manage, int count, qint64 limit) {
        CollectionsView view;
        view.canManage = manage;
        view.limit = limit;
        view.collections = QList<NFTCollection>(count);
        return CollectionsRules::offer(view);
    };
    using O = CollectionsRules::Offer;
    // Being over the limit counts as full, just as reaching it does, so 6 of 5 does not offer
    // another. A limit of 0 is full with nothing connected. Without the right to manage nothing is
    // offered, even with 5 places free.
    EXPECT_EQ(offered(true, 2, 5), O::connect);
    EXPECT_EQ(offered(true, 5, 5), O::allConnected);
    EXPECT_EQ(offered(true, 6, 5), O::allConnected);
    EXPECT_EQ(offered(true, 0, 0), O::allConnected);
    EXPECT_EQ(offered(false, 0, 5), O::none);
    EXPECT_EQ(CollectionsRules::allConnectedText(5),
        QStringLiteral("This workspace has connected all 5 of its collections."));
    EXPECT_EQ(CollectionsRules::limitFooter(1),
        QStringLiteral("Free includes 1 collection. Paid plans include 5."));
    // A limit with nothing to add gives no footer, as nullopt and not as an empty text.
    EXPECT_EQ(CollectionsRules::limitFooter(5), std::nullopt);
    EXPECT_EQ(CollectionsRules::limitFooter(0), std::nullopt);
}

TEST(CollectionsRules, ChannelTexts)
{
    const QStringList ids{"123456789012345678", "223456789012345678"};
    // The same ids take two forms: one to a line for editing, joined by commas for reading only.
    EXPECT_EQ(CollectionsRules::channelsText(ids),
        QStringLiteral("123456789012345678\n223456789012345678"));
    EXPECT_EQ(CollectionsRules::channelsReadOnly(ids),
        QStringLiteral("123456789012345678, 223456789012345678"));
    EXPECT_EQ(CollectionsRules::channelsReadOnly({}), QStringLiteral("None"));
    EXPECT_EQ(CollectionsRules::leftOutChannels({}), std::nullopt);
    EXPECT_EQ(CollectionsRules::leftOutChannels({"general", "#x"}),
        QStringLiteral("Not channel ids, left out: general, #x"));
}

TEST(CollectionsRules, TokenIdsCountOnlyAsciiDigits)
{
    // A parsed value holds the accepted ids first and the pieces left out second, both in the
    // order typed. In "1 2a b" the 1 is accepted, and 2a goes out whole instead of being cut down
    // to 2.
    const struct {
        const char *name;
        const char *typed;
        TokenIds parsed;
    } cases[] = {
        {"Empty", "", {}},
        {"SeparatorsInARowMakeNoEmptyId", "1,, 2\n\n3 ,4", {{"1", "2", "3", "4"}, {}}},
        {"OrderAndRepeatsKept", "7 3 7", {{"7", "3", "7"}, {}}},
        {"ALetterLeavesThePieceOut", "1 2a b", {{"1"}, {"2a", "b"}}},
        {"OtherScriptsAndNumeralsAreLeftOut", "\u0661\u0662 \u00BD \u2167 \uFF11 12",
            {{"12"}, {"\u0661\u0662", "\u00BD", "\u2167", "\uFF11"}}},
        {"SignsAndPointsAreLeftOut", "-1 +2 3.0", {{}, {"-1", "+2", "3.0"}}},
        {"TabsAndSemicolonsDoNotSeparate", "1\t2;3", {{}, {"1\t2;3"}}},
    };
    // The other-script case is why QChar::isDigit() would not do as the test for a digit: it
    // accepts the Arabic-Indic and fullwidth digits, which must be left out here.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CollectionsRules::parseTokenIds(QString::fromUtf8(c.typed)), c.parsed);
    }
    EXPECT_EQ(CollectionsRules::leftOutTokenIds({"a", "\u00BD"}),
        QStringLiteral("Not token ids, left out: a, \u00BD"));
    EXPECT_EQ(CollectionsRules::leftOutTokenIds({}), std::nullopt);
}

// Counts from 1, so numbers(3, ", ") gives "1, 2, 3". Typing with one separator and splitting the
// expected list on a comma shows that the separator does not matter.
QString numbers(int count, const QString &separator)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out.append(QString::number(i));
    return out.join(separator);
}

TEST(CollectionsRules, ConnectEnablingAndTheRequest)
{
    // The request is compared even where Connect is off. With 51 ids it still carries 51: the
    // limit is kept by canConnect() alone, and addRequest() cuts nothing away.
    const struct {
        const char *name;
        // Fields run chain, address, standard, then the ids as typed. For erc721 and for Solana
        // the typed ids are ignored, so 60 of them neither block Connect nor reach the request.
        SheetInput input;
        bool enabled;
        AddRequest request;
    } cases[] = {
        {"BlanksOnlyAddress", {"ethereum", " \t ", "erc721", ""}, false,
            {"ethereum", "", "erc721", {}}},
        {"BlanksAndTabsAreTrimmedButNotLineBreaks", {"base", "\t 0xab \n", "erc721", ""}, true,
            {"base", "0xab \n", "erc721", {}}},
        {"FiftyIdsConnect", {"ethereum", "0xab", "erc1155", numbers(50, ", ")}, true,
            {"ethereum", "0xab", "erc1155", numbers(50, ",").split(u',')}},
        {"FiftyOneDoNot", {"ethereum", "0xab", "erc1155", numbers(51, "\n")}, false,
            {"ethereum", "0xab", "erc1155", numbers(51, ",").split(u',')}},
        {"LeftOutPiecesDoNotCount", {"ethereum", "0xab", "erc1155", numbers(50, " ") + " x y"},
            true, {"ethereum", "0xab", "erc1155", numbers(50, ",").split(u',')}},
        {"EmptyIdsSendNone", {"ethereum", "0xab", "erc1155", " , "}, true,
            {"ethereum", "0xab", "erc1155", {}}},
        {"HiddenIdsAreNeitherCountedNorSent", {"ethereum", "0xab", "erc721", numbers(60, " ")},
            true, {"ethereum", "0xab", "erc721", {}}},
        {"SolanaSendsErc721WithoutIds", {"solana", "So1", "erc1155", "1 2"}, true,
            {"solana", "So1", "erc721", {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CollectionsRules::canConnect(c.input), c.enabled);
        EXPECT_EQ(CollectionsRules::addRequest(c.input), c.request);
    }
}

} // namespace collections_rules_test
} // namespace tolvane
