#pragma once

// What the desktop widget and the menu-bar panel show: the contract between the application,
// which writes it after every refresh, and the widget, which only reads it.

#include "client/json/record.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace tolvane {

struct Ticket;

struct WidgetSnapshot {
    struct RecentTicket {
        qint64 id = 0;
        QString subject;
        std::optional<QString> customer; // the name, else the e-mail address
        std::optional<QString> priority;
        std::optional<QString> at; // last message, else last update, as the service wrote it

        static auto fields()
        {
            using namespace json;
            return std::tuple{field("id", &RecentTicket::id),
                field("subject", &RecentTicket::subject),
                optionalField("customer", &RecentTicket::customer),
                optionalField("priority", &RecentTicket::priority),
                optionalField("at", &RecentTicket::at)};
        }
    };

    // The one key under which writer and readers meet.
    static constexpr char key[] = "widget-snapshot";
    // At most this many recent tickets are shown.
    static constexpr qsizetype recentLimit = 5;

    QString workspaceName;
    qint64 openTickets = 0;
    qint64 pendingApprovals = 0;
    QList<RecentTicket> recent;
    QDateTime updatedAt; // written as seconds since 2001-01-01 00:00:00 UTC

    bool operator==(const WidgetSnapshot &other) const;
};

// Seconds since 2001-01-01 00:00:00 UTC, the snapshot's time format.
double referenceSeconds(const QDateTime &time);
// Nothing for a value that is not finite or lies beyond any date.
std::optional<QDateTime> fromReferenceSeconds(double seconds);

template <> struct json::Codec<WidgetSnapshot> {
    static WidgetSnapshot decode(const QJsonValue &value);
    static QJsonValue encode(const WidgetSnapshot &value);
    static bool equal(const WidgetSnapshot &a, const WidgetSnapshot &b) { return a == b; }
};

} // namespace tolvane
