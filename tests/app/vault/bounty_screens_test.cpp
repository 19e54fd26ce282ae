#include "app/design/button.h"
#include "app/design/confirm_dialog.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/text_size.h"
#include "app/vault/bounty_banner.h"
#include "app/vault/fund_ticket_sheet.h"
#include "app/vault/vault_widgets.h"
#include "client/api_client.h"
#include "core/session/context_box.h"
#include "core/stores/bounty_store.h"
#include "tests/app/vault/vault_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>

namespace tolvane {
namespace bounty_screens_test {

using test::waitUntil;

class BountyScreensTest : public test::VaultFixture {
protected:
    void SetUp() override
    {
        VaultFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        host = std::make_unique<QWidget>();
        host->resize(1180, 900);
        store = new BountyStore(session->client(), test::ticketId, host.get());
    }
    void TearDown() override
    {
        host.reset();
        QLocale::setDefault(QLocale::c());
        VaultFixture::TearDown();
    }

    void load()
    {
        test::await(store->load());
        service.clear();
    }

    FundTicketSheet *openSheet()
    {
        host->show();
        auto *sheet = FundTicketSheet::present(store, "Where is my parcel?", &router, host.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        return sheet;
    }

    static ChoiceChip *chip(FundTicketSheet *sheet, const QString &name)
    {
        return sheet->findChild<ChoiceChip *>(name);
    }

    // Confirms the open funding question by its own button.
    static void confirm(FundTicketSheet *sheet)
    {
        ASSERT_TRUE(waitUntil([&] { return sheet->confirmation() != nullptr; }));
        QTest::mouseClick(sheet->confirmation()->confirmButton(), Qt::LeftButton);
    }

    std::unique_ptr<QWidget> host;
    BountyStore *store = nullptr;
};

// The sheet opens on the largest balance that covers the first preset, spends what its
// confirmation names, and closes once the service took the bounty; the banner then shows it and
// withdraws it after its own confirmation.
TEST_F(BountyScreensTest, FundThenWithdraw)
{
    load();
    QPointer<FundTicketSheet> sheet = openSheet();
    EXPECT_EQ(sheet->choice().network, QStringLiteral("polygon"));
    EXPECT_TRUE(chip(sheet, "preset_1")->isChosen());
    EXPECT_EQ(chip(sheet, "preset_50"), nullptr); // the cap is 20
    EXPECT_EQ(sheet->fundButton()->text(), QStringLiteral("Fund 1.00 USDC on Polygon"));

    // 12.345 is spent as 12.35: the amount shown is the amount sent.
    sheet->otherField()->setFocus();
    QTest::keyClicks(sheet->otherField(), "12,345");
    EXPECT_FALSE(chip(sheet, "preset_1")->isChosen());
    EXPECT_EQ(sheet->fundButton()->text(), QStringLiteral("Fund 12.35 USDC on Polygon"));
    QTest::mouseClick(chip(sheet, "network_base"), Qt::LeftButton);
    EXPECT_EQ(sheet->choice().network, QStringLiteral("base"));
    QTest::mouseClick(sheet->fundButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet->confirmation() != nullptr; }));
    EXPECT_EQ(sheet->confirmation()->question(),
        QStringLiteral("Spend 12.35 USDC of Base credit on this ticket?"));
    confirm(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_EQ(actions("attach"),
        QStringList{
            R"({"acceptance":"Working steps a stranger could follow, grounded in our help articles, with nothing invented.","action":"attach","amountUsd":12.35,"network":"base","ticketId":31})"});

    ASSERT_TRUE(store->bounty().has_value());
    BountyBanner banner(store);
    EXPECT_EQ(banner.summaryLabel()->text(), QStringLiteral("Bounty 12.35 USDC on Base · open"));
    banner.show();
    ASSERT_TRUE(banner.withdrawButton()->isVisible());

    // Cancel asks nothing of the service.
    service.clear();
    QTest::mouseClick(banner.withdrawButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return banner.confirmation() != nullptr; }));
    QTest::mouseClick(banner.confirmation()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return banner.confirmation() == nullptr; }));
    EXPECT_TRUE(service.requests().isEmpty());

    delays["void"] = 200;
    test::AccessibleEventLog events;
    QTest::mouseClick(banner.withdrawButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return banner.confirmation() != nullptr; }));
    QTest::mouseClick(banner.confirmation()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store->isBusy(); }));
    EXPECT_EQ(banner.withdrawButton()->text(), QStringLiteral("Withdrawing…"));
    EXPECT_FALSE(banner.withdrawButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !store->bounty().has_value(); }));
    EXPECT_EQ(actions("void"), QStringList{R"({"action":"void","bountyId":500,"ticketId":31})"});
    // The banner going is all there is to see: a screen reader hears it.
    EXPECT_TRUE(waitUntil([&] { return events.spoken().contains("Bounty withdrawn"); }))
        << events.spoken().join(", ").toStdString();
}

// A funding closes the sheet with the control that opened it turned off ("Funded"): the keys land
// on the control that took its place, never at the top of the window, and the funding is said in
// words.
TEST_F(BountyScreensTest, AFundingLandsTheKeysBesideItsOpenerAndIsSaid)
{
    load();
    auto *column = new QVBoxLayout(host.get());
    // Made before the others, as a toolbar's button often is: Qt's chain of creation goes on
    // from it to the window's first control, while the order drawn goes on to Refresh.
    auto *fund = new QPushButton(QStringLiteral("Fund"), host.get());
    auto *top = new QPushButton(QStringLiteral("Back"), host.get());
    auto *next = new QPushButton(QStringLiteral("Refresh"), host.get());
    fund->raise();
    next->raise();
    for (QPushButton *button : {top, fund, next})
        column->addWidget(button);
    QObject::connect(store, &BountyStore::changed, fund,
        [this, fund] { TLKeyboard::setEnabledInPlace(fund, !store->bounty().has_value()); });
    host->show();
    QApplication::setActiveWindow(host.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    fund->setFocus(Qt::TabFocusReason);
    test::AccessibleEventLog events;
    QPointer<FundTicketSheet> sheet = openSheet();
    QTest::mouseClick(sheet->fundButton(), Qt::LeftButton);
    confirm(sheet);
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    // The window's keys (the platform leaves no window active once both sheets have gone).
    EXPECT_TRUE(waitUntil([&] { return host->focusWidget() == next; }))
        << "the keys are on "
        << (host->focusWidget() ? host->focusWidget()->accessibleName().toStdString()
                                : std::string("nothing"));
    EXPECT_TRUE(waitUntil([&] {
        return events.spoken().contains(
            QStringLiteral("Funded \u201CWhere is my parcel?\u201D with 1.00 USDC on Polygon"));
    })) << events.spoken().join(", ").toStdString();
}

// Real money: a second click of Fund, a second Return and a second confirmation while the first
// funding runs send nothing more.
// The sheet opens on the amount chosen, the first thing to decide, not on "Other amount".
TEST_F(BountyScreensTest, TheSheetOpensOnTheChosenAmount)
{
    load();
    QPointer<FundTicketSheet> sheet = openSheet();
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == chip(sheet, "preset_1"); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"));
    sheet->reject();
}

// Tab goes through the sheet in the order it is drawn: the preset amounts, "Other amount", the
// brief, the networks, then the footer's buttons, and round again. The chips are made after the
// buttons, and again as the credit changes.
TEST_F(BountyScreensTest, TabFollowsTheOrderDrawn)
{
    load();
    QPointer<FundTicketSheet> sheet = openSheet();
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == chip(sheet, "preset_1"); }));
    const auto expected = [&] {
        QList<QWidget *> order;
        for (ChoiceChip *preset : sheet->presetChips())
            order.append(preset);
        order << sheet->otherField() << sheet->briefField();
        for (ChoiceChip *networkChip : sheet->networkChips())
            order.append(networkChip);
        if (sheet->vaultLink()->isVisible())
            order.append(sheet->vaultLink());
        // The footer's buttons as they stand, left to right.
        QList<QWidget *> footer{sheet->cancelButton(), sheet->fundButton()};
        std::sort(footer.begin(), footer.end(), [&](QWidget *a, QWidget *b) {
            return a->mapTo(sheet, QPoint()).x() < b->mapTo(sheet, QPoint()).x();
        });
        return order + footer;
    };
    const auto names = [](const QList<QWidget *> &widgets) {
        QStringList out;
        for (QWidget *widget : widgets)
            out.append(widget ? widget->objectName() : QStringLiteral("nothing"));
        return out.join(QStringLiteral(", ")).toStdString();
    };
    struct Case {
        const char *when;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"as it opens", [] {}},
        // New credit makes the chips again, after everything else in the sheet.
        {"after the credit changed",
            [&] {
                const QPointer<ChoiceChip> old = chip(sheet, "preset_1");
                credit["maxBountyUsd"] = 50;
                credit["byNetwork"]
                    = QJsonArray{QJsonObject{{"network", "base"}, {"balanceUsd", 60}},
                        QJsonObject{{"network", "polygon"}, {"balanceUsd", 50}}};
                test::await(store->load());
                ASSERT_TRUE(waitUntil([&] { return !old; }));
                chip(sheet, "preset_1")->setFocus(Qt::TabFocusReason);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when);
        c.before();
        if (HasFatalFailure())
            return;
        const QList<QWidget *> order = expected();
        QList<QWidget *> reached{QApplication::focusWidget()};
        for (qsizetype i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.append(QApplication::focusWidget());
        }
        // Round once, back at the first preset.
        EXPECT_EQ(reached, order + QList<QWidget *>{order.first()})
            << "reached: " << names(reached) << "\nexpected: " << names(order);
        // Shift+Tab goes back the same way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order.last());
    }
    sheet->reject();
}

TEST_F(BountyScreensTest, FundPressedTwiceSendsOneRequest)
{
    load();
    for (const bool byKeyboard : {false, true}) {
        SCOPED_TRACE(byKeyboard ? "Return" : "clicks");
        bounty.reset();
        test::await(store->refreshBadge());
        service.clear();
        delays["attach"] = 300;
        QPointer<FundTicketSheet> sheet = openSheet();
        if (byKeyboard) {
            sheet->fundButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(sheet->fundButton(), Qt::Key_Return);
            QTest::keyClick(sheet->fundButton(), Qt::Key_Return);
        } else {
            QTest::mouseClick(sheet->fundButton(), Qt::LeftButton);
            QTest::mouseClick(sheet->fundButton(), Qt::LeftButton);
        }
        // One question, however often Fund was pressed.
        ASSERT_TRUE(waitUntil([&] { return sheet->confirmation() != nullptr; }));
        EXPECT_EQ(sheet->findChildren<TLConfirmDialog *>().size(), 1);
        TLConfirmDialog *question = sheet->confirmation();
        if (byKeyboard) {
            // Return is the question's Cancel; the choice is taken with Space.
            question->confirmButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(question->confirmButton(), Qt::Key_Space);
        } else {
            QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(waitUntil([&] { return store->isBusy(); }));
        EXPECT_EQ(sheet->fundButton()->text(), QStringLiteral("Funding…"));
        EXPECT_FALSE(sheet->fundButton()->isEnabled());
        // Pressed again while it runs: the button is off, and a confirmation that still came
        // through is refused by the store.
        if (byKeyboard)
            QTest::keyClick(sheet->fundButton(), Qt::Key_Return);
        else
            QTest::mouseClick(sheet->fundButton(), Qt::LeftButton);
        sheet->fundNow();
        EXPECT_EQ(*test::await(store->fund(1, "polygon", "x")).value, CallResult::alreadyRunning);
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
        EXPECT_EQ(actions("attach").size(), 1);
    }
}

// A refused funding keeps the sheet open with everything as typed and the service's words.
TEST_F(BountyScreensTest, AFailedFundKeepsTheSheetOpen)
{
    load();
    failures["attach"] = QStringLiteral("Only open tickets can carry a bounty.");
    QPointer<FundTicketSheet> sheet = openSheet();
    QTest::mouseClick(chip(sheet, "preset_5"), Qt::LeftButton);
    sheet->briefField()->setPlainText("Cite the tracking page.");
    QTest::mouseClick(sheet->fundButton(), Qt::LeftButton);
    confirm(sheet);
    ASSERT_TRUE(waitUntil([&] { return store->error().has_value(); }));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->errorLabel()->isVisible());
    EXPECT_EQ(sheet->errorLabel()->text(), QStringLiteral("Only open tickets can carry a bounty."));
    EXPECT_EQ(sheet->briefField()->toPlainText(), QStringLiteral("Cite the tracking page."));
    EXPECT_TRUE(chip(sheet, "preset_5")->isChosen());
    EXPECT_TRUE(sheet->fundButton()->isEnabled());
    EXPECT_EQ(store->bounty(), std::nullopt);

    // Cancel in the question sends nothing and keeps the sheet.
    service.clear();
    QTest::mouseClick(sheet->fundButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet->confirmation() != nullptr; }));
    QTest::mouseClick(sheet->confirmation()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet->confirmation() == nullptr; }));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_FALSE(sheet.isNull());
}

// The service takes a funding and never answers: after the time-out the badge is read again and
// shows the ticket funded, so the sheet says so in place of its doubt and offers nothing to fund
// again. However Fund is pressed after that, one attach reaches the service.
TEST_F(BountyScreensTest, AFundingReadBackAsFundedOffersNoSecond)
{
    auto context = std::make_shared<ContextBox>(service.baseURL(), QStringLiteral("2.3"));
    context->setToken(QStringLiteral("device-token"));
    context->setWorkspace(7);
    APIClient impatient(context, &network, {.requestTimeout = test::impatientTimeout});
    store = new BountyStore(impatient, test::ticketId, host.get());
    load();
    QPointer<FundTicketSheet> sheet = openSheet();
    service.hold(QStringLiteral("POST"), test::bountiesPath);
    QTest::mouseClick(sheet->fundButton(), Qt::LeftButton);
    confirm(sheet);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return store->bounty().has_value() && !store->isBusy(); }, 10000));
    ASSERT_FALSE(sheet.isNull());
    ASSERT_TRUE(store->error().has_value());
    EXPECT_TRUE(store->error()->isOutcomeUnknown());
    EXPECT_TRUE(sheet->fundedLabel()->isVisible());
    EXPECT_EQ(sheet->fundedLabel()->text(), "This ticket is funded: 1.00 USDC on Polygon.");
    EXPECT_FALSE(sheet->errorLabel()->isVisible());
    EXPECT_FALSE(sheet->fundButton()->isVisible());
    EXPECT_FALSE(sheet->fundButton()->isEnabled());
    EXPECT_EQ(sheet->cancelButton()->text(), "Close");

    // Nothing funds it again: the button, Return, a question asked or answered all the same.
    QTest::mouseClick(sheet->fundButton(), Qt::LeftButton);
    QTest::keyClick(sheet->otherField(), Qt::Key_Return);
    sheet->askToFund();
    sheet->fundNow();
    test::runQueued();
    EXPECT_EQ(sheet->confirmation(), nullptr);
    EXPECT_EQ(actions("attach").size(), 1);
    service.dropHeld();
    host.reset();
}

// The choice of network follows the amount, and a credit that arrives late chooses nothing.
TEST_F(BountyScreensTest, NetworkChoiceAndTheVaultLink)
{
    QPointer<FundTicketSheet> sheet = openSheet();
    // No credit yet: presets up to 100, no chips, the warning and the vault link.
    EXPECT_EQ(sheet->presetChips().size(), 6);
    EXPECT_TRUE(sheet->networkChips().isEmpty());
    EXPECT_EQ(sheet->findChild<TLLabel *>("capNote")->text(),
        QStringLiteral("1.00 is where real competition starts. Up to 100.00 per ticket."));
    EXPECT_TRUE(sheet->vaultLink()->isVisible());
    EXPECT_FALSE(sheet->fundButton()->isEnabled());

    test::await(store->load());
    ASSERT_EQ(sheet->networkChips().size(), 2);
    EXPECT_EQ(sheet->presetChips().size(), 4);
    EXPECT_TRUE(sheet->choice().network.isEmpty());
    EXPECT_FALSE(sheet->fundButton()->isEnabled());

    QTest::mouseClick(chip(sheet, "preset_20"), Qt::LeftButton);
    EXPECT_EQ(sheet->choice().network, QStringLiteral("polygon"));
    QTest::mouseClick(chip(sheet, "network_base"), Qt::LeftButton);
    EXPECT_EQ(sheet->choice().network, QStringLiteral("base"));
    EXPECT_TRUE(sheet->fundButton()->isEnabled());

    // 90 is more than either holds (and more than the cap): no network, both chips off.
    sheet->otherField()->setFocus();
    QTest::keyClicks(sheet->otherField(), "90");
    EXPECT_TRUE(sheet->choice().network.isEmpty());
    EXPECT_FALSE(chip(sheet, "network_base")->isEnabled());
    EXPECT_FALSE(chip(sheet, "network_polygon")->isEnabled());
    EXPECT_FALSE(sheet->fundButton()->isEnabled());
    EXPECT_EQ(sheet->fundButton()->text(), QStringLiteral("Fund"));
    EXPECT_EQ(sheet->findChild<TLLabel *>("shortNote")->text(),
        QStringLiteral("No network has 90.00 USDC of credit."));

    router.setSection(Section::inbox);
    QTest::mouseClick(sheet->vaultLink(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_EQ(router.section(), Section::vault);
    EXPECT_TRUE(actions("attach").isEmpty());
}

TEST_F(BountyScreensTest, BannerWithoutAnIdCannotWithdraw)
{
    bounty = QJsonObject{{"amountUsd", 5}, {"status", "open"}};
    load();
    BountyBanner banner(store);
    banner.show();
    EXPECT_EQ(banner.summaryLabel()->text(), QStringLiteral("Bounty 5.00 USDC · open"));
    EXPECT_FALSE(banner.withdrawButton()->isVisible());
}

// A withdrawal's failure leaves the banner as it was, the button enabled again.
TEST_F(BountyScreensTest, AFailedWithdrawLeavesTheBanner)
{
    bounty = QJsonObject{{"bountyId", 9}, {"amountUsd", 5}, {"network", "base"}};
    load();
    failures["void"] = QStringLiteral("Already paid");
    BountyBanner banner(store);
    banner.show();
    banner.askToWithdraw();
    QTest::mouseClick(banner.confirmation()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return store->error().has_value(); }));
    EXPECT_TRUE(store->bounty().has_value());
    EXPECT_TRUE(banner.withdrawButton()->isEnabled());
    EXPECT_EQ(banner.withdrawButton()->text(), QStringLiteral("Withdraw"));
    EXPECT_EQ(banner.summaryLabel()->text(), QStringLiteral("Bounty 5.00 USDC on Base"));
}

// The words a banner shows besides its summary, as a person reads them on screen.
QStringList wordsShown(const BountyBanner &banner)
{
    QStringList out;
    for (const QLabel *label : banner.findChildren<QLabel *>()) {
        if (label != banner.summaryLabel() && label->isVisible() && !label->text().isEmpty())
            out.append(label->text());
    }
    return out;
}

// A withdrawal that fails is worded under the banner's row, beside Withdraw, and said to a
// listener once: the service's refusal; an outcome a gateway left unknown, with what reading the
// badge again showed; and a press whose check of that doubt could not be made, which sent
// nothing. The bounty stays with Withdraw; offered again after an unknown outcome, it takes a
// press only once those words were seen. The words go with a new press.
TEST_F(BountyScreensTest, AFailedWithdrawalIsWordedBesideWithdraw)
{
    test::KeyboardClock clock;
    const QString stillShown = QStringLiteral(
        "No answer from the service, and the ticket still shows the bounty: it may not have been "
        "withdrawn. Withdraw it again to withdraw it.");
    // The next write is answered by a gateway's 502; where it is not `applied`, it never reached
    // the service.
    const auto unanswered = [this](bool applied) {
        if (!applied)
            service.enqueueForWrite(test::bountiesPath, test::FakeService::Reply::data("{}"));
        service.answerAsGateway(QStringLiteral("POST"), test::bountiesPath, 502);
    };
    struct Case {
        const char *name;
        std::function<void()> first; // before the first press
        std::function<void()> again; // before a second press, where there is one
        QString wordsBefore;         // after the first press, where there is a second
        QString words;
    };
    const QList<Case> cases{
        {"refused",
            [this] { failures["void"] = QStringLiteral("Only an open bounty can be withdrawn."); },
            {}, {}, QStringLiteral("Only an open bounty can be withdrawn.")},
        {"unknown, the badge still shows it", [&] { unanswered(false); }, {}, {}, stillShown},
        {"unknown, the badge unreadable",
            [&] {
                unanswered(true);
                failures["badges"] = QStringLiteral("Try again later");
            },
            {}, {},
            QStringLiteral("No answer from the service: the bounty may have been withdrawn. "
                           "Withdraw it again to check, and to withdraw it if it is still there.")},
        {"its check failed, nothing sent", [&] { unanswered(false); },
            [this] { failures["badges"] = QStringLiteral("Try again later"); }, stillShown,
            QStringLiteral("Could not check whether the bounty was withdrawn: nothing was sent. "
                           "Withdraw it again to withdraw it anyway.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        bounty = QJsonObject{{"bountyId", 9}, {"amountUsd", 5}, {"network", "base"}};
        store = new BountyStore(session->client(), test::ticketId, host.get());
        load();
        // As a conversation shows it: at the top of a page with room under it.
        auto page = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(page.get());
        auto *banner = new BountyBanner(store, page.get());
        column->addWidget(banner);
        column->addStretch(1);
        page->resize(640, 400);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        QApplication::setActiveWindow(page.get());
        const auto press = [&] {
            QTest::mouseClick(banner->withdrawButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return banner->confirmation() != nullptr; }));
            QTest::mouseClick(banner->confirmation()->confirmButton(), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return store->isBusy(); }));
            ASSERT_TRUE(waitUntil([&] { return !store->isBusy(); }));
            ASSERT_TRUE(waitUntil([&] { return banner->confirmation() == nullptr; }));
            test::runQueued();
        };
        c.first();
        test::AccessibleEventLog events;
        press();
        if (c.again) {
            ASSERT_EQ(wordsShown(*banner).join(u'|'), c.wordsBefore);
            EXPECT_TRUE(waitUntil([&] { return events.spoken().contains(c.wordsBefore); }))
                << events.spoken().join(" | ").toStdString();
            EXPECT_EQ(events.spoken().count(c.wordsBefore), 1);
            // Offered again beside words that just came: a click before they were seen asks
            // nothing.
            QTest::mouseClick(banner->withdrawButton(), Qt::LeftButton);
            test::runQueued();
            EXPECT_EQ(banner->confirmation(), nullptr);
            clock.look();
            c.again();
            events.clear();
            press();
        }
        EXPECT_EQ(actions("void").size(), 1);
        EXPECT_EQ(wordsShown(*banner).join(u'|'), c.words);
        // Said once the burst of the confirmation's closing is over.
        EXPECT_TRUE(waitUntil([&] { return events.spoken().contains(c.words); }))
            << events.spoken().join(" | ").toStdString();
        EXPECT_EQ(events.spoken().count(c.words), 1);
        EXPECT_FALSE(events.spoken().contains("Bounty withdrawn"));
        // Under the row that holds Withdraw, which is there to press again.
        ASSERT_TRUE(banner->withdrawButton()->isVisible());
        EXPECT_TRUE(banner->withdrawButton()->isEnabled());
        EXPECT_EQ(banner->summaryLabel()->text(), QStringLiteral("Bounty 5.00 USDC on Base"));
        for (const QLabel *label : banner->findChildren<QLabel *>()) {
            if (label->text() == c.words) {
                EXPECT_GE(label->mapTo(banner, QPoint()).y(),
                    banner->withdrawButton()->geometry().bottom());
            }
        }

        // A new press takes them away while it runs; this one is withdrawn.
        failures.clear();
        delays["void"] = 200;
        clock.look();
        QTest::mouseClick(banner->withdrawButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return banner->confirmation() != nullptr; }));
        QTest::mouseClick(banner->confirmation()->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return store->isBusy(); }));
        EXPECT_TRUE(wordsShown(*banner).isEmpty()) << wordsShown(*banner).join(" | ").toStdString();
        ASSERT_TRUE(waitUntil([&] { return !store->isBusy(); }));
        EXPECT_FALSE(store->bounty().has_value());
        delays.clear();
        page.reset();
        delete store;
        store = nullptr;
    }
}

// A gateway answers for a withdrawal the service made, and the badge read again shows the bounty
// gone: it is withdrawn, said as every withdrawal is, and nothing of its doubt is left for the
// fund sheet to take for a funding's.
TEST_F(BountyScreensTest, AWithdrawalReadBackAsWithdrawnLeavesNoWords)
{
    bounty = QJsonObject{{"bountyId", 9}, {"amountUsd", 5}, {"network", "base"}};
    load();
    BountyBanner banner(store);
    banner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&banner));
    test::AccessibleEventLog events;
    service.loseAnswer(QStringLiteral("POST"), test::bountiesPath, 502);
    banner.askToWithdraw();
    QTest::mouseClick(banner.confirmation()->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return events.spoken().contains("Bounty withdrawn"); }))
        << events.spoken().join(", ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return !store->isBusy(); }));
    EXPECT_FALSE(store->bounty().has_value());
    EXPECT_TRUE(wordsShown(banner).isEmpty()) << wordsShown(banner).join(" | ").toStdString();

    QPointer<FundTicketSheet> sheet = openSheet();
    EXPECT_FALSE(sheet->errorLabel()->isVisible()) << sheet->errorLabel()->text().toStdString();
    EXPECT_TRUE(sheet->fundButton()->isEnabled());
}

// A funding a gateway answered for, read back as funded, keeps its failure for the sheet (which
// says the ticket is funded): the banner of that bounty says nothing of it.
TEST_F(BountyScreensTest, AFundingsDoubtIsNotTheBanners)
{
    load();
    service.loseAnswer(QStringLiteral("POST"), test::bountiesPath, 502);
    EXPECT_EQ(*test::await(store->fund(5, "base", "x")).value, CallResult::failed);
    ASSERT_TRUE(store->bounty().has_value());
    ASSERT_TRUE(store->error().has_value());
    BountyBanner banner(store);
    banner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&banner));
    EXPECT_TRUE(banner.withdrawButton()->isVisible());
    EXPECT_TRUE(wordsShown(banner).isEmpty()) << wordsShown(banner).join(" | ").toStdString();
}

TEST_F(BountyScreensTest, ChecksAndScreenshots)
{
    bounty
        = QJsonObject{{"bountyId", 9}, {"amountUsd", 15}, {"network", "base"}, {"status", "open"}};
    load();
    auto *column = new QVBoxLayout(host.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BountyBanner(store));
    column->addStretch(1);
    host->show();
    EXPECT_EQ(test::accessibilityFindings(host.get()), QStringList());
    EXPECT_TRUE(test::fitsWithoutCuts(*host));
    EXPECT_EQ(test::saveScreenshots(*host, "vault-bounty-banner").size(), 2);

    // The sheet funds a ticket that carries no bounty yet.
    bounty.reset();
    test::await(store->refreshBadge());
    QPointer<FundTicketSheet> sheet = openSheet();
    EXPECT_TRUE(sheet->fundButton()->isEnabled());
    EXPECT_EQ(test::accessibilityFindings(sheet), QStringList());
    EXPECT_TRUE(test::fitsWithoutCuts(*sheet));
    EXPECT_EQ(test::saveScreenshots(*sheet, "vault-fund-sheet-enabled").size(), 2);
    sheet->briefField()->setPlainText("  ");
    QTest::keyClicks(sheet->otherField(), "0x10");
    EXPECT_FALSE(sheet->fundButton()->isEnabled());
    EXPECT_EQ(test::saveScreenshots(*sheet, "vault-fund-sheet-disabled").size(), 2);
}

// An "Other" that is no amount is said so and keeps Fund off: neither the button nor the
// confirmation names the last preset in its place. A readable amount puts things back.
TEST_F(BountyScreensTest, AnOtherAmountThatIsNoAmountIsShownAsInvalid)
{
    load();
    QPointer<FundTicketSheet> sheet = openSheet();
    auto *invalid = sheet->findChild<QWidget *>(QStringLiteral("otherInvalid"));
    ASSERT_NE(invalid, nullptr);
    EXPECT_FALSE(invalid->isVisible());
    for (const char *typed : {"7,50 ", "1.000,00", "5 USDC", "1e-7", "1e300"}) {
        SCOPED_TRACE(typed);
        sheet->otherField()->clear();
        sheet->otherField()->setFocus();
        QTest::keyClicks(sheet->otherField(), typed);
        EXPECT_TRUE(invalid->isVisible());
        EXPECT_FALSE(sheet->fundButton()->isEnabled());
        EXPECT_EQ(sheet->fundButton()->text(), QStringLiteral("Fund"));
        EXPECT_FALSE(chip(sheet, "preset_1")->isChosen());
        QTest::keyClick(sheet->otherField(), Qt::Key_Return);
        EXPECT_EQ(sheet->confirmation(), nullptr);
    }
    test::saveScreenshots(*sheet, "vault-fund-sheet-invalid");
    sheet->otherField()->clear();
    QTest::keyClicks(sheet->otherField(), "7,50");
    EXPECT_FALSE(invalid->isVisible());
    EXPECT_EQ(sheet->fundButton()->text(), QStringLiteral("Fund 7.50 USDC on Polygon"));
    EXPECT_TRUE(sheet->fundButton()->isEnabled());
    EXPECT_TRUE(actions("attach").isEmpty());
}

// Service text stays text: a network named with "&" is shown as named and makes no shortcut.
TEST_F(BountyScreensTest, NetworkNamesAreText)
{
    credit["byNetwork"] = QJsonArray{QJsonObject{{"network", "r&d chain"}, {"balanceUsd", 50}}};
    load();
    QPointer<FundTicketSheet> sheet = openSheet();
    EXPECT_EQ(sheet->choice().network, QStringLiteral("r&d chain"));
    EXPECT_EQ(sheet->fundButton()->text(), QStringLiteral("Fund 1.00 USDC on R&d Chain"));
    EXPECT_TRUE(sheet->fundButton()->shortcut().isEmpty());
    EXPECT_EQ(
        chip(sheet, "network_r&d chain")->accessibleName(), QStringLiteral("R&d Chain 50.00 USDC"));
    EXPECT_TRUE(chip(sheet, "network_r&d chain")->shortcut().isEmpty());
}

// The sheet fits over the smallest window at every text size: what does not fit scrolls.
TEST_F(BountyScreensTest, SheetFitsAtEveryTextSize)
{
    load();
    host->resize(960, 600);
    for (const TextSize::Case value : TextSize::allCases) {
        SCOPED_TRACE(TextSize(value).rawValue().toStdString());
        TextSize::defaults().setText(
            QLatin1String(TextSize::defaultsKey), TextSize(value).rawValue());
        QPointer<FundTicketSheet> sheet = openSheet();
        EXPECT_LE(sheet->height(), 600);
        QTest::keyClicks(sheet->otherField(), "90");
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            TLAppearance::setSystemScheme(scheme);
            EXPECT_TRUE(test::fitsWithoutCuts(*sheet, TextSize(value).rawValue()));
        }
        TLAppearance::setSystemScheme(Scheme::light);
        // Its confirmation, whose question names the amount and the chain in full.
        sheet->otherField()->clear();
        QTest::keyClicks(sheet->otherField(), "10");
        QTest::mouseClick(sheet->fundButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheet->confirmation() != nullptr; }));
        test::runQueued();
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            TLAppearance::setSystemScheme(scheme);
            EXPECT_TRUE(test::fitsWithoutCuts(
                *sheet->confirmation(), TextSize(value).rawValue() + ", confirmation"));
        }
        TLAppearance::setSystemScheme(Scheme::light);
        if (value == TextSize::Case::standard || value == TextSize::Case::huge) {
            test::saveScreenshots(
                *sheet->confirmation(), "vault-fund-confirmation-" + TextSize(value).rawValue());
        }
        QTest::mouseClick(sheet->confirmation()->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheet->confirmation() == nullptr; }));
        sheet->reject();
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// What the sheet says after a funding, above its buttons, is read whole over the smallest window
// at every text size: the doubt of one that got no answer, then the ticket read back as funded.
TEST_F(BountyScreensTest, TheSheetsMessagesFitAtEveryTextSize)
{
    // Every line of `label` shows: inside each of its holders, and clear of the buttons.
    const auto wholeInView = [](FundTicketSheet *sheet, QWidget *label) {
        QWidget *window = label->window();
        const auto inWindow = [window](const QWidget *widget) {
            return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        };
        const QRect shown = inWindow(label);
        for (QWidget *up = label->parentWidget(); up && up != window; up = up->parentWidget()) {
            if (!inWindow(up).contains(shown))
                return false;
        }
        return window->rect().contains(shown) && !shown.intersects(inWindow(sheet->cancelButton()))
            && !(sheet->fundButton()->isVisible()
                && shown.intersects(inWindow(sheet->fundButton())));
    };
    load();
    host->resize(960, 600);
    for (const TextSize::Case value : TextSize::allCases) {
        const QString size = TextSize(value).rawValue();
        SCOPED_TRACE(size.toStdString());
        TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), size);
        bounty.reset();
        test::await(store->refreshBadge());
        QPointer<FundTicketSheet> sheet = openSheet();
        store->setError(APIError::outcomeUnknown(APIError::timedOutText()));
        bounty = QJsonObject{
            {"bountyId", 9}, {"amountUsd", 20}, {"network", "polygon"}, {"status", "open"}};
        for (const bool funded : {false, true}) {
            if (funded)
                test::await(store->refreshBadge());
            const QString state = funded ? "funded" : "no-answer";
            EXPECT_EQ(sheet->errorLabel()->isVisible(), !funded);
            EXPECT_EQ(sheet->fundedLabel()->isVisible(), funded);
            test::runQueued();
            EXPECT_TRUE(wholeInView(sheet, funded ? sheet->fundedLabel() : sheet->errorLabel()));
            for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
                TLAppearance::setSystemScheme(scheme);
                EXPECT_TRUE(test::fitsWithoutCuts(*sheet, size + ", " + state));
            }
            TLAppearance::setSystemScheme(Scheme::light);
            test::saveScreenshots(*sheet, "vault-fund-sheet-" + state + "-" + size);
        }
        sheet->reject();
        ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
        store->setError(std::nullopt);
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

} // namespace bounty_screens_test
} // namespace tolvane
