#pragma once

// Scrolling down, never sideways. `TLScrollArea` is a scroll area whose content scrolls
// vertically only; since nothing can be scrolled into view sideways, it asks its layout for the
// width its content needs beside the scroll bar, so nothing is cut at its side. `TLScroll` is
// the one container pages wrap their content in: content shorter than the view sits at the top
// and does not scroll; longer content scrolls.

#include <QtWidgets/QScrollArea>

namespace tolvane {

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool fitsContent_ = false;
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
