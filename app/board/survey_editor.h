#pragma once

// The sheet in which a survey is created or edited: name, type, question, an optional follow-up
// and page pattern, and extra questions that make it a form on its own page. Saving sends the
// form exactly as typed, selects a new survey, reloads the board's surveys, awaits the opener's
// `done` (the survey page's reload) and closes. A failure stays in the sheet with everything
// typed. Cancel closes at once; a save already started still runs to its end, and touches the
// sheet only while it lives.

#include "app/board/board_kit.h"
#include "client/board/surveys.h"
#include "core/stores/store_support.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class GrowStore;
class TLButton;
class TLTextInput;

// The editor's form over a `SurveyInput` it does not own. It is the survey's own arrangement of
// the design's field kit (`TLFormField`, `TLTextInput`, `TLScroll`), not a kit piece: every label,
// well and focus ring comes from the kit, so nothing here has to be kept right a second time.
// The options field of a choice question parses every edit into the options, and shows them
// joined again only when loaded and when it loses focus, so a comma can be typed.
class TLScrollFields : public QWidget {
    Q_OBJECT
public:
    TLScrollFields(SurveyInput &input, QWidget *parent = nullptr);

    TLTextInput *nameField() const { return name_; }
    QComboBox *typeMenu() const { return type_; }
    TLTextInput *questionField() const { return question_; }
    TLTextInput *followUpField() const { return followUp_; }
    TLTextInput *patternField() const { return pattern_; }
    TLButton *addQuestionButton() const { return add_; }
    // The blocks' fields, in question order.
    QList<TLTextInput *> promptFields() const;
    QList<QComboBox *> kindMenus() const;
    QList<TLTextInput *> optionsFields() const;
    QList<QAbstractButton *> removeButtons() const;

    void addQuestion();
    void removeQuestion(qsizetype index);

signals:
    void edited();

private:
    struct Block {
        TLTextInput *prompt;
        QComboBox *kind;
        QAbstractButton *remove;
        TLTextInput *options;
    };
    void rebuildQuestions();

    SurveyInput &input_;
    TLTextInput *name_;
    QComboBox *type_;
    TLTextInput *question_;
    TLTextInput *followUp_;
    TLTextInput *pattern_;
    TLButton *add_;
    QVBoxLayout *questions_;
    QList<Block> blocks_;
};

class SurveyEditor : public GrowSheet {
    Q_OBJECT
public:
    SurveyEditor(GrowStore &store, AppRouter &router, std::optional<SurveyFull> survey, Done done,
        QWidget *parent);

    const SurveyInput &input() const { return input_; }
    TLScrollFields *fields() const { return fields_; }

    void save();

private:
    static QCoro::Task<std::optional<stores::WriteFailure>> send(QPointer<GrowStore> store,
        QPointer<AppRouter> router, std::optional<AnyID> id, SurveyInput input, stores::Tell told);

    QPointer<GrowStore> store_;
    QPointer<AppRouter> router_;
    std::optional<SurveyFull> survey_;
    Done done_;
    SurveyInput input_;
    TLScrollFields *fields_;
};

} // namespace tolvane
