#pragma once

// The sheet in which an article is written or changed: title, category and a markdown body with
// snippet buttons, Write and Preview, the formatting help in a popover, and "Save article"
// (Ctrl+S), which creates or updates the article through the knowledge store.
//
// What the person typed lives in the sheet itself. The sheet belongs to the window, not to the
// screen that opened it. It closes itself when its store ends (a workspace switch or a
// sign-out).

#include "app/design/button.h"
#include "app/design/popover.h"
#include "app/design/sheet.h"
#include "client/conversation/knowledge.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractButton;
class QStackedWidget;

namespace tolvane {

class KnowledgeStore;
class TLSegmented;
class WriteState;

class ArticleEditor : public TLSheet {
    Q_OBJECT
public:
    // `article` absent: a new article. `onSaved` runs once after a successful save, just before
    // the sheet closes, also when the sheet was cancelled while that save ran.
    ArticleEditor(KnowledgeStore &store, std::optional<KbArticle> article,
        std::function<void()> onSaved, QWidget *parent = nullptr);
    ~ArticleEditor() override;

    bool isNew() const { return !article_; }
    const QString &titleText() const { return title_; }
    const QString &body() const { return body_; }
    std::optional<qint64> categoryId() const { return categoryId_; }
    bool isPreviewing() const { return previewing_; }
    bool isHelpShown() const { return helpShown_; }
    bool isBusy() const;
    bool canSave() const;

    void setTitleText(const QString &title);
    void setBody(const QString &body);
    void setCategoryId(std::optional<qint64> categoryId);
    void setPreviewing(bool previewing);
    // Appends a snippet at the end of the body (never at the cursor).
    // Appends `snippet` and, where it holds `placeholder`, selects those words in the field, so
    // what is typed next replaces them between the marks.
    void insert(const QString &snippet, const QString &placeholder = QString());
    void toggleHelp();
    // Creates or updates; does nothing while saving is not allowed.
    void save();

    // The sheet's widgets.
    QLineEdit *titleField() const { return titleField_; }
    QPlainTextEdit *bodyEditor() const { return bodyEditor_; }
    QComboBox *categoryPicker() const { return categoryPicker_; }
    TLButton *saveButton() const { return saveButton_; }
    TLPopover *helpPopover() const { return popover_; }

    // The design's ideal size, or what the content needs where that is more: the size the sheet
    // opens at and takes again after a text-size change.
    QSize sizeHint() const override;

private:
    QWidget *buildContent();
    QWidget *makeHeader(QWidget *parent);
    QWidget *makeFields(QWidget *parent);
    QWidget *makeEditorBox(QWidget *parent);
    QWidget *makeFooter(QWidget *parent);
    void syncCategories();
    void syncMode();
    void syncSave();
    void syncError();
    void showPreview();

    QPointer<KnowledgeStore> store_;
    std::optional<KbArticle> article_;
    std::function<void()> onSaved_;
    WriteState *state_;
    // The store's names of the saves this sheet made.
    QList<quint64> attempts_;
    QString title_;
    QString body_;
    std::optional<qint64> categoryId_;
    bool previewing_ = false;
    bool helpShown_ = false;

    QPointer<QLineEdit> titleField_;
    QPointer<QPlainTextEdit> bodyEditor_;
    QPointer<QComboBox> categoryPicker_;
    QPointer<TLSegmented> mode_;
    QPointer<QStackedWidget> bodyArea_;
    QPointer<QWidget> previewPage_;
    QList<QPointer<QWidget>> writeOnly_; // the snippet buttons and dividers
    QPointer<QAbstractButton> helpButton_;
    QPointer<TLPopover> popover_;
    QPointer<QWidget> errorLine_;
    QPointer<TLButton> saveButton_;
};

} // namespace tolvane
