#pragma once

// Public answers, error signals, and the task board's kind.

#include "client/json/any_id.h"
#include "client/json/record.h"

namespace tolvane {

struct PublicAnswers {
    bool enabled = false;
    std::optional<QString> slug; // the board's name in public addresses

    static auto fields()
    {
        using namespace json;
        return std::tuple{
            field("enabled", &PublicAnswers::enabled), optionalField("slug", &PublicAnswers::slug)};
    }
};

// One group of identical errors. Status words: "open", "new", "active", "resolved", "muted",
// "ignored", kept as sent.
struct SignalGroup {
    AnyID id;
    QString title;
    QString kind;
    QString status;
    qint64 occurrenceCount = 0;
    qint64 affectedUserCount = 0;
    std::optional<QString> samplePath;
    std::optional<QString> sampleStack;
    std::optional<QString> firstSeenAt;
    std::optional<QString> lastSeenAt;

    // Open unless dealt with; a status the client does not know counts as open.
    bool isOpen() const;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &SignalGroup::id), field("title", &SignalGroup::title),
            field("kind", &SignalGroup::kind), field("status", &SignalGroup::status),
            field("occurrenceCount", &SignalGroup::occurrenceCount),
            field("affectedUserCount", &SignalGroup::affectedUserCount),
            optionalField("samplePath", &SignalGroup::samplePath),
            optionalField("sampleStack", &SignalGroup::sampleStack),
            optionalField("firstSeenAt", &SignalGroup::firstSeenAt),
            optionalField("lastSeenAt", &SignalGroup::lastSeenAt)};
    }
};

struct SignalsView {
    QList<SignalGroup> groups;
    bool enabled = false;
    bool canManage = false; // only an admin may switch collection on or off

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("groups", &SignalsView::groups),
            field("enabled", &SignalsView::enabled), field("canManage", &SignalsView::canManage)};
    }
};

struct SignalDetail {
    // A ticket the error opened.
    struct LinkedTicket {
        AnyID id;
        QString subject;
        QString status;

        static auto fields()
        {
            using namespace json;
            return std::tuple{field("id", &LinkedTicket::id),
                field("subject", &LinkedTicket::subject), field("status", &LinkedTicket::status)};
        }
    };

    SignalGroup group;
    QList<LinkedTicket> tickets;

    static auto fields()
    {
        using namespace json;
        return std::tuple{
            field("group", &SignalDetail::group), field("tickets", &SignalDetail::tickets)};
    }
};

struct BoardKind {
    QString kind;

    // Exactly "open", letter case included.
    bool isOpenBoard() const { return kind == QLatin1String("open"); }

    static auto fields() { return std::tuple{json::field("kind", &BoardKind::kind)}; }
};

} // namespace tolvane

// Their readers are compiled once, in signals_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::PublicAnswers);
TOLVANE_RECORD_READERS(extern, tolvane::SignalGroup);
TOLVANE_RECORD_READERS(extern, tolvane::SignalsView);
TOLVANE_RECORD_READERS(extern, tolvane::SignalDetail);
TOLVANE_RECORD_READERS(extern, tolvane::SignalDetail::LinkedTicket);
TOLVANE_RECORD_READERS(extern, tolvane::BoardKind);
