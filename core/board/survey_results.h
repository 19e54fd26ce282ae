#pragma once

// A survey's results read leniently out of whatever shape the service sends.

#include "client/json/json_value.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tolvane {

struct SurveyResults {
    struct Entry {
        QString label;
        qint64 count = 0;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    std::optional<qint64> responses;
    std::optional<double> nps;
    std::optional<double> average;
    QList<Entry> distribution; // at most `maxEntries`, the first in order
    static constexpr qsizetype maxEntries = 100;
    QStringList comments; // at most ten

    // Never fails: what cannot be found stays absent or empty.
    static SurveyResults parse(const JSONValue &results);
    bool isEmpty() const
    {
        return !responses && !nps && !average && distribution.isEmpty() && comments.isEmpty();
    }
    friend bool operator==(const SurveyResults &, const SurveyResults &) = default;
};

} // namespace tolvane
