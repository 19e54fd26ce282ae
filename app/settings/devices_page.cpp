/*
 * Shows the account's signed-in devices as rows in one card and signs a chosen one out. The loader
 * page reads the list from the account store and builds the content, which fills the card and
 * refills it in place when a new list arrives. A click takes a hold for that device, then runs the
 * revoke through the shared WriteState, whose error line closes the card. The session's own device
 * gets a badge, and its sign-out goes on to end the session itself.
 */
#include "app/settings/admin_pages.h"
#include "app/settings/settings_workspace.h"

#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/stack_row.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/design/write_error.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_text.h"
#include "core/services/format.h"
#include "core/session/session.h"
#include "core/stores/settings_stores.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

// "This computer" on a faint capsule of the success colour.
class DeviceBadge : public TLLabel {
public:
    DeviceBadge()
        : TLLabel(SettingsText::tr("This computer"),
            TLFont::font(SettingsStyle::devices.badgeSize, QFont::DemiBold), TL::successText)
    {
        const SettingsStyle::Devices &style = SettingsStyle::devices;
        setObjectName(QStringLiteral("thisComputer"));
        setContentsMargins(
            style.badgeHorizontal, style.badgeVertical, style.badgeHorizontal, style.badgeVertical);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before the base class paints, because Qt allows
            // only one active painter on a widget at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(TL::success.resolve(this, SettingsStyle::devices.badgeOpacity));
            const QRectF box(rect());
            // A radius of half the height makes the ends full half circles: a badge 20 high gets a
            // radius of 10.
            painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        }
        TLLabel::paintEvent(event);
    }
};

// This computer's device: the session's member record's.
std::optional<qint64> devicesOwnId(const Session &session)
{
    // Both the member record and its device can be missing; the result is then empty and no row
    // counts as this computer.
    if (!session.me() || !session.me()->device)
        return std::nullopt;
    return session.me()->device->id;
}

// Signing out this computer ends the session whatever the service answered: that belongs to the
// write, not the page, so it happens also when the page has closed meanwhile.
QCoro::Task<SettingsFailure> devicesSignOutWork(
    AccountSettingsStore *store, QPointer<Session> session, qint64 id, bool own, stores::Tell told)
{
    // The arguments are taken by value, so the coroutine's frame holds them across the waits. The
    // store is a plain pointer and has to outlive the whole task.
    QCoro::Task<SettingsFailure> revoking = store->revokeDevice(id, own, std::move(told));
    SettingsFailure failure = co_await std::move(revoking);
    // The session may be destroyed while the revoke is awaited; the QPointer is null then and the
    // sign-out is skipped.
    if (!failure && own && session)
        co_await session->signOut();
    co_return failure;
}

} // namespace

DevicesPage::DevicesPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsLoader<QList<TeamDevice>, DevicesContent>(
        environment.stores.account().devices(),
        [store = &environment.stores.account()] { return store->loadDevices(); },
        [environment](const QList<TeamDevice> &devices, Reload) {
            // The lambda holds its own copy of the environment, so building the content does not
            // depend on the constructor's reference still being there.
            return new DevicesContent(environment, devices);
        },
        parent)
{
    setObjectName(QStringLiteral("devicesPage"));
}

DevicesContent::DevicesContent(
    const SettingsEnvironment &environment, const QList<TeamDevice> &devices, QWidget *parent)
    : SettingsScreen(SettingsText::tr("Devices"),
        SettingsText::tr(
            "Every phone, tablet and computer signed in to this workspace. Signing one out ends "
            "its session at once."),
        parent),
      environment_(environment),
      w_(new WriteState(this)),
      removals_(new AdminRemovals(this)),
      card_(new SettingsCard)
{
    setObjectName(QStringLiteral("devicesContent"));
    add(card_);
    // Comes last because fill() writes into card_ and ties the error line to w_.
    fill(devices);
}

void DevicesContent::setValue(const QList<TeamDevice> &devices)
{
    // Only the rows are replaced. w_ and removals_ stay the same objects, so a write in progress
    // keeps its state and its hold across a refresh.
    fill(devices);
}

void DevicesContent::fill(const QList<TeamDevice> &devices)
{
    const SettingsStyle::Devices &style = SettingsStyle::devices;
    // Built again in place: the keys stay where the person left them.
    const AdminRebuild rebuild(this);
    // shown_ mirrors the rows in order, so both are emptied together before the loop fills them
    // again.
    tlClearLayout(card_->rows());
    shown_.clear();
    SettingsCard *card = card_;
    const std::optional<qint64> own = devicesOwnId(environment_.session);
    // The time and format settings are read once, so all rows are worded against the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const FormatEnv env = FormatEnv::current();
    bool first = true;
    for (const TeamDevice &device : devices) {
        // The divider goes before a row and not after it, so three devices get two dividers and a
        // single one gets none.
        if (!first)
            card->add(new SettingsDivider);
        first = false;
        shown_.append(device.id);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("device-%1").arg(device.id));
        // The device beside its Sign out where the card has room, else above it.
        auto *line = new TLStackRow(row, 2 * style.rowGap + style.flexibleMin);
        line->setStackedSpacing(style.rowGap);
        auto *about = new QWidget;
        auto *aboutLine = new QHBoxLayout(about);
        aboutLine->setContentsMargins(0, 0, 0, 0);
        aboutLine->setSpacing(style.rowGap);
        auto *frame = new QWidget;
        // The symbol's frame grows with the text size, as the symbol does, and never cuts it.
        TLTextSizeRoot::follow(frame, [frame, &style] {
            // The style reference names the static SettingsStyle::devices, so capturing it by
            // reference stays valid after fill() has returned.
            frame->setMinimumSize(
                TextSize::scaled(style.symbolWidth), TextSize::scaled(style.symbolHeight));
        });
        frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto *centred = new QHBoxLayout(frame);
        centred->setContentsMargins(0, 0, 0, 0);
        auto *symbol = new TLSymbolView(
            SettingsRules::deviceSymbol(device.platform), style.symbolSize, TL::textSecondary);
        symbol->setObjectName(QStringLiteral("deviceSymbol"));
        centred->addWidget(symbol, 0, Qt::AlignCenter);
        aboutLine->addWidget(frame, 0, Qt::AlignTop);

        auto *lines = new QVBoxLayout;
        lines->setSpacing(style.linesGap);
        auto *name = new TLLabel(
            device.name, TLFont::font(style.nameSize, QFont::DemiBold), TL::textPrimary);
        name->setObjectName(QStringLiteral("deviceName"));
        name->setWordWrap(true);
        adminListRow(row, QStringLiteral("devices"), QString::number(device.id), name);
        lines->addWidget(name);
        // An empty optional never equals an id, so no row carries the badge while the own device
        // is unknown.
        if (own == device.id)
            lines->addWidget(new DeviceBadge, 0, Qt::AlignLeft);
        auto *details = new TLLabel(SettingsRules::deviceDetails(device, now, env),
            TLFont::font(style.detailSize), TL::textTertiary);
        details->setObjectName(QStringLiteral("deviceDetails"));
        details->setWordWrap(true);
        lines->addWidget(details);
        aboutLine->addLayout(lines, 1);
        line->addWidget(about, 1);
        auto *signOut = new TLButton(SettingsText::tr("Sign out"),
            {TLButtonStyle::Kind::reject, TLButtonStyle::Size::regular});
        signOut->setObjectName(QStringLiteral("signOutDevice"));
        signOut->setAccessibleName(SettingsText::tr("Sign out %1").arg(device.name));
        signOut->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The click comes long after the loop, when the list that device refers to may be gone, so
        // id and name are copied into the handler.
        const qint64 id = device.id;
        connect(signOut, &QAbstractButton::clicked, this,
            [this, id, name = device.name] { this->signOut(id, name); });
        line->addWidget(signOut);
        card->add(row);
    }
    // Added again on each fill, after the last row; it reads from w_, which survives the refill,
    // and it is there for an empty list too.
    card->add(new SettingsError(w_));
}

QWidget *DevicesContent::deviceRow(qint64 id) const
{
    // Finds the row by the object name set in fill(), "device-7" for id 7, and gives null when no
    // such row is shown. The two spellings must stay the same.
    return findChild<QWidget *>(QStringLiteral("device-%1").arg(id));
}

QList<qint64> DevicesContent::shownDevices() const
{
    return shown_;
}

void DevicesContent::signOut(qint64 id, const QString &name)
{
    // The key is the device's id, the same text the row was registered with, so holds are told
    // apart by device. Without a hold nothing is started.
    AdminRemovals::Hold hold = removals_->hold(QString::number(id));
    if (!hold)
        return;
    // Asked at the click and not when the row was built, so it follows the session's present
    // member record.
    const bool own = devicesOwnId(environment_.session) == id;
    AccountSettingsStore *store = &environment_.stores.account();
    const QPointer<Session> session(&environment_.session);
    // Another device's row goes once the list is read again, which is said; this one's sign-out
    // removes the page.
    WriteState::Work then = own
        ? WriteState::Work()
        : adminSaying(this, SettingsText::tr("Signed out \u201C%1\u201D").arg(name));
    // The lambda is no coroutine itself: it passes its values on to devicesSignOutWork, whose
    // frame then owns them. The hold is captured by copy, so it is not bound to this function's
    // scope.
    tl::launch(this)(w_->run(
                         [store, session, id, own, hold](stores::Tell told) {
                             return devicesSignOutWork(store, session, id, own, std::move(told));
                         },
                         then),
        "device sign-out");
}

} // namespace tolvane
