#include "app/design/form_field.h"

#include "app/design/field_text.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/text_size_root.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace tolvane {

namespace {

constexpr TLType formLabelType{13, QFont::DemiBold};
constexpr TLType formFieldType{14};
constexpr int formLabelGap = 7;
constexpr QMargins formInputPadding{TLSpace::s12, 0, TLSpace::s12, 0};
constexpr QMargins formAreaPadding = TLInsets::all(TLSpace::s8);

// A value from the service may be any length, and a line edit cuts its text at 32,767
// characters unless told otherwise: a longer value was cut as it came in, its page counted as
// changed before anyone typed, and a save sent what was left. A field holds its value whole.
void holdWhole(QLineEdit *edit)
{
    edit->setMaxLength(std::numeric_limits<int>::max());
}

} // namespace

TLFormField::TLFormField(const QString &label, QWidget *content, QWidget *field, QWidget *parent)
    : QWidget(parent), content_(content)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(formLabelGap);
    label_ = new TLLabel(label, TLFont::of(formLabelType), TL::textSecondary, this);
    label_->setWordWrap(true);
    column->addWidget(label_);
    column->addWidget(content);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    QWidget *named = field ? field : content;
    if (auto *input = qobject_cast<TLTextInput *>(named))
        named = input->edit();
    else if (auto *area = qobject_cast<TLTextArea *>(named))
        named = area->editor();
    if (named->accessibleName().isEmpty())
        named->setAccessibleName(label);
    label_->setBuddy(named);
}

TLTextInput::TLTextInput(const QString &prompt, QWidget *parent)
    : FieldFrame(new QLineEdit, formInputPadding, parent)
{
    edit_ = static_cast<QLineEdit *>(focusProxy());
    edit_->setFrame(false);
    holdWhole(edit_);
    TLFont::set(edit_, TLFont::of(formFieldType));
    edit_->setPlaceholderText(prompt);
    TLTextSizeRoot::follow(this,
        [this] { setFixedHeight(std::max(TLControl::heightLarge, edit_->sizeHint().height())); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(edit_, &QLineEdit::textChanged, this, &TLTextInput::textChanged);
}

QString TLTextInput::text() const
{
    return edit_->text();
}

void TLTextInput::setText(const QString &text)
{
    edit_->setText(text);
}

TLTextArea::TLTextArea(int minHeight, QWidget *parent)
    : FieldFrame(new QPlainTextEdit, formAreaPadding, parent)
{
    editor_ = static_cast<QPlainTextEdit *>(focusProxy());
    editor_->setFrameShape(QFrame::NoFrame);
    TLFont::set(editor_, TLFont::of(formFieldType));
    editor_->setTabChangesFocus(true);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->document()->setDocumentMargin(0);
    // The text wraps at the field's width: there is never anything to scroll sideways.
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tlWrapLongWordsAnywhere(editor_);
    setMinimumHeight(minHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(editor_, &QPlainTextEdit::textChanged, this, &TLTextArea::textChanged);
}

QString TLTextArea::text() const
{
    return tlFieldText(editor_);
}

void TLTextArea::setText(const QString &text)
{
    tlFillField(editor_, text);
}

// --- Labelled field and editor ---------------------------------------------------------------

namespace {

// The labelled fields' own steps.
constexpr TLType labelledCaption = TLText::body.withWeight(QFont::Medium);
constexpr TLType labelledInput = TLText::bodyLarge;
constexpr TLType labelledHelp = TLText::meta;
constexpr int labelledGap = TLSpace::s6;
constexpr int labelledEditorPadding = TLSpace::s8;
// An editor given no greatest height grows to this many lines and scrolls past them: its height
// is the height of its whole text laid out, and a text of thousands of lines would be laid out
// whole at every width its page passes through (and make a page thousands of lines long).
constexpr int labelledEditorMostLines = 20;

TLLabel *labelledText(const QString &text, const TLType &type, const TLColor &color)
{
    auto *label = new TLLabel(text, TLFont::of(type), color);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TLLabelledField::TLLabelledField(const QString &label, const QString &prompt,
    const std::optional<QString> &help, bool monospaced, QWidget *parent)
    : QWidget(parent)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(labelledGap);
    TLLabel *caption = labelledText(label, labelledCaption, TL::textBody);
    caption->setObjectName(QStringLiteral("fieldLabel"));
    stack->addWidget(caption);
    // Without a label the prompt alone says what the field holds.
    if (label.isEmpty())
        caption->hide();

    input_ = new QLineEdit;
    input_->setObjectName(QStringLiteral("fieldInput"));
    // Borderless: the well is drawn by the frame around it.
    input_->setFrame(false);
    holdWhole(input_);
    TLFont::set(input_,
        TLFont::font(labelledInput.size, labelledInput.weight,
            monospaced ? TLFont::Design::monospaced : TLFont::Design::standard));
    input_->setPlaceholderText(prompt);
    input_->setAccessibleName(label.isEmpty() ? prompt : label);
    caption->setBuddy(input_);
    well_ = new FieldFrame(input_, QMargins(TLSpace::padX::md, 0, TLSpace::padX::md, 0));
    well_->setFixedHeight(TLControl::heightLarge);
    stack->addWidget(well_);
    if (help) {
        help_ = labelledText(*help, labelledHelp, TL::textTertiary);
        help_->setObjectName(QStringLiteral("fieldHelp"));
        stack->addWidget(help_);
    }
    connect(input_, &QLineEdit::textEdited, this, &TLLabelledField::edited);
    input_->installEventFilter(this);
}

QString TLLabelledField::text() const
{
    return held_ ? *held_ : input_->text();
}

void TLLabelledField::setText(const QString &text)
{
    if (text.size() <= TLBoundedText::maxChars) {
        held_.reset();
        input_->setText(text);
        return;
    }
    held_ = text;
    input_->setText(TLBoundedText::prefix(text, TLBoundedText::maxChars));
    input_->setCursorPosition(0);
}

void TLLabelledField::takeUp()
{
    if (!held_)
        return;
    const QString whole = *std::exchange(held_, std::nullopt);
    input_->setText(whole);
    input_->setCursorPosition(0);
}

bool TLLabelledField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == input_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::ContextMenu:
            takeUp();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TLLabelledEditor::TLLabelledEditor(const QString &label, int minHeight,
    std::optional<int> maxHeight, const std::optional<QString> &help, QWidget *parent)
    : QWidget(parent)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(labelledGap);
    TLLabel *caption = labelledText(label, labelledCaption, TL::textBody);
    caption->setObjectName(QStringLiteral("fieldLabel"));
    stack->addWidget(caption);

    const TLScaledFont font = TLFont::of(labelledInput);
    const int padding = labelledEditorPadding;
    // The editor grows with its text; the well bounds it between the two heights, and the text
    // scrolls once it passes the greatest.
    const int lineHeight = std::max(1, QFontMetrics(font).lineSpacing());
    const int maxLines = maxHeight
        ? std::max(1, (*maxHeight - 2 * padding) / lineHeight)
        : std::max(labelledEditorMostLines, (minHeight - 2 * padding) / lineHeight);
    editor_ = new GrowingTextEdit(1, maxLines, font);
    editor_->setObjectName(QStringLiteral("editorInput"));
    editor_->setAccessibleName(label);
    editor_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    caption->setBuddy(editor_);
    well_ = new FieldFrame(editor_, TLInsets::all(padding));
    well_->setMinimumHeight(minHeight);
    if (maxHeight)
        well_->setMaximumHeight(std::max(minHeight, *maxHeight));
    stack->addWidget(well_);
    if (help) {
        TLLabel *hint = labelledText(*help, labelledHelp, TL::textTertiary);
        hint->setObjectName(QStringLiteral("fieldHelp"));
        stack->addWidget(hint);
    }
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            emit edited(tlFieldText(editor_));
    });
}

QString TLLabelledEditor::text() const
{
    return tlFieldText(editor_);
}

void TLLabelledEditor::setText(const QString &text)
{
    filling_ = true;
    editor_->setText(text);
    filling_ = false;
}

QPlainTextEdit *TLLabelledEditor::editor() const
{
    return editor_;
}

} // namespace tolvane
