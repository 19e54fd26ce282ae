#pragma once

// The small reference card of the article editor's formatting help: what an author can type and
// what it produces.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <utility>

namespace tolvane {

class FormattingHelp : public QWidget {
    Q_OBJECT
public:
    using Row = std::pair<QString, QString>; // the syntax as typed, what it means

    // The nine default rows: syntax fixed, meanings translated when this is called.
    static QList<Row> defaultRows();

    explicit FormattingHelp(QList<Row> rows = defaultRows(), QWidget *parent = nullptr);

    const QList<Row> &rows() const { return rows_; }

private:
    QList<Row> rows_;
};

} // namespace tolvane
