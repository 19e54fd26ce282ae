#pragma once

// The Knowledge section's list: the workspace's help-centre articles grouped under their category
// names, a search over titles and previews, a refresh, and for administrators "New category" and
// "New article" in its header, and where nothing could be read the failure with "Retry". Choosing a
// row opens the article through the router; the detail column follows it. The list owns no data: it
// reads the knowledge store whenever it changes.

#include "app/design/list_row.h"
#include "client/conversation/knowledge.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class ClampedText;
class EmptyStateView;
class KnowledgeStore;
class Session;
class TLButton;
class TLLabel;
class WriteError;

// One article of the list: its title (semibold while it is the open article), a "Draft" pill
// unless it is published, and up to two lines of its preview.
class ArticleRow : public TLListRow {
    Q_OBJECT
public:
    ArticleRow(const KbArticleSummary &article, bool isSelected, QWidget *parent = nullptr);

    qint64 articleId() const { return articleId_; }
    bool hasDraftPill() const { return pill_ != nullptr; }

    // Null without a preview.
    ClampedText *previewText() const { return preview_; }
    ClampedText *titleText() const { return title_; }

private:
    qint64 articleId_;
    ClampedText *title_;
    QWidget *pill_ = nullptr;
    ClampedText *preview_ = nullptr;
};

class KnowledgeView : public QWidget {
    Q_OBJECT
public:
    KnowledgeView(
        KnowledgeStore &store, Session &session, AppRouter &router, QWidget *parent = nullptr);

    QString title() const;
    const QString &query() const { return query_; }
    // The group names shown, in order.
    QStringList groupNames() const;
    QList<ArticleRow *> rows() const;
    // Null while the list has something to show, while its first load runs, or while it could
    // not be read.
    EmptyStateView *emptyOverlay() const { return empty_; }
    // The failure and "Retry" in the list's place while it could not be read; null otherwise.
    EmptyStateView *failureState() const { return failure_; }
    // The new-category dialog and the editor sheet while they are open.
    QDialog *categoryDialog() const { return categoryDialog_; }
    QDialog *editorSheet() const { return editor_; }
    const QString &newCategory() const { return newCategory_; }

    // Loads the store again (F5 and the refresh button).
    Q_INVOKABLE void refresh();
    void askCategory();
    void createArticle();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeHeader();
    void rebuild();
    void syncAdmin();
    void syncSelection();
    void submitCategory();
    // Words a category creation left in doubt, its sheet gone, offering "New category" again.
    void syncCategoryDoubt();
    static QCoro::Task<> addCategory(QPointer<KnowledgeView> self, QPointer<KnowledgeStore> store);

    QPointer<KnowledgeStore> store_;
    Session &session_;
    AppRouter &router_;
    QString query_;
    QString newCategory_;
    QLineEdit *search_;
    QWidget *adminRow_;
    TLButton *newCategoryButton_ = nullptr;
    WriteError *categoryDoubt_ = nullptr;
    int categoriesAdding_ = 0; // category creations under way
    QString doubtedCategory_;  // the name of the last category created, for its doubt's end
    QStackedWidget *pages_;
    TLRowColumn *list_;
    QWidget *emptyHolder_;
    EmptyStateView *empty_ = nullptr;
    EmptyStateView *failure_ = nullptr;
    QString failureText_;
    bool saidNoMatches_ = false; // the overlay shows that nothing matches the search
    QPointer<QDialog> categoryDialog_;
    QPointer<QDialog> editor_;
};

} // namespace tolvane
