#pragma once

// Scrolling down, never sideways. `TLScrollArea` is a scroll area whose content scrolls
// vertically only; since nothing can be scrolled into view sideways, it asks its layout for the
// width its content needs beside the scroll bar, so nothing is cut at its side. A content whose
// height follows its width (wrapped text) is as tall as it is at the view's width, and the view
// ends where it does: never as tall as it would be at its narrowest, which is what its layout
// gives as its least height. `TLScroll` is the one container pages wrap their content in:
// content shorter than the view sits at the top and does not scroll; longer content scrolls.

#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>

namespace tolvane {

// Which scroll areas may scroll sideways: a page never does (its content wraps, stacks or gives
// way at the column's width), but a few blocks inside one are meant to be wider than the column
// and scroll across on their own (a stack trace's long lines, a wide table, a picture). They say
// so with this property; the layout check of the tests accepts them with content wider than
// their view, and nothing else.
namespace TLSideways {

inline constexpr char property[] = "tlScrollsSideways";

inline void allow(QAbstractScrollArea *area)
{
    area->setProperty(property, true);
}

inline bool allowed(const QWidget *widget)
{
    return widget->property(property).toBool();
}

} // namespace TLSideways

class TLScrollArea : public QScrollArea {
    Q_OBJECT

public:
    // No frame, the content resized to the view, the view transparent; a vertical scroll bar as
    // needed, none sideways.
    explicit TLScrollArea(QWidget *parent = nullptr);

    // For a block that sits above other content: the area asks for the whole height of its
    // content at its width, so it shows all of it where the layout has the room, and scrolls
    // where the window is short.
    void setFitsContent(bool fits);
    bool fitsContent() const { return fitsContent_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Takes `height` from the bottom of the view for `holder`, one of this area's own children
    // that stands there beside the view rather than over what it shows: the content keeps its
    // place, the view ends above it. Given back as the holder asks for 0, and once it goes.
    void setRoomBelowView(QWidget *holder, int height);
    int roomBelowView() const { return roomBelow_ ? viewportMargins().bottom() : 0; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    // Keeps the content's least height from holding it taller than it is at the view's width.
    void followContentWidth();

    bool fitsContent_ = false;
    QPointer<QWidget> roomBelow_;
};

class TLScroll : public TLScrollArea {
    Q_OBJECT

public:
    // Takes `content`.
    explicit TLScroll(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }

private:
    QWidget *content_;
};

} // namespace tolvane
