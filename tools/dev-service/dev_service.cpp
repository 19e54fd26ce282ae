/*
 * Answers an application's calls from seeded data held in memory, playing the part of the hosted
 * service. The server hands each request to `handle`, which gets a reply from `answer` and then
 * applies the options to it: replaced text, a dropped answer, a delay and a log line, in that
 * order. `answer` deals first with sign-in and public paths, then checks the token, then finds the
 * workspace, and finally offers the call to each area until one replies. Areas change the
 * workspace data in place, so a later read sees what an earlier write did.
 */
#include "tools/dev-service/dev_service.h"

#include "tools/dev-service/dev_calls.h"
#include "tools/dev-service/dev_data.h"
#include "tools/fake-service/fake_service.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrlQuery>

#include <algorithm>

namespace tolvane::dev {

namespace {

// Whether a reply's key names words people wrote or read (a name, a title, a body), not a value
// the program matches on (an id, a kind, a time, an address, a key).
bool holdsFreeText(const QString &key)
{
    // The word must end the key and may follow a letter or an underscore, so `firstName` and
    // `display_name` match while `nameId` does not. Ignoring case is what lets the capital in
    // `firstName` match.
    static const QRegularExpression words(
        QStringLiteral(
            "(^|[a-z_])(name|title|body|label|subject|message|description|note|notes|text|content|"
            "summary|excerpt|question|answer|comment|reason|preview|prompt|signature|headline|"
            "caption|greeting|detail|details|bio)$"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(key).hasMatch();
}

// Rebuilds the value from the inside out and leaves the argument as it was. A string is replaced
// because of the key it sits under, so strings directly inside an array stay: `{"notes": ["a"]}`
// comes back unchanged.
QJsonValue withFreeText(const QJsonValue &value, const QString &text)
{
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto item = array.begin(); item != array.end(); ++item)
            *item = withFreeText(*item, text);
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto field = object.begin(); field != object.end(); ++field) {
        // Just strings are replaced, so a null or a number keeps its type; an object or array
        // under such a key is searched further.
        if (field->isString() && holdsFreeText(field.key()))
            *field = text;
        else
            *field = withFreeText(*field, text);
    }
    return object;
}

// A lone surrogate cannot be written as UTF-8: each is sent through a private-use stand-in and
// written as its escape.
QString withStandIns(QString text, QList<char16_t> *lone)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Both halves are tested, since the loop visits each in turn. In high, high, low the first
        // is alone and the other two form a pair.
        const bool paired
            = (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            || (c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate());
        if (!c.isSurrogate() || paired)
            continue;
        qsizetype index = lone->indexOf(c.unicode());
        if (index < 0) {
            index = lone->size();
            lone->append(c.unicode());
        }
        text[i] = QChar(char16_t(0xE000 + index));
    }
    return text;
}

// The page a gateway answers with in the service's place.
Reply gatewayPage(int status)
{
    return Reply{status,
        "<html><body><h1>" + QByteArray::number(status) + " Bad Gateway</h1></body></html>",
        {{"content-type", "text/html"}}};
}

} // namespace

// Reads `METHOD:/path` or `METHOD:/path:action`, the method in either case:
// `post:/api/v1/app/tickets:close` gives POST, the path and `close`. Colons separate the parts, so
// a path cannot contain one.
std::optional<RequestMatch> RequestMatch::parse(const QString &written)
{
    const QStringList parts = written.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    RequestMatch dropped{parts.at(0).toUpper(), parts.at(1), parts.value(2)};
    static const QRegularExpression method(QStringLiteral("\\A[A-Z]+\\z"));
    // A trailing colon with nothing after it is refused, because an empty action means any action
    // and the rule would take more than its writer asked for.
    if (!method.match(dropped.method).hasMatch() || !dropped.path.startsWith(u'/')
        || (parts.size() == 3 && dropped.action.isEmpty()))
        return std::nullopt;
    return dropped;
}

// The method must arrive in upper case, as `parse` stores it. A rule without an action takes
// requests with any action or none.
bool RequestMatch::takes(
    const QString &requestMethod, const QString &requestPath, const QString &requestAction) const
{
    if (requestMethod != method || (!action.isEmpty() && requestAction != action))
        return false;
    if (path.endsWith(u'*'))
        return requestPath.startsWith(QStringView(path).chopped(1));
    return requestPath == path;
}

// Who may call, in which workspace, and where each call goes; the areas answer (dev_calls.h).
struct DevService::Impl {
    // The argument is moved into `options` first, so everything after reads the member and not the
    // emptied argument.
    explicit Impl(Options givenOptions)
        : options(std::move(givenOptions)),
          world(DevData::seeded(
              options.now.isValid() ? options.now : QDateTime::currentDateTimeUtc())),
          server(options.port)
    {
        // The service may run for hours: nothing is kept per request.
        server.setRecording(false);
        // The handler keeps a pointer to this object, which must therefore stay where it is;
        // DevService holds it through a unique_ptr, so its address is fixed.
        server.setHandler([this](const Request &request) { return handle(request); });
        if (options.longMail)
            seedLongMails(world.workspaces[world.me.currentWorkspace],
                options.now.isValid() ? options.now : QDateTime::currentDateTimeUtc());
    }

    // The order of the steps matters: the drop replaces the whole reply, so the delay is set after
    // it and a call matching both rules gets a late gateway page.
    Reply handle(const Request &request)
    {
        notes.clear();
        // The call is carried out before any rule is looked at. A dropped write has still changed
        // the data, so an application that retries meets the effects of its first try.
        Reply reply = answer(request);
        if (options.freeText)
            reply.body = replacingFreeText(reply.body);
        // The body is parsed here just when some rule could need the action. A body that is not a
        // JSON object gives an empty action, which matches only rules without one.
        const QString action = options.droppedAnswers.isEmpty() && options.delayedAnswers.isEmpty()
            ? QString()
            : request.json().toObject().value(QStringLiteral("action")).toString();
        const auto matches = [&](const RequestMatch &match) {
            return match.takes(request.method, request.path, action);
        };
        if (std::any_of(options.droppedAnswers.cbegin(), options.droppedAnswers.cend(), matches)) {
            notes.append(QStringLiteral("dropped by the gateway; the service answered %1")
                             .arg(reply.status));
            reply = gatewayPage(502);
        }
        // The first matching rule decides, so a narrow rule has to stand before a broad one.
        for (const auto &[match, ms] : options.delayedAnswers) {
            if (matches(match)) {
                reply.delayMs = ms;
                notes.append(QStringLiteral("answered %1 ms late").arg(ms));
                break;
            }
        }
        if (options.log) {
            // The log shows the workspace header only if it is a whole number, and of the
            // credential only whether one was sent, so neither the token nor arbitrary header text
            // ends up there.
            const std::optional<QByteArray> workspace = request.header("x-workspace");
            QString shownWorkspace = QStringLiteral("-");
            if (workspace)
                shownWorkspace = wholeNumber(QString::fromLatin1(*workspace))
                    ? QString::fromLatin1(*workspace)
                    : QStringLiteral("invalid");
            options.log(QStringLiteral("%1 %2 workspace=%3 bearer=%4 -> %5")
                            .arg(request.method, request.path, shownWorkspace,
                                request.hasHeader("authorization") ? QStringLiteral("yes")
                                                                   : QStringLiteral("no"))
                            .arg(reply.status)
                + (notes.isEmpty()
                        ? QString()
                        : QStringLiteral(" (%1)").arg(notes.join(QStringLiteral("; ")))));
        }
        return reply;
    }

    // The order of the checks is part of the behaviour: what stands above the authorization check
    // is answered without a token, and what stands above the workspace lookup ignores the
    // workspace header.
    Reply answer(const Request &request)
    {
        const QStringList path = pathSegments(request.path);
        const QString &method = request.method;
        const auto is = [&](const char *verb, QStringList expected) {
            return method == QLatin1String(verb) && path == expected;
        };

        // Calls made before there is a credential.
        if (is("POST", {"api", "auth", "otp", "request"}))
            return bare(QJsonObject{{QStringLiteral("ok"), true}});
        // The address is compared without regard to case, the code exactly. A wrong address and a
        // wrong code get the same reply.
        if (is("POST", {"api", "auth", "otp", "verify"})) {
            const QJsonObject body = request.json().toObject();
            const bool member = body.value(QStringLiteral("email"))
                                    .toString()
                                    .compare(world.me.agent.email, Qt::CaseInsensitive)
                == 0;
            if (!member || body.value(QStringLiteral("code")).toString() != options.signInCode)
                return failure(400, "invalid_code", QStringLiteral("That code is not right."));
            return deviceSession();
        }
        // The second half of the browser sign-in: the code that the sign-in page put in its link
        // is exchanged here for the token.
        if (is("POST", {"api", "apps", "signin", "token"})) {
            if (request.json().toObject().value(QStringLiteral("code")).toString()
                != options.signInCode)
                return failure(400, "invalid_code", QStringLiteral("That sign-in has expired."));
            return deviceSession();
        }
        // The web sign-in the invitation names is the same page here.
        if (is("GET", {"apps"}) || is("GET", {"login"}))
            return signInPage(request);
        if (is("GET", {"api", "arena", "answers"}))
            return bare(world.arenaFeed);
        // The public help board needs no credential.
        if (method == QLatin1String("GET")
            && path.mid(0, 3) == QStringList{"board", "tolvane", "kb"})
            return helpBoardPage(path.mid(3));

        const std::optional<QByteArray> authorization = request.header("authorization");
        // The whole header is compared, so the scheme must be written exactly as `Bearer ` with
        // one space.
        if (!authorization || *authorization != "Bearer " + options.token.toUtf8())
            return failure(401, "unauthorized", QStringLiteral("Sign in again."));

        if (is("GET", {"api", "v1", "me"})) {
            // The workspaces as their settings name them now.
            for (Workspace &workspace : world.me.workspaces) {
                // Settings change the workspace's own data, so the list is refreshed from there
                // before it is sent. A listed workspace without data keeps the entry it has.
                if (const auto data = world.workspaces.constFind(workspace.id);
                    data != world.workspaces.cend())
                    workspace = data->workspace;
            }
            return enveloped(json::encode(world.me));
        }
        if (is("PATCH", {"api", "v1", "devices", "me"})
            || is("DELETE", {"api", "v1", "devices", "me"}))
            return ok();

        // Everything else belongs to a workspace: the one the header names, else the current.
        qint64 workspaceId = world.me.currentWorkspace;
        // A header that is not a number is an invalid request, while a number with no workspace
        // behind it is refused as not a member. Neither falls back to the current workspace.
        if (const auto header = request.header("x-workspace")) {
            const auto named = wholeNumber(QString::fromLatin1(*header));
            if (!named)
                return invalid(QStringLiteral("The workspace header is not a number."));
            workspaceId = *named;
        }
        const auto it = world.workspaces.find(workspaceId);
        if (it == world.workspaces.end())
            return failure(
                403, "forbidden", QStringLiteral("You are not a member of this workspace."));
        WorkspaceData &data = *it;

        // This path has no `app` segment, so it must be answered before the test below turns it
        // away.
        if (is("GET", {"api", "v1", "changes"}))
            return changesCall(data, request);
        if (path.size() < 4 || path.mid(0, 3) != QStringList{"api", "v1", "app"})
            return notFound();
        // The areas see the path without its first three segments: `/api/v1/app/reports/volume`
        // reaches them as `reports`, `volume`. The time is taken once, so everything one call
        // stamps from it agrees.
        Call call{
            request, path.mid(3), data, world.me.agent, isoTime(QDateTime::currentDateTimeUtc())};
        // The look-alike is made before the areas see the call, so it is already there when the
        // requested ticket is created.
        if (options.lookAlikeTicket && call.is("POST", {"tickets"})) {
            if (const std::optional<qint64> made = conversationLookAlike(call))
                notes.append(QStringLiteral("look-alike ticket %1 made first").arg(*made));
        }
        // From here each area either replies or gives no value to pass the call on. The first
        // reply wins, even a not found, so an area placed earlier can keep a path from the later
        // ones.
        if (std::optional<Reply> reply = conversationCall(call))
            return *reply;
        if (std::optional<Reply> reply = bountyCall(call))
            return *reply;
        if (std::optional<Reply> reply = knowledgeCall(call))
            return *reply;
        if (std::optional<Reply> reply = settingsCall(call))
            return *reply;
        if (std::optional<Reply> reply = adminCall(call))
            return *reply;
        if (std::optional<Reply> reply = roadmapSignalsCall(call))
            return *reply;
        if (std::optional<Reply> reply = crewCall(call))
            return *reply;
        if (std::optional<Reply> reply = boardWritesCall(call))
            return *reply;
        if (std::optional<Reply> reply = workspaceRead(call))
            return *reply;
        if (std::optional<Reply> reply = reportCall(call))
            return *reply;
        return notFound();
    }

    // The browser sign-in page: it carries the marker the application's probe looks for, and
    // its one link plays the part of a finished sign-in by calling the application back with the
    // state it was given and the fixed code.
    Reply signInPage(const Request &request) const
    {
        const QString state = QUrlQuery(QString::fromLatin1(request.query))
                                  .queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        QUrl callback(QStringLiteral("tolvane://auth"));
        QUrlQuery callbackQuery;
        // The state is encoded before it is added because QUrlQuery reads percent sequences in a
        // value as already encoded. A state of `a%2Fb` goes in as `a%252Fb` and comes back
        // unchanged; added as it stands, it would come back as `a/b`.
        callbackQuery.addQueryItem(
            QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
        callbackQuery.addQueryItem(QStringLiteral("code"), options.signInCode);
        callback.setQuery(callbackQuery);
        // The address and the link are escaped for HTML: the link's query joins its items with an
        // ampersand, which has to be written as an entity inside the attribute.
        const QByteArray page = "<!doctype html><html><head><meta charset=\"utf-8\">"
                                "<meta name=\"tolvane-app-signin\" content=\"true\">"
                                "<title>Sign in to Tolvane</title></head><body>"
                                "<p>Development sign-in for "
            + world.me.agent.email.toHtmlEscaped().toUtf8() + "</p><p><a href=\""
            + callback.toString(QUrl::FullyEncoded).toHtmlEscaped().toUtf8()
            + "\">Continue to Tolvane</a></p></body></html>";
        return Reply{200, page, {{"content-type", "text/html; charset=utf-8"}}};
    }

    // A body that does not parse as JSON, such as a page, is returned as it came.
    QByteArray replacingFreeText(const QByteArray &body) const
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError)
            return body;
        // Each free-text string is written as a short mark, and every mark then becomes the text
        // written once: a reply of many long values is not escaped value by value.
        const QJsonValue replaced = withFreeText(
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()),
            freeTextMark());
        QByteArray written = replaced.isArray()
            ? QJsonDocument(replaced.toArray()).toJson(QJsonDocument::Compact)
            : QJsonDocument(replaced.toObject()).toJson(QJsonDocument::Compact);
        // The mark is searched for with its quotes, in the same encoding the document was written
        // with, so a whole JSON string is exchanged for a whole JSON string.
        return written.replace(jsonString(freeTextMark()), freeTextJson());
    }

    // The private-use character at both ends keeps the mark from being mistaken for ordinary text
    // in a reply.
    static QString freeTextMark() { return QStringLiteral(u"\uF8FFtolvane free text\uF8FF"); }

    // `text` as a JSON string, quotes included.
    static QByteArray jsonString(const QString &text)
    {
        // QJsonDocument writes arrays and objects but not a bare string, so the text is wrapped in
        // an array and the two brackets are cut off: `["a"]` becomes `"a"`.
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return array.sliced(1, array.size() - 2);
    }

    // The free text as a JSON string, each lone surrogate written as its escape.
    const QByteArray &freeTextJson() const
    {
        // Built on first use and kept. Even an empty text gives two quotes, so an empty result can
        // only mean not built yet. `options.freeText` must be set, which `handle` checks before
        // coming this way.
        if (freeTextJson_.isEmpty()) {
            QList<char16_t> lone;
            freeTextJson_ = jsonString(withStandIns(*options.freeText, &lone));
            for (qsizetype i = 0; i < lone.size(); ++i)
                freeTextJson_.replace(QString(QChar(char16_t(0xE000 + i))).toUtf8(),
                    QStringLiteral("\\u%1").arg(lone[i], 4, 16, QLatin1Char('0')).toLatin1());
        }
        return freeTextJson_;
    }

    // Both ways of signing in end here, with the same token that `answer` later expects in the
    // authorization header. The seeded data must hold a device, as it is dereferenced without a
    // check.
    Reply deviceSession() const
    {
        return bare(QJsonObject{{QStringLiteral("ok"), true},
            {QStringLiteral("token"), options.token}, {QStringLiteral("exp"), 4'102'444'800LL},
            {QStringLiteral("device"), json::encode(*world.me.device)}});
    }

    // Declared first because `world` and `server` are built from it, and members are initialised
    // in the order of their declaration.
    Options options;
    // What the request's log line says beyond its status (a look-alike made, a dropped answer).
    QStringList notes;
    // Mutable so that the const functions building a reply can fill it once.
    mutable QByteArray freeTextJson_;
    DevData world;
    // Declared last, so it is destroyed first, while the data its handler uses still exists.
    test::FakeService server;
};

DevService::DevService(Options options) : impl_(std::make_unique<Impl>(std::move(options))) { }

// Defined here because the unique_ptr needs the full definition of Impl to destroy it.
DevService::~DevService() = default;

// Asks the server and not the options for the port.
quint16 DevService::port() const
{
    return impl_->server.port();
}

// The address that the code check in `answer` accepts, so a caller can sign in without knowing the
// seeded data.
QString DevService::memberEmail() const
{
    return impl_->world.me.agent.email;
}

QUrl DevService::baseURL() const
{
    return impl_->server.baseURL();
}

void DevService::hold(const QString &method, const QString &path)
{
    impl_->server.hold(method, path);
}

void DevService::releaseHeld()
{
    impl_->server.releaseHeld();
}

int DevService::heldCount() const
{
    return impl_->server.heldCount();
}

} // namespace tolvane::dev
