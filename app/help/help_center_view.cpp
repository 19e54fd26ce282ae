/*
 * Shows the help window's two sides, a searchable list of articles and a reading pane, both drawn
 * from the help model and its store. Typing, choosing a row, trying again and following a link are
 * handed to the model, and its signals and the store's come back to syncList and syncPane. Those
 * two throw away the widgets of their side and build them again from the model's present state, so
 * no widget is the record of what is chosen or loaded. Since a rebuild can start inside a signal
 * of a widget it removes, old widgets are detached at once but deleted later. The list side is
 * made before the signals are connected, because the handlers use the search field and pages it
 * creates.
 */
#include "app/help/help_center_view.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/rule.h"
#include "app/design/scroll.h"
#include "app/design/spinner.h"
#include "app/help/help_center_model.h"
#include "app/help/help_style.h"
#include "app/help/help_text.h"
#include "app/markdown/markdown_article.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

// An arrow without Ctrl, Alt or Shift (the keypad's arrows too).

// A region filled with one token.
QWidget *helpSpinnerPage()
{
    // The page has no parent yet: the stack or layout it is added to takes it over.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addWidget(new TLSpinner(page), 0, Qt::AlignCenter);
    return page;
}

// A borderless button tinted with the accent's text colour of the scheme it is shown in.
class HelpLinkButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // The tint is resolved again when the palette changes, as on a change of scheme, and when the
    // button is shown, since the colour depends on the widget it is resolved for.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show) {
            QPalette tinted = palette();
            tinted.setColor(QPalette::ButtonText, TL::accentText.resolve(this));
            // Setting a palette sends another PaletteChange to this same handler. The second time
            // the tint is already there, the palettes compare equal and the recursion ends.
            if (tinted != palette())
                setPalette(tinted);
        }
        return QToolButton::event(event);
    }
};

TLScaledFont rowFont(bool selected)
{
    return TLFont::font(HelpStyle::center.rowSize, selected ? QFont::DemiBold : QFont::Normal);
}

} // namespace

// --- Row ------------------------------------------------------------------------------------

HelpArticleRow::HelpArticleRow(
    const QString &slug, const QString &title, bool selected, QWidget *parent)
    : TLListRow(slug, selected, 0, parent)
{
    // The slug makes the name unique to the article: slug "billing" gives "helpRow-billing".
    setObjectName(QStringLiteral("helpRow-") + slug);
    setText(title);
    setAccessibleName(title);
    TLFont::set(this, rowFont(selected));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets the layout ask heightForWidth for the width it really gives the row; without the flag a
    // long title would get the height worked out in sizeHint for another width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int HelpArticleRow::heightForWidth(int width) const
{
    const HelpStyle::Center &style = HelpStyle::center;
    // The rectangle's height of 0 is no limit, as the result grows to hold all wrapped lines. The
    // metrics are those of the row's own font, so the heavier weight of a selected row is measured
    // too.
    const QRect bounds = fontMetrics().boundingRect(
        QRect(0, 0, width - 2 * style.rowHorizontal, 0), Qt::TextWordWrap | Qt::AlignLeft, text());
    return bounds.height() + 2 * style.rowVertical;
}

QSize HelpArticleRow::sizeHint() const
{
    // Measured at the full list width, though the list's padding leaves a row less; the final
    // height comes from heightForWidth.
    return QSize(HelpStyle::center.listWidth, heightForWidth(HelpStyle::center.listWidth));
}

// Paints the whole row without the base class, in the order fill, focus ring, text, so that the
// title lies on top of both.
void HelpArticleRow::paintEvent(QPaintEvent *)
{
    const HelpStyle::Center &style = HelpStyle::center;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isSelected()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(TL::accent.resolve(this, style.selectedOpacity));
        painter.drawPath(tlRoundedRect(QRectF(rect()), style.rowRadius));
    }
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, QRectF(rect()), style.rowRadius, this);
    painter.setPen((isSelected() ? TL::textPrimary : TL::textBody).resolve(this));
    // The margins and wrapping must match those in heightForWidth; if only one of them changes,
    // titles are cut off or rows stand too tall.
    painter.drawText(rect().adjusted(style.rowHorizontal, style.rowVertical, -style.rowHorizontal,
                         -style.rowVertical),
        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text());
}

// --- View -----------------------------------------------------------------------------------

HelpCenterView::HelpCenterView(HelpCenterModel &model, QWidget *parent)
    : QWidget(parent), model_(&model)
{
    setObjectName(QStringLiteral("helpCenter"));
    const HelpStyle::Center &style = HelpStyle::center;
    setMinimumSize(style.minWidth, style.minHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeList());
    row->addWidget(new TLRule(Qt::Vertical));
    auto *pane = new TLFill(TL::paneBackground);
    pane->setObjectName(QStringLiteral("helpPane"));
    paneColumn_ = new QVBoxLayout(pane);
    paneColumn_->setContentsMargins(0, 0, 0, 0);
    paneColumn_->setSpacing(0);
    row->addWidget(pane, 1);

    // The articles and the selection touch both sides, because the pane shows an article only if
    // the index lists the chosen slug. Loading the index matters only to the list, an index error
    // and the body only to the pane.
    const HelpStore &store = model.store();
    connect(&store, &HelpStore::articlesChanged, this, [this] {
        syncList();
        syncPane();
    });
    connect(&store, &HelpStore::isLoadingChanged, this, &HelpCenterView::syncList);
    connect(&store, &HelpStore::errorChanged, this, &HelpCenterView::syncPane);
    connect(&model, &HelpCenterModel::selectedChanged, this, [this] {
        syncList();
        syncPane();
    });
    connect(&model, &HelpCenterModel::queryChanged, this, [this] {
        // Typing has already put the text in the field, so it is left alone and the cursor stays
        // where it is. When the model clears its query on reset, the field is emptied here; the
        // textChanged this sends reaches setQuery with an equal text and stops there.
        if (search_->text() != model_->query())
            search_->setText(model_->query());
        syncList();
    });
    connect(&model, &HelpCenterModel::bodyChanged, this, &HelpCenterView::syncPane);
    // Signals tell of changes only, so what the model holds already is drawn once here.
    syncList();
    syncPane();
}

// Builds the left side: the search field, a rule and a stack of two pages. It fills in search_,
// listPages_, rowsColumn_ and noMatches_, which syncList needs; the rows themselves are left to
// syncList.
QWidget *HelpCenterView::makeList()
{
    const HelpStyle::Center &style = HelpStyle::center;
    auto *column = new TLFill(TL::sunkenBackground);
    column->setObjectName(QStringLiteral("helpList"));
    column->setFixedWidth(style.listWidth);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *searchBox = new QWidget(column);
    auto *searchMargins = new QVBoxLayout(searchBox);
    searchMargins->setContentsMargins(
        style.searchPadding, style.searchPadding, style.searchPadding, style.searchPadding);
    search_ = new QLineEdit(model_->query(), searchBox);
    search_->setObjectName(QStringLiteral("helpSearch"));
    search_->setPlaceholderText(HelpText::tr("Search help"));
    search_->setAccessibleName(HelpText::tr("Search help"));
    TLFont::set(search_, TLFont::font(style.searchSize));
    search_->setFixedHeight(style.searchHeight);
    QAction *magnifier = search_->addAction(
        TLIcon::icon("magnifyingglass"_sym, TL::textTertiary, search_), QLineEdit::LeadingPosition);
    magnifier->setText(HelpText::tr("Search"));
    connect(magnifier, &QAction::triggered, search_, [this] { search_->setFocus(); });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (model_)
            model_->setQuery(text);
    });
    searchMargins->addWidget(search_);
    stack->addWidget(searchBox);
    // Down and Return go from the search to what it found.
    search_->installEventFilter(this);
    stack->addWidget(new TLRule);

    listPages_ = new QStackedWidget(column);
    // The order of the pages is relied on: the spinner is index 0 and the list index 1, both in
    // syncList and in isListLoading.
    listPages_->addWidget(helpSpinnerPage());
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("helpRows"));
    rowsColumn_ = new QVBoxLayout(rows);
    rowsColumn_->setContentsMargins(
        style.listPadding, style.listPadding, style.listPadding, style.listPadding);
    rowsColumn_->setSpacing(style.rowSpacing);
    noMatches_ = new TLLabel(
        HelpText::tr("No article matches."), TLFont::font(style.noMatchSize), TL::textTertiary);
    noMatches_->setObjectName(QStringLiteral("noArticleMatches"));
    // Said as it appears: a search that finds nothing changes nothing else a person hears.
    TLAccessible::setStatus(noMatches_);
    noMatches_->setContentsMargins(
        style.noMatchPadding, style.noMatchPadding, style.noMatchPadding, style.noMatchPadding);
    // The rows have a container of their own beside the message, so syncList can append rows and
    // hand that container to the keyboard handling without the message being among them.
    auto *outer = new QWidget;
    auto *outerColumn = new QVBoxLayout(outer);
    outerColumn->setContentsMargins(0, 0, 0, 0);
    outerColumn->setSpacing(0);
    outerColumn->addWidget(rows);
    outerColumn->addWidget(noMatches_);
    listPages_->addWidget(new TLScroll(outer));
    stack->addWidget(listPages_, 1);
    return column;
}

bool HelpCenterView::isListLoading() const
{
    return listPages_->currentIndex() == 0;
}

QString HelpCenterView::failureText(const HelpStore::IndexFailure &failure)
{
    // A failed transfer brings its own text; any other kind of failure gets the general sentence.
    if (const auto *transfer = std::get_if<HelpStore::TransferFailed>(&failure))
        return transfer->text;
    return HelpText::tr("The help centre could not be read.");
}

bool HelpCenterView::eventFilter(QObject *watched, QEvent *event)
{
    // Handles keys typed in the search field while at least one row is listed. With no rows there
    // is nowhere to go, and the key stays with the field.
    if (watched == search_ && event->type() == QEvent::KeyPress && !rows_.isEmpty()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool down = key->key() == Qt::Key_Down;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if ((down || enter) && key->modifiers() == Qt::NoModifier) {
            // Down reaches the list at the chosen article where it is listed, else the first;
            // Return opens the first result.
            HelpArticleRow *target = rows_.first();
            if (down) {
                for (HelpArticleRow *row : std::as_const(rows_)) {
                    if (model_ && model_->selected() == row->slug())
                        target = row;
                }
            }
            // Copied before the choice is made: select can run syncList by way of selectedChanged,
            // after which `target` is a detached row waiting to be deleted and rows_ holds new
            // ones.
            const QString slug = target->slug();
            if (enter && model_)
                model_->select(slug);
            // The choice may have made the list again: the row of the same article.
            for (HelpArticleRow *row : std::as_const(rows_)) {
                if (row->slug() == slug) {
                    // A row just made shows with its column's next layout: now, to take focus.
                    row->show();
                    row->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
            // The key is used up here, so the search field does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds every row from the filtered articles and chooses between the spinner, the rows and the
// message. It runs on each change of the query, the selection, the articles or the loading state,
// so pointers to rows must not be kept across a call.
void HelpCenterView::syncList()
{
    if (!model_)
        return;
    const HelpStore &store = model_->store();
    // The spinner shows only while there is nothing to list; articles already held stay visible
    // during another read.
    listPages_->setCurrentIndex(store.isLoading() && store.articles().isEmpty() ? 0 : 1);

    bool focused = false;
    for (HelpArticleRow *row : std::as_const(rows_)) {
        // Asked before the row is hidden, because hiding a widget takes its focus away. The answer
        // decides whether the chosen article's new row is given focus below.
        focused = focused || row->hasFocus();
        rowsColumn_->removeWidget(row);
        row->hide();
        row->setParent(nullptr);
        // A click on a row gets here through select while that row is still sending its signal, so
        // deleting it at once would pull it from under its own call.
        row->deleteLater();
    }
    rows_.clear();
    const QList<HelpArticle> articles = model_->filteredArticles();
    QWidget *holder = rowsColumn_->parentWidget();
    for (const HelpArticle &article : articles) {
        const bool selected = model_->selected() == article.slug;
        auto *row = new HelpArticleRow(article.slug, article.title, selected, holder);
        // The handler keeps its own copy of the slug, as `article` is a reference that ends with
        // the loop.
        const QString slug = article.slug;
        connect(row, &QAbstractButton::clicked, this, [this, slug] {
            if (model_)
                model_->select(slug);
        });
        rowsColumn_->addWidget(row);
        rows_.append(row);
        if (focused && selected)
            row->setFocus();
    }
    // Stays null when the chosen article is filtered out or nothing is chosen; the keyboard
    // handling is then given no current row.
    HelpArticleRow *current = nullptr;
    for (HelpArticleRow *row : std::as_const(rows_)) {
        if (row->isSelected())
            current = row;
    }
    TLKeyboard::setListRows(holder, rows_, current);
    // Needs articles in the index but none left by the search: 12 articles and a query matching 0
    // show the message, while an index still empty does not.
    noMatches_->setVisible(articles.isEmpty() && !store.articles().isEmpty());
}

// Builds the pane afresh and records in pane_ which of three states it shows. An index failure
// comes first, then the chosen article if the index lists it, and a spinner for everything else.
void HelpCenterView::syncPane()
{
    if (!model_)
        return;
    const HelpStyle::Center &style = HelpStyle::center;
    // On the first call there is nothing to take out. Later the old content may hold the very
    // button or article whose handler led here, hence the delayed deletion.
    if (paneContent_) {
        paneColumn_->removeWidget(paneContent_);
        paneContent_->hide();
        paneContent_->setParent(nullptr);
        paneContent_->deleteLater();
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const HelpStore &store = model_->store();
    const std::optional<HelpArticle> article = model_->selectedArticle();
    if (store.error()) {
        // The index could not be read: this comes before everything else.
        pane_ = Pane::failure;
        content->setObjectName(QStringLiteral("helpFailure"));
        column->setContentsMargins(
            style.failurePadding, style.failurePadding, style.failurePadding, style.failurePadding);
        column->setSpacing(style.failureSpacing);
        column->addWidget(new TLLabel(HelpText::tr("Help could not be loaded"),
            TLFont::font(style.failureTitleSize, QFont::DemiBold), TL::textPrimary, content));
        auto *reason = new TLLabel(failureText(*store.error()), TLFont::font(style.failureTextSize),
            TL::textSecondary, content);
        reason->setObjectName(QStringLiteral("helpFailureText"));
        reason->setWordWrap(true);
        column->addWidget(reason);
        auto *open = new TLButton(HelpText::tr("Open the help centre in your browser"),
            {TLButtonStyle::Kind::primary}, content);
        open->setObjectName(QStringLiteral("openHelpCentre"));
        // The button passes itself along so that a failure to open the browser can be said beside
        // it.
        connect(open, &QAbstractButton::clicked, this, [this, open] {
            if (model_)
                model_->open(model_->boardPage(), open);
        });
        column->addWidget(open, 0, Qt::AlignLeft);
        column->addStretch(1);
    } else if (article) {
        pane_ = Pane::article;
        content->setObjectName(QStringLiteral("helpArticlePane"));
        auto *header = new QWidget(content);
        auto *headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(style.headerHorizontal, style.headerVertical,
            style.headerHorizontal, style.headerVertical);
        headerRow->addWidget(new TLLabel(HelpText::tr("Tolvane Help"),
            TLFont::font(style.headerSize, QFont::DemiBold), TL::textTertiary, header));
        headerRow->addStretch(1);
        auto *browser = new HelpLinkButton(header);
        browser->setObjectName(QStringLiteral("openInBrowser"));
        browser->setAutoRaise(true);
        browser->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        browser->setText(HelpText::tr("Open in browser"));
        browser->setIcon(TLIcon::icon("arrow.up.right.square"_sym, TL::accentText, browser));
        connect(browser, &QAbstractButton::clicked, this, [this, browser] {
            if (!model_)
                return;
            // The page is asked for at the click, not when the button is made; if the index no
            // longer lists the chosen article there is no address and nothing opens.
            if (const std::optional<QUrl> page = model_->articlePage())
                model_->open(*page, browser);
        });
        headerRow->addWidget(browser);
        column->addWidget(header);
        column->addWidget(new TLRule);

        // The header above is the same in every case, so the article can still be opened in the
        // browser while its body is loading or after it has failed.
        switch (model_->bodyState()) {
        case HelpCenterModel::Body::loaded: {
            auto *page = new QWidget;
            auto *margins = new QHBoxLayout(page);
            margins->setContentsMargins(style.articleHorizontal, style.articleVertical,
                style.articleHorizontal, style.articleVertical);
            auto *markdown = new MarkdownArticle(model_->body(), page);
            markdown->setObjectName(QStringLiteral("helpArticle"));
            markdown->setMaximumWidth(style.articleMaxWidth);
            // Links in the text go through the model's open, which drops every address that is not
            // http or https.
            markdown->setLinkHandler([this, markdown](const QUrl &url) {
                if (model_)
                    model_->open(url, markdown);
            });
            // Takes the pane's width up to its maximum, at the leading edge.
            margins->addWidget(markdown, 1);
            margins->addStretch(0);
            column->addWidget(new TLScroll(page), 1);
            break;
        }
        case HelpCenterModel::Body::failed: {
            auto *failure = new QWidget;
            failure->setObjectName(QStringLiteral("helpBodyFailure"));
            auto *failureColumn = new QVBoxLayout(failure);
            failureColumn->setContentsMargins(style.articleHorizontal, style.articleVertical,
                style.articleHorizontal, style.articleVertical);
            failureColumn->setSpacing(style.failureSpacing);
            failureColumn->addWidget(new TLLabel(HelpText::tr("This article could not be loaded."),
                TLFont::font(style.failureTextSize), TL::textSecondary, failure));
            auto *retry = new TLButton(
                HelpText::tr("Try again"), {TLButtonStyle::Kind::secondary}, failure);
            retry->setObjectName(QStringLiteral("helpBodyRetry"));
            // Only a failed body is fetched again: retryBody checks the state itself, so a further
            // click once loading has begun does nothing.
            connect(retry, &QAbstractButton::clicked, this, [this] {
                if (model_)
                    model_->retryBody();
            });
            failureColumn->addWidget(retry, 0, Qt::AlignLeft);
            failureColumn->addStretch(1);
            column->addWidget(failure, 1);
            break;
        }
        // A body not yet asked for looks the same as one on its way; bodyChanged brings syncPane
        // back when that changes.
        case HelpCenterModel::Body::none:
        case HelpCenterModel::Body::loading:
            column->addWidget(helpSpinnerPage(), 1);
            break;
        }
    } else {
        // No choice yet, or a slug the index does not list.
        pane_ = Pane::waiting;
        content->setObjectName(QStringLiteral("helpWaiting"));
        column->addWidget(helpSpinnerPage(), 1);
    }
    // Remembered so that the next call can remove it. Adding it to the column also gives the
    // content its parent, which it has lacked until now.
    paneContent_ = content;
    paneColumn_->addWidget(content);
}

} // namespace tolvane
