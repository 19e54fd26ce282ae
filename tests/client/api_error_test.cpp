/*
 * Pins down how a failed HTTP reply becomes an APIError and how that error reads, compares and is
 * translated. mapFailure takes the status, the body and the Retry-After header, and the tests call
 * it directly, without a client or a network. The later tests change state that belongs to the
 * whole process, the default locale and the installed translators, and put it back through scope
 * guards. Without that, tests that expect the English texts would depend on the order in which
 * they run.
 */
#include "client/i18n/texts.h"
#include "client/transport/api_error.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtCore/QTranslator>

#include <thread>

#include <gtest/gtest.h>

namespace tolvane {
namespace api_error_test {

// Has both a code and a message, so the table shows what each status keeps of them: 403 keeps
// both, 400 only the message, and 401 neither.
const QByteArray readable = R"({"error":{"code":"PLAN_REQUIRED","message":"Upgrade first"}})";

struct MapCase {
    int status;
    QByteArray body;
    // The header as received, not yet parsed; nullopt means that the reply had none.
    std::optional<QString> retryAfter;
    APIError expected;
};

// Where a status uses the service's message but the body offers none, the text falls back to
// "request failed (N)" with the status as N.
TEST(APIError, MapsStatusesToCases)
{
    const std::optional<QString> none;
    // 401 ignores its body, so an HTML page and a proper failure object give the same error. Extra
    // keys beside or inside the failure object do no harm, as the 409 row shows. Statuses without
    // a case of their own become server errors that keep their number, even 302, which is not an
    // error status.
    const MapCase cases[] = {
        {403, readable, none,
            APIError::forbidden(QStringLiteral("PLAN_REQUIRED"), QStringLiteral("Upgrade first"))},
        {403, "", none, APIError::forbidden(QString(), QStringLiteral("request failed (403)"))},
        // a failure object without its code is unreadable as a whole: its message is lost too
        {403, R"({"error":{"message":"nope"}})", none,
            APIError::forbidden(QString(), QStringLiteral("request failed (403)"))},
        {403, R"({"error":{"code":null,"message":"nope"}})", none,
            APIError::forbidden(QString(), QStringLiteral("request failed (403)"))},
        {401, readable, none, APIError::unauthorized()},
        {401, "<html>", none, APIError::unauthorized()},
        {400, readable, none, APIError::invalid(QStringLiteral("Upgrade first"))},
        {404, readable, none, APIError::notFound(QStringLiteral("Upgrade first"))},
        {409, R"({"error":{"code":"x","message":"taken","extra":1},"more":2})", none,
            APIError::conflict(QStringLiteral("taken"))},
        {429, readable, QStringLiteral("120"), APIError::rateLimited(120)},
        {500, readable, none, APIError::server(500, QStringLiteral("Upgrade first"))},
        {500, "", none, APIError::server(500, QStringLiteral("request failed (500)"))},
        {500, "<html><body>oops</body></html>", none,
            APIError::server(500, QStringLiteral("request failed (500)"))},
        {502, "{}", none, APIError::server(502, QStringLiteral("request failed (502)"))},
        // A failure worded with nothing (blank) reads as one not worded.
        {502, R"({"error":{"code":"bad_gateway","message":""}})", none,
            APIError::server(502, QStringLiteral("request failed (502)"))},
        {400, R"({"error":{"code":"invalid","message":" \n "}})", none,
            APIError::invalid(QStringLiteral("request failed (400)"))},
        {302, "", none, APIError::server(302, QStringLiteral("request failed (302)"))},
    };
    for (const MapCase &c : cases)
        EXPECT_EQ(APIError::mapFailure(c.status, c.body, c.retryAfter), c.expected)
            << c.status << " " << c.body.constData();
}

// The header counts only if all of it is a whole decimal number, with an optional sign. Spaces,
// fractions, hex and the HTTP date form yield no delay, yet the error stays rateLimited.
TEST(APIError, ReadsRetryAfterAsSignedWholeSeconds)
{
    const struct {
        std::optional<QString> header;
        // The range is that of qint64: 9223372036854775807 is accepted, and one more gives nullopt
        // instead of wrapping round or being capped.
        std::optional<qint64> seconds;
    } cases[] = {
        {QStringLiteral("120"), 120},
        {QStringLiteral("+5"), 5},
        {QStringLiteral("-5"), -5},
        {QStringLiteral("0"), 0},
        {QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral(" 5"), std::nullopt},
        {QStringLiteral("5 "), std::nullopt},
        {QStringLiteral("1.5"), std::nullopt},
        {QStringLiteral("Wed, 21 Oct 2015 07:28:00 GMT"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("+"), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    // The text with no known delay is the yardstick: the message must be the same whatever the
    // header said, so the seconds are reachable only through the error's value.
    const QString expectedMessage = APIError::rateLimited(std::nullopt).message();
    for (const auto &c : cases) {
        const APIError error = APIError::mapFailure(429, "", c.header);
        EXPECT_EQ(error, APIError::rateLimited(c.seconds))
            << c.header.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(error.message(), expectedMessage);
    }
}

// Two codes count, "PLAN_REQUIRED" and "plan", compared with case, so "plan_required" does not.
TEST(APIError, PlanRequiredOnlyForExactForbiddenCodes)
{
    EXPECT_TRUE(APIError::forbidden(QStringLiteral("PLAN_REQUIRED"), QString()).isPlanRequired());
    EXPECT_TRUE(APIError::forbidden(QStringLiteral("plan"), QString()).isPlanRequired());
    EXPECT_FALSE(APIError::forbidden(QStringLiteral("plan_required"), QString()).isPlanRequired());
    EXPECT_FALSE(
        APIError::forbidden(QString(), QStringLiteral("request failed (403)")).isPlanRequired());
    // The words are in the message of another kind of error here; only the code of a forbidden
    // error is looked at.
    EXPECT_FALSE(APIError::server(500, QStringLiteral("PLAN_REQUIRED")).isPlanRequired());
}

TEST(APIError, MessagesAndEquality)
{
    // The code stays out of the text shown: only "m" is returned.
    EXPECT_EQ(APIError::forbidden(QStringLiteral("c"), QStringLiteral("m")).message(),
        QStringLiteral("m"));
    EXPECT_EQ(APIError::server(503, QStringLiteral("down")).message(), QStringLiteral("down"));
    EXPECT_EQ(APIError::transport(QStringLiteral("offline")).message(), QStringLiteral("offline"));
    EXPECT_EQ(
        APIError::unauthorized().message(), QStringLiteral("Signed out. Please sign in again."));
    // The 3 seconds are not mentioned, since the wording is fixed.
    EXPECT_EQ(APIError::rateLimited(3).message(),
        QStringLiteral("Too many requests. Try again in a moment."));

    // A server failure reads as its message, worded by the service or not; a gateway's (502, 503,
    // 504 the service did not word) is one that may have let a write through.
    const struct {
        int status;
        // To count as a gateway failure, the message must be the fallback text for the very same
        // status. With 504, "request failed (502)" does not match and is taken as the service's
        // own wording.
        const char *message;
        // True only for 502, 503 and 504 with their fallback text; 500 has the fallback text too,
        // but is not a gateway status.
        bool gateway;
    } servers[] = {
        {502, "request failed (502)", true},
        {503, "request failed (503)", true},
        {504, "request failed (504)", true},
        {500, "request failed (500)", false},
        {502, "Bad gateway upstream", false},
        {504, "request failed (502)", false},
        {302, "request failed (302)", false},
        {422, "request failed (422)", false},
    };
    for (const auto &c : servers) {
        const APIError error = APIError::server(c.status, QString::fromLatin1(c.message));
        EXPECT_EQ(error.message(), QString::fromLatin1(c.message)) << c.status << " " << c.message;
        EXPECT_EQ(error.isGatewayFailure(), c.gateway) << c.status << " " << c.message;
    }
    // The fallback text alone is not enough either: the error must be of the server kind.
    EXPECT_FALSE(
        APIError::forbidden(QString(), QStringLiteral("request failed (403)")).isGatewayFailure());

    // Equality takes in the kind and all it carries. The same message under 500 and 502 differs,
    // an unknown delay is not a delay of 0, and the same text as transport and as decoding error
    // stays distinct.
    EXPECT_EQ(APIError::transport(QStringLiteral("x")), APIError::transport(QStringLiteral("x")));
    EXPECT_NE(
        APIError::server(500, QStringLiteral("m")), APIError::server(502, QStringLiteral("m")));
    EXPECT_NE(APIError::rateLimited(std::nullopt), APIError::rateLimited(0));
    EXPECT_NE(APIError::transport(QStringLiteral("x")), APIError::decoding(QStringLiteral("x")));
}

// Switches the default locale for one scope and restores the earlier one at its end, also when an
// ASSERT returns early.
class LocaleGuard {
public:
    // QLocale() yields the current default, and the initializer runs before the body, so the old
    // locale is saved before it is replaced.
    explicit LocaleGuard(const QLocale &locale) : saved_(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

// A gateway in front of the service answers with a page of its own: the failure reads as the
// status it gave, in every language, and the page is shown nowhere.
TEST(APIError, AGatewaysPageReadsAsItsStatus)
{
    // The page names a status of its own, so any part of it leaking into the message would break
    // the exact comparisons below.
    const QByteArray page = "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n"
                            "<body><center><h1>502 Bad Gateway</h1></center></body>\r\n</html>\r\n";
    const APIError error = APIError::mapFailure(502, page, std::nullopt);
    EXPECT_EQ(error, APIError::server(502, QStringLiteral("request failed (502)")));
    EXPECT_TRUE(error.isGatewayFailure());
    // Its failure object left without words is no word of the service's either.
    EXPECT_TRUE(
        APIError::mapFailure(502, R"({"error":{"code":"bad_gateway","message":""}})", std::nullopt)
            .isGatewayFailure());
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
             QLocale(QLocale::German, QLocale::Germany),
             QLocale(QLocale::French, QLocale::France)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // Lives for one round of the loop, so each language starts from the original default.
        LocaleGuard guard(locale);
        // The error was made before the locale changed; its text must hold in every language,
        // because the fallback wording is not translated.
        EXPECT_EQ(error.message(), QStringLiteral("request failed (502)"));
        // The same page, titled 502, now comes with status 503 and must read as 503: the number is
        // taken from the status, never from the page.
        EXPECT_EQ(APIError::mapFailure(503, page, std::nullopt).message(),
            QStringLiteral("request failed (503)"));
        EXPECT_EQ(APIError::mapFailure(500, "<html>oops</html>", std::nullopt).message(),
            QStringLiteral("request failed (500)"));
    }
}

TEST(APIError, OwnTextsAreTranslatedWithEnglishAsFallback)
{
    {
        // Each block ends before the next locale is set, so the guards do not nest and each one
        // restores the original default.
        LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(APIError::unauthorized().message(),
            QStringLiteral("Abgemeldet. Bitte melde dich erneut an."));
    }
    {
        LocaleGuard french(QLocale(QLocale::French, QLocale::France));
        EXPECT_EQ(APIError::rateLimited(1).message(),
            QStringLiteral("Trop de requêtes. Réessayez dans un instant."));
    }
    {
        // The catalog has no Japanese, so the English source text comes back, not an empty string
        // or a key.
        LocaleGuard japanese(QLocale(QLocale::Japanese, QLocale::Japan));
        EXPECT_EQ(APIError::unauthorized().message(),
            QStringLiteral("Signed out. Please sign in again."));
    }
    // A catalog that was never built into the program answers English instead of stopping it.
    EXPECT_EQ(i18n::lookup(QStringLiteral("no_such_catalog"), "APIError", "Hello"),
        QStringLiteral("Hello"));
}

// A catalog installed in the application is what a class with Q_DECLARE_TR_FUNCTIONS reads (the
// application's families do): on the main thread and on a worker alike.
struct InstalledTexts {
    // Gives this struct a tr() that looks texts up under the context APIError, the one the
    // catalog's entries are filed under.
    Q_DECLARE_TR_FUNCTIONS(APIError)
};

TEST(APIError, AnInstalledCatalogIsReadByTrOnEveryThread)
{
    // The English sentence is also the lookup key, so it has to match the source text in the
    // catalog to the letter.
    const char *english = "Signed out. Please sign in again.";
    const QString german = QStringLiteral("Abgemeldet. Bitte melde dich erneut an.");
    // Before the install, tr() must return its source text. If a translator were still installed
    // from elsewhere, the German result below would prove nothing.
    ASSERT_EQ(InstalledTexts::tr(english), QString::fromUtf8(english));

    QTranslator *translator
        = i18n::install(QStringLiteral("tolvane_api"), QLocale(QLocale::German, QLocale::Germany));
    // Stops here on failure, since the guard below would otherwise be set up with no translator to
    // remove.
    ASSERT_NE(translator, nullptr);
    // The caller owns the translator that install returns. The guard removes and deletes it
    // however the test ends, so that later tests do not read German.
    const auto uninstall = qScopeGuard([translator] {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    });
    EXPECT_EQ(InstalledTexts::tr(english), german);
    QString onWorker;
    // The worker writes onWorker by reference. It is read only after join(), which makes the write
    // visible here and rules out a race.
    std::thread worker([&] { onWorker = InstalledTexts::tr(english); });
    worker.join();
    EXPECT_EQ(onWorker, german);

    // Nothing to install: a locale the catalog does not translate, a catalog that is not built in.
    EXPECT_EQ(
        i18n::install(QStringLiteral("tolvane_api"), QLocale(QLocale::Japanese, QLocale::Japan)),
        nullptr);
    // With no locale given the default applies, and a catalog that does not exist still answers
    // nullptr, so callers have to check the result.
    EXPECT_EQ(i18n::install(QStringLiteral("no_such_catalog")), nullptr);
}

} // namespace api_error_test
} // namespace tolvane
