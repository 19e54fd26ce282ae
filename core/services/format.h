#pragma once

// What the screens show for the service's raw values: times sent as ISO-8601 text, status,
// priority and plan words, and dollar amounts; and which link texts may open as web pages.
//
// Everything here is a pure function. Where the result depends on the clock, the locale, the time
// zone or the calendar, the caller passes them (`FormatEnv::current()` gives the user's own), so
// the same inputs always give the same text. Formats that QLocale lacks (narrow duration units,
// the medium date style, currency) come from ICU.

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QTimeZone>
#include <QtCore/QUrl>

#include <optional>

namespace tolvane {

// Where a text is shown: its locale, the zone a time is shown in, and the calendar (an ICU
// calendar identifier such as "gregorian" or "buddhist"; empty means the locale's own).
struct FormatEnv {
    QLocale locale;
    QTimeZone zone;
    QString calendar;

    // The user's current locale, the system's time zone, the locale's calendar.
    static FormatEnv current();
};

struct Format {
    // The service's timestamps: RFC 3339 date-time ("2024-03-05T14:07:09Z",
    // "2024-03-05T14:07:09.250+02:00"), "T" and zone required. Anything else is no time.
    static std::optional<QDateTime> date(const std::optional<QString> &text);

    // A short age: "now" under a minute (and for times ahead of `now`), then one narrow unit
    // (minutes, hours, days, rounded down), then from seven days the medium date. Empty when the
    // time cannot be read.
    static QString relative(
        const std::optional<QString> &text, const QDateTime &now, const FormatEnv &env);
    static QString relative(const std::optional<QString> &text, const QDateTime &now)
    {
        return relative(text, now, FormatEnv::current());
    }

    // The medium date and the short time. Empty when the time cannot be read.
    static QString full(const std::optional<QString> &text, const FormatEnv &env);
    static QString full(const std::optional<QString> &text)
    {
        return full(text, FormatEnv::current());
    }

    // The medium date alone, no time.
    static QString mediumDate(const QDateTime &time, const FormatEnv &env);

    // Display names; known words are translated, others come back capitalized.
    static QString status(const std::optional<QString> &status);
    static QString priority(const std::optional<QString> &priority);
    // A ticket's subject as lists and the conversation show it: "(no subject)" for an empty
    // one; a blank one stays as it is.
    static QString subject(const QString &subject);
    // A customer as lists and the conversation name them: the name, else the e-mail, else
    // "Unknown". An empty name counts as a name.
    static QString customer(
        const std::optional<QString> &name, const std::optional<QString> &email);
    // Plan names are product names and stay as they are in every language.
    static QString plan(const std::optional<QString> &plan);

    // US dollars in the locale's currency format.
    static QString usd(double amount, const QLocale &locale);
    static QString usd(double amount) { return usd(amount, QLocale()); }

    // Each word's first letter upper case, the rest lower case. Words are split at spaces, tabs
    // and line breaks only, so "in-review" and "on_hold" are one word each.
    static QString capitalized(const QString &text);
};

struct ExternalLink {
    // A link text from the service that may open in the browser: trimmed, http or https, with a
    // host. Anything else (mail, file, custom schemes, bare words) is refused.
    static std::optional<QUrl> web(const std::optional<QString> &text);
};

} // namespace tolvane
