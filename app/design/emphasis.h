#pragma once

// Sentences of our own with **strong** runs, such as "Approve **%1 drafts** in Approvals.".
//
// Our reader, not a Markdown engine: `**strong**` and `*emphasis*` are the only markup; a
// backslash makes the next character literal; anything else (HTML tags, links, entities, stray
// asterisks) is shown as typed. Values from the service go in as `arguments` (%1, %2, ... in the
// format, as with QString::arg): they are inserted after the markup is read, so nothing in them
// is ever read as markup. The result is runs of text, turned into escaped rich text only for
// drawing.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QColor;

namespace tolvane {

struct TLTextRun {
    QString text;
    bool strong = false;
    bool emphasis = false;
    bool operator==(const TLTextRun &) const = default;
};

// The runs of `format` with its placeholders filled, adjacent runs of one style merged. A
// delimiter opens only before a non-space and closes only after one, and pairs only with its
// own kind; unpaired delimiters are text. A placeholder without an argument stays as typed.
QList<TLTextRun> emphasizedText(const QString &format, const QStringList &arguments = {});

// Rich text for a label: every run escaped, whitespace kept, strong runs bold and coloured
// `strongColor`, emphasis runs italic in the label's own colour.
QString emphasizedHtml(const QList<TLTextRun> &runs, const QColor &strongColor);

} // namespace tolvane
