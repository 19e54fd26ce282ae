/*
 * Drives the sign-in screen through its real widgets against a fake service and checks the card
 * shown, its words, the requests sent, the fades and the layout. The base fixture builds a session
 * and a sign-in flow on that service, and show() opens a screen and waits until the probe of /apps
 * is settled. A test then queues a reply, clicks or types by object name, and waits for the form,
 * flow or session to change; a reply must be queued before the step that asks for it. The
 * screenshot tests take the same steps, save images and check that no text is cut.
 */
#include "app/signin/signin_view.h"

#include "app/design/appearance.h"
#include "app/design/intro_motion.h"
#include "app/design/motion.h"
#include "app/design/text_size.h"
#include "app/design/transitions.h"
#include "app/signin/aurora_background.h"
#include "app/signin/code_boxes.h"
#include "app/signin/signin_widgets.h"
#include "client/api_client.h"
#include "client/conversation/tickets.h"
#include "core/session/session.h"
#include "core/session/token_store.h"
#include "core/storage/defaults.h"
#include "tests/app/signin/signin_replies.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/await.h"
#include "tests/support/fit_check.h"
#include "tests/support/manual_animations.h"
#include "tests/support/print_qt.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/fake-service/fake_service.h"

#include <QtCore/QDir>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace tolvane {
namespace signin_view_test {

using test::FakeService;
using namespace signin_test;
using Reply = FakeService::Reply;
using Card = SignInForm::Card;

// The body served at /apps when the browser path is to count as usable. With a bare "<html>" in
// its place the flow reports browserAvailable() false and the screen offers only the e-mail code.
const QByteArray markerPage = R"(<html><head><meta name="tolvane-app-signin" content="true">)";

// Holds one service, session and flow per test. A test may call show() several times; each view it
// gets is new but works on the same session and flow, so what one view left in them is there for
// the next.
class SignInViewTest : public ::testing::Test {
protected:
    // The /apps reply is routed here, before a view exists, so that the first probe already finds
    // it. Derived fixtures choose the reply through browserUsable.
    explicit SignInViewTest(bool browserUsable = true)
        : tokens(std::make_shared<InMemoryTokenStore>()),
          session(service.baseURL(), QStringLiteral("2.3"), tokens,
              DiskCache(home.root() + "/cache"), Defaults::atFile(home.root() + "/defaults.json"),
              &network),
          flow(session, service.baseURL())
    {
        // With reduced motion a page change is complete as soon as the click returns, so tests can
        // check the new card without waiting. The setting is static and would outlast the fixture,
        // hence the reset in the destructor. Tests about motion set it themselves before show().
        TLAppearance::setReduceMotion(true);
        service.route(
            "GET", "/apps", Reply{200, browserUsable ? markerPage : QByteArray("<html>")});
        // No browser is started: the flow's addresses land in `opened`, where tests count and
        // compare them.
        flow.setOpener([this](const QUrl &url) { opened.append(url); });
        flow.setDeviceNameSource(fixedDeviceName);
        // The session must have settled before a view is built on it; otherwise the first card
        // could depend on timing.
        EXPECT_TRUE(test::await(session.restore()).ok());
    }
    ~SignInViewTest() override { TLAppearance::setReduceMotion(false); }

    // The screen in a window of `size`, shown, with its first probe answered.
    std::unique_ptr<SignInView> show(QSize size = QSize(1180, 760))
    {
        // The view refers to the fixture's session and flow, so the returned pointer has to go
        // before the fixture does. As a local of the test body it does.
        auto view = std::make_unique<SignInView>(session, flow);
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // A widget has keyboard focus only in the active window, so the hasFocus() checks in the
        // tests depend on this.
        QApplication::setActiveWindow(view.get());
        EXPECT_TRUE(test::waitUntil([&] { return probes() > 0; }, 5000));
        // The probe's answer is in once the flow has stored it.
        EXPECT_TRUE(test::waitUntil([&] { return !flow.isProbing(); }));
        // Lets work queued by the probe's answer run, so that the caller starts from the card that
        // results.
        test::runQueued();
        return view;
    }

    // Counts requests as the service saw them. A count above zero proves that the probe was sent,
    // not that its answer is back, which is why show() goes on to wait for the flow.
    int probes() const
    {
        int count = 0;
        for (const auto &request : service.requests())
            count += request.path == "/apps" ? 1 : 0;
        return count;
    }

    // Returns copies in the order the service lists them. Tests use the size to prove that nothing
    // more was sent, and back() as the latest request.
    QList<FakeService::Request> requestsTo(const QString &path) const
    {
        QList<FakeService::Request> out;
        for (const auto &request : service.requests()) {
            if (request.path == path)
                out.append(request);
        }
        return out;
    }

    // A missing widget is recorded as a failure, but the test runs on and null is returned.
    // Asserting the pointer before using it stops the test there instead.
    template <typename T = QWidget> static T *child(QWidget &view, const char *name)
    {
        T *found = view.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Asks whether the widget would be visible with the view shown, so a widget on a hidden page
    // counts as not shown. A name that is not found gives false as well: check spelling with care
    // when expecting false.
    static bool shows(QWidget &view, const char *name)
    {
        QWidget *found = view.findChild<QWidget *>(QLatin1String(name));
        return found && found->isVisibleTo(&view);
    }

    // The type is part of each lookup, so the name is tried as a label, then as an error row, then
    // as a button. The fallback text makes a comparison fail with a readable message instead of a
    // crash.
    static QString text(QWidget &view, const char *name)
    {
        if (auto *label = view.findChild<QLabel *>(QLatin1String(name)))
            return label->text();
        if (auto *row = view.findChild<SignInErrorRow *>(QLatin1String(name)))
            return row->text();
        if (auto *button = view.findChild<QAbstractButton *>(QLatin1String(name)))
            return button->text();
        return QStringLiteral("<missing>");
    }

    // Sends a real mouse click, so the button must be visible and enabled, as for a user. A failed
    // assertion here leaves only this function; the test that called it continues with its next
    // line.
    static void click(QWidget &view, const char *name)
    {
        auto *button = child<QAbstractButton>(view, name);
        ASSERT_TRUE(button && button->isVisibleTo(&view)) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The order of these members matters: they are built from the top down and destroyed in
    // reverse. The session needs the service's address, the folder, the tokens and the network,
    // and the flow needs the session.
    test::TempHome home;
    FakeService service;
    QNetworkAccessManager network;
    std::shared_ptr<InMemoryTokenStore> tokens;
    Session session;
    SignInFlow flow;
    QList<QUrl> opened;
};

// Follows the e-mail path from the first card to a stored token, checking at each stage the words,
// the focus and which button can be pressed.
TEST_F(SignInViewTest, EmailPathSignsIn)
{
    auto view = show();
    ASSERT_TRUE(flow.browserAvailable());
    EXPECT_EQ(view->card(), Card::browserChoice);
    EXPECT_EQ(text(*view, "heading"), "Sign in");
    EXPECT_EQ(text(*view, "detail"), "Use the account you already use on the web.");

    click(*view, "useEmailLink");
    EXPECT_EQ(view->card(), Card::emailEntry);
    EXPECT_EQ(text(*view, "detail"), "Use the email you use on the web.");
    QLineEdit *email = child<QLineEdit>(*view, "emailField");
    ASSERT_TRUE(email);
    EXPECT_TRUE(email->hasFocus());
    auto *primary = child<SignInButton>(*view, "formPrimaryButton");
    EXPECT_EQ(primary->text(), "Send code");
    // The button waits for some text in the field. The Return key does not:
    // FailuresShowInPlaceAsPlainText sends an empty address with it.
    EXPECT_FALSE(primary->isEnabled());

    // Spaces and capitals are typed on purpose. The field and the next card keep the address as
    // typed, while the request must carry it trimmed and in lower case.
    QTest::keyClicks(email, " Ann@Example.COM ");
    EXPECT_TRUE(primary->isEnabled());

    // Return sends; a second Return while the request runs sends nothing more.
    service.enqueueFor("/api/auth/otp/request", Reply::json("{}").after(300));
    // The reply is held back by 300 ms, which leaves time to check the busy state and to try
    // sending again.
    QTest::keyClick(email, Qt::Key_Return);
    EXPECT_TRUE(view->form().busy);
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_TRUE(primary->isBusy());
    QTest::keyClick(email, Qt::Key_Return);
    // click() on a disabled button does nothing, so this tries the second way to send twice, after
    // the second Return.
    primary->click();
    ASSERT_TRUE(test::waitUntil([&] { return view->form().sent; }, 5000));
    // Waits for the network to come to rest before counting, so that a second request, had there
    // been one, would be in the list.
    ASSERT_TRUE(test::requestsSettled(network));
    const auto codeRequests = requestsTo("/api/auth/otp/request");
    ASSERT_EQ(codeRequests.size(), 1);
    EXPECT_EQ(codeRequests.front().json().toObject()["email"].toString(), "ann@example.com");

    EXPECT_EQ(view->card(), Card::codeEntry);
    EXPECT_FALSE(view->form().busy);
    EXPECT_EQ(text(*view, "heading"), "Check your email");
    EXPECT_EQ(text(*view, "detail"), "We sent a six digit code to  Ann@Example.COM ");
    EXPECT_EQ(primary->text(), "Sign in");
    EXPECT_EQ(text(*view, "backButton"), "Use a different email");
    EXPECT_FALSE(shows(*view, "emailField"));
    QLineEdit *code = child<QLineEdit>(*view, "codeField");
    ASSERT_TRUE(code);
    EXPECT_TRUE(code->hasFocus());
    EXPECT_FALSE(primary->isEnabled());

    // Return in the code boxes does nothing.
    QTest::keyClicks(code, "12-34 5a67");
    // Only digits are taken, and no more than six: "12-34 5a67" holds 1 2 3 4 5 6 7, the dash,
    // space and letter fall away, and the 7 finds no box left.
    EXPECT_EQ(view->form().code, "123456");
    EXPECT_TRUE(primary->isEnabled());
    QTest::keyClick(code, Qt::Key_Return);
    // An absence can only be shown once the network is at rest; checking straight after the key
    // press would pass too early.
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_TRUE(requestsTo("/api/auth/otp/verify").isEmpty());

    // Both replies are queued ahead of one click, since the session asks for /api/v1/me by itself
    // after the code is accepted, and counts as signed in only later.
    service.enqueueFor("/api/auth/otp/verify", Reply::json(deviceSession));
    service.enqueueFor("/api/v1/me", Reply::data(serviceMe));
    click(*view, "formPrimaryButton");
    ASSERT_TRUE(test::waitUntil([&] { return session.state() == Session::State::signedIn; }, 5000));
    const auto verify = requestsTo("/api/auth/otp/verify");
    ASSERT_EQ(verify.size(), 1);
    const QJsonObject body = verify.front().json().toObject();
    EXPECT_EQ(body["email"].toString(), "ann@example.com");
    EXPECT_EQ(body["code"].toString(), "123456");
    EXPECT_EQ(body["device"]["name"].toString(), "Ann’s laptop");
    EXPECT_EQ(body["device"]["platform"].toString(), "macos");
    // The fixture shares this store with the session, so the token kept by the sign-in can be read
    // here directly.
    EXPECT_EQ(tokens->value(), "fresh-token");
}

// The switch to the code entry moves with the standard motion: the e-mail field fades out where
// it stood as the code boxes fade in; back again the other way. Under reduced motion the entry
// is there at once.
TEST_F(SignInViewTest, TheCodeEntryComesWithTheStandardMotion)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        // Set before show(), so that the view is built and its first card settled under the
        // setting being tested.
        TLAppearance::setReduceMotion(reduced);
        auto view = show();
        // Created after show(), which needs real time to pass. From here the animations move only
        // through advance(): the new boxes are still at opacity 0 below although waitUntil() took
        // some time.
        test::ManualAnimations animations;
        click(*view, "useEmailLink");
        QTest::keyClicks(child<QLineEdit>(*view, "emailField"), "ann@example.com");
        service.enqueueFor("/api/auth/otp/request", Reply::json("{}"));
        click(*view, "formPrimaryButton");
        ASSERT_TRUE(test::waitUntil([&] { return view->form().sent; }));
        QWidget *boxes = child(*view, "codeBoxes");
        QWidget *group = child(*view, "emailGroup");
        // What fades out is a picture of the old field, placed in the same parent. QPointer turns
        // null when that picture is deleted, which is how the end of the fade is checked below.
        const QPointer<QWidget> field
            = TLTransition::pictureOf(group->parentWidget(), "emailGroup");
        if (reduced) {
            // No frame, no picture and nothing running: under reduced motion the transition is not
            // merely short, it never starts.
            EXPECT_FALSE(TLTransition::frameOf(boxes).has_value());
            EXPECT_TRUE(field.isNull());
            EXPECT_EQ(TLTransition::running(), 0);
            continue;
        }
        ASSERT_FALSE(field.isNull());
        EXPECT_EQ(test::drawn(boxes).opacity, 0);
        EXPECT_EQ(test::drawn(field).opacity, 1);
        // The fade takes 240 ms, so this is halfway in time. The curve turns progress 0.5 into the
        // eased value `half`; the arriving widget must be at `half` and the leaving picture at 1 -
        // `half`.
        animations.advance(120);
        const qreal half = TLMotion::standard().curve.valueForProgress(0.5);
        EXPECT_NEAR(test::drawn(boxes).opacity, half, 1e-6);
        EXPECT_NEAR(test::drawn(field).opacity, 1 - half, 1e-6);
        animations.advance(120);
        // The fade draws through a graphics effect, which must be gone at the end along with the
        // picture of the old field.
        EXPECT_EQ(boxes->graphicsEffect(), nullptr);
        EXPECT_TRUE(field.isNull());

        // The way back swaps the roles: the e-mail group starts at opacity 0 and the code boxes
        // leave a picture behind. One step of 240 ms then runs the whole fade.
        click(*view, "backButton");
        EXPECT_EQ(test::drawn(group).opacity, 0);
        EXPECT_NE(TLTransition::pictureOf(boxes->parentWidget(), "codeBoxes"), nullptr);
        animations.advance(240);
        EXPECT_EQ(TLTransition::running(), 0);
    }
}

// Choosing the e-mail path and going back from it move the same way: the page the card leaves
// fades out where it stood as the other fades in. Under reduced motion the page changes at once.
TEST_F(SignInViewTest, TheEmailPathComesAndGoesWithTheStandardMotion)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        TLAppearance::setReduceMotion(reduced);
        auto view = show();
        test::ManualAnimations animations;
        QWidget *choice = child(*view, "browserChoicePage");
        QWidget *email = child(*view, "emailPage");
        // Both pages have this card as parent, so the picture of whichever page was left is looked
        // up here.
        QWidget *card = choice->parentWidget();
        click(*view, "useEmailLink");
        // The form and the pages' visibility change with the click itself. Only the drawing takes
        // time, so code that reads the state need not wait for the fade.
        EXPECT_TRUE(view->form().usingEmail);
        EXPECT_TRUE(email->isVisible());
        EXPECT_FALSE(choice->isVisible());
        const QPointer<QWidget> leftChoice = TLTransition::pictureOf(card, "browserChoicePage");
        if (reduced) {
            EXPECT_FALSE(TLTransition::frameOf(email).has_value());
            EXPECT_TRUE(leftChoice.isNull());
            EXPECT_EQ(TLTransition::running(), 0);
            // The way back is checked inside this branch because the rest of the loop steps
            // through a fade that does not exist here.
            click(*view, "backButton");
            EXPECT_TRUE(choice->isVisible());
            EXPECT_FALSE(TLTransition::frameOf(choice).has_value());
            EXPECT_EQ(TLTransition::pictureOf(card, "emailPage"), nullptr);
            continue;
        }
        ASSERT_FALSE(leftChoice.isNull());
        EXPECT_EQ(test::drawn(email).opacity, 0);
        EXPECT_EQ(test::drawn(leftChoice).opacity, 1);
        animations.advance(120);
        const qreal half = TLMotion::standard().curve.valueForProgress(0.5);
        EXPECT_NEAR(test::drawn(email).opacity, half, 1e-6);
        EXPECT_NEAR(test::drawn(leftChoice).opacity, 1 - half, 1e-6);
        animations.advance(120);
        EXPECT_EQ(email->graphicsEffect(), nullptr);
        EXPECT_TRUE(leftChoice.isNull());

        click(*view, "backButton");
        EXPECT_FALSE(view->form().usingEmail);
        EXPECT_TRUE(choice->isVisible());
        const QPointer<QWidget> leftEmail = TLTransition::pictureOf(card, "emailPage");
        ASSERT_FALSE(leftEmail.isNull());
        EXPECT_EQ(test::drawn(choice).opacity, 0);
        EXPECT_EQ(test::drawn(leftEmail).opacity, 1);
        // `half` from the way in is used again: both directions run on the same curve and the same
        // 240 ms.
        animations.advance(120);
        EXPECT_NEAR(test::drawn(choice).opacity, half, 1e-6);
        EXPECT_NEAR(test::drawn(leftEmail).opacity, 1 - half, 1e-6);
        animations.advance(120);
        EXPECT_EQ(TLTransition::running(), 0);
        EXPECT_TRUE(leftEmail.isNull());
    }
}

// Takes three failures in a row through one view: a refused address, too many requests and a wrong
// code. Each one must leave the user on the card where it happened.
TEST_F(SignInViewTest, FailuresShowInPlaceAsPlainText)
{
    // Opened before the view, so that the log covers what is said from the start and the exact
    // comparison at the end holds for the whole test.
    test::AccessibleEventLog log;
    auto view = show();
    click(*view, "useEmailLink");
    QLineEdit *email = child<QLineEdit>(*view, "emailField");
    QTest::keyClicks(email, "ann@example.com");

    service.enqueueFor("/api/auth/otp/request",
        Reply::error(400, "invalid_email", "<b>No</b> account for that address"));
    click(*view, "formPrimaryButton");
    ASSERT_TRUE(test::waitUntil([&] { return view->error().has_value(); }, 5000));
    EXPECT_EQ(view->card(), Card::emailEntry);
    EXPECT_TRUE(shows(*view, "formError"));
    // The tags must appear as typed by the service. A QLabel left at its default format would
    // guess that this text is rich and show a bold "No", so the loop below checks the format of
    // the other labels too.
    EXPECT_EQ(text(*view, "formError"), "<b>No</b> account for that address");
    for (QLabel *label : view->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();

    // Rate limited: the client's own text. Return in an empty field still asks.
    email->clear();
    service.enqueueFor("/api/auth/otp/request", Reply::error(429, "rate_limited", "slow"));
    QTest::keyClick(email, Qt::Key_Return);
    // The first failure has already set error(), so waiting for an error could end before this
    // reply is in. The end of the busy state marks this request's own answer.
    ASSERT_TRUE(test::waitUntil([&] { return !view->form().busy; }, 5000));
    test::runQueued();
    EXPECT_EQ(text(*view, "formError"), "Too many requests. Try again in a moment.");
    EXPECT_EQ(requestsTo("/api/auth/otp/request").back().json().toObject()["email"].toString(), "");

    // A wrong code keeps the form in code entry with the code.
    service.enqueueFor("/api/auth/otp/request", Reply::json("{}"));
    QTest::keyClicks(email, "ann@example.com");
    click(*view, "formPrimaryButton");
    ASSERT_TRUE(test::waitUntil([&] { return view->form().sent; }, 5000));
    // A request that succeeds clears the earlier failure, so no old message is carried over to the
    // code card.
    EXPECT_FALSE(view->error().has_value());
    QTest::keyClicks(child<QLineEdit>(*view, "codeField"), "999999");
    service.enqueueFor("/api/auth/otp/verify", Reply::error(400, "bad_code", "That code expired"));
    click(*view, "formPrimaryButton");
    ASSERT_TRUE(test::waitUntil([&] { return view->error().has_value(); }, 5000));
    EXPECT_EQ(view->card(), Card::codeEntry);
    EXPECT_EQ(text(*view, "formError"), "That code expired");
    EXPECT_EQ(view->form().code, "999999");
    EXPECT_EQ(session.state(), Session::State::signedOut);
    // Each failure was said as it came, once, though the form redrew many times meanwhile (words
    // said in a burst of events are said once it is quiet).
    const QString said = QStringLiteral(
        "<b>No</b> account for that address|Too many requests. Try again in a moment.|That code "
        "expired");
    // Joining the list checks the words, their order and that none was said twice, all in one
    // comparison.
    EXPECT_TRUE(test::waitUntil([&] { return log.spoken().join(u'|') == said; }))
        << log.spoken().join(u'|').toStdString();
}

// Signed out because the service refused the credential on a call: the screen says the session
// ended, and says nothing of it where the device was merely not signed in. Nobody could be asked
// about the replies being written: the screen says they are kept, and how many (those with words).
TEST_F(SignInViewTest, SaysTheSessionEndedWhenTheServiceRefusedTheCredential)
{
    const QString ended = QStringLiteral(
        "Your session ended: this device was signed out. Sign in again to continue.");
    {
        // Nobody has signed in yet in this test, so this is the plain signed-out screen. The block
        // ends the view before the cases begin.
        auto view = show();
        EXPECT_FALSE(shows(*view, "sessionEnded"));
    }
    struct Case {
        const char *what;
        QStringList replies;
        QString words;
    };
    // The last case keeps four replies, but "  \n" has no words in it, so the screen must speak of
    // 3. One reply has its own singular wording, and none adds no sentence.
    const Case cases[] = {
        {"nothing being written", {}, ended},
        {"one reply", {QStringLiteral("Thanks for waiting")},
            ended
                + QStringLiteral(" The reply you were writing is kept: it comes back when you "
                                 "sign in again.")},
        {"three replies and one of blanks",
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("  \n"), QStringLiteral("C")},
            ended
                + QStringLiteral(" The 3 replies you were writing are kept: they come back when "
                                 "you sign in again.")},
    };
    // A route answers however often it is asked, unlike a queued reply; each case signs in again
    // and needs it.
    service.route("GET", "/api/v1/me", Reply::data(serviceMe));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::await(session.adopt(QStringLiteral("device-token"))).ok());
        ASSERT_EQ(session.state(), Session::State::signedIn);
        // The case before left its replies to the same person: each case writes its own.
        session.unsentReplies().clear();
        // Each reply gets a number of its own, 100 to 103 in the last case, so that they are kept
        // side by side and can be counted.
        for (qsizetype i = 0; i < c.replies.size(); ++i)
            session.unsentReplies().keep(1, 100 + i, UnsentReply{c.replies.at(i)});
        service.route(
            "GET", "/api/v1/app/tickets", Reply::error(401, "unauthorized", "Signed out."));
        // The result is ignored because the call is meant to fail. An ordinary call refused with
        // 401 is what ends the session, and the next line waits for that.
        test::await(session.client().tickets(1));
        ASSERT_TRUE(test::waitUntil([&] { return session.state() == Session::State::signedOut; }));
        // A new log for each case, opened before the view, so that it holds what this screen says
        // as it appears.
        test::AccessibleEventLog log;
        auto view = show();
        EXPECT_TRUE(shows(*view, "sessionEnded"));
        EXPECT_EQ(text(*view, "sessionEnded"), c.words);
        EXPECT_TRUE(test::fitsWithoutCuts(*view));
        EXPECT_TRUE(test::waitUntil([&] { return log.spoken().contains(c.words); }))
            << log.spoken().join(u'|').toStdString();
    }
}

// The same button leads back two steps, from the code to the address and from there to the first
// card, and its text changes with the step.
TEST_F(SignInViewTest, UseADifferentEmailAndBack)
{
    auto view = show();
    click(*view, "useEmailLink");
    QLineEdit *email = child<QLineEdit>(*view, "emailField");
    QTest::keyClicks(email, "ann@example.com");
    service.enqueueFor("/api/auth/otp/request", Reply::json("{}"));
    click(*view, "formPrimaryButton");
    ASSERT_TRUE(test::waitUntil([&] { return view->form().sent; }, 5000));
    QTest::keyClicks(child<QLineEdit>(*view, "codeField"), "123");

    click(*view, "backButton");
    EXPECT_EQ(view->card(), Card::emailEntry);
    EXPECT_FALSE(shows(*view, "codeBoxes"));
    EXPECT_TRUE(shows(*view, "emailField"));
    EXPECT_EQ(email->text(), "ann@example.com");
    // Going back drops the partly typed code both in the form and in the boxes, while the address
    // stays. A code belongs to one request, so the next one starts with empty boxes.
    EXPECT_EQ(view->form().code, "");
    EXPECT_EQ(child<CodeBoxes>(*view, "codeBoxes")->code(), "");
    EXPECT_FALSE(view->error().has_value());
    EXPECT_TRUE(email->hasFocus());
    EXPECT_EQ(text(*view, "backButton"), "Back");

    click(*view, "backButton");
    EXPECT_EQ(view->card(), Card::browserChoice);
    EXPECT_TRUE(shows(*view, "browserSignInButton"));
    EXPECT_FALSE(shows(*view, "emailField"));
    // The address stays for when the user comes back.
    click(*view, "useEmailLink");
    EXPECT_EQ(email->text(), "ann@example.com");

    // Back while the browser sign-in failed shows that failure again.
    flow.begin();
    flow.handle("tolvane://auth?state=" + *flow.expected()); // its own state, but no code
    click(*view, "backButton");
    EXPECT_EQ(view->card(), Card::browserFailed);
    EXPECT_EQ(text(*view, "flowError"), SignInFlow::linkRefusedText());
}

// Walks the browser path through waiting, opening again, cancelling, a late callback, a refused
// callback and trying again.
TEST_F(SignInViewTest, BrowserPathWaitsReopensAndCancels)
{
    auto view = show();
    click(*view, "browserSignInButton");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(view->card(), Card::browserWaiting);
    EXPECT_TRUE(shows(*view, "waitingLabel"));
    EXPECT_EQ(text(*view, "waitingLabel"), "Continue in your browser");
    // The e-mail path is not offered while the browser is awaited.
    EXPECT_FALSE(shows(*view, "useEmailLink"));
    EXPECT_FALSE(shows(*view, "emailField"));

    click(*view, "reopenLink");
    ASSERT_EQ(opened.size(), 2);
    // Opening again reuses the address of the sign-in in progress, so a callback from either
    // browser page carries the state that is expected.
    EXPECT_EQ(opened[1], opened[0]);
    EXPECT_EQ(view->card(), Card::browserWaiting);

    // Copied before cancelling, because the flow forgets its expected state then and the late
    // callback below has to carry the old one.
    const QString state = *flow.expected();
    click(*view, "cancelLink");
    EXPECT_EQ(view->card(), Card::browserChoice);
    EXPECT_EQ(flow.state(), SignInFlow::State::idle());
    EXPECT_FALSE(flow.expected() || flow.verifier() || flow.lastURL());

    // The cancelled sign-in's callback arrives: dropped, the choice stays.
    EXPECT_TRUE(flow.handle("tolvane://auth?state=" + state + "&code=c"));
    EXPECT_EQ(view->card(), Card::browserChoice);
    EXPECT_FALSE(shows(*view, "flowError"));

    // A callback of the sign-in in progress without a code: refused, shown with "Try again".
    click(*view, "browserSignInButton");
    // handle() returns true here and for the dropped callback above, so the result does not say
    // that a sign-in succeeded; the card and the flow's state do.
    EXPECT_TRUE(flow.handle("tolvane://auth?state=" + *flow.expected()));
    EXPECT_EQ(view->card(), Card::browserFailed);
    EXPECT_TRUE(shows(*view, "flowError"));
    EXPECT_EQ(text(*view, "flowError"), SignInFlow::linkRefusedText());
    EXPECT_TRUE(shows(*view, "failedUseEmailLink"));
    click(*view, "tryAgainButton");
    EXPECT_EQ(view->card(), Card::browserWaiting);
    // The four addresses come from the first start, the reopening, the second start and "Try
    // again".
    EXPECT_EQ(opened.size(), 4);
}

// The same fixture with /apps answering without the marker, so the probe finds no usable browser
// sign-in.
class SignInViewWithoutBrowserTest : public SignInViewTest {
protected:
    SignInViewWithoutBrowserTest() : SignInViewTest(false) { }
};

TEST_F(SignInViewWithoutBrowserTest, OffersOnlyTheEmailCode)
{
    auto view = show();
    EXPECT_FALSE(flow.browserAvailable());
    // The card is the same value as with a browser; what differs is the button and the wording on
    // it.
    EXPECT_EQ(view->card(), Card::browserChoice);
    EXPECT_FALSE(shows(*view, "browserSignInButton"));
    EXPECT_TRUE(shows(*view, "emailCodeButton"));
    EXPECT_EQ(text(*view, "detail"), "Use the email you use on the web.");
    click(*view, "emailCodeButton");
    EXPECT_EQ(view->card(), Card::emailEntry);
    EXPECT_TRUE(child<QLineEdit>(*view, "emailField")->hasFocus());
}

TEST_F(SignInViewTest, LayoutFollowsTheWindowAndTextSize)
{
    Defaults defaults = TextSize::defaults();
    defaults.remove(QLatin1String(TextSize::defaultsKey));
    // A missing setting and one that cannot be read both fall back to 1.25, not to the scale of
    // 1.0 that "standard" has.
    EXPECT_EQ(SignInView::layoutScale(), 1.25);
    defaults.setText(QLatin1String(TextSize::defaultsKey), "nonsense");
    EXPECT_EQ(SignInView::layoutScale(), 1.25);
    defaults.setText(QLatin1String(TextSize::defaultsKey), "huge");
    EXPECT_EQ(SignInView::layoutScale(), 1.8);
    // Fixes the scale at 1.0, which is the value handed to choose() below; the estimates could not
    // be compared with the view's own choice otherwise.
    defaults.setText(QLatin1String(TextSize::defaultsKey), "standard");

    // The estimates choose; where the pieces as drawn are taller, the introduction gives way
    // further, never less.
    const auto levelOf = [](const SignInLayout &layout) {
        // Turns a level into its place in the list. 0 shows the full introduction, and a higher
        // number means that more of it has given way.
        return std::find(SignInLayout::levels.begin(), SignInLayout::levels.end(), layout.level)
            - SignInLayout::levels.begin();
    };
    auto view = show(QSize(1180, 760));
    for (const QSize size :
        {QSize(1180, 760), QSize(960, 600), QSize(960, 900), QSize(1400, 500), QSize(800, 300)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        view->resize(size);
        const SignInLayout estimated = SignInLayout::choose(size.width(), size.height(), 1.0);
        const SignInLayout &used = view->layoutChoice();
        EXPECT_EQ(used.wide, estimated.wide);
        EXPECT_EQ(used.headlineSize, estimated.headlineSize);
        // Not an equality: the view measures the real widgets and may have to go to a barer level
        // than the estimate.
        EXPECT_GE(levelOf(used), levelOf(estimated));
        // The widgets are compared with the level in use, not with the estimated one, so the
        // checks hold where the view went further.
        EXPECT_EQ(shows(*view, "features"), used.level.features);
        EXPECT_EQ(shows(*view, "markLarge"), used.level.mark == SignInLayout::Level::Mark::large);
        EXPECT_EQ(shows(*view, "markSmall"), used.level.mark == SignInLayout::Level::Mark::small);
        EXPECT_EQ(shows(*view, "tagline"), used.level.tagline);
        EXPECT_EQ(shows(*view, "typingLine"), used.level.typingLine);
    }
    // The roomy default shows everything.
    view->resize(1180, 760);
    EXPECT_EQ(levelOf(view->layoutChoice()), 0);
    view->resize(800, 300);
    EXPECT_EQ(levelOf(view->layoutChoice()), 5);
}

// Screenshots for review, all dark: every card state, then the layout levels at several window
// sizes and text sizes, then a later frame of the moving introduction.
class SignInScreenshots : public SignInViewTest {
protected:
    static void save(QWidget &view, const QString &name)
    {
        QDir().mkpath(test::screenshotDir());
        // Lets pending layout and repaint events run, so that the image shows the state the test
        // just reached.
        QCoreApplication::processEvents();
        const QImage image = test::render(view, Scheme::dark);
        EXPECT_TRUE(image.save(QDir(test::screenshotDir()).filePath(name + "-dark.png")));
    }

    // Every label gets the height its text needs, and unless the screen has to scroll, lies
    // within the window; no button is squeezed.
    static void expectNothingCut(QWidget &view, bool scrolls = false)
    {
        EXPECT_TRUE(test::fitsWithoutCuts(view));
        for (auto *button : view.findChildren<SignInButton *>()) {
            if (button->isVisibleTo(&view)) {
                EXPECT_GE(button->height(), button->sizeHint().height())
                    << button->text().toStdString();
            }
        }
        for (QLabel *label : view.findChildren<QLabel *>()) {
            // Labels on hidden pages have not been laid out for showing, and an empty label has
            // nothing to cut.
            if (!label->isVisibleTo(&view) || label->text().isEmpty())
                continue;
            // A label's own position is relative to its parent, which may be nested deep in the
            // card, so it is mapped into the view first.
            const QRect inView(label->mapTo(&view, QPoint(0, 0)), label->size());
            if (!scrolls) {
                EXPECT_TRUE(view.rect().contains(inView)) << label->text().toStdString();
            }
            // A wrapped text needs more height the narrower it is, so the height is asked for at
            // the label's present width. Where that gives no positive height, the size hint is the
            // measure.
            EXPECT_GE(label->height(),
                label->heightForWidth(label->width()) > 0 ? label->heightForWidth(label->width())
                                                          : label->sizeHint().height())
                << label->text().toStdString();
        }
    }
};

TEST_F(SignInScreenshots, CardStates)
{
    auto view = show();
    save(*view, "signin-card-browser-choice");
    expectNothingCut(*view);

    click(*view, "browserSignInButton");
    save(*view, "signin-card-waiting");

    flow.handle("tolvane://auth?state=" + *flow.expected()); // its own state, but no code
    save(*view, "signin-card-browser-failed");
    expectNothingCut(*view);

    // The failed card has its own link to the e-mail path, under a different name from the one on
    // the first card.
    click(*view, "failedUseEmailLink");
    QTest::keyClicks(child<QLineEdit>(*view, "emailField"), "ann@example.com");
    service.enqueueFor("/api/auth/otp/request",
        Reply::error(400, "invalid",
            "We could not send a code to that address. Check it and try "
            "again, or ask your workspace admin for an invitation."));
    click(*view, "formPrimaryButton");
    ASSERT_TRUE(test::waitUntil([&] { return view->error().has_value(); }, 5000));
    save(*view, "signin-card-email-error");
    expectNothingCut(*view);

    service.enqueueFor("/api/auth/otp/request", Reply::json("{}"));
    click(*view, "formPrimaryButton");
    ASSERT_TRUE(test::waitUntil([&] { return view->form().sent; }, 5000));
    // Four digits of six, so that the image shows filled and empty boxes together.
    QTest::keyClicks(child<QLineEdit>(*view, "codeField"), "4821");
    save(*view, "signin-card-code");
    expectNothingCut(*view);

    // The failed browser sign-in is still in the flow. Without cancelling it, the second click on
    // the back button would lead to the failure card instead of the first one.
    flow.cancel();
    click(*view, "backButton");
    click(*view, "backButton");
    // Replaces the fixture's page with one that has no marker. Hiding and showing the view makes
    // it probe again, and the wait ends once the flow has taken in the new answer.
    service.route("GET", "/apps", Reply{200, "<html>"});
    view->hide();
    view->show();
    ASSERT_TRUE(test::waitUntil([&] { return !flow.browserAvailable(); }, 5000));
    save(*view, "signin-card-email-only");
}

// The e-mailed code's card at the window's minimum with the largest text.
TEST_F(SignInScreenshots, TheCodeCardAtTheSmallestSizeWithTheLargestText)
{
    // Written before show(), so that the view is built with the largest text. The setting is
    // stored outside the view and is put back at the end.
    TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), "huge");
    auto view = show({960, 600});
    click(*view, "useEmailLink");
    QTest::keyClicks(child<QLineEdit>(*view, "emailField"), "ann@example.com");
    service.enqueueFor("/api/auth/otp/request", Reply::json("{}"));
    click(*view, "formPrimaryButton");
    ASSERT_TRUE(test::waitUntil([&] { return view->form().sent; }, 5000));
    QTest::keyClicks(child<QLineEdit>(*view, "codeField"), "4821");
    save(*view, "signin-card-code-minimum-huge");
    expectNothingCut(*view);
    TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), "standard");
}

TEST_F(SignInScreenshots, LayoutLevels)
{
    struct Case {
        const char *name;
        QSize size;
        const char *textSize;
        // True only for sizes where the content is taller than the window; the checks then accept
        // labels outside the window but still want their full height.
        bool scrolls = false;
    };
    const QList<Case> cases{
        {"default", {1180, 760}, "large"},
        {"minimum", {960, 600}, "large"},
        {"minimum-huge", {960, 600}, "huge"},
        {"standard-roomy", {1400, 900}, "standard"},
        {"stacked-tall", {800, 900}, "large"},
        {"stacked", {800, 700}, "large"},
        {"narrow", {560, 820}, "standard"},
        {"short", {1000, 480}, "extraLarge"},
        // Smaller than the main window allows: even the barest level does not fit, so it scrolls.
        {"tiny", {700, 420}, "large", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the view is built, so that its first layout already uses this text size.
        TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), c.textSize);
        auto view = show(c.size);
        save(*view, QStringLiteral("signin-layout-%1").arg(QLatin1String(c.name)));
        // The card always fits whole in the window, unless even the barest level does not.
        QWidget *card = child(*view, "card");
        // The card sits inside other widgets, so its corner is mapped into the view before the two
        // rectangles are compared.
        const QRect inView(card->mapTo(view.get(), QPoint(0, 0)), card->size());
        if (!c.scrolls) {
            EXPECT_TRUE(view->rect().contains(inView));
        }
        expectNothingCut(*view, c.scrolls);
    }
}

TEST_F(SignInScreenshots, MovingIntroductionAtALaterFrame)
{
    // The fixture turned motion off. The view has to be built with it on, or there would be no
    // moving introduction to photograph.
    TLAppearance::setReduceMotion(false);
    auto view = show();
    // Holds the background at a fixed time, so that it looks the same in each run whatever the
    // time taken to get here.
    view->findChild<AuroraBackground *>()->setFrozenTime(1234);
    // 4.5 s on: every block is in place, the second message typed and held.
    IntroClock::skip(4.5);
    test::runQueued();
    save(*view, "signin-motion-later-frame");
    TLAppearance::setReduceMotion(true);
}

} // namespace signin_view_test
} // namespace tolvane
