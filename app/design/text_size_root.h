#pragma once

// Makes a text-size change visible where everything stands: nothing is built again, so what the
// person typed, the sheets and popovers open with their contents, the selection, the scroll
// positions and the focus all stay as they were. On a change of the stored size (or of the
// desktop's interface font), once the current event is handled:
// - every widget given its font through `TLFont::set` is given it again at the new size (a font
//   kept to draw with, `TLKeptFont`, takes it when next read);
// - every widget is measured and drawn again, every list lays out its rows again, so each
//   layout takes the new sizes;
// - whatever follows the change (`follow`) runs: the application's font
//   (`TLFont::followTextSize`), a component that keeps a size measured from the type (a fixed
//   height, a column width);
// - an open sheet or popover takes the size of its content, as one opened now would;
// - then `settled` tells what places itself by other widgets (a popover) to place itself again.

#include "app/design/text_size.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

class QWidget;

namespace tolvane {

class TLTextSizeRoot : public QObject {
    Q_OBJECT
public:
    static TLTextSizeRoot &instance();

    // The desktop's font changes reach the application through its windows: `window` tells of
    // them for as long as it lives.
    static void watch(QWidget *window);

    // Calls `apply` now and after every text-size change, for as long as `context` lives (after
    // the fonts are set and the widgets asked to measure again): for a size measured at the text
    // size.
    static void follow(QObject *context, std::function<void()> apply);

    // Stores `size` under "text.size" and applies it once the current event is handled, so the
    // control that asked is not changed under its own signal.
    static void setTextSize(TextSize size);
    // The View menu's Bigger Text and Smaller Text: one step from the current size, nothing at
    // either end.
    static void makeBigger();
    static void makeSmaller();

    // Applies the current size now if it or the interface font changed since it was last applied,
    // or a size was stored through `setTextSize`.
    void refresh();

signals:
    // While a change is applied: after the fonts are set and the widgets asked to measure again.
    void changed();
    // Once a change has been applied: the layouts have taken the new sizes and the open sheets
    // and popovers theirs, so whatever stands where another widget is now (a popover under its
    // control) can find it there.
    void settled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TLTextSizeRoot(QObject *parent);
    static QString identity();
    void queueRefresh();
    void apply();

    QString appliedIdentity_;
    bool refreshQueued_ = false;
    bool sizeStored_ = false; // a size was stored through setTextSize since the last refresh
    TextSize appliedSize_;    // the size the widgets show
    bool sayApplied_ = false; // the change being applied is a size chosen, said once it shows
};

} // namespace tolvane
