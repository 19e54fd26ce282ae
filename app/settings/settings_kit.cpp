/*
 * Builds the widgets a settings page is made of: a scrolled column with an optional heading,
 * titled cards, switch and value rows, and the bar that saves. A page adds cards to its frame and
 * rows to its cards, and the layouts make each added widget a child of the one that holds it.
 * Switches pass the user's clicks outward and take values from the page without answering back.
 * The save bar decides nothing by itself: each change of the write state, the dirty flag or the
 * unsure words runs one function that works out the button, the focus and the status line again.
 */
#include "app/settings/settings_kit.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/field_well.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/into_view.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/scroll.h"
#include "app/design/stack_row.h"
#include "app/design/symbol_view.h"
#include "app/settings/settings_rules.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_text.h"

#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShortcut>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <climits>

namespace tolvane {

using namespace literals;

namespace {

// A disabled switch is drawn whole at this opacity, as a disabled button is.

TLLabel *settingsWrapped(const QString &text, const TLScaledFont &font, const TLColor &color)
{
    // Left and top suit running text; a caller that needs another alignment sets it afterwards, as
    // SettingsValue does for its right-aligned value.
    auto *label = new TLLabel(text, font, color);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

TLScaledFont settingsCaptionFont()
{
    const SettingsStyle::Card &style = SettingsStyle::card;
    TLScaledFont font = TLFont::font(style.captionSize, QFont::DemiBold);
    // Absolute spacing adds a fixed distance between letters, where percentage spacing would grow
    // with the letters' own widths.
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.captionTracking);
    return font;
}

} // namespace

// --- Frames -----------------------------------------------------------------------------------

SettingsFrame::SettingsFrame(QWidget *parent) : QWidget(parent)
{
    const SettingsStyle::Page &style = SettingsStyle::page;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("settingsPageColumn"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(style.horizontal, style.vertical, style.horizontal, style.vertical);
    row->setSpacing(0);
    column_ = new QWidget;
    column_->setMaximumWidth(style.maxWidth);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(style.spacing);
    // The blocks have a column of their own inside the outer one. This lets setHeading insert at
    // position 0 without counting blocks, and keeps the gap under the heading (spacing) apart from
    // the gap between blocks (contentSpacing).
    auto *body = new QWidget;
    content_ = new QVBoxLayout(body);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(style.contentSpacing);
    columnLayout_->addWidget(body);
    // At the leading edge: on a wide pane the column keeps its width and does not centre.
    row->addWidget(column_, 1);
    // Takes the width left over once the column has reached its maximum; with a stretch of 0 it
    // claims nothing while the column can still grow.
    row->addStretch(0);

    scroll_ = new TLScroll(page);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(scroll_);
}

void SettingsFrame::setHeading(const QString &title, const std::optional<QString> &intro)
{
    // Each call inserts another heading at the top and points title_ at the new one, without
    // removing an earlier one. The constructors below call it once at most.
    const SettingsStyle::Page &style = SettingsStyle::page;
    auto *heading = new QWidget;
    heading->setObjectName(QStringLiteral("settingsHeading"));
    auto *stack = new QVBoxLayout(heading);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(style.headingSpacing);
    title_
        = settingsWrapped(title, TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary);
    title_->setObjectName(QStringLiteral("settingsTitle"));
    TLAccessible::setRole(title_, QAccessible::Heading);
    stack->addWidget(title_);
    if (intro) {
        auto *paragraph = settingsWrapped(*intro, TLFont::font(style.introSize), TL::textSecondary);
        paragraph->setObjectName(QStringLiteral("settingsIntro"));
        stack->addWidget(paragraph);
    }
    columnLayout_->insertWidget(0, heading);
}

void SettingsFrame::add(QWidget *block)
{
    // Blocks stand in the order they are added, under the heading even when the heading is set
    // later.
    content_->addWidget(block);
}

void SettingsFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is resolved against this widget on each paint, so no resolved value is kept that
    // could go out of date.
    painter.fillRect(rect(), TL::paneBackground.resolve(this));
}

SettingsScreen::SettingsScreen(
    const QString &title, const std::optional<QString> &intro, QWidget *parent)
    : SettingsFrame(parent)
{
    setHeading(title, intro);
}

SettingsForm::SettingsForm(
    const std::optional<QString> &settingsTitle, bool showsTitle, QWidget *parent)
    : SettingsFrame(parent)
{
    // Both are needed: a form asked to show its title still has no heading when the title is none,
    // as in an environment outside the host.
    if (showsTitle && settingsTitle)
        setHeading(*settingsTitle, std::nullopt);
}

// --- Card -------------------------------------------------------------------------------------

SettingsCard::SettingsCard(
    const std::optional<QString> &title, const std::optional<QString> &footer, QWidget *parent)
    : QWidget(parent), title_(title.value_or(QString()))
{
    const SettingsStyle::Card &style = SettingsStyle::card;
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(style.spacing);
    // The test is whether a title was given, not whether it has text. Without one, caption_ is not
    // built, the card is not a named group, and title_ is empty.
    if (title) {
        // Only the shown text is in capitals; the caption is read as written.
        caption_ = settingsWrapped(title->toUpper(), settingsCaptionFont(), TL::textSecondary);
        caption_->setObjectName(QStringLiteral("settingsCardCaption"));
        caption_->setAccessibleName(*title);
        TLAccessible::setRole(caption_, QAccessible::Heading);
        stack->addWidget(caption_);
        // A named group: a screen reader says the title as the focus enters, so a switch of one
        // card is told from the same switch of another ("New ticket" to you or to everyone).
        setAccessibleName(*title);
        TLAccessible::setRole(this, QAccessible::Grouping);
    }
    auto *card = new TLCard(TL::surface, style.radius);
    card->setObjectName(QStringLiteral("settingsCard"));
    box_ = card;
    rows_ = new QVBoxLayout(card);
    rows_->setContentsMargins(TLInsets::all(style.padding));
    rows_->setSpacing(style.rowSpacing);
    stack->addWidget(card);
    // The footer goes into the outer stack, below the drawn box, so rows added later stay above
    // it.
    if (footer) {
        footer_ = settingsWrapped(*footer, TLFont::font(style.footerSize), TL::textTertiary);
        footer_->setObjectName(QStringLiteral("settingsCardFooter"));
        stack->addWidget(footer_);
    }
}

void SettingsCard::add(QWidget *row)
{
    rows_->addWidget(row);
}

// --- Switches ---------------------------------------------------------------------------------

QWidget *SettingsSwitchStyle::labelled(
    const QString &label, SettingsSwitch *control, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(SettingsStyle::toggle.gap);
    auto *text = settingsWrapped(
        label, TLFont::font(SettingsStyle::rows.toggleTitleSize), TL::textPrimary);
    line->addWidget(text, 1);
    // The visible text is a separate widget with no tie to the switch, so the switch needs the
    // same words as its own name for a screen reader.
    control->setAccessibleName(label);
    line->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

SettingsToggle::SettingsToggle(
    const QString &title, const std::optional<QString> &detail, QWidget *parent)
    : QWidget(parent)
{
    const SettingsStyle::Rows &style = SettingsStyle::rows;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style.toggleGap);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(style.toggleLines);
    title_ = settingsWrapped(
        title, TLFont::font(style.toggleTitleSize, QFont::Medium), TL::textPrimary);
    title_->setObjectName(QStringLiteral("toggleTitle"));
    lines->addWidget(title_);
    if (detail) {
        detail_ = settingsWrapped(*detail, TLFont::font(style.toggleDetailSize), TL::textTertiary);
        detail_->setObjectName(QStringLiteral("toggleDetail"));
        lines->addWidget(detail_);
    }
    row->addLayout(lines, 1);
    switch_ = new SettingsSwitch;
    switch_->setObjectName(QStringLiteral("toggleSwitch"));
    switch_->setAccessibleName(title);
    if (detail)
        switch_->setAccessibleDescription(*detail);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    // Only the user's own change is announced: `clicked` is not sent for setChecked.
    connect(switch_, &QAbstractButton::clicked, this, &SettingsToggle::toggled);
}

bool SettingsToggle::isOn() const
{
    return switch_->isChecked();
}

void SettingsToggle::setOn(bool on)
{
    // Because this does not send toggled, a page may set switches from inside its own toggled
    // handler. NotificationsContent::flip does so: it stores the new value and sets every switch
    // again, and no second write starts.
    switch_->setChecked(on);
}

void SettingsToggle::setDisabled(bool disabled)
{
    // Only the switch is disabled, not the whole row. The title is dimmed by hand to match; the
    // detail needs no change, as it is drawn in the tertiary colour from the start.
    switch_->setEnabled(!disabled);
    title_->setColor(disabled ? TL::textTertiary : TL::textPrimary);
}

void SettingsToggle::setDetail(const QString &detail)
{
    // The detail label exists only when the constructor was given one. Otherwise the new text goes
    // to the accessible description alone and no line appears.
    if (detail_)
        detail_->setText(detail);
    switch_->setAccessibleDescription(detail);
}

// --- Value and divider ------------------------------------------------------------------------

SettingsValue::SettingsValue(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent)
{
    const SettingsStyle::Rows &style = SettingsStyle::rows;
    // The value beside its name where the card has room, else under it.
    auto *row = new TLStackRow(this, style.valueGap);
    row->setStackedSpacing(0);
    row->setCentersRow(true);
    auto *name = new TLLabel(label, TLFont::font(style.valueSize), TL::textBody);
    name->setObjectName(QStringLiteral("valueLabel"));
    row->addWidget(name);
    value_ = settingsWrapped(value, TLFont::font(style.valueSize), TL::textPrimary);
    value_->setObjectName(QStringLiteral("valueText"));
    // Replaces the left and top alignment that settingsWrapped gave the label.
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The value is read under its row's name, with the value itself as the description, so that
    // text such as "Connected" is not heard without what it belongs to.
    value_->setAccessibleName(label);
    value_->setAccessibleDescription(value);
    row->addWidget(value_, 1);
}

SettingsDivider::SettingsDivider(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsDivider"));
    setFixedHeight(SettingsStyle::rows.dividerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TL::fillSubtle.resolve(this));
}

// --- Save bar ---------------------------------------------------------------------------------

SettingsSaveBar::SettingsSaveBar(
    WriteState *state, const QString &title, std::function<void()> save, QWidget *parent)
    : QWidget(parent), state_(state), title_(title), save_(std::move(save))
{
    // The state may be null: the bar then has no busy, error or saved status to show and follows
    // the dirty flag alone.
    const SettingsStyle::SaveBar &style = SettingsStyle::saveBar;
    setObjectName(QStringLiteral("settingsSaveBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style.spacing);
    button_ = new TLButton(title, {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    button_->setObjectName(QStringLiteral("saveButton"));
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(button_, 0, Qt::AlignVCenter);

    // Symbol and text share one container, so hiding it removes the whole status at once; its
    // hidden flag also tells statusText and the error handler whether a status is showing.
    status_ = new QWidget;
    status_->setObjectName(QStringLiteral("saveStatus"));
    auto *statusRow = new QHBoxLayout(status_);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(style.symbolGap);
    statusSymbol_
        = new TLSymbolView("exclamationmark.triangle"_sym, style.statusSize, TL::dangerText);
    statusRow->addWidget(statusSymbol_, 0, Qt::AlignTop);
    statusLabel_ = settingsWrapped({}, TLFont::font(style.statusSize), TL::textTertiary);
    statusLabel_->setObjectName(QStringLiteral("saveStatusText"));
    statusRow->addWidget(statusLabel_, 1);
    row->addWidget(status_, 1, Qt::AlignVCenter);
    // The button keeps its size while no status shows.
    row->addStretch(0);

    connect(button_, &QAbstractButton::clicked, this, [this] {
        if (save_)
            save_();
    });
    auto *shortcut = new QShortcut(QKeySequence::Save, this);
    // The shortcut works wherever the focus is in the window. It goes through the button's click,
    // so a save from the keyboard takes the same path as one from the mouse and is refused
    // whenever the button is off.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (button_->isEnabled() && isVisible())
            button_->click();
    });
    TLKeyboard::setAsksRule(shortcut);
    TLKeyboard::setAsksRule(button_);
    if (state_) {
        // The words of a failed save come into view: the bar stands at the page's foot, below
        // whatever the person scrolled up to read.
        connect(state_, &WriteState::errorChanged, this, [this] {
            // Runs first, so the words and the hidden flag are those of the new error before the
            // bar is brought into view. The error is tested as well because a change that clears
            // it can leave "Unsaved changes" showing, which should not scroll the page.
            sync();
            if (!status_->isHidden() && state_ && state_->error())
                TLKeyboard::bringIntoView(this, TLKeyboard::Keys::leftWhereTheyAre);
        });
        connect(state_, &WriteState::busyChanged, this, &SettingsSaveBar::sync);
        connect(state_, &WriteState::savedChanged, this, &SettingsSaveBar::sync);
    }
    // The state can already be busy or hold a result when the bar is built, and no signal would
    // come for that.
    sync();
}

void SettingsSaveBar::setUnsureWords(WriteState::UnsureWords words)
{
    unsureWords_ = std::move(words);
    // A failure already on show is worded again with the new function.
    sync();
}

void SettingsSaveBar::setDirty(bool dirty)
{
    // An unchanged flag stops here, so a page may call this on every edit without sending a
    // standing error through the announcement in sync each time.
    if (dirty_ == dirty)
        return;
    dirty_ = dirty;
    sync();
}

QString SettingsSaveBar::statusText() const
{
    // Asks whether the status was hidden explicitly, not whether it is on screen, so the text is
    // also returned while the page itself is not shown.
    return status_->isHidden() ? QString() : statusLabel_->text();
}

// Works everything out from the current state and keeps no memory of the previous call, apart from
// the focus and the "Saved" line, which look at what the widgets show now. It can therefore be
// called after any change, in any order.
void SettingsSaveBar::sync()
{
    using SettingsRules::SaveStatus;
    const SettingsStyle::SaveBar &style = SettingsStyle::saveBar;
    const bool busy = state_ && state_->isBusy();
    std::optional<QString> error;
    if (state_ && state_->error()) {
        // The page's own words are used only when it gave some and the outcome is unknown; a plain
        // failure gets the common text.
        error = unsureWords_ && state_->unsure() ? unsureWords_(*state_->error(), *state_->unsure())
                                                 : SettingsRules::failureText(*state_->error());
    }
    const bool saved = state_ && state_->saved();
    button_->setText(busy ? SettingsText::tr("Saving…") : title_);
    const bool enabled = SettingsRules::saveEnabled(busy, dirty_);
    // The person acted here: while the button is off (saving, then saved) the focus waits on
    // the bar rather than going on to the next control of the window's chain, and goes back to
    // the button when it is on again (a failed save).
    if (!enabled && button_->hasFocus())
        setFocus(Qt::OtherFocusReason);
    // The focus has to leave the button before this line, since Qt moves it along the chain as a
    // focused widget is disabled, and can return only after it, since a disabled widget takes no
    // focus. The bar has the focus only if it was put there, so a person who moved on to another
    // field is not pulled back.
    button_->setEnabled(enabled);
    if (enabled && hasFocus())
        button_->setFocus(Qt::OtherFocusReason);

    // One status is shown at a time. The error case reads *error without a test, so saveStatus
    // must answer error only when it was given one.
    switch (SettingsRules::saveStatus(error, dirty_, saved)) {
    case SaveStatus::error:
        statusSymbol_->setSymbol("exclamationmark.triangle"_sym);
        statusSymbol_->setColor(TL::dangerText);
        statusSymbol_->show();
        // The label is shared by all statuses and "Saved" uses a medium weight, so each case that
        // shows text sets the font and colour again.
        TLFont::set(statusLabel_, TLFont::font(style.statusSize));
        statusLabel_->setColor(TL::dangerText);
        statusLabel_->setText(*error);
        status_->show();
        TLAccessible::announce(statusLabel_, *error);
        break;
    case SaveStatus::unsaved:
        statusSymbol_->hide();
        TLFont::set(statusLabel_, TLFont::font(style.statusSize));
        statusLabel_->setColor(TL::textTertiary);
        statusLabel_->setText(SettingsText::tr("Unsaved changes"));
        // This line is not spoken; the empty text only drops what an earlier failure left to be
        // said.
        TLAccessible::announce(statusLabel_, QString());
        status_->show();
        break;
    case SaveStatus::saved:
        statusSymbol_->setSymbol("checkmark.circle"_sym.filled());
        statusSymbol_->setColor(TL::successText);
        statusSymbol_->show();
        TLFont::set(statusLabel_, TLFont::font(style.statusSize, QFont::Medium));
        statusLabel_->setColor(TL::successText);
        {
            // Said as it appears, once: the line written again with the same status says nothing.
            const QString savedText = SettingsText::tr("Saved");
            // Worked out before the text is set and the status shown, since both would change the
            // answer. Coming from "Unsaved changes" the text differs, so it appears; on a second
            // sync with "Saved" already on screen both tests are false and nothing is said.
            const bool appears = !status_->isVisible() || statusLabel_->text() != savedText;
            statusLabel_->setText(savedText);
            // The failure before it is over: its text is said no more when the line shows again.
            TLAccessible::announce(statusLabel_, QString());
            status_->show();
            if (appears)
                TLAccessible::announceStatus(statusLabel_);
        }
        break;
    case SaveStatus::none:
        // The words go as well as the widget, so an old status is not left in the label for the
        // next one to be compared with.
        statusLabel_->clear();
        status_->hide();
        break;
    }
}

} // namespace tolvane
