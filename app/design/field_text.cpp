#include "app/design/field_text.h"

#include <QtCore/QVariant>
#include <QtGui/QTextDocument>
#include <QtWidgets/QPlainTextEdit>

namespace tolvane {

namespace {

// Kept on the field: the value it was filled with, and what its document held then.
constexpr char fieldStoredKey[] = "tolvaneFilledValue";
constexpr char fieldShownKey[] = "tolvaneFilledShown";

// The document's characters as typed, each paragraph or line break "\n": toPlainText turns a
// no-break space into a space too.
QString fieldTypedText(QString raw)
{
    for (QChar &at : raw) {
        switch (at.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // a frame's start and end, which a plain text holds none of
        case 0xfdd1:
            at = u'\n';
            break;
        default:
            break;
        }
    }
    return raw;
}

} // namespace

void tlFillField(QPlainTextEdit *field, const QString &stored)
{
    field->setPlainText(stored);
    tlFilledWith(field, stored);
}

void tlFilledWith(QPlainTextEdit *field, const QString &stored)
{
    field->setProperty(fieldStoredKey, stored);
    field->setProperty(fieldShownKey, field->document()->toRawText());
}

QString tlFieldText(const QPlainTextEdit *field)
{
    const QString raw = field->document()->toRawText();
    const QVariant shown = field->property(fieldShownKey);
    if (shown.isValid() && shown.toString() == raw)
        return field->property(fieldStoredKey).toString();
    return fieldTypedText(raw);
}

} // namespace tolvane
