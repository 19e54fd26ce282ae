#pragma once

// What the board's list columns share: a column with its title and refresh button (also F5), the
// board store's error banner under it, then sections of rows under their eyebrows, or an empty
// state over the whole column; and `BoardRow`, a row that is a button (the open item's row
// highlighted), stepped through with Up and Down and chosen with Space or Return.

#include "app/design/pane_states.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class GrowErrorBanner;
class GrowStore;

class BoardRow : public QAbstractButton {
    Q_OBJECT
public:
    // `key` tells rows apart across rebuilds (an item's id text).
    BoardRow(const QString &key, bool isSelected, QWidget *parent = nullptr);

    const QString &key() const { return key_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    // The rows' lines, inside the highlight's padding.
    QVBoxLayout *lines() const { return lines_; }

signals:
    // Up (-1) or Down (+1).
    void stepRequested(int step);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString key_;
    bool selected_;
    QVBoxLayout *lines_;
};

class BoardListColumn : public QWidget {
    Q_OBJECT
public:
    BoardListColumn(const QString &title, GrowStore &store, QWidget *parent = nullptr);

    const QString &title() const { return title_; }
    GrowErrorBanner *errorBanner() const { return banner_; }

    // Rebuilding: `clear`, then sections and their rows in order, then `finish`. Focus stays on
    // the row of the same key.
    void clear();
    void addSection(const QString &heading);
    void addRow(BoardRow *row);
    void finish();
    QList<BoardRow *> rows() const { return rows_; }
    QStringList sectionHeadings() const { return headings_; }

    // Over the whole list until `hideEmpty`.
    void showEmpty(const EmptyState &state, SymbolTile *art);
    void hideEmpty();
    EmptyStateView *emptyState() const { return empty_; }

signals:
    // The refresh button or F5.
    void refreshRequested();

private:
    QString title_;
    GrowErrorBanner *banner_;
    QStackedWidget *pages_;
    QWidget *listPage_;
    QVBoxLayout *listColumn_;
    QWidget *emptyHolder_;
    EmptyStateView *empty_ = nullptr;
    QList<BoardRow *> rows_;
    QStringList headings_;
    QString focusedKey_;
    bool hadFocus_ = false;
};

} // namespace tolvane
