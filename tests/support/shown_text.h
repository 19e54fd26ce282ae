#pragma once

// What a person reads in a tooltip: Qt shows one as rich text when it guesses markup, else as
// the characters given.

#include <QtCore/QString>
#include <QtGui/QTextDocument>

namespace tolvane::test {

inline QString shownToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace tolvane::test
