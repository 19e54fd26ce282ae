#pragma once

// The desktop widget's texts, under one translation context: `WidgetText::tr("English")`. Mark
// English written away from its lookup with QT_TRANSLATE_NOOP("Widget", text).

#include <QtCore/QCoreApplication>

namespace tolvane {

struct WidgetText {
    Q_DECLARE_TR_FUNCTIONS(Widget)
};

} // namespace tolvane
