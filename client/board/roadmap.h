#pragma once

// The public feedback board's items, its settings and counts, and the changelog.

#include "client/json/any_id.h"
#include "client/json/record.h"

namespace tolvane {

// An idea or bug on the board. The status ("open", "planned", "in_progress", "shipped",
// "declined", "duplicate") and the type ("bug", anything else an idea) are kept as sent.
struct RoadmapIssue {
    AnyID id;
    QString type;
    QString title;
    QString body;
    QString status;
    qint64 votes = 0;
    bool isPublic = false;
    std::optional<QString> version;
    std::optional<QString> shippedAt;
    std::optional<QString> createdAt;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &RoadmapIssue::id), field("type", &RoadmapIssue::type),
            field("title", &RoadmapIssue::title), field("body", &RoadmapIssue::body),
            field("status", &RoadmapIssue::status), field("votes", &RoadmapIssue::votes),
            field("isPublic", &RoadmapIssue::isPublic),
            optionalField("version", &RoadmapIssue::version),
            optionalField("shippedAt", &RoadmapIssue::shippedAt),
            optionalField("createdAt", &RoadmapIssue::createdAt)};
    }
};

// The board's address and counts. The address is the service's data: whoever opens it checks
// that it is http or https first.
struct FeedbackConfig {
    QString boardUrl;
    qint64 totalIssues = 0;
    qint64 openIssues = 0;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("boardUrl", &FeedbackConfig::boardUrl),
            field("totalIssues", &FeedbackConfig::totalIssues),
            field("openIssues", &FeedbackConfig::openIssues)};
    }
};

// One changelog entry of the list; status "published" or "draft" (anything else shows as a draft).
struct ChangelogRow {
    AnyID id;
    QString title;
    QString status;
    std::optional<QString> publishedAt; // absent: never published
    QString updatedAt;
    QString bodyPreview;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &ChangelogRow::id), field("title", &ChangelogRow::title),
            field("status", &ChangelogRow::status),
            optionalField("publishedAt", &ChangelogRow::publishedAt),
            field("updatedAt", &ChangelogRow::updatedAt),
            field("bodyPreview", &ChangelogRow::bodyPreview)};
    }
};

// One whole entry: the list's fields with the whole Markdown body in place of the preview.
struct ChangelogFull {
    AnyID id;
    QString title;
    QString status;
    std::optional<QString> publishedAt;
    QString updatedAt;
    QString body;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &ChangelogFull::id), field("title", &ChangelogFull::title),
            field("status", &ChangelogFull::status),
            optionalField("publishedAt", &ChangelogFull::publishedAt),
            field("updatedAt", &ChangelogFull::updatedAt), field("body", &ChangelogFull::body)};
    }
};

} // namespace tolvane

// Their readers are compiled once, in roadmap_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::RoadmapIssue);
TOLVANE_RECORD_READERS(extern, tolvane::FeedbackConfig);
TOLVANE_RECORD_READERS(extern, tolvane::ChangelogRow);
TOLVANE_RECORD_READERS(extern, tolvane::ChangelogFull);
