#include "app/design/plain_text.h"

#include <QtWidgets/QWidget>

namespace tolvane {

QString plainMenuText(const QString &text)
{
    QString doubled = text;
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
