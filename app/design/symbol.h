#pragma once

// Symbols: the icons of the interface, named as the screens' designs name them ("tray.full",
// "checkmark.seal"; a ".fill" name is the filled form). Write every name as a `_sym` literal
// ("tray.full"_sym): a test reads the sources for these literals and fails for any name without
// an icon (app/resources/icons/pick_icons.mjs maps names to icons). Drawing is in icon.h.

#include <QtCore/QString>

#include <cstddef>

namespace tolvane {

class TLSymbol {
public:
    constexpr explicit TLSymbol(const char *name, bool filled = false)
        : name_(name), filled_(filled)
    { }
    // The same symbol in its filled form ("tray.full" becomes "tray.full.fill") or not.
    constexpr TLSymbol filled(bool on = true) const { return TLSymbol(name_, on); }
    // The full name, ".fill" included when filled.
    QString name() const;
    bool operator==(const TLSymbol &other) const { return name() == other.name(); }

private:
    const char *name_;
    bool filled_;
};

inline namespace literals {
constexpr TLSymbol operator""_sym(const char *name, std::size_t)
{
    return TLSymbol(name);
}
} // namespace literals

} // namespace tolvane
