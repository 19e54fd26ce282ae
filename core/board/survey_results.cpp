/*
 * Reads survey figures by trying candidate keys in order of preference. `parse` first lifts the
 * members of known wrapper objects to the top level, then every figure is looked up in that merged
 * object, so the merge has to come first. The small readers return nothing for a value they cannot
 * use, which lets the search go on to the next key. One key may serve two purposes depending on
 * its type: "responses" can be a count or a list of answers.
 */
#include "core/board/survey_results.h"

#include "core/util/numeric.h"

#include <algorithm>
#include <vector>

namespace tolvane {

namespace {

// A number, or a text that reads wholly as a finite number.
std::optional<double> numeric(const std::optional<JSONValue> &value)
{
    if (!value)
        return std::nullopt;
    // Infinity and NaN count as unreadable, so they never reach the figures.
    if (const auto number = value->doubleValue())
        return std::isfinite(*number) ? number : std::nullopt;
    if (const auto text = value->stringValue())
        return util::readNumber(*text);
    return std::nullopt;
}

// Where a whole number is needed, a number that fits none counts as unreadable.
std::optional<qint64> integer(const std::optional<JSONValue> &value)
{
    const auto number = numeric(value);
    return number ? util::integerPart(*number) : std::nullopt;
}

std::optional<JSONValue> member(const JSONValue::Object &object, const QString &key)
{
    const auto it = object.constFind(key);
    return it == object.cend() ? std::nullopt : std::optional(*it);
}

// The first key with a readable number wins, not the first key present: {"nps": "n/a", "npsScore":
// 40} gives 40.
std::optional<double> firstNumber(
    const JSONValue::Object &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (const auto number = numeric(member(object, QString::fromLatin1(key))))
            return number;
    }
    return std::nullopt;
}

std::optional<qint64> firstInteger(
    const JSONValue::Object &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (const auto whole = integer(member(object, QString::fromLatin1(key))))
            return whole;
    }
    return std::nullopt;
}

// An object must have a readable count; its name is then the text label, else a whole-number
// value, score or rating, else the position. A bare number is the count for its position: [4, 7]
// gives "0" with 4 and "1" with 7.
std::optional<SurveyResults::Entry> arrayEntry(const JSONValue &element, qsizetype position)
{
    if (element.kind() == JSONValue::Kind::Object) {
        const JSONValue::Object object = *element.objectValue();
        const auto count = firstInteger(object, {"count", "n", "total", "responses"});
        if (!count)
            return std::nullopt;
        if (const auto label = member(object, QStringLiteral("label"));
            label && label->stringValue())
            return SurveyResults::Entry{*label->stringValue(), *count};
        if (const auto value = firstInteger(object, {"value", "score", "rating"}))
            return SurveyResults::Entry{QString::number(*value), *count};
        return SurveyResults::Entry{QString::number(position), *count};
    }
    if (const auto count = integer(element))
        return SurveyResults::Entry{QString::number(position), *count};
    return std::nullopt;
}

// The first key that holds an object settles the result, even if none of its members is a readable
// count. An array without usable entries lets the next key be tried.
QList<SurveyResults::Entry> distributionOf(const JSONValue::Object &object)
{
    for (const char *key :
        {"distribution", "counts", "histogram", "breakdown", "scores", "ratings"}) {
        const auto value = member(object, QString::fromLatin1(key));
        if (!value)
            continue;
        if (const auto members = value->objectValue()) {
            // Each label's sort key is worked out once, not at every comparison: a reply may
            // hold very many.
            struct Keyed {
                // The label read as a number, so that "10" sorts after "2". Labels that are no
                // numbers get 0 and so stand between the negative and the positive ones.
                double number;
                QString composed; // the label in composed form, for the text order
                SurveyResults::Entry entry;
            };
            std::vector<Keyed> keyed;
            keyed.reserve(size_t(members->size()));
            for (auto it = members->cbegin(); it != members->cend(); ++it) {
                if (const auto count = integer(*it))
                    keyed.push_back({util::readNumber(it.key()).value_or(0),
                        it.key().normalized(QString::NormalizationForm_C), {it.key(), *count}});
            }
            std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
                if (a.number != b.number)
                    return a.number < b.number;
                return util::codePointLess(a.composed, b.composed);
            });
            QList<SurveyResults::Entry> entries;
            // Cut after sorting, so the entries kept are the first in order and not whichever the
            // object listed first.
            const size_t shown = std::min(keyed.size(), size_t(SurveyResults::maxEntries));
            entries.reserve(qsizetype(shown));
            for (size_t i = 0; i < shown; ++i)
                entries.append(std::move(keyed[i].entry));
            return entries;
        }
        if (const auto elements = value->arrayValue()) {
            QList<SurveyResults::Entry> entries;
            // The limit counts accepted entries, not elements. Labels use the original position,
            // so a skipped element leaves a gap in the numbering.
            for (qsizetype i = 0;
                 i < elements->size() && entries.size() < SurveyResults::maxEntries; ++i) {
                if (const auto entry = arrayEntry(elements->at(i), i))
                    entries.append(*entry);
            }
            if (!entries.isEmpty())
                return entries;
        }
    }
    return {};
}

QStringList commentsOf(const JSONValue::Object &object)
{
    for (const char *key : {"comments", "recent", "answers", "responses", "items"}) {
        const auto value = member(object, QString::fromLatin1(key));
        const auto elements = value ? value->arrayValue() : std::nullopt;
        if (!elements)
            continue;
        QStringList texts;
        for (const JSONValue &element : *elements) {
            std::optional<QString> text = element.stringValue();
            if (const auto fields = element.objectValue()) {
                for (const char *name :
                    {"comment", "text", "answer", "followUp", "body", "message"}) {
                    // A field that is present but holds no text leaves `text` empty, and the next
                    // name is tried. The first field with text ends the search even if it is
                    // blank; that comment is then dropped after trimming.
                    if (const auto found = member(*fields, QString::fromLatin1(name)))
                        text = found->stringValue();
                    if (text)
                        break;
                }
            }
            if (!text)
                continue;
            const QString trimmed = text->trimmed();
            if (!trimmed.isEmpty())
                texts.append(trimmed);
        }
        // Blank texts are already gone, so they do not use up the ten places. A list that yields
        // no text passes the search on to the next key.
        if (!texts.isEmpty())
            return texts.mid(0, 10);
    }
    return {};
}

} // namespace

SurveyResults SurveyResults::parse(const JSONValue &results)
{
    // Input that is no object becomes an empty one: every lookup then misses and the result is
    // empty.
    JSONValue::Object object = results.objectValue().value_or(JSONValue::Object());
    // The order matters: members lifted out of "results" are visible to the later rounds, so a
    // "summary" inside "results" is opened as well.
    for (const char *key : {"results", "summary", "stats"}) {
        const auto nested = member(object, QString::fromLatin1(key));
        const auto inner = nested ? nested->objectValue() : std::nullopt;
        if (!inner)
            continue;
        for (auto it = inner->cbegin(); it != inner->cend(); ++it) {
            // What is already there wins, the top level over a wrapper and an earlier wrapper over
            // a later one: {"total": 5, "summary": {"total": 9}} reads as 5.
            if (!object.contains(it.key()))
                object.insert(it.key(), *it);
        }
    }

    SurveyResults parsed;
    parsed.responses = firstInteger(
        object, {"responseCount", "responses", "total", "count", "totalResponses", "answered"});
    // No key gave a number, so "responses" may be the answers themselves; their number is then the
    // count.
    if (!parsed.responses) {
        if (const auto list = member(object, QStringLiteral("responses"));
            list && list->arrayValue())
            parsed.responses = list->arrayValue()->size();
    }
    parsed.nps = firstNumber(object, {"nps", "npsScore", "netPromoterScore"});
    parsed.average = firstNumber(
        object, {"average", "avg", "averageRating", "averageScore", "mean", "csat", "score"});
    parsed.distribution = distributionOf(object);
    parsed.comments = commentsOf(object);
    return parsed;
}

} // namespace tolvane
