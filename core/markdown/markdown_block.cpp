/*
 * Reads a small markdown subset line by line into a flat list of blocks, and separately flattens a
 * text into one preview line. MarkdownBlock::parse() hands the text to a Parser, which sorts each
 * line by its opening characters. Lines of paragraphs, tables and fenced code are collected in
 * buffers and become a block when something ends them; the other kinds make one block per line.
 * Table lines are judged only at that end, by tableBlock(), which may still turn them into a
 * paragraph. plainPreview() uses none of this and works by regular expressions.
 */
#include "core/markdown/markdown_block.h"

#include <QtCore/QRegularExpression>

namespace tolvane {

namespace {

bool isMarkdownBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only spaces and tabs: other white space is part of the text.
QString trimMarkdownBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isMarkdownBlank(text.at(start)))
        ++start;
    while (end > start && isMarkdownBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// One outer pipe is dropped at each end so that it makes no empty cell: "| a | b |" gives "a" and
// "b". The result has at least one cell, as split() returns one even for empty text.
QStringList tableCells(const QString &line)
{
    QString inner = trimMarkdownBlanks(line);
    if (inner.startsWith(u'|'))
        inner.remove(0, 1);
    if (inner.endsWith(u'|'))
        inner.chop(1);
    QStringList cells = inner.split(u'|');
    for (QString &cell : cells)
        cell = trimMarkdownBlanks(cell);
    return cells;
}

// ":--" passes; ":" fails for want of a dash, and "- -" fails because of its inner space.
bool isSeparatorRow(const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (cell.isEmpty() || !cell.contains(u'-'))
            return false;
        for (const QChar c : cell) {
            if (c != u'-' && c != u':')
                return false;
        }
    }
    return true;
}

// The second line decides: without a separator row there, or with a single line, the lines become
// a paragraph. Cell counts are not compared, so rows may be shorter or longer than the header.
MarkdownBlock tableBlock(const QStringList &lines)
{
    if (lines.size() >= 2) {
        const QStringList separator = tableCells(lines.at(1));
        if (isSeparatorRow(separator)) {
            MarkdownBlock::Table table;
            table.header = tableCells(lines.at(0));
            for (qsizetype i = 2; i < lines.size(); ++i)
                table.rows.append(tableCells(lines.at(i)));
            return {table};
        }
    }
    // Lines that look like a table but are not one read as ordinary text, pipes and all.
    return {MarkdownBlock::Paragraph{lines.join(u' ')}};
}

// 1 to 6 "#" followed by a space; the level, or 0 when the line is no heading.
int headingLevel(const QString &trimmed)
{
    int count = 0;
    while (count < trimmed.size() && trimmed.at(count) == u'#')
        ++count;
    // The size test comes before at(count), which would otherwise read past the end of a line of
    // "#" alone. Seven "#" give 0, so that line is ordinary text.
    if (count < 1 || count > 6 || count >= trimmed.size() || trimmed.at(count) != u' ')
        return 0;
    return count;
}

// One to three ASCII digits followed by ". ": the digits' length, or 0.
int numberedPrefix(const QString &trimmed)
{
    int digits = 0;
    while (digits < trimmed.size() && trimmed.at(digits) >= u'0' && trimmed.at(digits) <= u'9')
        ++digits;
    // The limit keeps a line that opens with a year, such as "2024. ", as text, and the number
    // always fits an int.
    if (digits < 1 || digits > 3)
        return 0;
    if (!trimmed.mid(digits).startsWith(QLatin1String(". ")))
        return 0;
    return digits;
}

// Good for one run, since blocks_ is never cleared. Between lines at most one of table_ and
// paragraph_ holds anything, because adding to one flushes the other; that keeps blocks in text
// order.
class Parser {
public:
    QList<MarkdownBlock> run(const QString &text)
    {
        QString normalized = text;
        // A "\r" is not trimmed as a blank, so "---\r" would not be recognised as a rule.
        normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const QStringList lines = normalized.split(u'\n');
        for (const QString &raw : lines)
            line(raw);
        // An unclosed fence takes everything to the end of the text. The opening fence has already
        // flushed table_ and paragraph_, so the two flushes below add nothing in that case.
        if (inFence_)
            blocks_.append({MarkdownBlock::Code{code_.join(u'\n')}});
        flushTable();
        flushParagraph();
        return blocks_;
    }

private:
    void line(const QString &raw)
    {
        const QString trimmed = trimMarkdownBlanks(raw);
        // Tested before all else, since a fence line is the only thing that ends a code block.
        // Whatever follows the backticks on that line is dropped.
        if (trimmed.startsWith(QLatin1String("```"))) {
            if (inFence_) {
                blocks_.append({MarkdownBlock::Code{code_.join(u'\n')}});
                code_.clear();
                inFence_ = false;
            } else {
                flushTable();
                flushParagraph();
                code_.clear();
                inFence_ = true;
            }
            return;
        }
        // Stands before the blank and marker tests so that empty lines, pipes and "#" stay code;
        // raw rather than trimmed keeps the indentation.
        if (inFence_) {
            code_.append(raw);
            return;
        }
        if (trimmed.isEmpty()) {
            flushTable();
            flushParagraph();
            return;
        }
        if (trimmed.startsWith(u'|')) {
            flushParagraph();
            table_.append(trimmed);
            return;
        }
        // From here on the line is no table row, so a pending table is complete and must be stored
        // before this line's block.
        flushTable();
        // For "## Title" the level is 2 and the text starts at 3, past the space.
        if (const int level = headingLevel(trimmed)) {
            flushParagraph();
            blocks_.append({MarkdownBlock::Heading{level, trimmed.mid(level + 1)}});
            return;
        }
        if (trimmed == QLatin1String("---") || trimmed == QLatin1String("***")) {
            flushParagraph();
            blocks_.append({MarkdownBlock::Rule{}});
            return;
        }
        if (trimmed.startsWith(QLatin1String("- ")) || trimmed.startsWith(QLatin1String("* "))) {
            flushParagraph();
            blocks_.append({MarkdownBlock::Bullet{trimmed.mid(2)}});
            return;
        }
        // Tests the length of the digits, not their value, so "0. x" is still an item. "12. Tea"
        // has 2 digits, and its text starts at 4.
        if (const int digits = numberedPrefix(trimmed)) {
            flushParagraph();
            blocks_.append(
                {MarkdownBlock::Numbered{trimmed.left(digits).toInt(), trimmed.mid(digits + 2)}});
            return;
        }
        if (trimmed.startsWith(QLatin1String("> "))) {
            flushParagraph();
            blocks_.append({MarkdownBlock::Quote{trimmed.mid(2)}});
            return;
        }
        paragraph_.append(trimmed);
    }

    void flushParagraph()
    {
        if (paragraph_.isEmpty())
            return;
        blocks_.append({MarkdownBlock::Paragraph{paragraph_.join(u' ')}});
        paragraph_.clear();
    }

    void flushTable()
    {
        if (table_.isEmpty())
            return;
        blocks_.append(tableBlock(table_));
        table_.clear();
    }

    QList<MarkdownBlock> blocks_;
    QStringList paragraph_;
    QStringList table_;
    QStringList code_;
    bool inFence_ = false;
};

// Serves the preview only; parse() splits at "\n" alone.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

} // namespace

QList<MarkdownBlock> MarkdownBlock::parse(const QString &text)
{
    return Parser().run(text);
}

QString MarkdownBlock::plainPreview(const QString &text)
{
    static const QRegularExpression links(QStringLiteral(R"(\[([^\]]*)\]\([^)]*\))"));
    // Unicode properties: white space and digits of every script count, as in the line rules.
    static const QRegularExpression markers(
        QStringLiteral(R"((?m)^\s*(#{1,6}\s+|[-*+]\s+|\d+[.)]\s+|>\s?))"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression marks(QStringLiteral(R"((\*\*|__|\*|_|`))"));

    // Links go first, so their addresses are gone before marks are stripped. Line breaks stay
    // until the end because the markers are matched at line starts: "# Plan", then "- see
    // [docs](u)" on the next line, gives "Plan see docs".
    QString flat = text;
    flat.replace(links, QStringLiteral("\\1"));
    flat.remove(markers);
    flat.remove(marks);

    QStringList pieces;
    qsizetype start = 0;
    const auto take = [&](qsizetype end) {
        const QString piece = trimMarkdownBlanks(flat.mid(start, end - start));
        if (!piece.isEmpty())
            pieces.append(piece);
    };
    // "\r\n" counts as two breaks; the empty piece between them is dropped by take().
    for (qsizetype i = 0; i < flat.size(); ++i) {
        if (isLineBreak(flat.at(i))) {
            take(i);
            start = i + 1;
        }
    }
    // The last piece has no break after it.
    take(flat.size());
    return pieces.join(u' ');
}

} // namespace tolvane
