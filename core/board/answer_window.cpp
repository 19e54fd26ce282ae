/*
 * Serves one fixed list, built on the first call and shared afterwards.
 */
#include "core/board/answer_window.h"

namespace tolvane::AnswerWindow {

const QList<qint64> &hours()
{
    static const QList<qint64> choices{24, 72, 120};
    return choices;
}

} // namespace tolvane::AnswerWindow
