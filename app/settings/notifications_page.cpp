#include "app/settings/settings_workspace.h"

#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/desktop_open.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/symbol_view.h"
#include "app/design/write_error.h"
#include "app/settings/settings_style.h"
#include "app/settings/settings_text.h"
#include "app/shell/app_delegate.h"
#include "app/shell/notification_settings.h"
#include "core/async/clock.h"
#include "core/async/outcome.h"
#include "core/stores/settings_stores.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

using SettingsRules::DeviceStatus;

// How long "Sent" stays, how often the permission is read after asking, and how many times.
constexpr int notificationsSentMs = 4000;
constexpr int notificationsWatchMs = 1000;
constexpr int notificationsWatchAttempts = 30;

// Opens the notification server's settings; says in place, from the button that asked, when
// there are none to open.
QCoro::Task<> notificationsOpenSettings(
    QPointer<QWidget> button, std::function<QCoro::Task<bool>()> open)
{
    QCoro::Task<bool> opening = open();
    const bool opened = co_await std::move(opening);
    if (!opened && button)
        TLDesktop::say(noNotificationSettingsText(), button);
}

// The name a switch's writes are kept under: its column and its event.
QString notificationsSwitchName(const QString &key, bool workspace)
{
    return (workspace ? QStringLiteral("workspace-") : QStringLiteral("mine-")) + key;
}

// Allowed while a notification server answers, denied while none does, not known otherwise.
DeviceStatus notificationsDeviceStatus(const NotificationStatus &status)
{
    if (status.on())
        return DeviceStatus::authorized;
    if (status.blocked())
        return DeviceStatus::denied;
    return DeviceStatus::notDetermined;
}

} // namespace

NotificationsPage::NotificationsPage(const SettingsEnvironment &environment, QWidget *parent)
    : SettingsLoader<NotificationPrefs, NotificationsContent>(
        environment.stores.account().notifications(),
        [store = &environment.stores.account()] { return store->loadNotifications(); },
        [this, environment](const NotificationPrefs &prefs, Reload) {
            return new NotificationsContent(environment, prefs, state_);
        },
        parent)
{
    setObjectName(QStringLiteral("notificationsPage"));
}

NotificationsContent::NotificationsContent(const SettingsEnvironment &environment,
    const NotificationPrefs &loaded, WriteState *writes, QWidget *parent)
    : SettingsScreen(SettingsText::tr("Notifications"),
        SettingsText::tr("Choose what you are told about. Changes save as you switch them."),
        parent),
      environment_(environment.withDefaults()),
      w_(writes),
      mine_(loaded.agentPrefs),
      all_(loaded.tenantPrefs)
{
    const SettingsStyle::Notifications &style = SettingsStyle::notifications;
    setObjectName(QStringLiteral("notificationsContent"));

    // This computer: the permission, and what can be done about it.
    auto *device = new SettingsCard(SettingsText::tr("This computer"));
    auto *status = new QWidget;
    auto *statusLine = new QHBoxLayout(status);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(style.statusGap);
    statusSymbol_ = new TLSymbolView("bell.slash"_sym, style.statusSymbolSize, TL::warningText);
    statusSymbol_->setObjectName(QStringLiteral("statusSymbol"));
    statusLine->addWidget(statusSymbol_, 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(style.statusLines);
    statusLine_ = new TLLabel({}, TLFont::font(style.statusSize, QFont::DemiBold), TL::textPrimary);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    statusLine_->setWordWrap(true);
    lines->addWidget(statusLine_);
    helpLine_ = new TLLabel({}, TLFont::font(style.helpSize), TL::textTertiary);
    helpLine_->setObjectName(QStringLiteral("statusHelp"));
    helpLine_->setWordWrap(true);
    lines->addWidget(helpLine_);
    statusLine->addLayout(lines, 1);
    device->add(status);
    buttons_ = new QWidget;
    buttons_->setObjectName(QStringLiteral("statusButtons"));
    // The buttons wrap onto a second row where the card is narrower than they are together.
    new TLFlowLayout(buttons_, style.buttonGap);
    device->add(buttons_);
    add(device);

    // The switches: the member's own, then the workspace's when the record allows it.
    const auto addSwitches = [this](SettingsCard *card, bool workspace) {
        bool first = true;
        for (const SettingsRules::EventKind &kind : SettingsRules::eventKinds()) {
            if (!first)
                card->add(new SettingsDivider);
            first = false;
            auto *toggle = workspace ? new SettingsToggle(kind.title)
                                     : new SettingsToggle(kind.title, kind.description);
            const QString name = notificationsSwitchName(kind.key, workspace);
            toggle->setObjectName(name);
            const QString key = kind.key;
            connect(toggle, &SettingsToggle::toggled, this,
                [this, key, workspace](bool on) { flip(key, workspace, on); });
            (workspace ? workspace_ : personal_).insert(kind.key, toggle);
            card->add(toggle);
            // Why the switch's last change was not saved, under it: kept by the state, so a page
            // built anew from what the service holds still says it beside the switch.
            auto *words = new WriteError(w_, &SettingsRules::failureText,
                [name](const WriteState::Failed &failed) { return failed.offer.control == name; });
            words->setObjectName(name + QStringLiteral("-failure"));
            words_.insert(name, words);
            card->add(words);
        }
    };
    auto *personal = new SettingsCard(SettingsText::tr("Push and email to you"));
    addSwitches(personal, false);
    add(personal);
    if (loaded.isAdmin) {
        workspaceCard_ = new SettingsCard(SettingsText::tr("Whole workspace"),
            SettingsText::tr("Off here means nobody in the workspace is notified for that event."));
        addSwitches(workspaceCard_, true);
        add(workspaceCard_);
    }
    // A switch no longer shown (the workspace's, the record no longer allowing them) says it
    // here.
    const QHash<QString, WriteError *> shown = words_;
    add(new WriteError(w_, &SettingsRules::failureText, [shown](const WriteState::Failed &failed) {
        return !shown.contains(failed.offer.control);
    }));
    syncSwitches();
    syncDeviceCard();

    // The permission is read now and each time the application comes back to the front, so a
    // change made in the desktop's settings shows on return.
    readStatus();
    connect(
        qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                readStatus();
        });
}

SettingsToggle *NotificationsContent::toggle(const QString &key, bool workspace) const
{
    return (workspace ? workspace_ : personal_).value(key);
}

WriteError *NotificationsContent::switchWords(const QString &key, bool workspace) const
{
    return words_.value(notificationsSwitchName(key, workspace));
}

void NotificationsContent::syncSwitches()
{
    for (auto it = personal_.cbegin(); it != personal_.cend(); ++it)
        it.value()->setOn(SettingsRules::switchValue(mine_, it.key()));
    for (auto it = workspace_.cbegin(); it != workspace_.cend(); ++it)
        it.value()->setOn(SettingsRules::switchValue(all_, it.key()));
}

void NotificationsContent::flip(const QString &key, bool workspace, bool on)
{
    QMap<QString, bool> &map = workspace ? all_ : mine_;
    const bool previous = SettingsRules::switchValue(map, key);
    map.insert(key, on);
    syncSwitches();
    AccountSettingsStore *store = &environment_.stores.account();
    const QPointer<NotificationsContent> self(this);
    // Read again after an unknown outcome, the switch shows the service's value on a page built
    // anew: these words say, beside it, that the change is not what the service holds.
    WriteState::UnsureWords words = [on](const APIError &error, const stores::Unsure &unsure) {
        if (unsure.found != stores::Unsure::Found::nothing)
            return SettingsRules::failureText(error);
        return on ? SettingsText::tr("Not saved. The service still has this switch off.")
                  : SettingsText::tr("Not saved. The service still has this switch on.");
    };
    tl::launch(this)(
        w_->run(
            [self, store, key, workspace, on, previous](stores::Tell told) {
                return save(self, store, key, workspace, on, previous, std::move(told));
            },
            WriteState::Offer{std::move(words), notificationsSwitchName(key, workspace)}),
        "notification switch");
}

QCoro::Task<SettingsFailure> NotificationsContent::save(QPointer<NotificationsContent> self,
    AccountSettingsStore *store, QString key, bool workspace, bool on, bool previous,
    stores::Tell told)
{
    const QPointer<AccountSettingsStore> reader(store);
    QCoro::Task<SettingsFailure> saving
        = store->setNotification(key, on, workspace, std::move(told));
    const SettingsFailure failure = co_await std::move(saving);
    if (!failure)
        co_return std::nullopt;
    // An unknown outcome read again: the switches read show whether the service took it.
    if (failure->unsure && failure->unsure->found == stores::Unsure::Found::nothing && reader
        && reader->notifications().value()) {
        const NotificationPrefs &read = *reader->notifications().value();
        if (SettingsRules::switchValue(workspace ? read.tenantPrefs : read.agentPrefs, key) == on)
            co_return std::nullopt;
    }
    // Rolled back only while the switch still holds the value that failed: a later change of the
    // same switch is the member's newer word.
    if (self) {
        QMap<QString, bool> &map = workspace ? self->all_ : self->mine_;
        if (SettingsRules::switchValue(map, key) == on) {
            map.insert(key, previous);
            self->syncSwitches();
        }
    }
    co_return failure;
}

void NotificationsContent::readStatus()
{
    tl::launch(this)(readInto(this, 0), "notification status");
}

QCoro::Task<> NotificationsContent::readInto(QPointer<NotificationsContent> self, int watchAttempt)
{
    NotificationStatus status;
    {
        QCoro::Task<NotificationStatus> asking = notificationStatus();
        status = co_await std::move(asking);
    }
    if (!self)
        co_return;
    self->setDeviceStatus(notificationsDeviceStatus(status));
    if (watchAttempt > 0 && self->device_ == DeviceStatus::notDetermined
        && watchAttempt < notificationsWatchAttempts)
        self->watchStep(watchAttempt + 1);
}

void NotificationsContent::watchStep(int attempt)
{
    // The clock's action runs only while the page stands.
    const QPointer<NotificationsContent> self(this);
    environment_.parts.clock->after(notificationsWatchMs, this, [self, attempt] {
        if (self)
            tl::launch(self)(readInto(self, attempt), "notification watch");
    });
}

void NotificationsContent::setDeviceStatus(DeviceStatus status)
{
    if (device_ == status && first_)
        return;
    device_ = status;
    syncDeviceCard();
}

void NotificationsContent::turnOn()
{
    // The delegate answers through its own handler; the page only watches the status change.
    AppDelegate::requestNotificationPermission();
    watchStep(1);
}

void NotificationsContent::sendTest()
{
    tl::launch(this)(postTest(), "test notification");
    testSent_ = true;
    syncDeviceCard();
    const QPointer<NotificationsContent> self(this);
    environment_.parts.clock->after(notificationsSentMs, this, [self] {
        if (!self)
            return;
        self->testSent_ = false;
        self->syncDeviceCard();
    });
}

QCoro::Task<> NotificationsContent::postTest()
{
    // Refused or not, nothing is reported: the button says "Sent" either way.
    const QPointer<AppDelegate> delegate = AppDelegate::shared();
    if (!delegate)
        co_return;
    const QString title = SettingsText::tr("Tolvane notifications work");
    const QString body
        = SettingsText::tr("This is how a new ticket or a draft waiting for you will appear.");
    const QVariantMap payload{{QStringLiteral("identifier"), QStringLiteral("tolvane.test")}};
    QCoro::Task<std::optional<uint>> posting = delegate->notifications().post(title, body, payload);
    co_await std::move(posting);
}

void NotificationsContent::syncDeviceCard()
{
    const bool on = device_ == DeviceStatus::authorized;
    const bool denied = device_ == DeviceStatus::denied;
    statusSymbol_->setSymbol(on ? "bell.badge"_sym.filled() : "bell.slash"_sym);
    statusSymbol_->setColor(on ? TL::successText : TL::warningText);
    if (on)
        statusLine_->setText(SettingsText::tr("Notifications are on for this computer"));
    else if (denied)
        statusLine_->setText(
            SettingsText::tr("Notifications are off for Tolvane in the desktop's settings"));
    else
        statusLine_->setText(SettingsText::tr("Notifications are not set up on this computer yet"));
    helpLine_->setText(denied
            ? SettingsText::tr("Turn on notifications for Tolvane there, then come back.")
            : SettingsText::tr(
                "Whether a notification arrives also depends on the switches below."));

    // The buttons: made again for the status; focus on one of them stays on its successor.
    const bool focusInside = buttons_->isAncestorOf(QApplication::focusWidget());
    QLayout *line = buttons_->layout();
    tlClearLayout(line);
    second_ = nullptr;
    const TLButtonStyle primary{TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular};
    const TLButtonStyle secondary{TLButtonStyle::Kind::secondary, TLButtonStyle::Size::regular};
    if (on) {
        first_ = new TLButton(
            testSent_ ? SettingsText::tr("Sent") : SettingsText::tr("Send a test notification"),
            primary);
        first_->setObjectName(QStringLiteral("sendTest"));
        first_->setEnabled(!testSent_);
        connect(first_, &QAbstractButton::clicked, this, &NotificationsContent::sendTest);
    } else if (denied) {
        first_ = new TLButton(SettingsText::tr("Open notification settings"), primary);
        first_->setObjectName(QStringLiteral("openSettings"));
        connect(first_, &QAbstractButton::clicked, this, [this, button = first_] {
            tl::launch(this)(
                notificationsOpenSettings(button, environment_.parts.openNotificationSettings),
                "notification settings");
        });
    } else {
        first_ = new TLButton(SettingsText::tr("Turn on notifications"), primary);
        first_->setObjectName(QStringLiteral("turnOn"));
        connect(first_, &QAbstractButton::clicked, this, &NotificationsContent::turnOn);
    }
    line->addWidget(first_);
    if (!denied) {
        second_ = new TLButton(SettingsText::tr("Notification settings"), secondary);
        second_->setObjectName(QStringLiteral("notificationSettings"));
        connect(second_, &QAbstractButton::clicked, this, [this, button = second_] {
            tl::launch(this)(
                notificationsOpenSettings(button, environment_.parts.openNotificationSettings),
                "notification settings");
        });
        line->addWidget(second_);
    }
    if (focusInside)
        (first_->isEnabled() ? first_ : static_cast<QWidget *>(second_ ? second_ : first_))
            ->setFocus();
}

} // namespace tolvane
