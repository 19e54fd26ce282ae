#pragma once

// One table of a report: a header of column titles and one line per row of finished texts, each
// with an optional colour dot. Columns take the width of their widest cell (at least 56); a table
// wider than its space scrolls sideways, header and rows together, instead of squeezing.

#include "app/design/color.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <optional>

class QScrollArea;

namespace tolvane {

class ReportTableGrid;

class ReportTable : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString title;
        bool trailing = false;
        std::optional<qreal> width; // not read: columns size to their cells
        std::optional<QString> help;
    };
    struct Cell {
        QString text;
        std::optional<TLColor> dot;
        bool mono = false;
        bool muted = false;
    };

    ReportTable(
        const QList<Column> &columns, const QList<QList<Cell>> &rows, QWidget *parent = nullptr);

    // Names the table for a screen reader. The name goes on the grid, the object read as the
    // table, so the table is heard by its name and not as a nameless one inside a named box.
    void setTableName(const QString &name);
    // A table drawn for a page (a PDF) takes no focus and keeps no room for the ring.
    void setPrinted();

    // Whether the table is too wide for its width and scrolls.
    bool isScrolling() const;
    QScrollArea *scrollArea() const { return scroll_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ReportTableGrid *grid_ = nullptr;
    QScrollArea *scroll_ = nullptr;
};

} // namespace tolvane
