#pragma once

// What the admin settings pages share: short texts in the pages' type, a row of widgets side by
// side, building a form's blocks again from a new value, and the reload a write runs afterwards.
//
// Every admin page owns one WriteState for its life and runs each write through it with
// `tl::launch(this, w->run(work, then))`, `then` being the reload of the block the write
// changed. A secret the service mints goes straight from the call into `RevealSheet::present`
// and nowhere else: no member, log or cache of a page holds it.

#include "app/design/color.h"
#include "app/design/loader.h"
#include "app/design/write_state.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <initializer_list>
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

// Deletes every block of the frame's content, so a new value can build them again.
void adminClearBlocks(SettingsFrame *frame);

// The follow-up of a write: loads `loader` again, if it is still there.
WriteState::Work adminReloadOf(LoaderBase *loader);

// Shows a freshly minted secret once, over `page`; nothing when the reply carried none.
RevealSheet *adminReveal(
    QWidget *page, const QString &title, const std::optional<QString> &secret, const QString &note);

} // namespace tolvane
