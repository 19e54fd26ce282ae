#pragma once

// What the changelog entry page and the survey page have in common, and the detail column that
// shows either. `RecordPage` shows a spinner until its record has come, then the page built for
// it; it hands every control, with the record's status, to the board's page actions, and does
// what they raise: the record's editor sheet or the delete confirmation. `RecordDetail` is a
// section's detail column, one page or overview at a time; `follow` keeps it on one of the
// router's selections: the overview without one, a fresh page for each selected record; the
// same selection keeps its page and state.

#include "app/board/board_kit.h"
#include "app/board/page_actions.h"
#include "app/design/confirm_dialog.h"
#include "app/design/keyboard.h"
#include "client/json/any_id.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class GrowStore;

class RecordPage : public QWidget, private PageActions::Handler {
    Q_OBJECT
public:
    const AnyID &id() const { return id_; }
    TLConfirmDialog *deleteConfirmation() const { return confirmation_; }

    // A control of the page fired (tests and the buttons alike).
    void act(PageActions::Control control);

protected:
    // The page's own constructor ends with `act(PageActions::Control::appear)`: the page's
    // operations are its own and do not exist yet while this one runs.
    RecordPage(PageActions::Page kind, const AnyID &id, GrowStore &store, AppRouter &router,
        const QString &spinnerName, QWidget *parent);

    // The loaded record's status; empty before it has come.
    virtual QString status() const = 0;
    // The record's editor sheet, which awaits the page's reload; none before the record came.
    virtual GrowSheet *makeEditor() = 0;
    // What the delete confirmation asks.
    virtual TLConfirmDialog::Texts deleteTexts() const = 0;
    // The loaded record's title, which every control that writes it names; empty before it came.
    virtual QString recordName() const = 0;

    bool isShowingRecord() const;
    // Empties the page; its widgets are deleted soon after (one may be mid-signal). The keys on
    // one of them stay there until `showRecord`.
    void clearRecord();
    // Shows `content` in the emptied page; null shows the spinner. The keys that were on the page
    // emptied go straight to the control built again where they were (Publish that is now
    // Unpublish after a reload), never through the window's first control.
    void showRecord(QWidget *content);
    QWidget *recordHolder() const { return pageHolder_; }

    GrowSheet *sheet() const { return sheet_; }

    // The record's row of action buttons, each acting its control when pressed and named by
    // `objectName`. Every button stays enabled: each press starts its own task. Each but Edit
    // writes the record, and a listener hears it with the record's name ("Publish “…”"). Where
    // the column is narrower than the buttons together they wrap onto further rows; the delete
    // button keeps to the right edge of its row when `deleteApart`.
    QWidget *actionRow(const QList<PageActions::Button> &buttons, int spacing,
        const std::function<QString(PageActions::Control)> &objectName, bool deleteApart);

    AnyID id_;
    QPointer<GrowStore> store_;
    AppRouter &router_;

private:
    void raise(PageActions::Flag flag) override;
    void setText(const QString &) override { }
    // Raises the sheet already open, else opens the record's (nothing without a store).
    void edit();
    // Asks unless the confirmation is on screen; "Delete" acts `confirmRemove`.
    void confirmDelete();

    PageActions::Page kind_;
    QStackedWidget *pages_;
    QWidget *pageHolder_;
    // The content emptied while the keys were in it, until the new content is shown.
    QList<QPointer<QWidget>> leaving_;
    TLKeyboard::KeptFocus kept_;
    QPointer<TLConfirmDialog> confirmation_;
    QPointer<GrowSheet> sheet_;
};

class RecordDetail : public QWidget {
    Q_OBJECT
protected:
    RecordDetail(GrowStore &store, AppRouter &router, QWidget *parent);

    // Puts what `make` builds for `id` in the column unless `id` is on screen already; `make`
    // runs after the one shown has left.
    void follow(const std::optional<QString> &id, const std::function<QWidget *()> &make);
    // Takes the one shown out of the column; it is deleted soon after (it may be mid-signal).
    void leave();
    void present(QWidget *widget);

    GrowStore &store_;
    AppRouter &router_;

private:
    QVBoxLayout *column_;
    QPointer<QWidget> shown_;
    std::optional<QString> shownId_;
    bool shownOnce_ = false;
};

} // namespace tolvane
