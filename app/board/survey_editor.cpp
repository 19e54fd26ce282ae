/*
 * Edits a survey in a sheet and writes the result through the board store. The sheet owns the one
 * `SurveyInput`. The fields widget holds a reference to it, writes edits straight into it and
 * emits `edited`, upon which the sheet clears its form error and checks again whether saving is
 * allowed. Extra questions are tied to their position in the input, so adding or removing one
 * changes the input first and then rebuilds all the question blocks. Saving works on a copy of the
 * input and on weak pointers to the store and router, so it does not depend on the sheet staying
 * open.
 */
#include "app/board/survey_editor.h"

#include "app/board/board_text.h"
#include "app/board/board_vocabulary.h"
#include "app/board/form_rules.h"
#include "app/board/sheet_body.h"
#include "app/board/survey_rules.h"
#include "app/board/survey_style.h"
#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/focus.h"
#include "app/design/form_field.h"
#include "app/design/icon.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/plain_text.h"
#include "app/design/scroll.h"
#include "app/design/write_state.h"
#include "app/shell/app_router.h"
#include "core/stores/board_store.h"

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

using namespace literals;

namespace {

// A row of two form fields side by side, top-aligned.
QWidget *pair(QWidget *first, QWidget *second, int spacing, int secondWidth = 0)
{
    // With a `secondWidth` the second field has stretch 0 and the first takes the spare width;
    // with 0 both have stretch 1 and share the row. The row has no parent here: the layout it is
    // added to adopts it.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(first, 1, Qt::AlignTop);
    // The menu's width, wider only where a larger text size needs it.
    if (secondWidth > 0)
        second->setMinimumWidth(secondWidth);
    layout->addWidget(second, secondWidth > 0 ? 0 : 1, Qt::AlignTop);
    return row;
}

// A borderless button showing only "minus.circle" in the danger colour, with the focus ring.
class RemoveButton : public QAbstractButton {
public:
    explicit RemoveButton(QWidget *parent) : QAbstractButton(parent)
    {
        // Strong focus lets the button be reached by Tab as well as by a click. That is why
        // `paintEvent` has to draw a focus ring itself: QAbstractButton paints nothing of its own.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        // The button is a square of the height shared by the kit's controls, while the symbol in
        // it has its own size, so the area that can be pressed does not depend on the symbol.
        const int side = TLControl::height;
        return {side, side};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int side = TLIcon::side(SurveyStyle::editor.removeSymbolSize);
        // Centres the symbol whatever size the layout gives the button: at a width of 32 and a
        // symbol side of 16, the left edge is (32 - 16) / 2 = 8. Dividing by 2.0 keeps the half
        // pixel when the difference is odd.
        const QRectF square(
            (width() - side) / 2.0, (height() - side) / 2.0, qreal(side), qreal(side));
        TLIcon::paint(painter, square, "minus.circle"_sym,
            TL::dangerText.resolve(this, isDown() ? 0.7 : 1.0));
        if (TLFocus::visible(this))
            TLFocus::paintRing(painter, QRectF(rect()), TLRadius::control, this);
    }
};

} // namespace

// --- Fields ---------------------------------------------------------------------------------

TLScrollFields::TLScrollFields(SurveyInput &input, QWidget *parent) : QWidget(parent), input_(input)
{
    // `input_` is a reference, so the caller's object must already hold the survey when this
    // constructor reads it and must stay valid while edits can arrive. Each field below is filled
    // before its signal is connected, so loading the stored text is not reported as an edit.
    setObjectName(QStringLiteral("surveyFields"));
    const SurveyStyle::Editor &style = SurveyStyle::editor;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.partsSpacing);

    name_ = new TLTextInput(BoardText::tr("After a resolved ticket"));
    name_->setObjectName(QStringLiteral("surveyNameField"));
    name_->setText(input_.name);
    connect(name_, &TLTextInput::textChanged, this, [this](const QString &text) {
        input_.name = text;
        emit edited();
    });
    type_ = new QComboBox;
    type_->setObjectName(QStringLiteral("surveyTypeMenu"));
    type_->setAccessibleName(BoardText::tr("Type"));
    for (const QString &type : SurveyRules::types())
        type_->addItem(plainMenuText(BoardVocabulary::surveyTypeTitle(type)), type);
    // A type the menu does not list is kept, shown as its code.
    if (type_->findData(input_.type) < 0)
        type_->addItem(plainMenuText(BoardVocabulary::surveyTypeTitle(input_.type)), input_.type);
    // The entry added above for an unlisted type means `findData` finds a row here. Without it the
    // result would be -1, which leaves a combo box with nothing selected.
    type_->setCurrentIndex(type_->findData(input_.type));
    // `activated` fires only when the user picks an entry, not on `setCurrentIndex`. The stored
    // code is read from the item's data, because the visible title is a translated text.
    connect(type_, &QComboBox::activated, this, [this](int index) {
        input_.type = type_->itemData(index).toString();
        emit edited();
    });
    column->addWidget(pair(new TLFormField(BoardText::tr("Name"), name_),
        new TLFormField(BoardText::tr("Type"), type_), style.rowSpacing, style.typeWidth));

    question_ = new TLTextInput(BoardText::tr("How did we do?"));
    question_->setObjectName(QStringLiteral("surveyQuestionField"));
    question_->setText(input_.question);
    connect(question_, &TLTextInput::textChanged, this, [this](const QString &text) {
        input_.question = text;
        emit edited();
    });
    column->addWidget(new TLFormField(BoardText::tr("Question"), question_));

    followUp_ = new TLTextInput(BoardText::tr("What could we do better?"));
    followUp_->setObjectName(QStringLiteral("surveyFollowUpField"));
    // An absent follow-up is shown as an empty field. Edits go back through
    // `FormRules::optionalEdit`, since the input holds an optional here and not a plain string;
    // the page pattern below works the same way.
    followUp_->setText(input_.followUp.value_or(QString()));
    connect(followUp_, &TLTextInput::textChanged, this, [this](const QString &text) {
        input_.followUp = FormRules::optionalEdit(text);
        emit edited();
    });
    pattern_ = new TLTextInput(QStringLiteral("/pricing*"));
    pattern_->setObjectName(QStringLiteral("surveyPatternField"));
    pattern_->setText(input_.urlPattern.value_or(QString()));
    connect(pattern_, &TLTextInput::textChanged, this, [this](const QString &text) {
        input_.urlPattern = FormRules::optionalEdit(text);
        emit edited();
    });
    column->addWidget(pair(new TLFormField(BoardText::tr("Follow-up (optional)"), followUp_),
        new TLFormField(BoardText::tr("Only on pages matching (optional)"), pattern_),
        style.rowSpacing));

    auto *extra = new QWidget;
    auto *extraColumn = new QVBoxLayout(extra);
    extraColumn->setContentsMargins(0, 0, 0, 0);
    extraColumn->setSpacing(style.questionsSpacing);
    // The question blocks get a container of their own beside the add button. `rebuildQuestions`
    // clears the whole `questions_` layout, so a button placed in that layout would be cleared
    // away with the blocks.
    auto *blocks = new QWidget(extra);
    questions_ = new QVBoxLayout(blocks);
    questions_->setContentsMargins(0, 0, 0, 0);
    questions_->setSpacing(style.questionsSpacing);
    extraColumn->addWidget(blocks);
    add_ = new TLButton(BoardText::tr("Add question"), {TLButtonStyle::Kind::secondary}, extra);
    add_->setObjectName(QStringLiteral("addQuestion"));
    add_->setSymbol("plus"_sym);
    connect(add_, &QAbstractButton::clicked, this, &TLScrollFields::addQuestion);
    extraColumn->addWidget(add_, 0, Qt::AlignLeft);
    // The label names the questions as a group; "Add question" keeps its own title.
    TLAccessible::setRole(extra, QAccessible::Grouping);
    auto *extraRow = new TLFormField(
        BoardText::tr("Extra questions (makes this a form on its own page)"), extra);
    // As tall as its questions need, also where its label wraps.
    extraRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->addWidget(extraRow);
    // The stretch takes the height left over when the form is shorter than the sheet, so the
    // fields stay together at the top.
    column->addStretch(1);

    auto *scroll = new TLScroll(content, this);
    scroll->setObjectName(QStringLiteral("surveyFieldsScroll"));
    outer->addWidget(scroll);
    // Has to come after `questions_` is created, because the rebuild clears and fills that layout.
    // It builds the blocks for the questions the survey already has.
    rebuildQuestions();
}

QList<TLTextInput *> TLScrollFields::promptFields() const
{
    // This list and the three below follow `blocks_`, which is filled in question order, so the
    // same index in each of them refers to the same question.
    QList<TLTextInput *> out;
    for (const Block &block : blocks_)
        out.append(block.prompt);
    return out;
}

QList<QComboBox *> TLScrollFields::kindMenus() const
{
    QList<QComboBox *> out;
    for (const Block &block : blocks_)
        out.append(block.kind);
    return out;
}

QList<TLTextInput *> TLScrollFields::optionsFields() const
{
    QList<TLTextInput *> out;
    for (const Block &block : blocks_)
        out.append(block.options);
    return out;
}

QList<QAbstractButton *> TLScrollFields::removeButtons() const
{
    QList<QAbstractButton *> out;
    for (const Block &block : blocks_)
        out.append(block.remove);
    return out;
}

void TLScrollFields::addQuestion()
{
    // The editor never sets `required`; a new question has no options.
    input_.questions.append(
        SurveyQuestion{QString(), QStringLiteral("text"), std::nullopt, std::nullopt});
    // The rebuild must come before the focus call, because the new question's prompt field does
    // not exist until then. With two questions present, the new one has index 2, its block is
    // named "questionBlock-2" and it is announced as "Question 3".
    rebuildQuestions();
    if (!blocks_.isEmpty())
        blocks_.last().prompt->edit()->setFocus();
    emit edited();
}

void TLScrollFields::removeQuestion(qsizetype index)
{
    // An index outside the list does nothing: no rebuild, no announcement and no `edited`.
    if (index < 0 || index >= input_.questions.size())
        return;
    // The text is copied before the removal because the announcement below still needs it. A
    // prompt of spaces only counts as empty and gets the general wording.
    const QString prompt = input_.questions.at(index).prompt.trimmed();
    input_.questions.removeAt(index);
    rebuildQuestions();
    // The button that was pressed goes with its block, so keyboard focus is moved to a control
    // that survives the rebuild.
    add_->setFocus();
    // The block going is all a sighted person sees.
    TLAccessible::announceInWindow(this,
        prompt.isEmpty() ? BoardText::tr("Question removed")
                         : BoardText::tr("Removed \u201C%1\u201D").arg(prompt));
    emit edited();
}

void TLScrollFields::rebuildQuestions()
{
    // The widgets and the pointers to them in `blocks_` are dropped together, so the accessors do
    // not hand out fields of cleared blocks. All blocks are made anew because their handlers hold
    // a fixed index: after removing index 1 of three, the former third question is bound to 1 and
    // named "Question 2".
    tlClearLayout(questions_);
    blocks_.clear();
    const SurveyStyle::Editor &style = SurveyStyle::editor;
    for (qsizetype i = 0; i < input_.questions.size(); ++i) {
        const SurveyQuestion &question = input_.questions.at(i);
        auto *block = new QWidget;
        block->setObjectName(QStringLiteral("questionBlock-%1").arg(i));
        // A named group: each question's fields and "Remove question" are told apart by it.
        block->setAccessibleName(BoardText::tr("Question %1").arg(i + 1));
        TLAccessible::setRole(block, QAccessible::Grouping);
        auto *blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(style.questionSpacing);
        auto *row = new QHBoxLayout;
        row->setSpacing(style.questionSpacing);
        auto *prompt = new TLTextInput(BoardText::tr("Your question"), block);
        prompt->setObjectName(QStringLiteral("questionPrompt"));
        prompt->edit()->setAccessibleName(BoardText::tr("Your question"));
        prompt->setText(question.prompt);
        row->addWidget(prompt, 1);
        auto *kind = new QComboBox(block);
        kind->setObjectName(QStringLiteral("questionKind"));
        kind->setAccessibleName(BoardText::tr("Answer"));
        kind->setMinimumWidth(style.kindWidth);
        for (const QString &code : SurveyRules::kinds())
            kind->addItem(plainMenuText(SurveyRules::kindTitle(code)), code);
        // A kind the menu does not list gets an entry of its own, so opening and saving a survey
        // does not change it and the menu is not left blank.
        if (kind->findData(question.kind) < 0)
            kind->addItem(plainMenuText(SurveyRules::kindTitle(question.kind)), question.kind);
        kind->setCurrentIndex(kind->findData(question.kind));
        row->addWidget(kind);
        auto *remove = new RemoveButton(block);
        remove->setObjectName(QStringLiteral("removeQuestion"));
        remove->setAccessibleName(BoardText::tr("Remove question"));
        row->addWidget(remove);
        blockColumn->addLayout(row);
        auto *options = new TLTextInput(BoardText::tr("Options, comma separated"), block);
        options->setObjectName(QStringLiteral("questionOptions"));
        options->edit()->setAccessibleName(BoardText::tr("Options, comma separated"));
        options->setText(SurveyRules::optionsText(question.options));
        // The field is filled even when it is hidden, so switching a question to "choice" brings
        // back the options it already had.
        options->setVisible(question.kind == u"choice");
        blockColumn->addWidget(options);
        questions_->addWidget(block);

        // Positions are read when an edit happens: a removal rebuilds every block.
        connect(prompt, &TLTextInput::textChanged, this, [this, i](const QString &text) {
            input_.questions[i].prompt = text;
            emit edited();
        });
        connect(kind, &QComboBox::activated, this, [this, i, kind, options](int index) {
            input_.questions[i].kind = kind->itemData(index).toString();
            // Options stay when the kind changes; they are only hidden.
            options->setVisible(input_.questions[i].kind == u"choice");
            emit edited();
        });
        connect(remove, &QAbstractButton::clicked, this, [this, i] { removeQuestion(i); });
        connect(options, &TLTextInput::textChanged, this, [this, i](const QString &text) {
            input_.questions[i].options = SurveyRules::parseOptions(text);
            emit edited();
        });
        // Rewritten only when the field is left, so "Red," stays while a second option is typed.
        connect(options->edit(), &QLineEdit::editingFinished, this, [this, i, options] {
            const QString shown = SurveyRules::optionsText(input_.questions[i].options);
            if (options->text() != shown)
                options->setText(shown);
        });
        // The order must match the members of `Block`. `prompt` and `options` have the same type,
        // so swapping them would compile without complaint.
        blocks_.append({prompt, kind, remove, options});
    }
}

// --- Sheet ----------------------------------------------------------------------------------

SurveyEditor::SurveyEditor(GrowStore &store, AppRouter &router, std::optional<SurveyFull> survey,
    Done done, QWidget *parent)
    : GrowSheet("list.clipboard"_sym,
        survey ? BoardText::tr("Edit survey") : BoardText::tr("New survey"),
        BoardText::tr("It reaches customers only while it is live."), BoardText::tr("Save survey"),
        parent),
      store_(&store),
      router_(&router),
      survey_(std::move(survey)),
      done_(std::move(done))
{
    // The base class was built before the members, so its title could still test `survey`. By now
    // that parameter has been moved from, and `survey_` is the one to read.
    setObjectName(QStringLiteral("surveyEditor"));
    const SurveyStyle::Editor &style = SurveyStyle::editor;
    resize(style.idealWidth, style.idealHeight);
    // Must run before the fields are made, since they read `input_` in their constructor. For a
    // new survey `input_` keeps its default values.
    if (survey_)
        input_ = SurveyRules::inputFrom(*survey_);
    fields_ = new TLScrollFields(input_);
    connect(fields_, &TLScrollFields::edited, this, [this] {
        setFormError(std::nullopt);
        setCanSave(SurveyRules::canSave(input_));
    });
    setContent(fields_);
    SheetBody::fill(fields_);
    // At least the sheet's own size; more where a larger text size needs it.
    const int needed = std::max(heightForWidth(style.minWidth), minimumSizeHint().height());
    setMinimumSize(style.minWidth, std::max(style.minHeight, needed));
    // A survey made or changed unseen is no failure to try again blindly.
    setUnknownOutcomeText(survey_
            ? BoardText::tr("No answer from the service: the changes may have been saved. Check "
                            "the survey before saving again.")
            : BoardText::tr("The survey may have been created. Check the surveys listed before "
                            "creating it again."));
    connect(this, &GrowSheet::saveRequested, this, &SurveyEditor::save);
    deleteOnceClosed();
    // `edited` has not fired yet, so the button's first state is set here by the same rule that
    // later edits use.
    setCanSave(SurveyRules::canSave(input_));
}

void SurveyEditor::save()
{
    // `save` is public and can be called without the button, so the rule is checked again. A call
    // while a write is running is dropped, which keeps one press from becoming two writes.
    if (!SurveyRules::canSave(input_) || writeState()->isBusy())
        return;
    // Sent exactly as typed: an extra question without its text too, which the service judges.
    const std::optional<AnyID> id = survey_ ? std::optional(survey_->id) : std::nullopt;
    // The step captures copies of the id and the input, so typing after the press does not alter
    // what is being sent, and it does not capture the sheet. The second step reaches the sheet
    // only through a `QPointer`, which turns null once the sheet is deleted.
    WriteState::Step work = [store = store_, router = router_, id, input = input_](
                                stores::Tell told) { return send(store, router, id, input, told); };
    WriteState::Work then
        = [self = QPointer<GrowSheet>(this), done = done_] { return finishSave(self, done); };
    tl::launch(this)(writeState()->run(std::move(work), std::move(then)), "survey save");
}

// Static, so it cannot touch the sheet's members. The parameters are taken by value because a
// coroutine keeps its own copies of those across a suspension, where references could dangle. A
// failure is returned for the write state to handle; `nullopt` means there is none.
QCoro::Task<std::optional<stores::WriteFailure>> SurveyEditor::send(QPointer<GrowStore> store,
    QPointer<AppRouter> router, std::optional<AnyID> id, SurveyInput input, stores::Tell told)
{
    if (!store)
        co_return std::nullopt;
    QCoro::Task<GrowStore::Saved> saving = store->saveSurvey(id, std::move(input), std::move(told));
    const GrowStore::Saved saved = co_await std::move(saving);
    // Returning here leaves the router alone, so a failed save does not change which survey is
    // selected.
    if (!saved.made())
        co_return saved.failure;
    // A new record, as the service told it or as the list read again showed it, becomes the
    // section's selection.
    const std::optional<AnyID> made = saved.value ? *saved.value : saved.record;
    // The id in `value` is preferred and `record` is used only when `value` is not set; without an
    // id the selection stays. The router is tested after the wait because it may have been
    // destroyed meanwhile.
    if (made && router)
        router->setSurveyId(made->value);
    co_return std::nullopt;
}

} // namespace tolvane
