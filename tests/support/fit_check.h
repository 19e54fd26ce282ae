#pragma once

// The fit check: nothing a person must read is cut. It walks the visible widgets of a window (or
// of any shown widget) and reports each one that is
//   - narrower than it asks for: its size hint for a one-line control (a label, a button, a
//     pill), its minimum size hint for one that wraps (height-for-width) or scrolls its text (a
//     field); never for a widget marked as one that may end in "…" (app/design/elide.h);
//   - shorter than it asks for: the height its width needs when it wraps, else its hint;
//   - cut by a parent: part of it lies outside a parent, unless that parent is a scroll area's
//     viewport that scrolls that way;
//   - scrolling sideways: a scroll area whose content is wider than its view, so a person must
//     scroll across to read it, unless it is a block made to scroll across (app/design/scroll.h,
//     TLSideways): a page fits its column's width.
//   - standing apart: a settings card's caption farther above its card than its column's gap,
//     measured from its text: where the column gave it room its lines do not use, or a margin
//     keeps its text off its card.
// Windows inside the tree (dialogs, menus) are checks of their own.

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <gtest/gtest.h>

class QWidget;

namespace tolvane::test {

// Whether the check also finds scroll areas that scroll sideways. On; a test turns it off, with
// `SidewaysLeftAlone`, only where scrolling sideways is what it makes on purpose (a column's
// last fallback).
inline bool fitChecksSideways = true;

// Turns the sideways finding off for its life when `leave` holds.
class SidewaysLeftAlone {
public:
    explicit SidewaysLeftAlone(bool leave) : was_(fitChecksSideways)
    {
        if (leave)
            fitChecksSideways = false;
    }
    ~SidewaysLeftAlone() { fitChecksSideways = was_; }
    SidewaysLeftAlone(const SidewaysLeftAlone &) = delete;
    SidewaysLeftAlone &operator=(const SidewaysLeftAlone &) = delete;

private:
    bool was_;
};

struct FitFinding {
    // The named widgets from the checked widget down, then the widget itself (its class name when
    // it has no name).
    QString path;
    // The text it shows, when it is a label, a button or a box with one.
    QString text;
    // "narrower", "shorter", "cut by <path of the parent>", "scrolls sideways" or "stands apart
    // from <path of what it heads>".
    QString problem;
    QSize size;
    // What it asks for; for a cut, the part of it that shows. A scroll area's sizes are its
    // view's, and the width its content needs there. A caption standing apart has its width and
    // the gap below its text as `size`, and the column's gap as the height it `needed`.
    QSize needed;

    QString toString() const;
};

// Every finding in `root`'s shown tree, `root` included. Pending layout requests (and queued
// calls, which may place pieces after one) are handled first, so the sizes are the ones a
// person would see.
QList<FitFinding> fitFindings(QWidget &root);

// For EXPECT_TRUE: fails with the findings, one a line, headed by `what`.
::testing::AssertionResult fitsWithoutCuts(QWidget &root, const QString &what = QString());

// For EXPECT_TRUE: `row`'s own pieces (its direct children) lie inside it apart from each other,
// and those beside each other are centred together.
::testing::AssertionResult piecesApart(const QWidget &row);

} // namespace tolvane::test
