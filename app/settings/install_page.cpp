/*
 * Draws the install settings from one loaded configuration and sends each change as a store write
 * of its own. InstallPage is the loader that creates InstallContent; the content builds the cards
 * and hands clicks back to the page, which keeps the typed origin and slug so that a rebuild can
 * restore them. The writes share one WriteState, whose failures are split between two lines: a
 * widget key rotation in doubt beside its button, the others at the foot. Each rotation must first
 * obtain a hold, and its button follows the same busy state across rebuilds.
 */
#include "app/settings/install_page.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/copy_button.h"
#include "app/design/elide.h"
#include "app/design/error_banner.h"
#include "app/design/fit.h"
#include "app/design/font.h"
#include "app/design/into_view.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/link_row.h"
#include "app/design/reveal_sheet.h"
#include "app/design/segmented.h"
#include "app/design/write_error.h"
#include "app/settings/admin_pages.h"
#include "app/settings/admin_style.h"
#include "app/settings/install_rules.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_text.h"
#include "core/stores/settings_stores.h"

#include <algorithm>

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// Aligns each part to the left, so buttons and notes keep their own width. A caller that wants one
// part to fill the column clears that part's alignment afterwards.
QWidget *installColumn(std::initializer_list<QWidget *> parts, int gap)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    for (QWidget *part : parts)
        column->addWidget(part, 0, Qt::AlignLeft);
    return box;
}

} // namespace

// --- CopyValueRow -----------------------------------------------------------------------------

CopyValueRow::CopyValueRow(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent), value_(value), fit_(new TLFit)
{
    // The same row is built twice, on one line and on two, and both versions are handed to fit_ as
    // candidates, the one-line version first.
    const AdminStyle::CopyRow &style = AdminStyle::copyRow;
    // A widget can sit in only one parent, so the label and the button come from lambdas that make
    // a fresh one for each version. They capture by reference, which holds because they are called
    // only inside this constructor.
    const auto makeLabel = [&] {
        auto *title = new TLLabel(label, TLFont::font(AdminStyle::rows.noteSize), TL::textBody);
        title->setObjectName(QStringLiteral("copyLabel"));
        return title;
    };
    const auto makeButton = [&] {
        auto *button = new CopyButton(value, SettingsText::tr("Copy"));
        button->setObjectName(QStringLiteral("copy"));
        // Several of these rows can share a page, so the spoken name includes the label, as in
        // "Copy Widget key", while the visible text stays "Copy".
        button->setAccessibleName(SettingsText::tr("Copy %1").arg(label));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return button;
    };

    auto *oneLine = new QWidget;
    auto *line = new QHBoxLayout(oneLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(makeLabel());
    // The fixed space remains when the stretch after it has shrunk to nothing, so the label and
    // the value keep a minimum distance.
    line->addSpacing(style.flexibleMin);
    line->addStretch(1);
    auto *whole = new TLLabel(value, TLFont::mono(style.valueSize), TL::textPrimary);
    whole->setObjectName(QStringLiteral("copyValue"));
    whole->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A key or an address is one value: a line break the service put in it shows as a space.
    whole->setOneLine(true);
    line->addWidget(whole);
    line->addSpacing(style.partGap);
    line->addWidget(makeButton());
    fit_->addCandidate(oneLine);

    auto *twoLines = new QWidget;
    auto *column = new QVBoxLayout(twoLines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.lineGap);
    // The label and the button above, the value below across the whole width: an address
    // breaks only where the row is narrower than it, not beside a button (at its hyphen).
    auto *above = new QHBoxLayout;
    above->setSpacing(style.partGap);
    // Where even the label and the button are wider than the row, the label wraps.
    TLLabel *wrappingLabel = makeLabel();
    wrappingLabel->setWordWrap(true);
    above->addWidget(wrappingLabel, 1, Qt::AlignVCenter);
    above->addStretch(1);
    above->addWidget(makeButton(), 0, Qt::AlignVCenter);
    column->addLayout(above);
    // Only the displayed text is turned into one line. The accessible name below and the copy
    // button receive the value as it was passed in.
    auto *clamped
        = new ClampedText(tlOneLineText(value), TLFont::mono(style.valueSize), style.valueLines);
    clamped->setObjectName(QStringLiteral("copyValue"));
    clamped->setAccessibleName(value);
    // A long value (a rotated key) is set smaller before it is cut.
    clamped->setShrinksTo(style.valueLeastScale);
    TLElide::allow(clamped);
    column->addWidget(clamped);
    fit_->addCandidate(twoLines);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fit_);
}

// Each version has its own copy button, so the search is limited to the candidate now shown. A
// negative current index becomes 0, the one-line version: max(-1, 0) = 0. Null comes back if there
// is no such candidate.
CopyButton *CopyValueRow::copyButton() const
{
    QWidget *shown = fit_->candidate(std::max(fit_->currentIndex(), 0));
    return shown ? shown->findChild<CopyButton *>() : nullptr;
}

// --- SnippetBox -------------------------------------------------------------------------------

SnippetBox::SnippetBox(const QString &text, QWidget *parent) : QWidget(parent)
{
    // The padding is the layout's margin, so the text stays clear of the rounded background that
    // paintEvent() fills over the whole widget.
    const AdminStyle::Snippet &style = AdminStyle::snippet;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(style.padding, style.padding, style.padding, style.padding);
    auto *label = new TLLabel(text, TLFont::mono(AdminStyle::rows.monoSize), TL::textPrimary);
    label->setObjectName(QStringLiteral("snippetText"));
    // A snippet holds long words (the widget key in it, an address): one longer than the box
    // breaks where the line ends, so it never holds the page wider than its column.
    label->setBreaksWords(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
}

// Paints only the background; the label is a child widget and draws itself on top. The colour is
// resolved at every paint instead of being stored, and antialiasing smooths the rounded corners.
void SnippetBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(
        tlRoundedRect(QRectF(rect()), AdminStyle::snippet.radius), TL::fillSubtle.resolve(this));
}

// --- The content ------------------------------------------------------------------------------

InstallContent::InstallContent(InstallPage *page, const InstallConfig &loaded, QWidget *parent)
    : SettingsForm(page->environment().title, true, parent), page_(page), loaded_(loaded)
{
    setObjectName(QStringLiteral("installContent"));
    // The page's slug is an optional so that "not filled yet" differs from "typed empty". The
    // first content fills it from the record; a content made later for the same page finds it set
    // and keeps the typed text, even "".
    if (!page->boardSlug)
        page->boardSlug = loaded.boardSlug;
    build(loaded);
}

// The new record is stored before anything else, because sync(), at the end of build(), compares
// the typed slug with loaded_.
void InstallContent::setValue(const InstallConfig &loaded)
{
    loaded_ = loaded;
    // Cleared before the blocks go, since sync() and the Return handler test these pointers before
    // using them. build() sets them again.
    add_ = save_ = nullptr;
    // Kept in a local although it is not used by name: the object has to live until build() has
    // finished and goes away when the function returns.
    const std::unique_ptr<AdminRebuild> rebuild = adminClearBlocks(this);
    build(loaded);
}

// Makes the cards and the failure line from top to bottom, and ends with sync(), which needs the
// buttons and the hint made on the way. The initial texts of the origin and slug fields come from
// the page and not from the record, so a rebuild in the middle of typing loses nothing.
void InstallContent::build(const InstallConfig &loaded)
{
    const AdminStyle::Rows &style = AdminStyle::rows;
    InstallPage *page = page_;

    // Widget
    auto *widget = new SettingsCard(SettingsText::tr("Widget"));
    auto *key = new CopyValueRow(SettingsText::tr("Widget key"), loaded.widgetKey);
    key->setObjectName(QStringLiteral("widgetKey"));
    widget->add(key);
    auto *copySnippet = new CopyButton(loaded.scriptSnippet, SettingsText::tr("Copy snippet"));
    copySnippet->setObjectName(QStringLiteral("copySnippet"));
    copySnippet->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *snippet = new SnippetBox(loaded.scriptSnippet);
    snippet->setObjectName(QStringLiteral("scriptSnippet"));
    auto *snippetColumn = installColumn(
        {adminNote(SettingsText::tr("Paste before </body> on your site:"), style.noteSize), snippet,
            copySnippet},
        AdminStyle::snippet.columnGap);
    // installColumn() aligned the box to the left, which would hold it at its preferred width.
    // Clearing the alignment lets the snippet fill the column while the note and the button stay
    // as they are.
    static_cast<QVBoxLayout *>(snippetColumn->layout())->setAlignment(snippet, {});
    widget->add(snippetColumn);

    // Each segment pairs a translated title with a fixed value. The value is what the record is
    // matched against and what setPosition() receives, so translating a title does not change what
    // is sent.
    auto *position = new TLSegmented;
    position->setObjectName(QStringLiteral("position"));
    position->addSegment(SettingsText::tr("Right"), QStringLiteral("right"), "right");
    position->addSegment(SettingsText::tr("Left"), QStringLiteral("left"), "left");
    // An unknown value selects nothing; filling the picker sends nothing.
    position->setCurrentValue(loaded.widgetPosition);
    connect(position, &TLSegmented::chosen, this, [this](const QString &value) {
        if (page_)
            page_->setPosition(value);
    });
    widget->add(adminLabelled(SettingsText::tr("Position"), position));
    auto *theme = new TLSegmented;
    theme->setObjectName(QStringLiteral("theme"));
    theme->addSegment(SettingsText::tr("Light"), QStringLiteral("light"), "light");
    theme->addSegment(SettingsText::tr("Dark"), QStringLiteral("dark"), "dark");
    theme->setCurrentValue(loaded.portalThemeMode);
    connect(theme, &TLSegmented::chosen, this, [this](const QString &value) {
        if (page_)
            page_->setTheme(value);
    });
    widget->add(adminLabelled(SettingsText::tr("Portal theme"), theme));
    auto *rotate = adminButton(SettingsText::tr("Rotate widget key"), "rotateWidgetKey");
    TLAccessible::setWrites(rotate);
    connect(rotate, &QAbstractButton::clicked, this, [this, rotate] {
        if (!page_ || !TLKeyboard::decide(rotate))
            return;
        page_->rotateWidgetKey();
    });
    // One rotation at a time: the button waits while one is written.
    rotate->setEnabled(!page->isRotatingKey());
    // The rotation state belongs to the page and outlives this button, so a rebuild during a
    // rotation starts the new button disabled and this signal enables it later. Using the button
    // as the context ends the connection when the button is destroyed.
    connect(page->keyRotation(), &AdminMinting::busyChanged, rotate, [rotate, alive = page_] {
        if (alive)
            rotate->setEnabled(!alive->isRotatingKey());
    });
    widget->add(adminLine({rotate, nullptr}, 0));
    // A rotation left in doubt is worded here, beside its button offered again: at the form's
    // foot the words would stand a page or more below it, never in view with it.
    const auto rotation = [](const WriteState::Failed &failed) {
        // Both conditions are needed: the failure must come from the widget key rotation and its
        // outcome must be unknown. A rotation that plainly failed does not match and is shown at
        // the foot of the form.
        return failed.offer.control == InstallPage::widgetKeyRotation
            && failed.failure.unsure.has_value();
    };
    auto *rotationDoubt
        = new WriteError(page->state(), settingsWords(page, &InstallPage::failureText), rotation);
    rotationDoubt->setObjectName(QStringLiteral("widgetKeyFailure"));
    // Ties the control named in rotateWidgetKey()'s offer to this button, so the failure line
    // knows which button it speaks about.
    rotationDoubt->offers(InstallPage::widgetKeyRotation, rotate);
    widget->add(rotationDoubt);
    widget->add(
        adminNote(SettingsText::tr("Rotating breaks every site still using the old key until the "
                                   "snippet is updated."),
            style.noteSize));
    add(widget);

    // Allowed origins
    auto *origins = new SettingsCard(SettingsText::tr("Allowed origins"));
    origins->add(adminNote(
        SettingsText::tr("Sites allowed to load the widget. A site not on the list gets a "
                         "silent, dead widget."),
        style.noteSize));
    // One row per allowed origin. With an empty list the card goes straight from the note to the
    // field for a new one.
    for (const QString &origin : loaded.allowedOrigins) {
        auto *text = new TLLabel(origin, TLFont::mono(style.originSize), TL::textPrimary);
        // An origin is one word that may be longer than a narrow row beside its button.
        text->setBreaksWords(true);
        auto *remove = adminButton(SettingsText::tr("Remove"), "remove", true);
        remove->setAccessibleName(SettingsText::tr("Remove %1").arg(origin));
        // The origin is captured as a copy, because the loop variable refers into a record that a
        // later load replaces.
        connect(remove, &QAbstractButton::clicked, this, [this, origin] {
            if (page_)
                page_->removeOrigin(origin);
        });
        auto *row = adminLine({text, nullptr, remove}, style.rowGap);
        row->setObjectName(QStringLiteral("origin"));
        // Rows are registered under the list name "origins", each with its own origin as the key.
        // The field for a new origin is registered as the end of the same list further down, so
        // the two names have to match.
        adminListRow(row, QStringLiteral("origins"), origin, text);
        origins->add(row);
    }
    // Starts with the text the page holds. A rebuild in the middle of typing therefore restores
    // it, while one after a successful add finds it already cleared.
    auto *field = new QLineEdit(page->newOrigin);
    field->setObjectName(QStringLiteral("newOrigin"));
    field->setPlaceholderText(QStringLiteral("https://www.example.com"));
    field->setAccessibleName(SettingsText::tr("Origin to allow"));
    TLFont::set(field, TLFont::font(style.titleSize));
    field->setMinimumHeight(SettingsStyle::rows.fieldHeight);
    // textEdited is sent for the user's own edits and not for setText(). The page is updated
    // before sync(), which reads the origin from there for both the button and the hint.
    connect(field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (page_)
            page_->newOrigin = text;
        sync();
    });
    adminListEnd(field, QStringLiteral("origins"));
    add_ = adminButton(SettingsText::tr("Add"), "addOrigin");
    connect(add_, &QAbstractButton::clicked, this, [this] {
        if (page_)
            page_->addOrigin();
    });
    auto *addRow = new QWidget;
    auto *addLine = new QHBoxLayout(addRow);
    addLine->setContentsMargins(0, 0, 0, 0);
    addLine->setSpacing(style.rowGap);
    addLine->addWidget(field, 1, Qt::AlignVCenter);
    addLine->addWidget(add_, 0, Qt::AlignVCenter);
    origins->add(addRow);
    // Return adds, as the button would; a bare host says why it can't be added.
    connect(field, &QLineEdit::returnPressed, this, [this] {
        if (page_ && add_ && add_->isEnabled())
            page_->addOrigin();
    });
    // The hint is built every time and shown or hidden by sync() as the text changes.
    originHint_
        = adminNote(SettingsText::tr("Write the whole origin, starting with https:// or http://."),
            style.noteSize, TL::textSecondary);
    originHint_->setObjectName(QStringLiteral("originHint"));
    origins->add(originHint_);
    // The sentence is added only when the rules return one for the blocked origins; otherwise the
    // card ends with the hint.
    if (const std::optional<QString> refused
        = InstallRules::refusedSentence(loaded.blockedOrigins)) {
        auto *sentence = adminNote(*refused, style.noteSize, TL::warningText);
        sentence->setObjectName(QStringLiteral("refusedOrigins"));
        origins->add(sentence);
    }
    add(origins);

    // Help centre
    auto *help = new SettingsCard(SettingsText::tr("Help centre"));
    auto *slug = new SettingsField(SettingsText::tr("Board slug"), QString());
    slug->setObjectName(QStringLiteral("boardSlug"));
    // The page's slug was filled when the first content was made. If it is unset all the same, the
    // field shows an empty text.
    slug->setText(page->boardSlug.value_or(QString()));
    connect(slug, &SettingsField::edited, this, [this](const QString &text) {
        if (page_)
            page_->boardSlug = text;
        sync();
    });
    save_ = adminButton(SettingsText::tr("Save"), "saveSlug");
    connect(save_, &QAbstractButton::clicked, this, [this] {
        if (page_)
            page_->saveSlug();
    });
    auto *slugRow = new QWidget;
    auto *slugLine = new QHBoxLayout(slugRow);
    slugLine->setContentsMargins(0, 0, 0, 0);
    slugLine->setSpacing(style.rowGap);
    slugLine->addWidget(slug, 1);
    slugLine->addWidget(save_, 0, Qt::AlignBottom);
    help->add(slugRow);
    auto *board = new LinkRow(loaded.boardUrl, loaded.boardUrl);
    board->setObjectName(QStringLiteral("boardLink"));
    help->add(board);
    auto *copyEmbed = new CopyButton(loaded.embedSnippet, SettingsText::tr("Copy embed"));
    copyEmbed->setObjectName(QStringLiteral("copyEmbed"));
    copyEmbed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The embed code may be cut to a number of lines on screen, but the copy button above was
    // given the full text, so what is copied does not depend on what is visible.
    auto *embed = new ClampedText(
        loaded.embedSnippet, TLFont::mono(style.monoSize), AdminStyle::snippet.embedLines);
    embed->setObjectName(QStringLiteral("embedSnippet"));
    TLElide::allow(embed);
    auto *embedColumn = installColumn(
        {adminNote(SettingsText::tr("Embed the help centre:"), style.noteSize), embed, copyEmbed},
        AdminStyle::snippet.columnGap);
    // As with the script snippet, the cleared alignment lets the text use the column's full width;
    // a clamped text held to the left would be cut earlier than needed.
    static_cast<QVBoxLayout *>(embedColumn->layout())->setAlignment(embed, {});
    help->add(embedColumn);
    add(help);

    // Identify
    auto *identify = new SettingsCard(SettingsText::tr("Identify signed-in customers"));
    auto *secret = new SettingsValue(
        SettingsText::tr("Secret"), InstallRules::secretValue(loaded.identifyConfigured));
    secret->setObjectName(QStringLiteral("identifyStatus"));
    identify->add(secret);
    // The title depends on whether a secret is configured, so the rebuild after a rotation also
    // refreshes the wording.
    auto *rotateSecret
        = adminButton(InstallRules::identifyButtonTitle(loaded.identifyConfigured), "identify");
    connect(rotateSecret, &QAbstractButton::clicked, this, [this, rotateSecret] {
        if (!page_ || !TLKeyboard::decide(rotateSecret))
            return;
        page_->rotateIdentifySecret();
    });
    // One secret made at a time: the button waits while one is.
    rotateSecret->setEnabled(!page->isMinting());
    // As with the widget key, the minting state lives on the page, and the connection ends with
    // the button. The handler holds its own copy of the page pointer and tests it, as it does not
    // go through this content.
    connect(
        page->minting(), &AdminMinting::busyChanged, rotateSecret, [rotateSecret, alive = page_] {
            if (alive)
                rotateSecret->setEnabled(!alive->isMinting());
        });
    identify->add(adminLine({rotateSecret, nullptr}, 0));
    add(identify);

    // The one save model's line, under every other write of the page: an identify secret's
    // rotation whose outcome is unknown is worded with what the install read again shows, beside
    // its button offered again (and brought into view with it). A plain failure, or the words told
    // as a rotation's deadline passed, told while the line is out of view brings the line into
    // view.
    auto *failure = new WriteError(page->state(), settingsWords(page, &InstallPage::failureText),
        [rotation](const WriteState::Failed &failed) { return !rotation(failed); });
    // This line's filter is the exact negation of the one used beside the widget key, so each
    // failure is worded in one of the two places and never in both.
    failure->setObjectName(QStringLiteral("installFailure"));
    failure->offers(InstallPage::identifyRotation, rotateSecret);
    // Scrolls only when the line is showing and no final doubt is among the failures. A plain
    // failure alone scrolls; an unsure one marked interim scrolls too; an unsure one that is not
    // interim stops it, even when a plain failure stands next to it, since one match is enough for
    // any_of.
    connect(page->state(), &WriteState::errorChanged, failure, [failure, state = page->state()] {
        const QList<WriteState::Failed> &failed = state->failures();
        const bool offering
            = std::any_of(failed.cbegin(), failed.cend(), [](const WriteState::Failed &each) {
                  return each.failure.unsure.has_value() && !each.interim;
              });
        if (!failure->isHidden() && !offering)
            TLKeyboard::bringIntoView(failure, TLKeyboard::Keys::leftWhereTheyAre);
    });
    add(failure);
    sync();
}

// Runs after a build and after each edit of the origin or the slug. The origin is judged by its
// text alone, the slug against the loaded one, with an unset slug counting as empty.
void InstallContent::sync()
{
    if (!page_)
        return;
    if (add_)
        add_->setEnabled(InstallRules::canAddOrigin(page_->newOrigin));
    if (originHint_)
        originHint_->setVisible(InstallRules::needsOriginHint(page_->newOrigin));
    if (save_)
        save_->setEnabled(
            InstallRules::canSaveSlug(page_->boardSlug.value_or(QString()), loaded_.boardSlug));
}

// --- The page ---------------------------------------------------------------------------------

InstallPage::InstallPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsLoader<InstallConfig, InstallContent>(
        environment.stores.site().install(),
        [store = &environment.stores.site()] { return store->loadInstall(); },
        [this](const InstallConfig &config, Reload) { return new InstallContent(this, config); },
        parent),
      environment_(environment),
      w_(new WriteState(this)),
      minting_(new AdminMinting(this)),
      keyRotation_(new AdminMinting(this)),
      removals_(new AdminRemovals(this))
{
    // The base loader is constructed before any member, so its arguments take the store from the
    // constructor's parameter: environment_ does not exist yet at that point. The builder only
    // captures the page's address there.
    setObjectName(QStringLiteral("installPage"));
}

// The common path for position, theme and slug. The change is taken by value and copied into the
// function that runs the write, so the caller's local may go out of scope at once.
void InstallPage::change(InstallChange change, const char *what)
{
    SiteSettingsStore *store = &environment_.stores.site();
    tl::launch(this)(
        w_->run([store, change](stores::Tell told) { return store->setInstall(change, told); }),
        what);
}

// Assigns the one field that was chosen and leaves the others as a new InstallChange has them, so
// that choosing a position does not also send the theme or a half-typed slug.
void InstallPage::setPosition(const QString &value)
{
    InstallChange only;
    only.widgetPosition = value;
    change(only, "widget position");
}

void InstallPage::setTheme(const QString &value)
{
    InstallChange only;
    only.portalThemeMode = value;
    change(only, "portal theme");
}

// Sends nothing until a configuration has loaded, then applies the same rule as the button to the
// loader's current value. The typed text is copied, so later typing does not alter the write.
void InstallPage::saveSlug()
{
    const QString typed = boardSlug.value_or(QString());
    if (!value() || !InstallRules::canSaveSlug(typed, value()->boardSlug))
        return;
    InstallChange only;
    only.boardSlug = typed;
    change(only, "board slug");
}

void InstallPage::rotateWidgetKey()
{
    // The hold is the real guard against two rotations at once; the disabled button only shows it.
    // An empty hold ends the method before anything is sent.
    AdminMinting::Hold hold = keyRotation_->hold();
    if (!hold)
        return;
    SiteSettingsStore *store = &environment_.stores.site();
    // Worded with the key the install read again shows when its words are made.
    WriteState::UnsureWords words
        = [self = QPointer<InstallPage>(this)](const APIError &, const stores::Unsure &unsure) {
              // The page may be gone, or have no configuration, by the time the words are needed.
              // No key is passed then, and the rules have to word the doubt without one.
              return InstallRules::keyRotationDoubt(unsure,
                  self && self->value() ? std::optional(self->value()->widgetKey) : std::nullopt);
          };
    // The hold is captured by value so that it lasts as long as the function that runs the write.
    // The offer carries the words for an unknown outcome and the control name that build() uses to
    // place them beside the button.
    tl::launch(this)(
        w_->run([store, hold](stores::Tell told) { return rotateKey(store, std::move(told)); },
            WriteState::Offer{std::move(words), widgetKeyRotation}),
        "widget key");
}

// Reduces the store's result to its failure, which is what the write state takes; an empty one
// means success. It works without a page, since the store and the told callback are all it is
// given.
QCoro::Task<std::optional<stores::WriteFailure>> InstallPage::rotateKey(
    SiteSettingsStore *store, stores::Tell told)
{
    // The new key shows through the install the store reads again, also when the rotation may
    // have gone through unseen: the page then says what that read found.
    QCoro::Task<stores::Written<std::optional<QString>, InstallConfig>> rotating
        = store->rotateWidgetKey(std::move(told));
    const auto rotated = co_await std::move(rotating);
    co_return rotated.failure;
}

// The hold is asked for under the origin itself, so it stands for this entry and not for removals
// in general. Without a hold nothing is sent.
void InstallPage::removeOrigin(const QString &origin)
{
    AdminRemovals::Hold hold = removals_->hold(origin);
    if (!hold)
        return;
    SiteSettingsStore *store = &environment_.stores.site();
    const QString said = SettingsText::tr("Removed \u201C%1\u201D").arg(origin);
    tl::launch(this)(
        w_->run([store, origin, hold](
                    stores::Tell told) { return store->removeOrigin(origin, false, told); },
            adminSaying(this, said)),
        "origin remove");
}

// Return in the field and the Add button both end here, and the rule is tested once more before
// anything is sent.
void InstallPage::addOrigin()
{
    if (!InstallRules::canAddOrigin(newOrigin))
        return;
    SiteSettingsStore *store = &environment_.stores.site();
    const QPointer<InstallPage> self(this);
    // Copied because the page's own text is cleared during the write, and the user may also change
    // it meanwhile.
    const QString origin = newOrigin;
    tl::launch(this)(w_->run([self, store, origin](stores::Tell told) {
        return add(self, store, origin, std::move(told));
    }),
        "origin add");
}

// The arguments are taken by value because a coroutine can run on after the call that started it
// has returned; references to the caller's locals would then dangle. The page comes as a QPointer
// for the same reason.
QCoro::Task<SettingsFailure> InstallPage::add(
    QPointer<InstallPage> page, SiteSettingsStore *store, QString origin, stores::Tell told)
{
    // The typed origin goes before the read that follows rebuilds the field from it.
    QCoro::Task<SettingsFailure> adding = store->addOrigin(
        origin, false,
        [page] {
            // The page can be closed while the origin is being added, so the pointer is tested
            // when the callback runs and not when it is made.
            if (page)
                page->newOrigin.clear();
        },
        std::move(told));
    co_return co_await std::move(adding);
}

// Takes a hold first, as the widget key rotation does, but from a separate minting object, so the
// two rotations do not block each other.
void InstallPage::rotateIdentifySecret()
{
    AdminMinting::Hold hold = minting_->hold();
    if (!hold)
        return;
    // Its words say rotated or created by whether a secret existed as it was asked.
    const bool configured = value() && value()->identifyConfigured;
    // Keeps the flag by value. Asking the page later would mislead, because once a first secret
    // has been made the configuration read again counts as configured, and a creation would be
    // worded as a rotation.
    WriteState::UnsureWords words = [configured](const APIError &, const stores::Unsure &unsure) {
        return InstallRules::identifyDoubt(unsure, configured);
    };
    SiteSettingsStore *store = &environment_.stores.site();
    const QPointer<InstallPage> self(this);
    // The window is looked up now, while the page is still part of it. identify() needs it to show
    // the secret if the page is gone by the time the secret arrives.
    const QPointer<QWidget> window(this->window());
    tl::launch(this)(
        w_->run([self, window, store, hold](
                    stores::Tell told) { return identify(self, window, store, std::move(told)); },
            WriteState::Offer{std::move(words), identifyRotation}),
        "identify secret");
}

// Waits for the rotation and ends in one of three ways: a failure is returned and nothing is
// shown, a living page shows the secret, or the remembered window does. An empty result tells the
// write state that the rotation succeeded.
QCoro::Task<std::optional<stores::WriteFailure>> InstallPage::identify(QPointer<InstallPage> page,
    QPointer<QWidget> window, SiteSettingsStore *store, stores::Tell told)
{
    QCoro::Task<stores::Written<std::optional<QString>, InstallConfig>> rotating
        = store->rotateIdentifySecret(std::move(told));
    const auto rotated = co_await std::move(rotating);
    if (!rotated.ok())
        co_return rotated.failure;
    // The value is dereferenced only after ok() has been tested. The secret is itself an optional
    // and is passed on as it came, possibly empty.
    const std::optional<QString> secret = *rotated.value;
    // Tested after the wait, since the page may have been destroyed in the meantime.
    if (page) {
        page->revealed(secret);
        co_return std::nullopt;
    }
    // The page was left while the secret was made: the old one has stopped working, so the new
    // one is shown anyway.
    adminReveal(nullptr, SettingsText::tr("Identify secret"), secret,
        SettingsText::tr("Sign customer identities with this on your server. It is shown once."),
        window);
    co_return std::nullopt;
}

// Both failure lines of the content are given this method as the source of their wording, so the
// same failure reads alike in either place.
QString InstallPage::failureText(const APIError &failure) const
{
    return SettingsRules::failureText(failure);
}

// Called only while the page is alive. The sheet is remembered in reveal_, and its opener is set
// only when adminReveal() returned one.
void InstallPage::revealed(const std::optional<QString> &secret)
{
    reveal_ = adminReveal(this, SettingsText::tr("Identify secret"), secret,
        SettingsText::tr("Sign customer identities with this on your server. It is shown once."));
    if (reveal_)
        reveal_->setOpener(minting_->origin());
}

} // namespace tolvane
