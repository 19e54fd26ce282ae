/*
 * Shows who is on the workspace's team, and lets the signed-in member change a colleague's role,
 * remove them or invite someone new. TeamPage loads the member list from the team store and gives
 * it to TeamContent, which keeps one header and rebuilds the rows below it whenever a new list
 * arrives. Role changes and removals run through a shared WriteState, whose error row closes the
 * list. InviteSheet has two stages: a form whose send coroutine calls the store, then a pane with
 * a message to copy or mail. Its busy_ and invited_ flags decide which stage may react.
 */
#include "app/settings/admin_pages.h"
#include "app/settings/settings_workspace.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/copy_button.h"
#include "app/design/desktop_open.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/plain_text.h"
#include "app/design/segmented.h"
#include "app/design/stack_row.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size_root.h"
#include "app/design/write_error.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_text.h"
#include "client/transport/api_error.h"
#include "core/async/outcome.h"
#include "core/session/session.h"
#include "core/stores/settings_stores.h"

#include <QtGui/QPainter>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace tolvane {

using namespace literals;

namespace {

// The first letter of a member's name on the deep accent circle.
class TeamAvatar : public QWidget {
public:
    // The initial is worked out once, here. A changed name reaches the screen because
    // TeamContent::fill builds a new avatar for every row. The equal fixed sides are what make the
    // ellipse in paintEvent a circle.
    explicit TeamAvatar(const QString &name) : initial_(SettingsRules::avatarInitial(name))
    {
        const SettingsStyle::Team &style = SettingsStyle::team;
        setObjectName(QStringLiteral("memberAvatar"));
        setFixedSize(style.avatarSide, style.avatarSide);
        font_ = TLFont::font(style.initialSize, QFont::Bold);
    }
    const QString &initial() const { return initial_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Both colors are resolved against this widget at each paint and not stored, so a repaint
        // picks up whatever they resolve to then.
        painter.setBrush(TL::accentDeep.resolve(this));
        painter.drawEllipse(QRectF(rect()));
        // Without an initial the plain circle is the whole avatar.
        if (initial_.isEmpty())
            return;
        painter.setFont(font_);
        painter.setPen(TL::frame::selectedIcon.resolve(this));
        painter.drawText(rect(), Qt::AlignCenter, initial_);
    }

private:
    QString initial_;
    TLKeptFont font_;
};

// Makes a wrapping label with no parent; the layout it is added to gives it one. Because it wraps,
// its height depends on its width, which is why InviteSheet::fitToContent has to measure at a
// given width. Labels made with empty text here are filled in later by fill, syncForm or
// showFailure.
TLLabel *teamLabel(const QString &text, qreal size, QFont::Weight weight, const TLColor &color)
{
    auto *label = new TLLabel(text, TLFont::font(size, weight), color);
    label->setWordWrap(true);
    return label;
}

} // namespace

// --- Page -------------------------------------------------------------------------------------

TeamPage::TeamPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsLoader<QList<TeamMemberRow>, TeamContent>(
        environment.stores.team().team(),
        [store = &environment.stores.team()] { return store->loadTeam(); },
        [environment](const QList<TeamMemberRow> &members, Reload) {
            // The closure holds its own copy of the environment, since the constructor's reference
            // may be gone by the time a list arrives. The load function above holds only the
            // store's address, so the store has to outlive the page.
            return new TeamContent(environment, members);
        },
        parent)
{
    setObjectName(QStringLiteral("teamPage"));
}

TeamContent::TeamContent(
    const SettingsEnvironment &environment, const QList<TeamMemberRow> &members, QWidget *parent)
    : SettingsScreen(SettingsText::tr("Team"),
        SettingsText::tr(
            "Everyone who can answer tickets in this workspace. Admins can also change settings "
            "and billing."),
        parent),
      environment_(environment),
      w_(new WriteState(this)),
      removals_(new AdminRemovals(this))
{
    // The header with the count and the invite button is built once and stays for the life of the
    // content. fill has to come last: it writes to count_ and appends its rows to card_ below the
    // header.
    const SettingsStyle::Team &style = SettingsStyle::team;
    setObjectName(QStringLiteral("teamContent"));
    card_ = new SettingsCard;
    auto *header = new QWidget;
    // The count beside the invite button where the card has room, else above it.
    auto *headerLine = new TLStackRow(header, style.rowGap);
    headerLine->setCentersRow(true);
    count_ = teamLabel({}, style.countSize, QFont::DemiBold, TL::textPrimary);
    count_->setObjectName(QStringLiteral("memberCount"));
    // The stretch gives the count all the spare width, which pushes the invite button to the far
    // edge.
    headerLine->addWidget(count_, 1);
    invite_ = new TLButton(SettingsText::tr("Invite a teammate"),
        {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    invite_->setSymbol("person.badge.plus"_sym);
    invite_->setObjectName(QStringLiteral("inviteButton"));
    headerLine->addWidget(invite_);
    // Where the keys go once no member is left below.
    adminListEnd(invite_, QStringLiteral("members"));
    card_->add(header);
    add(card_);
    connect(invite_, &QAbstractButton::clicked, this, &TeamContent::openInvite);
    fill(members);
}

// A new list refills the same content, so the header, the write state and an open invitation sheet
// all survive it.
void TeamContent::setValue(const QList<TeamMemberRow> &members)
{
    fill(members);
}

// Finds the row by the object name that fill builds from the id, so the two formats must stay the
// same. Member 7 is found as "member-7"; an id not in the list gives null.
QWidget *TeamContent::memberRow(qint64 id) const
{
    return findChild<QWidget *>(QStringLiteral("member-%1").arg(id));
}

// Null for an unknown member and also for the signed-in member, whose row carries a plain role
// label in place of the menu.
QToolButton *TeamContent::roleMenu(qint64 id) const
{
    const QWidget *row = memberRow(id);
    return row ? row->findChild<QToolButton *>(QStringLiteral("roleMenu")) : nullptr;
}

// Replaces everything below the header. For each member it adds a divider and a row, then the hint
// when the team is that small, then the error row. One member gives four entries in rows_:
// divider, row, hint, error.
void TeamContent::fill(const QList<TeamMemberRow> &members)
{
    const SettingsStyle::Team &style = SettingsStyle::team;
    // Lives until the end of the function, so it spans both the retiring of the old rows and the
    // building of the new ones.
    AdminRebuild rebuild(this);
    for (QWidget *old : std::as_const(rows_))
        rebuild.retire(old);
    rows_.clear();
    // The hint was one of the rows just retired, so the pointer must not be kept; it is set again
    // below only if the new list needs it.
    hint_ = nullptr;

    count_->setText(SettingsRules::memberCount(members.size()));
    // The signed-in member's row says "You"; signed out, none does. A flag and a plain id rather
    // than an optional: g++ 12 at -O2 takes the optional's unset value for a read.
    const bool signedIn = environment_.session.me().has_value();
    // The 0 only fills the gap when signed out. The comparison below tests signedIn first, so a
    // member whose id happened to be 0 would still not be marked as "You".
    const qint64 myId = signedIn ? environment_.session.me()->agent.id : 0;
    // Every widget added below the header must go through here. One added to the card alone would
    // not be in rows_, and the next fill would leave it standing among the new rows.
    const auto keep = [this](QWidget *row) {
        card_->add(row);
        rows_.append(row);
    };
    for (const TeamMemberRow &member : members) {
        keep(new SettingsDivider);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("member-%1").arg(member.id));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(style.rowGap);
        line->addWidget(new TeamAvatar(member.name), 0, Qt::AlignVCenter);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(style.linesGap);
        auto *first = new QHBoxLayout;
        first->setSpacing(style.nameGap);
        auto *name = teamLabel(member.name, style.nameSize, QFont::DemiBold, TL::textPrimary);
        name->setObjectName(QStringLiteral("memberName"));
        // A name may be one word longer than the row: it breaks anywhere in it.
        name->setBreaksWords(true);
        adminListRow(row, QStringLiteral("members"), QString::number(member.id), name);
        first->addWidget(name);
        const bool isMe = signedIn && myId == member.id;
        if (isMe) {
            auto *you = teamLabel(
                SettingsText::tr("You"), style.youSize, QFont::DemiBold, TL::successText);
            you->setObjectName(QStringLiteral("memberYou"));
            first->addWidget(you);
        }
        first->addStretch(1);
        lines->addLayout(first);
        auto *email = new TLLabel(member.email, TLFont::font(style.emailSize), TL::textTertiary);
        email->setObjectName(QStringLiteral("memberEmail"));
        // Cutting the middle keeps both the start of the address and the end of its domain
        // readable in a narrow row.
        email->setElideMode(Qt::ElideMiddle);
        lines->addWidget(email);
        line->addLayout(lines, 1);
        const QString role = SettingsRules::capitalizedWords(member.role);
        // The signed-in member gets a fixed label, so this page offers no way to change one's own
        // role or remove oneself.
        if (isMe) {
            auto *fixed = teamLabel(role, style.roleSize, QFont::Normal, TL::textSecondary);
            fixed->setObjectName(QStringLiteral("memberRole"));
            line->addWidget(fixed, 0, Qt::AlignVCenter);
        } else {
            auto *button = new QToolButton;
            button->setObjectName(QStringLiteral("roleMenu"));
            TLAccessible::setWrites(button);
            button->setText(plainMenuText(role));
            button->setAccessibleName(SettingsText::tr("Role of %1").arg(member.name));
            // The current role is heard with the button, not only seen on it.
            button->setAccessibleDescription(SettingsText::tr("Current role: %1").arg(role));
            button->setPopupMode(QToolButton::InstantPopup);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setAutoRaise(true);
            TLFont::set(button, TLFont::font(style.roleSize));
            // The button is the menu's parent because QToolButton::setMenu does not take
            // ownership; this way the menu goes when its row goes.
            auto *menu = new QMenu(button);
            menu->setObjectName(QStringLiteral("roleOptions"));
            // A reader names the menu by its title: whose role it sets.
            menu->setWindowTitle(SettingsText::tr("Role of %1").arg(member.name));
            // Copies for the closures below: member refers into the list passed to fill, which
            // need not exist any more when an item is picked.
            const qint64 id = member.id;
            const QString memberName = member.name;
            QAction *admin = menu->addAction(SettingsText::tr("Admin"));
            admin->setObjectName(QStringLiteral("makeAdmin"));
            // The value sent is the fixed word "admin", whatever language the item's label is
            // shown in. The same words are compared with member.role below, so a member with some
            // other role has neither item checked.
            connect(admin, &QAction::triggered, this,
                [this, id, memberName] { setRole(id, memberName, QStringLiteral("admin")); });
            QAction *agent = menu->addAction(SettingsText::tr("Agent"));
            agent->setObjectName(QStringLiteral("makeAgent"));
            connect(agent, &QAction::triggered, this,
                [this, id, memberName] { setRole(id, memberName, QStringLiteral("agent")); });
            // The current role is the checked item, and is said as the menu opens.
            admin->setCheckable(true);
            admin->setChecked(member.role == QLatin1String("admin"));
            agent->setCheckable(true);
            agent->setChecked(member.role == QLatin1String("agent"));
            // Passing both values to one arg call fills the places in a single pass. With chained
            // calls, a member named "%2" would have the role put into their name.
            const QString current = SettingsText::tr("Role of %1, now %2").arg(member.name, role);
            connect(menu, &QMenu::aboutToShow, button,
                [button, current] { TLAccessible::announceAfterLanding(button, current); });
            menu->addSeparator();
            QAction *remove = menu->addAction(SettingsText::tr("Remove from workspace"));
            remove->setObjectName(QStringLiteral("removeMember"));
            // The explicit this-> is needed: the plain name remove would mean the QAction declared
            // just above, not the method.
            connect(remove, &QAction::triggered, this,
                [this, id, memberName] { this->remove(id, memberName); });
            button->setMenu(menu);
            line->addWidget(button, 0, Qt::AlignVCenter);
        }
        keep(row);
    }
    // An empty list gets the hint as well as a list of one.
    if (members.size() <= 1) {
        hint_ = teamLabel(
            SettingsText::tr("It's just you so far. Invite someone so they can answer and approve "
                             "while you are away."),
            style.hintSize, QFont::Normal, TL::textSecondary);
        hint_->setObjectName(QStringLiteral("teamHint"));
        keep(hint_);
    }
    // A new row on the same w_, which belongs to the content and not to the rows, so the write
    // state carries over from one fill to the next.
    keep(new SettingsError(w_));
}

// Starts the write and returns at once. The id and role are captured by value because the closure
// can run after the arguments are gone. The announcement is worded now, from the name the row
// showed when the item was picked.
void TeamContent::setRole(qint64 id, const QString &name, const QString &role)
{
    TeamSettingsStore *store = &environment_.stores.team();
    const QString said = SettingsText::tr("The role of %1 is now %2")
                             .arg(name, SettingsRules::capitalizedWords(role));
    tl::launch(this)(
        w_->run([store, id, role](stores::Tell told) { return store->setRole(id, role, told); },
            adminSaying(this, said, true)),
        "role change");
}

void TeamContent::remove(qint64 id, const QString &name)
{
    // Holds are keyed by member id, so removals of different members do not share one. An empty
    // hold ends the call before any write starts.
    AdminRemovals::Hold hold = removals_->hold(QString::number(id));
    if (!hold)
        return;
    TeamSettingsStore *store = &environment_.stores.team();
    const QString said = SettingsText::tr("Removed \u201C%1\u201D").arg(name);
    // The hold is copied into the write's closure, so it is not given up merely because this
    // function returns.
    tl::launch(this)(
        w_->run([store, id, hold](stores::Tell told) { return store->removeTeammate(id, told); },
            adminSaying(this, said)),
        "team removal");
}

void TeamContent::openInvite()
{
    // One sheet at a time: another click while sheet_ is set does nothing.
    if (sheet_)
        return;
    // Each presentation starts empty; the team is read again behind it after an invitation.
    sheet_ = new InviteSheet(environment_, window());
    sheet_->present();
}

// --- Invitation -------------------------------------------------------------------------------

InviteSheet::InviteSheet(const SettingsEnvironment &environment, QWidget *parent)
    : TLSheet(SettingsText::tr("Invite a teammate"), parent), environment_(environment)
{
    // Builds the form stage only; showMessage adds the second stage to the same outer_ layout. The
    // widgets must all exist before the closing syncForm, which reads the fields and the role and
    // measures the sheet.
    const SettingsStyle::Team &style = SettingsStyle::team;
    setObjectName(QStringLiteral("inviteSheet"));
    setMinimumWidth(style.sheetWidth);

    auto *body = new QWidget;
    outer_ = new QVBoxLayout(body);
    // The form's buttons bring the bottom padding below it.
    outer_->setContentsMargins(style.sheetPadding, style.sheetPadding, style.sheetPadding, 0);
    form_ = new QWidget;
    form_->setObjectName(QStringLiteral("inviteForm"));
    auto *column = new QVBoxLayout(form_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.sheetSpacing);
    auto *title = teamLabel(SettingsText::tr("Invite a teammate"), style.sheetTitleSize,
        QFont::DemiBold, TL::textPrimary);
    TLAccessible::setRole(title, QAccessible::Heading);
    column->addWidget(title);
    email_ = new SettingsField(SettingsText::tr("Email"), QStringLiteral("kim@example.com"));
    email_->setObjectName(QStringLiteral("inviteEmail"));
    column->addWidget(email_);
    name_ = new SettingsField(SettingsText::tr("Name"), QStringLiteral("Kim"));
    name_->setObjectName(QStringLiteral("inviteName"));
    column->addWidget(name_);

    auto *roleBlock = new QWidget;
    auto *roleColumn = new QVBoxLayout(roleBlock);
    roleColumn->setContentsMargins(0, 0, 0, 0);
    roleColumn->setSpacing(style.roleSpacing);
    roleColumn->addWidget(
        teamLabel(SettingsText::tr("Role"), style.roleLabelSize, QFont::Medium, TL::textBody));
    role_ = new TLSegmented;
    role_->setObjectName(QStringLiteral("inviteRole"));
    role_->setAccessibleName(SettingsText::tr("Role"));
    // Each segment takes its label, its value and its object name. The value is what syncForm
    // compares and what is sent to the store, so it stays untranslated.
    role_->addSegment(
        SettingsText::tr("Agent"), QStringLiteral("agent"), QStringLiteral("roleAgent"));
    role_->addSegment(
        SettingsText::tr("Admin"), QStringLiteral("admin"), QStringLiteral("roleAdmin"));
    // A sheet whose role is left untouched invites an agent.
    role_->setCurrentValue(QStringLiteral("agent"));
    roleColumn->addWidget(role_, 0, Qt::AlignLeft);
    roleHint_ = teamLabel({}, style.roleHintSize, QFont::Normal, TL::textTertiary);
    roleHint_->setObjectName(QStringLiteral("roleHint"));
    roleColumn->addWidget(roleHint_);
    column->addWidget(roleBlock);

    // The symbol and the words share one row so that they appear together. It stays hidden, and
    // takes no space in the form, until showFailure has something to say.
    errorRow_ = new QWidget;
    auto *errorLine = new QHBoxLayout(errorRow_);
    errorLine->setContentsMargins(0, 0, 0, 0);
    errorLine->addWidget(
        new TLSymbolView("exclamationmark.triangle"_sym, style.errorSize, TL::dangerText), 0,
        Qt::AlignTop);
    error_ = teamLabel({}, style.errorSize, QFont::Normal, TL::dangerText);
    error_->setObjectName(QStringLiteral("inviteError"));
    errorLine->addWidget(error_, 1);
    errorRow_->hide();
    column->addWidget(errorRow_);

    outer_->addWidget(form_);
    setBody(body);

    setFooterInsets(
        {style.sheetPadding, style.sheetSpacing, style.sheetPadding, style.sheetPadding});
    addCancel(SettingsText::tr("Cancel"), QStringLiteral("inviteCancel"));
    add_ = new TLButton(SettingsText::tr("Add to the team"),
        {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    add_->setObjectName(QStringLiteral("inviteAdd"));
    TLKeyboard::setAsksRule(add_);
    connect(add_, &QAbstractButton::clicked, this, [this] {
        if (TLKeyboard::decide(add_))
            invite();
    });
    addFooterButton(add_);
    setDefaultButton(add_);

    // As tall as its content at every text size.
    TLTextSizeRoot::follow(this, [this] { fitToContent(); });
    // Connected only after the starting role is set, so the form is first synced by the call
    // below, with everything in place.
    connect(email_, &SettingsField::edited, this, &InviteSheet::syncForm);
    connect(name_, &SettingsField::edited, this, &InviteSheet::syncForm);
    connect(role_, &TLSegmented::chosen, this, &InviteSheet::syncForm);
    syncForm();
}

void InviteSheet::fitToContent()
{
    // A text changed in place (the words beside Add, the role's hint) may take another line: a
    // layout measures a widget again only when told, and the ones between such a text and the
    // sheet would keep the height of the lines before, the form drawn over itself.
    for (QWidget *changed : {static_cast<QWidget *>(error_), static_cast<QWidget *>(roleHint_)}) {
        // Marks each widget on the way up to the sheet. For the role's hint that is the hint, its
        // role block, form_, the body, and whatever lies between the body and the sheet.
        for (QWidget *each = changed; each && each != this; each = each->parentWidget())
            each->updateGeometry();
    }
    // 480 points wide, wider only where a larger text size needs it; as tall as the content
    // wrapped at that width.
    if (QLayout *column = layout())
        column->activate();
    // If the style asks for 480 and the content needs at least 520, the sheet is 520 wide and its
    // height is measured at 520. Should that give 300 while the minimum hint is 340 tall, 340 is
    // used.
    const int wide = std::max(SettingsStyle::team.sheetWidth, minimumSizeHint().width());
    const int tall = hasHeightForWidth() ? heightForWidth(wide) : sizeHint().height();
    // The minimum is replaced before resizing because a widget cannot be resized below it. With
    // the old minimum still set, the sheet could not shrink when a text gets shorter.
    setMinimumSize(wide, std::max(tall, minimumSizeHint().height()));
    resize(wide, std::max(tall, minimumSizeHint().height()));
}

// Read afresh from the fields on each call, so the message, the copied text and the mail link are
// all built from the same source. The fields must therefore outlive the form stage. Without a
// workspace its name is left unset.
SettingsRules::Invitation InviteSheet::invitation() const
{
    const std::optional<Workspace> &workspace = environment_.session.workspace();
    return {email_->text(), name_->text(),
        workspace ? std::optional<QString>(workspace->name) : std::nullopt, environment_.webOrigin};
}

QString InviteSheet::message() const
{
    return SettingsRules::inviteMessage(invitation());
}

// Brings the hint, the Add button and the size in line with the fields and busy_. Whoever changes
// busy_ has to call this afterwards, or the button keeps its old words and state.
void InviteSheet::syncForm()
{
    roleHint_->setText(role_->currentValue() == QLatin1String("admin")
            ? SettingsText::tr("Admins can also change settings, the team and billing.")
            : SettingsText::tr("Agents answer tickets and approve drafts."));
    add_->setText(busy_ ? SettingsText::tr("Adding…") : SettingsText::tr("Add to the team"));
    add_->setEnabled(SettingsRules::canInvite(email_->text(), name_->text(), busy_));
    // The hint of the other role may take another line.
    if (!invited_)
        fitToContent();
}

// Words a failure by how much is known. A definite one gives the error's own message. An unsure
// one depends on whether anything was sent: if not, adding again is suggested; if so, the team
// list should be checked first, since a second try could repeat an invitation that worked.
QString InviteSheet::inviteFailure(const stores::WriteFailure &failure)
{
    if (!failure.unsure)
        return failure.error.message();
    if (!failure.unsure->sent)
        return SettingsText::tr("Could not check whether the invitation went through: nothing "
                                "was sent. Add them again to invite them anyway.");
    return SettingsText::tr(
        "The invitation may have gone through. Check the team list before adding them again.");
}

// The words are set and the row shown before fitting, because a layout leaves hidden widgets out
// of its height.
void InviteSheet::showFailure(const QString &words)
{
    error_->setText(words);
    errorRow_->show();
    fitToContent();
    TLAccessible::announce(error_, words);
}

void InviteSheet::invite()
{
    // The same rule that enables the Add button, asked again so that no other way into this method
    // can start a second attempt or send an incomplete form.
    if (!SettingsRules::canInvite(email_->text(), name_->text(), busy_))
        return;
    busy_ = true; // an earlier error stays on screen until this attempt ends
    // Forgotten for each attempt. Otherwise a second attempt that failed with the same words as
    // the first one's deadline would be taken as already announced, and send would stay silent.
    deadlineWords_.clear();
    setBusy(true);
    syncForm();
    const QString email = email_->text();
    const QString name = name_->text();
    const QString role = role_->currentValue();
    tl::launch(this)(
        send(this, &environment_.stores.team(), email, name, role, passwordFor(email, name, role)),
        "invitation", [this] {
            busy_ = false;
            setBusy(false);
            syncForm();
        });
}

QString InviteSheet::passwordFor(const QString &email, const QString &name, const QString &role)
{
    // The address as the service tells members apart: in any case, without the blanks around it.
    const QStringList invitation{email.trimmed().toLower(), name, role};
    if (password_.isEmpty() || invitation != passwordOf_) {
        password_ = SettingsRules::temporaryPassword();
        passwordOf_ = invitation;
    }
    return password_;
}

// Takes everything by value, since a coroutine goes on after its caller has returned and
// references could dangle. The sheet can be closed during the wait, so it is held by a QPointer
// and checked before use. The store is a plain pointer and must outlive the call.
QCoro::Task<> InviteSheet::send(QPointer<InviteSheet> self, TeamSettingsStore *store, QString email,
    QString name, QString role, QString password)
{
    // An invitation left unanswered is worded as its deadline passes, while the team is read
    // again to find it: that read may change the words, and only its end offers Add again.
    const stores::Tell told = [self](const stores::WriteFailure &failure) {
        // Words that come once the sheet is gone, or the attempt is over, are dropped.
        if (!self || !self->busy_ || self->invited_)
            return;
        self->deadlineWords_ = inviteFailure(failure);
        self->showFailure(self->deadlineWords_);
    };
    QCoro::Task<stores::Written<std::optional<qint64>, TeamMemberRow>> inviting
        = store->inviteTeammate(email, name, role, password, told);
    const auto invited = co_await std::move(inviting);
    // The sheet may have been destroyed during the wait; nothing of it may be touched before this
    // check.
    if (!self)
        co_return;
    // An invitation the team read again shows went through: the message carries no password, so
    // nothing was lost with the answer, and it is shown as after a success. Not shown, Add is
    // offered again only beside the words of what the read found.
    std::optional<QString> failure;
    // Relies on a result that was not made carrying its failure.
    if (!invited.made())
        failure = inviteFailure(*invited.failure);
    // Also called after a success, then with false. Testing failure first keeps invited.failure
    // from being read when there is none.
    offerAgain(self->add_, self->errorRow_, failure && invited.failure->unsure);
    if (failure) {
        // The words said at the deadline are not said twice when the read after it left them.
        if (*failure != self->deadlineWords_)
            self->showFailure(*failure);
        // Cleared before syncForm, which reads it to bring back the Add button's words and state.
        self->busy_ = false;
        self->setBusy(false);
        self->syncForm();
        co_return;
    }
    // Set before showMessage, so that neither a late deadline notice nor a later syncForm acts on
    // the form again.
    self->invited_ = true;
    self->busy_ = false;
    self->setBusy(false);
    self->showMessage();
}

// Swaps the form for the message pane, and is meant to run once per sheet, as it builds a new pane
// each time. The form is hidden and not deleted because the title, the message and the mail link
// still read its fields.
void InviteSheet::showMessage()
{
    const SettingsStyle::Team &style = SettingsStyle::team;
    form_->hide();
    // The message pane has buttons of its own, so the padding below is the body's again.
    footer()->hide();
    outer_->setContentsMargins(TLInsets::all(style.sheetPadding));
    invitedPane_ = new QWidget;
    invitedPane_->setObjectName(QStringLiteral("invitePane"));
    auto *column = new QVBoxLayout(invitedPane_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.sheetSpacing);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(style.invitedGap);
    titleRow->addWidget(
        new TLSymbolView("checkmark.circle"_sym.filled(), style.invitedSymbolSize, TL::successText),
        0, Qt::AlignVCenter);
    auto *title = teamLabel(SettingsText::tr("%1 is on the team").arg(name_->text()),
        style.sheetTitleSize, QFont::DemiBold, TL::textPrimary);
    title->setObjectName(QStringLiteral("invitedTitle"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    column->addWidget(
        teamLabel(SettingsText::tr("Tolvane does not email them for you. Send them this so they "
                                   "know how to sign in:"),
            style.noteSize, QFont::Normal, TL::textSecondary));

    // The message on the well, selectable.
    auto *box = new TLCard(TL::well, style.messageRadius);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(TLInsets::all(style.messagePadding));
    messageLabel_ = teamLabel(message(), style.messageSize, QFont::Normal, TL::textBody);
    messageLabel_->setObjectName(QStringLiteral("inviteMessage"));
    messageLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    boxLayout->addWidget(messageLabel_);
    column->addWidget(box);

    auto *buttons = new QHBoxLayout;
    // Takes the text as it stands now, the same as the label above, as nothing changes the fields
    // in between.
    auto *copy = new CopyButton(message(), SettingsText::tr("Copy message"));
    copy->setObjectName(QStringLiteral("inviteCopy"));
    buttons->addWidget(copy);
    buttons->addStretch(1);
    auto *doneButton = new TLButton(
        SettingsText::tr("Done"), {TLButtonStyle::Kind::secondary, TLButtonStyle::Size::regular});
    doneButton->setObjectName(QStringLiteral("inviteDone"));
    connect(doneButton, &QAbstractButton::clicked, this, &QDialog::accept);
    buttons->addWidget(doneButton);
    mail_ = new TLButton(SettingsText::tr("Open in Mail"),
        {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    mail_->setObjectName(QStringLiteral("inviteMail"));
    connect(mail_, &QAbstractButton::clicked, this, &InviteSheet::openInMail);
    buttons->addWidget(mail_);
    column->addLayout(buttons);
    outer_->addWidget(invitedPane_);
    // Return now goes to this button; the earlier default, Add, sits in the footer that was just
    // hidden.
    setDefaultButton(mail_);
    // Shown first, so the layout counts it.
    invitedPane_->show();
    fitToContent();
    // The focus may have been on a field or button that is now hidden, so it is put on a visible
    // one.
    mail_->setFocus();
}

void InviteSheet::openInMail()
{
    // Built from the same invitation as the message on screen. When no link can be made the click
    // does nothing.
    const std::optional<QUrl> link = SettingsRules::inviteMailLink(invitation());
    // A mail program that does not take it is said beside the button, with the link to copy.
    if (link)
        TLDesktop::open(*link, mail_);
}

} // namespace tolvane
