#pragma once

// The answer windows, in hours, that the bounty settings offer for automatic funding.

#include <QtCore/QList>

namespace tolvane::AnswerWindow {

const QList<qint64> &hours(); // 24, 72, 120
inline constexpr qint64 defaultHours = 72;
// Whole days, truncated toward zero.
constexpr qint64 days(qint64 windowHours)
{
    return windowHours / 24;
}

} // namespace tolvane::AnswerWindow
