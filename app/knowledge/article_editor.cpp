/*
 * Builds the sheet in which a knowledge article is written or changed, and saves it through the
 * knowledge store. The constructor copies an existing article into `title_`, `body_` and
 * `categoryId_`, and `buildContent` makes the widgets from them. From then on the widgets' signals
 * write edits back to these fields, and `save` and the preview read the fields, not the widgets.
 * `save` takes an attempt number from the store and hands `WriteState` two steps: `saveArticle`,
 * then `finishArticle`, which closes the sheet. The `sync…` methods bring the widgets in line with
 * the fields, the busy state and the store, and return early or skip a widget that does not exist
 * yet.
 */
#include "app/knowledge/article_editor.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/field_text.h"
#include "app/design/field_well.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/pane_states.h"
#include "app/design/popover.h"
#include "app/design/rule.h"
#include "app/design/scroll.h"
#include "app/design/segmented.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/design/write_error.h"
#include "app/design/write_state.h"
#include "app/knowledge/knowledge_rules.h"
#include "app/knowledge/knowledge_style.h"
#include "app/knowledge/knowledge_text.h"
#include "app/markdown/formatting_help.h"
#include "app/markdown/markdown_article.h"
#include "core/stores/knowledge_store.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShortcut>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>
#include <utility>

namespace tolvane {

using namespace literals;

namespace {

// A short upright hairline between groups of the toolbar's buttons.
QWidget *editorDivider()
{
    const KnowledgeStyle::Editor &style = KnowledgeStyle::editor;
    auto *divider = new QWidget;
    auto *row = new QHBoxLayout(divider);
    row->setContentsMargins(style.dividerPadding, 0, style.dividerPadding, 0);
    auto *rule = new TLRule(Qt::Vertical, divider);
    rule->setFixedHeight(style.dividerHeight);
    row->addWidget(rule);
    // The hint is taken once the rule is in the layout, so the fixed width is the rule's own plus
    // the padding on both sides. Measured earlier, it would leave no room for the rule.
    divider->setFixedSize(divider->sizeHint());
    return divider;
}

// Takes the editor's text colours from the tokens and draws no background of its own.
void editorColours(QWidget *editor, const QWidget *reference)
{
    // Starts from the editor's present palette, so the roles not set here keep their colours. The
    // callers run this from their own PaletteChange event. Setting the palette on the editor,
    // their child, sends that event to the editor and not back to them, so it does not loop.
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, TL::textPrimary.resolve(reference));
    palette.setColor(QPalette::PlaceholderText, TL::textTertiary.resolve(reference));
    editor->setPalette(palette);
}

// The title's rounded well with its hairline border.
class EditorWell : public QWidget {
public:
    explicit EditorWell(QLineEdit *field)
    {
        const KnowledgeStyle::Editor &style = KnowledgeStyle::editor;
        auto *margins = new QHBoxLayout(this);
        margins->setContentsMargins(style.fieldPadding, 0, style.fieldPadding, 0);
        // The layout makes the field a child of the well, so the well owns it and the plain
        // pointer kept below suffices.
        margins->addWidget(field);
        setFixedHeight(style.fieldHeight);
        field_ = field;
        // The focus tracker repaints the well when the field's ring comes or goes.
        setFocusProxy(field);
    }

protected:
    bool event(QEvent *event) override
    {
        // Show covers the first appearance and PaletteChange a later switch of scheme. The colours
        // are resolved against the well, not against the field whose palette is being replaced.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
            editorColours(field_, this);
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        tlCard(painter, QRectF(rect()), TL::well, KnowledgeStyle::editor.fieldRadius, this);
        // Painted after the card so that the ring lies on top of the well and its border.
        if (TLFocus::visible(field_))
            TLFocus::paintRing(painter, QRectF(rect()), KnowledgeStyle::editor.fieldRadius, field_);
    }

private:
    QLineEdit *field_;
};

// The body editor's page: the editor takes its colours from the scheme the page is shown in.
class EditorBodyPage : public QWidget {
public:
    // Keeps just a pointer to the editor. `makeEditorBox` adds the editor to this page's layout,
    // and that is what makes it a child.
    explicit EditorBodyPage(QPlainTextEdit *editor) : editor_(editor)
    {
        // The focus tracker repaints the page when the editor's ring comes or goes.
        setFocusProxy(editor);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
            editorColours(editor_, this);
        return QWidget::event(event);
    }
    // The body has no well of its own: the ring goes around the page it is written on.
    void paintEvent(QPaintEvent *) override
    {
        // Without a ring there is nothing to paint, and the well colour drawn by `EditorBox` shows
        // through.
        if (!TLFocus::visible(editor_))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        TLFocus::paintRing(painter, QRectF(rect()), TLRadius::control, editor_);
    }

private:
    QPlainTextEdit *editor_;
};

// The editor box: the toolbar on the surface colour, the body on the well colour, clipped to one
// rounded rectangle with a hairline border. Its children draw no backgrounds of their own.
class EditorBox : public QWidget {
public:
    EditorBox() = default;
    void setToolbar(QWidget *toolbar) { toolbar_ = toolbar; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const QPainterPath shape = tlRoundedRect(box, KnowledgeStyle::editor.boxRadius);
        // The clip gives both rectangular fills below the rounded corners. It is lifted again
        // before the border, whose antialiased edge would otherwise be cut by it.
        painter.setClipPath(shape);
        painter.fillRect(box, TL::well.resolve(this));
        // `QRect::bottom()` is the last row inside the rectangle, hence the 1: a toolbar at y 0
        // with a height of 40 has its bottom at 39, and the surface colour must reach 40. Without
        // a toolbar the strip has no height and the whole box is well.
        const int toolbarBottom = toolbar_ ? toolbar_->geometry().bottom() + 1 : 0;
        painter.fillRect(QRectF(0, 0, width(), toolbarBottom), TL::surface.resolve(this));
        painter.setClipping(false);
        painter.setPen(QPen(TL::hairline.resolve(this), 1));
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide is drawn half to each side of its path. Moved in by 0.5, the path of a box
        // 400 wide runs from 0.5 to 399.5 and the line covers 0 to 400, wholly inside the widget.
        // The radius shrinks by the same half so the curve stays parallel to the clipped edge.
        painter.drawPath(tlRoundedRect(
            box.adjusted(0.5, 0.5, -0.5, -0.5), KnowledgeStyle::editor.boxRadius - 0.5));
    }

private:
    QPointer<QWidget> toolbar_;
};

TLLabel *editorLabel(const QString &text, QWidget *parent)
{
    return new TLLabel(text, TLFont::font(KnowledgeStyle::editor.labelSize, QFont::DemiBold),
        TL::textSecondary, parent);
}

QToolButton *editorIconButton(const TLSymbol &symbol, qreal size, const TLColor &color,
    const QString &label, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setCursor(Qt::PointingHandCursor);
    // The icon's side is set through `follow` rather than once, so that it goes with the text
    // size.
    TLTextSizeRoot::follow(button, [button, size] {
        const int side = TLIcon::side(size);
        button->setIconSize(QSize(side, side));
    });
    button->setIcon(TLIcon::icon(symbol, color, button));
    button->setToolTip(tooltip);
    // The button shows no text, so its name for assistive technology has to be given here.
    button->setAccessibleName(label);
    return button;
}

// `saveArticle` returns no value, so throwing this is how it tells its caller that the save did
// not go through.
class ArticleNotSaved : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The save itself: a failure stays in the store's error text and fails the write.
QCoro::Task<> saveArticle(QPointer<KnowledgeStore> store, std::optional<qint64> articleId,
    QString title, QString body, std::optional<qint64> categoryId, KnowledgeStore::Attempt attempt)
{
    // The parameters are taken by value because they must live in the coroutine across its
    // suspension. The store is held weakly and may be gone by the time this runs.
    if (!store)
        throw ArticleNotSaved("The knowledge base is no longer open.");
    bool saved = false;
    // An id means changing that article, none means creating one. The id that `create` returns
    // serves here just as proof of success.
    if (articleId) {
        QCoro::Task<bool> updating = store->update(*articleId, title, body, categoryId, attempt);
        saved = co_await std::move(updating);
    } else {
        QCoro::Task<std::optional<qint64>> creating
            = store->create(title, body, categoryId, attempt);
        saved = (co_await std::move(creating)).has_value();
    }
    // The store is looked at again because it may have been destroyed while the call was awaited;
    // the exception's text is then empty. The sheet's own words do not come from this text:
    // `syncError` reads them from the store by the attempt.
    if (!saved)
        throw ArticleNotSaved((store ? KnowledgeRules::failureText(*store, attempt) : std::nullopt)
                                  .value_or(QString())
                                  .toStdString());
}

// After a successful save: the caller's completion once, then the sheet closes.
QCoro::Task<> finishArticle(QPointer<ArticleEditor> editor, std::function<void()> onSaved)
{
    // The completion runs first and does not depend on the sheet, so it is called even when the
    // sheet has gone. It may itself take the sheet away, which is why `editor` is checked after
    // it. An empty `std::function` must not be called, as that throws.
    if (onSaved)
        onSaved();
    if (!editor)
        co_return;
    // The sheet closing is all a sighted person sees: the window it closes over says it.
    const QPointer<QWidget> under(editor->parentWidget());
    // The parent was read before this call because the sheet is set to be deleted once closed, and
    // `editor` cannot be relied on afterwards.
    editor->accept();
    TLAccessible::announceInWindow(under, KnowledgeText::tr("Article saved"));
}

} // namespace

// With an article the sheet changes it, without one it creates a new one. The base class is
// initialised before the members, so the window title is chosen while `article` is still whole;
// after that it is moved into `article_`.
ArticleEditor::ArticleEditor(KnowledgeStore &store, std::optional<KbArticle> article,
    std::function<void()> onSaved, QWidget *parent)
    : TLSheet(
        article ? KnowledgeText::tr("Edit article") : KnowledgeText::tr("New article"), parent),
      store_(&store),
      article_(std::move(article)),
      onSaved_(std::move(onSaved)),
      state_(new WriteState(this))
{
    setObjectName(QStringLiteral("articleEditor"));
    const KnowledgeStyle::Editor &style = KnowledgeStyle::editor;
    setMinimumSize(style.minWidth, style.minHeight);
    resize(style.idealWidth, style.idealHeight);
    // Must come before `buildContent`, which fills the title field, the body and the category
    // picker from these three fields.
    if (article_) {
        title_ = article_->title;
        body_ = article_->body;
        categoryId_ = article_->categoryId;
    }

    connect(state_, &WriteState::busyChanged, this, &ArticleEditor::syncSave);
    connect(state_, &WriteState::busyChanged, this, &ArticleEditor::syncError);
    // This signal belongs to the whole store, so it also arrives for writes made elsewhere.
    // `syncError` picks out this sheet's words by the attempt number.
    connect(&store, &KnowledgeStore::errorChanged, this, &ArticleEditor::syncError);
    connect(&store, &KnowledgeStore::categoriesChanged, this, &ArticleEditor::syncCategories);
    // The sheet cannot outlive the workspace it writes to.
    connect(&store, &QObject::destroyed, this, [this] {
        // Hidden at once but deleted later, since this runs in the middle of the store's
        // destruction. `store_` is already null by then, because Qt clears its guarded pointers
        // before it emits `destroyed`.
        hide();
        deleteLater();
    });
    // A save under way runs to its end (its completion included) before the sheet goes.
    followWrites(state_);
    deleteOnceClosed();
    // Accepting and rejecting both end in `finished`, so the formatting card closes with the sheet
    // whichever way it ends.
    connect(this, &QDialog::finished, this, [this] {
        if (popover_)
            popover_->close();
    });

    // Named with its class because this class's own `setBody`, which takes the article's text,
    // hides the base class's method. It comes last: building the content reads the fields and asks
    // `state_` whether a save is running.
    TLSheet::setBody(buildContent());
}

ArticleEditor::~ArticleEditor()
{
    // Its attempts' words were this sheet's alone.
    if (store_) {
        // When the store went first, `store_` is null and there is nothing left to forget.
        for (const KnowledgeStore::Attempt attempt : std::as_const(attempts_))
            store_->forget(attempt);
    }
}

bool ArticleEditor::isBusy() const
{
    return state_->isBusy();
}

bool ArticleEditor::canSave() const
{
    // The button's enabled state and `save` both go by this one answer. The busy state is part of
    // it, so a second save cannot start while one is running.
    return KnowledgeRules::canSave(title_, body_, state_->isBusy());
}

void ArticleEditor::setTitleText(const QString &title)
{
    // Written just when it differs, since `setText` moves the cursor to the end even for the same
    // text. The field `title_` is also set directly below, so it is right when there is no title
    // field to send the change back.
    if (titleField_ && titleField_->text() != title)
        titleField_->setText(title); // comes back through textChanged
    title_ = title;
    syncSave();
}

void ArticleEditor::setBody(const QString &body)
{
    // The comparison keeps an unchanged text's cursor and selection where they are. `body_` is
    // assigned after the editor is filled, so it ends up exactly as the caller gave it, whatever
    // the editor's change signal stored in between.
    if (bodyEditor_ && tlFieldText(bodyEditor_) != body) {
        tlFillField(bodyEditor_, body);
        bodyEditor_->moveCursor(QTextCursor::End);
    }
    body_ = body;
    syncSave();
}

void ArticleEditor::setCategoryId(std::optional<qint64> categoryId)
{
    categoryId_ = categoryId;
    syncCategories();
}

void ArticleEditor::setPreviewing(bool previewing)
{
    // The flag changes before `syncMode` writes the mode switch, so a `chosen` signal coming back
    // from there would end here. An unchanged mode also does not render the preview again.
    if (previewing_ == previewing)
        return;
    previewing_ = previewing;
    syncMode();
}

void ArticleEditor::insert(const QString &snippet, const QString &placeholder)
{
    // The snippet goes to the end of the body, not to the cursor. The positions below rely on
    // `appendSnippet` leaving it whole as the last characters, whatever it puts in front.
    setBody(KnowledgeRules::appendSnippet(body_, snippet));
    // Searching for an empty string would give 0 and not -1, so an empty placeholder is turned
    // into "not found" by hand. The method then ends after the append, without selecting text or
    // taking the focus.
    const qsizetype within = placeholder.isEmpty() ? -1 : snippet.indexOf(placeholder);
    if (!bodyEditor_ || within < 0)
        return;
    QTextCursor cursor = bodyEditor_->textCursor();
    // Selects the placeholder so that typing replaces it. If the body is 30 characters long after
    // the append, the snippet is `**bold text**` (13) and the placeholder `bold text` (9) begins
    // at 2 within it, the selection runs from 30 - 13 + 2 = 19 to 28. The first call moves the
    // anchor along with the cursor; the second keeps it and so makes the selection.
    cursor.setPosition(int(body_.size() - snippet.size() + within));
    cursor.setPosition(
        int(body_.size() - snippet.size() + within + placeholder.size()), QTextCursor::KeepAnchor);
    bodyEditor_->setTextCursor(cursor);
    bodyEditor_->setFocus(Qt::OtherFocusReason);
}

QSize ArticleEditor::sizeHint() const
{
    const KnowledgeStyle::Editor &style = KnowledgeStyle::editor;
    // The ideal size, enlarged where the content's own minimum or the one set in the constructor
    // asks for more, as it may at a large text size.
    return QSize(style.idealWidth, style.idealHeight)
        .expandedTo(minimumSizeHint())
        .expandedTo(minimumSize());
}

void ArticleEditor::toggleHelp()
{
    // A second press of the help button closes the card. The `closed` handler below then clears
    // `popover_`, so the next press opens it again.
    if (popover_) {
        popover_->close();
        return;
    }
    if (!helpButton_)
        return;
    auto *help = new FormattingHelp;
    auto *padded = new QWidget;
    auto *margins = new QVBoxLayout(padded);
    const int padding = KnowledgeStyle::editor.popoverPadding;
    margins->setContentsMargins(padding, padding, padding, padding);
    margins->addWidget(help);
    // Exactly as wide as the card and its padding: a wider room would have the card's wrapped
    // meanings measured for the room's width, not its own, and their last lines cut.
    padded->setFixedWidth(help->maximumWidth() + 2 * padding);
    // Taller than the screen at a large text size, it scrolls rather than cut its last rows.
    auto *scroll = new TLScrollArea;
    scroll->setWidget(padded);
    scroll->setFitsContent(true);
    auto *popover = new TLPopover(scroll, helpButton_);
    popover->setObjectName(QStringLiteral("formattingHelp"));
    // Closing deletes the popover together with its content, so each opening builds a new card.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    connect(popover, &TLPopover::closed, this, [this] {
        helpShown_ = false;
        popover_ = nullptr;
    });
    popover_ = popover;
    helpShown_ = true;
    popover->popUp();
}

void ArticleEditor::save()
{
    // Checked here as well as on the button, because the key shortcut and other callers reach this
    // method without passing through the button's enabled state.
    if (!canSave())
        return;
    const std::optional<qint64> articleId
        = article_ ? std::optional<qint64>(article_->id) : std::nullopt;
    // Sent exactly as typed: the trimming above only decides whether saving is allowed.
    const KnowledgeStore::Attempt attempt = store_ ? store_->newAttempt() : 0;
    // Recorded before the write starts. An error change during the save then finds this attempt as
    // the last one in `syncError`, and the destructor can have it forgotten. The value 0, used
    // when the store is gone, means "no attempt" there.
    attempts_.append(attempt);
    // Copies are captured, so what is typed while the save runs does not change what is sent. The
    // lambda is no coroutine itself: it passes the values on to `saveArticle`, which keeps its own
    // copies and does not depend on these captures.
    WriteState::Work work
        = [store = store_, articleId, title = title_, body = body_, category = categoryId_,
              attempt] { return saveArticle(store, articleId, title, body, category, attempt); };
    // Holds the sheet weakly but the completion by value, so the completion can still run after
    // the sheet is gone.
    WriteState::Work then = [editor = QPointer<ArticleEditor>(this), onSaved = onSaved_] {
        return finishArticle(editor, onSaved);
    };
    // The words this attempt ends in are its own, also where they are those shown now.
    hearAnew(errorLine_);
    tl::launch(this)(state_->run(std::move(work), std::move(then)), "article save");
}

QWidget *ArticleEditor::buildContent()
{
    auto *content = new TLFill(TL::paneBackground);
    content->setObjectName(QStringLiteral("articleEditorContent"));
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makeHeader(content));
    outer->addWidget(new TLRule);

    const KnowledgeStyle::Editor &style = KnowledgeStyle::editor;
    auto *middle = new QWidget(content);
    auto *column = new QVBoxLayout(middle);
    column->setContentsMargins(
        style.contentPadding, style.contentPadding, style.contentPadding, style.contentPadding);
    column->setSpacing(style.contentSpacing);
    column->addWidget(makeFields(middle));

    auto *article = new QWidget(middle);
    auto *articleColumn = new QVBoxLayout(article);
    articleColumn->setContentsMargins(0, 0, 0, 0);
    articleColumn->setSpacing(style.labelSpacing);
    articleColumn->addWidget(editorLabel(KnowledgeText::tr("Article"), article));
    // The stretch, here and on the two containers around it, gives all spare height to the editor
    // box; header, fields and footer keep theirs.
    articleColumn->addWidget(makeEditorBox(article), 1);
    column->addWidget(article, 1);

    auto *error = new QWidget(middle);
    error->setObjectName(QStringLiteral("editorError"));
    auto *errorRow = new QHBoxLayout(error);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->setSpacing(style.errorSpacing);
    errorRow->addWidget(
        new TLSymbolView("exclamationmark.circle"_sym, style.errorSize, TL::dangerText), 0,
        Qt::AlignTop);
    auto *errorText = new TLLabel(QString(), TLFont::font(style.errorSize), TL::dangerText, error);
    // `syncError` finds this label by its name, so the two strings must stay the same or the row
    // appears without new words.
    errorText->setObjectName(QStringLiteral("editorErrorText"));
    errorText->setWordWrap(true);
    errorRow->addWidget(errorText, 1);
    errorLine_ = error;
    column->addWidget(error);
    outer->addWidget(middle, 1);

    outer->addWidget(new TLRule);
    outer->addWidget(makeFooter(content));

    // The first filling has to wait until the widgets exist, as the sync methods pass over missing
    // ones. The picker is filled before its height is measured below.
    syncCategories();
    // At least a field's height, and what the picker needs at the text size.
    if (QComboBox *picker = categoryPicker_) {
        TLTextSizeRoot::follow(picker, [picker] {
            // The larger of the two wins: with a field height of 36, a picker needing 30 gets 36
            // and one needing 44 gets 44.
            picker->setMinimumHeight(
                qMax(KnowledgeStyle::editor.fieldHeight, picker->minimumSizeHint().height()));
        });
    }
    syncMode();
    syncSave();
    syncError();
    return content;
}

QWidget *ArticleEditor::makeHeader(QWidget *parent)
{
    const KnowledgeStyle::Editor &style = KnowledgeStyle::editor;
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(
        style.headerHorizontal, style.headerVertical, style.headerHorizontal, style.headerVertical);
    row->setSpacing(style.headerSpacing);
    row->addWidget(new SymbolTile("book"_sym, TL::textSecondary, false, header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(style.titlesSpacing);
    // This stretch and its twin below centre the two lines against the tile.
    titles->addStretch(1);
    auto *title = new TLLabel(
        windowTitle(), TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary, header);
    title->setObjectName(QStringLiteral("editorTitle"));
    titles->addWidget(title);
    auto *subtitle
        = new TLLabel(KnowledgeText::tr("Customers read this, and the AI answers from it."),
            TLFont::font(style.subtitleSize), TL::textSecondary, header);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    titles->addStretch(1);
    row->addLayout(titles, 1);
    return header;
}

QWidget *ArticleEditor::makeFields(QWidget *parent)
{
    const KnowledgeStyle::Editor &style = KnowledgeStyle::editor;
    auto *fields = new QWidget(parent);
    auto *row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style.fieldsSpacing);

    auto *titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(style.labelSpacing);
    titleColumn->addWidget(editorLabel(KnowledgeText::tr("Title"), fields));
    auto *titleField = new QLineEdit(title_);
    titleField->setObjectName(QStringLiteral("articleTitleField"));
    titleField->setFrame(false);
    TLFont::set(titleField, TLFont::font(style.fieldSize, QFont::Medium));
    titleField->setPlaceholderText(KnowledgeText::tr("How do I return an item?"));
    titleField->setAccessibleName(KnowledgeText::tr("Title"));
    // Connected after the initial text is in, so building the field does not count as an edit.
    // `setTitleText` also comes through here when it changes the field.
    connect(titleField, &QLineEdit::textChanged, this, [this](const QString &text) {
        title_ = text;
        syncSave();
    });
    titleField_ = titleField;
    titleColumn->addWidget(new EditorWell(titleField));
    titleColumn->addStretch(1);
    row->addLayout(titleColumn, 1);

    auto *categoryBlock = new QWidget(fields);
    // Its names are drawn at the text size: so is its width.
    TLTextSizeRoot::follow(categoryBlock, [categoryBlock] {
        categoryBlock->setFixedWidth(TextSize::scaled(KnowledgeStyle::editor.categoryWidth));
    });
    auto *categoryColumn = new QVBoxLayout(categoryBlock);
    categoryColumn->setContentsMargins(0, 0, 0, 0);
    categoryColumn->setSpacing(style.labelSpacing);
    categoryColumn->addWidget(editorLabel(KnowledgeText::tr("Category"), categoryBlock));
    auto *picker = new QComboBox(categoryBlock);
    picker->setObjectName(QStringLiteral("categoryPicker"));
    picker->setAccessibleName(KnowledgeText::tr("Category"));
    picker->setMinimumHeight(style.fieldHeight);
    TLFont::set(picker, TLFont::font(style.fieldSize));
    // `activated` is sent for a person's choice and not when code sets the index, so refilling the
    // list in `syncCategories` cannot overwrite `categoryId_`.
    connect(picker, &QComboBox::activated, this, [this](int index) {
        if (!categoryPicker_)
            return;
        const QVariant value = categoryPicker_->itemData(index);
        // The "None" entry is added without data, so its value is invalid and becomes "no
        // category" rather than the id 0.
        categoryId_ = value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
    });
    categoryPicker_ = picker;
    categoryColumn->addWidget(picker);
    categoryColumn->addStretch(1);
    row->addWidget(categoryBlock, 0, Qt::AlignTop);
    return fields;
}

QWidget *ArticleEditor::makeEditorBox(QWidget *parent)
{
    const KnowledgeStyle::Editor &style = KnowledgeStyle::editor;
    auto *box = new EditorBox;
    box->setParent(parent);
    auto *column = new QVBoxLayout(box);
    // The inset keeps the children off the border at the sides and the bottom. There is none at
    // the top, so the toolbar starts at y 0, where `EditorBox` begins its surface strip.
    column->setContentsMargins(style.boxInset, 0, style.boxInset, style.boxInset);
    column->setSpacing(0);

    auto *toolbar = new QWidget(box);
    toolbar->setMinimumHeight(style.toolbarHeight);
    box->setToolbar(toolbar);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(style.toolbarPadding, 0, style.toolbarPadding, 0);
    row->setSpacing(style.toolbarSpacing);
    auto *mode = new TLSegmented(toolbar);
    mode->setObjectName(QStringLiteral("editorMode"));
    mode->setAccessibleName(KnowledgeText::tr("Mode"));
    mode->addSegment(
        KnowledgeText::tr("Write"), QStringLiteral("write"), QStringLiteral("modeWrite"));
    mode->addSegment(
        KnowledgeText::tr("Preview"), QStringLiteral("preview"), QStringLiteral("modePreview"));
    connect(mode, &TLSegmented::chosen, this,
        [this](const QString &value) { setPreviewing(value == QLatin1String("preview")); });
    mode_ = mode;
    row->addWidget(mode);
    row->addSpacing(style.toolbarGap);
    row->addStretch(1);

    int index = 0;
    for (const KnowledgeRules::Snippet &snippet : KnowledgeRules::snippets()) {
        // The divider takes no number of its own: with a value of 3 it stands between `snippet-2`
        // and `snippet-3`.
        if (index == KnowledgeRules::snippetDividerBefore) {
            auto *divider = editorDivider();
            row->addWidget(divider);
            // Whatever is in `writeOnly_` is hidden by `syncMode` while the preview shows, since
            // snippets can be inserted just when writing.
            writeOnly_.append(divider);
        }
        const QString label = KnowledgeText::tr(snippet.label);
        auto *button = editorIconButton(
            snippet.symbol, style.snippetSymbolSize, TL::textBody, label, label, toolbar);
        button->setObjectName(QStringLiteral("snippet-%1").arg(index));
        // At least the design's square; a larger text size makes the symbol, and so the button,
        // larger.
        button->setMinimumSize(style.snippetSide, style.snippetSide);
        const QString text = QString::fromUtf8(snippet.text);
        const QString placeholder = QString::fromUtf8(snippet.placeholder);
        connect(button, &QAbstractButton::clicked, this,
            [this, text, placeholder] { insert(text, placeholder); });
        row->addWidget(button);
        writeOnly_.append(button);
        ++index;
    }
    auto *divider = editorDivider();
    row->addWidget(divider);
    // This divider goes away with the snippets, but the help button after it is left out of the
    // list and stays in both modes.
    writeOnly_.append(divider);
    auto *help = editorIconButton("questionmark.circle"_sym, style.helpSymbolSize,
        TL::textSecondary, KnowledgeText::tr("Formatting help"),
        KnowledgeText::tr("How to format an article"), toolbar);
    help->setObjectName(QStringLiteral("formattingHelpButton"));
    connect(help, &QAbstractButton::clicked, this, &ArticleEditor::toggleHelp);
    helpButton_ = help;
    row->addWidget(help);
    column->addWidget(toolbar);
    column->addWidget(new TLRule);

    auto *area = new QStackedWidget(box);
    area->setMinimumHeight(style.bodyMinHeight);
    auto *editor = new QPlainTextEdit;
    editor->setObjectName(QStringLiteral("articleBody"));
    editor->setAccessibleName(KnowledgeText::tr("Article"));
    editor->setFrameShape(QFrame::NoFrame);
    TLFont::set(editor, TLFont::font(style.bodySize, QFont::Normal, TLFont::Design::monospaced));
    tlWrapLongWordsAnywhere(editor);
    // Filled before the change signal is connected and before `bodyEditor_` is set, so the initial
    // text is not written back or taken for an edit.
    tlFillField(editor, body_);
    editor->moveCursor(QTextCursor::End);
    // Editor and viewport both leave their background unfilled, so the well colour painted by
    // `EditorBox` shows behind the text.
    editor->viewport()->setAutoFillBackground(false);
    editor->setAutoFillBackground(false);
    // Tab moves on to the next control instead of typing a tab character. Otherwise a person using
    // the keyboard could not tab out of the body.
    editor->setTabChangesFocus(true);
    connect(editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!bodyEditor_)
            return;
        body_ = tlFieldText(bodyEditor_);
        syncSave();
    });
    bodyEditor_ = editor;
    auto *writePage = new EditorBodyPage(editor);
    writePage->setParent(area);
    auto *writeMargins = new QVBoxLayout(writePage);
    writeMargins->setContentsMargins(
        style.bodyHorizontal, style.bodyVertical, style.bodyHorizontal, style.bodyVertical);
    writeMargins->addWidget(editor);
    // The order of the pages matters: `syncMode` picks the writing page as index 0 and the
    // preview, added below, as index 1.
    area->addWidget(writePage);
    auto *preview = new QWidget(area);
    preview->setObjectName(QStringLiteral("articlePreviewPage"));
    // The layout stays empty until `showPreview` puts a rendering into it.
    new QVBoxLayout(preview);
    preview->layout()->setContentsMargins(0, 0, 0, 0);
    previewPage_ = preview;
    area->addWidget(preview);
    bodyArea_ = area;
    column->addWidget(area, 1);
    return box;
}

QWidget *ArticleEditor::makeFooter(QWidget *parent)
{
    const KnowledgeStyle::Editor &style = KnowledgeStyle::editor;
    auto *footer = new TLFill(TL::sunkenBackground);
    footer->setObjectName(QStringLiteral("editorFooter"));
    footer->setParent(parent);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(
        style.footerHorizontal, style.footerVertical, style.footerHorizontal, style.footerVertical);
    row->setSpacing(style.footerSpacing);
    row->addWidget(new TLSymbolView("lightbulb"_sym, style.hintSize, TL::textTertiary));
    // One line: where the footer is narrower it ends in "…", and gives way before the buttons.
    // Its accessible name is the label's whole text.
    auto *hint
        = new TLLabel(KnowledgeText::tr("Answer first, then the steps. Markdown formatting is "
                                        "supported."),
            TLFont::font(style.hintSize), TL::textTertiary, footer);
    hint->setObjectName(QStringLiteral("editorHint"));
    hint->setElideMode(Qt::ElideRight);
    row->addWidget(hint, 1);
    row->addSpacing(style.toolbarGap);
    auto *cancel
        = new TLButton(KnowledgeText::tr("Cancel"), {TLButtonStyle::Kind::secondary}, footer);
    cancel->setObjectName(QStringLiteral("cancelEditor"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Return in the title
    // field would then press one of them. The save button is set the same way.
    cancel->setAutoDefault(false);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    // Made without text: `syncSave` gives it "Save article" or "Saving…" according to the busy
    // state.
    auto *save = new TLButton(QString(), {TLButtonStyle::Kind::primary}, footer);
    save->setObjectName(QStringLiteral("saveArticle"));
    save->setAutoDefault(false);
    save->setKeyHint(KeyHint::keys(QKeySequence(Qt::CTRL | Qt::Key_S)));
    connect(save, &QAbstractButton::clicked, this, [this, save] {
        if (TLKeyboard::decide(save))
            this->save();
    });
    saveButton_ = save;
    // Not the button's own shortcut, which every change of its title resets. Saving checks
    // `canSave`, so the key does nothing while the button is disabled.
    auto *key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), footer);
    // Reaches the whole window, so the key also works while the title or the body has the focus.
    // It asks `decide` about the same button as a click does, so both ways of saving get the same
    // decision.
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, [this] {
        if (saveButton_ && TLKeyboard::decide(saveButton_))
            this->save();
    });
    TLKeyboard::setAsksRule(key);
    TLKeyboard::setAsksRule(save);
    row->addWidget(save);
    return footer;
}

void ArticleEditor::syncCategories()
{
    if (!categoryPicker_ || !store_)
        return;
    QComboBox *picker = categoryPicker_;
    // Clearing and refilling move the current index, and the blocker keeps those steps from being
    // signalled as changes.
    const QSignalBlocker quiet(picker);
    picker->clear();
    picker->addItem(KnowledgeText::tr("None"));
    for (const KbCategory &category : store_->categories())
        picker->addItem(category.name, QVariant::fromValue(category.id));
    // The selection is lost with the old entries and restored from `categoryId_`. With categories
    // 4 and 7 in that order, id 7 is at index 2, after "None" and 4. An id the list does not hold
    // gives -1, so nothing is selected while `categoryId_` keeps its value; a later
    // `categoriesChanged` can then still find it.
    picker->setCurrentIndex(categoryId_ ? picker->findData(QVariant::fromValue(*categoryId_)) : 0);
}

void ArticleEditor::syncMode()
{
    if (mode_)
        mode_->setCurrentValue(previewing_ ? QStringLiteral("preview") : QStringLiteral("write"));
    for (const QPointer<QWidget> &widget : std::as_const(writeOnly_)) {
        if (widget)
            widget->setVisible(!previewing_);
    }
    // Rendered before its page is raised, so the preview comes up with the current text and not
    // with the one from the last visit.
    if (previewing_)
        showPreview();
    if (bodyArea_)
        bodyArea_->setCurrentIndex(previewing_ ? 1 : 0);
}

void ArticleEditor::showPreview()
{
    if (!previewPage_)
        return;
    QLayout *layout = previewPage_->layout();
    // The page and its layout are kept and just the former rendering is removed, so repeated
    // previews do not pile up.
    tlClearLayout(layout);
    // Only a body of no characters at all stands in for the message; blank text renders as is.
    const QString source = body_.isEmpty() ? KnowledgeText::tr("Nothing written yet.") : body_;
    auto *page = new QWidget;
    auto *margins = new QVBoxLayout(page);
    const int padding = KnowledgeStyle::editor.previewPadding;
    margins->setContentsMargins(padding, padding, padding, padding);
    auto *article = new MarkdownArticle(source, page);
    article->setObjectName(QStringLiteral("articlePreview"));
    margins->addWidget(article);
    auto *scroll = new TLScroll(page);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll);
}

void ArticleEditor::syncSave()
{
    if (!saveButton_)
        return;
    saveButton_->setText(
        state_->isBusy() ? KnowledgeText::tr("Saving\u2026") : KnowledgeText::tr("Save article"));
    // Runs after each change of the title, the body or the busy state, so the button opens and
    // closes as the person types.
    saveButton_->setEnabled(canSave());
}

void ArticleEditor::syncError()
{
    if (!errorLine_)
        return;
    // The words of this sheet's last save, as the store keeps them for that attempt: another
    // sheet's, an earlier article's among them, are never this one's. While a save runs, the
    // words of the one before stand as they are until it ends, or its outcome turns out unknown.
    const quint64 last = attempts_.isEmpty() ? 0 : attempts_.constLast();
    // `own` can have a value just when the store exists and a save was tried, which is why
    // `store_` is used below without another check. Before the first save `last` is 0, `own` is
    // empty and the row is hidden.
    const std::optional<KnowledgeStore::Failure> own
        = store_ && last ? store_->failureOf(last) : std::nullopt;
    const bool unsure = own && own->failure.unsure;
    // A retry has already added its new attempt, for which there is no failure yet. Without this
    // return the former words would vanish the moment the retry began. Once it ends, the method
    // runs again: a success leaves `own` empty and hides the row, a failure shows the new words.
    if (state_->isBusy() && !unsure)
        return;
    const std::optional<QString> error
        = own ? KnowledgeRules::failureText(*store_, last) : std::nullopt;
    if (auto *text = errorLine_->findChild<TLLabel *>(QStringLiteral("editorErrorText")))
        text->setText(error.value_or(QString()));
    errorLine_->setVisible(error.has_value());
    sayWords(errorLine_, error);
    // A creation in doubt is offered again only beside the words of what the read found.
    offerAgain(saveButton_, errorLine_, unsure);
}

} // namespace tolvane
