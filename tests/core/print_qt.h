/*
 * Overloads of PrintTo that GoogleTest finds by argument-dependent lookup, so each stands in the
 * namespace of the type it prints: the global one for the Qt types, tolvane for
 * ReportPresentation::Stat.
 */
#pragma once

// Readable failure messages for Qt texts in GoogleTest.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '[' << texts.join(QStringLiteral("|")).toStdString() << ']';
}

#include "core/reports/presentation.h"

namespace tolvane {
// A missing text prints as none and an empty one as "", so the two can be told apart; a missing
// trend prints as -1.
inline void PrintTo(const ReportPresentation::Stat &s, std::ostream *out)
{
    auto text = [](const std::optional<QString> &t) {
        return t ? '"' + t->toStdString() + '"' : std::string("none");
    };
    *out << "{label " << text(s.label) << ", value " << text(s.value) << ", caption "
         << text(s.caption) << ", trend " << (s.trend ? int(*s.trend) : -1) << ", help "
         << text(s.help) << ", raw " << (s.raw ? std::to_string(*s.raw) : "none") << ", unit "
         << text(s.unit) << ", goodWhenUp " << s.goodWhenUp << "}";
}
} // namespace tolvane
