/*
 * Checks the tile that stands for a workspace and the picker that switches between workspaces. The
 * first two tests feed tables of text to plain functions. The rest share a fixture that points the
 * process-wide logo store at a fake service: a test sets its routes first, builds a widget, then
 * waits while the event loop brings the reply. A logo that is refused or fails leaves the initials
 * in place. The picker tests work on the fixture's session, try to open the list by mouse, key or
 * call, and look at its rows and the workspace the session ends up with.
 */
#include "app/chrome/brand_mark.h"

#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/design/color.h"
#include "app/design/label.h"
#include "tests/support/chrome_fixture.h"
#include "tests/support/fit_check.h"
#include "tests/support/print_qt.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

namespace tolvane {
namespace brand_mark_test {

using test::FakeService;
using Reply = FakeService::Reply;

// The parser takes six hex digits, with at most one leading "#" and with spaces or tabs around
// them. "#6E6CF0" splits into the pairs 6E, 6C and F0, so red is 110, green 108 and blue 240.
TEST(ColorFromHex, ReadsSixHexDigitsOnly)
{
    struct Case {
        std::optional<QString> text;
        std::optional<QRgb> colour;
    };
    // Two rejected rows have the right length and still fail: "0x6E6C" is six characters but "x"
    // is no digit, and " 6E6C F" trims to six characters with a space among them. "+12345" passes
    // as the number 0x012345, hence 01, 23, 45.
    const Case cases[] = {
        {QStringLiteral("#6E6CF0"), qRgb(0x6E, 0x6C, 0xF0)},
        {QStringLiteral("6e6cf0"), qRgb(0x6E, 0x6C, 0xF0)},
        {QStringLiteral("  #6e6CF0\t"), qRgb(0x6E, 0x6C, 0xF0)},
        {QStringLiteral("000000"), qRgb(0, 0, 0)},
        {QStringLiteral("+12345"), qRgb(0x01, 0x23, 0x45)}, // a sign, as number parsing has it
        {std::nullopt, std::nullopt}, {QString(), std::nullopt},
        {QStringLiteral("#abc"), std::nullopt}, {QStringLiteral("##6E6CF0"), std::nullopt},
        {QStringLiteral("#6E6CF0FF"), std::nullopt}, {QStringLiteral("6E6CFG"), std::nullopt},
        {QStringLiteral("0x6E6C"), std::nullopt}, {QStringLiteral(" 6E6C F"), std::nullopt},
        {QStringLiteral("-12345"), std::nullopt},
        {QStringLiteral("6E6CF0\n"), std::nullopt}, // line breaks are not trimmed
        {QStringLiteral("６E6CF0"), std::nullopt},  // a full-width digit is no hex digit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.value_or(QStringLiteral("<none>")).toStdString());
        const auto colour = colorFromHex(c.text);
        // Asserted, not just expected: where only the parser gave a colour, the comparison below
        // would read an empty optional.
        ASSERT_EQ(colour.has_value(), c.colour.has_value());
        if (colour) {
            // QColor::rgb() reports full opacity whatever the colour's alpha is, so the alpha
            // needs the separate check that follows.
            EXPECT_EQ(colour->rgb(), *c.colour);
            EXPECT_EQ(colour->alpha(), 255);
        }
    }
}

// The name is split at spaces and the first whole grapheme of each of the first two words is put
// in upper case. "acme support team" gives A and S, and the third word is ignored. A name without
// a word in it falls back to "TL".
TEST(WorkspaceInitials, FirstGraphemesOfTwoWords)
{
    struct Case {
        std::optional<QString> name;
        QString initials;
    };
    // A grapheme can be longer than one QChar. The accented E is two code units and the rocket is
    // a surrogate pair, so taking the first QChar of a word would drop the accent or leave half a
    // character.
    const Case cases[] = {
        {QStringLiteral("acme support team"), QStringLiteral("AS")},
        {QStringLiteral("Acme"), QStringLiteral("A")},
        {QStringLiteral("   "), QStringLiteral("TL")}, {QString(), QStringLiteral("TL")},
        {std::nullopt, QStringLiteral("TL")},
        {QStringLiteral("acme\tsupport"), QStringLiteral("A")}, // tabs do not split words
        {QStringLiteral("  ünïon   desk "), QStringLiteral("ÜD")},
        {QStringLiteral("e\u0301cole lib"), QStringLiteral("E\u0301L")}, // a combining accent stays
        {QStringLiteral("\U0001F680 rocket"), QStringLiteral("\U0001F680R")}, // not half a pair
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(workspaceInitials(c.name), c.initials);
    }
}

// The logo store is a single instance that outlives each test, so the fixture empties it and sets
// its service address before a test, and puts the address back afterwards.
class BrandMarkTest : public test::ChromeFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the service whose address is read below belongs to it.
        ChromeFixture::SetUp();
        BrandLogos::instance().clear();
        // The fake service runs on this computer: its plain http logos are fetched.
        BrandLogos::instance().setServiceAddress(service.baseURL());
    }

    void TearDown() override
    {
        // Put back before the base is torn down, so the store does not keep the address of a
        // service whose test is over.
        BrandLogos::instance().setServiceAddress(QUrl(QStringLiteral("https://tolvane.app")));
        ChromeFixture::TearDown();
    }

    // Makes a valid PNG of the given size in memory. The image is filled because a new QImage
    // holds uninitialised pixels, and the buffer writes straight into `bytes`, which is complete
    // once save() returns.
    static QByteArray png(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Joins the two texts as they are, so `path` has to begin with its own slash.
    QString logoURL(const QString &path) const { return service.baseURL().toString() + path; }
};

// The tile keeps its side at every text size: the initials shrink to stay inside it.
TEST_F(BrandMarkTest, InitialsStayInsideTheTileAtEveryTextSize)
{
    for (const TextSize::Case value : TextSize::allCases) {
        SCOPED_TRACE(TextSize(value).rawValue().toStdString());
        // The size is stored before the marks are built, so each mark is made under the size being
        // tested.
        storeTextSize(TextSize(value).rawValue());
        for (const int side : {20, 30}) {
            // With no logo address the tile has only its initials to show, and "Harbor Tea" gives
            // "HT".
            BrandMark mark(
                std::nullopt, QStringLiteral("#112233"), QStringLiteral("Harbor Tea"), side);
            ASSERT_EQ(mark.initials(), "HT");
            const QFontMetricsF metrics(mark.initialsFont());
            // Width and height may each take four fifths of the side: at most 16 for a side of 20,
            // and 24 for a side of 30.
            EXPECT_LE(metrics.boundingRect(mark.initials()).width(), side * 0.8) << side;
            EXPECT_LE(metrics.height(), side * 0.8) << side;
        }
    }
    // The stored size would outlast this test, so it is removed again.
    storeTextSize(std::nullopt);
}

TEST_F(BrandMarkTest, LogosAreFetchedBareAndOnlyFromTheWeb)
{
    // The logo is twice as wide as it is high, so a picture that is not square has to be accepted
    // too.
    Reply image{200, png(QSize(64, 32)), {{"Content-Type", "image/png"}}};
    service.route("GET", "/logo.png", image);
    BrandMark mark(logoURL("/logo.png"), QStringLiteral("#112233"), QStringLiteral("Acme"), 30);
    // The reply can only arrive once the event loop runs, which happens in the wait below; right
    // after construction the logo cannot be there yet.
    EXPECT_FALSE(mark.showsLogo()); // the initials while it loads
    ASSERT_TRUE(test::waitUntil([&] { return mark.showsLogo(); }));
    // Looked at before service.clear() further down, which empties the record of requests.
    const auto &request = service.last();
    EXPECT_EQ(request.path, "/logo.png");
    // A logo's address may belong to another host, so the request must not carry the session's
    // token, workspace or cookies.
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_FALSE(request.hasHeader("x-workspace"));
    EXPECT_FALSE(request.hasHeader("Cookie"));
    // The radius is a floating-point result, so it is compared within a tiny tolerance and not for
    // equality.
    EXPECT_NEAR(mark.cornerRadius(), 6.99, 1e-9);

    // Addresses that are not on the web are never asked for.
    service.clear();
    // Four of these have a scheme other than http or https, and "not a url" has none. Each is
    // tried on the check itself and then on a whole tile, which must not get round the check.
    for (const char *url : {"ftp://example.com/logo.png", "file:///etc/passwd", "not a url",
             "javascript:alert(1)", "data:image/png;base64,AAAA"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(BrandLogos::isFetchable(QString::fromLatin1(url)));
        BrandMark other(QString::fromLatin1(url), std::nullopt, QStringLiteral("Acme"), 22);
        EXPECT_FALSE(other.showsLogo());
        // Without a brand colour the tile takes the accent, resolved for this very widget.
        EXPECT_EQ(other.tileColor(), TL::accent.resolve(&other));
    }
    // The condition is never true, so this only runs the event loop until the time limit. A
    // request sent late would show up in that time; without the wait the empty list would prove
    // nothing. The result is ignored because a timeout is what is expected.
    test::waitUntil([] { return false; }, 100);
    EXPECT_TRUE(service.requests().isEmpty());
}

// Each route breaks a different rule: too many bytes, too many pixels, unreadable data, an error
// status, two forbidden redirects and a format that is not accepted. The tile must end up the same
// for each of them.
TEST_F(BrandMarkTest, BadLogosLeaveTheInitials)
{
    service.route("GET", "/huge.png", Reply{200, QByteArray(BrandLogos::maxBytes + 10, 'x'), {}});
    // A proper PNG just one pixel over the longest side allowed. Its height of 4 keeps the file
    // small, so the pixel limit and not the byte limit has to stop it.
    service.route("GET", "/giant.png", Reply{200, png(QSize(BrandLogos::maxSide + 1, 4)), {}});
    service.route("GET", "/junk.png", Reply{200, QByteArray("not an image"), {}});
    // The body is a good image, so only the 404 status can be the reason to refuse it.
    service.route("GET", "/missing.png", Reply{404, png(QSize(8, 8)), {}});
    service.route("GET", "/away.png", Reply{302, {}, {{"Location", "file:///etc/hosts"}}});
    // Plain http leaves this computer on a redirect: not followed.
    service.route("GET", "/out.png", Reply{302, {}, {{"Location", "http://example.com/l.png"}}});
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                           R"(<rect width="8" height="8" fill="red"/></svg>)";
    // The content type claims PNG while the body is SVG, so the claim alone must not get the
    // picture drawn.
    service.route("GET", "/vector.png", Reply{200, svg, {{"Content-Type", "image/png"}}});
    for (const char *path : {"/huge.png", "/giant.png", "/junk.png", "/missing.png", "/away.png",
             "/out.png", "/vector.png"}) {
        SCOPED_TRACE(path);
        const QString url = logoURL(QString::fromLatin1(path));
        BrandMark mark(url, std::nullopt, QStringLiteral("Acme Desk"), 30);
        // The failure has to be waited for. A tile that is still loading shows no logo either, so
        // checking at once would pass before the reply had been judged.
        ASSERT_TRUE(test::waitUntil([&] { return BrandLogos::instance().hasFailed(url); }));
        EXPECT_FALSE(mark.showsLogo());
        EXPECT_EQ(mark.initials(), "AD");
    }
}

TEST_F(BrandMarkTest, PlainHttpLogosOnlyFromAServiceOnThisComputer)
{
    service.route("GET", "/logo.png", Reply{200, png(QSize(8, 8)), {}});
    // Replaces the address set in SetUp. The logo's address stays the same through the test and
    // only the service address changes, so that alone decides the outcome.
    BrandLogos::instance().setServiceAddress(QUrl(QStringLiteral("https://tolvane.app")));
    const QString url = logoURL("/logo.png");
    EXPECT_FALSE(BrandLogos::isFetchable(url));
    BrandMark remote(url, std::nullopt, QStringLiteral("Acme"), 30);
    // Runs the event loop for a while, so that a request made in error would reach the service
    // before the list is read.
    test::waitUntil([] { return false; }, 100);
    EXPECT_FALSE(remote.showsLogo());
    EXPECT_TRUE(service.requests().isEmpty());

    BrandLogos::instance().setServiceAddress(service.baseURL());
    // A new mark is built because the first one was made while the address was still refused.
    BrandMark local(url, std::nullopt, QStringLiteral("Acme"), 30);
    EXPECT_TRUE(test::waitUntil([&] { return local.showsLogo(); }));
}

TEST_F(BrandMarkTest, PickerListsWorkspacesAndSwitches)
{
    WorkspacePicker picker(*session);
    picker.resize(280, 46);
    picker.show();
    EXPECT_EQ(picker.line()->name(), "Seven");
    EXPECT_EQ(picker.line()->plan(), "Pro");
    EXPECT_TRUE(picker.line()->showsChevron());
    EXPECT_EQ(picker.accessibleDescription(), "Switch workspace");

    QTest::mouseClick(&picker, Qt::LeftButton);
    ASSERT_TRUE(picker.isChoosing());
    WorkspaceList *list = picker.list();
    // Rows are found by object name, which ends in the workspace's id: 7 is the current one here
    // and 8 the one to switch to.
    auto *current = list->findChild<QAbstractButton *>("workspaceRow-7");
    auto *other = list->findChild<QAbstractButton *>("workspaceRow-8");
    ASSERT_TRUE(current && other);
    EXPECT_TRUE(current->isChecked());
    // The check mark is a child widget that exists in the current row only; in the other row it is
    // absent, not hidden.
    EXPECT_NE(current->findChild<QWidget *>("currentCheck"), nullptr);
    EXPECT_FALSE(other->isChecked());
    EXPECT_EQ(other->findChild<QWidget *>("currentCheck"), nullptr);
    test::saveScreenshots(*list, QStringLiteral("chrome-workspace-list"));

    // The reply is in place before the click, so a request made by the switch finds its answer
    // ready.
    service.route("GET", "/api/v1/me", Reply::data(test::fakeMember));
    QTest::mouseClick(other, Qt::LeftButton);
    // The list closes at once, while the session changes workspace only after a reply. That is why
    // the id below is waited for, and the workspace tested for presence before its id is read.
    EXPECT_FALSE(picker.isChoosing());
    ASSERT_TRUE(
        test::waitUntil([&] { return session->workspace() && session->workspace()->id == 8; }));
    EXPECT_EQ(picker.line()->name(), "Eight");
    EXPECT_EQ(picker.line()->plan(), "Free");
}

// The list is 260 wide at every text size, in the smallest window. A name too long for its line
// ends in "…" after whole letters, and its row is still named by the whole name.
TEST_F(BrandMarkTest, TheWorkspaceListKeepsItsWidthAtEveryTextSize)
{
    // Builds a member with three workspaces, 7 being the current one. `last` goes into the JSON in
    // place of %1 without any escaping, so it must not contain quotes or backslashes.
    const auto member = [](const QString &last) {
        return Reply::data(
            QStringLiteral(R"({"agent":{"id":1,"email":"a@example.com","name":"Ann","role":"agent"},
            "workspaces":[{"id":7,"slug":"harbor","name":"Harbor Tea Co.","plan":"pro"},
            {"id":8,"slug":"seven","name":"Seven","plan":"free"},
            {"id":9,"slug":"north","name":"%1","plan":"team"}],"currentWorkspace":7})")
                .arg(last)
                .toUtf8());
    };
    const QString longName
        = QStringLiteral("The Harbor Tea and Coffee Trading Company of the North Coast");
    struct Case {
        TextSize::Case size;
        QString last;
        bool lastElided;
    };
    // The short name must be whole even at the largest text size, and the long one must be cut
    // even at the standard size. Between them they show that the cut depends on the room there is.
    const QList<Case> cases{
        {TextSize::Case::standard, QStringLiteral("Northwind"), false},
        {TextSize::Case::standard, longName, true},
        {TextSize::Case::large, longName, true},
        {TextSize::Case::extraLarge, longName, true},
        {TextSize::Case::huge, QStringLiteral("Northwind"), false},
        {TextSize::Case::huge, longName, true},
    };
    for (const Case &c : cases) {
        const QString size = TextSize(c.size).rawValue();
        SCOPED_TRACE((size + u' ' + c.last).toStdString());
        storeTextSize(size);
        service.enqueueFor(QStringLiteral("/api/v1/me"), member(c.last));
        // Waited for before the window is built, so the picker and its list start from these three
        // names.
        test::await(session->refreshMe());
        // The main window's body at its smallest, the picker at the top of its sidebar.
        SplitLayout window(*session, router, *stores, {}, defaults, TextSize::defaults());
        window.resize(960, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_NE(window.sidebar(), nullptr);
        WorkspacePicker *picker = window.sidebar()->picker();
        picker->open();
        ASSERT_TRUE(picker->isChoosing());
        WorkspaceList *list = picker->list();
        // Lets queued work finish before anything is measured.
        test::runQueued();
        EXPECT_EQ(list->width(), 260);
        const QStringList whole{"Harbor Tea Co.", "Seven", c.last};
        const QList<TLLabel *> names = list->findChildren<TLLabel *>("workspaceRowName");
        // The loop below reads both lists by index, so the count must be right first. The order is
        // that of the workspaces in the reply.
        ASSERT_EQ(names.size(), 3);
        for (int i = 0; i < 3; ++i) {
            TLLabel *name = names.at(i);
            const QString shown = name->shownText();
            // On one line within its label, its letters whole.
            EXPECT_LE(name->fontMetrics().horizontalAdvance(shown), name->contentsRect().width())
                << shown.toStdString();
            // Less than two line spacings high means that the name did not wrap.
            EXPECT_LT(name->height(), 2 * name->fontMetrics().lineSpacing());
            // The long name ends in "…"; a shorter one may too at a larger text size, "Seven"
            // never does.
            if (shown != whole.at(i) || (i == 2 && c.lastElided)) {
                EXPECT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
                // At least one letter has to stand before the "…", which is itself one code unit.
                EXPECT_GT(shown.size(), 1);
                // chopped(1) takes off the "…", and what is left must be the start of the full
                // name. "The Harbor…" would leave "The Harbor", which passes; a cut in the middle
                // of the name would not.
                EXPECT_TRUE(whole.at(i).startsWith(shown.chopped(1))) << shown.toStdString();
            }
            if (i == 1 || (i == 2 && !c.lastElided)) {
                EXPECT_EQ(shown, whole.at(i));
            }
            // The label's parent is its row, which is what a screen reader meets, so the full name
            // is looked for there.
            QAccessibleInterface *row = QAccessible::queryAccessibleInterface(name->parentWidget());
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->text(QAccessible::Name), whole.at(i));
        }
        EXPECT_TRUE(test::fitsWithoutCuts(*list, size));
        if (c.size == TextSize::Case::huge && c.lastElided) {
            // The list over the window it opens in, as a person sees it.
            QDir().mkpath(test::screenshotDir());
            for (const auto &[scheme, suffix] :
                {std::pair{Scheme::light, "light"}, std::pair{Scheme::dark, "dark"}}) {
                QImage shot = test::render(window, scheme);
                const QImage over = test::render(*list, scheme);
                QPainter painter(&shot);
                // The list is painted at its offset from the window. With the list at (120, 90)
                // and the window at (100, 50), it lands at (20, 40) in the picture.
                painter.drawImage(list->geometry().topLeft() - window.geometry().topLeft(), over);
                // Drawing is finished before the image is saved, while the painter is still in
                // scope.
                painter.end();
                EXPECT_TRUE(shot.save(QDir(test::screenshotDir())
                                          .filePath(QStringLiteral("chrome-workspace-list-huge-")
                                              + QLatin1String(suffix) + ".png")));
            }
        }
        // Closed before the window it was opened from goes out of scope, so the next case starts
        // with no list open.
        list->close();
    }
    storeTextSize(std::nullopt);
}

TEST_F(BrandMarkTest, OneWorkspaceOffersNoChoice)
{
    service.enqueueFor(QStringLiteral("/api/v1/me"),
        Reply::data(R"({"agent":{"id":1,"email":"a@example.com","name":"Ann","role":"agent"},
            "workspaces":[{"id":7,"slug":"seven","name":"Seven","plan":"agency"}],
            "currentWorkspace":7})"));
    // The session takes in the single workspace before the picker is built on it.
    test::await(session->refreshMe());
    WorkspacePicker picker(*session);
    picker.show();
    EXPECT_FALSE(picker.line()->showsChevron());
    EXPECT_EQ(picker.line()->plan(), "Agency");
    EXPECT_TRUE(picker.accessibleDescription().isEmpty());
    // The click that opens the list when there are several workspaces must do nothing here.
    QTest::mouseClick(&picker, Qt::LeftButton);
    EXPECT_FALSE(picker.isChoosing());
    // Nothing to choose: no Tab stop, and read as the workspace's name alone.
    EXPECT_EQ(picker.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&picker)->role(), QAccessible::StaticText);
}

TEST_F(BrandMarkTest, ThePickerIsAButtonTheKeyboardOpensAndChoosesIn)
{
    QWidget window;
    // The window is the picker's parent and deletes it, so it is not freed by hand.
    auto *picker = new WorkspacePicker(*session, &window);
    picker->resize(280, 46);
    window.show();
    window.activateWindow();
    // A widget has keyboard focus only while its window is active, so the focus checks below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(picker);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), "Seven");
    EXPECT_EQ(face->text(QAccessible::Description), "Switch workspace");

    picker->setFocus(Qt::TabFocusReason);
    QTest::keyClick(picker, Qt::Key_Return);
    ASSERT_TRUE(picker->isChoosing());
    // The keys go on in the list, from the current workspace; each row is one exclusive choice.
    auto *current = picker->list()->findChild<QAbstractButton *>("workspaceRow-7");
    auto *other = picker->list()->findChild<QAbstractButton *>("workspaceRow-8");
    ASSERT_TRUE(current && other);
    // Focus may move only after the key event has been handled, so it is waited for here and again
    // after the Down key.
    EXPECT_TRUE(test::waitUntil([&] { return current->hasFocus(); }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(current)->role(), QAccessible::RadioButton);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(current)->state().checked);
    QTest::keyClick(current, Qt::Key_Down);
    EXPECT_TRUE(test::waitUntil([&] { return other->hasFocus(); }));

    service.route("GET", "/api/v1/me", Reply::data(test::fakeMember));
    // Return is sent to the row that now has focus. Choosing by key must close the list and switch
    // the session just as a click does.
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_FALSE(picker->isChoosing());
    ASSERT_TRUE(
        test::waitUntil([&] { return session->workspace() && session->workspace()->id == 8; }));
}

} // namespace brand_mark_test
} // namespace tolvane
