#pragma once

// Small painting helpers of the components.
//
// A filled rounded shape with a 1-point border stroked inside its edge, the look that buttons,
// pills, tiles and banners share (tlCard is the same with the hairline border). Colours are
// resolved by the caller for the widget being painted; a transparent colour paints nothing.

#include <QtCore/QRectF>
#include <QtCore/qnamespace.h>

class QColor;
class QFont;
class QPainter;
class QString;
class QTextLayout;
class QTextOption;

namespace tolvane {

// A radius of at least half the shorter side gives a capsule.
void tlOutlined(
    QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill, const QColor &border);

inline constexpr qreal tlCapsule = 1e6;

// The width `text` needs in `font`, rounded up: whole-pixel advances can fall short by a
// fraction, enough for a label laid out at that width to be elided.
int tlTextWidth(const QFont &font, const QString &text);

// Lays `layout`'s text out with `option` in lines of `width`, one under the other with `spacing`
// after each; answers the height used. The lines stay in `layout`, ready to draw.
qreal tlLayLines(QTextLayout &layout, const QTextOption &option, qreal width, qreal spacing = 0);

// Lays `layout`'s text out in lines of `width` that break at word boundaries and, inside a word
// longer than a line, anywhere, as QTextOption::WrapAtWordBoundaryOrAnywhere does, but measuring
// such a word only as far as the line needs; at most `maxLines` lines when it is above 0, so a
// long text is laid out only as far as they reach. Answers the number of lines laid out.
int tlLayBrokenWords(QTextLayout &layout, Qt::Alignment alignment, int width, int maxLines = 0);

// `from` moved towards `to` by `t` (0 to 1), alpha included: the colour of a transition.
QColor tlMix(const QColor &from, const QColor &to, qreal t);

} // namespace tolvane
