#pragma once

// The texts of the vault and the bounty sheets, under one translation context:
// `VaultText::tr("English")`. Mark English written away from its lookup with
// QT_TRANSLATE_NOOP("Vault", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct VaultText {
    Q_DECLARE_TR_FUNCTIONS(Vault)
};

} // namespace tolvane
