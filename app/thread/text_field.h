#pragma once

// The thread's text fields: a plain-text editor that grows with its text between a least and a
// most number of lines, and the rounded well drawn around a field, its border in the accent
// colour while the field has focus.

#include "app/design/color.h"

#include <QtWidgets/QPlainTextEdit>

namespace tolvane {

class GrowingTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    GrowingTextEdit(int minLines, int maxLines, const QFont &font, QWidget *parent = nullptr);

    // The height of `lines` lines of the field's font, frame included.
    int heightForLines(int lines) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int contentLines() const;

    int minLines_;
    int maxLines_;
};

// Paints `fill` in a rounded rectangle behind its one child, with a 1-point border inside the
// edge: TL::accent while focus is inside, TL::hairline otherwise; and the focus ring while the
// field has keyboard focus.
class FieldFrame : public QWidget {
    Q_OBJECT
public:
    FieldFrame(QWidget *field, const QMargins &padding, qreal radius,
        const TLColor &fill = TL::well, QWidget *parent = nullptr);

    bool hasFocusInside() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *field_;
    qreal radius_;
    TLColor fill_;
};

} // namespace tolvane
