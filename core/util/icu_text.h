#pragma once

// Qt texts and locales handed to ICU and back, for the sources that format through ICU. Keep it
// out of headers: it pulls in ICU.

#include <QtCore/QByteArray>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace tolvane {

inline icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(
        reinterpret_cast<const char16_t *>(text.constData()), static_cast<int32_t>(text.size()));
}

inline QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

inline icu::Locale icuLocale(const QLocale &locale, const QString &calendar = {})
{
    // QLocale's "C" has no ICU counterpart; POSIX English is the closest neutral form.
    const QByteArray name
        = locale.language() == QLocale::C ? QByteArray("en_US_POSIX") : locale.name().toLatin1();
    icu::Locale result = icu::Locale::createCanonical(name.constData());
    if (!calendar.isEmpty()) {
        UErrorCode status = U_ZERO_ERROR;
        result.setKeywordValue("calendar", calendar.toLatin1().constData(), status);
    }
    return result;
}

// An invalid zone counts as UTC.
inline std::unique_ptr<icu::TimeZone> icuZone(const QTimeZone &zone)
{
    const QByteArray id = zone.isValid() ? zone.id() : QByteArray("UTC");
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
}

} // namespace tolvane
