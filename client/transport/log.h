#pragma once

#include <QtCore/QLoggingCategory>

namespace tolvane {

// "app.tolvane.desktop.api": one error line per refused service call. Never a secret.
Q_DECLARE_LOGGING_CATEGORY(apiLog)

} // namespace tolvane
