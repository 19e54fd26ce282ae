#pragma once

// The text-size choice of the account settings: a segmented control with one segment per size
// ("textSize.<raw value>"), a sample line and a hint naming the View menu commands. Choosing a
// segment stores the size at once and every window takes it, this one included. When the
// stored text is none of the sizes, no segment is selected.

#include <QtWidgets/QWidget>

namespace tolvane {

class TLSegmented;

class TextSizePicker : public QWidget {
    Q_OBJECT
public:
    explicit TextSizePicker(QWidget *parent = nullptr);

    TLSegmented *segments() const { return segments_; }

private:
    TLSegmented *segments_;
};

} // namespace tolvane
