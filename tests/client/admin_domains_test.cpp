/*
 * Checks the calls for the help domain, the sending domain and inbox forwarding, and the state
 * records their replies are read into. The table supplies the request, reply and sign-out tests,
 * while StatesAreReadFromTheReply queues richer replies to see the values arrive. Several calls
 * share a path and method and differ only in their JSON body, so the body column carries much of
 * the meaning. The record tests then fix which keys may be absent and which make a reading fail.
 */
#include "client/admin/domains.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace admin_domains_test {

using test::CallShape;
using test::FakeService;
using test::Reads;

// The null domain is intended: a workspace without a domain still has a readable state, provided
// the other keys are there.
constexpr const char *domainReply = R"({"enabled":true,"planAllowed":true,"domain":null,
    "verified":false,"records":[],"live":false,"planLabel":"Pro"})";
// Has no "domain" key at all, but does have localPart, which SendDomainState cannot be read
// without.
constexpr const char *sendDomainReply = R"({"enabled":true,"planAllowed":false,
    "localPart":"support","verified":false,"records":[]})";
constexpr const char *forwardingReply = R"({"verified":false,"planAllowed":true})";

class DomainCalls : public test::CallShapes {
protected:
    static std::vector<CallShape> shapes()
    {
        // Setting and verifying a domain are both POSTs to the same path, told apart by the body
        // alone: {"domain":...} against {"verify":true}. Text is sent as given, so the spaces
        // around " help.acme.io " must not be trimmed on the way. For setSendDomain, {} leaves
        // localPart out and a null QString sends it as "", so callers must not swap one for the
        // other.
        return {
            {"domain", CLIENT_CALL(domain()), "GET", "/api/v1/app/domains", "", nullptr,
                test::Reads::Record, domainReply},
            {"setDomain keeps spaces", CLIENT_CALL(setDomain(QStringLiteral(" help.acme.io "))),
                "POST", "/api/v1/app/domains", "", R"({"domain":" help.acme.io "})",
                test::Reads::Anything},
            {"verifyDomain", CLIENT_CALL(verifyDomain()), "POST", "/api/v1/app/domains", "",
                R"({"verify":true})", test::Reads::Anything},
            {"removeDomain", CLIENT_CALL(removeDomain()), "DELETE", "/api/v1/app/domains", "",
                nullptr, test::Reads::Confirmation},
            {"sendDomain", CLIENT_CALL(sendDomain()), "GET", "/api/v1/app/send-domain", "", nullptr,
                test::Reads::Record, sendDomainReply},
            {"setSendDomain no mailbox", CLIENT_CALL(setSendDomain(QStringLiteral("acme.io"), {})),
                "POST", "/api/v1/app/send-domain", "", R"({"domain":"acme.io"})",
                test::Reads::Anything},
            {"setSendDomain empty mailbox",
                CLIENT_CALL(setSendDomain(QStringLiteral("acme.io"), QString())), "POST",
                "/api/v1/app/send-domain", "", R"({"domain":"acme.io","localPart":""})",
                test::Reads::Anything},
            {"verifySendDomain", CLIENT_CALL(verifySendDomain()), "POST", "/api/v1/app/send-domain",
                "", R"({"verify":true})", test::Reads::Anything},
            {"setReplySignature", CLIENT_CALL(setReplySignature(QStringLiteral("— Acme\nSupport"))),
                "PATCH", "/api/v1/app/send-domain", "", R"({"signature":"— Acme\nSupport"})",
                test::Reads::Confirmation},
            {"removeSendDomain", CLIENT_CALL(removeSendDomain()), "DELETE",
                "/api/v1/app/send-domain", "", nullptr, test::Reads::Confirmation},
            {"inboxForwarding", CLIENT_CALL(inboxForwarding()), "GET",
                "/api/v1/app/inbox-forwarding", "", nullptr, test::Reads::Record, forwardingReply},
            {"setInboxHandle", CLIENT_CALL(setInboxHandle(QStringLiteral("acme"))), "PATCH",
                "/api/v1/app/inbox-forwarding", "", R"({"handle":"acme"})", test::Reads::Record,
                forwardingReply},
        };
    }
};

TEST_F(DomainCalls, SendTheirRequests)
{
    expectShapes(shapes());
}

TEST_F(DomainCalls, ConfirmationsNeedAnObject)
{
    expectReplyKinds(shapes());
}

// The table holds calls that change state as well as plain reads, so a request sent without a
// token would show up here for either kind.
TEST_F(DomainCalls, SignedOutSendsNothing)
{
    expectSignedOut(shapes());
}

TEST_F(DomainCalls, StatesAreReadFromTheReply)
{
    // The second DNS record is an empty object. It has to stay in the list as a record with
    // nothing set, so the size is 2 and not 1.
    service.enqueue(FakeService::Reply::data(R"({"enabled":true,"planAllowed":true,
        "domain":"help.acme.io","verified":true,"live":false,"planLabel":"Pro",
        "records":[{"type":"CNAME","name":"help","value":"x.tolvane.app","valid":true},{}]})"));
    const auto state = test::await(client->domain());
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(state.value->domain, QStringLiteral("help.acme.io"));
    // The size is asserted first because the next line indexes records[1], which would be out of
    // range if the empty record had been dropped.
    ASSERT_EQ(state.value->records.size(), 2);
    EXPECT_EQ(state.value->records[1], DnsRecord{});

    service.enqueue(FakeService::Reply::data(R"({"handle":"acme",
        "address":"acme@in.tolvane.app","verified":true,"planAllowed":true})"));
    // The call that changes the handle returns the whole forwarding state, so the new address is
    // available from its result without a second read.
    const auto forwarding = test::await(client->setInboxHandle(QStringLiteral("acme")));
    ASSERT_TRUE(forwarding.ok());
    EXPECT_EQ(forwarding.value->address, QStringLiteral("acme@in.tolvane.app"));
    EXPECT_TRUE(forwarding.value->verified);

    // "verified" is missing here. The state must be refused, and not read with verified quietly
    // taken as false.
    service.enqueue(FakeService::Reply::data(R"({"handle":"acme","planAllowed":true})"));
    EXPECT_EQ(
        test::await(client->inboxForwarding()).error, APIError::decoding(APIError::decodingText()));
}

TEST(DomainRecords, Decoding)
{
    // Every field of a DNS record is optional, so "{}" reads and writes back as "{}". Null counts
    // as absent and the unknown ttl is dropped. Optional does not mean lenient, though: "true" as
    // text or a number for value still fails, and so does an array in place of the object.
    test::expectDecoding<DnsRecord>({
        {"{}", "{}"},
        {R"({"type":"TXT","name":"_tv","value":"v=1","valid":false})",
            R"({"type":"TXT","name":"_tv","value":"v=1","valid":false})"},
        {R"({"type":null,"valid":null,"ttl":300})", "{}"},
        {R"({"valid":"true"})", nullptr},
        {R"({"value":5})", nullptr},
        {"[]", nullptr},
    });
    // Only the domain may be null or missing. planLabel is required, and records must be a list:
    // [] is fine, null is not read as an empty list, and an element that is not an object, such as
    // "CNAME", fails the whole state.
    test::expectDecoding<DomainState>({
        {R"({"enabled":false,"planAllowed":false,"domain":null,"verified":false,"records":[],
             "live":false,"planLabel":"Free"})",
            R"({"enabled":false,"planAllowed":false,"verified":false,"records":[],"live":false,
                "planLabel":"Free"})"},
        {R"({"enabled":true,"planAllowed":true,"verified":false,"records":[],"live":false})",
            nullptr},
        {R"({"enabled":true,"planAllowed":true,"verified":false,"records":null,"live":false,
             "planLabel":"Pro"})",
            nullptr},
        {R"({"enabled":true,"planAllowed":true,"verified":false,"records":["CNAME"],
             "live":false,"planLabel":"Pro"})",
            nullptr},
    });
    // The failing case lacks nothing but localPart, which is therefore required even when a domain
    // is set. The replySignature it also omits is no reason for the failure, since sendDomainReply
    // is read without one.
    test::expectDecoding<SendDomainState>({
        {R"({"enabled":true,"planAllowed":true,"domain":"acme.io","localPart":"support",
             "verified":true,"records":[{"type":"MX"}],"replySignature":"Thanks"})",
            R"({"enabled":true,"planAllowed":true,"domain":"acme.io","localPart":"support",
                "verified":true,"records":[{"type":"MX"}],"replySignature":"Thanks"})"},
        {R"({"enabled":true,"planAllowed":true,"domain":"acme.io","verified":true,
             "records":[]})",
            nullptr},
    });
    // Handle and address are independent of each other: the second case has an address and a null
    // handle, and only the address is written back. The two flags are required and must be real
    // booleans, so 0 does not stand for false.
    test::expectDecoding<InboxForwardingState>({
        {R"({"verified":false,"planAllowed":true})", R"({"verified":false,"planAllowed":true})"},
        {R"({"handle":null,"address":"a@b.c","verified":true,"planAllowed":false})",
            R"({"address":"a@b.c","verified":true,"planAllowed":false})"},
        {R"({"handle":"acme","planAllowed":true})", nullptr},
        {R"({"verified":0,"planAllowed":true})", nullptr},
    });
}

// The valid flag has three states that must stay distinct: not reported, failed and passed. The
// three comparisons cover each pair of them.
TEST(DomainRecords, DnsRecordEqualityTellsAbsentFromFalseAndTrue)
{
    // The trailing {} leaves valid unset; it does not set it to false.
    const DnsRecord base{QStringLiteral("TXT"), QStringLiteral("@"), QStringLiteral("v"), {}};
    DnsRecord checked = base;
    checked.valid = true;
    DnsRecord failed = base;
    failed.valid = false;
    EXPECT_NE(base, checked);
    // This is the pair that is easily lost: comparing the flag through a default of false would
    // make an unreported record equal to a failed one.
    EXPECT_NE(base, failed);
    EXPECT_NE(checked, failed);
    // Built afresh and not copied, so equality has to come from the field values, with two unset
    // flags counting as equal. The outer parentheses keep the commas in the braces from splitting
    // the macro's arguments.
    EXPECT_EQ(
        base, (DnsRecord{QStringLiteral("TXT"), QStringLiteral("@"), QStringLiteral("v"), {}}));
}

} // namespace admin_domains_test
} // namespace tolvane
