#include "core/stores/store_support.h"

#include <QtCore/QRegularExpression>

namespace tolvane::stores {

namespace {

// The letters and digits of `text`, in order: what a plain preview keeps of its words whatever
// marks, spaces and line ends it drops or joins.
QString wordsOf(const QString &text)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString words;
    words.reserve(composed.size());
    for (const QChar c : composed) {
        if (c.isLetterOrNumber())
            words.append(c);
    }
    return words;
}

} // namespace

bool previewOf(const QString &sent, const QString &preview)
{
    const QString shown = wordsOf(preview);
    if (shown.isEmpty())
        return true;
    // A link shows its words in a preview, never its address.
    static const QRegularExpression addresses(QStringLiteral(R"(\]\([^)]*\))"));
    QString plain = sent;
    plain.replace(addresses, QStringLiteral("]"));
    return wordsOf(plain).startsWith(shown);
}

} // namespace tolvane::stores
