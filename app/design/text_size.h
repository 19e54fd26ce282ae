#pragma once

// The user's text size: one of four steps, stored as its raw value under "text.size" in the
// application's standard defaults, read afresh at every use. A missing or unknown stored value
// reads as large; nothing rewrites it. Every font size of the interface is a base size passed
// through `TextSize::scaled`.

#include <QtCore/QString>

#include <array>
#include <optional>

namespace tolvane {

class Defaults;

class TextSize {
public:
    enum class Case { standard, large, extraLarge, huge };

    static constexpr char defaultsKey[] = "text.size";

    constexpr TextSize(Case value) : value_(value) { }

    // Exactly the four raw values, case-sensitive; nothing for any other text.
    static std::optional<TextSize> fromRawValue(const QString &raw);
    // standard, large, extraLarge, huge.
    static constexpr std::array<Case, 4> allCases{
        Case::standard, Case::large, Case::extraLarge, Case::huge};

    constexpr Case value() const { return value_; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    // "Standard", "Large", "Extra large", "Huge", localized.
    QString title() const;
    qreal factor() const;
    // The neighbouring steps; nothing below standard or above huge.
    std::optional<TextSize> smaller() const;
    std::optional<TextSize> bigger() const;

    constexpr bool operator==(const TextSize &) const = default;
    friend size_t qHash(TextSize size, size_t seed = 0) noexcept
    {
        return ::qHash(static_cast<int>(size.value_), seed);
    }

    // `base` points (device-independent pixels) times the stored size's factor, rounded to a
    // whole number with ties to the even neighbour (12.5 gives 12, 13.5 gives 14).
    static int scaled(qreal base);
    // The same for a given factor; what `scaled` computes once it has read the setting.
    static int scaled(qreal base, qreal factor);

    // The stored text, when there is one (it may be none of the raw values).
    static std::optional<QString> storedRawValue();
    // The stored size; large when nothing or an unknown text is stored.
    static TextSize current();
    // Where the setting lives: the application's standard defaults.
    static Defaults defaults();

private:
    Case value_;
};

} // namespace tolvane
