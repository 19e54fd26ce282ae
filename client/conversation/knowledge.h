#pragma once

// Knowledge-base articles and categories. The two article records read their category and source
// ticket leniently (a value that is not an integer is absent) and default a missing title or body
// to empty text; categories are strict.

#include "client/json/record.h"
#include "client/transport/replies.h" // CreatedId of the calls

namespace tolvane {

namespace json {
// An optional integer that is absent when the value is anything but a whole number.
std::optional<qint64> lenientInteger(const QJsonValue &value);
} // namespace json

struct KbArticleSummary {
    qint64 id = 0;
    QString title;
    std::optional<QString> status; // "published" or "draft"
    std::optional<QString> updatedAt;
    std::optional<QString> bodyPreview;
    std::optional<qint64> categoryId;
    std::optional<qint64> sourceTicketId;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &KbArticleSummary::id),
            defaultedField("title", &KbArticleSummary::title, QString()),
            optionalField("status", &KbArticleSummary::status),
            optionalField("updatedAt", &KbArticleSummary::updatedAt),
            optionalField("bodyPreview", &KbArticleSummary::bodyPreview),
            lenientField("categoryId", &KbArticleSummary::categoryId, &lenientInteger),
            lenientField("sourceTicketId", &KbArticleSummary::sourceTicketId, &lenientInteger)};
    }
};

struct KbArticle {
    qint64 id = 0;
    QString title;
    QString body;
    std::optional<QString> status;
    std::optional<QString> updatedAt;
    std::optional<qint64> categoryId;
    std::optional<QString> featuredImageUrl;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &KbArticle::id),
            defaultedField("title", &KbArticle::title, QString()),
            defaultedField("body", &KbArticle::body, QString()),
            optionalField("status", &KbArticle::status),
            optionalField("updatedAt", &KbArticle::updatedAt),
            lenientField("categoryId", &KbArticle::categoryId, &lenientInteger),
            optionalField("featuredImageUrl", &KbArticle::featuredImageUrl)};
    }
};

struct KbCategory {
    qint64 id = 0;
    QString name;
    std::optional<QString> slug;
    std::optional<qint64> order;
    std::optional<QString> description;
    std::optional<qint64> articleCount;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &KbCategory::id), field("name", &KbCategory::name),
            optionalField("slug", &KbCategory::slug), optionalField("order", &KbCategory::order),
            optionalField("description", &KbCategory::description),
            optionalField("articleCount", &KbCategory::articleCount)};
    }
};

} // namespace tolvane

// Their readers are compiled once, in knowledge_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::KbArticleSummary);
TOLVANE_RECORD_READERS(extern, tolvane::KbArticle);
TOLVANE_RECORD_READERS(extern, tolvane::KbCategory);
