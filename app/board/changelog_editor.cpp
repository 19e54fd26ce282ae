/*
 * Edits a title and a Markdown body in a sheet and hands them to the store. Every change in a
 * field is copied to title_ or body_, and the save check, the preview and the write all read these
 * copies, not the widgets. save() gives the sheet's write state two parts: send() as the work and
 * finishSave() as what follows. send() is static and runs on its own values and guarded pointers,
 * so it does not depend on the sheet while it waits.
 */
#include "app/board/changelog_editor.h"

#include "app/board/board_text.h"
#include "app/board/changelog_rules.h"
#include "app/board/changelog_style.h"
#include "app/board/sheet_body.h"
#include "app/design/field_well.h"
#include "app/design/font.h"
#include "app/design/form_field.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/scroll.h"
#include "app/design/segmented.h"
#include "app/design/write_state.h"
#include "app/markdown/markdown_article.h"
#include "app/shell/app_router.h"
#include "core/stores/board_store.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

using namespace literals;

ChangelogEditor::ChangelogEditor(GrowStore &store, AppRouter &router,
    std::optional<ChangelogFull> entry, Done done, QWidget *parent)
    : GrowSheet("sparkles"_sym,
        entry ? BoardText::tr("Edit changelog entry") : BoardText::tr("New changelog entry"),
        BoardText::tr("Customers see it once it is published."), BoardText::tr("Save entry"),
        parent),
      store_(&store),
      router_(&router),
      entry_(std::move(entry)),
      done_(std::move(done))
{
    setObjectName(QStringLiteral("changelogEditor"));
    const ChangelogStyle::Editor &style = ChangelogStyle::editor;
    resize(style.idealWidth, style.idealHeight);
    // Set before the widgets are made, since the fields and the first preview are filled from
    // these copies. For a new entry both stay empty.
    if (entry_) {
        title_ = entry_->title;
        body_ = entry_->body;
    }

    auto *content = new QWidget;
    auto *fields = new QVBoxLayout(content);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(style.fieldsSpacing);

    titleField_ = new TLTextInput(BoardText::tr("Faster replies with saved answers"));
    titleField_->setObjectName(QStringLiteral("entryTitleField"));
    // Filled before the signal is connected, so an existing title does not run the handler while
    // the sheet is half built. The body field below keeps the same order.
    titleField_->setText(title_);
    connect(titleField_, &TLTextInput::textChanged, this, [this](const QString &text) {
        title_ = text;
        syncCanSave();
    });
    fields->addWidget(new TLFormField(BoardText::tr("Title"), titleField_));

    auto *bodyBox = new QWidget;
    auto *bodyColumn = new QVBoxLayout(bodyBox);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(style.bodySpacing);
    mode_ = new TLSegmented(bodyBox);
    mode_->setObjectName(QStringLiteral("entryMode"));
    mode_->setAccessibleName(BoardText::tr("Mode"));
    mode_->addSegment(BoardText::tr("Write"), QStringLiteral("write"), QStringLiteral("writeMode"));
    mode_->addSegment(
        BoardText::tr("Preview"), QStringLiteral("preview"), QStringLiteral("previewMode"));
    // Agrees with previewing_, which starts false, and with the stack, which starts on its first
    // page.
    mode_->setCurrentValue(QStringLiteral("write"));
    connect(mode_, &TLSegmented::chosen, this,
        [this](const QString &value) { setPreviewing(value == u"preview"); });
    bodyColumn->addWidget(mode_, 0, Qt::AlignLeft);

    bodyPages_ = new QStackedWidget(bodyBox);
    bodyField_ = new TLTextArea(style.bodyMinHeight);
    bodyField_->setObjectName(QStringLiteral("entryBodyField"));
    bodyField_->editor()->setAccessibleName(BoardText::tr("What changed"));
    bodyField_->setText(body_);
    connect(bodyField_, &TLTextArea::textChanged, this, [this] {
        body_ = bodyField_->text();
        syncCanSave();
    });
    // The field is page 0 and the preview well, added below, page 1; setPreviewing() picks them by
    // these indexes.
    bodyPages_->addWidget(bodyField_);

    // The preview renders the body exactly as the entry page does, on the field's well.
    auto *previewBox = new QWidget;
    auto *previewColumn = new QVBoxLayout(previewBox);
    previewColumn->setContentsMargins(
        style.previewPadding, style.previewPadding, style.previewPadding, style.previewPadding);
    // Made at once, though hidden, so that setPreviewing() always has an article to replace.
    preview_ = new MarkdownArticle(body_, previewBox);
    preview_->setObjectName(QStringLiteral("entryPreview"));
    previewColumn->addWidget(preview_);
    // Takes the spare height, so a short article stays at the top of the well.
    previewColumn->addStretch(1);
    auto *previewScroll = new TLScroll(previewBox);
    previewScroll->setObjectName(QStringLiteral("entryPreviewScroll"));
    auto *previewWell = new FieldFrame(previewScroll, QMargins());
    previewWell->setObjectName(QStringLiteral("entryPreviewWell"));
    previewWell->setMinimumHeight(style.bodyMinHeight);
    bodyPages_->addWidget(previewWell);
    bodyColumn->addWidget(bodyPages_, 1);

    auto *hint = new TLLabel(BoardText::tr("Markdown works: **bold**, - list items, ## headings, "
                                           "[link text](https://\u2026)"),
        TLFont::mono(style.hintSize), TL::textTertiary, bodyBox);
    hint->setObjectName(QStringLiteral("markdownHint"));
    hint->setWordWrap(true);
    bodyColumn->addWidget(hint);
    auto *bodyRow = new TLFormField(BoardText::tr("What changed"), bodyBox, bodyField_->editor());
    // The body takes the sheet's remaining height, and more than its hint where its lines wrap.
    bodyRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    fields->addWidget(bodyRow, 1);

    setContent(content);
    SheetBody::fill(content);
    // At least the sheet's own size; more where a larger text size needs it.
    const int needed = std::max(heightForWidth(style.minWidth), minimumSizeHint().height());
    // Measured once the content is in place. heightForWidth() gives -1 when the layout's height
    // does not depend on its width, and the minimum hint then wins. With a style height of 480 and
    // 530 needed, the minimum is 530.
    setMinimumSize(style.minWidth, std::max(style.minHeight, needed));
    // An entry made or changed unseen is no failure to try again blindly.
    setUnknownOutcomeText(entry_
            ? BoardText::tr("No answer from the service: the changes may have been saved. Check "
                            "the entry before saving again.")
            : BoardText::tr(
                "The entry may have been created. Check the changelog before creating it again."));
    connect(this, &GrowSheet::saveRequested, this, &ChangelogEditor::save);
    deleteOnceClosed();
    // Sets the starting state of saving: the fields were filled before their handlers were
    // connected, so nothing has checked them yet.
    syncCanSave();
}

// Serves both the mode picker and callers in code, so it sets the picker too. The early return
// keeps a repeated choice from rebuilding the article.
void ChangelogEditor::setPreviewing(bool previewing)
{
    if (previewing_ == previewing)
        return;
    previewing_ = previewing;
    mode_->setCurrentValue(previewing ? QStringLiteral("preview") : QStringLiteral("write"));
    // Only entering the preview draws an article. Going back to Write leaves the old one on its
    // hidden page until the next switch replaces it.
    if (previewing) {
        // The article is drawn from the body as it is now.
        auto *fresh = new MarkdownArticle(body_, preview_->parentWidget());
        fresh->setObjectName(QStringLiteral("entryPreview"));
        // Swapped in the same layout position, so the new article stays above the stretch.
        preview_->parentWidget()->layout()->replaceWidget(preview_, fresh);
        preview_->deleteLater();
        preview_ = fresh;
    }
    bodyPages_->setCurrentIndex(previewing ? 1 : 0);
}

void ChangelogEditor::syncCanSave()
{
    setCanSave(ChangelogRules::canSave(title_, body_));
}

// Public as well as connected to the sheet's signal, so it repeats the check instead of relying on
// the button's state. The busy test keeps a second call from starting another write while one
// runs.
void ChangelogEditor::save()
{
    if (!ChangelogRules::canSave(title_, body_) || writeState()->isBusy())
        return;
    // Sent exactly as written: the trimming only decides whether saving is allowed.
    const std::optional<AnyID> id = entry_ ? std::optional(entry_->id) : std::nullopt;
    // Captures the values as they are now: typing during the write does not change what is sent.
    // The lambda passes copies on, so running the step again would send the same text.
    WriteState::Step work
        = [store = store_, router = router_, id, title = title_, body = body_](
              stores::Tell told) { return send(store, router, id, title, body, std::move(told)); };
    // The sheet is held through a guarded pointer, which reads null if the sheet is destroyed
    // before the write ends.
    WriteState::Work then
        = [self = QPointer<GrowSheet>(this), done = done_] { return finishSave(self, done); };
    tl::launch(this)(writeState()->run(std::move(work), std::move(then)), "changelog save");
}

// Parameters are taken by value because a coroutine keeps them in its own frame: references could
// dangle once it suspends. An answer of nullopt means there is no failure to show.
QCoro::Task<std::optional<stores::WriteFailure>> ChangelogEditor::send(QPointer<GrowStore> store,
    QPointer<AppRouter> router, std::optional<AnyID> id, QString title, QString body,
    stores::Tell told)
{
    if (!store)
        co_return std::nullopt;
    QCoro::Task<GrowStore::Saved> saving
        = store->saveChangelogEntry(id, std::move(title), std::move(body), std::move(told));
    const GrowStore::Saved saved = co_await std::move(saving);
    // Leaves before the router is touched, so a failed save does not move the selection.
    if (!saved.made())
        co_return saved.failure;
    // A new record, as the service told it or as the list read again showed it, becomes the
    // section's selection.
    const std::optional<AnyID> made = saved.value ? *saved.value : saved.record;
    // The value comes first and the record only stands in when it is missing; with neither, the
    // selection stays. The router is tested here, after the await, because it can go while the
    // save runs.
    if (made && router)
        router->setChangelogId(made->value);
    co_return std::nullopt;
}

} // namespace tolvane
