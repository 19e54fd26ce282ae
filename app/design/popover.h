#pragma once

// A small panel hanging from a control's bottom edge: a raised card that closes when the user
// clicks anywhere else or presses Escape. The click that closes it does nothing more, so the
// control that opened it can toggle it shut without opening it again. While it is open it holds
// the keys: Tab and Shift+Tab go through its controls, and past its last (before its first, or
// where it has none) they leave it, closing it, to where the keys were when it opened, which a
// screen reader then says.

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

namespace tolvane {

class TLPopover : public QFrame {
    Q_OBJECT
public:
    // Takes `content`; hangs from `anchor`, which owns the popover.
    TLPopover(QWidget *content, QWidget *anchor);

    QWidget *content() const { return content_; }
    // Shows the popover under the anchor, centred on it, kept on the anchor's screen.
    void popUp();

signals:
    // The popover went away, for any reason.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QPointer<QWidget> anchor_;
    QWidget *content_;
};

} // namespace tolvane
