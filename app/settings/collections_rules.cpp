/*
 * Turns collection data and typed sheet input into the texts, choices and request that the
 * collections settings show or send. The functions keep no state beyond constant lists, so results
 * follow from the arguments and, for translated texts, the language. The sheet's path runs from
 * raw text through trimmedAddress and parseTokenIds to canConnect, which gates the button, and
 * addRequest, which builds what is sent. Both ask tokenIdsShown, so a hidden token-id field
 * neither blocks nor travels.
 */
#include "app/settings/collections_rules.h"

#include "app/settings/settings_text.h"
#include "core/services/format.h"

#include <algorithm>

namespace tolvane::CollectionsRules {

const QStringList &chains()
{
    static const QStringList list{QStringLiteral("ethereum"), QStringLiteral("base"),
        QStringLiteral("polygon"), QStringLiteral("avalanche"), QStringLiteral("sei"),
        QStringLiteral("solana")};
    return list;
}

QString chainTitle(const QString &chain)
{
    // Chain names are product names: the same in every language.
    static const QStringList titles{QStringLiteral("Ethereum"), QStringLiteral("Base"),
        QStringLiteral("Polygon"), QStringLiteral("Avalanche"), QStringLiteral("Sei"),
        QStringLiteral("Solana")};
    // The two lists are matched by position: "polygon" is index 2 in chains(), so it gets
    // titles[2], "Polygon". A chain added or moved in one list must be added or moved in the
    // other, or titles shift or the index runs past the end.
    const qsizetype known = chains().indexOf(chain);
    return known >= 0 ? titles[known] : Format::capitalized(chain);
}

QString displayName(const NFTCollection &collection)
{
    return collection.name.value_or(SettingsText::tr("Unnamed collection"));
}

QString detailsLine(const NFTCollection &collection)
{
    QStringList parts{chainTitle(collection.chain)};
    if (collection.standard)
        parts.append(collection.standard->toUpper());
    // An absent list adds nothing, while a list that is present but empty still reads "0 token
    // ids".
    if (collection.tokenIds)
        parts.append(SettingsText::tr("%1 token ids").arg(collection.tokenIds->size()));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString disconnectTitle(const NFTCollection &collection)
{
    return SettingsText::tr("Disconnect \u201C%1\u201D?")
        .arg(collection.name.value_or(collection.address));
}

std::optional<QString> limitFooter(qint64 limit)
{
    if (limit != 1)
        return std::nullopt;
    return SettingsText::tr("Free includes 1 collection. Paid plans include 5.");
}

Offer offer(const CollectionsView &view)
{
    if (!view.canManage)
        return Offer::none;
    // With a limit of 5, four collections still offer a connect and five do not; a count above the
    // limit also lands on allConnected.
    return view.collections.size() < view.limit ? Offer::connect : Offer::allConnected;
}

QString allConnectedText(qint64 limit)
{
    return SettingsText::tr("This workspace has connected all %1 of its collections.").arg(limit);
}

QString channelsText(const QStringList &ids)
{
    return ids.join(u'\n');
}

QString channelsReadOnly(const QStringList &ids)
{
    return ids.isEmpty() ? SettingsText::tr("None") : ids.join(QStringLiteral(", "));
}

std::optional<QString> leftOutChannels(const QStringList &rejected)
{
    if (rejected.isEmpty())
        return std::nullopt;
    return SettingsText::tr("Not channel ids, left out: %1")
        .arg(rejected.join(QStringLiteral(", ")));
}

const QList<Standard> &standards()
{
    static const QList<Standard> list{{QStringLiteral("erc721"), QStringLiteral("ERC-721")},
        {QStringLiteral("erc1155"), QStringLiteral("ERC-1155")}};
    return list;
}

TokenIds parseTokenIds(const QString &typed)
{
    TokenIds out;
    QString piece;
    // Closes the piece gathered so far. Empty pieces are dropped, so "12, x7,,5" gives the ids 12
    // and 5 and leaves out only x7.
    const auto finish = [&] {
        if (piece.isEmpty())
            return;
        // Only ASCII digits: the chain's token ids are decimal numbers, and a digit of another
        // script or a numeral like "½" would be sent as an id the service cannot use.
        const bool digits = std::all_of(
            piece.cbegin(), piece.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        (digits ? out.ids : out.leftOut).append(piece);
        piece.clear();
    };
    for (QChar c : typed) {
        if (c == u',' || c == u' ' || c == u'\n')
            finish();
        else
            piece.append(c);
    }
    // The last piece has no separator behind it and would be lost without this call.
    finish();
    return out;
}

std::optional<QString> leftOutTokenIds(const QStringList &leftOut)
{
    if (leftOut.isEmpty())
        return std::nullopt;
    return SettingsText::tr("Not token ids, left out: %1").arg(leftOut.join(QStringLiteral(", ")));
}

bool tokenIdsShown(const QString &chain, const QString &standard)
{
    return chain != QLatin1String("solana") && standard == QLatin1String("erc1155");
}

QString trimmedAddress(const QString &typed)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = typed.size();
    // For a text of blanks only, start runs up to end, the second loop never begins and the result
    // is empty.
    while (start < end && blank(typed[start]))
        ++start;
    while (end > start && blank(typed[end - 1]))
        --end;
    return typed.mid(start, end - start);
}

bool canConnect(const SheetInput &input)
{
    if (trimmedAddress(input.address).isEmpty())
        return false;
    // Only accepted ids count towards the limit: 50 ids with some left-out pieces pass, 51 ids do
    // not.
    return !tokenIdsShown(input.chain, input.standard)
        || parseTokenIds(input.tokenIds).ids.size() <= maxTokenIds;
}

AddRequest addRequest(const SheetInput &input)
{
    AddRequest request;
    request.chain = input.chain;
    request.address = trimmedAddress(input.address);
    const bool solana = input.chain == QLatin1String("solana");
    // The sheet may still hold "erc1155" from before Solana was picked, so its standard is
    // replaced here and not trusted to be right.
    request.standard = solana ? QStringLiteral("erc721") : input.standard;
    if (tokenIdsShown(input.chain, input.standard)) {
        const QStringList ids = parseTokenIds(input.tokenIds).ids;
        // An empty result stays unset, so the request says "no list" and not "a list of nothing".
        if (!ids.isEmpty())
            request.tokenIds = ids;
    }
    return request;
}

} // namespace tolvane::CollectionsRules
