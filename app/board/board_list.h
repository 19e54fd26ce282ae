#pragma once

// What the board's list columns share: a column with its title and refresh button (also F5), the
// board store's error banner under it, then sections of rows under their eyebrows, or an empty
// state or a failure with "Retry" over the whole column; and `BoardRow`, a row that is a button
// (the open item's row highlighted), stepped through with Up and Down and chosen with Space or
// Return.

#include "app/design/list_row.h"
#include "app/design/pane_states.h"

#include <QtWidgets/QWidget>

#include <functional>

class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class GrowErrorBanner;
class GrowStore;

class BoardRow : public TLListRow {
    Q_OBJECT
public:
    // `key` tells rows apart across rebuilds (an item's id text).
    BoardRow(const QString &key, bool isSelected, QWidget *parent = nullptr);

    // The rows' lines, inside the highlight's padding.
    QVBoxLayout *lines() const { return lines_; }

private:
    QVBoxLayout *lines_;
};

class BoardListColumn : public QWidget {
    Q_OBJECT
public:
    BoardListColumn(const QString &title, GrowStore &store, QWidget *parent = nullptr);

    const QString &title() const { return title_; }
    GrowErrorBanner *errorBanner() const { return banner_; }
    // A section's own action ("New entry"), in the header between the title and the refresh
    // button, as the inbox keeps its actions.
    void addHeaderAction(QWidget *action);

    // Rebuilding: `clear`, then sections and their rows in order, then `finish`. Focus stays on
    // the row of the same key.
    void clear();
    void addSection(const QString &heading);
    void addRow(BoardRow *row);
    void finish();
    QList<BoardRow *> rows() const { return list_->rowsAs<BoardRow>(); }
    QStringList sectionHeadings() const { return list_->headings(); }

    // Over the whole list until `hideEmpty`.
    void showEmpty(const EmptyState &state, SymbolTile *art);
    // A list that could not load: `title`, the failure's `text` and "Retry", over the whole list
    // until `hideEmpty`, the banner holding back meanwhile.
    void showFailure(const QString &title, const QString &text, std::function<void()> retry);
    void hideEmpty();
    EmptyStateView *emptyState() const { return empty_; }
    // Null while no failure is shown in the list's place.
    EmptyStateView *failureState() const { return failure_; }

signals:
    // The refresh button or F5.
    void refreshRequested();

private:
    QString title_;
    GrowErrorBanner *banner_;
    QHBoxLayout *header_;
    QWidget *refresh_;
    QStackedWidget *pages_;
    TLRowColumn *list_;
    QWidget *emptyHolder_;
    EmptyStateView *empty_ = nullptr;
    EmptyStateView *failure_ = nullptr;
    QString failureText_;
};

} // namespace tolvane
