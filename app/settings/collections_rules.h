#pragma once

// The NFT collections page's and the add-collection sheet's rules without widgets: the chains
// and their titles, a collection's lines, the plan limit's texts, the Discord channel texts, the
// token ids and the request a "Connect" sends.

#include "client/market/collections.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tolvane::CollectionsRules {

// "ethereum", "base", "polygon", "avalanche", "sei", "solana": the chain picker's order.
const QStringList &chains();
// The fixed title of a known chain, else the value capitalised word by word.
QString chainTitle(const QString &chain);

QString displayName(const NFTCollection &collection); // the name, else "Unnamed collection"
// "Ethereum · ERC1155 · 3 token ids": chain, standard upper-cased, the count of a given list.
QString detailsLine(const NFTCollection &collection);
// The disconnect confirmation's title: the name, else the address.
QString disconnectTitle(const NFTCollection &collection);

// The card's footer: only for a limit of exactly 1.
std::optional<QString> limitFooter(qint64 limit);
enum class Offer { none, connect, allConnected };
// For a member who may manage: "Connect a collection" below the limit, else the all-connected
// text; nothing for anyone else.
Offer offer(const CollectionsView &view);
QString allConnectedText(qint64 limit);

// The editor's text of the loaded channels, one id a line.
QString channelsText(const QStringList &ids);
// What a member who may not manage them reads: the ids joined by ", ", or "None".
QString channelsReadOnly(const QStringList &ids);
// "Not channel ids, left out: a, b"; none when nothing was left out.
std::optional<QString> leftOutChannels(const QStringList &rejected);

// The sheet's standards: value sent and label shown.
struct Standard {
    QString value;
    QString label;
};
const QList<Standard> &standards();
inline constexpr int maxTokenIds = 50;

// Token ids typed into the sheet: pieces between commas, blanks and line feeds; a piece of ASCII
// digits only is an id (order and repeats kept), any other piece is left out and listed.
struct TokenIds {
    QStringList ids;
    QStringList leftOut;

    bool operator==(const TokenIds &) const = default;
};
TokenIds parseTokenIds(const QString &typed);
// "Not token ids, left out: a, b"; none when nothing was left out.
std::optional<QString> leftOutTokenIds(const QStringList &leftOut);

// The token-id field is shown only off Solana and for ERC-1155.
bool tokenIdsShown(const QString &chain, const QString &standard);
// The address without blanks and tabs at either end (line breaks stay).
QString trimmedAddress(const QString &typed);

struct SheetInput {
    QString chain;
    QString address;
    QString standard;
    QString tokenIds;
};
// "Connect": an address with more than blanks, and at most 50 token ids while they are shown.
bool canConnect(const SheetInput &input);

struct AddRequest {
    QString chain;
    QString address;
    QString standard;
    std::optional<QStringList> tokenIds; // absent when hidden or empty

    bool operator==(const AddRequest &) const = default;
};
// Solana always sends "erc721" and never token ids.
AddRequest addRequest(const SheetInput &input);

} // namespace tolvane::CollectionsRules
