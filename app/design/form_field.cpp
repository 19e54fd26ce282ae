#include "app/design/form_field.h"

#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

namespace {

constexpr TLType formLabelType{13, QFont::DemiBold};
constexpr TLType formFieldType{14};
constexpr int formLabelGap = 7;
constexpr QMargins formInputPadding{TLSpace::s12, 0, TLSpace::s12, 0};
constexpr QMargins formAreaPadding = TLInsets::all(TLSpace::s8);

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
    edit_->setFont(TLFont::of(formFieldType));
    edit_->setPlaceholderText(prompt);
    if (!prompt.isEmpty())
        edit_->setAccessibleDescription(prompt);
    setFixedHeight(std::max(TLControl::heightLarge, edit_->sizeHint().height()));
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
    editor_->setFont(TLFont::of(formFieldType));
    editor_->setTabChangesFocus(true);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->document()->setDocumentMargin(0);
    // The text wraps at the field's width: there is never anything to scroll sideways.
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumHeight(minHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(editor_, &QPlainTextEdit::textChanged, this, &TLTextArea::textChanged);
}

QString TLTextArea::text() const
{
    return editor_->toPlainText();
}

void TLTextArea::setText(const QString &text)
{
    editor_->setPlainText(text);
}

} // namespace tolvane
