/*
 * Builds the crew page and keeps it in step with its store. The first appearance makes the store,
 * and a load starts then and whenever the page is shown again. The store's changed signal leads to
 * sync, which works out the screen state and swaps the whole face if the state or the crew differs
 * from what is shown. The cards are snapshots that take their figures when built, so a press of
 * "Got it" goes to the store and comes back as a new face.
 */
#include "app/crew/crew_view.h"

#include "app/crew/crew_cards.h"
#include "app/crew/crew_parts.h"
#include "app/crew/crew_rules.h"
#include "app/crew/crew_style.h"
#include "app/design/accessibility.h"
#include "app/design/banners.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/fit.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/painting.h"
#include "app/design/pane_states.h"
#include "app/design/scroll.h"
#include "app/design/texts.h"
#include "core/crew/crew_copy.h"
#include "core/session/session.h"
#include "core/stores/crew_store.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;
using namespace crew;

namespace {

// The bar toward the next level: a faint white track and the success colour over the fraction.
class LevelBar : public QWidget {
public:
    // Keeps its own copy of the figures and has no setter, so a new level means a new bar. The
    // name and description are needed because the bar is only painted and holds no text to read.
    LevelBar(const LevelFigures &figures, QWidget *parent) : QWidget(parent), figures_(figures)
    {
        setObjectName(QStringLiteral("levelBar"));
        setFixedHeight(CrewStyle::level.barHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(figures.barLabel());
        setAccessibleDescription(figures.barValue());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bar(rect());
        const qreal radius = bar.height() / 2;
        painter.fillPath(tlRoundedRect(bar, radius), CrewStyle::level.track.resolve(this));
        // Worked out at each paint, so the fill follows a resize: a fraction of 0.25 on a bar 200
        // wide fills 50. A zero or negative fraction ends as 0 and leaves the bare track.
        const qreal filled = std::max(0.0, figures_.fraction * bar.width());
        if (filled > 0) {
            painter.fillPath(tlRoundedRect(QRectF(0, 0, filled, bar.height()), radius),
                TL::success.resolve(this));
        }
    }

private:
    LevelFigures figures_;
};

// The square with the trophy at the start of a milestone card. Its size is fixed, so a narrow page
// takes room from the texts and not from the tile.
class TrophyTile : public QWidget {
public:
    explicit TrophyTile(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(CrewStyle::milestone.tileSide, CrewStyle::milestone.tileSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const CrewStyle::Milestone &style = CrewStyle::milestone;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(tlRoundedRect(QRectF(rect()), style.tileRadius),
            TL::success.resolve(this, style.tileOpacity));
        // The icon is held to the tile's width, so a larger trophy size cannot spill over the
        // edge. Dividing by 2.0 keeps half points: an icon of 21 in a tile of 36 starts at 7.5,
        // where whole-number division would put it at 7, off centre.
        const int side = std::min(TLIcon::side(style.trophySize), width());
        TLIcon::paint(painter, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side),
            "trophy"_sym.filled(), TL::successText.resolve(this));
    }
};

// Paints only the tinted ground and the outline; milestoneCard puts the tile, the texts and the
// button on it.
class MilestoneCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const CrewStyle::Milestone &style = CrewStyle::milestone;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card(rect());
        painter.fillPath(
            tlRoundedRect(card, style.radius), TL::success.resolve(this, style.fillOpacity));
        painter.setPen(QPen(TL::success.resolve(this, style.borderOpacity), 1));
        // A pen 1 wide covers half a point on each side of its path. Pulled in by 0.5, the outline
        // of a card 100 wide runs from 0.5 to 99.5 and its stroke fills 0 to 100; on the edge
        // itself the outer half would be clipped. The radius shrinks by the same 0.5 to keep the
        // corners parallel.
        painter.drawPath(tlRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), style.radius - 0.5));
    }
};

// Makes a block whose layout already holds the heading; callers append their content through
// block->layout(). readyFace casts that layout to QVBoxLayout to add a stretch, so it has to stay
// a vertical box.
QWidget *section(const QString &heading, const TLColor &color, QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *layout = column(block, CrewStyle::page.sectionSpacing);
    layout->addWidget(crewHeading(heading, color, block));
    return block;
}

} // namespace

// --- Got it ----------------------------------------------------------------------------------

GotItButton::GotItButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("gotItButton"));
    setText(CrewText::tr("Got it"));
    setToolTip(CrewText::tr("Mark this milestone as seen"));
    TLFont::set(this, TLFont::of(CrewStyle::milestone.button));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Counts the padding once on each side: a text 40 wide with a padding of 12 gives 64. The height
// grows past the style's value when the font is taller, so large text is not cut. With the fixed
// size policy, layouts keep the button at this size.
QSize GotItButton::sizeHint() const
{
    const CrewStyle::Milestone &style = CrewStyle::milestone;
    return {style.buttonPadding + tlTextWidth(font(), text()) + style.buttonPadding,
        std::max(style.buttonHeight, QFontMetrics(font()).height())};
}

// QAbstractButton paints nothing itself, so the whole button is drawn here. The order is the
// stacking: pressed tint, outline, focus ring, then the text on top.
void GotItButton::paintEvent(QPaintEvent *)
{
    const CrewStyle::Milestone &style = CrewStyle::milestone;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    if (isDown())
        painter.fillPath(
            tlRoundedRect(area, style.buttonRadius), TL::success.resolve(this, style.fillOpacity));
    painter.setPen(QPen(TL::success.resolve(this, style.buttonBorderOpacity), 1));
    painter.drawPath(tlRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), style.buttonRadius - 0.5));
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, area, style.buttonRadius, this);
    painter.setFont(font());
    painter.setPen(TL::successText.resolve(this));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// --- Level card ------------------------------------------------------------------------------

LevelCard::LevelCard(const Crew &crew, QWidget *parent)
    : QWidget(parent), figures_(LevelFigures::of(crew.level, crew.xp, crew.xpToNext))
{
    // The crew is read only while the card is built. figures_ is the copy that both percent lines,
    // the bar and the accessible name draw on, so they agree.
    const CrewStyle::Level &style = CrewStyle::level;
    setObjectName(QStringLiteral("levelCard"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style.insets);
    row->setSpacing(style.spacing);

    auto *levelColumn = new QWidget(this);
    levelColumn->setObjectName(QStringLiteral("levelColumn"));
    auto *levelLines = column(levelColumn, style.levelSpacing);
    const QString eyebrow = CrewText::tr("CREW LEVEL");
    levelLines->addWidget(
        new TLLabel(eyebrow, TLFont::of(CrewStyle::heading), style.eyebrow, levelColumn));
    auto *level = new TLLabel(
        QString::number(crew.level), TLFont::of(style.level), style.figure, levelColumn);
    level->setObjectName(QStringLiteral("crewLevel"));
    levelLines->addWidget(level);
    // Read as one: "CREW LEVEL 3".
    levelColumn->setAccessibleName(eyebrow + u' ' + QString::number(crew.level));
    row->addWidget(levelColumn, 0, Qt::AlignVCenter);

    auto *progress = new QVBoxLayout;
    progress->setSpacing(style.progressSpacing);
    const QString hintText = CrewText::tr("Approve drafts and publish articles to level up");
    // Holds two finished layouts of the same texts, the wide one first. A widget has just one
    // parent, so each candidate gets its own labels under the same object names: a lookup by name
    // from the card may find the one not shown.
    auto *fit = new TLFit(this);
    fit->setObjectName(QStringLiteral("progressText"));
    {
        // Side by side, the hint on one line at the far end.
        auto *line = new QWidget;
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *percent
            = new TLLabel(figures_.percentLine(), TLFont::of(style.percent), style.figure, line);
        percent->setObjectName(QStringLiteral("percentLine"));
        layout->addWidget(percent, 0, Qt::AlignBottom);
        // The fixed gap keeps the labels apart when the row is tight; the stretch takes the spare
        // width and pushes the hint to the end.
        layout->addSpacing(style.hintGap);
        layout->addStretch(1);
        auto *hint = new TLLabel(hintText, TLFont::of(style.hint), style.hintColor, line);
        hint->setObjectName(QStringLiteral("levelHint"));
        layout->addWidget(hint, 0, Qt::AlignBottom);
        fit->addCandidate(line);
    }
    {
        // Stacked, the hint broken onto as many lines as it needs.
        auto *stack = new QWidget;
        auto *layout = column(stack, style.stackedSpacing);
        auto *percent
            = new TLLabel(figures_.percentLine(), TLFont::of(style.percent), style.figure, stack);
        percent->setObjectName(QStringLiteral("percentLine"));
        percent->setWordWrap(true);
        layout->addWidget(percent);
        auto *hint = new TLLabel(hintText, TLFont::of(style.hint), style.hintColor, stack);
        hint->setObjectName(QStringLiteral("levelHint"));
        hint->setWordWrap(true);
        layout->addWidget(hint);
        fit->addCandidate(stack);
    }
    progress->addWidget(fit);
    progress->addWidget(new LevelBar(figures_, this));
    // The stretch of 1 against the level column's 0 gives the spare width to this side, so the bar
    // grows with the card.
    row->addLayout(progress, 1);

    // A stop of its own for the keys, read as one: a page with no milestone waiting has nothing
    // else to take the focus, which would otherwise fall to the window's first control.
    setFocusPolicy(Qt::StrongFocus);
    TLAccessible::setRole(this, QAccessible::StaticText);
    setAccessibleName(
        QStringList{levelColumn->accessibleName(), figures_.percentLine(), hintText}.join(
            QStringLiteral(", ")));
}

// The ring is part of this card's own painting, so a change of focus has to ask for a repaint;
// focusOutEvent does the same to take the ring away.
void LevelCard::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void LevelCard::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// Paints the ground only. Qt paints a parent before its children, so the labels and the bar land
// on top of the fill.
void LevelCard::paintEvent(QPaintEvent *)
{
    const CrewStyle::Level &style = CrewStyle::level;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(rect());
    painter.fillPath(tlRoundedRect(card, style.radius), style.fill.resolve(this));
    painter.setPen(QPen(style.border.resolve(this), 1));
    painter.drawPath(tlRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), style.radius - 0.5));
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, card, style.radius, this);
}

// --- Page ------------------------------------------------------------------------------------

CrewView::CrewView(
    CrewStore::Factory makeStore, Session &session, SectionIntroFactory intro, QWidget *parent)
    : QWidget(parent), makeStore_(std::move(makeStore)), session_(session), intro_(std::move(intro))
{
    setObjectName(QStringLiteral("crewView"));
    setWindowTitle(CrewText::tr("Crew"));
    layout_ = column(this, 0);
    // Builds the first face although the page is hidden and has no store: sync holds back only
    // when there is a face already. layout_ must be set before this, as sync adds the face to it.
    sync();
}

// This class's members are destroyed before the QWidget base deletes the child objects. A changed
// signal in between would run sync on members already gone, so the connection is cut first. store_
// is null if the page was never shown.
CrewView::~CrewView()
{
    // The store dies with the page; nothing it says on the way reaches a half-gone page.
    if (store_)
        store_->disconnect(this);
}

// Without a store the state comes from fixed values, so a page not yet shown still has a face.
// With one, the loading flag, the error and the presence of a crew are read afresh at each call.
ScreenState CrewView::state() const
{
    if (!store_)
        return ScreenState::of(false, false, false, std::nullopt, false);
    return ScreenState::of(true, store_->isLoading(), store_->unavailable(),
        crewFailureText(store_->error()), store_->crew().has_value());
}

void CrewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window is restored.
    // isVisible stays true through that, so sync has kept the face up to date and no reload is
    // needed.
    if (event->spontaneous())
        return;
    // One store for the page's life; every appearance reloads it, the held crew staying on
    // screen meanwhile.
    if (!store_) {
        // Connected before the load below starts, so no change reported by that load is missed.
        store_ = makeStore_(this);
        connect(store_, &CrewStore::changed, this, &CrewView::sync);
    }
    // Changes held back while hidden are drawn before the new load starts, so an outdated face
    // does not wait for that load to report something.
    if (behind_)
        sync();
    tl::launch(this)(store_->load(), "crew load");
}

// Run from the failed banner. It touches no widget: the banner stays until the store signals a
// change and sync finds a different state.
void CrewView::retry()
{
    if (store_)
        tl::launch(this)(store_->load(), "crew retry");
}

// Leaves the card in place. It goes when the store signals a change and the crew no longer lists
// the milestone as unseen, which makes sync build a new face.
void CrewView::celebrate(const QString &milestoneId)
{
    if (store_)
        tl::launch(this)(store_->celebrate(milestoneId), "crew milestone seen");
}

// The one place that replaces face_. It runs from the constructor, on the store's changed signal,
// and on a show that follows a held-back change.
void CrewView::sync()
{
    // Off screen the page only notes that it is behind: it may be going away with its window,
    // where no widget may be made. It catches up when it comes back.
    if (face_ && !isVisible()) {
        behind_ = true;
        return;
    }
    // Cleared before the comparison, so a return with nothing new also counts as caught up.
    behind_ = false;
    const ScreenState now = state();
    // Filled only in the ready state, so a crew the store still holds during another state is not
    // drawn. Ready without a crew goes to makeFace.
    std::optional<Crew> crew;
    if (now.kind() == ScreenState::Kind::ready && store_)
        crew = store_->crew();
    // Equal state and equal crew leave the face alone, which keeps its scroll position and focus
    // through a reload that brought the same data. A difference in either rebuilds the whole face.
    if (face_ && shownState_ == now && shownCrew_ == crew)
        return;
    shownState_ = now;
    shownCrew_ = crew;
    // Focus on the old face (a "Got it" just pressed) goes on to the new one: the next milestone
    // waiting, else the page's first control.
    const bool hadFocus = TLKeyboard::holdsFocus(face_);
    // Out of the page at once (its button may be mid-signal), deleted soon after.
    tlRetire(face_);
    // The new face has no parent until the layout takes it. Focus was asked about before the old
    // face left and is moved only once the new one is in the page, as there is nothing to land on
    // earlier.
    face_ = crew ? readyFace(*crew) : makeFace(now);
    layout_->addWidget(face_);
    if (hadFocus)
        TLKeyboard::landSoon(this);
}

QWidget *CrewView::makeFace(const ScreenState &state)
{
    // QT_TRANSLATE_NOOP marks a literal for the translation tools and returns it unchanged; the
    // lookup happens here, when the face is built. The arguments must therefore be the English
    // source texts, which tr uses as keys.
    const auto empty = [](const char *prompt, const char *title, const char *message) {
        EmptyState content;
        content.prompt = CrewText::tr(prompt);
        content.title = CrewText::tr(title);
        content.message = CrewText::tr(message);
        auto *view = new EmptyStateView(content, new SymbolTile("person.3"_sym, TL::textSecondary));
        return view;
    };
    QWidget *face = nullptr;
    switch (state.kind()) {
    case ScreenState::Kind::loading:
        face = padded(new SkeletonList(CrewStyle::page.skeletonRows));
        face->setObjectName(QStringLiteral("crewLoading"));
        break;
    case ScreenState::Kind::unavailable:
        face = empty(QT_TRANSLATE_NOOP("Crew", "not enabled"),
            QT_TRANSLATE_NOOP("Crew", "Crew is not switched on yet"),
            QT_TRANSLATE_NOOP("Crew", "It is not available for this workspace yet."));
        face->setObjectName(QStringLiteral("crewUnavailable"));
        break;
    // The closure calls the page and not the store, so a press uses the store the page has at that
    // moment.
    case ScreenState::Kind::failed: {
        auto *banner = new FailedBanner(
            CrewText::tr("Could not load the crew"), state.message(), [this] { retry(); });
        banner->setObjectName(QStringLiteral("crewFailedBanner"));
        face = padded(banner);
        face->setObjectName(QStringLiteral("crewFailed"));
        break;
    }
    case ScreenState::Kind::ready: // without a crew: nothing to draw
    case ScreenState::Kind::nothingToShow:
        face = empty(QT_TRANSLATE_NOOP("Crew", "no crew"), QT_TRANSLATE_NOOP("Crew", "No crew yet"),
            QT_TRANSLATE_NOOP("Crew", "This workspace has no crew on the desk yet."));
        face->setObjectName(QStringLiteral("crewNothing"));
        break;
    }
    return face;
}

// Builds the page from top to bottom, so the order of the calls is the order on screen. A section
// whose list is empty is left out with its heading, except the desk, which is made for every crew.
QWidget *CrewView::readyFace(const Crew &crew)
{
    const CrewStyle::Page &style = CrewStyle::page;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("crewContent"));
    auto *layout = column(content, style.spacing, style.insets);
    // The factory may be empty, and calling an empty std::function throws; it may also return
    // null, which is skipped. It runs for each new ready face, since the last introduction left
    // with the face it stood in.
    if (intro_) {
        if (QWidget *intro = intro_())
            addIntro(layout, intro);
    }
    layout->addWidget(new LevelCard(crew, content));

    const QList<CrewMilestone> unseen = crew.unseenMilestones();
    if (!unseen.isEmpty()) {
        QWidget *block = section(CrewText::tr("NEW"), TL::successText, content);
        block->setObjectName(QStringLiteral("newSection"));
        for (const CrewMilestone &milestone : unseen)
            block->layout()->addWidget(milestoneCard(milestone, block));
        layout->addWidget(block);
    }

    auto *deskAndDoor = new QHBoxLayout;
    deskAndDoor->setSpacing(style.deskDoorSpacing);
    QWidget *desk = section(CrewText::tr("ON THE DESK"), TL::textTertiary, content);
    desk->setObjectName(QStringLiteral("deskSection"));
    desk->layout()->addWidget(deskContent(crew.active(), desk));
    // Unaligned, so each column gets the height its width needs; the stretch keeps the shorter
    // column's content at the top.
    static_cast<QVBoxLayout *>(desk->layout())->addStretch(1);
    // Desk and door ask for equal shares, but the door has a maximum width: in a row of 900 with a
    // cap of 300, the door stops at 300 and the desk takes the rest, less the spacing. With nobody
    // at the door the desk has the whole row.
    deskAndDoor->addWidget(desk, 1);
    const QList<CrewMember> atDoor = crew.atDoor();
    if (!atDoor.isEmpty()) {
        QWidget *door = section(CrewText::tr("AT THE DOOR"), CrewStyle::doorHeading, content);
        door->setObjectName(QStringLiteral("doorSection"));
        door->setMaximumWidth(style.doorMaxWidth);
        // Only the first member in the list gets a card. first() needs a list that is not empty,
        // which the check above ensures.
        door->layout()->addWidget(new DoorCard(atDoor.first(), session_.workspace(), door));
        static_cast<QVBoxLayout *>(door->layout())->addStretch(1);
        deskAndDoor->addWidget(door, 1);
    }
    layout->addLayout(deskAndDoor);

    const QList<CrewMember> locked = crew.locked();
    if (!locked.isEmpty()) {
        QWidget *block = section(CrewText::tr("STILL TO EARN"), TL::textTertiary, content);
        block->setObjectName(QStringLiteral("lockedSection"));
        block->layout()->addWidget(lockedGrid(locked, block));
        layout->addWidget(block);
    }

    const QList<CrewMember> unrecognised = crew.unrecognised();
    if (!unrecognised.isEmpty()) {
        QWidget *block
            = section(CrewText::tr("NOT RECOGNISED BY THIS VERSION"), TL::textTertiary, content);
        block->setObjectName(QStringLiteral("unrecognisedSection"));
        for (const CrewMember &member : unrecognised)
            block->layout()->addWidget(unrecognisedRow(member, block));
        layout->addWidget(block);
    }
    // Takes the height left over on a tall page, so the sections stay at the top instead of
    // spreading apart.
    layout->addStretch(1);

    auto *scroll = new TLScroll(content);
    scroll->setObjectName(QStringLiteral("crewScroll"));
    return scroll;
}

QWidget *CrewView::milestoneCard(const CrewMilestone &milestone, QWidget *parent)
{
    const CrewStyle::Milestone &style = CrewStyle::milestone;
    auto *card = new MilestoneCard(parent);
    card->setObjectName(QStringLiteral("milestoneCard-") + milestone.id);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(style.insets);
    row->setSpacing(style.spacing);
    row->addWidget(new TrophyTile(card), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(style.textSpacing);
    const CrewCopy::Milestone copy = CrewCopy::milestone(milestone.id);
    auto *title = new TLLabel(copy.title, TLFont::of(style.title), TL::textPrimary, card);
    // Title and line both wrap, and their column has the row's only stretch, so a long text makes
    // the card taller and does not squeeze the button.
    title->setObjectName(QStringLiteral("milestoneTitle"));
    title->setWordWrap(true);
    texts->addWidget(title);
    auto *line = new TLLabel(copy.line, TLFont::of(style.line), TL::textBody, card);
    line->setObjectName(QStringLiteral("milestoneLine"));
    line->setWordWrap(true);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    row->addSpacing(style.buttonGap);
    auto *button = new GotItButton(card);
    // Several milestones may wait side by side: each button says which one it marks.
    button->setAccessibleName(CrewText::tr("Got it: %1").arg(copy.title));
    TLKeyboard::setLanding(button, TLKeyboard::Landing::decision);
    // Copied for the closure, because milestone refers into readyFace's local list, which is gone
    // by the time of a click. The click can lead to sync retiring this very card, so the handler
    // must not use the button after celebrate.
    const QString id = milestone.id;
    connect(button, &QAbstractButton::clicked, this, [this, id] { celebrate(id); });
    row->addWidget(button, 0, Qt::AlignVCenter);
    return card;
}

} // namespace tolvane
