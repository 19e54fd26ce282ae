#pragma once

// A segmented control: a row of choices on a subtle track (in rows, where the column is narrower
// than the row), at most one of them selected. Each
// segment is a button (tests click it by its object name). Selecting a value no segment has
// leaves none selected. The choice is one Tab stop, the selected segment (else the one last
// focused, else the first); the arrow keys move the focus between segments, Space or Return
// chooses.

#include <QtWidgets/QWidget>

class QAbstractButton;
class QLayout;

namespace tolvane {

class TLSegmented : public QWidget {
    Q_OBJECT
public:
    explicit TLSegmented(QWidget *parent = nullptr);

    // A segment titled `title` standing for `value`; its object name is `objectName`, or
    // `value` when empty.
    QAbstractButton *addSegment(
        const QString &title, const QString &value, const QString &objectName = {});

    void setCurrentValue(const QString &value);
    // Empty when no segment is selected.
    QString currentValue() const;
    int currentIndex() const { return current_; }

signals:
    // The user chose `value` (not sent for setCurrentValue).
    void chosen(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void select(int index);
    void syncStop();

    QLayout *row_;
    QList<QAbstractButton *> segments_;
    QStringList values_;
    int current_ = -1;
};

} // namespace tolvane
