/*
 * Builds the board's shared widgets from `BoardStyle` and keeps the two that report failures in
 * step with their sources. The editor sheet follows its `WriteState` and the error banner follows
 * the store: in each, a change signal or a setter leads to one `sync()` that works out the whole
 * display again from the current state. A save goes from the button or the shortcut through
 * `requestSave()` to the `saveRequested` signal; the editor does the writing, and `finishSave()`
 * closes the sheet afterwards.
 */
#include "app/board/board_kit.h"

#include "app/board/board_style.h"
#include "app/board/board_text.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/error_banner.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/pane_states.h"
#include "app/design/scroll.h"
#include "app/design/sheet.h"
#include "app/design/symbol_view.h"
#include "app/design/write_error.h"
#include "app/design/write_state.h"
#include "app/shell/app_router.h"
#include "core/stores/board_store.h"

#include <QtGui/QPainter>
#include <QtGui/QShortcut>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

using namespace literals;

// --- Intro ----------------------------------------------------------------------------------

GrowIntro::GrowIntro(Section section, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("boardIntro"));
    const BoardStyle::Intro &style = BoardStyle::intro;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.spacing);
    title_ = new TLLabel(title(section), TLFont::of(style.title), TL::textPrimary, this);
    title_->setObjectName(QStringLiteral("introTitle"));
    // Both labels wrap, so a narrow pane makes the intro taller instead of wider.
    title_->setWordWrap(true);
    column->addWidget(title_);
    summary_ = new TLLabel(summary(section), TLFont::of(style.summary), TL::textSecondary, this);
    summary_->setObjectName(QStringLiteral("introSummary"));
    summary_->setWordWrap(true);
    column->addWidget(summary_);
}

// --- Page -----------------------------------------------------------------------------------

GrowPage::GrowPage(QWidget *parent) : QWidget(parent)
{
    const BoardStyle::Page &style = BoardStyle::page;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *frame = new QWidget;
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(style.padding);
    row->setSpacing(0);
    holder_ = new QWidget(frame);
    holder_->setObjectName(QStringLiteral("boardPageColumn"));
    holder_->setMaximumWidth(style.maxWidth);
    column_ = new QVBoxLayout(holder_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(style.spacing);
    // The column takes the width first, up to its maximum; the zero stretch behind it gets only
    // the rest and so holds the column at the left. With the 760 limit and paddings of 32, a width
    // of 1000 leaves 936: 760 for the column and 176 for the stretch.
    row->addWidget(holder_, 1);
    row->addStretch(0);
    auto *scroll = new TLScroll(frame, this);
    scroll->setObjectName(QStringLiteral("boardPageScroll"));
    outer->addWidget(scroll);
}

// The layout belongs to `holder_`, so the item becomes its child and is deleted with the page.
void GrowPage::addItem(QWidget *item)
{
    column_->addWidget(item);
}

void GrowPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), TL::paneBackground.resolve(this));
}

// --- Sheet ----------------------------------------------------------------------------------

GrowSheet::GrowSheet(const TLSymbol &icon, const QString &title, const QString &subtitle,
    const QString &saveTitle, QWidget *parent)
    : TLSheet(title, parent), saveTitle_(saveTitle), writes_(new WriteState(this))
{
    const BoardStyle::Sheet &style = BoardStyle::sheet;
    setObjectName(QStringLiteral("boardSheet"));
    setMinimumSize(style.minWidth, style.minHeight);
    setHeader(icon, subtitle);

    auto *body = new QWidget;
    body_ = new QVBoxLayout(body);
    body_->setContentsMargins(style.body);
    body_->setSpacing(style.errorSpacing);
    errorRow_ = new QWidget(body);
    errorRow_->setObjectName(QStringLiteral("sheetError"));
    auto *errorLine = new QHBoxLayout(errorRow_);
    errorLine->setContentsMargins(0, 0, 0, 0);
    errorLine->setSpacing(style.errorSymbolGap);
    errorLine->addWidget(
        new TLSymbolView("exclamationmark.circle"_sym, style.errorSymbolSize, TL::dangerText), 0,
        Qt::AlignTop);
    errorText_ = new TLLabel(QString(), TLFont::of(style.error), TL::dangerText, errorRow_);
    errorText_->setObjectName(QStringLiteral("sheetErrorText"));
    errorText_->setWordWrap(true);
    errorLine->addWidget(errorText_, 1);
    // A hidden widget takes no room in a layout, so the body has no gap until there is a failure.
    errorRow_->hide();
    body_->addWidget(errorRow_);
    body_->addStretch(1);
    setBody(body);

    setFooter(Footer::band);
    cancel_ = addCancel(BoardText::tr("Cancel"), QStringLiteral("sheetCancel"));
    save_ = new TLButton(saveTitle_, {TLButtonStyle::Kind::primary});
    save_->setObjectName(QStringLiteral("sheetSave"));
    connect(save_, &QAbstractButton::clicked, this, &GrowSheet::requestSave);
    addFooterButton(save_);
    // Not the button's own shortcut, which every change of its title resets; the request checks
    // whether saving is possible, so the key does nothing while the button is disabled.
    auto *key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, &GrowSheet::requestSave);
    TLKeyboard::setAsksRule(key);
    TLKeyboard::setAsksRule(save_);

    followWrites(writes_);
    connect(writes_, &WriteState::busyChanged, this, &GrowSheet::sync);
    connect(writes_, &WriteState::errorChanged, this, &GrowSheet::sync);
    // Sets the first state: `canSave_` starts false, so Save is disabled until the editor allows
    // it.
    sync();
}

// Index 0 keeps the content above the error row, whenever it is set. Null leaves the body with no
// content.
void GrowSheet::setContent(QWidget *content)
{
    tlRetire(content_);
    content_ = content;
    if (content)
        body_->insertWidget(0, content, 1);
}

void GrowSheet::setCanSave(bool canSave)
{
    if (canSave_ == canSave)
        return;
    canSave_ = canSave;
    sync();
}

TLLabel *GrowSheet::errorLabel() const
{
    // `isHidden()` tells whether the row itself was hidden, so a failure set before the sheet is
    // on screen is still returned; `isVisible()` would be false until the sheet is shown.
    return errorRow_->isHidden() ? nullptr : errorText_;
}

// Applied at once, so a failure already on show changes its words too.
void GrowSheet::setUnknownOutcomeText(const QString &text)
{
    unknownOutcomeText_ = text;
    sync();
}

// Only an empty optional clears the error: an empty string still counts as one and would show the
// row without words.
void GrowSheet::setFormError(const std::optional<QString> &text)
{
    if (formError_ == text)
        return;
    formError_ = text;
    sync();
}

// The only place that writes the button's and the error row's state, so setters and signals may
// arrive in any order.
void GrowSheet::sync()
{
    const bool busy = writes_->isBusy();
    save_->setText(busy ? BoardText::tr("Saving\u2026") : saveTitle_);
    save_->setEnabled(canSave_ && !busy);
    const std::optional<APIError> &failure = writes_->error();
    const std::optional<stores::Unsure> &unsure = writes_->unsure();
    // The first match wins: what the form lacks, then an unsure save that sent nothing, then the
    // editor's own words for an unknown outcome, then the failure's message. An unsure save that
    // was sent, with no such words set, therefore falls through to the plain message.
    std::optional<QString> error;
    if (formError_)
        error = formError_;
    else if (failure && unsure && !unsure->sent)
        error = BoardText::tr("Could not check whether it was created: nothing was sent. Save "
                              "again to create it anyway.");
    else if (failure && unsure && !unknownOutcomeText_.isEmpty())
        error = unknownOutcomeText_;
    else if (failure)
        error = failure->message();
    errorText_->setText(error.value_or(QString()));
    offerAgain(save_, errorRow_, failure && unsure && !writes_->interim());
    // The row is filled, then shown, then spoken. Growing comes last because the row adds to the
    // sheet's height only once it is visible; clearing the error does not shrink the sheet here.
    errorRow_->setVisible(error.has_value());
    sayWords(errorRow_, error);
    if (error)
        growToContent();
}

// The shortcut stays active while the button is disabled, so both conditions are checked again
// here. `decide()` stands last: a key pressed during a save stops at the busy check and never
// reaches it.
void GrowSheet::requestSave()
{
    if (canSave_ && !writes_->isBusy() && TLKeyboard::decide(save_))
        emit saveRequested();
}

// Static, with the sheet held by a QPointer, because the user can close the sheet while `done` is
// awaited; a member coroutine would resume on a deleted object. An empty `done` skips the wait.
QCoro::Task<> GrowSheet::finishSave(QPointer<GrowSheet> self, Done done)
{
    if (done)
        co_await done();
    // The pointer is checked after the wait, not before, and a sheet closed but not yet deleted is
    // not accepted a second time.
    if (self && self->isVisible())
        self->accept();
}

// --- Error banner ---------------------------------------------------------------------------

GrowErrorBanner::GrowErrorBanner(GrowStore &store, QWidget *parent)
    : QWidget(parent), store_(&store)
{
    setObjectName(QStringLiteral("boardErrorBanner"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(BoardStyle::banner.padding);
    column->setSpacing(0);
    // The click only asks the store to drop its error; this widget hides when `errorChanged`
    // brings it to `sync()`. The pointer is checked because the store may be gone before the
    // banner.
    banner_ = new ErrorBanner(
        QString(), BoardText::tr("Dismiss"),
        [this] {
            if (store_)
                store_->dismissError();
        },
        this);
    column->addWidget(banner_);
    connect(&store, &GrowStore::errorChanged, this, &GrowErrorBanner::sync);
    sync();
}

// The text is updated even while the banner is held, so releasing it shows the current failure.
// With no error it hides, parent or not, since hiding opens no window.
void GrowErrorBanner::sync()
{
    std::optional<QString> error;
    if (store_ && store_->error())
        error = store_->error()->message();
    banner_->setText(error.value_or(QString()));
    // Not shown as a window of its own before it has a place.
    if (parentWidget() || !error)
        setVisible(error.has_value() && !held_);
}

// Holding hides the banner but leaves the store's error in place: it reappears on release if that
// error still stands.
void GrowErrorBanner::setHeld(bool held)
{
    if (held == held_)
        return;
    held_ = held;
    sync();
}

// --- Pill -----------------------------------------------------------------------------------

Pill::Pill(const QString &text, const TLColor &hue, QWidget *parent) : StatusPill(text, hue, parent)
{
    // The look and sizing come from `StatusPill`; only the object name is added.
    setObjectName(QStringLiteral("pill"));
}

} // namespace tolvane
