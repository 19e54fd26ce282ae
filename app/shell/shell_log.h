#pragma once

#include <QtCore/QLoggingCategory>

namespace tolvane {

// "app.tolvane.desktop.shell": the application shell's own troubles (instance socket,
// notifications). Never a link, a code or a credential.
Q_DECLARE_LOGGING_CATEGORY(shellLog)
// "app.tolvane.desktop.push": notification permission and push registration.
Q_DECLARE_LOGGING_CATEGORY(pushLog)

} // namespace tolvane
