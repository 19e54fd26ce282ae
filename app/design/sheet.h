#pragma once

// `TLSheet`, the frame every sheet of the program is built on: a window-modal dialog over its
// opener's window, painted on the pane's background, in three parts stacked top to bottom:
//
// - an optional header: a symbol tile, the title and a subtitle, over a rule (`setHeader`);
// - the body, which takes the room left and scrolls where the sheet is short (`setBody`);
// - the footer: buttons at the left, then at the right, the primary last (`addButton`,
//   `addCancel`), either plain under the body or on a sunken band over a rule.
//
// What every sheet shares, so no sheet writes it again:
// - Escape and Cancel reject; Return presses the default button (`setDefaultButton`) while it is
//   enabled, except inside a multi-line field, which keeps its line breaks; no other button takes
//   Return typed in a field (Qt's auto-default is off for every button of the sheet).
// - On open, focus goes to the first field (or `setInitialFocus`'s widget); on close it goes back
//   to whatever held it when the sheet opened, while that still takes it; where the content under
//   the sheet was built again meanwhile, or the write turned that control off, to what took its
//   place (TLKeyboard::landingInPlace), scrolled into view; never to the window's first control.
// - The keys stay with the sheet while it is open: the window behind, activated (a click on it),
//   gives them back to the sheet, or to the question over it.
// - Busy (`setBusy`, or a `WriteState` through `followWrites`): the sheet may still be closed at
//   once, but one `present`ed is deleted only after the save under way ends, so the save's
//   follow-up never finds its sheet gone.

#include "app/design/button.h"
#include "app/design/keyboard.h"
#include "app/design/rule.h"
#include "app/design/symbol.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace tolvane {

class TLLabel;
class WriteState;

class TLSheet : public QDialog {
    Q_OBJECT
public:
    enum class Footer {
        plain, // the buttons under the body, on the sheet's background
        band,  // the buttons on a sunken band under a rule
    };
    enum class Body {
        fixed,     // the body as laid out; the sheet is at least as tall as it needs
        scrolling, // the body scrolls down where the sheet is shorter than it
    };
    enum class Side { left, right };

    explicit TLSheet(const QString &title, QWidget *parent = nullptr);
    ~TLSheet() override;

    // Brings `window` to the front with the keys where the person left them: a sheet open over
    // it (the topmost, a question over a sheet) is raised and activated in its place. A link, a
    // notification or a refresh that calls the window forward never takes the keys from a sheet.
    static void bringForward(QWidget *window);
    // The topmost shown dialog over `window` (a sheet, a question over it); null where none is.
    static QWidget *frontOver(QWidget *window);
    // An open sheet, in any window, holding words typed in it (`holdsTypedWords`); null where
    // none does.
    static TLSheet *holdingTypedWords();
    // Runs `action` at once where no open sheet holds typed words; else once none does, after
    // such a sheet closed (or went), and after anything waiting before it, in order. A link from
    // the desktop waits so: a sheet owned by a page would go with the page the link replaces,
    // and its keys to the window behind. Dropped where `context` went meanwhile.
    static void whenNoneHoldsTypedWords(QObject *context, std::function<void()> action);
    // Runs what waits for typed words where no open sheet holds any now: words deleted from a
    // sheet let it go at this call, not at their deletion, which asks nothing.
    static void runWhatWaitsForTypedWords();

    // Opens the sheet window-modal over `parent`'s window; it deletes itself once closed and no
    // save is under way.
    void present();
    // What `present` adds to `open`: the sheet deletes itself once closed and no save is under
    // way. For a sheet its opener shows by other means.
    void deleteOnceClosed();

    // The header: `symbol` in a tile, the title (the window title) and `subtitle` beside it.
    void setHeader(const TLSymbol &symbol, const QString &subtitle);
    TLLabel *titleLabel() const { return title_; }

    // Takes `body`; a body set before is deleted.
    void setBody(QWidget *body, Body mode = Body::fixed);
    QWidget *body() const { return body_; }

    void setFooter(Footer kind);
    void setFooterInsets(const QMargins &insets);
    QWidget *footer() const { return footer_; }
    // Adds `widget` (a button, or a note beside them) to the footer: at the left, or at the right
    // after those already there. A button added here never answers Return on its own.
    void addFooterButton(QWidget *widget, Side side = Side::right);
    // A secondary button that rejects the sheet, added at the right.
    TLButton *addCancel(const QString &title, const QString &objectName);
    TLButton *cancelButton() const { return cancel_; }
    // The button Return presses (while it is enabled), in the footer or the body. No other button
    // takes Return typed in a field, wherever it stands and whenever it was added; a focused
    // button takes its own.
    void setDefaultButton(TLButton *button);

    // Where focus goes when the sheet opens; by default the first field.
    void setInitialFocus(QWidget *widget);
    // Where focus goes back to when the sheet closes, in place of what held it as the sheet
    // opened: the control whose action opened it after a wait, while the focus moved on. Given
    // before the sheet opens or while it is open, it holds for that opening. Only a control in
    // the window under the sheet.
    void setOpener(QWidget *widget);

    // Taller where new lines (a failure's) need the room, never narrower or shorter than it is.
    void growToContent();

    // Whether a field of the sheet holds words typed since it opened: text it did not have then
    // (a field added since, text in it). Closing the program asks first over such a sheet.
    bool holdsTypedWords() const;

    void setBusy(bool busy);
    bool isBusy() const;
    // Busy while `writes` runs a save.
    void followWrites(WriteState *writes);

    void done(int result) override;
    void setVisible(bool visible) override;

signals:
    void busyChanged(bool busy);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void keepReturnForDefault();
    void syncBusy();
    void retire();
    QWidget *firstField() const;
    // Focus goes back to `widget` on close; false where it is no control under the sheet.
    bool takeOpener(QWidget *widget);

    QVBoxLayout *root_;
    QWidget *header_ = nullptr;
    TLRule *headerRule_ = nullptr;
    TLLabel *title_ = nullptr;
    QWidget *body_ = nullptr;
    QWidget *bodyHolder_ = nullptr;
    TLRule *footerRule_;
    TLFill *footer_;
    QHBoxLayout *buttons_;
    int leftCount_ = 0;
    TLButton *cancel_ = nullptr;
    QPointer<TLButton> default_;
    QList<std::pair<QPointer<QWidget>, QString>> openingText_; // each field's text as it opened
    QPointer<QWidget> initialFocus_;
    QPointer<QWidget> opener_;
    QPointer<QWidget> givenOpener_;     // by setOpener, for the next close
    TLKeyboard::KeptFocus openerPlace_; // the opener's place in what the sheet is over
    QPointer<WriteState> writes_;
    bool busy_ = false;
    bool wasBusy_ = false;
    bool retiring_ = false;
};

} // namespace tolvane
