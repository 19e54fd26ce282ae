#include "app/markdown/inline_markdown.h"

#include "core/services/format.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <array>

namespace tolvane {

namespace {

enum class InlineMark { strongOn, strongOff, emphasisOn, emphasisOff };

// One piece of the text while it is read. Delimiter runs ("*", "__") keep the marks they turned
// into: closing marks sit before what is left of the run, opening marks after it.
struct InlineNode {
    enum class Kind { text, delimiter, code, linkOpen, linkClose };
    Kind kind = Kind::text;
    QString text; // text and code: the content; linkOpen: the destination
    QChar delimiter;
    int count = 0;    // characters of the run not yet used as marks
    int original = 0; // the run's length as typed
    bool canOpen = false;
    bool canClose = false;
    QList<InlineMark> opens;
    QList<InlineMark> closes;
    // Delimiter runs that may still pair form a list in text order through these node indices
    // (-1 at either end), so taking one out costs the same wherever it is.
    qsizetype previousDelimiter = -1;
    qsizetype nextDelimiter = -1;
};

InlineNode inlineNode(InlineNode::Kind kind, const QString &text = QString())
{
    InlineNode node;
    node.kind = kind;
    node.text = text;
    return node;
}

// How deep parentheses may nest in a link destination. Each unclosed "(" keeps every destination
// scan that started before it running; the limit bounds how many scans cover any character.
constexpr int inlineDestinationDepth = 32;

bool inlineIsPunctuation(QChar c)
{
    return c.isPunct() || c.isSymbol();
}

bool inlineIsAsciiPunctuation(QChar c)
{
    return c.unicode() < 128 && c.isPrint() && !c.isLetterOrNumber() && !c.isSpace();
}

class InlineReader {
public:
    explicit InlineReader(const QString &text) : text_(text) { }

    QList<InlineRun> read()
    {
        const qsizetype n = text_.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = text_.at(i);
            if (c == u'\\' && i + 1 < n && inlineIsAsciiPunctuation(text_.at(i + 1))) {
                appendText(text_.mid(i + 1, 1));
                i += 2;
            } else if (c == u'`') {
                i = readCode(i);
            } else if (c == u'*' || c == u'_') {
                i = readDelimiter(i);
            } else if (c == u'<') {
                i = readAutolink(i);
            } else if (c == u'[') {
                nodes_.append(inlineNode(InlineNode::Kind::text, QStringLiteral("[")));
                brackets_.append(nodes_.size() - 1);
                ++i;
            } else if (c == u']') {
                i = closeBracket(i);
            } else {
                appendText(QString(c));
                ++i;
            }
        }
        processEmphasis(-1);
        return flatten();
    }

private:
    void appendText(const QString &text)
    {
        // Brackets stay nodes of their own: a link may turn them into its ends.
        if (!nodes_.isEmpty() && nodes_.last().kind == InlineNode::Kind::text
            && (brackets_.isEmpty() || brackets_.last() != nodes_.size() - 1))
            nodes_.last().text += text;
        else
            nodes_.append(inlineNode(InlineNode::Kind::text, text));
    }

    // Where each run of backticks starts, by its length, in text order; found in one pass the
    // first time a code span is read. Runs begin after a character that is no backtick.
    void findBacktickRuns()
    {
        const qsizetype n = text_.size();
        for (qsizetype j = 0; j < n;) {
            if (text_.at(j) != u'`') {
                ++j;
                continue;
            }
            qsizetype run = 0;
            while (j + run < n && text_.at(j + run) == u'`')
                ++run;
            backtickRuns_[run].starts.append(j);
            j += run;
        }
        backtickRunsFound_ = true;
    }

    qsizetype readCode(qsizetype start)
    {
        const qsizetype n = text_.size();
        qsizetype run = 0;
        while (start + run < n && text_.at(start + run) == u'`')
            ++run;
        if (!backtickRunsFound_)
            findBacktickRuns();
        // The first run of the same length after this one closes the span. Spans are read in text
        // order, so each length's list is walked once in all.
        BacktickRuns &same = backtickRuns_[run];
        while (same.next < same.starts.size() && same.starts[same.next] < start + run)
            ++same.next;
        if (same.next < same.starts.size()) {
            const qsizetype j = same.starts[same.next];
            QString content = text_.mid(start + run, j - start - run);
            // One space on each side is padding, unless the span is spaces only.
            if (content.size() >= 2 && content.front() == u' ' && content.back() == u' '
                && !content.trimmed().isEmpty())
                content = content.mid(1, content.size() - 2);
            nodes_.append(inlineNode(InlineNode::Kind::code, content));
            return j + run;
        }
        appendText(text_.mid(start, run));
        return start + run;
    }

    qsizetype readDelimiter(qsizetype start)
    {
        const qsizetype n = text_.size();
        const QChar c = text_.at(start);
        qsizetype run = 0;
        while (start + run < n && text_.at(start + run) == c)
            ++run;
        // The ends of the text count as white space.
        const QChar before = start > 0 ? text_.at(start - 1) : QChar(u' ');
        const QChar after = start + run < n ? text_.at(start + run) : QChar(u' ');
        const bool leftFlanking = !after.isSpace()
            && (!inlineIsPunctuation(after) || before.isSpace() || inlineIsPunctuation(before));
        const bool rightFlanking = !before.isSpace()
            && (!inlineIsPunctuation(before) || after.isSpace() || inlineIsPunctuation(after));
        InlineNode node;
        node.kind = InlineNode::Kind::delimiter;
        node.delimiter = c;
        node.count = node.original = static_cast<int>(run);
        if (c == u'*') {
            node.canOpen = leftFlanking;
            node.canClose = rightFlanking;
        } else {
            // Underscores inside a word are text ("snake_case_name").
            node.canOpen = leftFlanking && (!rightFlanking || inlineIsPunctuation(before));
            node.canClose = rightFlanking && (!leftFlanking || inlineIsPunctuation(after));
        }
        node.previousDelimiter = lastDelimiter_;
        nodes_.append(node);
        const qsizetype index = nodes_.size() - 1;
        if (lastDelimiter_ >= 0)
            nodes_[lastDelimiter_].nextDelimiter = index;
        lastDelimiter_ = index;
        return start + run;
    }

    qsizetype readAutolink(qsizetype start)
    {
        static const QRegularExpression autolink(
            QStringLiteral("<([A-Za-z][A-Za-z0-9+.\\-]{1,31}:[^\\s<>\\x00-\\x1F]*)>"));
        const QRegularExpressionMatch match = autolink.match(text_, start,
            QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            appendText(QStringLiteral("<"));
            return start + 1;
        }
        const QString address = match.captured(1);
        nodes_.append(inlineNode(InlineNode::Kind::linkOpen, address));
        nodes_.append(inlineNode(InlineNode::Kind::text, address));
        nodes_.append(inlineNode(InlineNode::Kind::linkClose));
        return start + match.capturedLength(0);
    }

    qsizetype skipSpace(qsizetype i) const
    {
        while (i < text_.size() && text_.at(i).isSpace())
            ++i;
        return i;
    }

    static QString unescaped(const QString &text)
    {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'\\' && i + 1 < text.size()
                && inlineIsAsciiPunctuation(text.at(i + 1)))
                ++i;
            out += text.at(i);
        }
        return out;
    }

    // "(destination "title")" right after "]": the destination and the position after ")".
    std::optional<std::pair<QString, qsizetype>> readDestination(qsizetype i) const
    {
        const qsizetype n = text_.size();
        if (i >= n || text_.at(i) != u'(')
            return std::nullopt;
        i = skipSpace(i + 1);
        QString destination;
        if (i < n && text_.at(i) == u'<') {
            qsizetype j = i + 1;
            while (j < n && text_.at(j) != u'>' && text_.at(j) != u'<' && text_.at(j) != u'\n') {
                if (text_.at(j) == u'\\' && j + 1 < n)
                    ++j;
                ++j;
            }
            if (j >= n || text_.at(j) != u'>')
                return std::nullopt;
            destination = text_.mid(i + 1, j - i - 1);
            i = j + 1;
        } else {
            qsizetype j = i;
            int depth = 0;
            while (j < n) {
                const QChar c = text_.at(j);
                // Spaces and control characters end it; ASCII is told without a table lookup.
                const char16_t unit = c.unicode();
                if (unit <= 0x20 || unit == 0x7F
                    || (unit >= 0x80 && (c.isSpace() || c.category() == QChar::Other_Control)))
                    break;
                if (c == u'\\' && j + 1 < n && inlineIsAsciiPunctuation(text_.at(j + 1))) {
                    j += 2;
                    continue;
                }
                if (c == u'(' && ++depth > inlineDestinationDepth)
                    return std::nullopt;
                if (c == u')') {
                    if (depth == 0)
                        break;
                    --depth;
                }
                ++j;
            }
            if (depth != 0)
                return std::nullopt;
            destination = text_.mid(i, j - i);
            i = j;
        }
        const qsizetype afterDestination = i;
        i = skipSpace(i);
        if (i < n && i > afterDestination
            && (text_.at(i) == u'"' || text_.at(i) == u'\'' || text_.at(i) == u'(')) {
            const bool parenthesised = text_.at(i) == u'(';
            const QChar close = parenthesised ? QChar(u')') : text_.at(i);
            qsizetype j = i + 1;
            while (j < n && text_.at(j) != close) {
                // A parenthesised title holds no unescaped "(": the next link's destination
                // starts there, and a title read on past it would rescan that link's text.
                if (parenthesised && text_.at(j) == u'(')
                    return std::nullopt;
                if (text_.at(j) == u'\\' && j + 1 < n)
                    ++j;
                ++j;
            }
            if (j >= n)
                return std::nullopt;
            i = skipSpace(j + 1);
        }
        if (i >= n || text_.at(i) != u')')
            return std::nullopt;
        return std::pair{unescaped(destination), i + 1};
    }

    qsizetype closeBracket(qsizetype at)
    {
        if (brackets_.isEmpty()) {
            appendText(QStringLiteral("]"));
            return at + 1;
        }
        const bool active = brackets_.size() > inactiveBrackets_;
        const qsizetype opener = brackets_.takeLast();
        inactiveBrackets_ = std::min(inactiveBrackets_, brackets_.size());
        const auto destination = active ? readDestination(at + 1) : std::nullopt;
        if (!destination) {
            appendText(QStringLiteral("]"));
            return at + 1;
        }
        nodes_[opener] = inlineNode(InlineNode::Kind::linkOpen, destination->first);
        processEmphasis(opener);
        nodes_.append(inlineNode(InlineNode::Kind::linkClose));
        // No link inside a link: the brackets before this one are text from now on.
        inactiveBrackets_ = brackets_.size();
        return destination->second;
    }

    void removeDelimiter(qsizetype index)
    {
        InlineNode &node = nodes_[index];
        if (node.previousDelimiter >= 0)
            nodes_[node.previousDelimiter].nextDelimiter = node.nextDelimiter;
        if (node.nextDelimiter >= 0)
            nodes_[node.nextDelimiter].previousDelimiter = node.previousDelimiter;
        else
            lastDelimiter_ = node.previousDelimiter;
        node.previousDelimiter = node.nextDelimiter = -1;
    }

    // Pairs the delimiter runs after node `after` (all when -1), then forgets them.
    void processEmphasis(qsizetype after)
    {
        // The runs after `after` are the list's tail; each is passed here once before it goes.
        qsizetype first = -1;
        for (qsizetype d = lastDelimiter_; d > after; d = nodes_[d].previousDelimiter)
            first = d;
        // Per kind of closer, the node at or below which no opener was found: later closers of
        // that kind need not look there again, which keeps long runs of delimiters linear.
        // Kinds: the delimiter, whether the closer can open, its length modulo 3.
        std::array<qsizetype, 12> openersBottom;
        openersBottom.fill(after);
        qsizetype ci = first;
        while (ci >= 0) {
            InlineNode &closer = nodes_[ci];
            if (!closer.canClose) {
                ci = closer.nextDelimiter;
                continue;
            }
            const size_t kind = (closer.delimiter == u'*' ? 0 : 6) + (closer.canOpen ? 0 : 3)
                + size_t(closer.original % 3);
            const qsizetype floor = std::max(openersBottom[kind], after);
            qsizetype found = -1;
            for (qsizetype oi = closer.previousDelimiter; oi > floor;
                 oi = nodes_[oi].previousDelimiter) {
                const InlineNode &opener = nodes_[oi];
                if (opener.delimiter != closer.delimiter || !opener.canOpen)
                    continue;
                const bool oddMatch = (opener.canClose || closer.canOpen)
                    && (opener.original + closer.original) % 3 == 0
                    && !(opener.original % 3 == 0 && closer.original % 3 == 0);
                if (!oddMatch) {
                    found = oi;
                    break;
                }
            }
            if (found < 0) {
                openersBottom[kind]
                    = closer.previousDelimiter >= 0 ? closer.previousDelimiter : after;
                const qsizetype next = closer.nextDelimiter;
                if (!closer.canOpen)
                    removeDelimiter(ci);
                ci = next;
                continue;
            }
            InlineNode &opener = nodes_[found];
            const int use = opener.count >= 2 && closer.count >= 2 ? 2 : 1;
            opener.count -= use;
            closer.count -= use;
            opener.opens.prepend(use == 2 ? InlineMark::strongOn : InlineMark::emphasisOn);
            closer.closes.append(use == 2 ? InlineMark::strongOff : InlineMark::emphasisOff);
            // Runs between the pair can no longer pair: they stay text.
            while (opener.nextDelimiter != ci)
                removeDelimiter(opener.nextDelimiter);
            if (opener.count == 0)
                removeDelimiter(found);
            if (closer.count == 0) {
                const qsizetype next = closer.nextDelimiter;
                removeDelimiter(ci);
                ci = next;
            }
        }
        // Forget the runs after `after`: unlink the tail in one step.
        qsizetype keep = lastDelimiter_;
        while (keep > after)
            keep = nodes_[keep].previousDelimiter;
        if (keep >= 0)
            nodes_[keep].nextDelimiter = -1;
        lastDelimiter_ = keep;
    }

    QList<InlineRun> flatten() const
    {
        QList<InlineRun> runs;
        int strong = 0;
        int emphasis = 0;
        std::optional<QString> link;
        const auto add = [&](const QString &text, bool code) {
            if (text.isEmpty())
                return;
            InlineRun run{text, strong > 0, emphasis > 0, code, link};
            if (!runs.isEmpty()) {
                InlineRun &last = runs.last();
                if (last.strong == run.strong && last.emphasis == run.emphasis
                    && last.code == run.code && last.link == run.link) {
                    last.text += text;
                    return;
                }
            }
            runs.append(run);
        };
        const auto apply = [&](InlineMark mark) {
            switch (mark) {
            case InlineMark::strongOn:
                ++strong;
                break;
            case InlineMark::strongOff:
                --strong;
                break;
            case InlineMark::emphasisOn:
                ++emphasis;
                break;
            case InlineMark::emphasisOff:
                --emphasis;
                break;
            }
        };
        for (const InlineNode &node : nodes_) {
            switch (node.kind) {
            case InlineNode::Kind::text:
                add(node.text, false);
                break;
            case InlineNode::Kind::code:
                add(node.text, true);
                break;
            case InlineNode::Kind::linkOpen:
                link = node.text;
                break;
            case InlineNode::Kind::linkClose:
                link.reset();
                break;
            case InlineNode::Kind::delimiter:
                for (InlineMark mark : node.closes)
                    apply(mark);
                add(QString(node.count, node.delimiter), false);
                for (InlineMark mark : node.opens)
                    apply(mark);
                break;
            }
        }
        return runs;
    }

    struct BacktickRuns {
        QList<qsizetype> starts;
        qsizetype next = 0; // the first start not yet passed
    };

    const QString &text_;
    QList<InlineNode> nodes_;
    qsizetype lastDelimiter_ = -1; // the last run that may still pair
    // Node indices of the "[" not yet closed; the first `inactiveBrackets_` of them can no longer
    // start a link (a link closed after them).
    QList<qsizetype> brackets_;
    qsizetype inactiveBrackets_ = 0;
    QHash<qsizetype, BacktickRuns> backtickRuns_;
    bool backtickRunsFound_ = false;
};

QString inlineCssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

} // namespace

std::optional<QList<InlineRun>> readInline(const QString &text)
{
    if (!text.isValidUtf16())
        return std::nullopt;
    return InlineReader(text).read();
}

QString inlineHtml(const QList<InlineRun> &runs, const InlineLook &look)
{
    QString family = look.codeFamily;
    family.remove(u'\'').remove(u'"').remove(u';');
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap\">");
    for (const InlineRun &run : runs) {
        QString text = run.text.toHtmlEscaped();
        if (run.code)
            text = QStringLiteral("<span style=\"font-family: '%1'; background-color: %2\">")
                       .arg(family.toHtmlEscaped(), inlineCssColor(look.codeBackground))
                + text + QStringLiteral("</span>");
        if (run.emphasis)
            text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
        if (run.strong)
            text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
        // Only web addresses become anchors; any other destination is shown as its text.
        if (const auto url = ExternalLink::web(run.link))
            text = QStringLiteral("<a href=\"%1\" style=\"color: %2\">")
                       .arg(url->toString(QUrl::FullyEncoded).toHtmlEscaped(),
                           inlineCssColor(look.link))
                + text + QStringLiteral("</a>");
        html += text;
    }
    html += QStringLiteral("</span>");
    return html;
}

} // namespace tolvane
