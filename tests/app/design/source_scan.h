#pragma once

// Reading the application's sources for numbers and colours that belong in the design system:
// a literal font size (`TLFont::font(13)`), a literal non-zero margin (`setContentsMargins(10, 8,
// 10, 8)`, `QMargins{4, 2, 4, 2}`), a literal colour (`QColor(255, 0, 0)`, `"#FF0000"`,
// `Qt::red`, `TLColor::hex(0xFF0000)`). Comments are not read; zero margins and `Qt::transparent`
// (no colour) are fine. app/design/ and the families' `_style.h` files are where such values
// live, so they are not scanned for them; a style file's type sizes, though, are steps of the
// design's type scale (`TLText::`), never numbers of its own.
//
// A style file's spacing (a member named for a padding, margin, spacing, gap, inset, indent,
// offset or side: `int bulletGap = 7;`, `QMargins insets{TLSpace::s28, 22, ...}`) comes from the
// spacing scale or a role of the design (app/design/metrics.h), never a number of its own.
//
// Four kinds are the design system's own pieces, found in every source outside app/design/
// (style files included): a dialog class of its own (`: public QDialog`, where `TLSheet` is the
// frame), a one-pixel line made by hand (`setFixedHeight(1)`, where `TLRule` is the line), a
// widget given a font by hand (`label->setFont(...)`, where `TLFont::set` gives it one that
// follows the text size; a painter's font is made while drawing and is fine) and a
// translation wrapper (a call of `appText`, `shellText` or `i18n::lookup`, or a function that
// only hands its argument to a family's `tr()`, where the family's `<Family>Text::tr` is the
// lookup). A fifth: a menu or dialog with a loop of its own (`menu.exec(at)`, `QMenu menu(this)`
// on the stack, `QFileDialog::getOpenFileName`, a `QMessageBox` or `QInputDialog`), where the kit
// opens one that goes with its owner (app/design/popup_menu.h, TLSheet, TLConfirmDialog).

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace tolvane::test {

struct SourceFinding {
    QString file;
    int line = 0;
    // "font size", "margin", "colour", "dialog", "hairline", "widget font", "translation
    // wrapper", "type size", "spacing"
    QString kind;
    QString text;
};

// `source` with comments replaced by spaces (line breaks kept, so lines still count), strings
// and character literals left as they are.
inline QString withoutComments(const QString &source)
{
    QString out = source;
    enum class State { code, line, block, string, character } state = State::code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case State::code:
            if (c == u'/' && next == u'/') {
                state = State::line;
                out[i] = u' ';
            } else if (c == u'/' && next == u'*') {
                state = State::block;
                out[i] = u' ';
            } else if (c == u'"') {
                state = State::string;
            } else if (c == u'\'') {
                // A digit separator (1'000) is no character literal.
                const bool separator = i > 0 && out.at(i - 1).isDigit() && next.isDigit();
                if (!separator)
                    state = State::character;
            }
            break;
        case State::line:
            if (c == u'\n')
                state = State::code;
            else
                out[i] = u' ';
            break;
        case State::block:
            if (c == u'*' && next == u'/') {
                out[i] = u' ';
                out[i + 1] = u' ';
                ++i;
                state = State::code;
            } else if (c != u'\n') {
                out[i] = u' ';
            }
            break;
        case State::string:
        case State::character:
            if (c == u'\\')
                ++i;
            else if (c == (state == State::string ? u'"' : u'\''))
                state = State::code;
            break;
        }
    }
    return out;
}

// The text between the parenthesis or brace at `open` and its match.
inline QString bracketed(const QString &text, qsizetype open)
{
    const QChar opening = text.at(open);
    const QChar closing = opening == u'(' ? u')' : u'}';
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text.at(i) == opening)
            ++depth;
        else if (text.at(i) == closing && --depth == 0)
            return text.mid(open + 1, i - open - 1);
    }
    return text.mid(open + 1);
}

// Whether `arguments` hold a number other than zero that is not part of a name (`s12` in
// `TLSpace::s12` is a name).
inline bool hasNonZeroLiteral(const QString &arguments)
{
    static const QRegularExpression number(QStringLiteral(R"((?<![\w.])(\d+(?:\.\d*)?|\.\d+))"));
    for (const QRegularExpressionMatch &match : number.globalMatch(arguments)) {
        if (match.captured(1).toDouble() != 0)
            return true;
    }
    return false;
}

// The design system's pieces made again by hand: a dialog class and a one-pixel line.
inline QList<SourceFinding> scanPieces(const QString &file, const QString &source)
{
    const QString code = withoutComments(source);
    QList<SourceFinding> findings;
    const auto lineOf = [&](qsizetype at) { return int(code.left(at).count(u'\n')) + 1; };
    static const QRegularExpression dialog(
        QStringLiteral(R"(:\s*(?:public|protected|private)?\s*QDialog\b(?!\s*::))"));
    for (const QRegularExpressionMatch &match : dialog.globalMatch(code))
        findings.append({file, lineOf(match.capturedStart()), QStringLiteral("dialog"),
            match.captured().simplified()});
    static const QRegularExpression hairline(
        QStringLiteral(R"(\bsetFixed(?:Height|Width)\s*\(\s*1\s*\))"));
    for (const QRegularExpressionMatch &match : hairline.globalMatch(code))
        findings.append({file, lineOf(match.capturedStart()), QStringLiteral("hairline"),
            match.captured().simplified()});
    static const QRegularExpression widgetFont(
        QStringLiteral(R"((?:\b(\w+)\s*(?:->|\.)\s*|(?<![\w.>:]))setFont\s*\()"));
    for (const QRegularExpressionMatch &match : widgetFont.globalMatch(code)) {
        if (!match.captured(1).contains(QLatin1String("ainter")))
            findings.append({file, lineOf(match.capturedStart()), QStringLiteral("widget font"),
                match.captured().simplified()});
    }
    static const QRegularExpression wrapper(
        QStringLiteral(R"(\b(?:appText|shellText|i18n::lookup)\s*\(|)"
                       R"(\bQString\s+\w+\s*\(\s*const\s+char\s*\*\s*(\w+)\s*\)\s*\{\s*)"
                       R"(return\s+\w+::tr\s*\(\s*\1\s*\)\s*;\s*\})"));
    for (const QRegularExpressionMatch &match : wrapper.globalMatch(code))
        findings.append({file, lineOf(match.capturedStart()), QStringLiteral("translation wrapper"),
            match.captured().simplified()});
    // The program's own loop (`app.exec()`, `QApplication::exec()`) is the one loop.
    static const QRegularExpression loop(
        QStringLiteral(R"(\b(?!app\b)\w+\s*(?:\.|->)\s*exec\s*\(|)"
                       R"(\bQ(?:Menu|Dialog|FileDialog|MessageBox|InputDialog)\s+\w+\s*[({]|)"
                       R"(\bQ(?:FileDialog::get|MessageBox::|InputDialog::get)\w*\s*\()"));
    for (const QRegularExpressionMatch &match : loop.globalMatch(code))
        findings.append({file, lineOf(match.capturedStart()), QStringLiteral("menu loop"),
            match.captured().simplified()});
    return findings;
}

// Whether a style member's name says it is spacing: one of its words (camel case) is a padding,
// margin, spacing, gap, inset, indent, offset or side word. A fraction of a size
// (`glyphInsetFraction`) is not a measure.
inline bool isSpacingName(const QString &name)
{
    static const QRegularExpression notMeasure(
        QStringLiteral("(?:Fraction|Ratio|Factor|Opacity|Scale)$"));
    if (notMeasure.match(name).hasMatch())
        return false;
    static const QRegularExpression word(QStringLiteral("[A-Z]?[a-z]+|[A-Z]+(?![a-z])"));
    static const QStringList spacingWords{"pad", "padding", "margin", "margins", "spacing", "gap",
        "inset", "insets", "indent", "offset", "top", "bottom", "left", "right", "leading",
        "trailing", "above", "below", "between", "space", "under", "over", "before", "after"};
    for (const QRegularExpressionMatch &match : word.globalMatch(name)) {
        if (spacingWords.contains(match.captured().toLower()))
            return true;
    }
    return false;
}

inline QList<SourceFinding> scanSource(const QString &file, const QString &source)
{
    const QString code = withoutComments(source);
    QList<SourceFinding> findings;
    const auto lineOf = [&](qsizetype at) { return int(code.left(at).count(u'\n')) + 1; };
    const auto add = [&](qsizetype at, const char *kind, const QString &text) {
        findings.append({file, lineOf(at), QLatin1String(kind), text.simplified()});
    };

    static const QRegularExpression fontSize(QStringLiteral(
        R"(TLFont::(?:font|mono)\s*\(\s*[\d.]|\bset(?:PointSizeF?|PixelSize)\s*\(\s*[\d.])"));
    for (const QRegularExpressionMatch &match : fontSize.globalMatch(code))
        add(match.capturedStart(), "font size", match.captured());

    static const QRegularExpression margins(
        QStringLiteral(R"(\bsetContentsMargins\s*(\()|\bQMargins(?:F)?\s*(?:\w+\s*)?([({]))"));
    for (const QRegularExpressionMatch &match : margins.globalMatch(code)) {
        const int group = match.capturedStart(1) >= 0 ? 1 : 2;
        const QString arguments = bracketed(code, match.capturedStart(group));
        if (hasNonZeroLiteral(arguments))
            add(match.capturedStart(), "margin", match.captured() + arguments + u')');
    }

    static const QRegularExpression colour(QStringLiteral(
        R"re(\bQColor\s*(?:\w+\s*)?[({]\s*(?:\d|")|\bQColor::fromRgbF?\s*\(\s*\d|)re"
        R"re("#(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})"|)re"
        R"re(\bQt::(?:white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|)re"
        R"re(magenta|darkMagenta|yellow|darkYellow|gray|darkGray|lightGray|color0|color1)\b|)re"
        R"re(\bTLColor::(?:hex|adaptive)\s*\()re"));
    for (const QRegularExpressionMatch &match : colour.globalMatch(code))
        add(match.capturedStart(), "colour", match.captured());
    findings += scanPieces(file, source);
    return findings;
}

// A family's style file: the design system's pieces, a spacing member given as a number, and a
// type size given as a number where it belongs on the type scale (`TLType title{18, ...}`,
// `qreal titleSize = 14`, a literal `TLFont::font(13)`). A symbol's or mark's size is a glyph's,
// not a step of the type scale.
inline QList<SourceFinding> scanStyle(const QString &file, const QString &source)
{
    const QString code = withoutComments(source);
    QList<SourceFinding> findings = scanPieces(file, source);
    const auto lineOf = [&](qsizetype at) { return int(code.left(at).count(u'\n')) + 1; };
    static const QRegularExpression type(
        QStringLiteral(R"(\bTLType\s*(?:\w+\s*)?(?:=\s*)?(?:TLType\s*)?[({]\s*[\d.]|)"
                       R"(TLFont::(?:font|mono)\s*\(\s*[\d.]|)"
                       R"(\b(?:qreal|double|float)\s+(\w*[Ss]ize\w*)\s*(?:=\s*|\{\s*)[\d.])"));
    static const QRegularExpression glyph(
        QStringLiteral("symbol|chevron|check|lock|trophy|dot|^mark|Mark"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch &match : type.globalMatch(code)) {
        if (match.capturedStart(1) >= 0 && glyph.match(match.captured(1)).hasMatch())
            continue;
        findings.append({file, lineOf(match.capturedStart()), QStringLiteral("type size"),
            match.captured().simplified()});
    }
    // A spacing member and its initialiser, up to the end of its declaration.
    static const QRegularExpression spacing(QStringLiteral(
        R"(\b(?:int|qreal|double|float|QMarginsF?)\s+(\w+)\s*(?:=|(?=\{))([^;]*);)"));
    for (const QRegularExpressionMatch &match : spacing.globalMatch(code)) {
        if (isSpacingName(match.captured(1)) && hasNonZeroLiteral(match.captured(2)))
            findings.append({file, lineOf(match.capturedStart()), QStringLiteral("spacing"),
                match.captured().simplified()});
    }
    return findings;
}

// Every source under `root`'s app/ and widget/ folders but app/design/; the `*_style.h` files
// for their spacing, their type sizes and the design system's pieces.
inline QList<SourceFinding> scanTree(const QString &root)
{
    QList<SourceFinding> findings;
    for (const char *folder : {"app", "widget"}) {
        QDirIterator files(root + u'/' + QLatin1String(folder), {"*.h", "*.cpp"}, QDir::Files,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = path.mid(root.size() + 1);
            if (relative.startsWith(QLatin1String("app/design/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(file.readAll());
            findings += relative.endsWith(QLatin1String("_style.h")) ? scanStyle(relative, source)
                                                                     : scanSource(relative, source);
        }
    }
    return findings;
}

} // namespace tolvane::test
