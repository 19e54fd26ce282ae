#pragma once

// A colour written as text by the service or the member: six hex digits, with or without one
// leading "#", as workspaces name their brand colour.

#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

namespace tolvane {

// A brand colour written as six hex digits, with or without one leading "#" and with spaces or
// tabs around it; a leading "+" counts as a sign, as number parsing has it. Nothing for anything
// else.
std::optional<QColor> colorFromHex(const std::optional<QString> &text);

} // namespace tolvane
