#pragma once

// The texts of the frame's own pages and the help window, under one translation context:
// `RootText::tr("English")`. Mark English written away from its lookup with
// QT_TRANSLATE_NOOP("Root", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct RootText {
    Q_DECLARE_TR_FUNCTIONS(Root)
};

} // namespace tolvane
