#include "core/services/stored_date.h"
#include "core/services/update_check.h"
#include "tests/support/await.h"
#include "tools/fake-service/fake_service.h"

#include <QtCore/QElapsedTimer>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

namespace tolvane {
namespace update_check_test {

using test::FakeService;

std::optional<QString> opt(const char *text)
{
    if (!text)
        return std::nullopt;
    return QString::fromLatin1(text);
}

// ---- versions -----------------------------------------------------------------------------------

TEST(AppVersion, ReadsOnlyDottedNonNegativeIntegers)
{
    struct Case {
        const char *text;
        QList<qint64> expected; // empty: invalid
    };
    const Case cases[] = {
        {"1.2.3", {1, 2, 3}}, {"0", {0}}, {"10.0.01", {10, 0, 1}}, {"+1.2", {1, 2}},
        {"-0.1", {0, 1}}, {"9223372036854775807", {9223372036854775807LL}}, {"", {}}, {"1..2", {}},
        {"1.2.", {}}, {".5", {}}, {"1.2b", {}}, {"2.0-beta", {}}, {"1. 2", {}}, {"1.-2", {}},
        {"1.4 (5)", {}}, {"+", {}}, {"9223372036854775808", {}},
        {"1.٣", {}}, // a digit of another script
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = AppVersion::components(QString::fromUtf8(c.text));
        if (c.expected.isEmpty()) {
            EXPECT_EQ(got, std::nullopt);
        } else {
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(AppVersion, ComparesComponentWiseWithMissingPartsAsZero)
{
    struct Case {
        const char *a;
        const char *b;
        bool newer;
    };
    const Case cases[] = {
        {"1.10", "1.9", true},
        {"2", "1.9.9", true},
        {"1.2.1", "1.2", true},
        {"1.0", "0", true},
        {"1.4.10", "1.4.2", true},
        {"1.2", "1.2.0", false},
        {"1.2.0", "1.2", false},
        {"1.4.2", "1.4.2", false},
        {"1.4.2.0", "1.4.2", false},
        {"1.9", "1.10", false},
        {"2.0-beta", "1.0", false},
        {"2.0", "1.4 (5)", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(AppVersion::isNewer(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.newer);
    }
}

// ---- the rules ----------------------------------------------------------------------------------

TEST(UpdateCheckRules, OfferRule)
{
    struct Case {
        const char *manifest;
        const char *current;
        bool isDirect;
        const char *runningOS;
        const char *requiresOS; // nullptr: absent
        bool offered;
    };
    const Case cases[] = {
        {"1.0", "0", true, "14.6.1", nullptr, true},
        {"1.4.10", "1.4.2", true, "14.6.1", nullptr, true},
        {"1.4.10", "1.4.2", false, "14.6.1", nullptr, false},
        {"1.4.2", "1.4.2", true, "14.6.1", nullptr, false},
        {"1.4.2.0", "1.4.2", true, "14.6.1", nullptr, false},
        {"2.0-beta", "1.0", true, "14.6.1", nullptr, false},
        {"2.0", "1.4 (5)", true, "14.6.1", nullptr, false},
        {"2.0", "1.0", true, "14.0.0", "14.0", true},
        {"2.0", "1.0", true, "15.1.0", "14.0", true},
        {"2.0", "1.0", true, "14.6.1", "15", false},
        {"2.0", "1.0", true, "14.6.1", "", false},
        {"2.0", "1.0", true, "14.6.1", "14.x", false},
        {"2.0", "1.0", true, "unknown", "14", false},
        {"2.0", "1.0", true, "unknown", nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.manifest) + " over " + c.current);
        EXPECT_EQ(UpdateCheck::shouldOffer(QString::fromLatin1(c.manifest),
                      QString::fromLatin1(c.current), c.isDirect, QString::fromLatin1(c.runningOS),
                      opt(c.requiresOS)),
            c.offered);
    }
}

TEST(UpdateCheckRules, DownloadOnlyOverHttpsFromTheServiceHost)
{
    ASSERT_EQ(UpdateCheck::downloadHost(), QStringLiteral("tolvane.app"));
    struct Case {
        const char *url;
        bool trusted;
    };
    const Case cases[] = {
        {"https://tolvane.app/download/Tolvane-2.0.tar.gz", true},
        {"https://www.tolvane.app/download", true},
        {"HTTPS://TOLVANE.APP/download", true},
        {"https://tolvane.app:8443/download?x=1", true},
        {"http://tolvane.app/download", false},
        {"https://evil.example/download", false},
        {"https://cdn.tolvane.app/download", false},
        {"https://tolvane.app.evil.example/download", false},
        {"https://eviltolvane.app/download", false},
        {"https://user:secret@tolvane.app/download", false},
        {"https://user@tolvane.app/download", false},
        {"https://@tolvane.app/download", false},
        {"ftp://tolvane.app/download", false},
        {"file:///tmp/Tolvane", false},
        {"tolvane.app/download", false},
        {"https:///download", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UpdateCheck::isTrustedDownload(QString::fromLatin1(c.url)), c.trusted);
    }
}

TEST(UpdateCheckRules, OnceADay)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
    EXPECT_TRUE(UpdateCheck::isDue(std::nullopt, now));
    EXPECT_FALSE(UpdateCheck::isDue(now, now));
    EXPECT_FALSE(UpdateCheck::isDue(now.addSecs(-86'399), now));
    EXPECT_TRUE(UpdateCheck::isDue(now.addSecs(-86'400), now));
    EXPECT_TRUE(UpdateCheck::isDue(now.addMSecs(1), now)); // the clock was set back
}

// ---- the check against the fake host ------------------------------------------------------------

class UpdateCheckRun : public ::testing::Test {
protected:
    UpdateCheckRun()
        : defaults(Defaults::inMemory()),
          check(service.baseURL().resolved(QUrl(QStringLiteral("/mac/latest.json"))), defaults,
              &network)
    {
        QObject::connect(&check, &UpdateCheck::availableChanged, [this] { ++changes; });
    }

    void run(const char *current = "1.4.2", bool isDirect = true, QDateTime at = {})
    {
        const auto outcome = test::await(check.run(QString::fromLatin1(current), isDirect,
            QStringLiteral("14.6.1"), at.isValid() ? at : now));
        ASSERT_TRUE(outcome.ok());
    }

    std::optional<QDateTime> lastChecked() const
    {
        return storedDate::read(defaults, QString::fromLatin1(UpdateCheck::lastCheckedKey));
    }

    FakeService service;
    QNetworkAccessManager network;
    Defaults defaults;
    UpdateCheck check;
    int changes = 0;
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
};

TEST_F(UpdateCheckRun, OffersATrustedNewerVersionOnceADay)
{
    service.enqueue(FakeService::Reply::json(R"({"version": "1.5.0",
        "url": "https://tolvane.app/download/1.5.0", "notes": "Faster inbox", "requiresOS": null,
        "extra": 1})"));
    run();
    ASSERT_EQ(service.requests().size(), 1);
    const auto &request = service.last();
    EXPECT_EQ(request.method, QStringLiteral("GET"));
    EXPECT_EQ(request.path, QStringLiteral("/mac/latest.json"));
    EXPECT_FALSE(request.hasHeader("authorization"));
    EXPECT_FALSE(request.hasHeader("x-workspace"));

    ASSERT_TRUE(check.available().has_value());
    EXPECT_EQ(*check.available(),
        (UpdateManifest{QStringLiteral("1.5.0"),
            QStringLiteral("https://tolvane.app/download/1.5.0"), QStringLiteral("Faster inbox"),
            std::nullopt}));
    EXPECT_EQ(check.downloadLink(), QUrl(QStringLiteral("https://tolvane.app/download/1.5.0")));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lastChecked(), now);

    // Dismissed, and a later run the same day does not fetch again.
    check.dismiss();
    EXPECT_EQ(check.available(), std::nullopt);
    EXPECT_EQ(check.downloadLink(), std::nullopt);
    EXPECT_EQ(changes, 2);
    run("1.4.2", true, now.addSecs(3600));
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(check.available(), std::nullopt);
}

TEST_F(UpdateCheckRun, StoreBuildsNeverCheck)
{
    run("1.4.2", false);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(lastChecked(), std::nullopt);
}

TEST_F(UpdateCheckRun, AFailedCheckStillCountsForTheDay)
{
    service.enqueue(FakeService::Reply::json("oops", 500));
    run();
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(check.available(), std::nullopt);
    EXPECT_EQ(lastChecked(), now);

    run("1.4.2", true, now.addSecs(86'399));
    EXPECT_EQ(service.requests().size(), 1);

    service.enqueue(
        FakeService::Reply::json(R"({"version": "1.5", "url": "https://www.tolvane.app/d"})"));
    run("1.4.2", true, now.addSecs(86'400));
    EXPECT_EQ(service.requests().size(), 2);
    EXPECT_TRUE(check.available().has_value());
}

TEST_F(UpdateCheckRun, RefusedManifestsOfferNothing)
{
    const char *manifests[] = {
        R"({"version": 2, "url": "https://tolvane.app/d"})",           // a number
        R"({"version": "2.0"})",                                       // no url
        R"({"version": "2.0-beta", "url": "https://tolvane.app/d"})",  // not a version
        R"({"version": "1.4.2", "url": "https://tolvane.app/d"})",     // not newer
        R"({"version": "2.0", "url": "http://tolvane.app/d"})",        // not https
        R"({"version": "2.0", "url": "https://downloads.example/d"})", // another host
        R"({"version": "2.0", "url": "https://a:b@tolvane.app/d"})",   // user information
        R"({"version": "2.0", "url": "https://tolvane.app/d", "requiresOS": "15"})",
        R"(["version", "2.0"])",
        "not json",
    };
    int day = 0;
    for (const char *manifest : manifests) {
        SCOPED_TRACE(manifest);
        service.enqueue(FakeService::Reply::json(manifest));
        run("1.4.2", true, now.addDays(day++));
        EXPECT_EQ(service.requests().size(), day);
        EXPECT_EQ(check.available(), std::nullopt);
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(UpdateCheckRun, AManifestPastTheSizeCapOrTheDeadlineOffersNothing)
{
    const QByteArray manifest = R"({"version": "1.5", "url": "https://tolvane.app/d"})";
    check.setReplyLimits({.maxBytes = manifest.size() - 1});
    service.enqueue(FakeService::Reply::json(manifest));
    run();
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(check.available(), std::nullopt);

    check.setReplyLimits({.deadline = std::chrono::milliseconds(150)});
    service.enqueue(FakeService::Reply::json(manifest).after(1'500));
    QElapsedTimer clock;
    clock.start();
    run("1.4.2", true, now.addDays(1));
    EXPECT_LT(clock.elapsed(), 1'200);
    EXPECT_EQ(service.requests().size(), 2);
    EXPECT_EQ(check.available(), std::nullopt);

    check.setReplyLimits({.maxBytes = manifest.size()});
    service.enqueue(FakeService::Reply::json(manifest));
    run("1.4.2", true, now.addDays(2));
    EXPECT_TRUE(check.available().has_value());
}

} // namespace update_check_test
} // namespace tolvane
