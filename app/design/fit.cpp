/*
 * Shows one of several arrangements of the same content, chosen by comparing each one's ideal
 * width with the container's own. Adding a candidate, a resize and a layout request from a child
 * all end in `place()`, which alone changes `current_` and visibility. The size functions answer
 * the parent layout from the same choice by width, so the height reported for a width is that of
 * the candidate it would show.
 */
#include "app/design/fit.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>

#include <algorithm>

namespace tolvane {

TLFit::TLFit(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TLFit::addCandidate(QWidget *candidate)
{
    candidate->setParent(this);
    // Candidates stay hidden until `place()` picks them; the first one added is picked at once, as
    // the only choice.
    candidate->hide();
    candidates_.append(candidate);
    updateGeometry();
    place();
}

void TLFit::addCandidate(QLayout *candidate)
{
    // The holder takes over the layout and its widgets, and gets its own parent in the other
    // overload.
    auto *holder = new QWidget;
    candidate->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(candidate);
    addCandidate(holder);
}

int TLFit::idealWidth(const QWidget *candidate)
{
    return std::max({candidate->sizeHint().width(), candidate->minimumSizeHint().width(),
        candidate->minimumWidth()});
}

int TLFit::heightAt(const QWidget *candidate, int width)
{
    if (candidate->hasHeightForWidth())
        return candidate->heightForWidth(width);
    return candidate->sizeHint().height();
}

int TLFit::indexForWidth(int width) const
{
    for (int i = 0; i < count(); ++i) {
        if (idealWidth(candidates_[i]) <= width)
            return i;
    }
    // Without candidates this is -1, which the callers check before indexing.
    return count() - 1;
}

QSize TLFit::sizeHint() const
{
    if (candidates_.isEmpty())
        return QSize(0, 0);
    const QWidget *first = candidates_.first();
    return QSize(idealWidth(first), heightAt(first, idealWidth(first)));
}

QSize TLFit::minimumSizeHint() const
{
    if (candidates_.isEmpty())
        return QSize(0, 0);
    // The container may shrink to the smallest minimum among the candidates, not just that of the
    // one shown; otherwise the parent could never make it narrow enough to switch.
    int narrowest = idealWidth(candidates_.first());
    for (const QWidget *candidate : candidates_) {
        narrowest = std::min(
            narrowest, std::max(candidate->minimumSizeHint().width(), candidate->minimumWidth()));
    }
    const QWidget *shown = current_ >= 0 ? candidates_[current_] : candidates_.last();
    return QSize(narrowest, shown->minimumSizeHint().height());
}

int TLFit::heightForWidth(int width) const
{
    const int index = indexForWidth(width);
    return index < 0 ? 0 : heightAt(candidates_[index], width);
}

void TLFit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool TLFit::event(QEvent *event)
{
    // A candidate's hint changed: the choice or the height may change with it.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void TLFit::place()
{
    const int index = indexForWidth(width());
    if (index < 0)
        return;
    QWidget *shown = candidates_[index];
    // Done even when the choice stays the same, since the size may have changed.
    shown->setGeometry(rect());
    if (index == current_)
        return;
    // Focus on a control of the arrangement that goes moves to its twin in the one that comes
    // (each arrangement has controls of its own, named alike).
    QWidget *focused = QApplication::focusWidget();
    // Read before the old candidate is hidden, because hiding a widget takes the focus away from
    // it.
    const bool carry = current_ >= 0 && focused && candidates_[current_]->isAncestorOf(focused);
    const QString focusedName = carry ? focused->objectName() : QString();
    if (current_ >= 0)
        candidates_[current_]->hide();
    shown->show();
    if (carry) {
        // A control without a name has no twin to look for, so its focus is not carried over.
        QWidget *twin = focusedName.isEmpty() ? nullptr : shown->findChild<QWidget *>(focusedName);
        if (twin && twin->isEnabled() && twin->focusPolicy() != Qt::NoFocus)
            twin->setFocus(Qt::OtherFocusReason);
    }
    // The first placement needs no second notice, as `addCandidate()` has just given one.
    const bool heightMayChange = current_ >= 0;
    // Set before the notice and the signal, so that whoever reads `currentIndex()` in response
    // sees the new choice.
    current_ = index;
    if (heightMayChange)
        updateGeometry();
    emit currentChanged(index);
}

} // namespace tolvane
