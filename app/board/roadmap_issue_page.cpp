/*
 * Shows one roadmap idea with its figures, controls and text, and sends each edit and the deletion
 * to the board store. `rebuild` empties the column and makes it anew from `issue_`, once at
 * construction and again when `setIssue` brings a record that differs. The controls are made three
 * times, one set for each width, so the typed version lives in `version_` rather than in a field,
 * and `control` searches one set only. Edits go through `update` to `write`, a confirmed deletion
 * through `remove` to `erase`; both coroutines work from copies and guarded pointers, because the
 * page may be gone before the store answers. A write changes nothing on the page by itself: what
 * is shown follows `issue_`.
 */
#include "app/board/roadmap_issue_page.h"

#include "app/board/board_style.h"
#include "app/board/board_text.h"
#include "app/board/board_vocabulary.h"
#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/confirm_dialog.h"
#include "app/design/field_well.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/fit.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/popup_menu.h"
#include "app/design/rule.h"
#include "app/design/stack_row.h"
#include "app/markdown/markdown_article.h"
#include "app/shell/app_router.h"
#include "core/board/roadmap_stats.h"
#include "core/services/format.h"
#include "core/stores/board_store.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

// A text that gives no date becomes an empty string, which `rebuild` tests for: the line under the
// title leaves the day out, the figures show "-".
QString issueDay(const std::optional<QString> &text)
{
    const std::optional<QDateTime> day = Format::date(text);
    return day ? Format::mediumDate(*day, FormatEnv::current()) : QString();
}

} // namespace

RoadmapIssuePage::RoadmapIssuePage(
    const RoadmapIssue &issue, GrowStore &store, AppRouter &router, QWidget *parent)
    : GrowPage(parent), issue_(issue), store_(&store), router_(router)
{
    setObjectName(QStringLiteral("roadmapIssuePage"));
    // What the version field starts with when the page comes on screen.
    version_ = issue.version.value_or(QString());
    // A child of the page and not of the column, so it is made once and outlives every `rebuild`;
    // the status buttons, made anew each time, all open this one.
    statusMenu_ = new QMenu(this);
    statusMenu_->setObjectName(QStringLiteral("statusMenu"));
    statusMenu_->setTitle(BoardText::tr("Status"));
    for (const QString &status : RoadmapStats::statusOrder()) {
        QAction *action = statusMenu_->addAction(BoardVocabulary::roadmapStatusTitle(status));
        action->setObjectName(QStringLiteral("status-") + status);
        // Each action captures its own code: the menu shows a title, but the code is what is sent.
        // The present status is not left out, so choosing it sends it once more.
        connect(action, &QAction::triggered, this,
            [this, status] { update(status, std::nullopt, std::nullopt); });
    }
    // Comes after `version_` is set, because the field of a shipped idea is filled from it.
    rebuild();
}

void RoadmapIssuePage::setIssue(const RoadmapIssue &issue)
{
    // An equal record rebuilds nothing, which keeps the cursor and any selection in the version
    // field.
    if (issue == issue_)
        return;
    // `version_` is left alone, so a version half typed survives a record that comes in meanwhile,
    // for instance one with a new vote count.
    issue_ = issue;
    rebuild();
}

QWidget *RoadmapIssuePage::control(const QString &name) const
{
    // The three sets repeat the same object names, so the search stays inside one of them: the set
    // on display or, while none has been chosen (an index below 0), the first, which is the
    // one-row set. The result is null when that set has no such control.
    if (!controls_ || controls_->currentIndex() < 0)
        return controls_ ? controls_->candidate(0)->findChild<QWidget *>(name) : nullptr;
    return controls_->candidate(controls_->currentIndex())->findChild<QWidget *>(name);
}

QLineEdit *RoadmapIssuePage::versionField() const
{
    // Null unless the idea is shipped, since `makeControls` makes the field for that status alone;
    // callers have to test it.
    return qobject_cast<QLineEdit *>(control(QStringLiteral("versionField")));
}

void RoadmapIssuePage::rebuild()
{
    // Asked before the column is emptied, since the field that has the keys goes with it. The new
    // field gets them at the end, if the new record still has one: an idea moved from shipped to
    // another status does not.
    const bool versionFocused = versionField() && versionField()->hasFocus();
    tlClearLayout(column());
    const BoardStyle::IssuePage &style = BoardStyle::issuePage;
    const RoadmapIssue &issue = issue_;

    auto *header = new QWidget;
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(style.headerSpacing);
    auto *title = new TLLabel(issue.title, TLFont::of(style.title), TL::textPrimary);
    title->setObjectName(QStringLiteral("issueTitle"));
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    headerColumn->addWidget(title);
    // Emptied first, since `rebuild` runs repeatedly on the same member. The order is type,
    // visibility, day, and the colours below are matched to it by index.
    meta_.clear();
    // Only `bug` is told apart; any other type is shown as an idea.
    meta_.append(issue.type == u"bug" ? BoardText::tr("Bug") : BoardText::tr("Idea"));
    meta_.append(issue.isPublic ? BoardText::tr("On the public board") : BoardText::tr("Private"));
    const QString created = issueDay(issue.createdAt);
    if (!created.isEmpty())
        meta_.append(created);
    // The pill and the texts in a line while it fits, else one under another.
    auto *meta = new QWidget;
    meta->setObjectName(QStringLiteral("issueMeta"));
    auto *line = new TLStackRow(meta, style.metaSpacing);
    line->setContentsMargins(0, 0, 0, 0);
    line->setStackedSpacing(style.metaStackedSpacing);
    line->setCentersRow(true);
    auto *pill = new Pill(BoardVocabulary::roadmapStatusTitle(issue.status),
        BoardVocabulary::roadmapStatusColour(issue.status));
    pill->setObjectName(QStringLiteral("statusPill"));
    line->addWidget(pill);
    line->setAlignment(pill, Qt::AlignLeft);
    // One colour for each possible text. The day comes last, so leaving it out shifts no colour: a
    // private idea without a day has two texts, in the secondary and the warning colour.
    const TLColor colours[]
        = {TL::textSecondary, issue.isPublic ? TL::textSecondary : TL::warning, TL::textTertiary};
    for (qsizetype i = 0; i < meta_.size(); ++i) {
        auto *text = new TLLabel(meta_.at(i), TLFont::of(style.meta), colours[i]);
        text->setObjectName(QStringLiteral("meta%1").arg(i));
        line->addWidget(text);
        line->setAlignment(text, Qt::AlignLeft);
    }
    headerColumn->addWidget(meta);
    addItem(header);

    // Stands for a missing version, an empty one and a missing shipping day alike, so the grid
    // keeps its three figures for every idea.
    const QString none = QStringLiteral("-");
    const QString shipped = issueDay(issue.shippedAt);
    figures_ = new StatGrid({
        Stat(BoardText::tr("Votes"), BoardVocabulary::count(issue.votes)),
        Stat(BoardText::tr("Version"),
            issue.version && !issue.version->isEmpty() ? *issue.version : none),
        Stat(BoardText::tr("Shipped"), shipped.isEmpty() ? none : shipped),
    });
    figures_->setObjectName(QStringLiteral("issueFigures"));
    addItem(figures_);

    // The sets are added from the widest to the narrowest, and `control` falls back on the first,
    // so the order counts. All three exist at once, each with its own buttons and, for a shipped
    // idea, its own version field.
    controls_ = new TLFit;
    controls_->setObjectName(QStringLiteral("issueControls"));
    for (const Controls arrangement : {Controls::oneRow, Controls::shortRow, Controls::column})
        controls_->addCandidate(makeControls(arrangement));
    addItem(controls_);

    addItem(new TLRule);
    auto *body = new MarkdownArticle(issue.body);
    body->setObjectName(QStringLiteral("issueBody"));
    addItem(body);
    // Takes the spare height, so that a short idea stays at the top instead of being spread over
    // the page.
    column()->addStretch(1);
    if (versionFocused) {
        if (QLineEdit *field = versionField())
            field->setFocus();
    }
}

// Makes one whole set of controls. The widgets are made alike for every arrangement and placed
// only at the end, so a new control has to be added to each of the three layouts below; one left
// out would be a child of `holder` without a place.
QWidget *RoadmapIssuePage::makeControls(Controls arrangement)
{
    const BoardStyle::IssuePage &style = BoardStyle::issuePage;
    auto *holder = new QWidget;
    auto *status = new TLButton(BoardVocabulary::roadmapStatusTitle(issue_.status),
        {TLButtonStyle::Kind::secondary}, holder);
    status->setObjectName(QStringLiteral("statusButton"));
    status->setSymbol("flag"_sym);
    status->setToolTip(BoardText::tr("Change the status customers see"));
    status->setAccessibleDescription(status->toolTip());
    // Captures the button itself, since the one shared menu has to open under the button pressed,
    // whichever set it belongs to.
    connect(status, &QAbstractButton::clicked, this,
        [this, status] { TLPopupMenu::popUpUnder(statusMenu_, status); });

    auto *visibility = new TLButton(
        issue_.isPublic ? BoardText::tr("Make private") : BoardText::tr("Show on board"),
        {TLButtonStyle::Kind::secondary}, holder);
    visibility->setObjectName(QStringLiteral("visibilityButton"));
    visibility->setSymbol(issue_.isPublic ? "eye.slash"_sym : "eye"_sym);
    // The idea as the page shows it when the button is pressed.
    const bool makePublic = !issue_.isPublic;
    connect(visibility, &QAbstractButton::clicked, this,
        [this, makePublic] { update(std::nullopt, std::nullopt, makePublic); });

    // Stays null for an idea that is not shipped; each arrangement tests it before giving it a
    // place.
    QWidget *versionWell = nullptr;
    if (issue_.status == u"shipped") {
        // Filled from the kept text and not from `issue_.version`, so a rebuild in the middle of
        // typing loses nothing.
        auto *field = new QLineEdit(version_);
        field->setObjectName(QStringLiteral("versionField"));
        field->setFrame(false);
        TLFont::set(field, TLFont::of(style.version));
        field->setPlaceholderText(QStringLiteral("1.2.0"));
        field->setAccessibleName(BoardText::tr("Version"));
        field->setToolTip(BoardText::tr("The version it shipped in. Press Return to save."));
        // Both arrangements show the one text the page keeps.
        connect(field, &QLineEdit::textEdited, this, [this](const QString &text) {
            // `textEdited` fires for typing and not for `setText`, so copying the text to the
            // other sets' fields does not come back here. The field being typed in already holds
            // the text and is skipped, which leaves its cursor where it is.
            version_ = text;
            for (QLineEdit *other : findChildren<QLineEdit *>(QStringLiteral("versionField"))) {
                if (other->text() != text)
                    other->setText(text);
            }
        });
        // Sent exactly as typed: not trimmed, and an empty field sends an empty version.
        connect(field, &QLineEdit::returnPressed, this,
            [this] { update(std::nullopt, version_, std::nullopt); });
        auto *well = new FieldFrame(
            field, QMargins(style.versionPadding, 0, style.versionPadding, 0), holder);
        well->setFixedSize(style.versionWidth, style.versionHeight);
        versionWell = well;
    }

    const QString deleteTitle = BoardText::tr("Delete");
    auto *remove = new TLButton(deleteTitle, {TLButtonStyle::Kind::reject}, holder);
    remove->setObjectName(QStringLiteral("deleteButton"));
    TLAccessible::setWrites(remove);
    remove->setAccessibleName(BoardText::tr("Delete \u201C%1\u201D").arg(issue_.title));
    remove->setSymbol("trash"_sym);
    connect(remove, &QAbstractButton::clicked, this, &RoadmapIssuePage::confirmDelete);

    // Fixed both ways, so no layout stretches or squeezes a button; a lack of room is met by
    // another arrangement instead.
    for (TLButton *button : {status, visibility, remove})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    switch (arrangement) {
    case Controls::oneRow: {
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(style.controlSpacing);
        row->addWidget(status);
        row->addWidget(visibility);
        if (versionWell)
            row->addWidget(versionWell);
        // The stretch stands before Delete and pushes it to the right edge, apart from the others.
        // The short row has its stretch after Delete, which keeps the three buttons together.
        row->addStretch(1);
        row->addWidget(remove);
        return holder;
    }
    case Controls::shortRow: {
        // The actions stay one row: Delete keeps its symbol and name, and gives up its title.
        remove->setText(QString());
        remove->setToolTip(deleteTitle);
        remove->setAccessibleName(deleteTitle);
        auto *rows = new QVBoxLayout(holder);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(style.controlSpacing);
        auto *actions = new QHBoxLayout;
        actions->setSpacing(style.controlSpacing);
        actions->addWidget(status);
        actions->addWidget(visibility);
        actions->addWidget(remove);
        actions->addStretch(1);
        rows->addLayout(actions);
        if (versionWell)
            rows->addWidget(versionWell, 0, Qt::AlignLeft);
        return holder;
    }
    case Controls::column:
        break;
    }
    // Narrower still, the controls stand under one another, each whole.
    auto *rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(style.controlSpacing);
    // The casts give the list a single element type, as the well is a plain QWidget pointer and
    // the rest are buttons. The well may be null and is then passed over.
    for (QWidget *control : {static_cast<QWidget *>(status), static_cast<QWidget *>(visibility),
             versionWell, static_cast<QWidget *>(remove)}) {
        if (control)
            rows->addWidget(control, 0, Qt::AlignLeft);
    }
    return holder;
}

void RoadmapIssuePage::update(
    std::optional<QString> status, std::optional<QString> version, std::optional<bool> isPublic)
{
    tl::launch(this)(
        write(store_, issue_, std::move(status), std::move(version), isPublic), "idea change");
}

// Works from its parameters alone, all taken by value: the page, or the record it showed, may have
// changed by the time the coroutine resumes. With the store gone the change is dropped.
QCoro::Task<> RoadmapIssuePage::write(QPointer<GrowStore> store, RoadmapIssue issue,
    std::optional<QString> status, std::optional<QString> version, std::optional<bool> isPublic)
{
    if (!store)
        co_return;
    QCoro::Task<bool> writing
        = store->updateIssue(issue.id, std::move(status), std::move(version), isPublic);
    // The result is not used here. A change that went through shows on the page once a record that
    // differs reaches `setIssue`.
    co_await std::move(writing);
}

void RoadmapIssuePage::confirmDelete()
{
    // A dialog already closed may not be deleted yet, so it has to be visible as well to stop a
    // second one.
    if (confirmation_ && confirmation_->isVisible())
        return;
    TLConfirmDialog::Texts texts;
    texts.question = BoardText::tr("Delete \u201C%1\u201D?").arg(issue_.title);
    texts.detail
        = BoardText::tr("It is removed from your board with its votes. This cannot be undone.");
    texts.confirm = BoardText::tr("Delete idea");
    texts.cancel = BoardText::tr("Cancel");
    TLConfirmDialog *dialog = TLConfirmDialog::ask(this, texts, TLConfirmDialog::Role::destructive);
    dialog->setObjectName(QStringLiteral("deleteConfirmation"));
    // Only the confirming button is connected; cancelling leaves the idea as it is.
    connect(dialog, &TLConfirmDialog::confirmed, this, &RoadmapIssuePage::remove);
    confirmation_ = dialog;
}

void RoadmapIssuePage::remove()
{
    // The sentence and the id are taken now, while the idea is still at hand, since the deletion
    // ends later and the page may have left by then.
    const QString said = BoardText::tr("Deleted \u201C%1\u201D").arg(issue_.title);
    // The window is passed on rather than the page, because it is there to speak through after the
    // page has gone. Router and window are guarded for the same wait.
    tl::launch(this)(
        erase(store_, QPointer<AppRouter>(&router_), issue_.id, QPointer<QWidget>(window()), said),
        "idea delete");
}

QCoro::Task<> RoadmapIssuePage::erase(QPointer<GrowStore> store, QPointer<AppRouter> router,
    AnyID id, QPointer<QWidget> window, QString said)
{
    if (!store)
        co_return;
    QCoro::Task<bool> writing = store->deleteIssue(id);
    // What follows runs only when the store has answered, and a failed deletion neither announces
    // anything nor changes the selection. Suppose idea A is deleted and B is chosen during the
    // wait: the router then holds B, which differs from `id`, so B stays on screen.
    const bool deleted = co_await std::move(writing);
    // The row going is all a sighted person sees; a screen reader is told.
    if (deleted)
        TLAccessible::announceInWindow(window, said);
    // Back to the overview, unless another idea was chosen meanwhile.
    if (deleted && router && router->roadmapId() == id.value)
        router->setRoadmapId(std::nullopt);
}

} // namespace tolvane
