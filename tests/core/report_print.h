#pragma once

// Readable failure messages for the report records in GoogleTest, with the Qt texts'.

#include "tests/support/print_qt.h"

#include "core/reports/presentation.h"

namespace tolvane {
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
