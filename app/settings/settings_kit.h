#pragma once

// The settings form kit: every settings page is built from these.
//
// Frames: `SettingsScreen` (a page with its own heading and introduction) and `SettingsForm`
// (a page whose heading is the title the page host hands down, shown on request). Both scroll
// one column, at most 720 points wide, at the pane's leading edge, on the pane's background.
// `SettingsCard` groups rows under an optional caption and above an optional footer. The rows:
// `SettingsField` (one line in the field well, 36 points high), `SettingsEditor` (several lines
// between a least and an optional greatest height), `SettingsToggle`, `SettingsValue` and
// `SettingsDivider`. `SettingsSaveBar` follows a page's `WriteState` and its dirty flag, and
// Ctrl+S presses its button. `SettingsSwitch` is the switch; `SettingsSwitchStyle` lays a label
// beside one.
//
// The kit keeps no state of its own and calls no service: rows show what the page gives them and
// report edits through their signals. Texts given to the kit are shown as plain text.

#include "app/design/form_field.h"
#include "app/design/switch.h"
#include "app/design/write_state.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace tolvane {

class FieldFrame;
class GrowingTextEdit;
class TLButton;
class TLLabel;
class TLScroll;
class TLSymbolView;

// The page column shared by both frames: the heading (when there is one) and the content, in a
// scroll area on the pane's background.
class SettingsFrame : public QWidget {
    Q_OBJECT
public:
    // Adds a block (a card, a row) below the ones added before.
    void add(QWidget *block);
    QVBoxLayout *content() const { return content_; }
    // The column that holds the heading and the content: at most 720 points wide.
    QWidget *column() const { return column_; }
    TLScroll *scroll() const { return scroll_; }
    // The heading's title; null without a heading.
    TLLabel *titleLabel() const { return title_; }

protected:
    explicit SettingsFrame(QWidget *parent);
    // Adds the heading: the title, then the introduction when there is one.
    void setHeading(const QString &title, const std::optional<QString> &intro);
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *column_;
    QVBoxLayout *columnLayout_;
    QVBoxLayout *content_;
    TLScroll *scroll_;
    TLLabel *title_ = nullptr;
};

class SettingsScreen : public SettingsFrame {
    Q_OBJECT
public:
    SettingsScreen(
        const QString &title, const std::optional<QString> &intro, QWidget *parent = nullptr);
};

class SettingsForm : public SettingsFrame {
    Q_OBJECT
public:
    // `settingsTitle` is the title the page host handed the page (SettingsEnvironment::title):
    // the heading when `showsTitle` is set and there is one; otherwise no heading and no gap.
    SettingsForm(
        const std::optional<QString> &settingsTitle, bool showsTitle, QWidget *parent = nullptr);
};

class SettingsCard : public QWidget {
    Q_OBJECT
public:
    // The caption is shown in capitals; the footer wraps under the card.
    explicit SettingsCard(const std::optional<QString> &title = std::nullopt,
        const std::optional<QString> &footer = std::nullopt, QWidget *parent = nullptr);

    void add(QWidget *row);
    // The caption as written (it shows in capitals); empty without one.
    QString title() const { return title_; }
    QVBoxLayout *rows() const { return rows_; }
    QWidget *box() const { return box_; }
    TLLabel *caption() const { return caption_; }
    TLLabel *footer() const { return footer_; }

private:
    QString title_;
    QWidget *box_;
    QVBoxLayout *rows_;
    TLLabel *caption_ = nullptr;
    TLLabel *footer_ = nullptr;
};

// The settings pages' fields are the design system's labelled ones.
using SettingsField = TLLabelledField;
using SettingsEditor = TLLabelledEditor;

// The switch: a track with a round knob, the accent when on. It takes Space and Return, shows
// the focus ring and reads as a check box.
// The settings pages' switch is the design system's.
using SettingsSwitch = TLSwitch;

// A labelled switch: the label takes the free width, the switch sits at the end.
struct SettingsSwitchStyle {
    static QWidget *labelled(
        const QString &label, SettingsSwitch *control, QWidget *parent = nullptr);
};

// A title with an optional explanation under it, and a switch at the end.
class SettingsToggle : public QWidget {
    Q_OBJECT
public:
    SettingsToggle(const QString &title, const std::optional<QString> &detail = std::nullopt,
        QWidget *parent = nullptr);

    bool isOn() const;
    // Moves the switch without announcing it.
    void setOn(bool on);
    // A disabled toggle takes no input; its title is drawn in the muted colour.
    void setDisabled(bool disabled);
    void setDetail(const QString &detail);
    SettingsSwitch *control() const { return switch_; }
    TLLabel *titleLabel() const { return title_; }
    TLLabel *detailLabel() const { return detail_; }

signals:
    // The user moved the switch.
    void toggled(bool on);

private:
    SettingsSwitch *switch_;
    TLLabel *title_;
    TLLabel *detail_ = nullptr;
};

// A read-only value beside its label; the value can be selected and copied.
class SettingsValue : public QWidget {
    Q_OBJECT
public:
    SettingsValue(const QString &label, const QString &value, QWidget *parent = nullptr);

    TLLabel *valueLabel() const { return value_; }

private:
    TLLabel *value_;
};

class SettingsDivider : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The save button and its status. The button reads "Saving…" while the state is busy and is
// enabled only while the page is dirty and no save runs; Ctrl+S presses it while it is enabled.
// The status is the error, else "Unsaved changes" while dirty, else "Saved" after a save.
// Focus on the button stays on the bar while the button is off, and Tab goes on from there.
class SettingsSaveBar : public QWidget {
    Q_OBJECT
public:
    SettingsSaveBar(WriteState *state, const QString &title, std::function<void()> save,
        QWidget *parent = nullptr);

    void setDirty(bool dirty);
    bool isDirty() const { return dirty_; }
    // The page's words for a save whose outcome was unknown, with what the read after it found;
    // the settings' words for a failure otherwise.
    void setUnsureWords(WriteState::UnsureWords words);
    TLButton *button() const { return button_; }
    // The status line's text; empty while none shows.
    QString statusText() const;

private:
    void sync();

    QPointer<WriteState> state_;
    QString title_;
    std::function<void()> save_;
    WriteState::UnsureWords unsureWords_;
    bool dirty_ = false;
    TLButton *button_;
    QWidget *status_;
    TLSymbolView *statusSymbol_;
    TLLabel *statusLabel_;
};

} // namespace tolvane
