#pragma once

// The help window's content: the board's articles with a search on the left, the chosen article
// rendered from its markdown on the right. It shows what its `HelpCenterModel` holds; the model
// keeps the choice, the search and the bodies.

#include "app/design/list_row.h"
#include "core/stores/help_store.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class HelpCenterModel;
class TLLabel;

// One article of the list: its title, semibold on a faint accent while it is the chosen one.
class HelpArticleRow : public TLListRow {
    Q_OBJECT
public:
    HelpArticleRow(const QString &slug, const QString &title, bool selected, QWidget *parent);

    const QString &slug() const { return key(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class HelpCenterView : public QWidget {
    Q_OBJECT
public:
    enum class Pane { failure, article, waiting };

    explicit HelpCenterView(HelpCenterModel &model, QWidget *parent = nullptr);

    Pane pane() const { return pane_; }
    QList<HelpArticleRow *> rows() const { return rows_; }
    QLineEdit *searchField() const { return search_; }
    // Whether the list column shows its progress indicator.
    bool isListLoading() const;
    // What the failure pane says under its title: how the transfer ended, or ours for a page
    // that held no articles.
    static QString failureText(const HelpStore::IndexFailure &failure);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeList();
    void syncList();
    void syncPane();

    QPointer<HelpCenterModel> model_;
    QLineEdit *search_;
    QStackedWidget *listPages_;
    QVBoxLayout *rowsColumn_;
    TLLabel *noMatches_;
    QList<HelpArticleRow *> rows_;
    QVBoxLayout *paneColumn_;
    QPointer<QWidget> paneContent_;
    Pane pane_ = Pane::waiting;
};

} // namespace tolvane
