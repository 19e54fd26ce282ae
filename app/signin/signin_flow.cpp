#include "app/signin/signin_flow.h"

#include "app/design/desktop_open.h"
#include "app/signin/device_name.h"
#include "app/signin/signin_text.h"
#include "client/identity.h"
#include "client/transport/api_error.h"
#include "client/transport/platform.h"
#include "client/transport/reply_reader.h"
#include "core/session/session.h"
#include "core/session/signin_links.h"
#include "core/storage/raw_url.h"

#include <QtCore/QPointer>
#include <QtCore/QStringDecoder>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QWidget>

#include <memory>

namespace tolvane {

namespace {

// The reply's bytes as text, or nothing when they are not valid UTF-8.
std::optional<QString> signInFlowUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The probe's manager, and its reply with it, go from the event loop once the probe has ended.
struct SignInProbeRelease {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

QString SignInFlow::linkRefusedText()
{
    return SignInText::tr("That sign-in link was not one this app asked for. Try again.");
}

QString SignInFlow::rateLimitedText()
{
    return SignInText::tr("Too many sign-in attempts. Wait a while, then try again.");
}

QString SignInFlow::unfinishedText()
{
    return SignInText::tr("That sign-in did not finish. Try again.");
}

QUrl SignInFlow::defaultWeb()
{
    return QUrl(QString::fromLatin1(identity::defaultServiceAddress));
}

SignInFlow::SignInFlow(Session &session, QUrl web, QObject *parent)
    : QObject(parent), session_(session), web_(std::move(web)), opener_(), deviceName_([] {
          return DeviceName::current();
      })
{ }

SignInFlow::~SignInFlow() = default;

void SignInFlow::setOpener(Opener opener)
{
    opener_ = std::move(opener);
}

void SignInFlow::setDeviceNameSource(DeviceNameSource source)
{
    deviceName_ = std::move(source);
}

void SignInFlow::setProbeTimeout(std::chrono::milliseconds timeout)
{
    probeTimeout_ = timeout;
}

void SignInFlow::setProbeLimits(ReplyLimits limits)
{
    probeLimits_ = limits;
}

void SignInFlow::setState(State state)
{
    if (async::setProperty(this, state_, std::move(state), &SignInFlow::stateChanged))
        emit changed();
}

void SignInFlow::setBrowserAvailable(bool available)
{
    if (async::setProperty(
            this, browserAvailable_, available, &SignInFlow::browserAvailableChanged))
        emit changed();
}

void SignInFlow::setExpected(std::optional<QString> value)
{
    if (async::setProperty(this, expected_, std::move(value), &SignInFlow::expectedChanged))
        emit changed();
}

void SignInFlow::setVerifier(std::optional<QString> value)
{
    if (async::setProperty(this, verifier_, std::move(value), &SignInFlow::verifierChanged))
        emit changed();
}

void SignInFlow::setLastURL(std::optional<QUrl> value)
{
    if (async::setProperty(this, lastURL_, std::move(value), &SignInFlow::lastURLChanged))
        emit changed();
}

void SignInFlow::open(const QUrl &url) const
{
    if (opener_) {
        opener_(url);
        return;
    }
    // A browser that does not open is said beside the button that asked (the window's menu bar
    // when a call came from elsewhere), with the sign-in link to copy.
    TLDesktop::open(url, qobject_cast<QWidget *>(sender()));
}

QCoro::Task<> SignInFlow::probe()
{
    const async::Generation::Run run = probes_.begin(this);
    probing_ = true;
    const QUrl address = SignInLink::start(web_, QStringLiteral("probe"));

    QNetworkRequest request(address);
    request.setTransferTimeout(int(probeTimeout_.count()));
    // The redirecting reply itself is the answer: a page that sends us elsewhere is not usable.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    // A manager of its own for this one request: no cookie jar, cache or credential of the
    // service client's is involved, and nothing it gathers outlives the probe.
    const std::unique_ptr<QNetworkAccessManager, SignInProbeRelease> network(
        new QNetworkAccessManager);
    network->setCookieJar(nullptr);
    QNetworkReply *reply = network->get(request);
    // A page that trickles without end, or is far larger than a sign-in page, ends the read.
    const ReplyLimits limits = probeLimits_;
    const ReplyRead read = co_await readReply(reply, limits);
    if (!run)
        co_return;
    probing_ = false;

    // Any error fails the probe: a transfer that broke off (no connection, the time-out, TLS, a
    // limit) may have delivered part of a page, and a status that Qt reports as an error is not
    // 200.
    if (!read.finished()) {
        setBrowserAvailable(false);
        co_return;
    }
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError || !statusAttribute.isValid()) {
        setBrowserAvailable(false);
        co_return;
    }
    const std::optional<int> status = statusAttribute.toInt();
    const std::optional<QString> body = signInFlowUtf8(read.body());
    std::optional<QUrl> finalURL;
    if (reply->url().isValid())
        finalURL = reply->url();
    setBrowserAvailable(SignInRoute::isUsable(status, body, finalURL, address));
}

void SignInFlow::begin()
{
    const QString state = SignInLink::newState();
    const QString verifier = SignInLink::newVerifier();
    setExpected(state);
    setVerifier(verifier);
    const QUrl address = SignInLink::start(web_, state, SignInLink::challenge(verifier));
    setLastURL(address);
    setState(State::waiting());
    open(address);
}

void SignInFlow::reopen()
{
    if (!lastURL_) {
        begin();
        return;
    }
    open(*lastURL_);
}

void SignInFlow::cancel()
{
    setExpected(std::nullopt);
    setVerifier(std::nullopt);
    setLastURL(std::nullopt);
    setState(State::idle());
}

bool SignInFlow::handle(const QString &link)
{
    if (rawUrl::scheme(link) != QLatin1String(SignInLink::scheme))
        return false;
    if (rawUrl::host(link) != QLatin1String("auth"))
        return false;

    // A callback of another sign-in (an older page, a cancelled one, a link from anywhere while
    // nobody signs in) says nothing about this one: it is dropped, and a sign-in in progress
    // keeps waiting.
    if (!SignInLink::matchesState(link, expected_))
        return true;
    const std::optional<QString> code = SignInLink::code(link, expected_);
    const std::optional<QString> verifier = verifier_;
    // Each sign-in accepts at most one callback of its own, good or bad.
    setExpected(std::nullopt);
    setVerifier(std::nullopt);
    if (code && verifier) {
        async::detach(this)(exchange(*code, *verifier), "sign-in exchange");
        return true;
    }
    setState(State::failed(linkRefusedText()));
    return true;
}

QCoro::Task<QString> SignInFlow::deviceName() const
{
    // Copied into the frame: the flow may go while the name is looked up.
    const DeviceNameSource source = deviceName_;
    if (!source)
        co_return DeviceName::choose(std::nullopt, QString());
    co_return co_await source();
}

QCoro::Task<> SignInFlow::exchange(QString code, QString verifier)
{
    const QPointer<SignInFlow> self(this);
    QString name = co_await deviceName();
    if (!self)
        co_return;
    // What the service is told about the client stays the value it already knows.
    DevicePlatform platform = DevicePlatform::macOS();
    auto exchanged = session_.exchange(
        std::move(code), std::move(verifier), std::move(name), std::move(platform));
    const auto failure = co_await Session::attemptStep(std::move(exchanged));
    // The service's own message is never shown for this path.
    const State outcome = !failure ? State::idle()
        : failure->service && failure->service->is<APIError::RateLimited>()
        ? State::failed(rateLimitedText())
        : State::failed(unfinishedText());
    if (self)
        setState(outcome);
}

} // namespace tolvane
