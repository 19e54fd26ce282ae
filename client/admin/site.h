#pragma once

// Records of the install settings (the chat widget and help centre on the customer's site) and of
// the workspace's branding, with the partial changes the settings pages send.

#include "client/json/json_value.h"
#include "client/json/record.h"

#include <QtCore/QMap>
#include <QtCore/QStringList>

namespace tolvane {

struct InstallConfig {
    QString widgetKey;
    QStringList allowedOrigins;
    QStringList portalEmbedOrigins;
    QString boardSlug;
    QString boardUrl;
    QString scriptSnippet;
    QString embedSnippet;
    QString changelogSnippet;
    bool identifyConfigured = false;
    QString portalThemeMode;
    QString widgetPosition;
    QString widgetLanguage;
    QMap<QString, QString> widgetStrings;
    // Each entry is an object whose "origin" member is the refused origin; read loosely.
    std::optional<QList<JSONValue>> blockedOrigins;

    static auto fields()
    {
        using namespace json;
        using C = InstallConfig;
        return std::tuple{field("widgetKey", &C::widgetKey),
            field("allowedOrigins", &C::allowedOrigins),
            field("portalEmbedOrigins", &C::portalEmbedOrigins), field("boardSlug", &C::boardSlug),
            field("boardUrl", &C::boardUrl), field("scriptSnippet", &C::scriptSnippet),
            field("embedSnippet", &C::embedSnippet),
            field("changelogSnippet", &C::changelogSnippet),
            field("identifyConfigured", &C::identifyConfigured),
            field("portalThemeMode", &C::portalThemeMode),
            field("widgetPosition", &C::widgetPosition),
            field("widgetLanguage", &C::widgetLanguage), field("widgetStrings", &C::widgetStrings),
            optionalField("blockedOrigins", &C::blockedOrigins)};
    }
};

// A partial change of the install settings: only the members given are sent. The widget's
// language and its custom texts travel together, so the texts go only with a language.
struct InstallChange {
    std::optional<QString> portalThemeMode;
    std::optional<QString> widgetPosition;
    std::optional<QString> boardSlug;
    std::optional<QString> widgetLanguage;
    std::optional<QMap<QString, QString>> widgetStrings;
};

struct Branding {
    QString brandColor; // hex colour text, "#6366F1"
    std::optional<QString> logoUrl;
    QString name;
    QString slug;
    bool fullWhiteLabel = false;
    bool aiAutoDraftEnabled = false;
    bool whiteLabelAllowed = false; // a plan limit the service reports; shown, never enforced

    static auto fields()
    {
        using namespace json;
        using C = Branding;
        return std::tuple{field("brandColor", &C::brandColor),
            optionalField("logoUrl", &C::logoUrl), field("name", &C::name), field("slug", &C::slug),
            field("fullWhiteLabel", &C::fullWhiteLabel),
            field("aiAutoDraftEnabled", &C::aiAutoDraftEnabled),
            field("whiteLabelAllowed", &C::whiteLabelAllowed)};
    }
};

// A partial change of the branding: only the members given are sent (false is a value).
struct BrandingChange {
    std::optional<QString> brandColor;
    std::optional<bool> fullWhiteLabel;
    std::optional<bool> aiAutoDraft;
    std::optional<QString> name;
};

} // namespace tolvane

// Their readers are compiled once, in site_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::InstallConfig);
TOLVANE_RECORD_READERS(extern, tolvane::Branding);
