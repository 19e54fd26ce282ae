#pragma once

// What the admin settings pages share: short texts in the pages' type, a row of widgets side by
// side, building a form's blocks again from a new value, and the reload a write runs afterwards.
//
// Every admin page owns one WriteState for its life and runs each write through it with
// `tl::launch(this)(w->run(work, then))`, `then` being the reload of the block the write
// changed. A secret the service mints goes straight from the call into `RevealSheet::present`
// and nowhere else: no member, log or cache of a page holds it.

#include "app/design/color.h"
#include "app/design/keyboard.h"
#include "app/design/write_state.h"
#include "app/settings/settings_loader.h"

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

// Building a frame's blocks again. While it lives the new blocks are made; when it goes, the
// focus that was on a control of the old blocks goes to the control of the same name in the new
// ones (TLKeyboard::keepFocus), so a save or a reload leaves the person where they acted.
class AdminRebuild {
public:
    explicit AdminRebuild(SettingsFrame *frame);
    ~AdminRebuild();
    AdminRebuild(const AdminRebuild &) = delete;
    AdminRebuild &operator=(const AdminRebuild &) = delete;

private:
    QPointer<QWidget> frame_;
    TLKeyboard::KeptFocus focus_;
};

// Deletes every block of the frame's content, so a new value can build them again; keep what it
// answers until they are built.
[[nodiscard]] std::unique_ptr<AdminRebuild> adminClearBlocks(SettingsFrame *frame);

// The follow-up of a write: loads `loader` again, if it is still there.
WriteState::Work adminReloadOf(LoaderBase *loader);

// A write's follow-up `then` (a reload), after which `said` is spoken in `page`'s window: the
// row of what a write removed goes without a word, so a screen reader is told ("Revoked …").
WriteState::Work adminSaying(QWidget *page, const QString &said, WriteState::Work then);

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

} // namespace tolvane
