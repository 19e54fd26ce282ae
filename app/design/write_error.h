#pragma once

// The failure line of a save: the WriteState's error with a warning symbol, or nothing at all
// (no space taken) while there is none.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLabel;

namespace tolvane {

class WriteState;

class WriteError : public QWidget {
    Q_OBJECT
public:
    // Follows `state`, which the screen owns and shares.
    explicit WriteError(WriteState *state, QWidget *parent = nullptr);

    QLabel *label() const { return label_; }

protected:
    bool event(QEvent *event) override;

private:
    void sync();

    QPointer<WriteState> state_;
    QLabel *label_;
};

} // namespace tolvane
