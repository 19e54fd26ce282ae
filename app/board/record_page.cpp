/*
 * Keeps a page standing while its record loads, changes and is shown anew, without losing the
 * keyboard's place. Control runs in a circle: a button from `actionRow` calls `act`,
 * `PageActions::handle` decides, and the answer comes back through `raise` for the editor and the
 * delete question, or through the page's own `start`. `clearRecord` and `showRecord` work as a
 * pair, in that order, and share `leaving_` and `kept_` between them. The detail column at the end
 * swaps whole pages, and only when the selection has changed or the page shown is gone.
 */
#include "app/board/record_page.h"

#include "app/board/board_text.h"
#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/flow_layout.h"
#include "app/design/spinner.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

// --- Record page ----------------------------------------------------------------------------

RecordPage::RecordPage(PageActions::Page kind, const AnyID &id, GrowStore &store, AppRouter &router,
    const QString &spinnerName, QWidget *parent)
    : QWidget(parent), id_(id), store_(&store), router_(router), kind_(kind)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    pages_ = new QStackedWidget(this);
    auto *loading = new QWidget(pages_);
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *spinner = new TLSpinner(loading);
    spinner->setObjectName(spinnerName);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    // Added first, so the spinner is index 0 and the record's holder index 1; `isShowingRecord`
    // and `showRecord` rely on these numbers.
    pages_->addWidget(loading);
    pageHolder_ = new QWidget(pages_);
    new QVBoxLayout(pageHolder_);
    pageHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(pageHolder_);
    outer->addWidget(pages_, 1);
}

bool RecordPage::isShowingRecord() const
{
    return pages_->currentIndex() == 1;
}

void RecordPage::act(PageActions::Control control)
{
    // The status is read at the press, not when the button was made. The other fields keep their
    // defaults, since the handlers of the changelog entry and survey pages read none of them.
    PageActions::State state;
    state.status = status();
    PageActions::handle(kind_, control, state, *this);
}

void RecordPage::raise(PageActions::Flag flag)
{
    // `creating` and `ignoring` belong to other pages and do nothing here.
    if (flag == PageActions::Flag::editing)
        edit();
    else if (flag == PageActions::Flag::confirmDelete)
        confirmDelete();
}

void RecordPage::clearRecord()
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !pageHolder_->isAncestorOf(focused)) {
        tlClearLayout(pageHolder_->layout());
        return;
    }
    // Hidden under the keys, the old content would hand them to the next control in Qt's chain
    // (the window's first one), and a screen reader says that one: it stays until the new
    // content has them.
    if (kept_.names.isEmpty())
        kept_ = TLKeyboard::keepFocus(pageHolder_, focused);
    // Only the layout items are deleted. The widgets stay children of the holder, on screen and
    // with the keys, and are remembered by guarded pointers in case one is deleted before
    // `showRecord`. Clearing again before then adds to the list and leaves a place already kept as
    // it was.
    while (QLayoutItem *item = pageHolder_->layout()->takeAt(0)) {
        if (item->widget())
            leaving_.append(item->widget());
        delete item;
    }
}

void RecordPage::showRecord(QWidget *content)
{
    // Both members are emptied before focus or pages change, so a clearing set off from below
    // starts with a fresh list.
    const QList<QPointer<QWidget>> leaving = std::exchange(leaving_, {});
    const TLKeyboard::KeptFocus kept = std::exchange(kept_, {});
    if (!content) {
        // There is no new control to give the keys to, so the kept place is dropped; the old
        // widgets are still retired below.
        pages_->setCurrentIndex(0);
    } else {
        // The order matters: the new content has to be in the holder and its page current before
        // the keys move, because a hidden widget cannot hold them, and the old widgets may go only
        // after that.
        pageHolder_->layout()->addWidget(content);
        pages_->setCurrentIndex(1);
        QList<QWidget *> old;
        for (const QPointer<QWidget> &each : leaving)
            old.append(each.data());
        TLKeyboard::handOver(pageHolder_, kept, old);
    }
    for (const QPointer<QWidget> &each : leaving)
        tlRetire(each);
}

QWidget *RecordPage::actionRow(const QList<PageActions::Button> &buttons, int spacing,
    const std::function<QString(PageActions::Control)> &objectName, bool deleteApart)
{
    // The buttons wrap onto further rows where the column is narrower than they are together,
    // each whole; Delete keeps to the right edge of the row it ends on.
    auto *actions = new QWidget;
    auto *row = new TLFlowLayout(actions, spacing);
    row->setContentsMargins(0, 0, 0, 0);
    for (const PageActions::Button &shown : buttons) {
        // Copied, because the click handler outlives `buttons` and must not refer into it.
        const PageActions::Control control = shown.control;
        auto *button = new TLButton(PageActions::title(shown), {shown.kind}, actions);
        if (shown.symbol)
            button->setSymbol(*shown.symbol);
        button->setObjectName(objectName(control));
        if (control != PageActions::Control::edit) {
            TLAccessible::setWrites(button);
            // One `arg` call fills both places, so a "%2" inside a title is not taken for a place
            // to fill. The record's name is read now; a renamed record needs its row made again.
            button->setAccessibleName(
                BoardText::tr("%1 \u201C%2\u201D").arg(PageActions::title(shown), recordName()));
        }
        connect(button, &QAbstractButton::clicked, this, [this, control] { act(control); });
        row->addWidget(button);
        if (deleteApart && control == PageActions::Control::remove)
            row->setAlignment(button, Qt::AlignRight);
    }
    return actions;
}

void RecordPage::edit()
{
    if (sheet_) {
        sheet_->raise();
        return;
    }
    if (!store_)
        return;
    // Null when there is no record to edit yet: `sheet_` then stays empty and a later press tries
    // again.
    GrowSheet *sheet = makeEditor();
    if (!sheet)
        return;
    sheet_ = sheet;
    sheet->open();
}

void RecordPage::confirmDelete()
{
    // The pointer alone would not do: a dialog that is closed but not yet deleted would keep the
    // question from being asked again.
    if (confirmation_ && confirmation_->isVisible())
        return;
    TLConfirmDialog *dialog
        = TLConfirmDialog::ask(this, deleteTexts(), TLConfirmDialog::Role::destructive);
    dialog->setObjectName(QStringLiteral("deleteConfirmation"));
    connect(dialog, &TLConfirmDialog::confirmed, this,
        [this] { act(PageActions::Control::confirmRemove); });
    confirmation_ = dialog;
}

// --- Detail column --------------------------------------------------------------------------

RecordDetail::RecordDetail(GrowStore &store, AppRouter &router, QWidget *parent)
    : QWidget(parent), store_(store), router_(router)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

void RecordDetail::follow(const std::optional<QString> &id, const std::function<QWidget *()> &make)
{
    // The same selection keeps its page and state.
    if (shownOnce_ && id == shownId_ && shown_)
        return;
    // Reached on the first call, for another id, or when the page shown is gone, whether by
    // `leave` or deleted elsewhere: `shown_` then is null, and the same id gets a page again.
    shownOnce_ = true;
    shownId_ = id;
    leave();
    present(make());
}

void RecordDetail::leave()
{
    tlRetire(shown_);
    // Cleared at once, since the widget lives on for a moment and would still count as shown.
    shown_ = nullptr;
}

void RecordDetail::present(QWidget *widget)
{
    // Takes nothing away: without a `leave` before it, two widgets would stand in the column.
    shown_ = widget;
    column_->addWidget(widget);
}

} // namespace tolvane
