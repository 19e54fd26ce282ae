/*
 * Reads and changes three settings, each behind its own path: the custom domain, the sending
 * domain with its reply signature, and inbox forwarding. The HTTP method selects the action.
 * Connecting, checking and removing a domain return nothing, so a caller reads domain() or
 * sendDomain() again for the new state, whereas setInboxHandle() returns it straight from its
 * reply.
 */
#include "client/admin/domains.h"

#include "client/send.h"

namespace tolvane {

namespace {

const QString domainsPath = QStringLiteral("/api/v1/app/domains");
const QString sendDomainPath = QStringLiteral("/api/v1/app/send-domain");
const QString forwardingPath = QStringLiteral("/api/v1/app/inbox-forwarding");

// Connecting and checking share one path and method; the service tells them apart by the body.
RequestBody verifyBody()
{
    return RequestBody{{QStringLiteral("verify"), true}};
}

} // namespace

QCoro::Task<DomainState> APIClient::domain()
{
    co_return co_await send<DomainState>(
        QStringLiteral("GET"), domainsPath, {}, std::nullopt, scoped);
}

QCoro::Task<> APIClient::setDomain(QString domain)
{
    const RequestBody body{{QStringLiteral("domain"), domain}};
    // Read as a JSONValue, the reply is tied to no record's fields, and it is dropped afterwards.
    co_await send<JSONValue>(QStringLiteral("POST"), domainsPath, {}, body, scoped);
}

QCoro::Task<> APIClient::verifyDomain()
{
    // The body is just {"verify":true}; it names no domain, so one has to be connected with
    // setDomain() beforehand.
    co_await send<JSONValue>(QStringLiteral("POST"), domainsPath, {}, verifyBody(), scoped);
}

QCoro::Task<> APIClient::removeDomain()
{
    co_await send<OK>(QStringLiteral("DELETE"), domainsPath, {}, std::nullopt, scoped);
}

QCoro::Task<SendDomainState> APIClient::sendDomain()
{
    co_return co_await send<SendDomainState>(
        QStringLiteral("GET"), sendDomainPath, {}, std::nullopt, scoped);
}

QCoro::Task<> APIClient::setSendDomain(QString domain, std::optional<QString> localPart)
{
    // The domain goes out even when only the mailbox name is to change, while localPart may be
    // left unset.
    RequestBody body{{QStringLiteral("domain"), domain}};
    setIfPresent(body, QStringLiteral("localPart"), localPart);
    co_await send<JSONValue>(QStringLiteral("POST"), sendDomainPath, {}, body, scoped);
}

QCoro::Task<> APIClient::verifySendDomain()
{
    co_await send<JSONValue>(QStringLiteral("POST"), sendDomainPath, {}, verifyBody(), scoped);
}

QCoro::Task<> APIClient::setReplySignature(QString signature)
{
    // Sent by PATCH with the signature alone, so a change needs neither the domain nor localPart.
    // An empty text still goes out under its key.
    const RequestBody body{{QStringLiteral("signature"), signature}};
    co_await send<OK>(QStringLiteral("PATCH"), sendDomainPath, {}, body, scoped);
}

QCoro::Task<> APIClient::removeSendDomain()
{
    co_await send<OK>(QStringLiteral("DELETE"), sendDomainPath, {}, std::nullopt, scoped);
}

QCoro::Task<InboxForwardingState> APIClient::inboxForwarding()
{
    co_return co_await send<InboxForwardingState>(
        QStringLiteral("GET"), forwardingPath, {}, std::nullopt, scoped);
}

QCoro::Task<InboxForwardingState> APIClient::setInboxHandle(QString handle)
{
    const RequestBody body{{QStringLiteral("handle"), handle}};
    co_return co_await send<InboxForwardingState>(
        QStringLiteral("PATCH"), forwardingPath, {}, body, scoped);
}

} // namespace tolvane
