#pragma once

#include <QtCore/QLoggingCategory>

namespace tolvane {

// "app.tolvane.desktop.session": the session, its credential store and its shared preferences.
// Statuses and reasons only; never a credential, an address or a preference's value.
Q_DECLARE_LOGGING_CATEGORY(sessionLog)

} // namespace tolvane
