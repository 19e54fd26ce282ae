#pragma once

// The failure line of a save: the WriteState's error with a warning symbol, or nothing at all
// (no space taken) while there is none.

#include "client/transport/api_error.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

namespace tolvane {

class WriteState;

class WriteError : public QWidget {
    Q_OBJECT
public:
    // What a person reads for a failure: the family's words.
    using Words = std::function<QString(const APIError &)>;

    // Follows `state`, which the screen owns and shares, in the words of its family.
    WriteError(WriteState *state, Words words, QWidget *parent = nullptr);

    QLabel *label() const { return label_; }

protected:
    bool event(QEvent *event) override;
    WriteState *state() const { return state_; }
    // Shows the state's failure in the family's words (and says it), or hides the line.
    void sync();

private:
    QPointer<WriteState> state_;
    Words words_;
    QLabel *label_;
};

} // namespace tolvane
