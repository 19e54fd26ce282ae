#include "app/design/desktop_open.h"
#include "app/vault/vault_view.h"

#include "app/design/appearance.h"
#include "app/design/banners.h"
#include "app/design/button.h"
#include "app/design/copy_button.h"
#include "app/design/label.h"
#include "app/design/motion.h"
#include "app/design/segmented.h"
#include "app/design/state_motion.h"
#include "app/design/text_size.h"
#include "app/vault/vault_widgets.h"
#include "core/session/workspace_scope.h"
#include "core/stores/vault_store.h"
#include "tests/app/vault/vault_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/manual_animations.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <memory>

namespace tolvane {
namespace vault_view_test {

using test::FakeService;
using test::waitUntil;

class VaultViewTest : public test::VaultFixture {
protected:
    void SetUp() override
    {
        VaultFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TLDesktop::setOpener([this](const QUrl &url) {
            opened.append(url);
            return browserOpens;
        });
    }
    void TearDown() override
    {
        view.reset();
        TLDesktop::setOpener({});
        QLocale::setDefault(QLocale::c());
        VaultFixture::TearDown();
    }

    VaultView *open()
    {
        view = std::make_unique<VaultView>(
            [this](QObject *owner) { return new VaultStore(session->client(), owner); }, *session,
            router, [this](const QString &slug) { guides.append(slug); });
        view->resize(1100, 900);
        view->show();
        return view.get();
    }
    // The page once the store's first load has finished.
    VaultView *openLoaded()
    {
        open();
        EXPECT_TRUE(waitUntil([&] {
            return view->store() && !view->store()->isLoading() && view->store()->autoFund();
        }));
        return view.get();
    }

    template <typename T = QWidget> T *find(const QString &name = QString()) const
    {
        return view->findChild<T *>(name);
    }
    QString text(const QString &name) const
    {
        auto *label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none: %1>").arg(name);
    }
    void click(const QString &name)
    {
        auto *button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void useUsdc()
    {
        auto *picker = find<TLSegmented>("methodPicker");
        ASSERT_NE(picker, nullptr);
        picker->setCurrentValue("usdc");
        QTest::mouseClick(find<QAbstractButton>("methodUsdc"), Qt::LeftButton);
        ASSERT_EQ(view->method(), VaultView::Method::usdc);
    }

    std::unique_ptr<VaultView> view;
    QList<QUrl> opened;
    bool browserOpens = true;
    QStringList guides;
};

TEST_F(VaultViewTest, ReadyPageShowsTheCredit)
{
    credit["balanceUsd"] = 60;
    openLoaded();
    EXPECT_EQ(text("balanceAmount"), QStringLiteral("60.00"));
    // 60 at a bounty of 20 covers 3 questions; the count and "questions" are the strong run.
    auto *door = find<TLEmphasizedLabel>("doorLine");
    ASSERT_NE(door, nullptr);
    QString plain;
    QString strong;
    for (const TLTextRun &run : door->runs()) {
        plain += run.text;
        if (run.strong)
            strong += run.text;
    }
    EXPECT_EQ(plain,
        QStringLiteral("The door is open. That covers about 3 questions at your 20.00 bounty."));
    EXPECT_EQ(strong, QStringLiteral("3 questions"));

    // Two chains of 30 and 80: bars in proportion, in the credit's order.
    QList<double> fractions;
    QStringList values;
    for (QWidget *bar : view->findChildren<QWidget *>("chainBar")) {
        fractions.append(bar->property("fraction").toDouble());
        // What the bar draws, as a value a screen reader reads.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar);
        values.append(iface->text(QAccessible::Name) + u'|' + iface->text(QAccessible::Value));
    }
    ASSERT_EQ(fractions.size(), 2);
    EXPECT_EQ(values.size(), 2);
    EXPECT_TRUE(values.first().endsWith(QStringLiteral("|27% of the balance")))
        << values.join(", ").toStdString();
    EXPECT_NEAR(fractions[0], 30.0 / 110, 1e-9);
    EXPECT_NEAR(fractions[1], 80.0 / 110, 1e-9);

    EXPECT_EQ(text("standingAmount"), QStringLiteral("25.00 USDC on base"));
    EXPECT_EQ(
        text("standingKind"), QStringLiteral("Funds new tickets · answers close after 3 days"));
}

// The first offered amount is chosen; the page opens the payment page the service hands out,
// captured here by the opener seam; a refusal shows in place and opens nothing.
TEST_F(VaultViewTest, BuyingWithACard)
{
    openLoaded();
    EXPECT_EQ(view->chosen(), 25.0);
    EXPECT_EQ(
        find<QAbstractButton>("buyButton")->text(), QStringLiteral("Buy 25.00 USDC with a card"));
    click("cardAmount_100");
    EXPECT_EQ(view->chosen(), 100.0);
    EXPECT_TRUE(find<ChoiceChip>("cardAmount_100")->isChosen());
    EXPECT_FALSE(find<ChoiceChip>("cardAmount_25")->isChosen());
    click("buyButton");
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://pay.example.com/checkout/abc")});
    EXPECT_EQ(actions("topup"), QStringList{R"({"action":"topup","amountUsd":100})"});

    // A page that is not on the web never opens.
    topUpUrl = QStringLiteral("file:///etc/passwd");
    click("buyButton");
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("topUpProblem") != nullptr; }));
    EXPECT_EQ(text("topUpProblemText"), QStringLiteral("Could not open the payment page."));
    deniedTopUp = true;
    click("buyButton");
    ASSERT_TRUE(waitUntil([&] {
        return text("topUpProblemText") == "This account cannot add credit. An admin can do it.";
    }));
    EXPECT_EQ(opened.size(), 1);
}

// A card amount takes its chosen look with the fast motion, and the one left gives it up the
// same way: the chips stay the same widgets, the buy button follows at once. Under reduced
// motion the looks are there at once.
TEST_F(VaultViewTest, AnAmountChipMovesToItsChosenLookFast)
{
    openLoaded();
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        TLAppearance::setReduceMotion(reduced);
        test::ManualAnimations animations;
        const QString from = QStringLiteral("cardAmount_%1").arg(*view->chosen());
        const QString to
            = reduced ? QStringLiteral("cardAmount_50") : QStringLiteral("cardAmount_100");
        const QPointer<ChoiceChip> leaving = find<ChoiceChip>(from);
        const QPointer<ChoiceChip> coming = find<ChoiceChip>(to);
        ASSERT_TRUE(leaving && coming);
        click(to);
        ASSERT_FALSE(coming.isNull());
        EXPECT_TRUE(coming->isChosen());
        EXPECT_FALSE(leaving->isChosen());
        EXPECT_TRUE(find<QAbstractButton>("buyButton")
                        ->text()
                        .contains(reduced ? QStringLiteral("50.00") : QStringLiteral("100.00")));
        if (reduced) {
            EXPECT_TRUE(!coming->lookChange() || !coming->lookChange()->isRunning());
            EXPECT_TRUE(!leaving->lookChange() || !leaving->lookChange()->isRunning());
            continue;
        }
        ASSERT_NE(coming->lookChange(), nullptr);
        EXPECT_EQ(coming->lookChange()->value(), 0);
        EXPECT_EQ(leaving->lookChange()->value(), 0);
        animations.advance(55);
        const qreal half = TLMotion::fast().curve.valueForProgress(0.5);
        EXPECT_NEAR(coming->lookChange()->value(), half, 1e-6);
        EXPECT_NEAR(leaving->lookChange()->value(), half, 1e-6);
        animations.advance(55);
        EXPECT_EQ(coming->lookChange()->value(), 1);
        EXPECT_FALSE(coming->lookChange()->isRunning());
        EXPECT_FALSE(leaving->lookChange()->isRunning());
    }
    TLAppearance::setReduceMotion(false);
}

// Pressing "Buy" again while the payment page is asked for opens one checkout, not two.
TEST_F(VaultViewTest, BuyingTwiceOpensOneCheckout)
{
    delays.insert(QStringLiteral("topup"), 200);
    openLoaded();
    click("buyButton");
    ASSERT_TRUE(waitUntil([&] { return actions("topup").size() == 1; }));
    EXPECT_TRUE(view->store()->isToppingUp());
    auto *again = find<QAbstractButton>("buyButton");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isEnabled());
    QTest::mouseClick(again, Qt::LeftButton);
    again->setFocus();
    QTest::keyClick(again, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty() && !view->store()->isToppingUp(); }));
    EXPECT_EQ(actions("topup").size(), 1);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(find<QAbstractButton>("buyButton")->isEnabled());
}

TEST_F(VaultViewTest, CardLinkWithoutAmounts)
{
    struct Case {
        const char *name;
        std::optional<const char *> cardUrl;
        bool link;
    };
    const Case cases[] = {
        {"https with a host", "https://cards.example.com/ws/7", true},
        {"another scheme", "ftp://cards.example.com/ws/7", false},
        {"no host", "https:///ws", false},
        {"none", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        credit["topUpAmounts"] = QJsonArray{};
        credit.remove("cardUrl");
        if (c.cardUrl)
            credit["cardUrl"] = *c.cardUrl;
        opened.clear();
        openLoaded();
        EXPECT_EQ(find<QWidget>("cardLinkButton") != nullptr, c.link);
        EXPECT_EQ(find<QWidget>("cardNotSetUp") != nullptr, !c.link);
        if (c.link) {
            EXPECT_EQ(text("cardLinkNote"),
                "Pay by card on a secure cards.example.com page. The credit lands in this vault "
                "as USDC.");
            service.clear();
            click("cardLinkButton");
            EXPECT_EQ(opened, QList<QUrl>{QUrl(*c.cardUrl)});
            EXPECT_TRUE(actions("topup").isEmpty());
        }
    }
}

// A payment page no browser opened is said in place with its link to copy, by either button;
// the next page that opens takes the notice away.
TEST_F(VaultViewTest, APaymentPageNoBrowserOpenedIsSaidWithItsLink)
{
    struct Case {
        const char *name;
        bool amounts;
        const char *button;
        const char *link;
    };
    const Case cases[] = {
        {"a card amount", true, "buyButton", "https://pay.example.com/checkout/abc"},
        {"the card page", false, "cardLinkButton", "https://cards.example.com/ws/7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.amounts) {
            credit["topUpAmounts"] = QJsonArray{};
            credit["cardUrl"] = c.link;
        }
        browserOpens = false;
        opened.clear();
        openLoaded();
        EXPECT_EQ(find<QWidget>("unopenedLink"), nullptr);
        click(c.button);
        ASSERT_TRUE(waitUntil([&] { return find<QWidget>("unopenedLink") != nullptr; }));
        EXPECT_EQ(text("unopenedLinkNoteText"),
            "No browser opened the payment page. Copy the link and open it in your browser.");
        EXPECT_EQ(text("unopenedLinkText"), c.link);
        click("unopenedLinkCopy");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.link);
        EXPECT_TRUE(test::fitsWithoutCuts(*view, "unopened link"));
        EXPECT_EQ(test::accessibilityFindings(view.get()), QStringList());
        if (c.amounts) {
            EXPECT_EQ(test::saveScreenshots(*view, "vault-unopened-link").size(), 2);
        }

        browserOpens = true;
        click(c.button);
        ASSERT_TRUE(waitUntil([&] { return find<QWidget>("unopenedLink") == nullptr; }));
        EXPECT_EQ(opened.size(), 2);
    }
}

// "Buy with a card" where the desktop has no browser: its handler starts, then gives up. The
// page is said as not opened all the same, once the handler has answered.
TEST_F(VaultViewTest, APaymentPageTheDesktopsHandlerGaveUpOnIsSaid)
{
    TLDesktop::setOpener({});
    TLDesktop::setHandler(QStringLiteral("false"));
    openLoaded();
    click("buyButton");
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("unopenedLink") != nullptr; }));
    EXPECT_EQ(text("unopenedLinkText"), "https://pay.example.com/checkout/abc");
    TLDesktop::setHandler({});
}

// Starting a deposit makes the page again: it keeps its place, the started deposit comes into
// view, and its address breaks anywhere rather than widen the page.
TEST_F(VaultViewTest, AStartedDepositStaysInViewAndNeverWidensThePage)
{
    openLoaded();
    view->resize(700, 560);
    useUsdc();
    click("depositNetwork_polygon");
    auto *scroll = find<QScrollArea>("vaultScroll");
    ASSERT_NE(scroll, nullptr);
    const int widthBefore = view->minimumSizeHint().width();
    QTest::keyClicks(find<QLineEdit>("depositAmount"), "20");
    find<QLineEdit>("depositAmount")->setFocus();
    scroll = find<QScrollArea>("vaultScroll");
    scroll->ensureWidgetVisible(find<QWidget>("startDeposit"));
    const int scrolled = scroll->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    click("startDeposit");
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("startedDeposit") != nullptr; }));
    scroll = find<QScrollArea>("vaultScroll");
    EXPECT_GE(scroll->verticalScrollBar()->value(), scrolled);
    QWidget *address = find<QWidget>("depositAddress");
    ASSERT_NE(address, nullptr);
    const QRect shown(address->mapTo(scroll->viewport(), QPoint()), address->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << shown.y();
    EXPECT_LE(view->minimumSizeHint().width(), widthBefore);
    EXPECT_TRUE(test::fitsWithoutCuts(*view, "started deposit, narrow"));
}

// A network without an address is no evidence of a shared one: Base keeps its own warning.
TEST_F(VaultViewTest, DepositWarningsFollowTheAddresses)
{
    struct Case {
        const char *name;
        QJsonObject addresses;
        const char *network;
        const char *title;
        bool fourNetworks;
        const char *coin;
        bool guide;
    };
    const Case cases[] = {
        {"shared by base and polygon", {{"base", "0xA"}, {"polygon", "0xA"}}, "base", "Base", true,
            "ETH", true},
        {"solana never shares", {{"base", "0xA"}, {"polygon", "0xA"}}, "solana", "Solana", false,
            "SOL", true},
        {"polygon without an address", {{"base", "0xA"}, {"solana", "So1"}}, "base", "Base", false,
            "ETH", true},
        {"a network no table knows", {{"base", "0xA"}, {"polygon", "0xA"}}, "tron", "Tron", false,
            "the network's own coin", false},
    };
    deposit->insert("networks", QJsonArray{"base", "polygon", "solana", "tron"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        deposit->insert("addresses", c.addresses);
        openLoaded();
        useUsdc();
        EXPECT_EQ(text("pickNetworkNote"),
            "All of these networks work. Pick the one you will send on; its address appears once "
            "you have.");
        click(QStringLiteral("depositNetwork_%1").arg(c.network));
        const auto bullet = [&](int index) {
            auto *line = find<BulletLine>(QStringLiteral("depositWarning%1").arg(index));
            return line ? line->textLabel()->text() : QString();
        };
        EXPECT_EQ(bullet(0),
            QStringLiteral("Only Circle's USDC counts. Never send %1 or any other token: it adds "
                           "nothing to your credit.")
                .arg(c.coin));
        if (c.fourNetworks)
            EXPECT_TRUE(bullet(1).startsWith("This address is the same on Base, Polygon"));
        else
            EXPECT_EQ(bullet(1),
                QStringLiteral("This address works only on %1. USDC sent to it from any other "
                               "network is lost.")
                    .arg(c.title));
        EXPECT_EQ(find("depositGuide") != nullptr, c.guide);
    }
    click("depositNetwork_base");
    click("depositGuide");
    EXPECT_EQ(guides, QStringList{"152-fund-bounty-credit-with-usdc-on-base"});
}

TEST_F(VaultViewTest, StartADepositCopyItAndClaim)
{
    openLoaded();
    useUsdc();
    click("depositNetwork_base");
    auto *amount = find<QLineEdit>("depositAmount");
    ASSERT_NE(amount, nullptr);
    for (const char *typed : {" 25", "0x10", "-3", "1,5", "$25"}) {
        SCOPED_TRACE(typed);
        amount->clear();
        QTest::keyClicks(amount, typed);
        EXPECT_FALSE(find<QAbstractButton>("startDeposit")->isEnabled());
    }
    amount->clear();
    QTest::keyClicks(amount, "25");
    ASSERT_TRUE(find<QAbstractButton>("startDeposit")->isEnabled());
    click("startDeposit");
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("startedDeposit") != nullptr; }));
    EXPECT_EQ(actions("start-deposit"),
        QStringList{R"({"action":"start-deposit","amountUsd":25,"network":"base"})"});
    EXPECT_EQ(text("exactAmount"), QStringLiteral("25.001234 USDC"));
    EXPECT_EQ(text("depositAddress"), QStringLiteral("0xSTARTED00000000000000000000000000000001"));
    EXPECT_TRUE(text("depositExpiry").startsWith("Expires "));
    EXPECT_EQ(text("depositCredits"), QStringLiteral("Credits $25.00 once it is confirmed."));
    click("exactAmountCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("25.001234"));

    // Another network shows its own start row; back on base, the started deposit again.
    click("depositNetwork_polygon");
    EXPECT_EQ(find<QWidget>("startedDeposit"), nullptr);
    EXPECT_NE(find<QWidget>("depositAmount"), nullptr);
    click("depositNetwork_base");
    EXPECT_NE(find<QWidget>("startedDeposit"), nullptr);

    auto *hash = find<QLineEdit>("txHash");
    QTest::keyClicks(hash, QString(19, u'a'));
    EXPECT_FALSE(find<QAbstractButton>("claimButton")->isEnabled());
    QTest::keyClicks(find<QLineEdit>("txHash"), "b");
    ASSERT_TRUE(find<QAbstractButton>("claimButton")->isEnabled());
    click("claimButton");
    ASSERT_TRUE(waitUntil([&] { return view->store()->claimResult().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return !view->store()->isClaiming(); }));
    EXPECT_EQ(text("claimResult"), QStringLiteral("Credited 25.00 USDC."));
    EXPECT_TRUE(view->txHash().isEmpty());
    EXPECT_TRUE(find<QLineEdit>("txHash")->text().isEmpty());
    EXPECT_EQ(actions("claim-deposit"),
        QStringList{QStringLiteral(R"({"action":"claim-deposit","network":"base","txHash":"%1"})")
                        .arg(QString(19, u'a') + "b")});

    // The claim's words are base's: another network's form shows none of them, base again does.
    click("depositNetwork_polygon");
    EXPECT_EQ(find<QWidget>("claimResult"), nullptr);
    click("depositNetwork_base");
    EXPECT_EQ(text("claimResult"), QStringLiteral("Credited 25.00 USDC."));
}

// A start whose answer was cut short or came from a gateway may have gone through: the start row
// comes back with words that say so, and takes a press or Return only once they have been in
// front of the person, so the rest of a double click or a held key starts nothing more.
TEST_F(VaultViewTest, AStartThatMayHaveGoneThroughIsOfferedAgainOnlyOnceSeen)
{
    test::KeyboardClock clock;
    openLoaded();
    useUsdc();
    click("depositNetwork_base");
    for (const int gateway : {0, 502}) {
        SCOPED_TRACE(gateway ? "a gateway's 502" : "a 200 cut short");
        const qsizetype starts = actions("start-deposit").size();
        QTest::keyClicks(find<QLineEdit>("depositAmount"), "40");
        service.loseAnswer("POST", test::bountiesPath, gateway);
        click("startDeposit");
        ASSERT_TRUE(waitUntil([&] {
            return view->store()->startError() && !view->store()->isStarting()
                && find<QWidget>("startProblem");
        }));
        const auto *words = find<QWidget>("startProblem")->findChild<QLabel *>();
        ASSERT_NE(words, nullptr);
        EXPECT_TRUE(words->text().startsWith("A deposit may have been started"))
            << words->text().toStdString();
        EXPECT_EQ(find<QLineEdit>("depositAmount")->text(), QStringLiteral("40"));
        ASSERT_TRUE(find<QAbstractButton>("startDeposit")->isEnabled());

        // A start sets the store starting before anything is sent.
        click("startDeposit");
        EXPECT_FALSE(view->store()->isStarting());
        QTest::keyClick(find<QLineEdit>("depositAmount"), Qt::Key_Return);
        EXPECT_FALSE(view->store()->isStarting());

        // Seen, a Return held down since before starts nothing by its repeats.
        clock.look();
        QLineEdit *field = find<QLineEdit>("depositAmount");
        QApplication::setActiveWindow(view.get());
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        QKeyEvent held(
            QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(field, &held);
        EXPECT_FALSE(view->store()->isStarting()) << "a held Return's repeat";

        // Seen, it starts again on purpose.
        click("startDeposit");
        ASSERT_TRUE(waitUntil([&] { return find<QWidget>("startedDeposit") != nullptr; }));
        EXPECT_EQ(actions("start-deposit").size(), starts + 2);
        click("forgetDeposit");
        ASSERT_NE(find<QLineEdit>("depositAmount"), nullptr);
        find<QLineEdit>("depositAmount")->clear();
    }
}

// A claim a gateway answered for may have been credited, and says so whatever the credit shows:
// its balances are by network only, and a teammate's bounty of the deposit's amount withdrawn on
// base rises as the deposit would. Claim pressed again sends the claim, and the words under Claim
// are its answer's: credited where the first never reached the service; where it did, not
// credited, the first having maybe credited it, with the network's balance read then.
TEST_F(VaultViewTest, AClaimPressedAgainAfterNoAnswerIsSentAndWordedByItsAnswer)
{
    struct Case {
        const char *name;
        bool applied; // the first claim reached the service, which credited the deposit
        QString again;
    };
    const Case cases[] = {
        {"never applied, a bounty of its amount withdrawn on base", false, "Credited 25.00 USDC."},
        {"applied, a bounty of its amount withdrawn on base", true,
            "Not credited by this claim. The claim sent before it got no answer and may have "
            "credited this transfer already. Base holds $80.00."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::KeyboardClock clock;
        credit = QJsonObject{{"balanceUsd", 110},
            {"byNetwork",
                QJsonArray{QJsonObject{{"network", "base"}, {"balanceUsd", 30}},
                    QJsonObject{{"network", "polygon"}, {"balanceUsd", 80}}}},
            {"topUpAmounts", QJsonArray{25, 50, 100}}, {"maxBountyUsd", 20}};
        const auto baseHolds = [this](double usd) {
            QJsonArray byNetwork = credit.value("byNetwork").toArray();
            byNetwork[0] = QJsonObject{{"network", "base"}, {"balanceUsd", usd}};
            credit.insert("byNetwork", byNetwork);
        };
        openLoaded();
        useUsdc();
        click("depositNetwork_base");
        QTest::keyClicks(find<QLineEdit>("depositAmount"), "25");
        click("startDeposit");
        ASSERT_TRUE(waitUntil([&] { return find<QWidget>("startedDeposit") != nullptr; }));
        const qsizetype claims = actions("claim-deposit").size();
        QTest::keyClicks(find<QLineEdit>("txHash"), QString(24, u'c'));
        // Answered by a gateway, after the service credited it or before it arrived.
        service.answerAsGateway("POST", test::bountiesPath, 502);
        if (c.applied)
            baseHolds(55);
        clock.look();
        click("claimButton");
        ASSERT_TRUE(waitUntil([&] {
            return actions("claim-deposit").size() == claims + 1 && view->store()->claimResult()
                && !view->store()->isClaiming();
        }));
        EXPECT_EQ(text("claimResult"),
            QStringLiteral("No answer from the service: the deposit may have been credited. Claim "
                           "it again to know: a transfer is credited only once."));

        baseHolds(c.applied ? 80 : 55);
        // The service credits a transfer once.
        if (c.applied)
            service.enqueueForWrite(
                test::bountiesPath, FakeService::Reply::data(R"({"credited":false})"));
        // The hash is pasted again, as the field is emptied once a claim has an answer.
        clock.look();
        QTest::keyClicks(find<QLineEdit>("txHash"), QString(24, u'c'));
        click("claimButton");
        ASSERT_TRUE(waitUntil([&] {
            return actions("claim-deposit").size() > claims + 1 && view->store()->claimResult()
                && !view->store()->isClaiming();
        }));
        EXPECT_EQ(actions("claim-deposit").size(), claims + 2);
        EXPECT_EQ(text("claimResult"), c.again);
        view.reset();
    }
}

// The main view is built anew for each workspace: a claim still on its way when the page goes
// finds nothing of it to touch, and the next page starts from a fresh store.
TEST_F(VaultViewTest, SwitchingWorkspaceWhileAClaimIsSlow)
{
    openLoaded();
    useUsdc();
    click("depositNetwork_base");
    QTest::keyClicks(find<QLineEdit>("txHash"), QString(24, u'c'));
    delays["claim-deposit"] = 300;
    click("claimButton");
    ASSERT_TRUE(waitUntil([&] { return actions("claim-deposit").size() == 1; }));
    QPointer<VaultStore> old = view->store();
    EXPECT_EQ(find<QAbstractButton>("claimButton")->text(), QStringLiteral("Checking…"));
    // As the window does: the workspace's content ends with its scope.
    QObject::connect(
        session->workspaceScope(), &WorkspaceScope::aboutToEnd, [this] { view.reset(); });
    service.enqueueFor(QStringLiteral("/api/v1/me"), FakeService::Reply::data(test::fakeMember));
    test::await(session->switchWorkspace(8));
    EXPECT_EQ(view, nullptr);
    EXPECT_TRUE(old.isNull());
    ASSERT_TRUE(repliesRead());
    ASSERT_TRUE(requestsSettled());

    delays.clear();
    openLoaded();
    EXPECT_NE(view->store(), nullptr);
    EXPECT_FALSE(view->store()->isClaiming());
    EXPECT_TRUE(view->txHash().isEmpty());
}

TEST_F(VaultViewTest, ForbiddenAndFailedVaults)
{
    vaultForbidden = true;
    open();
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("vaultDenied") != nullptr; }));
    EXPECT_EQ(test::saveScreenshots(*view, "vault-denied").size(), 2);

    vaultForbidden = false;
    service.enqueueFor(
        test::bountiesPath, FakeService::Reply::error(404, "not_found", "No vault here"));
    open();
    ASSERT_TRUE(waitUntil([&] { return find<FailedBanner>() != nullptr; }));
    EXPECT_EQ(find<FailedBanner>()->reasonLabel()->text(), QStringLiteral("No vault here"));
    EXPECT_EQ(test::saveScreenshots(*view, "vault-failed").size(), 2);
    QTest::mouseClick(find<FailedBanner>()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("balanceCard") != nullptr; }));
}

TEST_F(VaultViewTest, NonAdminSeesNoForm)
{
    signInAs("agent");
    openLoaded();
    EXPECT_EQ(text("adminOnly"), QStringLiteral("Only an admin can add credit to the vault."));
    EXPECT_EQ(find<QWidget>("buyButton"), nullptr);
    EXPECT_NE(find<QWidget>("standingRule"), nullptr);
    EXPECT_EQ(test::saveScreenshots(*view, "vault-non-admin").size(), 2);
}

TEST_F(VaultViewTest, ChecksAndScreenshots)
{
    service.enqueueFor(test::bountiesPath, FakeService::Reply::data("{}").after(400));
    open();
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("vaultLoading") != nullptr; }));
    EXPECT_EQ(test::saveScreenshots(*view, "vault-loading").size(), 2);
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("vaultFailed") != nullptr; }));
    view->refresh();
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("balanceCard") != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("standingRule") != nullptr; }));

    for (const QSize size : {QSize(700, 560), QSize(920, 760)}) {
        view->resize(size);
        EXPECT_TRUE(test::fitsWithoutCuts(*view, QStringLiteral("card %1").arg(size.width())));
    }
    EXPECT_EQ(test::accessibilityFindings(view.get()), QStringList());
    EXPECT_EQ(test::saveScreenshots(*view, "vault-card").size(), 2);

    useUsdc();
    EXPECT_EQ(test::saveScreenshots(*view, "vault-usdc").size(), 2);
    click("depositNetwork_base");
    QTest::keyClicks(find<QLineEdit>("depositAmount"), "25");
    click("startDeposit");
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("startedDeposit") != nullptr; }));
    EXPECT_TRUE(test::fitsWithoutCuts(*view, "started deposit"));
    EXPECT_EQ(test::accessibilityFindings(view.get()), QStringList());
    // Tall enough to show the whole section.
    view->resize(1000, 1700);
    EXPECT_EQ(test::saveScreenshots(*view, "vault-started-deposit").size(), 2);
}

// Nothing on the page or in the fund sheet is cut at any text size, in a detail column as narrow
// as the smallest window leaves and as wide as a large one gives.
TEST_F(VaultViewTest, FitsAtEveryTextSize)
{
    for (const TextSize::Case value : TextSize::allCases) {
        SCOPED_TRACE(TextSize(value).rawValue().toStdString());
        TextSize::defaults().setText(
            QLatin1String(TextSize::defaultsKey), TextSize(value).rawValue());
        open();
        // As the section's introduction is: a wrapping summary at most 720 wide.
        auto *intro = new TLLabel(summary(Section::vault), TLFont::body(), TL::textSecondary);
        intro->setWordWrap(true);
        intro->setMaximumWidth(720);
        view->setIntro(intro);
        ASSERT_TRUE(waitUntil([&] { return find("standingRule") != nullptr; }));
        for (const QSize size : {QSize(700, 560), QSize(1180, 900)}) {
            view->resize(size);
            test::runQueued();
            EXPECT_TRUE(test::fitsWithoutCuts(*view, QStringLiteral("card %1").arg(size.width())));
        }
        useUsdc();
        click("depositNetwork_solana");
        view->resize(700, 560);
        test::runQueued();
        EXPECT_TRUE(test::fitsWithoutCuts(*view, QStringLiteral("deposit")));
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// An admin buys by card and sends USDC with the keyboard alone: Tab reaches every control in the
// order drawn, Space and Return press them, and a rebuilt page keeps the focus where it was.
TEST_F(VaultViewTest, MainTasksByKeyboardAlone)
{
    openLoaded();
    view->activateWindow();
    const auto tabTo = [&](const QString &name) {
        for (int i = 0; i < 60; ++i) {
            QWidget *focused = QApplication::focusWidget();
            if (focused && focused->objectName() == name)
                return true;
            QTest::keyClick(focused ? focused : view.get(), Qt::Key_Tab);
        }
        return false;
    };
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

    ASSERT_TRUE(tabTo("cardAmount_50"));
    press(Qt::Key_Space);
    EXPECT_EQ(view->chosen(), 50.0);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("cardAmount_50"));
    ASSERT_TRUE(tabTo("buyButton"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(actions("topup"), QStringList{R"({"action":"topup","amountUsd":50})"});

    ASSERT_TRUE(tabTo("sendUsdcInstead"));
    press(Qt::Key_Space);
    ASSERT_EQ(view->method(), VaultView::Method::usdc);
    ASSERT_TRUE(tabTo("depositNetwork_base"));
    press(Qt::Key_Space);
    ASSERT_EQ(view->claimNetwork(), QStringLiteral("base"));
    ASSERT_TRUE(tabTo("depositAmount"));
    QTest::keyClicks(QApplication::focusWidget(), "25");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return find("startedDeposit") != nullptr; }));
    ASSERT_TRUE(tabTo("exactAmountCopy"));
    press(Qt::Key_Space);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("25.001234"));
    ASSERT_TRUE(tabTo("txHash"));
    QTest::keyClicks(QApplication::focusWidget(), QString(24, u'd'));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return text("claimResult") == "Credited 25.00 USDC."; }));
    EXPECT_EQ(actions("claim-deposit").size(), 1);
}

} // namespace vault_view_test
} // namespace tolvane
