/*
 * Maps each text size to its stored text, title and factor through one table, and turns base sizes
 * into whole pixels. The current size is not cached: each request goes through the defaults, so a
 * stored change takes effect at the next call.
 */
#include "app/design/text_size.h"

#include "app/design/texts.h"
#include "core/storage/defaults.h"

#include <cmath>

namespace tolvane {

namespace {

struct TextSizeRow {
    TextSize::Case value;
    const char *raw;
    const char *title;
    qreal factor;
};

// Rows must stay in the order of the enum, since rowOf() uses the enum value as the index. The
// titles are only marked for translation here; title() translates them when called.
constexpr std::array<TextSizeRow, 4> textSizeRows{{
    {TextSize::Case::standard, "standard", QT_TRANSLATE_NOOP("Design", "Standard"), 1.0},
    {TextSize::Case::large, "large", QT_TRANSLATE_NOOP("Design", "Large"), 1.25},
    {TextSize::Case::extraLarge, "extraLarge", QT_TRANSLATE_NOOP("Design", "Extra large"), 1.5},
    {TextSize::Case::huge, "huge", QT_TRANSLATE_NOOP("Design", "Huge"), 1.8},
}};

const TextSizeRow &rowOf(TextSize::Case value)
{
    return textSizeRows[static_cast<std::size_t>(value)];
}

} // namespace

std::optional<TextSize> TextSize::fromRawValue(const QString &raw)
{
    for (const TextSizeRow &row : textSizeRows) {
        if (raw == QLatin1String(row.raw))
            return TextSize(row.value);
    }
    return std::nullopt;
}

QString TextSize::rawValue() const
{
    return QLatin1String(rowOf(value_).raw);
}

QString TextSize::title() const
{
    return DesignText::tr(rowOf(value_).title);
}

qreal TextSize::factor() const
{
    return rowOf(value_).factor;
}

std::optional<TextSize> TextSize::smaller() const
{
    if (value_ == Case::standard)
        return std::nullopt;
    // Stepping relies on the enum running from smallest to largest without gaps; the check above
    // keeps the result from falling below the first row.
    return TextSize(static_cast<Case>(static_cast<int>(value_) - 1));
}

std::optional<TextSize> TextSize::bigger() const
{
    if (value_ == Case::huge)
        return std::nullopt;
    return TextSize(static_cast<Case>(static_cast<int>(value_) + 1));
}

int TextSize::scaled(qreal base)
{
    // At the large size, a base of 14 gives 17.5 and so 18, while 10 gives 12.5 and so 12.
    return scaled(base, current().factor());
}

int TextSize::scaled(qreal base, qreal factor)
{
    // The default rounding mode rounds halfway cases to the even neighbour.
    return static_cast<int>(std::nearbyint(base * factor));
}

std::optional<QString> TextSize::storedRawValue()
{
    return defaults().text(QLatin1String(defaultsKey));
}

TextSize TextSize::current()
{
    // Both a missing value and an unrecognised one fall through to large.
    if (const std::optional<QString> stored = storedRawValue()) {
        if (const std::optional<TextSize> size = fromRawValue(*stored))
            return *size;
    }
    return TextSize(Case::large);
}

Defaults TextSize::defaults()
{
    return TolvaneDefaults::standard();
}

} // namespace tolvane
