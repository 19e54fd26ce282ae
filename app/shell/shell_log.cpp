/*
 * Defines the logging categories through which the shell's messages are filtered.
 */
#include "app/shell/shell_log.h"

namespace tolvane {

Q_LOGGING_CATEGORY(shellLog, "app.tolvane.desktop.shell")
Q_LOGGING_CATEGORY(pushLog, "app.tolvane.desktop.push")

} // namespace tolvane
