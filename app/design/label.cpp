#include "app/design/label.h"

#include "app/design/accessibility.h"
#include "app/design/appearance.h"
#include "app/design/elide.h"
#include "app/design/font.h"
#include "app/design/painting.h"
#include "app/design/popup_menu.h"
#include "app/design/read_caret.h"
#include "app/design/text_units.h"
#include "app/design/texts.h"
#include "app/design/word_lines.h"
#include "core/util/graphemes.h"

#include <QtCore/QEvent>
#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtGui/QTextLayout>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane {

namespace {

// The label's text colour for its current scheme; sets the palette only on a change, so the
// palette change it causes ends here.
void setTextColor(QLabel &label, const QColor &color)
{
    if (label.palette().color(QPalette::WindowText) == color)
        return;
    // Only the text colour is the label's own; every other role keeps following its parent.
    QPalette own;
    own.setColor(QPalette::WindowText, color);
    label.setPalette(own);
}

// A window that was never shown gets no palette events: follow the desktop's scheme directly.
template <typename Sync> void followScheme(QLabel *label, Sync sync)
{
    QObject::connect(&TLAppearance::instance(), &TLAppearance::schemeChanged, label, sync);
}

bool mayChangeScheme(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
        return true;
    default:
        return false;
    }
}

// A text up to this long, without a line break, is drawn as any label draws it.
constexpr qsizetype plainChars = 1024;
// The most a one-line label asks for: wider than any window, and only as much of a long value is
// measured as this needs.
constexpr int oneLineCap = 16'384;

bool breaksLine(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x0B:   // line tabulation
    case 0x0C:   // form feed
    case 0x85:   // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// As much of `text` as a line `width` wide can show from its start (or its end, or both), a piece
// found by doubling: a long value is measured only as far as the width reaches, and a run of
// characters without width (zero-width spaces) only as far as a line could hold. `cut` tells
// whether the piece left something out.
QString oneLinePiece(
    const QString &value, const QFont &font, int width, Qt::TextElideMode mode, bool *cut)
{
    *cut = false;
    // Characters that draw nothing would fill no width: measured, they are shaped for nothing.
    const QString text = TLBoundedText::quiet(value);
    // Never more than the bound of any label, however wide: a middle piece is two halves.
    const qsizetype most = std::min(TLBoundedText::maxChars,
        std::max<qsizetype>(plainChars, 4 * qsizetype(std::max(width, 0))));
    const qsizetype piece = mode == Qt::ElideMiddle ? most / 2 : most;
    // From a start a narrow row fills: what is measured here is elided again after.
    for (qsizetype length = 64;; length = std::min(2 * length, piece)) {
        if (2 * length >= text.size() && value.size() <= most)
            return tlOneLineText(text);
        const QString start = tlOneLineText(TLBoundedText::prefix(text, length));
        const QString end = tlOneLineText(text.right(length));
        const bool wide = mode == Qt::ElideLeft ? tlTextWidth(font, end) > width
            : mode == Qt::ElideMiddle
            ? tlTextWidth(font, start) > width && tlTextWidth(font, end) > width
            : tlTextWidth(font, start) > width;
        if (!wide && length < piece)
            continue;
        *cut = true;
        switch (mode) {
        case Qt::ElideLeft:
            return end;
        case Qt::ElideMiddle:
            return start + end;
        default:
            return start;
        }
    }
}

QString withLayoutBreaks(QString laid)
{
    laid = TLElide::drawable(std::move(laid));
    for (qsizetype i = 0; i < laid.size(); ++i) {
        if (!breaksLine(laid[i]))
            continue;
        if (laid[i] == u'\r' && i + 1 < laid.size() && laid[i + 1] == u'\n') {
            laid[i] = QChar(0x200B);
            ++i;
        }
        laid[i] = QChar::LineSeparator;
    }
    return laid;
}

// `text` with a break opportunity (a zero-width space) after each character of a word longer
// than a short line, so rich text, which wraps only between words, wraps such a word anywhere
// instead of holding its label as wide as the word.
QString breakableWords(const QString &text)
{
    constexpr qsizetype longWord = 24;
    QString out;
    qsizetype wordStart = 0;
    bool changed = false;
    const auto flush = [&](qsizetype end) {
        const QString word = text.sliced(wordStart, end - wordStart);
        if (word.size() <= longWord) {
            out += word;
            return;
        }
        const QList<qsizetype> characters = Graphemes::boundaries(word);
        for (qsizetype i = 1; i < characters.size(); ++i) {
            out += word.sliced(characters[i - 1], characters[i] - characters[i - 1]);
            if (characters[i] < word.size())
                out += QChar(0x200B);
        }
        changed = true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSpace()) {
            flush(i);
            out += text[i];
            wordStart = i + 1;
        }
    }
    flush(text.size());
    return changed ? out : text;
}

// Whether `text` opens a directional embedding, override or isolate.
bool opensDirection(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2068);
    });
}

// An elided line whose kept part opens a direction (an override, an embedding) would draw the
// "…" inside it, where it no longer ends what shows: each part is closed in an isolate of its
// own, so the "…" stands where the text was cut.
QString closedBeforeEllipsis(const QString &shown, Qt::TextElideMode mode)
{
    if (!opensDirection(shown))
        return shown;
    const QChar mark(TLBoundedText::ellipsis);
    qsizetype at = -1;
    if (mode == Qt::ElideRight) {
        at = shown.lastIndexOf(mark);
    } else if (mode == Qt::ElideLeft) {
        at = shown.indexOf(mark);
    } else {
        for (qsizetype i = shown.indexOf(mark); i >= 0; i = shown.indexOf(mark, i + 1)) {
            if (at < 0 || std::abs(i - shown.size() / 2) < std::abs(at - shown.size() / 2))
                at = i;
        }
    }
    if (at < 0)
        return shown;
    const auto isolated = [](const QString &part) {
        return opensDirection(part) ? QChar(0x2068) + part + QChar(0x2069) : part;
    };
    return isolated(shown.left(at)) + mark + isolated(shown.mid(at + 1));
}

} // namespace

// A text Qt lays out holds no paragraph laid out in pieces.
static_assert(TLBoundedText::readChars <= TLWordLines::longestParagraph);

namespace TLBoundedText {

QString prefix(const QString &text, qsizetype length)
{
    if (length >= text.size())
        return text;
    if (length <= 0)
        return {};
    // Whether `length` is a boundary depends on the characters on either side of it only: the
    // boundaries of a little more than the prefix are those of the text.
    const QList<qsizetype> bounds = Graphemes::boundaries(text.left(length + 2));
    const auto after = std::upper_bound(bounds.cbegin(), bounds.cend(), length);
    qsizetype at = after == bounds.cbegin() ? 0 : *(after - 1);
    if (at == 0) {
        // One character longer than `length`: cut inside it, but between code points.
        at = length;
        if (text[at - 1].isHighSurrogate() && text[at].isLowSurrogate())
            ++at;
    }
    return text.left(at);
}

QString quiet(const QString &text)
{
    // Those that draw nothing and take no room: zero-width space, non-joiner and joiner, word
    // joiner and the zero-width no-break space. Each run keeps its ends, so what joins or breaks
    // on either side of it still does.
    const auto silent = [](QChar c) {
        const char16_t unit = c.unicode();
        return (unit >= 0x200B && unit <= 0x200D) || unit == 0x2060 || unit == 0xFEFF;
    };
    constexpr qsizetype kept = 2;
    QString quieted;
    qsizetype copied = 0;
    for (qsizetype at = 0; at < text.size();) {
        if (!silent(text[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && silent(text[end]))
            ++end;
        if (end - at > 2 * kept) {
            quieted.append(QStringView(text).sliced(copied, at + kept - copied));
            copied = end - kept;
        }
        at = end;
    }
    if (copied == 0)
        return text;
    quieted.append(QStringView(text).sliced(copied));
    return quieted;
}

QString laidOut(const QString &text, qsizetype chars, int lines, bool *cut)
{
    qsizetype end = std::min(text.size(), chars);
    int count = 1;
    for (qsizetype i = 0; i < end; ++i) {
        if (!breaksLine(text[i]))
            continue;
        if (++count > lines) {
            end = i;
            break;
        }
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    if (cut)
        *cut = end < text.size();
    if (end >= text.size())
        return text;
    return quiet(prefix(text, end)) + QChar(ellipsis);
}

QString capped(const QString &text)
{
    if (text.size() <= maxChars)
        return TLElide::drawable(quiet(text));
    return TLElide::drawable(quiet(prefix(text, maxChars)) + QChar(ellipsis));
}

QString elided(const QFontMetrics &metrics, const QString &text, int width)
{
    // A start already wider than the room elides to what all of the text would: the cut and its
    // "…" fall inside it.
    for (qsizetype length = 64; length < std::min(text.size(), maxChars); length *= 4) {
        const QString start = TLElide::drawable(quiet(prefix(text, length)));
        if (metrics.horizontalAdvance(start) > width)
            return metrics.elidedText(start, Qt::ElideRight, width);
    }
    return metrics.elidedText(capped(text), Qt::ElideRight, width);
}

int lineWidth(const QFont &font, const QString &text, int cap)
{
    if (text.size() <= 256)
        return std::min(tlTextWidth(font, text), cap);
    if (const QString quieted = quiet(prefix(text, maxChars)); quieted.size() < text.size())
        return lineWidth(font, quieted, cap);
    // A piece at a time, each measured once, until the cap is reached: past the first the widths
    // are summed, which leaves out only the kerning and joining across a cut.
    const qsizetype end = std::min(text.size(), maxChars);
    const QFontMetricsF metrics(font);
    qreal width = 0;
    qsizetype from = 0;
    for (qsizetype length = 256; from < end; length *= 2) {
        // Ending at a character boundary, as a cut of the whole text would.
        const QString piece = prefix(
            text.sliced(from, std::min(end + 2, text.size()) - from), std::min(length, end - from));
        if (piece.isEmpty())
            break;
        width += metrics.horizontalAdvance(TLElide::drawable(piece));
        if (std::ceil(width) >= cap)
            return cap;
        from += piece.size();
    }
    return std::min(int(std::ceil(width)), cap);
}

int hintHeight(const QWidget &widget, int oneLine)
{
    return widget.testAttribute(Qt::WA_Resized) ? widget.heightForWidth(widget.width()) : oneLine;
}

int hintWidth(const QFont &font, const QString &text)
{
    const int cap = 80 * QFontMetrics(font).averageCharWidth();
    int widest = 0;
    for (qsizetype from = 0; from <= text.size() && widest < cap;) {
        qsizetype end = from;
        while (end < text.size() && !breaksLine(text[end]))
            ++end;
        widest = std::max(widest, lineWidth(font, text.sliced(from, end - from), cap));
        from = end + 1;
    }
    return widest;
}

} // namespace TLBoundedText

QString tlWithLayoutBreaks(QString text)
{
    return withLayoutBreaks(std::move(text));
}

void tlDrawWordLines(QLabel &label, TLWordLines &words, const QRect &room, const QRect &clip,
    std::pair<qsizetype, qsizetype> selected)
{
    QPainter painter(&label);
    painter.setPen(label.palette().color(
        label.isEnabled() ? QPalette::Active : QPalette::Disabled, label.foregroundRole()));
    QTextCharFormat highlighted;
    highlighted.setBackground(label.palette().brush(QPalette::Highlight));
    highlighted.setForeground(label.palette().brush(QPalette::HighlightedText));
    words.standsIn(std::max(1, room.width()), room.height());
    const TLWordLines::Selected part{&highlighted, selected.first, selected.second};
    words.draw(painter, room.topLeft(), std::max(1, room.width()), QRectF(clip),
        selected.second > selected.first ? &part : nullptr);
}

QString tlOneLineText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : text) {
        // A tab too: Qt draws it to its tab stop but measures it as one character, which would
        // cut a value that has its room.
        if (breaksLine(c) || c == u'\t')
            c = u' ';
    }
    return TLElide::drawable(std::move(text));
}

TLLabel::TLLabel(
    const QString &text, const TLScaledFont &font, const TLColor &color, QWidget *parent)
    : QLabel(parent), color_(color)
{
    setTextFormat(Qt::PlainText);
    // Plain text holds no links: Qt's text control, which a label taking focus keeps, would lay
    // the whole text out at the first press only to find none.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setText(text);
    TLFont::set(this, font);
    // Its own colour role: inside a button a label would otherwise inherit the button's text
    // role, which the token never reaches.
    setForegroundRole(QPalette::WindowText);
    syncColor();
    followScheme(this, [this] { syncColor(); });
}

TLLabel::~TLLabel() = default;

bool TLLabel::isPlain() const
{
    keepLinesFor({text(), font(), alignment()});
    if (!plain_) {
        const QString &own = text();
        plain_ = own.size() <= plainChars && std::none_of(own.begin(), own.end(), breaksLine)
            && !holdsVariants();
    }
    return *plain_;
}

QSize TLLabel::oneLineHint() const
{
    keepLinesFor({text(), font(), alignment()});
    if (oneLineHint_ < 0)
        // No more of a long text is measured than the bound of characters (lineWidth).
        oneLineHint_ = TLBoundedText::lineWidth(font(),
            tlOneLineText(TLBoundedText::prefix(text(), TLBoundedText::maxChars + 1)), oneLineCap);
    const QMargins margins = contentsMargins();
    return QSize(
        oneLineHint_ + 2 * margin() + margins.left() + margins.right() + std::max(0, indent()),
        fontMetrics().height() + 2 * margin() + margins.top() + margins.bottom());
}

const TLLabel::OneLine &TLLabel::oneLineAt(int width) const
{
    keepLinesFor({text(), font(), alignment()});
    if (shownLineWidth_ == width)
        return shownLine_;
    shownLineWidth_ = width;
    shownLine_ = {};
    if (isPlain() && elideMode_ == Qt::ElideNone)
        return shownLine_;
    shownLine_.plain = false;
    bool cut = false;
    const QString line = oneLinePiece(text(), font(), width, elideMode_, &cut);
    if (elideMode_ == Qt::ElideNone) {
        shownLine_.shown = line;
        return shownLine_;
    }
    const QFontMetrics metrics = fontMetrics();
    QString shown = metrics.elidedText(line, elideMode_, width);
    // Qt's eliding can keep a few pixels more than the room (its measure of the "…" beside the
    // letter before it is not the drawn one), which would cut the "…": asked again for less
    // until what is drawn fits.
    for (int room = width; shown != line && room > 0;) {
        const int over = metrics.horizontalAdvance(shown) - width;
        if (over <= 0)
            break;
        room -= over;
        shown = metrics.elidedText(line, elideMode_, room);
    }
    if (cut && shown == line) {
        // The piece fits, and yet the text goes on (characters without width): "…" says so.
        const QString ellipsis = QStringLiteral("\u2026");
        const int room = width - metrics.horizontalAdvance(ellipsis);
        shown = metrics.elidedText(line, elideMode_, room);
        if (shown == line) {
            if (elideMode_ == Qt::ElideLeft)
                shown = ellipsis + line;
            else if (elideMode_ == Qt::ElideMiddle)
                shown = line.left(line.size() / 2) + ellipsis + line.mid(line.size() / 2);
            else
                shown = line + ellipsis;
        }
    }
    shownLine_.shown = closedBeforeEllipsis(shown, elideMode_);
    return shownLine_;
}

void TLLabel::setOneLine(bool oneLine)
{
    oneLine_ = oneLine;
    shownLineWidth_ = -1;
    updateGeometry();
    update();
}

QSize TLLabel::sizeHint() const
{
    if (isOneLine() && !breaksWords_ && !isPlain())
        return oneLineHint();
    if (laysOwnLines()) {
        // Its whole text on one line, as a wrapping label's is (below), capped alike.
        const QString &laid = laidText();
        if (oneLineWidth_ < 0)
            oneLineWidth_ = TLBoundedText::lineWidth(
                font(), withLayoutBreaks(laid), 80 * fontMetrics().averageCharWidth());
        const QMargins margins = contentsMargins();
        const int frame = 2 * margin() + margins.left() + margins.right();
        if (pastBound() || isLong()) {
            return QSize(oneLineWidth_ + frame,
                TLBoundedText::hintHeight(*this,
                    fontMetrics().height() + 2 * margin() + margins.top() + margins.bottom()));
        }
        return QSize(oneLineWidth_ + frame, heightForWidth(oneLineWidth_ + frame));
    }
    const QSize hint = QLabel::sizeHint();
    if (!wordWrap() || text().contains(u'\n'))
        return hint;
    // Qt's hint for a wrapping label narrows a short text to a fraction of a line, so a name
    // that fits one line would wrap wherever a layout gives the label its hint. A text that fits
    // a line of 80 characters asks for that one line.
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    const int line = metrics.horizontalAdvance(text()) + 1 + 2 * margin() + margins.left()
        + margins.right() + std::max(0, indent());
    if (line > 80 * metrics.averageCharWidth() || line <= hint.width())
        return hint;
    return QSize(line, heightForWidth(line));
}

void TLLabel::setElideMode(Qt::TextElideMode mode)
{
    elideMode_ = mode;
    shownLineWidth_ = -1;
    setProperty(TLElide::property, mode != Qt::ElideNone);
    updateGeometry();
    update();
}

QSize TLLabel::minimumSizeHint() const
{
    if (laysOwnLines()) {
        // A line holds at least its widest character; the height follows the width given.
        const QMargins margins = contentsMargins();
        const int width
            = fontMetrics().maxWidth() + 2 * margin() + margins.left() + margins.right();
        return QSize(
            width, fontMetrics().height() + 2 * margin() + margins.top() + margins.bottom());
    }
    // A one-line label's text on one line: a long value is not laid out whole for it.
    QSize hint = isOneLine() && !isPlain() ? oneLineHint() : QLabel::minimumSizeHint();
    if (elideMode_ == Qt::ElideNone)
        return hint;
    const QMargins margins = contentsMargins();
    hint.setWidth(tlTextWidth(font(), QStringLiteral("\u2026")) + 2 * margin() + margins.left()
        + margins.right());
    return hint;
}

QString TLLabel::shownText() const
{
    if (!isOneLine()) {
        if (TLWordLines *words = wordLines(textRoom().width()))
            return words->text();
        return laysOwnLines() ? lines(textRoom().width()).text() : text();
    }
    const OneLine &line = oneLineAt(textRoom().width());
    return line.plain ? text() : line.shown;
}

int TLLabel::shownLineCount() const
{
    if (isOneLine())
        return 1;
    if (TLWordLines *words = wordLines(textRoom().width()))
        return words->lineCount(std::max(1, textRoom().width()));
    if (laysOwnLines())
        return lines(textRoom().width()).lineCount();
    // Qt lays out a text within the bound: as many lines as its height holds.
    const int spacing = std::max(1, fontMetrics().lineSpacing());
    const QMargins margins = contentsMargins();
    const int height = (wordWrap() ? QLabel::heightForWidth(width()) : QLabel::sizeHint().height())
        - 2 * margin() - margins.top() - margins.bottom();
    return std::max(1, (height + spacing / 2) / spacing);
}

void TLLabel::setReadsWhole(bool whole)
{
    const bool changed = whole != readsWhole_;
    readsWhole_ = whole;
    // A text read whole reads by line: a reader's interface made before is made anew.
    if (changed)
        TLAccessible::remake(this);
    if (whole)
        setBound(std::numeric_limits<qsizetype>::max(), std::numeric_limits<int>::max());
    else
        setBound(TLBoundedText::maxChars, TLBoundedText::maxLines);
}

void TLLabel::setReadByKeys(std::initializer_list<const QLabel *> header)
{
    setReadsWhole(true);
    // Qt gives a text selected by the mouse the focus only by a click: set after, it is a stop.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::StrongFocus);
    QStringList heading;
    for (const QLabel *piece : header) {
        if (piece && !piece->text().isEmpty())
            heading.append(piece->text());
    }
    setAccessibleName(heading.join(QStringLiteral(", ")));
}

void TLLabel::setBound(qsizetype chars, int lines)
{
    boundChars_ = std::max<qsizetype>(1, chars);
    boundLines_ = std::max(1, lines);
    linesKey_ = {};
    keepLinesFor({text(), font(), alignment()});
    updateGeometry();
    update();
}

bool TLLabel::laysOwnLines() const
{
    if (breaksWords_)
        return true;
    if (isOneLine())
        return false;
    // Qt would lay all of a long text out on every measure, and draw only a part of one with
    // length variants.
    return pastBound() || isLong() || holdsVariants();
}

bool TLLabel::pastBound() const
{
    laidText();
    return laidCut_;
}

bool TLLabel::isLong() const
{
    keepLinesFor({text(), font(), alignment()});
    if (!long_) {
        bool cut = false;
        TLBoundedText::laidOut(text(), TLBoundedText::maxChars, TLBoundedText::maxLines, &cut);
        long_ = cut;
    }
    return *long_;
}

bool TLLabel::holdsVariants() const
{
    return text().contains(QChar(TLElide::lengthVariants));
}

bool TLLabel::selectsOwn() const
{
    if (!textInteractionFlags().testFlag(Qt::TextSelectableByMouse))
        return false;
    if (pastBound())
        return true;
    return pastReadBound();
}

bool TLLabel::selectsInPart() const
{
    // Past the bound, what is drawn is cut: only the whole value is one to take.
    return selectsOwn() && !pastBound() && ownWords();
}

bool TLLabel::pastReadBound() const
{
    if (!readsWhole_)
        return false;
    keepLinesFor({text(), font(), alignment()});
    if (!readLong_) {
        bool cut = false;
        TLBoundedText::laidOut(text(), TLBoundedText::readChars, TLBoundedText::readLines, &cut);
        readLong_ = cut;
    }
    return *readLong_;
}

TLWordLines *TLLabel::ownWords() const
{
    if (breaksWords_ || !laysOwnLines() || !pastReadBound())
        return nullptr;
    return &laidWords();
}

TLWordLines &TLLabel::laidWords() const
{
    if (!words_)
        words_ = std::make_unique<TLWordLines>(withLayoutBreaks(laidText()), font(), alignment());
    return *words_;
}

TLWordLines *TLLabel::wordLines(int width) const
{
    TLWordLines *words = ownWords();
    if (words && !words->hasWidth(std::max(1, width)))
        ++linesLaidOut_;
    return words;
}

int TLLabel::widestLine() const
{
    if (TLWordLines *words = ownWords())
        return words->widest();
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QStringView line : QStringView(laidText()).split(u'\n'))
        widest = std::max(widest,
            metrics.horizontalAdvance(
                TLBoundedText::prefix(line.toString(), TLBoundedText::maxChars)));
    return widest;
}

void TLLabel::selectOwn(qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, text().size());
    to = std::clamp<qsizetype>(to, from, text().size());
    if (to == from)
        from = to = 0;
    if (from == ownFrom_ && to == ownTo_)
        return;
    ownFrom_ = from;
    ownTo_ = to;
    update();
}

qsizetype TLLabel::ownPositionAt(const QPoint &point, bool onCharacter) const
{
    const std::optional<TLWordLines::LineSpan> line = readLineAtY(point.y());
    if (!line)
        return 0;
    // A layout's line draws the "\r" of a "\r\n" as a character of its own.
    return TLTextUnits::characterStart(text(), readCursorAt(line->start, point.x(), onCharacter));
}

QString TLLabel::asSelected() const
{
    QString value = text().mid(ownFrom_, ownTo_ - ownFrom_);
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return value;
}

bool TLLabel::hasSelectedText() const
{
    return selectsOwn() ? ownTo_ > ownFrom_ : QLabel::hasSelectedText();
}

QString TLLabel::selectedText() const
{
    return selectsOwn() ? asSelected() : QLabel::selectedText();
}

int TLLabel::selectionStart() const
{
    if (!selectsOwn())
        return QLabel::selectionStart();
    return ownTo_ > ownFrom_ ? selectionFromText(int(ownFrom_)) : -1;
}

std::pair<qsizetype, qsizetype> TLLabel::readSelected() const
{
    const qsizetype size = readText().size();
    if (selectsOwn())
        return {std::min(ownFrom_, size), std::min(ownTo_, size)};
    if (!QLabel::hasSelectedText())
        return {0, 0};
    const int start = QLabel::selectionStart();
    return {std::min<qsizetype>(textFromSelection(start), size),
        std::min<qsizetype>(textFromSelection(start + int(QLabel::selectedText().size())), size)};
}

const QString &TLLabel::laidText() const
{
    keepLinesFor({text(), font(), alignment()});
    if (!laid_) {
        bool cut = false;
        laid_ = TLBoundedText::laidOut(text(), boundChars_, boundLines_, &cut);
        laidCut_ = cut;
    }
    return *laid_;
}

int TLLabel::selectionFromText(int position) const
{
    const QString &own = text();
    int pairs = 0;
    for (int i = 1; i < position && i < own.size(); ++i) {
        if (own[i] == u'\n' && own[i - 1] == u'\r')
            ++pairs;
    }
    return position - pairs;
}

int TLLabel::textFromSelection(int position) const
{
    const QString &own = text();
    int at = 0;
    for (int counted = 0; counted < position && at < own.size(); ++counted)
        at += own[at] == u'\r' && at + 1 < own.size() && own[at + 1] == u'\n' ? 2 : 1;
    return at;
}

void TLLabel::setBreaksWords(bool breaks)
{
    breaksWords_ = breaks;
    // It wraps: layouts ask it for its height at a width.
    setWordWrap(breaks || wordWrap());
    updateGeometry();
    update();
}

QString TLLabel::readText() const
{
    return isOneLine() ? shownText() : laidText();
}

int TLLabel::readLineCount() const
{
    if (isOneLine())
        return 1;
    const int width = std::max(1, textRoom().width());
    if (laysOwnLines() && !ownWords())
        return std::max(1, lines(width).lineCount());
    const int count = laidWords().lineCount(width);
    // Laid out whole now: a likely height answered here is looked at again.
    readHeights_.settleSoon(const_cast<TLLabel &>(*this), width);
    return count;
}

TLWordLines::LineSpan TLLabel::readLine(int index) const
{
    const QRect room = textRoom();
    if (isOneLine())
        return {0, shownText().size(), QRectF(room)};
    if (laysOwnLines() && !ownWords()) {
        const QTextLayout &layout = lines(room.width());
        if (layout.lineCount() == 0)
            return {0, 0, QRectF(room.topLeft(), QSizeF(room.width(), fontMetrics().height()))};
        const QTextLine line = layout.lineAt(std::clamp(index, 0, layout.lineCount() - 1));
        return {line.textStart(), line.textLength(), line.rect().translated(room.topLeft())};
    }
    // Qt's drawing of a text within the bound breaks where the words' widths do.
    return tlRoomLine(laidWords(), room, index);
}

QList<TLWordLines::LineSpan> TLLabel::readLinesTo(int top, int bottom, bool *all) const
{
    if (isOneLine() || (laysOwnLines() && !ownWords()))
        return TLReadText::readLinesTo(top, bottom, all);
    const QList<TLWordLines::LineSpan> lines
        = tlRoomLinesTo(laidWords(), textRoom(), top, bottom, all);
    // Laid out further down: a likely height answered here is looked at again.
    readHeights_.settleSoon(const_cast<TLLabel &>(*this), textRoom().width());
    return lines;
}

TLWordLines::LineSpan TLLabel::readLineNear(qsizetype offset) const
{
    if (isOneLine() || (laysOwnLines() && !ownWords()))
        return readLineAt(offset);
    return tlRoomLineNear(laidWords(), textRoom(), offset);
}

qreal TLLabel::readCursorX(qsizetype offset, bool trailing) const
{
    const QRect room = textRoom();
    if (isOneLine()) {
        const QString shown = shownText();
        offset = std::clamp<qsizetype>(offset, 0, shown.size());
        const qsizetype to = trailing && offset < shown.size() ? offset + 1 : offset;
        return room.x() + QFontMetricsF(font()).horizontalAdvance(shown.left(to));
    }
    if (laysOwnLines() && !ownWords()) {
        const QTextLayout &layout = lines(room.width());
        const QTextLine line = layout.lineForTextPosition(
            int(std::clamp<qsizetype>(offset, 0, layout.text().size())));
        if (!line.isValid())
            return room.x();
        const int cursor = int(
            std::clamp<qsizetype>(offset, line.textStart(), line.textStart() + line.textLength()));
        return room.x()
            + tlCursorX(line, cursor, trailing,
                cursor < layout.text().size() && layout.text().at(cursor) == u'\t');
    }
    return tlRoomCursorX(laidWords(), room, offset, trailing);
}

qsizetype TLLabel::readCursorAt(qsizetype offset, qreal x, bool onCharacter) const
{
    const QRect room = textRoom();
    if (isOneLine()) {
        const QString shown = shownText();
        const QFontMetricsF metrics(font());
        qreal at = room.x();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const qreal advance = metrics.horizontalAdvance(shown.at(i));
            if (x < at + (onCharacter ? advance : advance / 2))
                return i;
            at += advance;
        }
        return shown.size();
    }
    if (laysOwnLines() && !ownWords()) {
        const QTextLayout &layout = lines(room.width());
        const QTextLine line = layout.lineForTextPosition(
            int(std::clamp<qsizetype>(offset, 0, layout.text().size())));
        if (!line.isValid())
            return 0;
        const int found = line.xToCursor(x - room.x(),
            onCharacter ? QTextLine::CursorOnCharacter : QTextLine::CursorBetweenCharacters);
        return std::clamp(found, line.textStart(), line.textStart() + line.textLength());
    }
    return tlRoomCursorAt(laidWords(), room, offset, x, onCharacter);
}

bool TLLabel::hasHeightForWidth() const
{
    return laysOwnLines() || QLabel::hasHeightForWidth();
}

QRect TLLabel::textRoom() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

void TLLabel::keepLinesFor(const LinesKey &key) const
{
    if (key == linesKey_)
        return;
    linesKey_ = key;
    lines_.clear();
    heights_.clear();
    oneLineWidth_ = -1;
    plain_.reset();
    oneLineHint_ = -1;
    shownLineWidth_ = -1;
    laid_.reset();
    laidCut_ = false;
    ownFrom_ = ownTo_ = 0;
    ownAnchor_ = -1;
    long_.reset();
    readLong_.reset();
    words_.reset();
}

const QTextLayout &TLLabel::lines(int width) const
{
    width = std::max(1, width);
    keepLinesFor({text(), font(), alignment()});
    const auto known = std::find_if(lines_.begin(), lines_.end(),
        [width](const LaidLines &laid) { return laid.width == width; });
    if (known != lines_.end()) {
        std::rotate(lines_.begin(), known, known + 1);
        return *lines_.front().layout;
    }
    const QString &laid = laidText();
    auto layout = std::make_unique<QTextLayout>(withLayoutBreaks(laid), font());
    const int most = boundLines_;
    const int count = tlLayBrokenWords(*layout, alignment(), width, most);
    if (count == most) {
        const QTextLine last = layout->lineAt(count - 1);
        const qsizetype lastStart = last.textStart();
        qsizetype keep = lastStart + last.textLength();
        if (keep < layout->text().size()) {
            // More than the lines hold: the last one ends in "…", a little of it given up for
            // it. Only that line is measured again to find how much: the lines before it break
            // where they did.
            for (--keep; keep > lastStart; keep -= std::max<qsizetype>(1, (keep - lastStart) / 4)) {
                QTextLayout line(
                    withLayoutBreaks(TLBoundedText::prefix(laid, keep).sliced(lastStart)
                        + QChar(TLBoundedText::ellipsis)),
                    font());
                if (tlLayBrokenWords(line, alignment(), width, 2) <= 1)
                    break;
            }
            layout
                = std::make_unique<QTextLayout>(withLayoutBreaks(TLBoundedText::prefix(laid, keep)
                                                    + QChar(TLBoundedText::ellipsis)),
                    font());
            tlLayBrokenWords(*layout, alignment(), width, most);
        }
    }
    ++linesLaidOut_;
    // A layout asks for the heights of a few widths, again and again.
    if (heights_.size() > 16)
        heights_.clear();
    heights_.insert(width, static_cast<int>(std::ceil(layout->boundingRect().height())));
    constexpr std::size_t kept = 3;
    if (lines_.size() >= kept)
        lines_.pop_back();
    lines_.insert(lines_.begin(), LaidLines{width, std::move(layout)});
    return *lines_.front().layout;
}

int TLLabelHeights::of(const QLabel &label, int width)
{
    Key key{label.text(), label.font(), label.textFormat(), label.wordWrap(), label.margin(),
        label.indent(), label.contentsMargins(), label.alignment()};
    if (!(key == key_)) {
        key_ = std::move(key);
        heights_.clear();
    }
    const auto known = heights_.constFind(width);
    if (known != heights_.constEnd())
        return *known;
    if (heights_.size() > 16)
        heights_.clear();
    const int height = label.QLabel::heightForWidth(width);
    heights_.insert(width, height);
    return height;
}

int TLLabel::heightForWidth(int width) const
{
    if (!laysOwnLines())
        return qtHeights_.of(*this, width);
    const QMargins margins = contentsMargins();
    const int frame = 2 * margin();
    const int room = std::max(1, width - frame - margins.left() - margins.right());
    if (TLWordLines *words = ownWords()) {
        const int own = testAttribute(Qt::WA_Resized) ? std::max(1, textRoom().width()) : -1;
        return readHeights_.of(*this, *words, room, own) + frame + margins.top() + margins.bottom();
    }
    keepLinesFor({text(), font(), alignment()});
    auto known = heights_.constFind(room);
    int height = 0;
    if (known != heights_.constEnd()) {
        height = *known;
    } else if (pastBound() && !breaksWords_) {
        height = laidWords().height(room, boundLines_);
    } else {
        height = static_cast<int>(std::ceil(lines(room).boundingRect().height()));
    }
    return height + frame + margins.top() + margins.bottom();
}

bool TLLabel::laidFromEnd() const
{
    return tlRoomLaidFromEnd(ownWords(), textRoom());
}

bool TLLabel::selectsByMouse() const
{
    return (laysOwnLines() || pastBound())
        && textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
}

int TLLabel::positionAt(const QPoint &point) const
{
    const QRect room = textRoom();
    const QTextLayout &layout = lines(room.width());
    const QPointF at = point - room.topLeft();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (at.y() < line.rect().bottom() || i == layout.lineCount() - 1)
            return line.xToCursor(at.x());
    }
    return 0;
}

// The selection is the label's own (`setSelection`), so copying, by keys or by the context
// menu, takes what is shown selected.
void TLLabel::mousePressEvent(QMouseEvent *event)
{
    // A click in a text read whole that takes the keys puts its caret there.
    if (readsWhole_ && event->button() == Qt::LeftButton && focusPolicy() != Qt::NoFocus)
        TLReadCaret::placeAt(this, event->position().toPoint());
    if (selectsOwn()) {
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
        } else if (selectsInPart()) {
            ownAnchor_ = ownPositionAt(event->position().toPoint(), false);
            selectOwn(ownAnchor_, ownAnchor_);
        } else {
            selectOwn(0, text().size());
        }
        return;
    }
    if (!selectsByMouse() || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    selectionAnchor_ = selectionFromText(positionAt(event->position().toPoint()));
    setSelection(selectionAnchor_, 0);
    update();
}

void TLLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (selectsOwn()) {
        if (ownAnchor_ >= 0 && event->buttons().testFlag(Qt::LeftButton) && selectsInPart()) {
            const qsizetype at = ownPositionAt(event->position().toPoint(), false);
            selectOwn(std::min(at, ownAnchor_), std::max(at, ownAnchor_));
            return;
        }
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (!selectsByMouse() || selectionAnchor_ < 0) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    const int at = selectionFromText(positionAt(event->position().toPoint()));
    setSelection(std::min(at, selectionAnchor_), std::abs(at - selectionAnchor_));
    update();
}

void TLLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (selectsOwn()) {
        ownAnchor_ = -1;
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (!selectsByMouse()) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    selectionAnchor_ = -1;
}

void TLLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (selectsOwn()) {
        if (event->button() != Qt::LeftButton) {
            QWidget::mouseDoubleClickEvent(event);
        } else if (selectsInPart()) {
            // The word under it, as Qt's selection takes one.
            const TLTextUnits::Piece word = TLTextUnits::around(text(),
                ownPositionAt(event->position().toPoint(), true), TLTextUnits::Unit::word, 0);
            selectOwn(word.start, word.end);
        } else {
            selectOwn(0, text().size());
        }
        return;
    }
    if (!selectsByMouse()) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    if (!breaksWords_) {
        // A wrapping label's text is words: a double click takes the one under it, as Qt's does.
        const int at = positionAt(event->position().toPoint());
        const QString &laid = lines(textRoom().width()).text();
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, laid);
        words.setPosition(at);
        const qsizetype start = words.isAtBoundary() ? at : words.toPreviousBoundary();
        words.setPosition(at);
        const qsizetype end = words.toNextBoundary();
        if (start >= 0 && end > start) {
            const int from = selectionFromText(static_cast<int>(start));
            setSelection(from, selectionFromText(static_cast<int>(end)) - from);
        }
        update();
        return;
    }
    // What such a label holds is one value: a double click takes all of it. Qt's selection
    // counts a "\r\n" as one.
    setSelection(0, selectionFromText(static_cast<int>(text().size())));
    update();
}

void TLLabel::keyPressEvent(QKeyEvent *event)
{
    if (readsWhole_) {
        // The keys that move a caret move the text's own, wherever Qt would keep one: its lines
        // are ours, and so is what a reader is told of it.
        switch (TLReadCaret::key(this, event)) {
        case TLReadCaret::Key::moved:
            event->accept();
            return;
        case TLReadCaret::Key::pastEnd:
            // For what holds the text: the conversation goes on to the next message.
            event->ignore();
            return;
        case TLReadCaret::Key::other:
            break;
        }
    }
    if (!selectsOwn()) {
        QLabel::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        if (hasSelectedText())
            QGuiApplication::clipboard()->setText(asSelected());
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectOwn(0, text().size());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Qt's text control, given focus, lays out the text it holds: a label that selects by itself
// keeps its focus to itself.
void TLLabel::focusInEvent(QFocusEvent *event)
{
    TLReadCaret::focusChanged(this, event);
    if (!selectsOwn()) {
        QLabel::focusInEvent(event);
        return;
    }
    QWidget::focusInEvent(event);
    update();
}

void TLLabel::focusOutEvent(QFocusEvent *event)
{
    TLReadCaret::focusChanged(this, event);
    if (!selectsOwn()) {
        QLabel::focusOutEvent(event);
        return;
    }
    QWidget::focusOutEvent(event);
    update();
}

void TLLabel::contextMenuEvent(QContextMenuEvent *event)
{
    if (!selectsOwn() && readsWhole_
        && textInteractionFlags().testFlag(Qt::TextSelectableByMouse)) {
        // The menu a long text read whole offers, for a short one too; Qt's label opened none.
        tlPopUpCopyMenu(
            this, event->globalPos(), QLabel::hasSelectedText(),
            [this] {
                // Qt's selection holds each line break as a paragraph separator.
                QString selected = QLabel::selectedText();
                selected.replace(QChar::ParagraphSeparator, u'\n');
                QGuiApplication::clipboard()->setText(selected);
            },
            [this] { setSelection(0, selectionFromText(int(text().size()))); });
        event->accept();
        return;
    }
    if (!selectsOwn()) {
        QLabel::contextMenuEvent(event);
        return;
    }
    tlPopUpCopyMenu(
        this, event->globalPos(), hasSelectedText(),
        [this] { QGuiApplication::clipboard()->setText(asSelected()); },
        [this] { selectOwn(0, text().size()); });
    event->accept();
}

void TLLabel::paintEvent(QPaintEvent *event)
{
    paintText(event);
    // A text read whole that has the keys shows where its caret is.
    if (readsWhole_ && hasFocus()) {
        QPainter painter(this);
        TLReadCaret::paint(painter, this);
    }
}

void TLLabel::paintText(QPaintEvent *event)
{
    if (TLWordLines *words = wordLines(textRoom().width())) {
        tlDrawWordLines(*this, *words, textRoom(), event->rect(), readSelected());
        // Drawn further down than laid out before: the height may be known better now.
        readHeights_.settleSoon(*this, textRoom().width());
        return;
    }
    if (laysOwnLines()) {
        QPainter painter(this);
        const QRect room = textRoom();
        const QTextLayout &layout = lines(room.width());
        QList<QTextLayout::FormatRange> selections;
        if (hasSelectedText()) {
            QTextLayout::FormatRange selected;
            if (selectsOwn()) {
                selected.start = 0;
                selected.length = static_cast<int>(layout.text().size());
            } else {
                const int start = selectionStart();
                selected.start = textFromSelection(start);
                selected.length = textFromSelection(start + static_cast<int>(selectedText().size()))
                    - selected.start;
            }
            selected.format.setBackground(palette().brush(QPalette::Highlight));
            selected.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(selected);
        }
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        // Only the lines the paint reaches: a long value is thousands of lines.
        layout.draw(&painter, room.topLeft(), selections, QRectF(event->rect()));
        return;
    }
    if (!isOneLine() || oneLineAt(textRoom().width()).plain) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect room = textRoom();
    const int flags = static_cast<int>(alignment()) | Qt::TextSingleLine;
    const QString shown = shownText();
    QPalette::ColorRole role = foregroundRole();
    if (selectsOwn() && hasSelectedText()) {
        painter.fillRect(style()->itemTextRect(fontMetrics(), room, flags, isEnabled(), shown),
            palette().brush(QPalette::Highlight));
        role = QPalette::HighlightedText;
    }
    style()->drawItemText(&painter, room, flags, palette(), isEnabled(), shown, role);
}

void TLLabel::setColor(const TLColor &color)
{
    color_ = color;
    syncColor();
}

bool TLLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && selectsOwn()) {
        // Copy and Select All are the label's own while it has focus, as they are Qt's text
        // control's in any other label.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
    if (TLReadHeights::isSettling(event)) {
        TLWordLines *words = ownWords();
        const int room = std::max(1, textRoom().width());
        const bool laid = words && words->hasWidth(room);
        const bool off = readHeights_.wasOff(*this, words, textRoom());
        if (words && !laid && words->hasWidth(room))
            ++linesLaidOut_;
        if (off)
            updateGeometry();
        return true;
    }
    const bool handled = QLabel::event(event);
    if (mayChangeScheme(event))
        syncColor();
    return handled;
}

void TLLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (ownWords())
        readHeights_.settleSoon(*this, textRoom().width());
}

void TLLabel::syncColor()
{
    setTextColor(*this, color_.resolve(this));
}

TLEmphasizedLabel::TLEmphasizedLabel(const QString &format, const QStringList &arguments,
    const TLColor &strongColor, const TLScaledFont &font, const TLColor &color, QWidget *parent)
    : QLabel(parent), strongColor_(strongColor), color_(color)
{
    // A value from the service is laid out within the bound as in any label, a word longer than
    // a line breaking anywhere; the sentence with the values whole is its accessible name.
    QStringList bounded;
    bool anyCut = false;
    for (const QString &argument : arguments) {
        bool cut = false;
        // A "\r\n" is one line break, as in a label.
        const QString laid = TLBoundedText::laidOut(
            argument, TLBoundedText::maxChars, TLBoundedText::maxLines, &cut)
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The break opportunities count in the bound: they are laid out too.
        bounded.append(TLBoundedText::laidOut(breakableWords(laid)));
        anyCut = anyCut || cut || bounded.last() != laid;
    }
    runs_ = emphasizedText(format, bounded);
    if (anyCut) {
        QString whole;
        for (const TLTextRun &run : emphasizedText(format, arguments))
            whole += run.text;
        setAccessibleName(whole);
    }
    // Rich text made only by emphasizedHtml, which escapes every character of the runs.
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setOpenExternalLinks(false);
    TLFont::set(this, font);
    sync();
    followScheme(this, [this] { sync(); });
}

struct TLEmphasizedLabel::Measured {
    struct Key {
        QString text;
        QFont font;
        bool wordWrap = false;
        int margin = 0;
        int indent = 0;
        QMargins contents;
        Qt::Alignment alignment;
        QSize minimum;
        bool operator==(const Key &) const = default;
    };
    Key key;
    QTextDocument document;
    QHash<int, QSize> sizes;
};

TLEmphasizedLabel::~TLEmphasizedLabel() = default;

QSize TLEmphasizedLabel::sizeForWidth(int width) const
{
    ensurePolished();
    Measured::Key key{text(), font(), wordWrap(), margin(), indent(), contentsMargins(),
        alignment(), minimumSize()};
    if (!measured_ || !(measured_->key == key)) {
        measured_ = std::make_unique<Measured>();
        QTextDocument &document = measured_->document;
        document.setUndoRedoEnabled(false);
        document.setDefaultFont(key.font);
        document.setHtml(key.text);
        QTextOption option = document.defaultTextOption();
        option.setAlignment(key.alignment);
        option.setWrapMode(key.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
        document.setDefaultTextOption(option);
        QTextFrameFormat frame = document.rootFrame()->frameFormat();
        frame.setMargin(0);
        document.rootFrame()->setFrameFormat(frame);
        measured_->key = std::move(key);
    }
    const Measured::Key &now = measured_->key;
    // Unwrapped, every width asks the same: the text on its lines as written.
    if (!now.wordWrap)
        width = -1;
    else if (minimumWidth() > 0)
        width = std::max(width, minimumWidth());
    if (const auto known = measured_->sizes.constFind(width); known != measured_->sizes.constEnd())
        return *known;
    if (measured_->sizes.size() > 16)
        measured_->sizes.clear();

    int across = 2 * now.margin;
    int down = across;
    int indented = now.indent;
    if (indented < 0 && frameWidth())
        indented = fontMetrics().horizontalAdvance(u'x') - 2 * now.margin;
    if (indented > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), now.alignment);
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            across += indented;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            down += indented;
    }
    const int marginsAcross = now.contents.left() + now.contents.right();
    const int marginsDown = now.contents.top() + now.contents.bottom();
    QTextDocument &document = measured_->document;
    if (!now.wordWrap)
        document.setTextWidth(-1);
    else if (width >= 0)
        document.setTextWidth(std::max(width - across - marginsAcross, 0));
    else
        document.adjustSize();
    const QSizeF laid = document.size();
    const QSize size = QSize(static_cast<int>(std::ceil(laid.width())) + across + marginsAcross,
        static_cast<int>(std::ceil(laid.height())) + down + marginsDown)
                           .expandedTo(now.minimum);
    measured_->sizes.insert(width, size);
    return size;
}

QSize TLEmphasizedLabel::sizeHint() const
{
    return sizeForWidth(-1);
}

QSize TLEmphasizedLabel::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    if (!wordWrap())
        return hint;
    // Its widest word, and no taller than its hint.
    return QSize(
        sizeForWidth(0).width(), std::min(sizeForWidth(QWIDGETSIZE_MAX).height(), hint.height()));
}

int TLEmphasizedLabel::heightForWidth(int width) const
{
    return sizeForWidth(width).height();
}

bool TLEmphasizedLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (mayChangeScheme(event))
        sync();
    return handled;
}

void TLEmphasizedLabel::sync()
{
    setTextColor(*this, color_.resolve(this));
    const QString html = emphasizedHtml(runs_, strongColor_.resolve(this));
    if (text() != html)
        setText(html);
}

} // namespace tolvane
