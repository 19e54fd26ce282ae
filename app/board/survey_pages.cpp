/*
 * Builds what the Surveys detail column shows, from the store's data and the router's survey id.
 * Both the overview and the page for one survey replace their whole content when the data changes,
 * instead of patching single widgets. Controls are passed to PageActions with the widget as its
 * handler, which answers by calling `raise` or `start`. The page's load, status and delete work
 * runs as static coroutines that hold guarded pointers and copies, because the page, store or
 * router may be gone when a request ends. A successful load fills the page's fields first and then
 * draws them with `showSurvey`.
 */
#include "app/board/survey_pages.h"

#include "app/board/board_kit.h"
#include "app/board/board_text.h"
#include "app/board/board_vocabulary.h"
#include "app/board/survey_editor.h"
#include "app/board/survey_results_card.h"
#include "app/board/survey_rules.h"
#include "app/board/survey_style.h"
#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/confirm_dialog.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/link_row.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/shell/app_router.h"
#include "core/stores/board_store.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

// A line beginning with a marker in its own column: the bullets of the overview, the question rows
// of the page.
QWidget *markedLine(const QString &marker, const TLScaledFont &markerFont, int markerWidth,
    int spacing, QWidget *text)
{
    // The line is made without a parent, so the caller has to place it in a layout. It takes over
    // `text`, which may therefore arrive without a parent too.
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    auto *mark = new TLLabel(marker, markerFont, TL::textTertiary, line);
    // A width of 0 leaves the marker at its natural size, as the bullets do. The question rows
    // pass a width, so that "1." and the follow-up arrow end at the same right edge and the texts
    // beside them start in one column.
    if (markerWidth > 0) {
        // The marker's column grows with the text size, as the marker does.
        TLTextSizeRoot::follow(
            mark, [mark, markerWidth] { mark->setFixedWidth(TextSize::scaled(markerWidth)); });
        mark->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    // Aligned to the top so that the marker stays beside the first line when the text wraps. The
    // text has the only stretch and gets the remaining width.
    row->addWidget(mark, 0, Qt::AlignTop);
    text->setParent(line);
    row->addWidget(text, 1);
    return line;
}

} // namespace

// --- Overview -------------------------------------------------------------------------------

SurveyOverview::SurveyOverview(GrowStore &store, AppRouter &router, QWidget *parent)
    : QWidget(parent), store_(&store), router_(router)
{
    setObjectName(QStringLiteral("surveyOverview"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    connect(&store, &GrowStore::surveysChanged, this, &SurveyOverview::rebuild);
    // A failed refresh changes no list, but it takes the figures of one never read away (and a
    // read that ends empty brings them back): only then is the page made again.
    connect(&store, &GrowStore::loadedChanged, this, [this] {
        // `!figures_` is true while no figures are shown, so the two sides differ only when the
        // page is out of step with the store: figures shown and the read now failed, or figures
        // absent and the read no longer failed. With figures shown and no failure it is false !=
        // false, and nothing is rebuilt.
        if (store_ && !figures_ != store_->readFailed(GrowStore::Key::surveys))
            rebuild();
    });
    rebuild();
}

// The overview is its own handler. Of the three callbacks only `raise` does anything here; text
// changes and operations are accepted and ignored.
void SurveyOverview::act(PageActions::Control control)
{
    PageActions::handle(PageActions::Page::surveyOverview, control, {}, *this);
}

// Opens the editor for a new survey. Every flag but `creating` is ignored.
void SurveyOverview::raise(PageActions::Flag flag)
{
    if (flag != PageActions::Flag::creating || !store_)
        return;
    // `editor_` is a QPointer and turns null by itself when the editor is destroyed. While one
    // exists, asking again brings it forward, so two new surveys are never edited side by side
    // from here.
    if (editor_) {
        editor_->raise();
        return;
    }
    // No survey is passed, where the survey page's editor gets the loaded one. The callback is
    // empty because there is no open record to load again; the overview follows the store's
    // signals instead.
    auto *editor = new SurveyEditor(*store_, router_, std::nullopt, {}, window());
    editor_ = editor;
    editor->open();
}

// Retires the current content and makes a new page from the store as it stands. It runs on
// construction and again on the store's signals, so nothing may keep a pointer into the old
// content across a call.
void SurveyOverview::rebuild()
{
    // With the store gone the content already on screen is left as it is.
    if (!store_)
        return;
    // On the first call `content_` is still null, so tlRetire is handed a null pointer then.
    tlRetire(content_);
    const SurveyStyle::Page &style = SurveyStyle::page;
    auto *page = new GrowPage(this);
    page->setObjectName(QStringLiteral("surveyOverviewPage"));
    page->addItem(new GrowIntro(Section::surveys));

    qint64 live = 0;
    qint64 drafts = 0;
    qint64 archived = 0;
    // Each comparison adds 0 or 1. Rows with the statuses active, active and draft give 2, 1 and
    // 0; a status outside these three is counted in none of the figures.
    for (const SurveyRow &survey : store_->surveys()) {
        live += survey.status == u"active";
        drafts += survey.status == u"draft";
        archived += survey.status == u"archived";
    }
    // The old grid belonged to the page just retired. Clearing the pointer keeps `figures()` from
    // returning it, and null is also what the `loadedChanged` handler reads as "no figures shown".
    figures_ = nullptr;
    // A list that could not be read has no figures: nothing is counted from it.
    if (!store_->readFailed(GrowStore::Key::surveys)) {
        figures_
            = new StatGrid({Stat(BoardText::tr("Live"), BoardVocabulary::count(live), std::nullopt,
                                false, BoardText::tr("Being shown to customers now")),
                Stat(BoardText::tr("Drafts"), BoardVocabulary::count(drafts)),
                Stat(BoardText::tr("Archived"), BoardVocabulary::count(archived))});
        figures_->setObjectName(QStringLiteral("surveyFigures"));
        page->addItem(figures_);
    }

    auto *card = new ReportCard(BoardText::tr("How surveys work"));
    auto *bullets = new QWidget(card);
    auto *bulletColumn = new QVBoxLayout(bullets);
    bulletColumn->setContentsMargins(0, 0, 0, 0);
    bulletColumn->setSpacing(style.bulletsSpacing);
    // QT_TRANSLATE_NOOP only marks the literals for the translation tools under the "Board"
    // context. The translation itself happens inside the loop, on each rebuild.
    for (const char *sentence : {
             QT_TRANSLATE_NOOP("Board",
                 "A CSAT survey asks for a rating from 1 to 5, between 2 and 48 hours after a "
                 "ticket is resolved, once per ticket."),
             QT_TRANSLATE_NOOP("Board",
                 "An NPS survey asks how likely the customer is to recommend you, from 0 to 10."),
             QT_TRANSLATE_NOOP("Board",
                 "Add questions and it becomes a form on its own page that you can link to."),
             QT_TRANSLATE_NOOP("Board", "Open a survey to see its responses and score."),
         }) {
        auto *text
            = new TLLabel(BoardText::tr(sentence), TLFont::font(style.bulletSize), TL::textBody);
        text->setWordWrap(true);
        bulletColumn->addWidget(markedLine(QStringLiteral("\u2022"), TLFont::font(style.bulletSize),
            0, style.bulletSpacing, text));
    }
    card->addContent(bullets);
    page->addItem(card);

    auto *newSurvey = new TLButton(BoardText::tr("New survey"), {TLButtonStyle::Kind::primary});
    newSurvey->setObjectName(QStringLiteral("overviewNewSurvey"));
    newSurvey->setSymbol("plus"_sym);
    connect(newSurvey, &QAbstractButton::clicked, this,
        [this] { act(PageActions::Control::newSurvey); });
    // The row's trailing stretch keeps the button at its own width instead of letting it fill the
    // column.
    auto *buttonRow = new QWidget;
    auto *buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    newSurvey->setParent(buttonRow);
    buttonLayout->addWidget(newSurvey);
    buttonLayout->addStretch(1);
    page->addItem(buttonRow);
    // Takes up the spare height, so the items stay together at the top.
    page->column()->addStretch(1);
    content_ = page;
    column_->addWidget(page);
}

// --- Page -----------------------------------------------------------------------------------

SurveyPage::SurveyPage(const AnyID &id, GrowStore &store, AppRouter &router, QWidget *parent)
    : RecordPage(
        PageActions::Page::surveyPage, id, store, router, QStringLiteral("surveyLoading"), parent)
{
    setObjectName(QStringLiteral("surveyPage"));
    // `start` is virtual and reaches this class's override only once the base part is constructed,
    // so the control is sent from this constructor's body. The three record fields are still empty
    // at this point.
    act(PageActions::Control::appear);
}

// Empty until a load has succeeded.
QString SurveyPage::status() const
{
    return survey_ ? survey_->status : QString();
}

// Carries out the operations PageActions decides on, and is also called directly by the results
// card's retry. It only launches coroutines and returns; their effects show up later.
void SurveyPage::start(const PageActions::Operation &operation)
{
    using Kind = PageActions::Operation::Kind;
    const QPointer<SurveyPage> self(this);
    switch (operation.kind) {
    case Kind::load:
        tl::launch(this)(load(self, store_, id_), "survey load");
        return;
    case Kind::setStatus:
        tl::launch(this)(
            setStatus(self, store_, id_, operation.code.value_or(QString())), "survey status");
        return;
    case Kind::remove: {
        // The sentence is put together before the request begins, since the page and the survey's
        // name may be gone by the time the deletion is confirmed.
        const QString said
            = BoardText::tr("Deleted \u201C%1\u201D").arg(survey_ ? survey_->name : QString());
        // No pointer to the page is passed. The announcement and the change of selection need only
        // the window and the router, so they still happen if the page has been closed meanwhile.
        tl::launch(this)(
            remove(store_, QPointer<AppRouter>(&router_), id_, QPointer<QWidget>(window()), said),
            "survey delete");
        return;
    }
    default:
        return;
    }
}

// Reads the survey with its results and shows them. The arguments are taken by value because the
// coroutine outlives the caller's expressions; a reference could dangle after the first
// suspension. If no record comes back, the fields and the content shown before stay untouched.
QCoro::Task<> SurveyPage::load(QPointer<SurveyPage> self, QPointer<GrowStore> store, AnyID id)
{
    if (!store)
        co_return;
    QCoro::Task<std::optional<SurveyRecord>> reading
        = store->readSurvey(id, QPointer<QObject>(self.data()));
    std::optional<SurveyRecord> record = co_await std::move(reading);
    // A page gone meanwhile is not touched.
    if (!self || !record)
        co_return;
    // All three fields are replaced together before drawing, so the page never mixes one read with
    // another. A failure that concerns only the results still shows the survey, with
    // `resultsUnread_` telling the card why there are no figures.
    self->survey_ = std::move(record->survey);
    self->results_ = std::move(record->results);
    self->resultsUnread_ = record->resultsFailure.has_value();
    self->showSurvey();
}

// Writes the new status and then loads the record again instead of changing `survey_` in place, so
// the pill, the buttons and the results all come from one fresh read. A failed write leaves the
// page as it was.
QCoro::Task<> SurveyPage::setStatus(
    QPointer<SurveyPage> self, QPointer<GrowStore> store, AnyID id, QString status)
{
    if (!store)
        co_return;
    QCoro::Task<bool> writing = store->setSurveyStatus(id, std::move(status));
    const bool written = co_await std::move(writing);
    // The page is checked after the wait: if it has been closed, the status stays written and only
    // the reload is dropped.
    if (written && self) {
        QCoro::Task<> reload = load(self, store, id);
        co_await std::move(reload);
    }
}

// Deletes the survey, announces it and then leaves its page. A deletion that fails does neither.
QCoro::Task<> SurveyPage::remove(QPointer<GrowStore> store, QPointer<AppRouter> router, AnyID id,
    QPointer<QWidget> window, QString said)
{
    if (!store)
        co_return;
    QCoro::Task<bool> removing = store->deleteSurvey(id);
    const bool removed = co_await std::move(removing);
    // The row going is all a sighted person sees; a screen reader is told.
    if (removed)
        TLAccessible::announceInWindow(window, said);
    // The selection is cleared only if it is still the deleted survey. If "a" is being deleted and
    // the user has moved on to "b", the router keeps "b". Clearing it makes `SurveyDetail::sync`
    // run and ask for the overview.
    if (removed && router && router->surveyId() == id.value)
        router->setSurveyId(std::nullopt);
}

// Draws the page from `survey_`, `results_` and `resultsUnread_`, replacing what was there. It
// reads nothing from the store, so the fields must be set before the call.
void SurveyPage::showSurvey()
{
    clearRecord();
    // The old card goes with the record just cleared; the pointer must not outlive it, above all
    // on the early return below.
    resultsCard_ = nullptr;
    if (!survey_) {
        showRecord(nullptr);
        return;
    }
    const SurveyFull &survey = *survey_;
    const SurveyStyle::Page &style = SurveyStyle::page;
    auto *page = new GrowPage(recordHolder());
    page->setObjectName(QStringLiteral("surveyPageContent"));

    auto *header = new QWidget;
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(style.headerSpacing);
    auto *name = new TLLabel(
        survey.name, TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary, header);
    name->setObjectName(QStringLiteral("surveyHeading"));
    name->setWordWrap(true);
    headerColumn->addWidget(name);
    // The status and what follows it wrap under each other where the column is narrow.
    auto *metaRow = new QWidget(header);
    auto *meta = new TLFlowLayout(metaRow, style.metaSpacing);
    meta->setCentersRows(true);
    auto *pill = new Pill(BoardVocabulary::surveyStatusTitle(survey.status),
        SurveyRules::statusHue(survey.status), header);
    pill->setObjectName(QStringLiteral("statusPill"));
    meta->addWidget(pill);
    auto *type = new TLLabel(BoardVocabulary::surveyTypeTitle(survey.type),
        TLFont::font(style.metaSize), TL::textSecondary, header);
    type->setObjectName(QStringLiteral("surveyType"));
    meta->addWidget(type);
    auto *pattern = new TLLabel(SurveyRules::patternText(survey.urlPattern),
        TLFont::font(style.metaSize), TL::textTertiary, header);
    pattern->setObjectName(QStringLiteral("surveyPattern"));
    meta->addWidget(pattern);
    headerColumn->addWidget(metaRow);
    page->addItem(header);

    auto *actions = actionRow(
        PageActions::surveyButtons(survey.status), style.actionSpacing,
        [](PageActions::Control control) {
            // The object names by which the buttons can be found. A control outside the table gets
            // an empty name, as QHash::value returns a default QString for a key it does not hold.
            static const QHash<int, QString> names{
                {int(PageActions::Control::goLive), QStringLiteral("goLive")},
                {int(PageActions::Control::stop), QStringLiteral("stopSurvey")},
                {int(PageActions::Control::edit), QStringLiteral("editSurvey")},
                {int(PageActions::Control::backToDraft), QStringLiteral("backToDraft")},
                {int(PageActions::Control::remove), QStringLiteral("deleteSurvey")}};
            return names.value(int(control));
        },
        false);
    page->addItem(actions);

    const QPointer<SurveyPage> self(this);
    // The retry calls `start` directly with a load operation. A reload that succeeds replaces this
    // very card, so the callback holds the page through a guarded pointer and keeps nothing of the
    // card.
    resultsCard_ = new SurveyResultsCard(survey.type, results_, resultsUnread_, [self] {
        if (self)
            self->start({PageActions::Operation::Kind::load});
    });
    page->addItem(resultsCard_);

    auto *questions = new ReportCard(BoardText::tr("Questions"));
    questions->setObjectName(QStringLiteral("surveyQuestions"));
    auto *rows = new QWidget(questions);
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(style.questionsSpacing);
    // There is at least one row, the survey's main question, so the card needs no text for an
    // empty list.
    for (const SurveyRules::QuestionRow &question : SurveyRules::questionRows(survey)) {
        // Made without a parent; `markedLine` below takes it into its line.
        auto *texts = new QWidget;
        auto *textColumn = new QVBoxLayout(texts);
        textColumn->setContentsMargins(0, 0, 0, 0);
        textColumn->setSpacing(style.questionLineSpacing);
        auto *text
            = new TLLabel(question.text, TLFont::font(style.questionSize), TL::textPrimary, texts);
        text->setWordWrap(true);
        textColumn->addWidget(text);
        auto *detail = new TLLabel(
            question.detail, TLFont::font(style.questionDetailSize), TL::textTertiary, texts);
        detail->setWordWrap(true);
        textColumn->addWidget(detail);
        QWidget *line = markedLine(question.marker, TLFont::mono(style.markerSize),
            style.markerWidth, style.questionSpacing, texts);
        line->setObjectName(QStringLiteral("questionRow"));
        rowColumn->addWidget(line);
    }
    questions->addContent(rows);
    page->addItem(questions);

    // A survey without extra questions, or with an id that cannot form a path, has no link and the
    // row is left out.
    if (const std::optional<QUrl> form = SurveyRules::formLink(survey.id, survey.questionCount)) {
        auto *link
            = new LinkRow(BoardText::tr("Open the form"), form->toString(QUrl::FullyEncoded));
        link->setObjectName(QStringLiteral("formLink"));
        page->addItem(link);
    }
    page->column()->addStretch(1);
    // Handed over last, once the page is complete.
    showRecord(page);
}

// Returns null while no survey is loaded, as there is nothing to edit yet.
GrowSheet *SurveyPage::makeEditor()
{
    if (!survey_)
        return nullptr;
    // The editor gets the loaded survey and a callback that returns a reload task. The callback
    // copies the guarded pointers and the id, so it can still be called after the page has closed;
    // the load then changes nothing on screen.
    return new SurveyEditor(
        *store_, router_, survey_,
        [self = QPointer<SurveyPage>(this), store = store_, id = id_]() {
            return load(self, store, id);
        },
        window());
}

QString SurveyPage::recordName() const
{
    return survey_ ? survey_->name : QString();
}

// Reads the survey's name at the moment of the call; without a loaded survey the quotation marks
// stay empty.
TLConfirmDialog::Texts SurveyPage::deleteTexts() const
{
    TLConfirmDialog::Texts texts;
    texts.question
        = BoardText::tr("Delete \u201C%1\u201D?").arg(survey_ ? survey_->name : QString());
    texts.detail
        = BoardText::tr("The survey and every response to it are deleted. This cannot be undone.");
    texts.confirm = BoardText::tr("Delete survey and responses");
    texts.cancel = BoardText::tr("Cancel");
    return texts;
}

// --- Detail column --------------------------------------------------------------------------

SurveyDetail::SurveyDetail(GrowStore &store, AppRouter &router, QWidget *parent)
    : RecordDetail(store, router, parent)
{
    setObjectName(QStringLiteral("surveyDetail"));
    connect(&router, &AppRouter::surveyIdChanged, this, &SurveyDetail::sync);
    // The signal reports only later changes, so the selection already in the router is picked up
    // by this call.
    sync();
}

// Each page is made for one id, and its fields belong to that survey alone, so a new selection
// gets a new page and never a refilled one.
void SurveyDetail::sync()
{
    const std::optional<QString> id = router_.surveyId();
    // The factory captures the local `id` by reference and is therefore valid only while this call
    // runs; it must not be stored for later.
    follow(id, [&]() -> QWidget * {
        // Both pointers are cleared before one is set, so after the factory has run exactly one of
        // `page()` and `overview()` is non-null.
        page_ = nullptr;
        overview_ = nullptr;
        if (id)
            return page_ = new SurveyPage(AnyID{*id}, store_, router_, this);
        return overview_ = new SurveyOverview(store_, router_, this);
    });
}

} // namespace tolvane
