#include "app/board/board_list.h"

#include "app/board/board_style.h"
#include "app/board/grow_kit.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/scroll.h"
#include "app/design/texts.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShortcut>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

// --- Row ------------------------------------------------------------------------------------

BoardRow::BoardRow(const QString &key, bool isSelected, QWidget *parent)
    : QAbstractButton(parent), key_(key), selected_(isSelected)
{
    const GrowStyle::List &style = GrowStyle::list;
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // As tall as its lines need at its width: a title may wrap.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    lines_ = new QVBoxLayout(this);
    lines_->setContentsMargins(style.rowPadding, style.rowInsets + style.rowVertical,
        style.rowPadding, style.rowInsets + style.rowVertical);
    lines_->setSpacing(style.lineSpacing);
}

void BoardRow::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void BoardRow::keyPressEvent(QKeyEvent *event)
{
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

void BoardRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = GrowStyle::list.rowInsets / 2.0;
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

BoardListColumn::BoardListColumn(const QString &title, GrowStore &store, QWidget *parent)
    : QWidget(parent), title_(title)
{
    setWindowTitle(title);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const GrowStyle::Header &style = GrowStyle::header;
    auto *header = new QHBoxLayout;
    header->setContentsMargins(style.padding);
    header->setSpacing(style.spacing);
    auto *heading = new TLLabel(title, TLFont::of(style.title), TL::textPrimary, this);
    heading->setObjectName(QStringLiteral("listTitle"));
    header->addWidget(heading, 1);
    auto *refresh = new TLButton(QString(), {TLButtonStyle::Kind::ghost}, this);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setSymbol("arrow.clockwise"_sym);
    refresh->setToolTip(appText("BoardList", QT_TRANSLATE_NOOP("BoardList", "Refresh (F5)")));
    refresh->setAccessibleName(appText("BoardList", QT_TRANSLATE_NOOP("BoardList", "Refresh")));
    connect(refresh, &QAbstractButton::clicked, this, &BoardListColumn::refreshRequested);
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    outer->addLayout(header);
    auto *key = new QShortcut(QKeySequence(Qt::Key_F5), this);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, &BoardListColumn::refreshRequested);

    banner_ = new GrowErrorBanner(store, this);
    outer->addWidget(banner_);

    pages_ = new QStackedWidget(this);
    listPage_ = new QWidget;
    listColumn_ = new QVBoxLayout(listPage_);
    listColumn_->setContentsMargins(GrowStyle::list.padding);
    listColumn_->setSpacing(0);
    auto *scroll = new TLScroll(listPage_);
    scroll->setObjectName(QStringLiteral("boardListScroll"));
    pages_->addWidget(scroll);
    emptyHolder_ = new QWidget;
    emptyHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *emptyColumn = new QVBoxLayout(emptyHolder_);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(emptyHolder_);
    outer->addWidget(pages_, 1);
}

void BoardListColumn::clear()
{
    hadFocus_ = false;
    focusedKey_.clear();
    for (BoardRow *row : std::as_const(rows_)) {
        if (row->hasFocus()) {
            hadFocus_ = true;
            focusedKey_ = row->key();
        }
    }
    while (QLayoutItem *item = listColumn_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of the list at once (a row may be mid-signal), deleted soon after.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    rows_.clear();
    headings_.clear();
}

void BoardListColumn::addSection(const QString &heading)
{
    const GrowStyle::List &style = GrowStyle::list;
    listColumn_->addSpacing(style.groupSpacing);
    auto *eyebrow = new Eyebrow(heading, TL::textTertiary, listPage_);
    eyebrow->setObjectName(QStringLiteral("sectionHeader"));
    eyebrow->setContentsMargins(style.rowPadding, 0, 0, 0);
    listColumn_->addWidget(eyebrow);
    listColumn_->addSpacing(style.eyebrowBottom);
    headings_.append(heading);
}

void BoardListColumn::addRow(BoardRow *row)
{
    row->setParent(listPage_);
    connect(row, &BoardRow::stepRequested, this, [this, row](int step) {
        const qsizetype next = rows_.indexOf(row) + step;
        if (next >= 0 && next < rows_.size())
            rows_.at(next)->setFocus(Qt::TabFocusReason);
    });
    listColumn_->addWidget(row);
    listColumn_->addSpacing(GrowStyle::list.rowSpacing);
    rows_.append(row);
}

void BoardListColumn::finish()
{
    listColumn_->addStretch(1);
    if (!hadFocus_)
        return;
    for (BoardRow *row : std::as_const(rows_)) {
        if (row->key() == focusedKey_)
            row->setFocus();
    }
}

void BoardListColumn::showEmpty(const EmptyState &state, SymbolTile *art)
{
    hideEmpty();
    empty_ = new EmptyStateView(state, art, emptyHolder_);
    empty_->setObjectName(QStringLiteral("boardEmpty"));
    emptyHolder_->layout()->addWidget(empty_);
    pages_->setCurrentWidget(emptyHolder_);
}

void BoardListColumn::hideEmpty()
{
    delete empty_;
    empty_ = nullptr;
    pages_->setCurrentIndex(0);
}

} // namespace tolvane
