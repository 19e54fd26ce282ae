#pragma once

// NFT collections the workspace's chat and Discord bot answer holder questions about.

#include "client/json/record.h"

namespace tolvane {

struct NFTCollection {
    QString chain;
    QString address;
    std::optional<QString> standard; // "erc721" or "erc1155"
    std::optional<QString> name;
    std::optional<QString> symbol;
    std::optional<QStringList> tokenIds; // absent: every token counts
    std::optional<QString> addedAt;

    // The identity lists use; equality compares the stored fields instead.
    QString id() const { return chain + u':' + address; }

    // Strings as sent, or integers as decimal text; anything else reads as absent.
    static std::optional<QStringList> readTokenIds(const QJsonValue &value);

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("chain", &NFTCollection::chain),
            field("address", &NFTCollection::address),
            optionalField("standard", &NFTCollection::standard),
            optionalField("name", &NFTCollection::name),
            optionalField("symbol", &NFTCollection::symbol),
            lenientField("tokenIds", &NFTCollection::tokenIds, &NFTCollection::readTokenIds),
            optionalField("addedAt", &NFTCollection::addedAt)};
    }
};

struct CollectionsView {
    QList<NFTCollection> collections;
    QStringList discordAskChannels; // empty: /ask answers nowhere
    qint64 limit = 0;
    bool canManage = false;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("collections", &CollectionsView::collections),
            field("discordAskChannels", &CollectionsView::discordAskChannels),
            field("limit", &CollectionsView::limit),
            field("canManage", &CollectionsView::canManage)};
    }
};

} // namespace tolvane

// Their readers are compiled once, in collections_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::NFTCollection);
TOLVANE_RECORD_READERS(extern, tolvane::CollectionsView);
