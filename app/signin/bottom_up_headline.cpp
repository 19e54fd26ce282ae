/*
 * Paints centred lines of text one character at a time, each lowered and faded by a spring that
 * starts slightly after the one before. Turning play on stamps playedAt_, and both the painting
 * and settled() measure the spring from that moment, so the stamp has to be set before
 * syncMotion() decides whether the ticker runs. While the spring moves, each paint draws the
 * characters live; once it has settled, or when still_ is set, painting goes through the cached
 * pixmap resting_.
 */
#include "app/signin/bottom_up_headline.h"

#include "app/design/font.h"
#include "app/design/intro_motion.h"
#include "core/util/graphemes.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <cmath>

namespace tolvane {

namespace {

constexpr qreal headlineSpringResponse = 0.48;
constexpr qreal headlineSpringDamping = 0.62;

} // namespace

BottomUpHeadline::BottomUpHeadline(
    QStringList lines, qreal size, bool play, bool still, QWidget *parent)
    : QWidget(parent),
      lines_(std::move(lines)),
      size_(size),
      play_(play),
      still_(still),
      ticker_(new IntroTicker(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(lines_.join(u' '));
    playedAt_ = IntroClock::now();
    connect(ticker_, &IntroTicker::tick, this, [this] {
        if (settled())
            ticker_->setRunning(false);
    });
    syncMotion();
}

// At size 40, a spring value of 0 gives opacity 0 and a drop of 34, and 0.5 gives opacity 0.5 and
// a drop of 17. Above 1 only the opacity is clamped: 1.1 gives a drop of -3.4, which carries the
// character above its place.
BottomUpHeadline::Placement BottomUpHeadline::placement(int k, qreal t, qreal size)
{
    const qreal p = introSpring(t - startDelay(k), headlineSpringResponse, headlineSpringDamping);
    return {std::clamp(p, qreal(0), qreal(1)), (1 - p) * size * 0.85};
}

void BottomUpHeadline::setSize(qreal size)
{
    if (size_ == size)
        return;
    size_ = size;
    // The widget can keep its pixel size when the characters change theirs, and the size check in
    // paintEvent() would then accept the old picture.
    resting_ = QPixmap();
    updateGeometry();
    update();
}

void BottomUpHeadline::setPlay(bool play)
{
    if (play_ == play)
        return;
    play_ = play;
    playedAt_ = IntroClock::now();
    syncMotion();
    update();
}

// Leaves playedAt_ alone, so turning still_ off does not replay the entrance: it shows wherever
// the spring would be by now.
void BottomUpHeadline::setStill(bool still)
{
    if (still_ == still)
        return;
    still_ = still;
    syncMotion();
    update();
}

// The last character starts last, so its spring decides for them all. With 20 characters over all
// lines, k is 19 and its start is 0.35 + 0.475 = 0.825 seconds; with none, k is held at 0.
bool BottomUpHeadline::settled() const
{
    int count = 0;
    for (const QString &line : lines_)
        count += int(Graphemes::split(line).size());
    const qreal t = IntroClock::now() - playedAt_ - startDelay(std::max(count - 1, 0));
    return introSpringSettled(t, headlineSpringResponse, headlineSpringDamping);
}

void BottomUpHeadline::syncMotion()
{
    ticker_->setRunning(play_ && !still_ && !settled());
}

QFont BottomUpHeadline::characterFont(qreal size)
{
    TLScaledFont font = TLFont::font(size, QFont::Bold);
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

// Adds up the advances of single characters because paintCharacters() places them that way;
// measuring a whole line could give another width through kerning.
qreal BottomUpHeadline::naturalWidth(qreal size) const
{
    const QFontMetricsF metrics(characterFont(size));
    qreal width = 0;
    for (const QString &line : lines_) {
        qreal lineWidth = 0;
        for (const QString &character : Graphemes::split(line))
            lineWidth += metrics.horizontalAdvance(character);
        width = std::max(width, lineWidth);
    }
    return width;
}

QSize BottomUpHeadline::sizeHint() const
{
    const QFontMetricsF metrics(characterFont());
    const qreal width = naturalWidth(size_);
    const qreal height = lines_.isEmpty()
        ? 0
        : lines_.size() * metrics.height() + (lines_.size() - 1) * size_ * 0.06;
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void BottomUpHeadline::paintEvent(QPaintEvent *)
{
    if (!play_ && !still_)
        return;
    QPainter painter(this);
    const qreal t = IntroClock::now() - playedAt_;
    if (!still_ && !settled()) {
        resting_ = QPixmap();
        paintCharacters(painter, t);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Compared in device pixels, so a new pixel ratio also redraws: 300 by 80 points at ratio 2
    // needs 600 by 160.
    if (resting_.isNull() || resting_.size() != (QSizeF(size()) * ratio).toSize()) {
        QPixmap made((QSizeF(size()) * ratio).toSize());
        made.setDevicePixelRatio(ratio);
        made.fill(Qt::transparent);
        QPainter layer(&made);
        paintCharacters(layer, t);
        layer.end();
        resting_ = made;
    }
    painter.drawPixmap(QPointF(), resting_);
}

void BottomUpHeadline::paintCharacters(QPainter &painter, qreal t) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = characterFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);

    // One gradient over the whole block, corner to corner; the characters reveal the part under
    // where they are right now.
    const QSizeF block = sizeHint();
    const QPointF origin((width() - block.width()) / 2, (height() - block.height()) / 2);
    QLinearGradient gradient(origin, origin + QPointF(block.width(), block.height()));
    gradient.setColorAt(0, TL::brand::at(TL::brand::light));
    gradient.setColorAt(0.5, TL::brand::at(TL::brand::periwinkle));
    gradient.setColorAt(1, TL::brand::at(TL::brand::mint));
    painter.setPen(QPen(QBrush(gradient), 1));

    // At rest the spring is left out, so no remainder of it ends up in the cached picture.
    const bool resting = still_ || settled();
    int k = 0;
    qreal y = origin.y();
    for (const QString &line : lines_) {
        const QStringList characters = Graphemes::split(line);
        qreal lineWidth = 0;
        for (const QString &character : characters)
            lineWidth += metrics.horizontalAdvance(character);
        qreal x = (width() - lineWidth) / 2;
        for (const QString &character : characters) {
            const Placement place = resting ? Placement{1, 0} : placement(k, t, size_);
            if (place.opacity > 0) {
                painter.setOpacity(place.opacity);
                painter.drawText(QPointF(x, y + metrics.ascent() + place.drop), character);
            }
            x += metrics.horizontalAdvance(character);
            // Counts undrawn characters too and runs on across lines: after a first line of two
            // characters, the second line begins with k = 2, at 0.40 seconds.
            ++k;
        }
        y += metrics.height() + size_ * 0.06;
    }
}

} // namespace tolvane
