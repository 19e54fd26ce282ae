#pragma once

// What the admin settings pages share: short texts in the pages' type, a row of widgets side by
// side, building a form's blocks again from a new value, and what follows a write.
//
// Every admin page owns one WriteState for its life and runs each write through it with
// `tl::launch(this)(w->run(work, then))`. The stores read again what a write changed, so `then`
// only tells it: a word said (`adminSaying`), or a switch shown as the service now has it. A secret
// the service mints goes straight from the call into `RevealSheet::present` and nowhere
// else: no member, log or cache of a page holds it.

#include "app/design/color.h"
#include "app/design/keyboard.h"
#include "app/design/write_error.h"
#include "app/design/write_state.h"
#include "app/settings/settings_loader.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QBoxLayout;
class QComboBox;
class QHBoxLayout;

namespace tolvane {

class RevealSheet;
class SettingsFrame;
class TLButton;
class TLLabel;

// A wrapping text in the pages' secondary look (or the colour given), shown as plain text.
TLLabel *adminNote(const QString &text, qreal size, const TLColor &color = TL::textSecondary);
// A button of the settings pages: `reject` for the destructive ones.
TLButton *adminButton(const QString &title, const QString &objectName, bool reject = false);
// The widgets side by side, vertically centred; a null entry is a flexible space.
QWidget *adminLine(std::initializer_list<QWidget *> parts, int gap);

// A label over a control (a picker): the label names the control for screen readers too.
QWidget *adminLabelled(const QString &label, QWidget *control);

// Gives a picker room for its longest choice with a character to spare: the design's combo box
// measures its label a little short.
void adminFitPicker(QComboBox *picker);

// A label the keys can stop on (a row's name, a card's title): a Tab stop that does nothing when
// pressed, with the focus ring drawn around its text, read as its text. It is where the keys land
// when what they acted on went.
void adminTakesKeys(TLLabel *label);

// Rows a write may take away (keys, origins, members, a connected domain). `row` is the row of
// `list` that shows `key`; `name`, when given, takes the keys (adminTakesKeys) and is where they
// land when a neighbour goes. A thing shown alone needs no name. `end` is where they land when the
// list has no row left: its add field, or the card's first control that removes nothing.
void adminListRow(QWidget *row, const QString &list, const QString &key, TLLabel *name = nullptr);
void adminListEnd(QWidget *end, const QString &list);

// Building an area's blocks again. While it lives the new blocks are made; when it goes, the
// focus that was on a control of the old blocks goes to the control of the same name in the new
// ones (TLKeyboard::keepFocus), so a save or a reload leaves the person where they acted. Where
// the focus was in a row that is gone (adminListRow), it lands on the row that took its place,
// else the one before it, else the list's end: never on the next row's Revoke or Remove, which a
// second press would act on at once.
class AdminRebuild {
public:
    explicit AdminRebuild(QWidget *area);
    ~AdminRebuild();
    AdminRebuild(const AdminRebuild &) = delete;
    AdminRebuild &operator=(const AdminRebuild &) = delete;

    // Retires a block of the old content: at once, unless the keys are in it; then once the new
    // blocks are built and the keys went straight to what took its place (TLKeyboard::handOver).
    void retire(QWidget *old);

private:
    QPointer<QWidget> area_;
    QList<QPointer<QWidget>> leaving_;
    TLKeyboard::KeptFocus focus_;
    // The list row the focus was in: its list, its key and its place among the list's rows.
    QString list_;
    QString key_;
    qsizetype place_ = -1;
};

// Deletes every block of the frame's content, so a new value can build them again; keep what it
// answers until they are built.
[[nodiscard]] std::unique_ptr<AdminRebuild> adminClearBlocks(SettingsFrame *frame);

// The removals under way on a page, by what each takes away (a key's id, an origin, "logo"): one
// under way is not started again, so a second press of its control before the page shows the
// result sends nothing more. `hold(what)` is empty while the removal of `what` runs; the work a
// page runs keeps the hold in its closure until it ends, however it ends.
class AdminRemovals : public QObject {
public:
    using Hold = std::shared_ptr<const int>;

    explicit AdminRemovals(QObject *parent);
    Hold hold(const QString &what);
    bool isRemoving(const QString &what) const;

private:
    QHash<QString, std::weak_ptr<const int>> running_;
};

// A write's follow-up: `said` is spoken in `page`'s window, since the row of what a write removed
// goes without a word and a screen reader is told ("Revoked …"). `afterLanding` where the keys
// stay on what the write's read built again (a role changed): said once that focus is told, which
// would cut the words short.
WriteState::Work adminSaying(QWidget *page, const QString &said, bool afterLanding = false);

// Shows a freshly minted secret once, over `page`; nothing when the reply carried none. A secret
// whose page was left meanwhile is not dropped (the old one may already have stopped working):
// it shows over the window the member is in now, else over `window`, the page's window when the
// mint began.
RevealSheet *adminReveal(QWidget *page, const QString &title, const std::optional<QString> &secret,
    const QString &note, QWidget *window = nullptr);

// One secret minted at a time on a page (a new one or a rotation). `hold()` is empty while
// another mint runs; the hold it gives keeps the page minting until its last copy goes, however
// the mint ends. The work a page runs keeps the hold in its closure.
class AdminMinting : public QObject {
    Q_OBJECT
public:
    using Hold = std::shared_ptr<const int>;

    explicit AdminMinting(QObject *parent);

    bool isBusy() const { return !current_.expired(); }
    Hold hold();
    // What had the focus when the last hold was taken: the control that started the mint, which
    // its secret's sheet goes back to (the control itself waits disabled meanwhile, so the focus
    // moves on).
    QWidget *origin() const { return origin_; }

signals:
    void busyChanged();

private:
    std::weak_ptr<const int> current_;
    QPointer<QWidget> origin_;
};

// The failure line of a sheet its page keeps and opens again, beside the sheet's button, over
// the page's WriteState: it tells only the failure of an attempt made from the sheet's present
// opening, never one an earlier opening or another of the page's writes left in the state (the
// page's own line still tells that), and offers the sheet's button again only beside such a
// failure. `opened()` as the sheet opens, `asked()` as an attempt starts from it. Each attempt's
// end is told, in the words of now.
class AdminSheetFailure : public WriteError {
    Q_OBJECT
public:
    AdminSheetFailure(WriteState *state, Words words, QWidget *parent = nullptr);

    void opened();
    void asked();

private:
    void ended();

    bool attempted_ = false; // an attempt was made from this opening
    bool told_ = false;      // the state has told the last attempt's end
};

} // namespace tolvane
