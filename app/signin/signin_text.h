#pragma once

// The texts of the sign-in screens, under one translation context: `SignInText::tr("English")`.
// Mark English written away from its lookup with QT_TRANSLATE_NOOP("SignIn", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct SignInText {
    Q_DECLARE_TR_FUNCTIONS(SignIn)
};

} // namespace tolvane
