/*
 * Builds the pieces of the crew screen: cards for members at work, one for a member at the door, a
 * grid of locked members and a plain row for a state the app does not know. Each piece is filled
 * once from a CrewMember, with names, colours and sentences coming from CrewRules and measures
 * from CrewStyle. The cards paint their own background and border beneath child labels. The two
 * grids share one way of choosing a column width, which depends on the cards being added first.
 * Widgets belong to the parent passed in.
 */
#include "app/crew/crew_cards.h"

#include "app/crew/crew_parts.h"
#include "app/crew/crew_rules.h"
#include "app/crew/crew_style.h"
#include "app/design/card.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/label.h"
#include "app/design/symbol_view.h"
#include "app/design/texts.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;
using namespace crew;

namespace {

// `fill` in the rounded rectangle and a 1-point `border` inside its edge.
void paintShape(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
    const QColor &border, const QList<qreal> &dashes = {})
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(tlRoundedRect(rect, radius), fill);
    QPen pen(border, 1);
    // Dash lengths count in pen widths; with a pen of 1 they equal points.
    if (!dashes.isEmpty())
        pen.setDashPattern(dashes);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so the path moves in by half a point: in a rectangle 100
    // wide it runs from 0.5 to 99.5 and the line covers 0 to 1 and 99 to 100. The radius shrinks
    // by the same half to stay parallel to the fill's edge.
    painter.drawPath(tlRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
}

// The padlock on its rounded square, shown where other cards have an avatar. Its size is fixed at
// construction.
class LockTile : public QWidget {
public:
    explicit LockTile(QWidget *parent) : QWidget(parent)
    {
        const CrewStyle::Members &style = CrewStyle::members;
        setFixedSize(style.lockSide, style.lockSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const CrewStyle::Members &style = CrewStyle::members;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(
            tlRoundedRect(QRectF(rect()), style.lockRadius), TL::surface.resolve(this));
        // The icon's side comes from TLIcon and may exceed the tile, so it is capped at the tile's
        // width. An icon of 16 in a tile of 30 starts at 7 on both axes.
        const int side = std::min(TLIcon::side(style.lockSize), width());
        TLIcon::paint(painter, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side),
            "lock"_sym.filled(), TL::textFaint.resolve(this));
    }
};

// The grid's columns are at least `least` wide, and never narrower than its widest card needs
// (large text sizes): a card is not squeezed below its longest word.
int columnWidth(const TLFlowLayout &flow, int least)
{
    // With `least` at 160 and cards needing 140 and 190 the answer is 190; an empty grid gives
    // 160.
    int widest = least;
    for (int index = 0; index < flow.count(); ++index) {
        if (const QWidget *card = flow.itemAt(index)->widget())
            widest = std::max(widest, card->minimumSizeHint().width());
    }
    return widest;
}

} // namespace

TLLabel *crewHeading(const QString &text, const TLColor &color, QWidget *parent)
{
    auto *label = new TLLabel(text, TLFont::of(CrewStyle::heading), color, parent);
    label->setWordWrap(true);
    return label;
}

// --- Avatar ----------------------------------------------------------------------------------

AvatarTile::AvatarTile(
    const QString &key, std::optional<int> side, qreal topRadius, QWidget *parent)
    : QWidget(parent),
      side_(side),
      topRadius_(topRadius),
      colourIndex_(CrewRules::avatarColourIndex(key)),
      letter_(CrewRules::avatarLetter(key))
{
    // With a side the tile is a fixed square; without one it fills the space its layout gives, and
    // the letter is sized from sideWithout, since the real size is not known yet.
    const CrewStyle::Avatar &style = CrewStyle::avatar;
    font_ = TLFont::font((side ? *side : style.sideWithout) * style.letterFactor, QFont::Bold,
        TLFont::Design::monospaced);
    if (side)
        setFixedSize(*side, *side);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The name beside it says who it is.
    setAccessibleName(QString());
}

QSize AvatarTile::sizeHint() const
{
    // Without a side this is only a starting size: the expanding policy lets the layout stretch
    // it.
    if (side_)
        return {*side_, *side_};
    return {CrewStyle::members.deskColumnWidth, CrewStyle::members.avatarHeight};
}

QSize AvatarTile::minimumSizeHint() const
{
    // Zero lets a tile without a side shrink freely, so the card's text decides how narrow a desk
    // column may become.
    return side_ ? sizeHint() : QSize(0, 0);
}

void AvatarTile::paintEvent(QPaintEvent *)
{
    const CrewStyle::Avatar &style = CrewStyle::avatar;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The index has to lie within the palette; the cast would turn a negative one into a huge
    // position.
    const QColor fill = style.palette.at(static_cast<std::size_t>(colourIndex_)).resolve(this);
    const QRectF area(rect());
    // A side takes precedence, so topRadius_ has no effect on a fixed square.
    if (side_) {
        painter.fillPath(tlRoundedRect(area, style.radius), fill);
    } else if (topRadius_ > 0) {
        // The card's top corners; the bottom edge meets the card's text block square.
        painter.setClipRect(area);
        // The shape reaches two radii below the tile, which puts its lower rounding outside the
        // clip. For a height of 80 and a radius of 10 it is 100 high and its bottom corners begin
        // at 90, so the visible part ends square at 80.
        painter.fillPath(tlRoundedRect(area.adjusted(0, 0, 0, 2 * topRadius_), topRadius_), fill);
    } else {
        painter.fillRect(area, fill);
    }
    // A key that yields no letter leaves a plain coloured tile.
    if (letter_.isEmpty())
        return;
    painter.setFont(font_);
    painter.setPen(style.letter.resolve(this));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, letter_);
}

// --- Desk ------------------------------------------------------------------------------------

MemberCard::MemberCard(const CrewMember &member, QWidget *parent) : QWidget(parent)
{
    const CrewStyle::Members &style = CrewStyle::members;
    setObjectName(QStringLiteral("memberCard-") + member.id);
    // No insets here, so the avatar reaches the card's edges; the text block below brings its own.
    // The avatar takes the card's radius to follow its top corners.
    auto *layout = column(this, 0);
    auto *avatar = new AvatarTile(member.id, std::nullopt, style.cardRadius, this);
    avatar->setFixedHeight(style.avatarHeight);
    layout->addWidget(avatar);

    auto *text = new QWidget(this);
    auto *lines = column(text, style.textSpacing, style.textInsets);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(style.nameSpacing);
    auto *name = wrapping(CrewRules::memberName(member.id), style.name, TL::textPrimary, text);
    // Cards share this object name, so a search for one member's label has to start from that
    // member's card.
    name->setObjectName(QStringLiteral("memberName"));
    nameRow->addWidget(name, 0);
    nameRow->addWidget(new Dot(style.dotSide, TL::success, text), 0, Qt::AlignVCenter);
    // The dot and this word are fixed and member.state is not consulted: the caller must pass
    // members who are at work.
    nameRow->addWidget(
        new TLLabel(CrewText::tr("working"), TLFont::of(style.working), TL::textSecondary, text),
        0);
    nameRow->addStretch(1);
    lines->addLayout(nameRow);
    auto *role = wrapping(CrewRules::capitalised(member.role), style.role, TL::textSecondary, text);
    role->setObjectName(QStringLiteral("memberRole"));
    lines->addWidget(role);
    layout->addWidget(text);
}

// Children paint after their parent, so the avatar covers the fill and border along the top, and
// the hairline shows around the text block.
void MemberCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintShape(painter, QRectF(rect()), CrewStyle::members.cardRadius, TL::surface.resolve(this),
        TL::hairline.resolve(this));
}

// Answers a single label instead of a grid when nobody is active, so callers cannot count on
// finding "deskGrid".
QWidget *deskContent(const QList<CrewMember> &active, QWidget *parent)
{
    const CrewStyle::Members &style = CrewStyle::members;
    if (active.isEmpty()) {
        auto *nobody = wrapping(
            CrewText::tr("Nobody on the desk yet."), style.nobody, TL::textTertiary, parent);
        nobody->setObjectName(QStringLiteral("deskEmpty"));
        return nobody;
    }
    auto *grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("deskGrid"));
    auto *flow = new TLFlowLayout(grid, style.gridSpacing);
    for (const CrewMember &member : active)
        flow->addWidget(new MemberCard(member, grid));
    // Measures the cards added above, so it has to follow the loop; before it the flow would be
    // empty and the answer just the style's width.
    flow->setMinimumColumnWidth(columnWidth(*flow, style.deskColumnWidth));
    return grid;
}

// --- Door ------------------------------------------------------------------------------------

DoorCard::DoorCard(
    const CrewMember &member, const std::optional<Workspace> &workspace, QWidget *parent)
    : QWidget(parent)
{
    const CrewStyle::Members &style = CrewStyle::members;
    setObjectName(QStringLiteral("doorCard"));
    auto *layout = column(this, style.doorSpacing, style.doorInsets);
    auto *top = new QHBoxLayout;
    top->setSpacing(style.doorSpacing);
    // The 0 is the top radius, unused because this avatar has a side.
    top->addWidget(new AvatarTile(member.id, style.doorAvatar, 0, this), 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(style.doorNameSpacing);
    auto *name = wrapping(CrewRules::memberName(member.id), style.name, TL::textPrimary, this);
    name->setObjectName(QStringLiteral("memberName"));
    names->addWidget(name);
    auto *role = wrapping(CrewRules::capitalised(member.role), style.role, TL::textSecondary, this);
    role->setObjectName(QStringLiteral("memberRole"));
    names->addWidget(role);
    // The stretch gives the names the width left beside the avatar, where they wrap.
    top->addLayout(names, 1);
    layout->addLayout(top);
    // The sentence depends on the workspace as well as the member, and CrewRules also handles the
    // case of no workspace. It is kept in line_, unlike the other labels.
    line_ = wrapping(CrewRules::doorLine(member, workspace), style.role, TL::textBody, this);
    line_->setObjectName(QStringLiteral("doorLine"));
    layout->addWidget(line_);
}

void DoorCard::paintEvent(QPaintEvent *)
{
    const CrewStyle::Members &style = CrewStyle::members;
    QPainter painter(this);
    // The one card with a dashed border; its fill and radius match the desk cards.
    paintShape(painter, QRectF(rect()), style.cardRadius, TL::surface.resolve(this),
        style.doorBorder.resolve(this), {style.dashOn, style.dashOff});
}

// --- Locked ----------------------------------------------------------------------------------

LockedCard::LockedCard(const CrewMember &member, QWidget *parent) : QWidget(parent)
{
    const CrewStyle::Members &style = CrewStyle::members;
    setObjectName(QStringLiteral("lockedCard-") + member.id);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style.lockedInsets);
    row->setSpacing(style.lockedSpacing);
    row->addWidget(new LockTile(this), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(style.lockedTextSpacing);
    auto *name
        = wrapping(CrewRules::memberName(member.id), style.lockedName, TL::textTertiary, this);
    name->setObjectName(QStringLiteral("memberName"));
    texts->addWidget(name);
    // The role as the service sent it.
    auto *role = wrapping(member.role, style.lockedRole, TL::textTertiary, this);
    role->setObjectName(QStringLiteral("memberRole"));
    texts->addWidget(role);
    row->addLayout(texts, 1);
}

void LockedCard::paintEvent(QPaintEvent *)
{
    const CrewStyle::Members &style = CrewStyle::members;
    QPainter painter(this);
    paintShape(painter, QRectF(rect()), style.lockedRadius, style.lockedFill.resolve(this),
        TL::fillSubtle.resolve(this));
}

// Has no text of its own for an empty list: the result is then a grid without cards, at the
// style's column width.
QWidget *lockedGrid(const QList<CrewMember> &locked, QWidget *parent)
{
    const CrewStyle::Members &style = CrewStyle::members;
    auto *grid = new QWidget(parent);
    grid->setObjectName(QStringLiteral("lockedGrid"));
    auto *flow = new TLFlowLayout(grid, style.gridSpacing);
    for (const CrewMember &member : locked)
        flow->addWidget(new LockedCard(member, grid));
    flow->setMinimumColumnWidth(columnWidth(*flow, style.lockedColumnWidth));
    return grid;
}

// --- Unrecognised ----------------------------------------------------------------------------

QWidget *unrecognisedRow(const CrewMember &member, QWidget *parent)
{
    const CrewStyle::Members &style = CrewStyle::members;
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("unrecognisedRow-") + member.id);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style.unrecognisedSpacing);
    auto *name = wrapping(
        CrewRules::memberName(member.id), style.unrecognisedName, TL::textSecondary, row);
    name->setObjectName(QStringLiteral("memberName"));
    // The name takes the spare width and the state only what it needs.
    layout->addWidget(name, 1);
    // The state exactly as sent.
    auto *state = wrapping(member.state, style.unrecognisedState, TL::textTertiary, row);
    state->setObjectName(QStringLiteral("memberState"));
    // When the name wraps, the state's label grows as tall as the row; aligning to the top keeps
    // its text level with the name's first line.
    state->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(state, 0);
    return row;
}

} // namespace tolvane
