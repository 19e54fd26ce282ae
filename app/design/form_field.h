#pragma once

// The form's pieces, all on the one field well (field_well.h): a labelled row (`TLFormField`), a
// one-line input with its prompt (`TLTextInput`) and a multi-line one (`TLTextArea`), and the
// labelled fields with an optional help line under them that the settings pages and the fund
// sheet use (`TLLabelledField`, `TLLabelledEditor`). The prompt is the field's placeholder: drawn
// only while the text is empty, a text of spaces included. Every text is plain text.

#include <optional>

#include "app/design/field_well.h"

#include <QtWidgets/QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace tolvane {

class GrowingTextEdit;
class TLLabel;

// The label (13 points, semibold, secondary text) above the content, 7 apart, the row as wide as
// it is given. The label names the content's field for assistive technology when it has no name.
class TLFormField : public QWidget {
    Q_OBJECT
public:
    // Takes `content`. `field` is the control the label names (the content itself when null).
    TLFormField(const QString &label, QWidget *content, QWidget *field = nullptr,
        QWidget *parent = nullptr);

    TLLabel *label() const { return label_; }
    QWidget *content() const { return content_; }

private:
    TLLabel *label_;
    QWidget *content_;
};

// A one-line field, 14 points, 12 inside the well's sides and 36 high (taller only where the text
// size needs it). It has no action of its own on Return: the screen connects `returnPressed` of
// `edit()` where Return means something.
class TLTextInput : public FieldFrame {
    Q_OBJECT
public:
    explicit TLTextInput(const QString &prompt, QWidget *parent = nullptr);

    QLineEdit *edit() const { return edit_; }
    QString text() const;
    void setText(const QString &text);

signals:
    // Every edit, typed or set.
    void textChanged(const QString &text);

private:
    QLineEdit *edit_;
};

// A multi-line field, 14 points, 8 inside the well on every side, at least `minHeight` high and
// growing into the height it is offered. Tab leaves it; it has no prompt.
class TLTextArea : public FieldFrame {
    Q_OBJECT
public:
    explicit TLTextArea(int minHeight, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return editor_; }
    QString text() const;
    void setText(const QString &text);

signals:
    void textChanged();

private:
    QPlainTextEdit *editor_;
};

// A label (13 points, medium) over a one-line field in the well (14 points, 36 high), with an
// optional help line (12 points, tertiary) under it. The label names the field.
//
// A value past TLBoundedText::maxChars is held whole by the field, and its line edit is given
// only its start (more than any width shows, the cursor at its start) until the field is used
// (focus, a press, a key): a line edit shapes its whole text as it takes it and draws every
// glyph of it at each paint, tens of milliseconds for 100,000 characters of marked
// right-to-left words, for a value most pages show and never edit. Used, it holds all of it.
class TLLabelledField : public QWidget {
    Q_OBJECT
public:
    TLLabelledField(const QString &label, const QString &prompt,
        const std::optional<QString> &help = std::nullopt, bool monospaced = false,
        QWidget *parent = nullptr);

    // The whole value, held or in the line edit.
    QString text() const;
    // Shows `text` without announcing it as an edit.
    void setText(const QString &text);
    // Holds only the start of a long value until the field is used (above).
    QLineEdit *lineEdit() const { return input_; }
    FieldFrame *well() const { return well_; }
    TLLabel *helpLabel() const { return help_; }

signals:
    // The user changed the text.
    void edited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Gives the line edit the whole value it was shown the start of.
    void takeUp();

    QLineEdit *input_;
    FieldFrame *well_;
    TLLabel *help_ = nullptr;
    // The value while the line edit shows only its start.
    std::optional<QString> held_;
};

// The same label over a multi-line editor in the well: at least `minHeight` points high, at most
// `maxHeight` (without one, as many lines as `labelledEditorMostLines` or its least height holds),
// growing with its text in between and scrolling past it.
class TLLabelledEditor : public QWidget {
    Q_OBJECT
public:
    TLLabelledEditor(const QString &label, int minHeight,
        std::optional<int> maxHeight = std::nullopt,
        const std::optional<QString> &help = std::nullopt, QWidget *parent = nullptr);

    QString text() const;
    // Shows `text` without announcing it as an edit.
    void setText(const QString &text);
    QPlainTextEdit *editor() const;
    FieldFrame *well() const { return well_; }

signals:
    // The user changed the text.
    void edited(const QString &text);

private:
    GrowingTextEdit *editor_;
    FieldFrame *well_;
    bool filling_ = false;
};

} // namespace tolvane
