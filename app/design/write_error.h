#pragma once

// The failure line of a save: the WriteState's error with a warning symbol, or nothing at all
// (no space taken) while there is none.

#include "app/design/write_state.h"
#include "client/transport/api_error.h"
#include "core/stores/store_support.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

namespace tolvane {

// The screen side of a write left in doubt (`stores::WriteFailure`): `control`, offered again
// beside `words` that tell what the read after it found, takes a press only once those words
// have been in view (a decision item, TLKeyboard), so the rest of a double click or a held key
// begun before they showed writes nothing. The one place such a control is marked; every press
// on it asks `TLKeyboard::decide`. Called where the words are shown anew, at the end of each
// attempt (also one that ends in the same words: a press that read again and could not check),
// it counts their half second from then. `shown` false: the words went, the control stands
// alone.
void offerAgain(QWidget *control, QWidget *words, bool shown = true);

class WriteError : public QWidget {
    Q_OBJECT
public:
    // What a person reads for a failure: the family's words.
    using Words = std::function<QString(const APIError &)>;

    // Follows `state`, which the screen owns and shares, in the words of its family.
    WriteError(WriteState *state, Words words, QWidget *parent = nullptr);

    // What a person reads for a failure whose outcome was unknown, with what the read found.
    using UnsureWords = std::function<QString(const APIError &, const stores::Unsure &)>;
    // Words such a failure with `words`, offering `control` again beside them (offerAgain). While
    // one of the state's writes runs, `control` decides nothing.
    void offers(QWidget *control, UnsureWords words);

    QLabel *label() const { return label_; }

protected:
    // A line that tells the state's failure only once `setTelling(true)` (AdminSheetFailure).
    WriteError(WriteState *state, Words words, bool telling, QWidget *parent);
    // Whether the line tells the state's failure at all; untold, it shows nothing and offers
    // nothing again.
    void setTelling(bool telling) { telling_ = telling; }

    bool event(QEvent *event) override;
    WriteState *state() const { return state_; }
    // Shows the state's failure in the family's words (and says it), or hides the line.
    void sync();

private:
    QPointer<WriteState> state_;
    Words words_;
    UnsureWords unsureWords_;
    QPointer<QWidget> offered_;
    QLabel *label_;
    bool telling_ = true;
};

} // namespace tolvane
