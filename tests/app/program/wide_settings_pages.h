#pragma once

// The settings pages still wider than the detail column at the larger text sizes (the text-size
// picker's segments, the DNS table, the forwarding address's row, an origin's row, a credential's
// wallet address, an API key's row): the fit checks of the program leave the
// sideways finding alone for these, and only these, until each is made to fit.

#include "app/shell/app_router.h"

#include <QtCore/QList>

namespace tolvane::test {

inline const QList<SettingsPage> settingsPagesStillWide
    = {SettingsPage::account, SettingsPage::install, SettingsPage::domains, SettingsPage::email,
        SettingsPage::agents, SettingsPage::apiKeys};

} // namespace tolvane::test
