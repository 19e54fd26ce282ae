#include "app/design/draft_names.h"

#include "app/design/texts.h"
#include "core/markdown/markdown_block.h"
#include "core/stores/review.h"

#include <QtCore/QStringTokenizer>

namespace tolvane::TLDraftNames {

namespace {

// Whether `text` already ends a sentence: its last mark before closing quotes and brackets
// stops one, in any script a title may come in (Arabic's question mark, the full-width marks,
// the Devanagari stops...). A cut text ends in "…", which a listener hears as a stop.
bool endsSentence(QStringView text)
{
    static const QString stops = QStringLiteral(
        ".!?\u2026\u203C\u2047\u2048\u2049\u3002\uFF01\uFF1F\uFF0E\u061F\u06D4\u0964\u0965"
        "\u1362\u0589");
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        const bool closes = c.category() == QChar::Punctuation_FinalQuote
            || c.category() == QChar::Punctuation_Close || c == u'"' || c == u'\'';
        if (!closes)
            break;
        --end;
    }
    return end > 0 && stops.contains(text.at(end - 1));
}

// `text` said as one sentence: no space or pause mark left at its end, and a full stop unless
// it already ends one, so what follows it is heard apart and never after a second stop.
QString asSentence(QString text)
{
    while (
        !text.isEmpty() && (text.back().isSpace() || QStringLiteral(",;:").contains(text.back())))
        text.chop(1);
    if (!text.isEmpty() && !endsSentence(text))
        text += u'.';
    return text;
}

QString bounded(const QString &text)
{
    if (text.size() <= spokenLength)
        return text;
    QString cut = text.left(spokenLength - 1);
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    if (const qsizetype space = cut.lastIndexOf(u' '); space > spokenLength / 2)
        cut.truncate(space);
    return cut.trimmed() + QStringLiteral("\u2026");
}

} // namespace

QString spokenPart(const QString &text)
{
    return bounded(text);
}

QString ticketTitle(const PendingDraft &draft)
{
    if (draft.ticketSubject)
        return *draft.ticketSubject;
    const QString prefix = DesignText::tr("Ticket ");
    return draft.ticketId ? prefix + QString::number(*draft.ticketId) : prefix;
}

QString spoken(const PendingDraft &draft)
{
    // The first line with text, read no further than a bounded stretch of it: a reply may be
    // long, and only its start is said.
    QString firstLine;
    for (const QStringView line : QStringTokenizer(draft.body, u'\n')) {
        firstLine = MarkdownBlock::plainPreview(line.left(8 * spokenLength).toString());
        if (!firstLine.isEmpty())
            break;
    }
    // One pass over each format, so a title holding "%2" stays as it is. The title and the
    // reply's start are each said as a sentence, so what follows is heard apart.
    const QString title = asSentence(bounded(ticketTitle(draft)));
    const bool pays = DraftSource::of(draft.author).isOutsideAgent();
    const QString who = (pays ? DesignText::tr("%1 Draft reply by an outside agent").arg(title)
                              : DesignText::tr("%1 Draft reply by KELO").arg(title))
                            .trimmed();
    const QString reply = asSentence(bounded(firstLine));
    const QString named = reply.isEmpty() ? who + u'.' : DesignText::tr("%1: %2").arg(who, reply);
    return pays
        ? DesignText::tr("%1 Approving pays the agent from this ticket's reward.").arg(named)
        : named;
}

} // namespace tolvane::TLDraftNames
