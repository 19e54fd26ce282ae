/*
 * Tests how the application's appearance follows the desktop portal over D-Bus, and how a widget
 * subtree pinned dark keeps its colours. The portal tests start a fake settings service on its own
 * bus connection, point followDesktop at its bus name, and then watch the state that TLAppearance
 * holds behind static functions. Replies and signals arrive asynchronously, so expected changes
 * are polled for, while checks that nothing changed first drain the bus. The pinning tests need no
 * bus: they build one window with a dark panel and check schemes, palettes and rendered pixels on
 * both sides of the pin.
 */
#include "app/design/appearance.h"
#include "app/design/card.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/portal_settings.h"

#include "tests/support/design_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane::test {
namespace appearance_test {

// Until what `sender` sent so far has reached this process's shared connection and been
// handled: the bus answers each connection's calls in order, so a call from the sender and then
// one from the shared connection come back behind it.
void busCaughtUp(const QDBusConnection &sender = QDBusConnection::sessionBus())
{
    // GetId takes no arguments and is answered by the bus daemon itself, so the ping works with no
    // portal running.
    const QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetId"));
    sender.call(ping);
    QDBusConnection::sessionBus().call(ping);
    // The blocking calls above do not run the event loop, so whatever arrived ahead of their
    // replies may still be waiting for delivery.
    runQueued();
}

// A stand-in for the desktop portal's settings on a connection of its own, under a bus name of
// this process (tests run side by side on one bus).
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The name keeps two fakes in one process apart, and the process id keeps processes apart:
    // with id 4242 the default gives connection fake-portal-4242 and service
    // app.tolvane.test.portal4242. connectToBus returns the existing connection for a name already
    // in use, so fakes alive together need different names.
    explicit FakePortal(QVariantMap values, const QString &name = QStringLiteral("portal"))
        : values_(std::move(values)),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
              QStringLiteral("fake-%1-%2").arg(name).arg(QCoreApplication::applicationPid()))),
          service_(QStringLiteral("app.tolvane.test.%1%2")
                       .arg(name)
                       .arg(QCoreApplication::applicationPid()))
    { }
    ~FakePortal() override
    {
        // Unregistering comes first, while the connection is still usable. Dropping the
        // connection's name then lets a later test open a new one under the same default name.
        bus_.unregisterObject(QLatin1String(path));
        bus_.unregisterService(service_);
        QDBusConnection::disconnectFromBus(bus_.name());
    }

    bool start()
    {
        // The object is exported before the service name is claimed, so a caller that can find the
        // name also finds the object. Read is not marked scriptable, hence ExportAllSlots.
        return bus_.isConnected()
            && bus_.registerObject(QLatin1String(path), this, QDBusConnection::ExportAllSlots)
            && bus_.registerService(service_);
    }
    const QString &service() const { return service_; }
    const QDBusConnection &bus() const { return bus_; }

    // Only emits the signal; values_ stays as constructed, so a later Read still returns the old
    // value. The value is wrapped in one variant here, against two in Read. Sending does not wait
    // for delivery, so callers must.
    void change(const QString &nameSpace, const QString &key, const QVariant &value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(path),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
        bus_.send(signal);
    }

public slots:
    // Answers as older portals do: the value wrapped in two variants.
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        const QString name = nameSpace + u'/' + key;
        if (!values_.contains(name)) {
            // Sending the error marks the reply as handled, so the empty value returned next never
            // goes out as an answer.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), name);
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values_.value(name))));
    }

private:
    static constexpr char path[] = "/org/freedesktop/portal/desktop";
    QVariantMap values_;
    QDBusConnection bus_;
    QString service_;
};

// Keys into the fake's values, in the namespace/key form that Read joins together.
const QString colorScheme = QStringLiteral("org.freedesktop.appearance/color-scheme");
const QString animations = QStringLiteral("org.gnome.desktop.interface/enable-animations");

class Portal : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus: the portal is followed only where one runs";
        // Motion state outlives a single test, so each one starts from a known value; the test
        // without a portal relies on it being false.
        TLAppearance::setReduceMotion(false);
    }
};

TEST_F(Portal, FollowsTheDesktopsSchemeAndItsChanges)
{
    // The two settings have opposite senses: enable-animations false must turn reduceMotion on.
    FakePortal portal({{colorScheme, 1u}, {animations, false}});
    ASSERT_TRUE(portal.start());
    QWidget window;
    TLLabel label(QStringLiteral("Inbox"), TLFont::body(), TL::textPrimary, &window);
    window.show();

    TLAppearance::followDesktop(portal.service());
    ASSERT_TRUE(test::waitUntil([] {
        return TLAppearance::systemScheme() == Scheme::dark && TLAppearance::reduceMotion();
    }));
    EXPECT_EQ(
        QApplication::palette().color(QPalette::Window), TL::paneBackground.resolve(Scheme::dark));
    // The label existed before the desktop was followed, so this shows that live widgets are
    // recoloured too.
    EXPECT_EQ(label.palette().color(QPalette::WindowText), TL::textPrimary.resolve(Scheme::dark));

    // Another program sending the same signal is not the desktop.
    FakePortal stranger({}, QStringLiteral("stranger"));
    ASSERT_TRUE(stranger.start());
    stranger.change(
        QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2u);
    // Without this wait the next check could pass merely because the stranger's signal had not
    // arrived yet.
    busCaughtUp(stranger.bus());
    EXPECT_EQ(TLAppearance::systemScheme(), Scheme::dark);

    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2u);
    ASSERT_TRUE(test::waitUntil([] { return TLAppearance::systemScheme() == Scheme::light; }));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), TL::textPrimary.resolve(Scheme::light));

    portal.change(
        QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), true);
    EXPECT_TRUE(test::waitUntil([] { return !TLAppearance::reduceMotion(); }));
}

TEST_F(Portal, NoPreferenceFallsBackToThePalettesLightness)
{
    FakePortal portal({{colorScheme, 1u}});
    ASSERT_TRUE(portal.start());
    TLAppearance::followDesktop(portal.service());
    // Dark must be reached first; otherwise the wait for light below would succeed at once and
    // prove nothing. It also means the fallback cannot rely on the application's current palette,
    // which is dark by now.
    ASSERT_TRUE(test::waitUntil([] { return TLAppearance::systemScheme() == Scheme::dark; }));
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0u);
    // The palette was light when the desktop was first followed.
    EXPECT_TRUE(test::waitUntil([] { return TLAppearance::systemScheme() == Scheme::light; }));
}

TEST_F(Portal, WithoutAPortalNothingChangesAndNothingFails)
{
    TLAppearance::followDesktop(QStringLiteral("app.tolvane.test.nobody"));
    busCaughtUp(); // the reads' refusals are in
    EXPECT_EQ(TLAppearance::systemScheme(), Scheme::light);
    EXPECT_FALSE(TLAppearance::reduceMotion());
}

// The result has three states: false is a stated preference for light, while nullopt means no
// usable answer, whether from 0, an unknown number such as 7 or a value of the wrong type.
TEST(PortalValues, ColorSchemeReadsOneAsDarkTwoAsLightElseNothing)
{
    EXPECT_EQ(PortalSettings::prefersDark(1u), true);
    EXPECT_EQ(PortalSettings::prefersDark(2u), false);
    EXPECT_EQ(PortalSettings::prefersDark(0u), std::nullopt);
    EXPECT_EQ(PortalSettings::prefersDark(7u), std::nullopt);
    EXPECT_EQ(PortalSettings::prefersDark(QStringLiteral("dark")), std::nullopt);
}

class PinnedScheme : public DesignTest { };

// A light window with a panel pinned dark: a card and labels on each side of the pin.
struct PinnedWindow {
    // The widgets end up owned by window through the layouts, so the raw pointers stay valid as
    // long as this struct lives. Pinning comes last, so it has to reach children that already
    // exist.
    PinnedWindow()
    {
        window.setObjectName(QStringLiteral("window"));
        window.setAutoFillBackground(true);
        auto *row = new QHBoxLayout(&window);
        // The margins keep the panel off the window's corner, where the screenshot test samples
        // the window's own background.
        row->setContentsMargins(TLSpace::s16, TLSpace::s16, TLSpace::s16, TLSpace::s16);
        outside = new TLLabel(QStringLiteral("Follows the desktop"), TLFont::body());
        row->addWidget(outside);

        panel = new QWidget;
        panel->setObjectName(QStringLiteral("panel"));
        // A child widget does not paint its background by default; without this the panel's pixels
        // would show the window behind it.
        panel->setAutoFillBackground(true);
        panel->setMinimumSize(260, 160);
        auto *column = new QVBoxLayout(panel);
        card = new TLCard(TL::surface, TLRadius::r14);
        auto *inCard = new QVBoxLayout(card);
        inside = new TLLabel(QStringLiteral("Always dark"), TLFont::headline());
        inCard->addWidget(inside);
        field = new QLineEdit(QStringLiteral("A field"));
        inCard->addWidget(field);
        column->addWidget(card);
        row->addWidget(panel);
        TLAppearance::pinDark(panel);
    }

    QWidget window;
    QWidget *panel;
    TLCard *card;
    TLLabel *outside;
    TLLabel *inside;
    QLineEdit *field;
};

TEST_F(PinnedScheme, ASubtreePinnedDarkStaysDarkUnderALightDesktop)
{
    PinnedWindow pinned;
    EXPECT_EQ(TLAppearance::schemeOf(&pinned.window), Scheme::light);
    EXPECT_EQ(TLAppearance::schemeOf(pinned.outside), Scheme::light);
    for (const QWidget *widget :
        {static_cast<QWidget *>(pinned.panel), static_cast<QWidget *>(pinned.card),
            static_cast<QWidget *>(pinned.inside), static_cast<QWidget *>(pinned.field)})
        EXPECT_EQ(TLAppearance::schemeOf(widget), Scheme::dark)
            << widget->metaObject()->className();

    EXPECT_EQ(pinned.inside->palette().color(QPalette::WindowText),
        TL::textPrimary.resolve(Scheme::dark));
    EXPECT_EQ(pinned.outside->palette().color(QPalette::WindowText),
        TL::textPrimary.resolve(Scheme::light));
    EXPECT_EQ(pinned.field->palette().color(QPalette::Base), TL::well.resolve(Scheme::dark));

    // A label that moves into the pinned panel takes its scheme.
    pinned.panel->layout()->addWidget(pinned.outside);
    // Adding the label to the panel's layout reparents it, and that alone must recolour it.
    EXPECT_EQ(pinned.outside->palette().color(QPalette::WindowText),
        TL::textPrimary.resolve(Scheme::dark));
}

TEST_F(PinnedScheme, APinEndsAtAWindowsEdgeUnlessTheWindowPropagates)
{
    PinnedWindow pinned;
    // A dialog is a window of its own even with a parent. Declared after pinned, it is destroyed
    // first and leaves the panel's children before the panel would delete them.
    QDialog sheet(pinned.panel);
    EXPECT_EQ(TLAppearance::schemeOf(&sheet), Scheme::light);
    sheet.setAttribute(Qt::WA_WindowPropagation);
    EXPECT_EQ(TLAppearance::schemeOf(&sheet), Scheme::dark);
}

TEST_F(PinnedScheme, ScreenshotShowsThePanelDarkInBothSchemes)
{
    PinnedWindow pinned;
    pinned.window.resize(560, 200);
    const QImage light = render(pinned.window, Scheme::light);
    // Read after the render, once the layout has placed the panel. The panel is a direct child of
    // the window, so its geometry is already in image coordinates.
    const QPoint inPanel = pinned.panel->geometry().topLeft() + QPoint(4, 4);
    const QPoint outside = QPoint(4, 4);
    // A panel still at the origin would make both sample points (4, 4), and the comparison would
    // no longer tell panel from window.
    ASSERT_NE(pinned.panel->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(light.pixelColor(outside), TL::paneBackground.resolve(Scheme::light));
    EXPECT_EQ(light.pixelColor(inPanel), TL::paneBackground.resolve(Scheme::dark));
    const QImage dark = render(pinned.window, Scheme::dark);
    EXPECT_EQ(dark.pixelColor(outside), TL::paneBackground.resolve(Scheme::dark));
    EXPECT_EQ(dark.pixelColor(inPanel), TL::paneBackground.resolve(Scheme::dark));

    EXPECT_EQ(saveScreenshots(pinned.window, QStringLiteral("design-pinned-dark")).size(), 2);
}

} // namespace appearance_test
} // namespace tolvane::test

#include "appearance_test.moc"
