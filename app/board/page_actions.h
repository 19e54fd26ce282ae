#pragma once

// The one layer between the controls of the board's eight detail pages and their page
// operations: which buttons a page shows for its item's state, and what each control or hook does
// when it fires. A handler never calls the service and never waits: it raises one of the page's
// flags, writes one of its texts, or starts one operation (which runs as its own task, holds the
// page only through a guard, and reports failures in the board store's error). Nothing is
// disabled while a started operation runs; a second press starts a second one.

#include "app/design/button.h"
#include "app/design/symbol.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace tolvane::PageActions {

enum class Page {
    signalsOverview,
    signalPage,
    roadmapOverview,
    roadmapIssuePage,
    changelogOverview,
    changelogEntryPage,
    surveyOverview,
    surveyPage,
};

enum class Control {
    appear,        // the page comes on screen (or its item changes)
    collectErrors, // the signals switch, written
    resolve,
    mute,
    reopen,
    ignorePattern,
    ignore, // the ignore alert's confirming button
    cancel, // the cancel button of an alert or a confirmation
    openTicket,
    openRow,    // a row of the roadmap overview's lists
    statusItem, // an item of the roadmap status menu
    versionReturn,
    visibility, // "Make private" / "Show on board"
    publish,    // "Publish" / "Unpublish"
    edit,
    remove,        // "Delete": asks first
    confirmRemove, // the confirmation's destructive button
    goLive,
    stop,
    backToDraft,
    newSurvey,
};

// The literal codes the pages send, exactly as written.
namespace codes {
inline constexpr char16_t resolve[] = u"resolve";
inline constexpr char16_t mute[] = u"mute";
inline constexpr char16_t reopen[] = u"reopen";
inline constexpr char16_t ignore[] = u"ignore";
inline constexpr char16_t active[] = u"active";
inline constexpr char16_t archived[] = u"archived";
inline constexpr char16_t draft[] = u"draft";
} // namespace codes

// The page flags a handler raises; the presentation it drives lowers it when it closes.
enum class Flag { editing, confirmDelete, creating, ignoring };

// One page operation with its arguments.
struct Operation {
    enum class Kind {
        load,              // SignalPage, ChangelogEntryPage, SurveyPage
        loadBoardIfNeeded, // ChangelogOverview
        setEnabled,        // SignalsOverview: value
        act,               // SignalPage: code, pattern
        openTicket,        // SignalPage: text (the ticket's id text)
        open,              // RoadmapOverview: text (the idea's id text)
        update,            // RoadmapIssuePage: code (status), text (version), value (isPublic)
        remove,            // RoadmapIssuePage, ChangelogEntryPage, SurveyPage
        setPublished,      // ChangelogEntryPage: value
        setStatus,         // SurveyPage: code
    };
    Kind kind;
    std::optional<QString> code;
    std::optional<QString> text;
    std::optional<bool> value;
    friend bool operator==(const Operation &, const Operation &) = default;
};

// What the page holds when a control fires.
struct State {
    QString status;    // the item's status code
    bool flag = false; // the switch's new value (signals), the idea's isPublic (roadmap)
    QString text;      // the typed pattern or version, the chosen status or row or ticket id
    std::optional<QString> title; // the signal group's title; an idea's version
};

// What a page does for its handlers; each call returns at once.
class Handler {
public:
    virtual ~Handler() = default;
    virtual void raise(Flag flag) = 0;
    // The page's one editable text: the ignore pattern, the version field.
    virtual void setText(const QString &text) = 0;
    virtual void start(const Operation &operation) = 0;
};

// Runs the handler of `control` on `page`; a control the page does not have does nothing.
void handle(Page page, Control control, const State &state, Handler &handler);

// One button of a page's action row.
struct Button {
    Control control;
    const char *label; // English; looked up when shown
    std::optional<TLSymbol> symbol;
    TLButtonStyle::Kind kind;
};

// The action buttons a page shows for its item's status, left to right (a flexible space stands
// before "Delete" on the changelog page and after the last on the survey page).
QList<Button> changelogButtons(const QString &status);
QList<Button> surveyButtons(const QString &status);

// A button's title, looked up.
QString title(const Button &button);

} // namespace tolvane::PageActions
