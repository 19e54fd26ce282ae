#include "app/design/transitions.h"

#include "app/design/appearance.h"
#include "app/design/motion.h"
#include "app/design/press_rule.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

namespace tolvane::TLTransition {

namespace {

// A card rises this far into its place as it comes, and this far as it fades away.
constexpr qreal cardEnterRise = 8;
constexpr qreal cardLeaveRise = 2;

int &transitionCount()
{
    static int count = 0;
    return count;
}

// The part of `widget` its ancestors leave in view, in its own coordinates. A long page in a
// scrolled pane is mostly out of view: a transition draws only this part, so it costs what a
// paint of the window does, however long the page.
QRect shownPart(const QWidget *widget)
{
    QRect part = widget->rect();
    QPoint origin; // the widget's top left in the ancestor's coordinates
    for (const QWidget *at = widget; !at->isWindow() && at->parentWidget();
         at = at->parentWidget()) {
        origin += at->pos();
        part &= at->parentWidget()->rect().translated(-origin);
    }
    return part;
}

class TransitionRiseEffect;

// Every rise under way: one drawn from its picture draws those inside it over that picture.
QList<TransitionRiseEffect *> &risingEffects()
{
    static QList<TransitionRiseEffect *> effects;
    return effects;
}

// How many pictures are being taken now: a rise inside a picture being taken is left out of it,
// as it moves on its own at each frame.
int &picturesBeingTaken()
{
    static int depth = 0;
    return depth;
}

// Draws its widget at an opacity and shifted down by an offset (up when negative), from a
// picture of it taken at its first frame: a frame costs one copy of that picture, however many
// widgets it shows. The picture is taken again only when the widget's size, the part of it in
// view or the screen's pixel ratio changes, or a rise inside it starts or ends; once settled,
// the widget is drawn directly again, as it is then.
class TransitionRiseEffect : public QGraphicsEffect {
public:
    explicit TransitionRiseEffect(QWidget *widget) : QGraphicsEffect(widget), widget_(widget)
    {
        risingEffects().append(this);
        forgetOuterPictures();
    }
    ~TransitionRiseEffect() override
    {
        risingEffects().removeOne(this);
        forgetOuterPictures();
    }
    TransitionRiseEffect(const TransitionRiseEffect &) = delete;
    TransitionRiseEffect &operator=(const TransitionRiseEffect &) = delete;

    void set(qreal opacity, qreal shift)
    {
        opacity_ = opacity;
        shift_ = shift;
        // A new bounding rect repaints all of the widget's parent: told only when the move
        // reaches past where it went before, not at every frame.
        if (shift < reachUp_ || shift > reachDown_) {
            reachUp_ = std::min(reachUp_, shift);
            reachDown_ = std::max(reachDown_, shift);
            updateBoundingRect();
        }
        update();
    }
    Frame frame() const { return {opacity_, shift_}; }
    const QWidget *widget() const { return widget_; }
    // Taken again at the next frame.
    void forgetPicture()
    {
        picture_ = QPixmap();
        update();
    }

    // Where the widget is drawn over the whole move so far.
    QRectF boundingRectFor(const QRectF &rect) const override
    {
        return rect.adjusted(0, reachUp_, 0, reachDown_);
    }

protected:
    void draw(QPainter *painter) override
    {
        // Its own picture being taken: the widget as it is.
        if (takingPicture_) {
            drawSource(painter);
            return;
        }
        if (!widget_ || picturesBeingTaken() > 0)
            return;
        paintAt(painter, QPoint(), painter->device() ? painter->device()->devicePixelRatio() : 1);
    }

private:
    // The frame drawn from the picture with its top left at `at` in the painter's coordinates,
    // and each rise inside it over the picture at its own frame. A rise inside is drawn from its
    // own picture here too: asking its widget to render itself would walk and lay out its
    // widgets, and draw it through a pixmap of its own, at every frame.
    void paintAt(QPainter *painter, const QPoint &at, qreal ratio)
    {
        // What shows, and what the shift brings into view from below or above it.
        const QRect shown = shownPart(widget_);
        const QRect part
            = shown.united(shown.translated(0, -qCeil(shift_))).intersected(widget_->rect());
        if (part.isEmpty())
            return;
        if (picture_.isNull() || pictureSize_ != widget_->size() || pictureRatio_ != ratio
            || !picturePart_.contains(part))
            takePicture(part, ratio);
        painter->save();
        painter->translate(at);
        painter->setOpacity(painter->opacity() * opacity_);
        painter->translate(0, shift_);
        painter->setClipRect(part, Qt::IntersectClip);
        painter->drawPixmap(QPointF(picturePart_.topLeft()), picture_);
        for (TransitionRiseEffect *inner : std::as_const(risingEffects())) {
            QWidget *within = inner->widget_;
            if (inner->outer() == this && within->isVisibleTo(widget_))
                inner->paintAt(painter, within->mapTo(widget_.data(), QPoint()), ratio);
        }
        painter->restore();
    }

    // The widget's part in view as it is drawn now. Taken while the outer rise draws, the widget
    // is rendered through this effect, which then draws it as it is.
    void takePicture(const QRect &part, qreal ratio)
    {
        picture_ = QPixmap(part.size() * ratio);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent);
        ++picturesBeingTaken();
        takingPicture_ = true;
        widget_->render(&picture_, QPoint(), QRegion(part), QWidget::DrawChildren);
        takingPicture_ = false;
        --picturesBeingTaken();
        picturePart_ = part;
        pictureSize_ = widget_->size();
        pictureRatio_ = ratio;
    }

    // The nearest rise this one stands in; null when none.
    TransitionRiseEffect *outer() const
    {
        if (!widget_)
            return nullptr;
        TransitionRiseEffect *nearest = nullptr;
        for (TransitionRiseEffect *other : std::as_const(risingEffects())) {
            if (other == this || !other->widget_ || !other->widget_->isAncestorOf(widget_))
                continue;
            if (!nearest || nearest->widget_->isAncestorOf(other->widget_))
                nearest = other;
        }
        return nearest;
    }

    // A rise that starts inside another is left out of that one's picture from now on, and one
    // that ends is in it again.
    void forgetOuterPictures()
    {
        if (!widget_)
            return;
        for (TransitionRiseEffect *other : std::as_const(risingEffects())) {
            if (other != this && other->widget_ && other->widget_->isAncestorOf(widget_)) {
                other->picture_ = QPixmap();
                other->update();
            }
        }
    }

    QPointer<QWidget> widget_;
    qreal opacity_ = 1;
    qreal shift_ = 0;
    qreal reachUp_ = 0; // the farthest the move has shifted it up (negative), and down
    qreal reachDown_ = 0;
    bool takingPicture_ = false;
    QPixmap picture_;
    QRect picturePart_; // of the widget, in its coordinates
    QSize pictureSize_; // the widget's when the picture was taken
    qreal pictureRatio_ = 0;
};

// The picture of a widget that went, over where it stood, with room above or below for its move.
class TransitionPicture : public QWidget {
public:
    TransitionPicture(const QPixmap &picture, int top, QWidget *parent)
        : QWidget(parent), picture_(picture), top_(top)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    void set(qreal opacity, qreal shift)
    {
        opacity_ = opacity;
        shift_ = shift;
        update();
    }
    Frame frame() const { return {opacity_, shift_}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(std::clamp(opacity_, 0.0, 1.0));
        painter.drawPixmap(QPointF(0, top_ + shift_), picture_);
    }

private:
    QPixmap picture_;
    int top_; // where the picture stands before it moves
    qreal opacity_ = 1;
    qreal shift_ = 0;
};

QString pictureName(const QString &name)
{
    return QStringLiteral("tlPicture-") + name;
}

QVariantAnimation *transitionProgress(QObject *owner, const TLAnimation &motion)
{
    auto *animation = new QVariantAnimation(owner);
    TLMotion::apply(*animation, motion);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    ++transitionCount();
    QObject::connect(animation, &QObject::destroyed, [] { --transitionCount(); });
    return animation;
}

} // namespace

void riseIn(QWidget *widget, qreal rise, const TLAnimation &motion)
{
    if (!widget || TLAppearance::reduceMotion() || widget->graphicsEffect())
        return;
    auto *effect = new TransitionRiseEffect(widget);
    effect->set(0, rise);
    widget->setGraphicsEffect(effect);
    QVariantAnimation *animation = transitionProgress(widget, motion);
    // What a decision acts on counts as seen only once in its place (the keyboard rules).
    TLKeyboard::setArriving(widget, true);
    const QPointer<TransitionRiseEffect> held(effect);
    QObject::connect(
        animation, &QVariantAnimation::valueChanged, widget, [held, rise](const QVariant &value) {
            const qreal t = value.toReal();
            if (held)
                held->set(t, rise * (1 - t));
        });
    // Settled: exactly in place, drawn directly again.
    QObject::connect(animation, &QVariantAnimation::finished, widget, [widget, held] {
        if (held && widget->graphicsEffect() == held)
            widget->setGraphicsEffect(nullptr);
        TLKeyboard::setArriving(widget, false);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void fadeAway(QWidget *widget, qreal rise, const TLAnimation &motion, QWidget *over)
{
    QWidget *parent = widget ? widget->parentWidget() : nullptr;
    if (over && widget && over->isAncestorOf(widget))
        parent = over;
    if (!parent || TLAppearance::reduceMotion() || !widget->isVisible() || widget->size().isEmpty())
        return;
    // Only the part in view: a long page is never drawn whole.
    const QRect part = shownPart(widget);
    if (part.isEmpty())
        return;
    const QPixmap picture = widget->grab(part);
    // Room above for a rise, below for a sink.
    const int above = qCeil(std::max(rise, 0.0));
    const int below = qCeil(std::max(-rise, 0.0));
    auto *ghost = new TransitionPicture(picture, above, parent);
    ghost->setObjectName(pictureName(widget->objectName()));
    ghost->setGeometry(
        QRect(widget->mapTo(parent, part.topLeft()), part.size()).adjusted(0, -above, 0, below));
    ghost->raise();
    ghost->show();
    QVariantAnimation *animation = transitionProgress(ghost, motion);
    QObject::connect(
        animation, &QVariantAnimation::valueChanged, ghost, [ghost, rise](const QVariant &value) {
            const qreal t = value.toReal();
            ghost->set(1 - t, -rise * t);
        });
    QObject::connect(animation, &QVariantAnimation::finished, ghost, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void cardComes(QWidget *card)
{
    riseIn(card, cardEnterRise, TLMotion::standard());
}

void cardGoes(QWidget *card, QWidget *over)
{
    fadeAway(card, cardLeaveRise, TLMotion::quick(), over);
}

void changedWithin(QWidget *widget)
{
    for (TransitionRiseEffect *effect : std::as_const(risingEffects())) {
        const QWidget *rising = effect->widget();
        if (widget && rising && (rising == widget || rising->isAncestorOf(widget)))
            effect->forgetPicture();
    }
}

int running()
{
    return transitionCount();
}

std::optional<Frame> frameOf(const QWidget *widget)
{
    if (!widget)
        return std::nullopt;
    if (const auto *picture = dynamic_cast<const TransitionPicture *>(widget))
        return picture->frame();
    if (const auto *effect = dynamic_cast<const TransitionRiseEffect *>(widget->graphicsEffect()))
        return effect->frame();
    return std::nullopt;
}

QWidget *pictureOf(const QWidget *in, const QString &name)
{
    if (!in)
        return nullptr;
    for (QWidget *child :
        in->findChildren<QWidget *>(pictureName(name), Qt::FindDirectChildrenOnly)) {
        if (dynamic_cast<TransitionPicture *>(child))
            return child;
    }
    return nullptr;
}

} // namespace tolvane::TLTransition
