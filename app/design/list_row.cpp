#include "app/design/list_row.h"

#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/color.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/keyboard.h"
#include "app/design/metrics.h"
#include "app/design/texts.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

using namespace literals;

TLButton *tlListRefresh(QWidget *parent, const std::function<void()> &refresh)
{
    auto *button = new TLButton(QString(), {TLButtonStyle::Kind::ghost}, parent);
    button->setSymbol("arrow.clockwise"_sym);
    button->setToolTip(DesignText::tr("Refresh (F5)"));
    button->setAccessibleName(DesignText::tr("Refresh"));
    // F5 is the window's own, bound once: a second binding here would make Qt refuse both.
    QObject::connect(button, &QAbstractButton::clicked, button, refresh);
    return button;
}

// --- Row ------------------------------------------------------------------------------------

TLListRow::TLListRow(const QString &key, bool isSelected, int inset, QWidget *parent)
    : QAbstractButton(parent), key_(key), selected_(isSelected), inset_(inset)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TLListRow::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    syncTitle();
    update();
    // Tab comes back into the list at the open item's row.
    if (auto *column = qobject_cast<TLRowColumn *>(parentWidget()))
        column->syncTabStop();
}

void TLListRow::setTitle(QWidget *title, qreal size)
{
    title_ = title;
    titleSize_ = size;
    syncTitle();
}

void TLListRow::syncTitle()
{
    if (title_)
        TLFont::set(title_, TLFont::font(titleSize_, selected_ ? QFont::DemiBold : QFont::Normal));
}

void TLListRow::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // Up and Down give the focus straight to a row: nothing else scrolls it into view.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            if (area->widget() && area->widget()->isAncestorOf(this))
                area->ensureWidgetVisible(this, 0, 0);
            break;
        }
    }
}

void TLListRow::keyPressEvent(QKeyEvent *event)
{
    // Up and Down walk the rows as in a list; Space (or Return) chooses one.
    if (const int step = TLKeyboard::listStep(event)) {
        emit stepRequested(step);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TLListRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = inset_ / 2.0;
    const QRectF box = QRectF(rect()).adjusted(0, inset, 0, -inset);
    if (selected_) {
        painter.setPen(QPen(TL::selectionStroke.resolve(this), 1));
        painter.setBrush(TL::selectionFill.resolve(this));
        painter.drawPath(tlRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), TLRadius::r8));
    }
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, box, TLRadius::r8, this);
}

// --- Column ---------------------------------------------------------------------------------

TLRowColumn::TLRowColumn(
    const TLRowColumnMetrics &metrics, const QString &eyebrowName, QWidget *parent)
    : QWidget(parent), metrics_(metrics), eyebrowName_(eyebrowName)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(metrics.padding);
    column_->setSpacing(0);
}

void TLRowColumn::clear()
{
    hadFocus_ = false;
    focusedKey_.clear();
    focusedIndex_ = -1;
    // A column emptied for a while (a reload showing its placeholder) still knows which row was
    // open before it.
    if (!rows_.isEmpty()) {
        selectedKey_.clear();
        selectedIndex_ = -1;
    }
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        TLListRow *row = rows_.at(i);
        if (row->hasFocus()) {
            hadFocus_ = true;
            focusedKey_ = row->key();
            focusedIndex_ = i;
        }
        if (row->isSelected()) {
            selectedKey_ = row->key();
            selectedIndex_ = i;
        }
    }
    tlClearLayout(column_);
    rows_.clear();
    headings_.clear();
}

void TLRowColumn::addSection(const QString &heading)
{
    column_->addSpacing(metrics_.groupSpacing);
    // The heading as it is given (a service's own name stays as it is).
    auto *eyebrow = new Eyebrow(heading, TL::textTertiary, this);
    eyebrow->setObjectName(eyebrowName_);
    eyebrow->setContentsMargins(metrics_.eyebrowIndent, 0, 0, 0);
    column_->addWidget(eyebrow);
    column_->addSpacing(metrics_.eyebrowBottom);
    headings_.append(heading);
}

void TLRowColumn::addRow(TLListRow *row)
{
    row->setParent(this);
    column_->addWidget(row);
    column_->addSpacing(metrics_.rowSpacing);
    rows_.append(row);
}

TLListRow *TLRowColumn::rowAfterRemoval(const QString &key, qsizetype index) const
{
    if (index < 0 || rows_.isEmpty())
        return nullptr;
    for (TLListRow *row : rows_) {
        if (row->key() == key)
            return nullptr;
    }
    // The row that moved into its place, or the new last row when it was the last.
    return rows_.at(std::min(index, rows_.size() - 1));
}

void TLRowColumn::finish()
{
    column_->addStretch(1);
    // Rows added to a column on screen show now, not on the layout's next turn: focus handed on
    // in this turn (a deleted item's page closing in the same change) finds them to land on.
    if (isVisible()) {
        for (TLListRow *row : std::as_const(rows_))
            row->show();
    }
    // A deleted item's row hands on to the row that took its place: focus that was on it moves
    // there, and focus coming back from its closed page lands there.
    if (TLListRow *next = rowAfterRemoval(selectedKey_, selectedIndex_))
        handOffKey_ = next->key();
    else if (std::any_of(
                 rows_.cbegin(), rows_.cend(), [](TLListRow *row) { return row->isSelected(); }))
        handOffKey_.clear();
    // Kept across the rebuilds that follow (the closed item's selection going away), until an
    // item is open again.
    for (TLListRow *row : std::as_const(rows_)) {
        if (!handOffKey_.isEmpty() && row->key() == handOffKey_)
            TLKeyboard::setLanding(row, TLKeyboard::Landing::current);
    }
    syncTabStop();
    if (!hadFocus_)
        return;
    if (TLListRow *next = rowAfterRemoval(focusedKey_, focusedIndex_)) {
        next->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (TLListRow *row : std::as_const(rows_)) {
        if (row->key() == focusedKey_)
            row->setFocus();
    }
}

void TLRowColumn::syncTabStop()
{
    // One stop for the whole column: where focus lands coming back from a closed page, else the
    // open item's row.
    TLListRow *current = nullptr;
    for (TLListRow *row : std::as_const(rows_)) {
        if (!handOffKey_.isEmpty() && row->key() == handOffKey_)
            current = row;
    }
    for (TLListRow *row : std::as_const(rows_)) {
        if (!current && row->isSelected())
            current = row;
    }
    TLKeyboard::setListRows(this, rows_, current);
}

} // namespace tolvane
