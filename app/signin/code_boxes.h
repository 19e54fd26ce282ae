#pragma once

// The one-time code's entry: a row of boxes, one per digit, drawn over one hidden line edit that
// really takes the keystrokes and pastes. The boxes only show the code; the field keeps only
// what CodeEntry::filter keeps of whatever is typed or pasted, at most `length` digits.

#include <QtWidgets/QWidget>

#include <array>

class QLineEdit;

namespace tolvane {

class IntroTicker;

class CodeBoxes : public QWidget {
    Q_OBJECT
public:
    explicit CodeBoxes(int length = 6, QWidget *parent = nullptr);

    QString code() const;
    // The caller's value, taken as it is.
    void setCode(const QString &code);
    int length() const { return length_; }
    QLineEdit *field() const { return field_; }

    // Gives the hidden field keyboard focus, the caret after the last digit.
    void focusField();

    // What box `index` shows: its character, or "·" while empty.
    QString boxText(int index) const;
    bool isFilled(int index) const;
    // The next box to fill (the last once all are), while the field has focus; else none.
    bool isActive(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void codeChanged(const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filterField(const QString &text);
    void noteBoxes();
    QRectF boxRect(int index) const;

    struct BoxState {
        bool active = false;
        bool filled = false;
        qreal changedAt = -1;
        bool operator==(const BoxState &) const = default;
    };

    int length_;
    QLineEdit *field_;
    QList<BoxState> states_;
    IntroTicker *ticker_;
    bool writing_ = false;
};

} // namespace tolvane
