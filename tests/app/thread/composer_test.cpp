#include "app/thread/composer.h"
#include "app/thread/draft_card.h"
#include "app/thread/thread_draft.h"
#include "tests/app/thread/thread_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

namespace tolvane {
namespace composer_test {

const QString replyPath = QStringLiteral("/api/v1/app/tickets/42/reply");

class ComposerTest : public test::ThreadTest {
protected:
    void SetUp() override
    {
        ThreadTest::SetUp();
        loadThread(test::threadJson(",\"status\":\"active\""));
        window = std::make_unique<QWidget>();
        auto *box = new QVBoxLayout(window.get());
        box->setContentsMargins(0, 0, 0, 0);
        composer = new Composer(store.get());
        box->addWidget(composer);
        window->resize(700, 200);
        activate(*window);
        composer->field()->setFocus();
    }

    QPushButton *sendButton() const { return shown<QPushButton>(*composer, "sendButton"); }
    qsizetype sends() const { return requestCount(QStringLiteral("POST"), replyPath); }

    std::unique_ptr<QWidget> window;
    Composer *composer = nullptr;
};

TEST_F(ComposerTest, TheTextIsTheStoresDraftBothWays)
{
    QTest::keyClicks(composer->field(), QStringLiteral("Hi"));
    EXPECT_EQ(store->draft(), QStringLiteral("Hi"));
    store->setDraft(QStringLiteral("From the store"));
    EXPECT_EQ(composer->field()->toPlainText(), QStringLiteral("From the store"));
}

TEST_F(ComposerTest, ReturnAndCtrlReturnSendTheTrimmedTextShiftReturnNever)
{
    service.route(QStringLiteral("POST"), replyPath, test::okJson());
    struct KeyCase {
        QString typed;
        Qt::KeyboardModifiers modifiers;
        bool sends;
    };
    const KeyCase cases[] = {
        {QStringLiteral("  \n "), Qt::NoModifier, false}, // only white space
        {QStringLiteral("Shift keeps it"), Qt::ShiftModifier, false},
        {QStringLiteral("\n\nThanks!\n"), Qt::NoModifier, true},
        {QStringLiteral("By Ctrl+Return"), Qt::ControlModifier, true},
    };
    qsizetype expected = 0;
    for (const KeyCase &c : cases) {
        store->setDraft(c.typed);
        EXPECT_EQ(sendButton()->isEnabled(), !c.typed.trimmed().isEmpty()) << c.typed.toStdString();
        QTest::keyClick(composer->field(), Qt::Key_Return, c.modifiers);
        if (c.sends) {
            ++expected;
            ASSERT_TRUE(
                test::waitUntil([&] { return sends() == expected && !store->isSending(); }));
            EXPECT_EQ(
                service.requests().at(service.requests().size() - 2).json()["body"].toString(),
                c.typed.trimmed());
            EXPECT_TRUE(composer->field()->toPlainText().isEmpty());
        } else {
            QTest::qWait(30);
            EXPECT_EQ(sends(), expected);
            EXPECT_EQ(composer->field()->toPlainText(), c.typed); // no new line either
        }
    }
}

TEST_F(ComposerTest, AFailedSendKeepsTheTextAndASecondSendWaits)
{
    service.route(QStringLiteral("POST"), replyPath,
        test::Reply::error(500, "x", "Server trouble").after(100));
    QTest::keyClicks(composer->field(), QStringLiteral("Keep me"));
    QTest::mouseClick(sendButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return store->isSending(); }));
    EXPECT_FALSE(sendButton()->isEnabled());
    EXPECT_TRUE(shown<QWidget>(*composer, "sendProgress"));
    QTest::keyClick(composer->field(), Qt::Key_Return); // refused by the store while sending
    ASSERT_TRUE(test::waitUntil([&] { return !store->isSending(); }));
    EXPECT_EQ(sends(), 1);
    EXPECT_EQ(store->error(), std::optional(QStringLiteral("Server trouble")));
    EXPECT_EQ(composer->field()->toPlainText(), QStringLiteral("Keep me"));
    EXPECT_TRUE(sendButton()->isEnabled());
    EXPECT_FALSE(shown<QWidget>(*composer, "sendProgress"));
}

TEST_F(ComposerTest, CtrlReturnInTheFieldSendsWhileAPendingDraftHoldsIt)
{
    service.route(QStringLiteral("POST"), replyPath, test::okJson());
    QStringList approved;
    auto *card = new DraftCard(DraftSource::kelo(), std::nullopt, QStringLiteral("Draft"),
        DraftCard::Style::inline_, true, [&approved] { approved.append("approve"); }, {}, {});
    static_cast<QVBoxLayout *>(window->layout())->insertWidget(0, card);
    window->resize(700, 600);
    QCoreApplication::processEvents();
    ASSERT_TRUE(card->ownsShortcuts());

    composer->field()->setFocus();
    store->setDraft(QStringLiteral("Reply"));
    QTest::keyClick(composer->field(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return sends() == 1; }));
    EXPECT_TRUE(approved.isEmpty());

    // Elsewhere in the window the same keys approve the draft.
    window->setFocus();
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(approved, QStringList{"approve"});
}

TEST_F(ComposerTest, TheActionRowFallsBackTwiceAsTheWindowNarrows)
{
    const int widths[] = {720, 470, 300};
    for (int i = 0; i < 3; ++i) {
        window->resize(widths[i], 240);
        QCoreApplication::processEvents();
        EXPECT_EQ(composer->arrangement(), i) << widths[i];
    }
}

TEST_F(ComposerTest, AskingForContactDetailsPostsEveryPress)
{
    service.route(QStringLiteral("POST"), QStringLiteral("/api/v1/app/tickets/42/request-contact"),
        test::okJson().after(50));
    auto *ask = shown<QPushButton>(*composer, "askContactButton");
    QTest::mouseClick(ask, Qt::LeftButton);
    QTest::mouseClick(ask, Qt::LeftButton); // not guarded: both go
    ASSERT_TRUE(test::waitUntil([&] {
        return requestCount(
                   QStringLiteral("POST"), QStringLiteral("/api/v1/app/tickets/42/request-contact"))
            == 2;
    }));
}

TEST_F(ComposerTest, Screenshots)
{
    loadThread(test::threadJson(",\"status\":\"active\"",
        {test::draftJson(
            3, "Thanks for waiting! Your refund of **$24.00** is on its way.", "kelo")}));
    QWidget page;
    page.setAutoFillBackground(true);
    auto *box = new QVBoxLayout(&page);
    box->setContentsMargins(0, 16, 0, 0);
    auto *draft = ThreadDraft::forStore(store->thread()->pendingDrafts.first(), store.get());
    auto *holder = new QWidget;
    auto *holderBox = new QVBoxLayout(holder);
    holderBox->setContentsMargins(28, 0, 28, 0);
    holderBox->addWidget(draft);
    box->addWidget(holder);
    box->addStretch(1);
    auto *reply = new Composer(store.get());
    store->setDraft(QStringLiteral("Hi Dana, one more thing:"));
    box->addWidget(reply);
    page.resize(720, 460);
    test::saveScreenshots(page, QStringLiteral("thread-draft-composer"));
    page.resize(380, 620);
    test::saveScreenshots(page, QStringLiteral("thread-draft-composer-narrow"));
}

} // namespace composer_test
} // namespace tolvane
