// When the inbox's detail and the sidebar offer the get-started checklist.

#include "app/chrome/sidebar.h"
#include "client/admin/domains.h"
#include "client/admin/site.h"
#include "client/json/record.h"
#include "core/services/checklist.h"
#include "core/stores/onboarding_store.h"
#include "tests/support/chrome_fixture.h"

namespace tolvane {
namespace checklist_rule_test {

using test::FakeService;
using Reply = FakeService::Reply;

// Lets a test decide what the onboarding store learns from the service, so that the rule can be
// asked with steps open, done or unknown.
class ChecklistRuleTest : public test::ChromeFixture {
protected:
    // Facts as told: `done` makes every step done; `onlyTeam` answers the team read alone.
    void answer(bool done, bool onlyTeam = false)
    {
        service.clear();
        // Whatever has no route of its own answers with an error. With `onlyTeam` the early return
        // below therefore leaves the team as the one fact the store can read.
        service.setFallback(Reply::error(500, "x", "down"));
        service.route("GET", "/api/v1/app/team",
            Reply::data(done ? R"([{"id":1,"name":"A","email":"a@x.test","role":"admin"},)"
                               R"({"id":2,"name":"B","email":"b@x.test","role":"agent"}])"
                             : R"([{"id":1,"name":"A","email":"a@x.test","role":"admin"}])"));
        if (onlyTeam)
            return;
        InboxForwardingState forwarding;
        forwarding.verified = done;
        service.route(
            "GET", "/api/v1/app/inbox-forwarding", Reply::data(json::encodeBytes(forwarding)));
        service.route(
            "GET", "/api/v1/app/install", Reply::data(json::encodeBytes(InstallConfig())));
        service.route("GET", "/api/v1/app/integrations", Reply::data("{}"));
        // The loop condition includes `done`, so an open step gets the empty list "[]". Otherwise
        // five published articles are joined, with a comma before each one but the first.
        QByteArray articles = "[";
        for (int i = 0; done && i < 5; ++i)
            articles += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i + 1)
                + R"(,"title":"A","status":"published"})";
        service.route("GET", "/api/v1/app/kb/articles", Reply::data(articles + "]"));
        service.route("GET", "/api/v1/app/crew",
            Reply::data(QByteArray(R"({"level":1,"xp":0,"xpToNext":10,"slots":{"used":1,"total":2,)"
                                   R"("planLimit":3},"members":[],"milestones":[)")
                + (done ? R"({"id":"first_approval","title":"x","achieved":true})" : "") + "]}"));
        service.route("GET", "/api/v1/app/reports",
            Reply::data(done ? R"({"access":{"free":true},"reports":[],"timezone":"Europe/Oslo"})"
                             : R"({"access":{"free":true},"reports":[],"timezone":"UTC"})"));
    }
};

// Each case changes what was loaded, hidden or skipped, then asks the rule once. In the last case
// only the team is known, with one member, so skipping the two optional steps leaves no open step
// to list. The case before it skips the same two, but other steps are known to be open, so the
// checklist stays.
TEST_F(ChecklistRuleTest, ShownWhileAListedStepIsOpen)
{
    struct Case {
        const char *name;
        bool load;
        bool done;
        bool onlyTeam;
        bool hidden;
        bool skipOptional; // the teammate and notification steps
        std::optional<qint64> workspace;
        bool shown;
    } cases[] = {
        {"open steps", true, false, false, false, false, 7, true},
        {"no workspace", true, false, false, false, false, std::nullopt, false},
        {"not loaded yet", false, false, false, false, false, 7, false},
        {"hidden", true, false, false, true, false, 7, false},
        {"every step done", true, true, false, false, false, 7, false},
        {"skipped steps among open ones", true, false, false, false, true, 7, true},
        {"the only open steps skipped: an empty list", true, false, true, false, true, 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes to the same defaults that are handed to the rule at the end, which is how hiding
        // and skipping reach it. The two cases that skip steps come last, so what they leave
        // behind meets no case that needs nothing skipped.
        OnboardingMemory memory(defaults, 7);
        memory.setHidden(false);
        // New stores for each case, so facts loaded by the one before cannot make "not loaded yet"
        // look loaded.
        stores = std::make_unique<Stores>(*session, defaults, nullptr, &owner);
        if (c.load) {
            answer(c.done, c.onlyTeam);
            // Waited for, so that the facts are in before the rule is asked.
            test::await(stores->onboarding().load(c.done, false));
        }
        if (c.skipOptional) {
            memory.skip(OnboardingStepID::Teammate);
            memory.skip(OnboardingStepID::Notifications);
        }
        if (c.hidden)
            memory.setHidden(true);
        EXPECT_EQ(getStartedShouldShow(*stores, c.workspace, defaults), c.shown);
    }
}

} // namespace checklist_rule_test
} // namespace tolvane
