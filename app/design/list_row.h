#pragma once

// The selectable rows of a section's list, the column that holds them, and the list's refresh.
//
// `TLListRow` is a row that is a button: the open item's row is filled with the selection colour
// and edged, Up and Down ask the list to move the focus to the neighbouring row (`stepRequested`),
// Space or Return chooses it. A family's row derives from it and lays out its own lines.
//
// `TLRowColumn` is the page such rows stand on: sections of rows under their eyebrows, a stretch
// under the last. It is rebuilt with `clear`, then sections and rows in order, then `finish`; the
// focus stays on the row of the same key across a rebuild, and Up and Down step through its rows.
// The column is one Tab stop, at the open item's row (`TLKeyboard::setListRows`).
// When the focused or the open item's row is gone (the item was deleted), the row that took its
// place takes the focus, or is where focus lands (`TLKeyboard::Landing::current`).
// Rows added while the column is on screen show at once, so focus handed on in the same change
// (the deleted item's page closing) can land on them.

#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

namespace tolvane {

class TLButton;

// A list's refresh: a ghost button with the circling arrow in `parent` ("Refresh (F5)" its
// tooltip, "Refresh" its name) that calls `refresh`. F5 is the window's one binding, which calls
// the `refresh()` slot of the screens shown: a list with this button has one that does the same.
TLButton *tlListRefresh(QWidget *parent, const std::function<void()> &refresh);

class TLListRow : public QAbstractButton {
    Q_OBJECT
public:
    // `key` tells rows apart across rebuilds (an item's id as text); `inset` is the room above and
    // below the highlight, inside the row's own height.
    TLListRow(const QString &key, bool isSelected, int inset, QWidget *parent = nullptr);

    const QString &key() const { return key_; }
    bool isSelected() const { return selected_; }
    // A row whose lines change with the selection in other ways extends this.
    virtual void setSelected(bool selected);

    // What a list does on `stepRequested`: the focus moves `step` rows along `rows` from `row`,
    // and stays at either end.
    template <typename Row> static void stepFocus(const QList<Row *> &rows, Row *row, int step)
    {
        const qsizetype next = rows.indexOf(row) + step;
        if (next >= 0 && next < rows.size())
            rows.at(next)->setFocus(Qt::TabFocusReason);
    }

signals:
    // Up (-1) or Down (+1): the list moves the focus to the neighbouring row.
    void stepRequested(int step);

protected:
    // The selection fill and edge inside the insets, and the focus ring; a row with a look of its
    // own paints itself instead.
    void paintEvent(QPaintEvent *event) override;
    // `title` is drawn at `size` points, semibold while the row is selected.
    void setTitle(QWidget *title, qreal size);

    void keyPressEvent(QKeyEvent *event) override;
    // A row the keys reach comes into view in the list that scrolls it.
    void focusInEvent(QFocusEvent *event) override;

private:
    void syncTitle();

    QString key_;
    bool selected_;
    int inset_;
    QWidget *title_ = nullptr;
    qreal titleSize_ = 0;
};

// A family's numbers for its list page, from its style header.
struct TLRowColumnMetrics {
    QMargins padding;  // around the sections
    int groupSpacing;  // above each section's eyebrow
    int eyebrowBottom; // between an eyebrow and its first row
    int eyebrowIndent; // an eyebrow's left edge, in line with the rows' text
    int rowSpacing;    // between rows of one section
};

class TLRowColumn : public QWidget {
    Q_OBJECT
public:
    // Eyebrows are named `eyebrowName`, so a screen's tests find them.
    TLRowColumn(
        const TLRowColumnMetrics &metrics, const QString &eyebrowName, QWidget *parent = nullptr);

    // Takes every row and eyebrow out at once (a row may be mid-signal; they are deleted soon
    // after), remembering which row held the focus.
    void clear();
    void addSection(const QString &heading);
    // Takes the row in: it becomes the column's child.
    void addRow(TLListRow *row);
    // The stretch under the last row; the focus goes back to the row of the key that had it.
    void finish();

    const QList<TLListRow *> &rows() const { return rows_; }
    // The rows as the family's own type: every row a screen adds to its column is one.
    template <typename Row> QList<Row *> rowsAs() const
    {
        QList<Row *> rows;
        rows.reserve(rows_.size());
        for (TLListRow *row : rows_)
            rows.append(static_cast<Row *>(row));
        return rows;
    }
    const QStringList &headings() const { return headings_; }

private:
    friend class TLListRow;
    // Gives Tab to one row of the column (`TLKeyboard::setListRows`).
    void syncTabStop();
    // The row now standing where the row of `key` stood at `index`, when that row is gone.
    TLListRow *rowAfterRemoval(const QString &key, qsizetype index) const;

    TLRowColumnMetrics metrics_;
    QString eyebrowName_;
    QVBoxLayout *column_;
    QList<TLListRow *> rows_;
    QStringList headings_;
    QString focusedKey_;
    qsizetype focusedIndex_ = -1;
    // The open item's row before the rebuild.
    QString selectedKey_;
    qsizetype selectedIndex_ = -1;
    // The row that took a deleted open item's place, where focus coming back lands.
    QString handOffKey_;
    bool hadFocus_ = false;
};

} // namespace tolvane
