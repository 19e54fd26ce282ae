/*
 * Checks what a control on a page asks for, without building the page itself. A table row names a
 * page, a control and a state; handle() turns them into calls on a Handler, here a Recorder that
 * writes each call down as a string, and the strings are compared with the expected list. The
 * second test checks which buttons a status brings and in what order, then passes the survey
 * buttons back through handle(). Lists are compared whole, so a missing, extra or reordered call
 * fails.
 */
#include "app/board/page_actions.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace page_actions_test {

using namespace PageActions;

// Writes down what a handler asked of its page, as "flag editing", "text …" or "op(…)".
class Recorder : public Handler {
public:
    // Kept in the order the calls came in, which the comparison covers too: for the ignore pattern
    // the text has to be set before the flag is raised.
    QStringList calls;

    void raise(Flag flag) override
    {
        // The enumerator's number picks the name, so this list has to follow the order of Flag. A
        // flag added in the middle would shift the names after it.
        static const char *names[] = {"editing", "confirmDelete", "creating", "ignoring"};
        calls.append(QStringLiteral("flag ") + QLatin1String(names[int(flag)]));
    }
    void setText(const QString &text) override { calls.append(QStringLiteral("text ") + text); }
    void start(const Operation &op) override
    {
        // Has to follow the order of Operation::Kind, because the kind is the index when the call
        // is written out below.
        static const char *names[] = {"load", "loadBoardIfNeeded", "setEnabled", "act",
            "openTicket", "open", "update", "remove", "setPublished", "setStatus"};
        QStringList args;
        // Keeps a missing text apart from an empty one: no value gives a bare nil, an empty string
        // gives a pair of quotes. The expected rows rely on this, for instance to tell an emptied
        // version from one that is not sent.
        const auto shown = [](const std::optional<QString> &t) {
            return t ? u'"' + *t + u'"' : QStringLiteral("nil");
        };
        // Arguments are added in the fixed order code, text, value, and only for the kinds listed.
        // An update takes all three, so one that sets just an empty version reads update(nil, "",
        // nil), while load and remove end up with empty brackets.
        if (op.kind == Operation::Kind::act || op.kind == Operation::Kind::update
            || op.kind == Operation::Kind::setStatus)
            args.append(shown(op.code));
        if (op.kind == Operation::Kind::act || op.kind == Operation::Kind::update
            || op.kind == Operation::Kind::openTicket || op.kind == Operation::Kind::open)
            args.append(shown(op.text));
        // Three outcomes, not two: an update that leaves visibility alone shows nil, and false is
        // kept for making an idea private.
        if (op.kind == Operation::Kind::update || op.kind == Operation::Kind::setEnabled
            || op.kind == Operation::Kind::setPublished)
            args.append(op.value ? (*op.value ? "true" : "false") : "nil");
        calls.append(
            QLatin1String(names[int(op.kind)]) + u'(' + args.join(QStringLiteral(", ")) + u')');
    }
};

// Lets a row name only the parts of the state that matter to it. The title stays optional so that
// a page without one differs from a page whose title is empty.
State state(const QString &status = {}, bool flag = false, const QString &text = {},
    std::optional<QString> title = std::nullopt)
{
    return State{status, flag, text, std::move(title)};
}

TEST(PageActions, EveryControlOfTheEightPages)
{
    using P = Page;
    using C = Control;
    struct Case {
        const char *name;
        Page page;
        Control control;
        State state;
        // The whole list of expected calls, in order. An empty list is a check of its own: the
        // handler must not be called at all, as for a cancel or for a control the page does not
        // have.
        QStringList calls;
    } cases[] = {
        // Signals overview: the switch sends the new value.
        {"CollectErrorsOn", P::signalsOverview, C::collectErrors, state({}, true),
            {"setEnabled(true)"}},
        {"CollectErrorsOff", P::signalsOverview, C::collectErrors, state({}, false),
            {"setEnabled(false)"}},
        {"SignalsOverviewLoadsNothing", P::signalsOverview, C::appear, state(), {}},
        // Signal page.
        {"SignalLoads", P::signalPage, C::appear, state(), {"load()"}},
        {"ResolveSendsNoPattern", P::signalPage, C::resolve, state("open", false, "typed"),
            {"act(\"resolve\", nil)"}},
        {"Mute", P::signalPage, C::mute, state("new"), {"act(\"mute\", nil)"}},
        {"Reopen", P::signalPage, C::reopen, state("resolved"), {"act(\"reopen\", nil)"}},
        {"IgnorePatternStartsFromTheTitle", P::signalPage, C::ignorePattern,
            state("open", false, "old", "TypeError: cart"),
            {"text TypeError: cart", "flag ignoring"}},
        {"IgnoreSendsThePatternAsTyped", P::signalPage, C::ignore, state("open", false, " cart "),
            {"act(\"ignore\", \" cart \")"}},
        {"IgnoreWithAnEmptyPatternSendsIt", P::signalPage, C::ignore, state("open", false, ""),
            {"act(\"ignore\", \"\")"}},
        {"CancelOfTheIgnoreAlert", P::signalPage, C::cancel, state("open", false, "x"), {}},
        {"OpenTicketPassesTheIdText", P::signalPage, C::openTicket, state({}, false, "t-42"),
            {"openTicket(\"t-42\")"}},
        // Roadmap overview.
        {"RoadmapRowOpens", P::roadmapOverview, C::openRow, state({}, false, "r-1"),
            {"open(\"r-1\")"}},
        // Roadmap idea page: exactly one of status, version and visibility.
        {"IdeaAppearsWithItsVersion", P::roadmapIssuePage, C::appear,
            state("shipped", true, {}, "2.4"), {"text 2.4"}},
        {"IdeaWithoutVersionStartsEmpty", P::roadmapIssuePage, C::appear, state("open"), {"text "}},
        {"StatusItem", P::roadmapIssuePage, C::statusItem, state("open", true, "planned"),
            {"update(\"planned\", nil, nil)"}},
        {"EmptyVersionIsSentEmpty", P::roadmapIssuePage, C::versionReturn,
            state("shipped", true, ""), {"update(nil, \"\", nil)"}},
        {"MakePrivate", P::roadmapIssuePage, C::visibility, state("open", true),
            {"update(nil, nil, false)"}},
        {"ShowOnBoard", P::roadmapIssuePage, C::visibility, state("open", false),
            {"update(nil, nil, true)"}},
        {"IdeaDeleteAsksFirst", P::roadmapIssuePage, C::remove, state(), {"flag confirmDelete"}},
        {"IdeaDeleteConfirmed", P::roadmapIssuePage, C::confirmRemove, state(), {"remove()"}},
        {"IdeaDeleteCancelled", P::roadmapIssuePage, C::cancel, state(), {}},
        // Changelog overview.
        {"ChangelogOverviewLoadsTheBoard", P::changelogOverview, C::appear, state(),
            {"loadBoardIfNeeded()"}},
        // Changelog entry page.
        {"EntryLoads", P::changelogEntryPage, C::appear, state(), {"load()"}},
        {"PublishADraft", P::changelogEntryPage, C::publish, state("draft"),
            {"setPublished(true)"}},
        {"AnyOtherStatusIsADraft", P::changelogEntryPage, C::publish, state("Published"),
            {"setPublished(true)"}},
        {"Unpublish", P::changelogEntryPage, C::publish, state("published"),
            {"setPublished(false)"}},
        {"EditEntry", P::changelogEntryPage, C::edit, state(), {"flag editing"}},
        {"EntryDeleteAsksFirst", P::changelogEntryPage, C::remove, state(), {"flag confirmDelete"}},
        {"EntryDeleteConfirmed", P::changelogEntryPage, C::confirmRemove, state(), {"remove()"}},
        {"EntryDeleteCancelled", P::changelogEntryPage, C::cancel, state(), {}},
        // Survey overview.
        {"NewSurvey", P::surveyOverview, C::newSurvey, state(), {"flag creating"}},
        // Survey page.
        {"SurveyLoads", P::surveyPage, C::appear, state(), {"load()"}},
        {"GoLive", P::surveyPage, C::goLive, state("draft"), {"setStatus(\"active\")"}},
        {"StopArchives", P::surveyPage, C::stop, state("active"), {"setStatus(\"archived\")"}},
        {"BackToDraft", P::surveyPage, C::backToDraft, state("archived"), {"setStatus(\"draft\")"}},
        {"EditSurvey", P::surveyPage, C::edit, state(), {"flag editing"}},
        {"SurveyDeleteAsksFirst", P::surveyPage, C::remove, state(), {"flag confirmDelete"}},
        {"SurveyDeleteConfirmed", P::surveyPage, C::confirmRemove, state(), {"remove()"}},
        {"SurveyDeleteCancelled", P::surveyPage, C::cancel, state(), {}},
        // A control a page does not have does nothing.
        {"NoPublishOnASurvey", P::surveyPage, C::publish, state("draft"), {}},
        {"NoStatusOnTheChangelog", P::changelogEntryPage, C::goLive, state("draft"), {}},
    };
    for (const Case &c : cases) {
        // Adds the row's name to a failure message, as the expectation below stands on the same
        // line for the whole table.
        SCOPED_TRACE(c.name);
        // A new recorder for each row, so calls from an earlier row cannot count towards a later
        // one.
        Recorder recorder;
        handle(c.page, c.control, c.state, recorder);
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

TEST(PageActions, ButtonsByStatus)
{
    // Compares buttons by their titles, which checks their order along with their presence.
    const auto shown = [](const QList<Button> &buttons) {
        QStringList out;
        for (const Button &b : buttons)
            out.append(title(b));
        return out;
    };
    // On a survey only "active" brings Stop, and only "draft" drops Back to draft; other codes get
    // Go live with Back to draft. "Active" is listed to show that case counts: it is treated like
    // the unknown "paused". On the changelog only "published" turns Publish into Unpublish.
    struct Case {
        const char *status;
        QStringList survey;
        QStringList changelog;
    } cases[] = {
        {"active", {"Stop", "Edit", "Back to draft", "Delete"}, {"Edit", "Publish", "Delete"}},
        {"draft", {"Go live", "Edit", "Delete"}, {"Edit", "Publish", "Delete"}},
        {"archived", {"Go live", "Edit", "Back to draft", "Delete"}, {"Edit", "Publish", "Delete"}},
        {"paused", {"Go live", "Edit", "Back to draft", "Delete"}, {"Edit", "Publish", "Delete"}},
        {"Active", {"Go live", "Edit", "Back to draft", "Delete"}, {"Edit", "Publish", "Delete"}},
        {"published", {"Go live", "Edit", "Back to draft", "Delete"},
            {"Edit", "Unpublish", "Delete"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(shown(surveyButtons(QString::fromLatin1(c.status))), c.survey);
        EXPECT_EQ(shown(changelogButtons(QString::fromLatin1(c.status))), c.changelog);
    }
    // Each status button sends its own code, whatever the status shown.
    for (const QString &status : {QStringLiteral("active"), QStringLiteral("draft")}) {
        // The two statuses are enough to meet both buttons checked below: "active" brings Stop and
        // "draft" brings Go live.
        for (const Button &button : surveyButtons(status)) {
            Recorder recorder;
            handle(Page::surveyPage, button.control, state(status), recorder);
            // Edit and Delete are held to this as well, since each raises one flag. It has to be
            // an ASSERT because first() must not be called on an empty list.
            ASSERT_EQ(recorder.calls.size(), 1);
            if (button.control == Control::stop) {
                EXPECT_EQ(recorder.calls.first(), "setStatus(\"archived\")");
            }
            if (button.control == Control::goLive) {
                EXPECT_EQ(recorder.calls.first(), "setStatus(\"active\")");
            }
        }
    }
}

} // namespace page_actions_test
} // namespace tolvane
