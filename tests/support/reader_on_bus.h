#pragma once

// A screen reader on the bus asking the program to show a piece of a text, as say-all asks it of
// each piece it hands to speech (AT-SPI's `ScrollSubstringTo`): over the session bus (tests have
// no accessibility bus), to the object that stands before Qt's bridge there, with a stand-in for
// the bridge, which no test runs. The stand-in answers nothing, as Qt 6.4's bridge answers no such
// request. Only where a session bus runs (`connected`).

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QAbstractScrollArea;
class QDBusVirtualObject;
class QWidget;

namespace tolvane::test {

class ReaderOnBus {
public:
    ReaderOnBus();
    ~ReaderOnBus();
    ReaderOnBus(const ReaderOnBus &) = delete;
    ReaderOnBus &operator=(const ReaderOnBus &) = delete;

    // Whether it reaches the program: a session bus runs.
    bool connected() const { return connected_; }
    // Asks to see the characters from `start` to `end` of `text`, anywhere in view; whether the
    // program answered that it did.
    bool askToSee(QWidget *text, int start, int end);

    // How say-all takes the reader on through a text read whole: it asks to see the piece it
    // hands to speech next (over the bus, where one runs), and puts the caret at a piece's end
    // once it was said (through the text's interface).
    enum class Move { askToSee, caret };
    struct ViewAfter {
        bool told = false;  // the program answered, or took the caret there
        bool shows = false; // the character there shows whole in the view
        int moved = 0;      // how far the view moved
    };
    // Takes the reader on to `offset` of `text` as `how` says (a piece of a few words from
    // there); then what it did to the view of `area`.
    ViewAfter goTo(Move how, QWidget *text, int offset, const QAbstractScrollArea *area);
    // Takes the reader through `text`, shown at its top in `area` and running far below it, as
    // `how` says: to its last line, which comes into view; to a line in the middle of what
    // shows then, which moves nothing; back to its first line, which comes into view again.
    // What went otherwise, one finding a step; none where the view followed.
    QStringList followFindings(Move how, QWidget *text, const QAbstractScrollArea *area);

private:
    std::unique_ptr<QDBusVirtualObject> bridge_;
    QString name_;
    bool connected_ = false;
};

} // namespace tolvane::test
