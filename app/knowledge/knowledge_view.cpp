/*
 * Shows the knowledge base as a searchable list grouped by category, with ways for administrators
 * to add a category or an article. Store signals, a changed session user and each edit of the
 * search text lead to rebuild(), which makes all rows anew from the store and then picks the list,
 * a failure or an empty state. A clicked row only sets the router's article; the router's signal
 * comes back to syncSelection(), which marks the row. Adding a category runs as a coroutine that
 * can outlive its sheet, and syncCategoryDoubt() keeps the line about an unconfirmed one in step
 * with the store.
 */
#include "app/knowledge/knowledge_view.h"

#include "app/design/accessibility.h"

#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/error_banner.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/marks.h"
#include "app/design/metrics.h"
#include "app/design/pane_states.h"
#include "app/design/scroll.h"
#include "app/design/sheet.h"
#include "app/design/write_error.h"
#include "app/knowledge/article_editor.h"
#include "app/knowledge/knowledge_rules.h"
#include "app/knowledge/knowledge_style.h"
#include "app/knowledge/knowledge_text.h"
#include "app/shell/app_router.h"
#include "core/session/session.h"
#include "core/stores/knowledge_store.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

using namespace literals;

// --- Row ------------------------------------------------------------------------------------

ArticleRow::ArticleRow(const KbArticleSummary &article, bool isSelected, QWidget *parent)
    : TLListRow(QString::number(article.id), isSelected, KnowledgeStyle::row.insets, parent),
      articleId_(article.id)
{
    const KnowledgeStyle::Row &style = KnowledgeStyle::row;
    setObjectName(QStringLiteral("articleRow-%1").arg(article.id));
    setAccessibleName(article.title);
    // As tall as its lines at its width: a preview takes a second line where the list is narrow.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto *column = new QVBoxLayout(this);
    // The highlight's inset is added to the padding because the row's own edge lies outside the
    // highlight, and the text has to keep its distance from the highlight.
    column->setContentsMargins(style.horizontalPadding, style.insets + style.verticalPadding,
        style.horizontalPadding, style.insets + style.verticalPadding);
    column->setSpacing(style.lineSpacing);
    auto *first = new QHBoxLayout;
    first->setSpacing(style.titleSpacing);
    title_ = new ClampedText(article.title, TLFont::font(style.titleSize), 1);
    setTitle(title_, style.titleSize);
    // The labels let the mouse through, so a press on the text reaches the row itself, whose
    // clicked signal opens the article.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setObjectName(QStringLiteral("articleTitle"));
    first->addWidget(title_, 1);
    // The pill appears for a missing status as well as for any value other than "published".
    if (!KnowledgeRules::isPublished(article.status)) {
        auto *pill = StatusPill::draft(this);
        pill_ = pill;
        // The row is read by its name alone: the state it shows goes with the title.
        setAccessibleName(article.title + QStringLiteral(", ") + pill->label());
        pill_->setObjectName(QStringLiteral("draftPill"));
        pill_->setAttribute(Qt::WA_TransparentForMouseEvents);
        first->addWidget(pill_, 0, Qt::AlignVCenter);
    }
    column->addLayout(first);
    // An absent preview and an empty one are treated alike: no second label is made, so the row
    // does not keep a blank line and its spacing.
    if (article.bodyPreview && !article.bodyPreview->isEmpty()) {
        preview_ = new ClampedText(
            *article.bodyPreview, TLFont::font(style.previewSize), style.previewLines);
        preview_->setColor(TL::textTertiary);
        preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
        preview_->setObjectName(QStringLiteral("articlePreview"));
        column->addWidget(preview_);
    }
}

// --- List -----------------------------------------------------------------------------------

KnowledgeView::KnowledgeView(
    KnowledgeStore &store, Session &session, AppRouter &router, QWidget *parent)
    : QWidget(parent), store_(&store), session_(session), router_(router)
{
    setObjectName(QStringLiteral("knowledgeView"));
    setWindowTitle(title());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makeHeader());

    // The list is added first and so is page 0, which rebuild() selects by number. The holder for
    // the empty and failure states is page 1.
    pages_ = new QStackedWidget(this);
    const KnowledgeStyle::List &style = KnowledgeStyle::list;
    list_ = new TLRowColumn(
        {QMargins(style.padding, 0, style.padding, style.padding), style.groupSpacing,
            style.eyebrowBottom, KnowledgeStyle::row.horizontalPadding, style.rowSpacing},
        QStringLiteral("groupHeader"));
    list_->setObjectName(QStringLiteral("knowledgeList"));
    auto *scroll = new TLScroll(list_);
    scroll->setObjectName(QStringLiteral("knowledgeScroll"));
    pages_->addWidget(scroll);
    emptyHolder_ = new QWidget;
    // Ignored in both directions keeps the holder's size hint out of the stack's, so a long
    // failure message does not widen the column.
    emptyHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    new QVBoxLayout(emptyHolder_);
    emptyHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(emptyHolder_);
    outer->addWidget(pages_, 1);

    // Four signals share rebuild() because each can change what the list or its overlay shows.
    // errorChanged goes elsewhere: rebuild() reads loadFailure(), while the line under the buttons
    // reads error().
    connect(&store, &KnowledgeStore::articlesChanged, this, &KnowledgeView::rebuild);
    connect(&store, &KnowledgeStore::categoriesChanged, this, &KnowledgeView::rebuild);
    connect(&store, &KnowledgeStore::isLoadingChanged, this, &KnowledgeView::rebuild);
    connect(&store, &KnowledgeStore::loadFailureChanged, this, &KnowledgeView::rebuild);
    connect(&store, &KnowledgeStore::errorChanged, this, &KnowledgeView::syncCategoryDoubt);
    // Administrator rights decide both the button row and the action offered in the empty state,
    // so the list is rebuilt too.
    connect(&session, &Session::meChanged, this, [this] {
        syncAdmin();
        rebuild();
    });
    connect(&router, &AppRouter::articleIdChanged, this, &KnowledgeView::syncSelection);
    // The signals only report later changes, so the state already held by the session and the
    // store is applied once here.
    syncAdmin();
    rebuild();
}

QString KnowledgeView::title() const
{
    return KnowledgeText::tr("Knowledge");
}

// Runs before pages_ and list_ exist, so nothing in here may lead to rebuild() while the header is
// being built.
QWidget *KnowledgeView::makeHeader()
{
    const KnowledgeStyle::Header &style = KnowledgeStyle::header;
    auto *header = new QWidget(this);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(style.padding, style.padding, style.padding, style.bottom);
    column->setSpacing(style.spacing);

    auto *row = new QHBoxLayout;
    row->setSpacing(style.spacing);
    row->addWidget(new TLLabel(title(), TLFont::font(style.titleSize, QFont::DemiBold),
                       TL::textPrimary, header),
        1);
    TLButton *refreshButton = tlListRefresh(header, [this] { refresh(); });
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    row->addWidget(refreshButton, 0, Qt::AlignVCenter);
    column->addLayout(row);

    // The administrators' two ways of adding content, each with its title and symbol.
    adminRow_ = new QWidget(header);
    adminRow_->setObjectName(QStringLiteral("knowledgeActions"));
    auto *actions = new QHBoxLayout(adminRow_);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(style.spacing);
    // The button is also kept as a member because syncCategoryDoubt() hands it to the line that
    // words the doubt.
    auto *newCategory = newCategoryButton_
        = new TLButton(KnowledgeText::tr("New category"), {TLButtonStyle::Kind::ghost}, adminRow_);
    newCategory->setObjectName(QStringLiteral("newCategoryButton"));
    newCategory->setSymbol("folder.badge.plus"_sym);
    connect(newCategory, &QAbstractButton::clicked, this, [this, newCategory] {
        if (TLKeyboard::decide(newCategory))
            askCategory();
    });
    actions->addWidget(newCategory);
    auto *newArticle
        = new TLButton(KnowledgeText::tr("New article"), {TLButtonStyle::Kind::ghost}, adminRow_);
    newArticle->setObjectName(QStringLiteral("newArticleButton"));
    newArticle->setSymbol("square.and.pencil"_sym);
    connect(newArticle, &QAbstractButton::clicked, this, &KnowledgeView::createArticle);
    actions->addWidget(newArticle);
    actions->addStretch(1);
    column->addWidget(adminRow_);
    // The new-category sheet closes at Add: a category left in doubt is worded here, under the
    // button that opens the sheet again with the name kept.
    categoryDoubt_ = new WriteError(nullptr, {}, header);
    categoryDoubt_->setObjectName(QStringLiteral("categoryDoubt"));
    column->addWidget(categoryDoubt_);

    search_ = new QLineEdit(header);
    search_->setObjectName(QStringLiteral("knowledgeSearch"));
    search_->setPlaceholderText(KnowledgeText::tr("Search articles"));
    search_->setAccessibleName(KnowledgeText::tr("Search articles"));
    search_->setClearButtonEnabled(true);
    TLFont::set(search_, TLFont::font(style.searchSize));
    QAction *magnifier = search_->addAction(
        TLIcon::icon("magnifyingglass"_sym, TL::textTertiary, search_), QLineEdit::LeadingPosition);
    magnifier->setText(KnowledgeText::tr("Search"));
    connect(magnifier, &QAction::triggered, search_, [this] { search_->setFocus(); });
    // Typing filters the summaries the store already holds; no load is started. query_ must be set
    // first, since rebuild() reads it.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) {
        query_ = text;
        rebuild();
    });
    column->addWidget(search_);
    return header;
}

void KnowledgeView::syncAdmin()
{
    // Left off, not disabled, for anybody but an administrator.
    adminRow_->setVisible(session_.isAdmin());
}

void KnowledgeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the screen comes on screen; the desktop's own show events (a window restored)
    // are not a new visit.
    if (!event->spontaneous())
        refresh();
}

// Shared by the screen's show event, the refresh button and Retry. It redraws nothing itself: the
// store's signals lead to rebuild().
void KnowledgeView::refresh()
{
    if (store_)
        tl::launch(this)(store_->load(), "knowledge load");
}

QStringList KnowledgeView::groupNames() const
{
    return list_->headings();
}

QList<ArticleRow *> KnowledgeView::rows() const
{
    return list_->rowsAs<ArticleRow>();
}

void KnowledgeView::rebuild()
{
    if (!store_)
        return;
    // The lambda below captures this local pointer and is called only while groups() runs, so it
    // does not outlive the pointer.
    const KnowledgeStore *store = store_;
    const QList<KnowledgeRules::Group> groups = KnowledgeRules::groups(
        store->articles(), [store](std::optional<qint64> id) { return store->categoryName(id); },
        query_, KnowledgeText::tr("Uncategorised"));

    // Focus stays on the row of the same article across a rebuild.
    list_->clear();
    // With no article open this is empty, and an empty optional equals no id, so no row is
    // selected.
    const std::optional<qint64> open = router_.articleId();
    for (const KnowledgeRules::Group &group : groups) {
        list_->addSection(group.name);
        for (const KbArticleSummary &article : group.articles) {
            auto *row = new ArticleRow(article, open == article.id, list_);
            // The id is copied for the click handler, because `article` belongs to the local
            // groups and is gone when this function returns.
            const qint64 id = article.id;
            connect(row, &QAbstractButton::clicked, this, [this, id] { router_.setArticleId(id); });
            list_->addRow(row);
        }
    }
    list_->finish();

    // The overlay: nothing while there are groups, nor while a first load runs into an empty list.
    // Lists that could not be read are no empty knowledge base: their failure stands in their
    // place, whatever the search.
    delete empty_;
    empty_ = nullptr;
    // A failure takes the page only when there is nothing to list and no load is running. If five
    // articles are listed and a refresh fails, they stay on screen and this is empty.
    const std::optional<QString> failure = store->articles().isEmpty() && !store->isLoading()
        ? KnowledgeRules::failureText(store->loadFailure())
        : std::nullopt;
    // The failure view survives a rebuild while its words are the same, so typing in the search
    // field neither recreates nor announces it again. During a retry `failure` is empty and the
    // view goes; if the retry fails with the same words, it is built and announced afresh.
    if (!failure || *failure != failureText_) {
        delete failure_;
        failure_ = nullptr;
        failureText_.clear();
    }
    if (failure) {
        if (!failure_) {
            failureText_ = *failure;
            EmptyState state;
            state.title = KnowledgeText::tr("Could not load the articles");
            state.message = *failure;
            state.actionTitle = KnowledgeText::tr("Retry");
            state.action = [this] { refresh(); };
            failure_ = new EmptyStateView(
                state, new SymbolTile("exclamationmark.triangle"_sym, TL::textSecondary));
            failure_->setObjectName(QStringLiteral("knowledgeFailed"));
            emptyHolder_->layout()->addWidget(failure_);
            if (isVisible())
                TLAccessible::announceInWindow(this, *failure);
        }
        pages_->setCurrentWidget(emptyHolder_);
    } else if (groups.isEmpty() && !store->isLoading()) {
        // The query alone chooses the wording: with "zzz" typed the person is told nothing
        // matches, even if the store has no articles at all.
        EmptyState state;
        if (!query_.isEmpty()) {
            state.prompt = KnowledgeText::tr("no matches");
            state.title = KnowledgeText::tr("Nothing matches that");
            state.message = KnowledgeText::tr("Try a different word.");
        } else {
            state.prompt = KnowledgeText::tr("no articles");
            state.title = KnowledgeText::tr("No articles yet");
            state.message = KnowledgeText::tr(
                "Answers you approve can become articles. Add one here or on the web.");
            // Matches the header, where the button for a new article is shown to administrators
            // only.
            if (session_.isAdmin()) {
                state.actionTitle = KnowledgeText::tr("New article");
                state.action = [this] { createArticle(); };
            }
        }
        empty_ = new EmptyStateView(state, new SymbolTile("book"_sym, TL::textSecondary));
        empty_->setObjectName(QStringLiteral("knowledgeEmpty"));
        emptyHolder_->layout()->addWidget(empty_);
        pages_->setCurrentWidget(emptyHolder_);
    } else {
        pages_->setCurrentIndex(0);
    }
    // Said as it appears, as the other searches' "No matches": not again for each letter typed
    // while nothing matches.
    const bool noMatches = empty_ && !query_.isEmpty();
    if (noMatches && !saidNoMatches_)
        TLAccessible::announceInWindow(this, KnowledgeText::tr("Nothing matches that"));
    // If "v" has matches and "vp" has none, the message is said at "vp" and not at "vpn". Going
    // back to "v" resets the flag, so the next miss is said again.
    saidNoMatches_ = noMatches;
}

// Marks the existing rows in place instead of rebuilding, so opening an article does not replace
// the row that was just clicked.
void KnowledgeView::syncSelection()
{
    const std::optional<qint64> open = router_.articleId();
    for (ArticleRow *row : rows())
        row->setSelected(open == row->articleId());
}

void KnowledgeView::askCategory()
{
    // One sheet at a time: a second request brings the open one forward, with its text untouched.
    if (categoryDialog_) {
        categoryDialog_->raise();
        return;
    }
    auto *dialog = new TLSheet(KnowledgeText::tr("New category"), window());
    dialog->setObjectName(QStringLiteral("newCategoryDialog"));
    // The sheet goes when it closes. What has to last longer, the typed name, is kept in
    // newCategory_ of this view.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    const QMargins insets = TLInsets::sheet;
    // No bottom margin here, because the footer's insets below supply the space under the body.
    column->setContentsMargins(insets.left(), insets.top(), insets.right(), 0);
    column->setSpacing(TLSpace::gapY::md);
    column->addWidget(
        new TLLabel(KnowledgeText::tr("New category"), TLFont::headline(), TL::textPrimary, body));
    auto *name = new QLineEdit(newCategory_, body);
    name->setObjectName(QStringLiteral("categoryName"));
    name->setPlaceholderText(KnowledgeText::tr("Name"));
    name->setAccessibleName(KnowledgeText::tr("Name"));
    // What is typed is kept, so a cancelled alert opens again with it.
    connect(
        name, &QLineEdit::textChanged, this, [this](const QString &text) { newCategory_ = text; });
    column->addWidget(name);
    dialog->setBody(body);
    dialog->setFooterInsets({insets.left(), TLSpace::gapY::md, insets.right(), insets.bottom()});
    dialog->addCancel(KnowledgeText::tr("Cancel"), QStringLiteral("cancelCategory"));
    auto *add = new TLButton(KnowledgeText::tr("Add"), {TLButtonStyle::Kind::primary});
    add->setObjectName(QStringLiteral("addCategory"));
    connect(add, &QAbstractButton::clicked, dialog, &QDialog::accept);
    dialog->addFooterButton(add);
    dialog->setDefaultButton(add);
    // Cancelling does not emit accepted, so only Add submits. The handler needs nothing from the
    // sheet, since each edit has already been copied to newCategory_.
    connect(dialog, &QDialog::accepted, this, &KnowledgeView::submitCategory);
    categoryDialog_ = dialog;
    // open() returns at once instead of waiting for an answer; the result arrives through
    // accepted.
    dialog->open();
}

void KnowledgeView::submitCategory()
{
    tl::launch(this)(addCategory(QPointer<KnowledgeView>(this), store_), "category creation");
}

// Works through guarded pointers instead of `this`, because the view or the store may be destroyed
// while the request is awaited. Each is tested again after the wait before it is used.
QCoro::Task<> KnowledgeView::addCategory(
    QPointer<KnowledgeView> self, QPointer<KnowledgeStore> store)
{
    if (!self || !store)
        co_return;
    // Sent as typed: not trimmed, and even when empty; the service decides what that means.
    const QString name = self->newCategory_;
    // A count and not a flag, since the sheet can be opened again while a creation still runs.
    // With two under way it is 2, and after the first ends it is 1, so syncCategoryDoubt() still
    // knows to hold its words.
    ++self->categoriesAdding_;
    QCoro::Task<> creating = store->createCategory(name);
    co_await std::move(creating);
    if (!self)
        co_return;
    // The count must drop and doubtedCategory_ must be set before syncCategoryDoubt() is called
    // below: the first lets it take the words away, the second is the name it then announces.
    --self->categoriesAdding_;
    self->doubtedCategory_ = name;
    // Left in doubt, the name stays for the sheet opened again.
    if (!(store && store->error() && store->unsure()
            && store->unsureOf() == KnowledgeStore::Creation::category))
        self->newCategory_.clear();
    self->syncCategoryDoubt();
}

void KnowledgeView::syncCategoryDoubt()
{
    // All the conditions are needed: the store also reports failures of articles and changes, and
    // those must not appear under the category button.
    const bool doubt = store_ && store_->error() && store_->unsure()
        && store_->unsureOf() == KnowledgeStore::Creation::category;
    // The read after a creation in doubt clears the store's failure before the creation ends:
    // its words stay until it has, and are then replaced or taken away with a word.
    if (!doubt && categoriesAdding_ > 0 && !categoryDoubt_->isHidden())
        return;
    // Remembered before tell() can show or hide the line, so that the two states can be compared
    // afterwards.
    const bool worded = !categoryDoubt_->isHidden();
    categoryDoubt_->tell(
        doubt ? KnowledgeRules::failureText(*store_) : std::nullopt, newCategoryButton_);
    // Words of a doubt taken away say what took them: a read (the creation's own, or a refresh
    // long after it) that found the category made, or did not.
    if (!worded || !categoryDoubt_->isHidden() || !store_ || store_->error())
        return;
    // Reached only when the line was showing, is now hidden and the store reports no error. The
    // name is compared exactly as it was sent, so "Billing" in the list does not count for
    // "billing".
    const QList<KbCategory> &listed = store_->categories();
    const bool found = std::any_of(listed.cbegin(), listed.cend(),
        [&](const KbCategory &category) { return category.name == doubtedCategory_; });
    TLAccessible::announceInWindow(this,
        found ? KnowledgeText::tr("Added \u201C%1\u201D").arg(doubtedCategory_)
              : KnowledgeText::tr("\u201C%1\u201D was not added").arg(doubtedCategory_));
}

void KnowledgeView::createArticle()
{
    // Both the header button and the empty state lead here. An editor already open is brought to
    // the front, so what was typed in it is not lost to a second one.
    if (editor_) {
        editor_->raise();
        editor_->activateWindow();
        return;
    }
    if (!store_)
        return;
    // The sheet belongs to the window, not to this list: a rebuild of the window's content (a
    // text-size change) leaves it open with everything typed.
    auto *editor = new ArticleEditor(*store_, std::nullopt, {}, window());
    // No callback was passed for a successful save: this list follows the store's articlesChanged
    // signal instead.
    editor_ = editor;
    editor->open();
}

} // namespace tolvane
