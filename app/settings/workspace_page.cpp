/*
 * Shows the workspace's branding and its public answers for editing, and sends each edit to the
 * site settings store. A loader reads the record and builds the content from it. Name and colour
 * wait for the save bar, while switches and logo are written as soon as they are used. Writes run
 * through a WriteState: one serves the save bar and the logo, one the branding switches, and the
 * public answers have their own. After a switch is written, the position comes from the store's
 * fresh record, if that read succeeded. Steps that run later reach the widget through a QPointer,
 * as it may have closed.
 */
#include "app/settings/settings_workspace.h"

#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/hex_color.h"
#include "app/design/launch.h"
#include "app/design/link_row.h"
#include "app/design/painting.h"
#include "app/design/write_error.h"
#include "app/settings/admin_pages.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_text.h"
#include "client/transport/api_error.h"
#include "core/async/outcome.h"
#include "core/stores/settings_stores.h"

#include <QtCore/QFile>
#include <QtCore/QMimeDatabase>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// The colour the member is typing, shown as it goes: transparent while it is no colour.
class ColourSwatch : public QWidget {
public:
    ColourSwatch()
    {
        const SettingsStyle::Workspace &style = SettingsStyle::workspace;
        setObjectName(QStringLiteral("colourSwatch"));
        setFixedSize(style.swatchSide, style.swatchSide);
    }
    // update() only schedules a repaint, so several calls in a row while the member types can end
    // in one painting.
    void setColour(std::optional<QColor> colour)
    {
        colour_ = colour;
        update();
    }
    // Empty, rather than transparent, while there is no colour, so a caller can tell the two
    // apart.
    const std::optional<QColor> &colour() const { return colour_; }

protected:
    // Without a colour the fill is transparent but the hairline is still passed, so the square
    // keeps its place in the row.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        tlOutlined(painter, QRectF(rect()), SettingsStyle::workspace.swatchRadius,
            colour_.value_or(QColor(Qt::transparent)), TL::hairline.resolve(this));
    }

private:
    std::optional<QColor> colour_;
};

// The largest logo sent: the sidebar reads logos up to this size, so a larger one could not be
// shown anyway.
constexpr qint64 workspaceLogoMaxBytes = 2 * 1024 * 1024;

// A write refused before anything is sent: its text shows as the save's failure.
QCoro::Task<std::optional<APIError>> workspaceRefuse(QString text)
{
    // A returned error stands for a failed write and an empty optional for a successful one, so
    // this coroutine fails without awaiting anything. The text is taken by value and so lives in
    // the coroutine's own frame.
    co_return APIError::invalid(text);
}

bool workspaceIsLogoType(const QString &path)
{
    // MatchExtension judges by the file name alone and does not open the file: logo.jpg and
    // logo.jpeg both give image/jpeg, while a picture named logo.txt is turned down.
    const QString type
        = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    return type == QLatin1String("image/png") || type == QLatin1String("image/jpeg")
        || type == QLatin1String("image/svg+xml");
}

} // namespace

// --- Public answers ---------------------------------------------------------------------------

PublicAnswersContent::PublicAnswersContent(
    const SettingsEnvironment &environment, const PublicAnswers &loaded, QWidget *parent)
    : QWidget(parent), environment_(environment), loaded_(loaded), w_(new WriteState(this))
{
    setObjectName(QStringLiteral("publicAnswers"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(SettingsStyle::workspace.answersGap);
    toggle_ = new SettingsToggle(SettingsText::tr("Publish answered questions"),
        SettingsText::tr(
            "Answered questions appear on your public help centre, so customers find them before "
            "asking."));
    toggle_->setObjectName(QStringLiteral("publicAnswersToggle"));
    // Set before the signal is connected at the end, so the loaded position cannot start a write.
    toggle_->setOn(loaded.enabled);
    column->addWidget(toggle_);
    // Without a slug there is no address to build and no link is made. syncLink tests link_ for
    // that reason.
    if (loaded.slug) {
        link_ = new LinkRow(SettingsText::tr("View public answers"),
            SettingsRules::publicAnswersAddress(environment_.webHost, *loaded.slug));
        link_->setObjectName(QStringLiteral("publicAnswersLink"));
        column->addWidget(link_, 0, Qt::AlignLeft);
    }
    // Follows the same write state that flip runs on, so a failed switch is reported right under
    // it.
    column->addWidget(new SettingsError(w_));
    syncLink();
    connect(toggle_, &SettingsToggle::toggled, this, &PublicAnswersContent::flip);
}

// Replaces the kept record only. The switch is moved by flip and showReread, not from here.
void PublicAnswersContent::setValue(const PublicAnswers &loaded)
{
    loaded_ = loaded;
}

// The link follows the switch as drawn, not the saved record, so it must be called after each
// change of the switch.
void PublicAnswersContent::syncLink()
{
    if (link_)
        link_->setVisible(toggle_->isOn());
}

// The switch and the link move at once, before the service has answered. The write then goes out,
// and showReread puts the switch where the fresh record has it.
void PublicAnswersContent::flip(bool on)
{
    toggle_->setOn(on);
    syncLink();
    SiteSettingsStore *store = &environment_.stores.site();
    // The step after the write may run when this content is gone. It therefore captures a QPointer
    // and the store, not `this`.
    const QPointer<PublicAnswersContent> self(this);
    tl::launch(this)(
        w_->run([store, on](stores::Tell told) { return store->setPublicAnswers(on, told); },
            [self, store] { return showReread(self, store); }),
        "public answers switch");
}

// Static, because it may run with no content left: each widget is reached through `self`, which is
// tested first. Nothing is awaited between that test and the last use, so the content cannot go
// away in the middle.
QCoro::Task<> PublicAnswersContent::showReread(
    QPointer<PublicAnswersContent> self, SiteSettingsStore *store)
{
    // The write read the record again; the store lives while the page does. On a failed read
    // the switch stays where the member put it.
    if (self && !store->publicAnswers().error() && store->publicAnswers().value()) {
        // The record wins over the member's click: if the switch was turned on but the record read
        // back says off, it returns to off and the link hides again.
        self->toggle_->setOn(store->publicAnswers().value()->enabled);
        self->syncLink();
    }
    // Makes this function a coroutine although it awaits nothing; the write state is given a task
    // to run after the write.
    co_return;
}

// --- Workspace --------------------------------------------------------------------------------

WorkspacePage::WorkspacePage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsLoader<Branding, WorkspaceContent>(
        environment.stores.site().branding(),
        [store = &environment.stores.site()] { return store->loadBranding(); },
        [environment](const Branding &branding, Reload) {
            // The environment is captured by value, so this factory does not depend on the
            // constructor's argument when the loader calls it later. The Reload argument goes
            // unused, since the content writes through the store.
            return new WorkspaceContent(environment, branding);
        },
        parent)
{
    setObjectName(QStringLiteral("workspacePage"));
}

WorkspaceContent::WorkspaceContent(
    const SettingsEnvironment &environment, const Branding &loaded, QWidget *parent)
    // Opened from "Branding" or "Workspace": it carries the title of the row that opened it.
    : SettingsScreen(environment.title.value_or(SettingsText::tr("Workspace")),
        SettingsText::tr(
            "Your workspace's name, colour and logo appear in the widget, the help centre and "
            "emails."),
        parent),
      environment_(environment),
      loaded_(loaded),
      w_(new WriteState(this)),
      tw_(new WriteState(this)),
      removals_(new AdminRemovals(this))
{
    // The order matters: first the widgets are made, then they are filled from the record, and
    // only then are the signals connected. setValue touches the name field, the white label
    // switch, the logo row, the swatch and the save bar, so it cannot run before all of them
    // exist.
    const SettingsStyle::Workspace &style = SettingsStyle::workspace;
    setObjectName(QStringLiteral("workspaceContent"));

    // Name and colour.
    auto *naming = new SettingsCard(SettingsText::tr("Name and colour"));
    name_ = new SettingsField(SettingsText::tr("Workspace name"), loaded.name);
    name_->setObjectName(QStringLiteral("workspaceName"));
    naming->add(name_);
    auto *colourRow = new QWidget;
    auto *colourLine = new QHBoxLayout(colourRow);
    colourLine->setContentsMargins(0, 0, 0, 0);
    colourLine->setSpacing(style.colourGap);
    color_ = new SettingsField(SettingsText::tr("Brand colour"),
        QString::fromLatin1(style.colourPrompt), SettingsText::tr("A hex colour, like #6366F1."),
        true);
    color_->setObjectName(QStringLiteral("brandColour"));
    // Field and swatch are both aligned to the bottom of the row, and the swatch's column adds a
    // bottom margin of swatchBelow to lift it from there.
    colourLine->addWidget(color_, 1, Qt::AlignBottom);
    auto *swatch = new ColourSwatch;
    // Kept under a plainer type than it has, since ColourSwatch is known in this file only.
    // swatchColour and syncDirty cast it back without a check, so nothing but a ColourSwatch may
    // be stored here.
    swatch_ = swatch;
    auto *swatchColumn = new QVBoxLayout;
    swatchColumn->setContentsMargins(0, 0, 0, style.swatchBelow);
    swatchColumn->addWidget(swatch);
    colourLine->addLayout(swatchColumn);
    colourLine->setAlignment(swatchColumn, Qt::AlignBottom);
    naming->add(colourRow);
    // The logo's writes run on w_ too, so the bar shares its state with them and not with the
    // switches, which run on tw_.
    saveBar_ = new SettingsSaveBar(w_, SettingsText::tr("Save changes"), [this] { save(); });
    // "Save changes" alone tells a listener not what it writes.
    saveBar_->button()->setAccessibleDescription(
        SettingsText::tr("The workspace's name and colour"));
    naming->add(saveBar_);
    add(naming);

    // Logo.
    auto *logo = new SettingsCard(
        SettingsText::tr("Logo"), SettingsText::tr("PNG, JPEG or SVG. Square works best."));
    // Left empty here: syncLogo fills it, first through the setValue call below and then again
    // with each new record.
    logoRow_ = new QWidget;
    logoRow_->setObjectName(QStringLiteral("logoRow"));
    auto *logoLine = new QHBoxLayout(logoRow_);
    logoLine->setContentsMargins(0, 0, 0, 0);
    logoLine->setSpacing(style.logoGap);
    logo->add(logoRow_);
    add(logo);

    // Answers.
    auto *answers = new SettingsCard(SettingsText::tr("Answers"));
    aiDraft_ = new SettingsToggle(SettingsText::tr("AI drafts answers automatically"),
        SettingsText::tr(
            "The AI writes a reply to every new ticket. Nothing is sent until you approve it."));
    aiDraft_->setObjectName(QStringLiteral("aiDraftToggle"));
    answers->add(aiDraft_);
    answers->add(new SettingsDivider);
    whiteLabel_ = new SettingsToggle(SettingsText::tr("Full white label"), QString());
    whiteLabel_->setObjectName(QStringLiteral("whiteLabelToggle"));
    answers->add(whiteLabel_);
    answers->add(new SettingsDivider);
    // A copy for the factory below, which then needs no `this` to build its content.
    const SettingsEnvironment answersEnvironment = environment_;
    SiteSettingsStore *site = &environment_.stores.site();
    // Public answers are a record of their own in the store, read apart from the branding, so they
    // get their own loader inside this card.
    publicAnswers_ = new PublicAnswersToggle(
        site->publicAnswers(), [site] { return site->loadPublicAnswers(); },
        [answersEnvironment](const PublicAnswers &record, PublicAnswersToggle::Reload) {
            return new PublicAnswersContent(answersEnvironment, record);
        });
    publicAnswers_->setObjectName(QStringLiteral("publicAnswersLoader"));
    answers->add(publicAnswers_);
    // Reports the two branding switches, which share tw_. The public answers content above shows
    // its own errors.
    answers->add(new SettingsError(tw_));
    add(answers);

    // The fields start from the loaded record, so the page starts clean.
    name_->setText(loaded.name);
    color_->setText(loaded.brandColor);
    aiDraft_->setOn(loaded.aiAutoDraftEnabled);
    whiteLabel_->setOn(loaded.fullWhiteLabel);
    // Runs after both texts are set, because it ends in syncDirty, which compares them with the
    // record and gives the swatch its first colour.
    setValue(loaded);

    connect(name_, &SettingsField::edited, this, &WorkspaceContent::syncDirty);
    connect(color_, &SettingsField::edited, this, &WorkspaceContent::syncDirty);
    connect(
        aiDraft_, &SettingsToggle::toggled, this, [this](bool on) { flip(Switch::aiDraft, on); });
    connect(whiteLabel_, &SettingsToggle::toggled, this,
        [this](bool on) { flip(Switch::whiteLabel, on); });
}

// Takes a newer record without touching what is typed or where the switches stand. With "Acme Ltd"
// typed over "Acme", save would send the name; once a record named "Acme Ltd" is set here, the two
// are equal and save would leave it out.
void WorkspaceContent::setValue(const Branding &loaded)
{
    loaded_ = loaded;
    const bool allowed = loaded_.whiteLabelAllowed;
    // Only the use of the switch depends on the plan. Its position is left alone, so a workspace
    // without the right still sees the recorded value, with a text that says which plans include
    // it.
    whiteLabel_->setDisabled(!allowed);
    whiteLabel_->setDetail(allowed
            ? SettingsText::tr("Hide Tolvane branding in the widget and help centre.")
            : SettingsText::tr("Hide Tolvane branding. Part of Pro and above."));
    // Qt shows a placeholder while the field is empty, so a member who clears the name still sees
    // the current one.
    name_->lineEdit()->setPlaceholderText(loaded_.name);
    syncLogo();
    syncDirty();
}

// Only name and colour count. Switches and logo are written at once and never wait for the save
// bar.
bool WorkspaceContent::isDirty() const
{
    return SettingsRules::workspaceDirty(
        name_->text(), color_->text(), loaded_.name, loaded_.brandColor);
}

std::optional<QColor> WorkspaceContent::swatchColour() const
{
    return static_cast<const ColourSwatch *>(swatch_)->colour();
}

// Swatch and save bar both derive from the current texts and the record, so this must run after
// either changes: the fields' edited signals and setValue call it.
void WorkspaceContent::syncDirty()
{
    static_cast<ColourSwatch *>(swatch_)->setColour(colorFromHex(color_->text()));
    saveBar_->setDirty(isDirty());
}

// The row is emptied and built again each time, since its mark, the wording of its first button
// and the presence of the second all depend on the record.
void WorkspaceContent::syncLogo()
{
    // The mark shows the loaded record, not the fields being edited.
    auto *line = static_cast<QHBoxLayout *>(logoRow_->layout());
    // Made before the row is emptied and kept until the method returns, so it spans both the
    // clearing and the building.
    const AdminRebuild rebuild(logoRow_);
    tlClearLayout(line);
    const bool hasLogo = loaded_.logoUrl.has_value();
    // The mark comes from an optional hook of the environment. Without the hook, or when it gives
    // null, the row holds just the buttons.
    mark_ = environment_.parts.brandMark ? environment_.parts.brandMark(loaded_.logoUrl,
                loaded_.brandColor, loaded_.name, SettingsStyle::workspace.logoSide)
                                         : nullptr;
    if (mark_) {
        mark_->setObjectName(QStringLiteral("logoMark"));
        line->addWidget(mark_);
    }
    // Takes the free width, which pushes the buttons to the far end, also when there is no mark.
    line->addStretch(1);
    logoButton_
        = new TLButton(hasLogo ? SettingsText::tr("Replace logo") : SettingsText::tr("Upload logo"),
            {TLButtonStyle::Kind::secondary, TLButtonStyle::Size::regular});
    logoButton_->setObjectName(QStringLiteral("logoButton"));
    connect(logoButton_, &QAbstractButton::clicked, this, &WorkspaceContent::chooseLogo);
    // Where the keys go once the logo is removed.
    adminListEnd(logoButton_, QStringLiteral("logo"));
    line->addWidget(logoButton_);
    // The earlier button went with the cleared row. Without this reset, the test at the end would
    // find the old pointer when the new record has no logo.
    removeButton_ = nullptr;
    if (hasLogo) {
        removeButton_ = new TLButton(SettingsText::tr("Remove"),
            {TLButtonStyle::Kind::reject, TLButtonStyle::Size::regular});
        removeButton_->setObjectName(QStringLiteral("removeLogoButton"));
        connect(removeButton_, &QAbstractButton::clicked, this, &WorkspaceContent::removeLogo);
        // Registered under the key "logo", the same one removeLogo asks a hold for; the two must
        // stay equal.
        adminListRow(removeButton_, QStringLiteral("logo"), QStringLiteral("logo"));
        line->addWidget(removeButton_);
    }
    // Made anew, the buttons would come last in the window's Tab order: they follow the save
    // bar, where they are drawn, so Tab goes on from a save to the logo.
    QWidget::setTabOrder(saveBar_->button(), logoButton_);
    if (removeButton_)
        QWidget::setTabOrder(logoButton_, removeButton_);
}

void WorkspaceContent::save()
{
    // Only what differs from the loaded record goes out, exactly as typed.
    BrandingChange change;
    // Each field is compared by itself, and an unchanged one stays unset in the change. With
    // "Acme" and "#6366F1" loaded and only the name edited to "Acme Ltd", the change carries the
    // name and no colour. A cleared field differs as well and goes out as empty text.
    if (color_->text() != loaded_.brandColor)
        change.brandColor = color_->text();
    if (name_->text() != loaded_.name)
        change.name = name_->text();
    // The workspace's new name or colour is published and the branding read again once taken,
    // also when the page has closed meanwhile.
    SiteSettingsStore *store = &environment_.stores.site();
    // The lambda holds the store and the change but not `this`, so the write does not need the
    // page. No step follows it, unlike in flip, as the fields already show what was typed.
    tl::launch(this)(
        w_->run([store, change](stores::Tell told) { return store->setBranding(change, told); }),
        "workspace save");
}

// The chooser is a hook that hands back a path through a callback, perhaps after this page has
// closed, hence the QPointer. Without the hook the button does nothing.
void WorkspaceContent::chooseLogo()
{
    if (!environment_.parts.chooseLogo)
        return;
    const QPointer<WorkspaceContent> self(this);
    environment_.parts.chooseLogo(this, [self](const QString &path) {
        if (self)
            self->takeLogo(path);
    });
}

void WorkspaceContent::takeLogo(const QString &path)
{
    // Files of another type are dropped without a message. Of the refusals in this method, only
    // the size limit is reported.
    if (!workspaceIsLogoType(path))
        return;
    // Declared outside the block so that the file is closed before the upload starts.
    QByteArray bytes;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return; // nothing to say: the member chose a file that cannot be read
        // The size is checked before anything is read, and the read stops one byte past the
        // limit, for a file whose size says nothing (a pipe, a device) or that grows meanwhile.
        if (file.size() <= workspaceLogoMaxBytes)
            bytes = file.read(workspaceLogoMaxBytes + 1);
        // A read that failed midway could leave part of a picture in `bytes`, so nothing is
        // uploaded. A file skipped for its size has no error and goes on to the next test.
        if (file.error() != QFileDevice::NoError)
            return;
        // The limit is 2 * 1024 * 1024 = 2097152 bytes. A file of exactly that size passes; one
        // byte more is refused by its size, with nothing read. A pipe that reports size 0 is read
        // up to 2097153 bytes, and the second half of the test refuses it.
        if (file.size() > workspaceLogoMaxBytes || bytes.size() > workspaceLogoMaxBytes) {
            const QString tooLarge
                = SettingsText::tr("The logo is larger than 2 MB. Choose a smaller image.");
            // Goes through the write state like a real save, so the message appears where a failed
            // save's would, and nothing is sent.
            tl::launch(this)(
                w_->run([tooLarge] { return workspaceRefuse(tooLarge); }), "logo too large");
            return;
        }
    }
    SiteSettingsStore *store = &environment_.stores.site();
    tl::launch(this)(
        w_->run([store, bytes](stores::Tell told) { return store->uploadLogo(bytes, told); }),
        "logo upload");
}

void WorkspaceContent::removeLogo()
{
    // Without a hold on this key nothing is sent. The write's lambda captures the hold, though it
    // does not use it, so the hold lasts as long as that lambda and not just until this method
    // returns.
    AdminRemovals::Hold hold = removals_->hold(QStringLiteral("logo"));
    if (!hold)
        return;
    SiteSettingsStore *store = &environment_.stores.site();
    // The picture going is all a sighted person sees.
    tl::launch(this)(w_->run([store, hold](stores::Tell told) { return store->removeLogo(told); },
                         adminSaying(this, SettingsText::tr("Logo removed"))),
        "logo removal");
}

// Exactly one field of the change is set, so a flipped switch never sends a name or colour that is
// typed but not yet saved.
void WorkspaceContent::flip(Switch which, bool on)
{
    BrandingChange change;
    if (which == Switch::aiDraft)
        change.aiAutoDraft = on;
    else
        change.fullWhiteLabel = on;
    SiteSettingsStore *store = &environment_.stores.site();
    const QPointer<WorkspaceContent> self(this);
    // Runs on tw_, so a failure shows in the answers card and leaves the save bar's state alone.
    tl::launch(this)(
        tw_->run([store, change](stores::Tell told) { return store->setBranding(change, told); },
            [self, store, which] { return showReread(self, store, which); }),
        "workspace switch");
}

QCoro::Task<> WorkspaceContent::showReread(
    QPointer<WorkspaceContent> self, SiteSettingsStore *store, Switch which)
{
    // The write read the branding again; the store lives while the page does. On a failed read
    // the switch keeps the position the member gave it.
    const async::Resource<Branding> &branding = store->branding();
    // Only the switch that was flipped is moved. The other may have been clicked since, and
    // setting it from this record could undo that click on screen.
    if (self && !branding.error() && branding.value()) {
        // Points into the store's own record. This holds because nothing is awaited before the
        // last use.
        const Branding *fresh = &*branding.value();
        if (which == Switch::aiDraft)
            self->aiDraft_->setOn(fresh->aiAutoDraftEnabled);
        else
            self->whiteLabel_->setOn(fresh->fullWhiteLabel);
    }
    co_return;
}

} // namespace tolvane
