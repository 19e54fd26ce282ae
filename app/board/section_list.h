#pragma once

// What the list columns of the board's four sections share. A `SectionList` follows one of the
// board store's lists and one of the router's selections: it loads its list each time it comes
// on screen and on F5 or its refresh button, rebuilds whenever the store changes, marks the row
// whose key the router holds and writes a chosen row's key to the router. An empty list whose
// load failed shows the failure and "Retry" rather than its empty state. A section with a
// "new" sheet opens it from the column's header, one at a time.

#include "app/board/board_list.h"
#include "app/design/symbol.h"
#include "core/stores/board_store.h"

#include <QtCore/QPointer>

#include <functional>
#include <optional>

namespace tolvane {

class AppRouter;
class GrowSheet;

class SectionList : public BoardListColumn {
    Q_OBJECT
public:
    // Loads the list again (each time the list comes on screen, F5, the refresh button).
    Q_INVOKABLE void refresh();

protected:
    // Where the section's list and selection live.
    struct Source {
        GrowStore::Key key;
        void (GrowStore::*changed)();
        const std::optional<QString> &(AppRouter::*selected)() const;
        void (AppRouter::*select)(std::optional<QString>);
        void (AppRouter::*selectionChanged)();
        const char *loadName;     // the load's name in a failure report
        const char *failureTitle; // over a failed load's text, marked for the "Board" context
    };

    // The section's own constructor ends with `rebuild()`: its rows are its own and cannot be
    // made while this one runs.
    SectionList(const QString &title, const Source &source, GrowStore &store, AppRouter &router,
        QWidget *parent);

    void showEvent(QShowEvent *event) override;
    // Makes the rows anew from the store.
    virtual void rebuild() = 0;

    // For a list with nothing to list: whether it loaded empty, so its empty state may show.
    // Otherwise it shows what stands in place of its rows: the failure of its last load with
    // "Retry", or nothing before its first load ended.
    bool loadedEmpty();

    const std::optional<QString> &selected() const;
    // Adds `row`, which writes its key to the router when chosen.
    void addSelectableRow(BoardRow *row);
    template <typename Row> QList<Row *> rowsAs() const
    {
        QList<Row *> out;
        for (BoardRow *row : rows())
            out.append(static_cast<Row *>(row));
        return out;
    }

    // A "new" button in the column's header that runs `create`.
    void addNewButton(const QString &title, const QString &name, const TLSymbol &symbol,
        std::function<void()> create);
    // Raises the sheet already open, else opens the one `make` builds (nothing without a store).
    // The sheet belongs to the window: a rebuild of the window's content leaves it open.
    void openSheet(const std::function<GrowSheet *()> &make);
    QWidget *sheet() const;

    QPointer<GrowStore> store_;
    AppRouter &router_;

private:
    void choose(const QString &id);
    void syncSelection();

    Source source_;
    QPointer<GrowSheet> sheet_;
};

} // namespace tolvane
