/*
 * Reads a format with asterisk markup into styled runs of text, and turns such runs into HTML. The
 * format is first split into text and delimiters, with the arguments already filled in as text;
 * then delimiters are paired with a stack; last, a walk over the tokens switches the styles at
 * each paired one. Pairing must come before that walk, which treats every unpaired delimiter as
 * text.
 */
#include "app/design/emphasis.h"

#include <QtGui/QColor>

#include <optional>

namespace tolvane {

namespace {

// One piece of the format: text, or a run of one or two asterisks.
struct EmphasisToken {
    QString text;
    int stars = 0; // 1 or 2 for a delimiter, 0 for text
    bool paired = false;
    bool isDelimiter() const { return stars > 0; }
};

QList<EmphasisToken> tokenize(const QString &format, const QStringList &arguments)
{
    QList<EmphasisToken> tokens;
    // Keeps two rules for the pairing: no text token is empty, so its first and last character can
    // be read, and no two stand side by side, so a neighbour shows the real adjoining character.
    const auto appendText = [&tokens](const QString &text) {
        if (text.isEmpty())
            return;
        if (!tokens.isEmpty() && !tokens.last().isDelimiter())
            tokens.last().text += text;
        else
            tokens.append({text});
    };
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format.at(i);
        // A backslash at the very end has nothing to make literal and is kept as text.
        if (c == u'\\' && i + 1 < n) {
            appendText(format.mid(i + 1, 1));
            i += 2;
        } else if (c == u'*') {
            qsizetype run = 0;
            while (i + run < n && format.at(i + run) == u'*')
                ++run;
            // A run of three opens strong then emphasis, and closes them in the reverse order.
            const bool closing = i > 0 && !format.at(i - 1).isSpace();
            const bool single = run % 2 == 1;
            if (single && closing)
                tokens.append({QStringLiteral("*"), 1});
            // Four asterisks give two "**" tokens. Being of one kind, neither lets the other open
            // or close, so "****" alone stays as typed.
            for (qsizetype pair = 0; pair < run / 2; ++pair)
                tokens.append({QStringLiteral("**"), 2});
            if (single && !closing)
                tokens.append({QStringLiteral("*"), 1});
            i += run;
        } else if (c == u'%' && i + 1 < n && format.at(i + 1).isDigit()) {
            // At most two digits are read: "%123" is argument 12 followed by a "3".
            qsizetype end = i + 1;
            int index = 0;
            while (end < n && end < i + 3 && format.at(end).isDigit())
                index = index * 10 + format.at(end++).digitValue();
            if (index >= 1 && index <= arguments.size())
                appendText(arguments.at(index - 1));
            else
                appendText(format.mid(i, end - i));
            i = end;
        } else {
            appendText(QString(c));
            ++i;
        }
    }
    return tokens;
}

// A delimiter may open when what follows starts with a non-space, and close when what precedes
// ends with one; a neighbouring delimiter counts as a non-space only when it is of another kind.
bool neighbourAllows(const EmphasisToken &self, const EmphasisToken *neighbour, bool after)
{
    // No neighbour means the start or end of the format: nothing can close at the start or open at
    // the end.
    if (!neighbour)
        return false;
    if (neighbour->isDelimiter())
        return neighbour->stars != self.stars;
    const QChar c = after ? neighbour->text.front() : neighbour->text.back();
    return !c.isSpace();
}

// `open` is a stack of token indices still waiting for a partner. Closing is tried before opening,
// so in "*a*b*" the middle asterisk closes the first, and the last finds no opener and stays text.
void pairDelimiters(QList<EmphasisToken> &tokens)
{
    QList<qsizetype> open;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        EmphasisToken &token = tokens[i];
        if (!token.isDelimiter())
            continue;
        const EmphasisToken *before = i > 0 ? &tokens[i - 1] : nullptr;
        const EmphasisToken *after = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
        if (neighbourAllows(token, before, false)) {
            std::optional<qsizetype> match;
            for (qsizetype k = open.size() - 1; k >= 0; --k) {
                if (tokens[open[k]].stars == token.stars) {
                    match = k;
                    break;
                }
            }
            if (match) {
                // Openers inside the pair that found no partner stay text.
                tokens[open[*match]].paired = true;
                token.paired = true;
                // Drops the matched opener and all above it. In "**a *b**" the single asterisk is
                // dropped with the pair around it, so it cannot pair with a later one across that
                // border.
                open.resize(*match);
                continue;
            }
        }
        if (neighbourAllows(token, after, true))
            open.append(i);
    }
}

} // namespace

QList<TLTextRun> emphasizedText(const QString &format, const QStringList &arguments)
{
    QList<EmphasisToken> tokens = tokenize(format, arguments);
    pairDelimiters(tokens);

    QList<TLTextRun> runs;
    bool strong = false;
    bool emphasis = false;
    for (const EmphasisToken &token : tokens) {
        if (token.paired) {
            if (token.stars == 2)
                strong = !strong;
            else
                emphasis = !emphasis;
            continue;
        }
        // Merging puts a stray delimiter back into its sentence: "2 * 3" is three tokens but one
        // run.
        if (!runs.isEmpty() && runs.last().strong == strong && runs.last().emphasis == emphasis)
            runs.last().text += token.text;
        else
            runs.append({token.text, strong, emphasis});
    }
    return runs;
}

QString emphasizedHtml(const QList<TLTextRun> &runs, const QColor &strongColor)
{
    // Rich text would otherwise collapse repeated spaces and line breaks.
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap\">");
    const QString color = strongColor.name(QColor::HexArgb);
    for (const TLTextRun &run : runs) {
        // Escaped before the tags go round it, or they would be escaped too.
        QString text = run.text.toHtmlEscaped();
        if (run.emphasis)
            text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
        // The colour is filled in before the text is joined on, so a "%1" in the text is left
        // alone.
        if (run.strong)
            text = QStringLiteral("<b style=\"color:%1\">").arg(color) + text
                + QStringLiteral("</b>");
        html += text;
    }
    html += QStringLiteral("</span>");
    return html;
}

} // namespace tolvane
