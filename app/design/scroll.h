#pragma once

// The one vertical scroll container pages wrap their content in: content shorter than the view
// sits at the top and does not scroll; longer content scrolls vertically, never sideways.

#include <QtWidgets/QScrollArea>

namespace tolvane {

class TLScroll : public QScrollArea {
    Q_OBJECT

public:
    // Takes `content`.
    explicit TLScroll(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }

private:
    QWidget *content_;
};

} // namespace tolvane
