/*
 * Shows one error group and sends the member's decisions about it to the store. The page opens on
 * a progress indicator, fetches its group in a coroutine and then lays the whole group out anew;
 * an action that succeeds runs the same fetch again, so what is shown comes from the store and is
 * not patched locally. The coroutines are static and hold guarded pointers, because page and store
 * may be destroyed while a call is pending. The ignore dialog reports through signals and knows
 * nothing of the store. Whether the buttons may be used follows the signals view, not the fetched
 * group.
 */
#include "app/board/signal_page.h"

#include "app/board/board_list.h"
#include "app/board/board_style.h"
#include "app/board/board_text.h"
#include "app/board/board_vocabulary.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/elide.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/form_field.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/rule.h"
#include "app/design/scroll.h"
#include "app/design/spinner.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size_root.h"
#include "app/shell/app_router.h"
#include "core/async/outcome.h"
#include "core/board/signal_stats.h"
#include "core/services/format.h"
#include "core/services/routes.h"
#include "core/stores/board_store.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

// The progress indicator's page, on the pane's background.
QWidget *signalLoading()
{
    // Made without a parent: the stacked widget it is added to takes ownership.
    auto *page = new TLFill(TL::paneBackground);
    auto *column = new QVBoxLayout(page);
    column->addWidget(new TLSpinner(page), 0, Qt::AlignCenter);
    return page;
}

} // namespace

// --- Ignore dialog --------------------------------------------------------------------------

IgnorePatternDialog::IgnorePatternDialog(const QString &pattern, QWidget *parent)
    : TLSheet(BoardText::tr("Ignore errors matching"), parent)
{
    const BoardStyle::Sheet &style = BoardStyle::sheet;
    setObjectName(QStringLiteral("ignorePatternDialog"));
    const QString title = windowTitle();
    setMinimumWidth(BoardStyle::signalPage.dialogWidth);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // The bottom margin is zero because the footer's insets, set below, bring the space between
    // the field and the buttons.
    column->setContentsMargins(style.body.left(), style.body.top(), style.body.right(), 0);
    column->setSpacing(style.errorSpacing);
    auto *heading = new TLLabel(title, TLFont::of(style.title), TL::textPrimary, body);
    heading->setWordWrap(true);
    column->addWidget(heading);
    auto *message = new TLLabel(BoardText::tr("Matching errors are no longer collected."),
        TLFont::of(style.subtitle), TL::textSecondary, body);
    message->setWordWrap(true);
    column->addWidget(message);
    field_ = new TLTextInput(BoardText::tr("Part of the error message"), body);
    field_->setObjectName(QStringLiteral("patternField"));
    field_->edit()->setObjectName(QStringLiteral("patternEdit"));
    field_->edit()->setAccessibleName(title);
    // Filled before `textChanged` is connected, so putting the starting pattern in does not count
    // as an edit and `patternEdited` reports later changes alone.
    field_->setText(pattern);
    connect(field_, &TLTextInput::textChanged, this, &IgnorePatternDialog::patternEdited);
    column->addWidget(field_);
    setBody(body);

    setFooterInsets(
        {style.body.left(), style.errorSpacing, style.body.right(), style.body.bottom()});
    cancel_ = addCancel(BoardText::tr("Cancel"), QStringLiteral("cancelIgnore"));
    ignore_ = new TLButton(BoardText::tr("Ignore"), {TLButtonStyle::Kind::primary});
    ignore_->setObjectName(QStringLiteral("confirmIgnore"));
    connect(ignore_, &QAbstractButton::clicked, this, [this] {
        // Exactly as typed: an empty field ignores an empty pattern; the service judges it.
        const QString typed = field_->text();
        // The text is copied out first and the sheet closed before the request goes out, so the
        // receiver acts with the dialog already dismissed. Emitting after `accept()` works because
        // Qt defers the deletion asked for by `WA_DeleteOnClose` to the event loop.
        accept();
        emit ignoreRequested(typed);
    });
    addFooterButton(ignore_);
    // Return in the field ignores, as the button does.
    setDefaultButton(ignore_);
    // Deletion on close also clears the page's `dialog_` pointer, which is how `askPattern()`
    // knows that it may build a new dialog.
    setAttribute(Qt::WA_DeleteOnClose);
}

// --- Page -----------------------------------------------------------------------------------

SignalPage::SignalPage(AnyID id, GrowStore &store, AppRouter &router, QWidget *parent)
    : QWidget(parent), id_(std::move(id)), store_(&store), router_(router)
{
    setObjectName(QStringLiteral("signalPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    pages_ = new QStackedWidget(this);
    // Index 0 is the indicator and index 1 the group. `isShowingGroup()` and `showGroup()` use
    // these numbers, so the order of the two `addWidget` calls matters.
    pages_->addWidget(signalLoading());
    groupPage_ = new GrowPage;
    pages_->addWidget(groupPage_);
    outer->addWidget(pages_);
    connect(&store, &GrowStore::signalsViewChanged, this, &SignalPage::syncActions);
    // Comes last because the fetch ends in `showGroup()`, which needs `pages_` and `groupPage_` to
    // exist.
    load();
}

bool SignalPage::isShowingGroup() const
{
    return pages_->currentIndex() == 1;
}

// An open group gives "resolveButton", "muteButton", "ignoreButton"; any other gives
// "reopenButton", "ignoreButton". The list is empty until a group has been laid out.
QStringList SignalPage::actionNames() const
{
    QStringList names;
    if (actions_) {
        for (const QAbstractButton *button : actions_->findChildren<QAbstractButton *>())
            names.append(button->objectName());
    }
    return names;
}

void SignalPage::load()
{
    tl::launch(this)(fetch(QPointer<SignalPage>(this), store_, id_), "signal load");
}

// Static, with its arguments taken by value: the coroutine's frame owns copies of the id and the
// guarded pointers, so nothing in it refers to a page that may be gone when `co_await` resumes.
// `self` must be tested again after each wait.
QCoro::Task<> SignalPage::fetch(QPointer<SignalPage> self, QPointer<GrowStore> store, AnyID id)
{
    if (!store)
        co_return;
    // A page gone meanwhile, or a newer load: the store answers nothing and leaves its error
    // alone.
    QCoro::Task<std::optional<SignalDetail>> reading
        = store->readSignal(id, QPointer<QObject>(self.data()));
    std::optional<SignalDetail> detail = co_await std::move(reading);
    if (!self || !detail)
        co_return;
    // Reached only with an answer in hand. A reload that brings nothing returns above and leaves
    // the earlier group on screen.
    self->detail_ = std::move(detail);
    self->showGroup();
}

// `pattern` stays unset for resolve, mute and reopen. An empty string is a different thing: it is
// a pattern that was given, and it is passed on as such.
void SignalPage::act(const QString &action, std::optional<QString> pattern)
{
    tl::launch(this)(
        send(QPointer<SignalPage>(this), store_, id_, action, std::move(pattern)), "signal action");
}

QCoro::Task<> SignalPage::send(QPointer<SignalPage> self, QPointer<GrowStore> store, AnyID id,
    QString action, std::optional<QString> pattern)
{
    if (!store)
        co_return;
    // The strings are moved into the store's call, so `action` and `pattern` must not be read
    // after this line.
    QCoro::Task<bool> writing = store->actOnSignal(id, std::move(action), std::move(pattern));
    const bool done = co_await std::move(writing);
    // The board's signals are loaded again whatever became of the page; the page's own group
    // only while the page is there.
    if (!done || !self)
        co_return;
    // Fetches the group again after a successful write, so that the pill, figures and buttons
    // match its new status: after "resolve", for instance, a group that is no longer open gets
    // Reopen in place of Resolve and Mute.
    QCoro::Task<> reload = fetch(self, store, id);
    co_await std::move(reload);
}

void SignalPage::askPattern()
{
    if (!detail_)
        return;
    // A second press while the dialog is up brings it forward and keeps what has been typed,
    // instead of starting again from the title.
    if (dialog_) {
        dialog_->raise();
        return;
    }
    // Each new dialog starts from the full title, so edits made in an earlier, cancelled one are
    // dropped. From then on `pattern_` mirrors the field through `patternEdited`.
    pattern_ = detail_->group.title;
    auto *dialog = new IgnorePatternDialog(pattern_, this);
    connect(dialog, &IgnorePatternDialog::patternEdited, this,
        [this](const QString &text) { pattern_ = text; });
    connect(dialog, &IgnorePatternDialog::ignoreRequested, this,
        [this](const QString &text) { act(QStringLiteral("ignore"), text); });
    dialog_ = dialog;
    // `open()` returns at once and does not wait for an answer; the outcome arrives through the
    // connections made above.
    dialog->open();
}

void SignalPage::openTicket(const SignalDetail::LinkedTicket &ticket)
{
    // An id of "42" opens ticket 42. An id that yields no number stops at the first test, and "0"
    // at the second.
    const std::optional<qint64> number = ticket.id.toInt();
    // Only a ticket's own number opens it; any other id opens nothing and says nothing.
    if (!number || *number <= 0)
        return;
    router_.open(Route::ticket(*number));
}

void SignalPage::syncActions()
{
    // The view can change before a group has been laid out, when there is no row to update;
    // `showGroup()` calls this method again once there is one.
    if (!actions_ || !store_)
        return;
    // Until the list has loaded the record there is nothing to say the member may not.
    const std::optional<SignalsView> &view = store_->signalsView();
    // Disabling the row's widget disables the buttons inside it, so they need no handling one by
    // one. No view leaves the row enabled, a view with `canManage` false disables it.
    actions_->setEnabled(!view || view->canManage);
}

void SignalPage::showGroup()
{
    QVBoxLayout *column = groupPage_->column();
    tlClearLayout(column);
    // These are plain pointers into the content just cleared. They are reset at once so that
    // `syncActions()`, `actionNames()` and `figures()` find null and not a discarded widget, also
    // when the method returns early below.
    actions_ = nullptr;
    figures_ = nullptr;
    if (!detail_) {
        pages_->setCurrentIndex(0);
        return;
    }
    const SignalGroup &group = detail_->group;
    const BoardStyle::SignalPage &style = BoardStyle::signalPage;

    auto *header = new QWidget;
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(style.headerSpacing);
    auto *title = new TLLabel(group.title, TLFont::of(style.title), TL::textPrimary);
    title->setObjectName(QStringLiteral("signalHeading"));
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    headerColumn->addWidget(title);
    auto *meta = new QHBoxLayout;
    meta->setSpacing(style.metaSpacing);
    auto *pill = new Pill(BoardVocabulary::signalStatusTitle(group.status),
        BoardVocabulary::signalStatusColour(group.status));
    pill->setObjectName(QStringLiteral("statusPill"));
    meta->addWidget(pill);
    auto *kind = new TLLabel(group.kind, TLFont::of(style.kind), TL::textSecondary);
    kind->setObjectName(QStringLiteral("signalKind"));
    meta->addWidget(kind);
    // The path takes the spare width and is shortened in the middle, which keeps its start and end
    // readable. Without a path a stretch takes that width, so the pill and the kind stay at the
    // left either way.
    if (group.samplePath) {
        auto *path = new TLLabel(*group.samplePath, TLFont::of(style.kind), TL::textTertiary);
        path->setObjectName(QStringLiteral("signalPath"));
        path->setElideMode(Qt::ElideMiddle);
        meta->addWidget(path, 1);
    } else {
        meta->addStretch(1);
    }
    headerColumn->addLayout(meta);
    groupPage_->addItem(header);

    // One reading serves both ages, so "First seen" and "Last seen" are measured from the same
    // moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    figures_ = new StatGrid({
        Stat(BoardText::tr("Times seen"), BoardVocabulary::count(group.occurrenceCount)),
        Stat(BoardText::tr("People affected"), BoardVocabulary::count(group.affectedUserCount)),
        Stat(BoardText::tr("First seen"), Format::relative(group.firstSeenAt, now)),
        Stat(BoardText::tr("Last seen"), Format::relative(group.lastSeenAt, now)),
    });
    figures_->setObjectName(QStringLiteral("signalFigures"));
    groupPage_->addItem(figures_);

    actions_ = new QWidget;
    actions_->setObjectName(QStringLiteral("signalActions"));
    // The buttons wrap onto further rows where the column is narrower than they are together.
    auto *actions = new TLFlowLayout(actions_, style.actionSpacing);
    // The object name given here is what `actionNames()` reports. The button is returned so that
    // each caller connects its own action.
    const auto addButton = [&](const char *name, const QString &text, const TLSymbol &symbol,
                               TLButtonStyle::Kind look) {
        auto *button = new TLButton(text, {look}, actions_);
        button->setObjectName(QString::fromLatin1(name));
        button->setSymbol(symbol);
        actions->addWidget(button);
        return button;
    };
    // Resolve and Mute are offered while the group counts as open, Reopen otherwise. This is the
    // same test that sorts the list's sections, so the buttons agree with the heading a group
    // stands under.
    if (SignalStats::isOpen(group)) {
        connect(addButton("resolveButton", BoardText::tr("Resolve"), "checkmark.circle"_sym,
                    TLButtonStyle::Kind::primary),
            &QAbstractButton::clicked, this, [this] { act(QStringLiteral("resolve")); });
        connect(addButton("muteButton", BoardText::tr("Mute"), "bell.slash"_sym,
                    TLButtonStyle::Kind::secondary),
            &QAbstractButton::clicked, this, [this] { act(QStringLiteral("mute")); });
    } else {
        connect(addButton("reopenButton", BoardText::tr("Reopen"), "arrow.uturn.backward"_sym,
                    TLButtonStyle::Kind::secondary),
            &QAbstractButton::clicked, this, [this] { act(QStringLiteral("reopen")); });
    }
    connect(addButton("ignoreButton", BoardText::tr("Ignore pattern"), "nosign"_sym,
                TLButtonStyle::Kind::ghost),
        &QAbstractButton::clicked, this, &SignalPage::askPattern);
    groupPage_->addItem(actions_);
    // A new row starts out enabled, so the member's permission is applied here; waiting for the
    // next view change would leave the buttons usable until then.
    syncActions();

    // A missing stack and an empty one are treated alike: no card at all.
    if (group.sampleStack && !group.sampleStack->isEmpty()) {
        auto *card = new ReportCard(BoardText::tr("Sample stack"));
        card->setObjectName(QStringLiteral("sampleStack"));
        auto *stack = new TLLabel(*group.sampleStack, TLFont::of(style.stack), TL::textBody);
        stack->setObjectName(QStringLiteral("stackText"));
        stack->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Long lines scroll sideways rather than wrap.
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("stackScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(stack);
        // The label keeps its own width instead of being fitted to the viewport; that is what
        // gives the horizontal bar something to scroll.
        scroll->setWidgetResizable(false);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        TLSideways::allow(scroll);
        scroll->setFocusPolicy(Qt::NoFocus);
        // Neither the viewport nor the label paints a background, so the card's own shows through.
        scroll->viewport()->setAutoFillBackground(false);
        stack->setAutoFillBackground(false);
        // The area is as high as the whole text plus the bar, so the vertical bar can stay off:
        // text 120 high with a bar of 14 gives 134. The label has to be resized by hand because
        // the area does not resize its widget. Both sizes depend on the font, hence a callback
        // handed to the text size root.
        TLTextSizeRoot::follow(scroll, [scroll, stack] {
            stack->adjustSize();
            scroll->setFixedHeight(
                stack->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
        });
        card->addContent(scroll);
        groupPage_->addItem(card);
    }

    auto *tickets = new ReportCard(BoardText::tr("Tickets it opened"));
    tickets->setObjectName(QStringLiteral("linkedTickets"));
    if (detail_->tickets.isEmpty()) {
        auto *none
            = new TLLabel(BoardText::tr("None. Tickets open only for customers your site has "
                                        "signed in through the widget."),
                TLFont::of(style.empty), TL::textTertiary);
        none->setObjectName(QStringLiteral("noTickets"));
        none->setWordWrap(true);
        tickets->addContent(none);
    } else {
        auto *rows = new QWidget;
        auto *rowsColumn = new QVBoxLayout(rows);
        rowsColumn->setContentsMargins(0, 0, 0, 0);
        rowsColumn->setSpacing(0);
        QList<QWidget *> listed;
        for (const SignalDetail::LinkedTicket &ticket : detail_->tickets) {
            auto *row = new BoardRow(ticket.id.value, false);
            row->setObjectName(QStringLiteral("ticketRow-%1").arg(ticket.id.value));
            // Its subject gives way with "…" where the card is narrow: the ticket opens whole.
            TLElide::allow(row);
            const QString status = Format::capitalized(ticket.status);
            row->setAccessibleName(ticket.subject + QStringLiteral(", ") + status);
            auto *line = new QHBoxLayout;
            line->setSpacing(style.ticketSpacing);
            auto *subject = new TLLabel(ticket.subject, TLFont::of(style.ticketSubject));
            subject->setElideMode(Qt::ElideRight);
            line->addWidget(subject, 1);
            line->addWidget(new TLLabel(status, TLFont::of(style.ticketStatus), TL::textSecondary));
            line->addWidget(
                new TLSymbolView("chevron.right"_sym, style.chevronSize, TL::textTertiary));
            row->lines()->addLayout(line);
            // Has to follow `addLayout`, which makes the labels and the chevron children of the
            // row; before that `findChildren` would miss them. With mouse events passing through
            // them, a press anywhere on the line reaches the row.
            for (QWidget *child : row->findChildren<QWidget *>())
                child->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The ticket is captured by value, since a later fetch replaces `detail_` and with it
            // the list this loop runs over.
            connect(row, &QAbstractButton::clicked, this, [this, ticket] { openTicket(ticket); });
            rowsColumn->addWidget(row);
            listed.append(row);
        }
        TLKeyboard::setListRows(rows, listed);
        tickets->addContent(rows);
    }
    groupPage_->addItem(tickets);
    // The stretch takes the height left over, so the cards stay together at the top.
    groupPage_->column()->addStretch(1);
    // The switch comes last, so the indicator gives way to a finished page on the first load.
    pages_->setCurrentIndex(1);
}

} // namespace tolvane
