#pragma once

// The failure line of a save: the WriteState's error with a warning symbol, or nothing at all
// (no space taken) while there is none.

#include "app/design/write_state.h"
#include "client/transport/api_error.h"
#include "core/stores/store_support.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

namespace tolvane {

// The screen side of a write left in doubt (`stores::WriteFailure`), the one place a control is
// offered again: `control`, offered again beside `words` that tell what the read after it found,
// takes a press only once those words have been in view (a decision item, TLKeyboard), so the
// rest of a double click or a held key begun before they showed writes nothing; and the words
// and the control are brought into view (every scroll area above them), so a control offered
// again never waits on words out of sight. Every press on it asks `TLKeyboard::decide`. Called
// where the words are shown anew, at the end of each attempt (also one that ends in the same
// words: a press that read again and could not check), it counts their half second from then.
// `shown` false: the words went, the control stands alone.
void offerAgain(QWidget *control, QWidget *words, bool shown = true);

// Shows nothing itself: says `words`, which `line` shows now (none: it shows none), the one way
// the words of a write (its failure, what the read after an unknown outcome found) shown in a line
// of their own are heard. Each is said once, as it shows: now where the line is on screen in the
// window the person is in, else as it comes on screen there (a sheet's words as the sheet takes
// the keys); the line keeps them as its alert (its name to a reader). Words shown again
// say nothing, however often they are told, until the line showed none. WriteError says its words
// this way.
void sayWords(QWidget *line, const std::optional<QString> &words);
// The next words `line` is told (sayWords) are a new attempt's: said even where they are the words
// it shows already, which the attempt before it (or another editor's, shown as it opened) left.
void hearAnew(QWidget *line);

class WriteError : public QWidget {
    Q_OBJECT
public:
    // What a person reads for a failure: the family's words.
    using Words = std::function<QString(const APIError &)>;

    // Follows `state`, which the screen owns and shares, in the words of its family: the failures
    // of its writes that overlapped, each in its own attempt's words. Made with none, it shows
    // what it is told (`tell`).
    WriteError(WriteState *state, Words words, QWidget *parent = nullptr);
    // Tells only the failures `tells` takes: a line beside one control tells that control's, and
    // the line under the page leaves those to it.
    using Tells = std::function<bool(const WriteState::Failed &)>;
    WriteError(WriteState *state, Words words, Tells tells, QWidget *parent = nullptr);

    // What a person reads for a failure whose outcome was unknown, with what the read found.
    using UnsureWords = WriteState::UnsureWords;
    // Words such a failure with `words` where its attempt brought none of its own, offering
    // `control` again beside them (offerAgain) where its attempt named no control. While one of
    // the state's writes runs, `control` decides nothing.
    void offers(QWidget *control, UnsureWords words);
    // Offers `control` again beside the words of an attempt that names it (`name`,
    // WriteState::Offer), whatever other write ended after it.
    void offers(const QString &name, QWidget *control);

    // For a line that follows a store rather than a WriteState (made with none): shows `words`,
    // or nothing, offering `offered` again beside them (offerAgain). Called at the end of each
    // attempt, as the words are shown anew.
    void tell(const std::optional<QString> &words, QWidget *offered = nullptr);

    QLabel *label() const { return label_; }

protected:
    // A line that tells the state's failure only once `setTelling(true)` (AdminSheetFailure).
    WriteError(WriteState *state, Words words, bool telling, QWidget *parent, Tells tells = {});
    // Whether the line tells the state's failure at all; untold, it shows nothing and offers
    // nothing again.
    void setTelling(bool telling) { telling_ = telling; }

    bool event(QEvent *event) override;
    WriteState *state() const { return state_; }
    // Shows the state's failure in the family's words (and says it), or hides the line.
    void sync();

private:
    // Shows `error` (and says it), or hides the line, with `offering` offered again beside it.
    void put(const std::optional<QString> &error, const QList<QPointer<QWidget>> &offering);

    bool follows_; // made with a WriteState to follow; else told (`tell`)

    QPointer<WriteState> state_;
    Words words_;
    UnsureWords unsureWords_;
    QPointer<QWidget> offered_;
    QHash<QString, QPointer<QWidget>> named_;
    Tells tells_;
    QList<QPointer<QWidget>> shownOffers_; // offered again beside the words shown now
    QLabel *label_;
    bool telling_ = true;
};

} // namespace tolvane
