#include "app/design/plain_text.h"

#include "app/design/elide.h"

#include <QtWidgets/QWidget>

namespace tolvane {

QString plainMenuText(const QString &text)
{
    // Drawn on one line as a label's value is: never only one of its length variants.
    QString doubled = TLElide::drawable(text);
    return doubled.replace(u'&', QLatin1String("&&"));
}

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Spaces and line breaks as typed, long lines still wrapped.
    return QStringLiteral("<p style=\"white-space: pre-wrap\">") + text.toHtmlEscaped()
        + QStringLiteral("</p>");
}

void setPlainToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(plainToolTip(text));
    widget->setAccessibleDescription(text);
}

} // namespace tolvane
