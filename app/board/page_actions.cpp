/*
 * Maps a page, a control and a snapshot of the page's state to calls on that page's Handler, and a
 * status code to a row of buttons. `handle` picks one function per page; the changelog entry and
 * survey pages pass what they do not treat themselves to `recordPage`, and it and the roadmap idea
 * page end in `confirmedDelete`. Nothing is kept between calls: the two steps of a deletion are
 * joined only by the flag raised on the page, whose confirmation later comes back as
 * `confirmRemove`. The button functions decide what is offered, while the handlers act on a
 * control without comparing it with that offer.
 */
#include "app/board/page_actions.h"

#include "app/board/board_text.h"

namespace tolvane::PageActions {

using namespace literals;

namespace {

using Kind = Operation::Kind;

// The base of the builders below. Each argument starts out as none, so an operation carries only
// what its builder sets, and the page can tell "not given" from an empty text or from false.
Operation operation(Kind kind)
{
    return Operation{kind, std::nullopt, std::nullopt, std::nullopt};
}

Operation withCode(Kind kind, const QString &code)
{
    Operation op = operation(kind);
    op.code = code;
    return op;
}

Operation withText(Kind kind, const QString &text)
{
    Operation op = operation(kind);
    op.text = text;
    return op;
}

// False is a real argument here: an operation with the value false is not equal to one that has no
// value.
Operation withValue(Kind kind, bool value)
{
    Operation op = operation(kind);
    op.value = value;
    return op;
}

// Delete asks first; only the confirmation deletes.
bool confirmedDelete(Control control, Handler &handler)
{
    // The first press starts no operation; it only has the page put its question.
    if (control == Control::remove) {
        handler.raise(Flag::confirmDelete);
        return true;
    }
    if (control == Control::confirmRemove) {
        handler.start(operation(Kind::remove));
        return true;
    }
    return false;
}

// What a page of one loaded record does alike: it loads as it appears, Edit opens its editor,
// and Delete deletes after the confirmation.
void recordPage(Control control, Handler &handler)
{
    // The last branch takes every other control, so one that is neither step of a deletion ends
    // there without effect.
    if (control == Control::appear)
        handler.start(operation(Kind::load));
    else if (control == Control::edit)
        handler.raise(Flag::editing);
    else
        confirmedDelete(control, handler);
}

void signalsOverview(Control control, const State &state, Handler &handler)
{
    // `flag` is already the switch's new value and is sent as it stands, unlike the roadmap's
    // `visibility`, which sends the opposite of its flag.
    if (control == Control::collectErrors)
        handler.start(withValue(Kind::setEnabled, state.flag));
}

void signalPage(Control control, const State &state, Handler &handler)
{
    switch (control) {
    case Control::appear:
        handler.start(operation(Kind::load));
        return;
    // Resolve, mute and reopen share one operation kind and differ in the code alone; `ignore`
    // below is the act that also carries a text.
    case Control::resolve:
        handler.start(withCode(Kind::act, QString::fromUtf16(codes::resolve)));
        return;
    case Control::mute:
        handler.start(withCode(Kind::act, QString::fromUtf16(codes::mute)));
        return;
    case Control::reopen:
        handler.start(withCode(Kind::act, QString::fromUtf16(codes::reopen)));
        return;
    case Control::ignorePattern:
        // The group's title to start from; the person trims it to what identifies the error.
        handler.setText(state.title.value_or(QString()));
        // Raised after the text is set, so that an alert opened by the flag finds its pattern in
        // place. A group without a title starts from an empty one.
        handler.raise(Flag::ignoring);
        return;
    case Control::ignore: {
        // Sent exactly as typed: an empty pattern is a pattern, not none.
        Operation op = withCode(Kind::act, QString::fromUtf16(codes::ignore));
        op.text = state.text;
        handler.start(op);
        return;
    }
    case Control::openTicket:
        handler.start(withText(Kind::openTicket, state.text));
        return;
    default:
        return;
    }
}

void roadmapOverview(Control control, const State &state, Handler &handler)
{
    if (control == Control::openRow)
        handler.start(withText(Kind::open, state.text));
}

void roadmapIssuePage(Control control, const State &state, Handler &handler)
{
    switch (control) {
    case Control::appear:
        // On this page `title` carries the idea's version, so this fills the version field; an
        // idea without a version gives an empty field.
        handler.setText(state.title.value_or(QString()));
        return;
    case Control::statusItem:
        // `text` holds the chosen status here and the typed version in the next case. Only the
        // slot the builder fills tells `update` which of the two it got, and the slots left empty
        // are not part of the change.
        handler.start(withCode(Kind::update, state.text));
        return;
    case Control::versionReturn:
        handler.start(withText(Kind::update, state.text));
        return;
    case Control::visibility:
        // `flag` is the idea's present visibility: a public idea (true) sends false, a private one
        // sends true.
        handler.start(withValue(Kind::update, !state.flag));
        return;
    default:
        confirmedDelete(control, handler);
        return;
    }
}

void changelogOverview(Control control, Handler &handler)
{
    if (control == Control::appear)
        handler.start(operation(Kind::loadBoardIfNeeded));
}

// Publish is a toggle judged by the status at the press: `published` sends false, while `draft`,
// an unknown code or the empty status of a record that has not come sends true.
void changelogEntryPage(Control control, const State &state, Handler &handler)
{
    // Publishes anything that is not published now: every other status is a draft.
    if (control == Control::publish)
        handler.start(withValue(Kind::setPublished, state.status != u"published"));
    else
        recordPage(control, handler);
}

void surveyOverview(Control control, Handler &handler)
{
    if (control == Control::newSurvey)
        handler.raise(Flag::creating);
}

void surveyPage(Control control, Handler &handler)
{
    // Each of the three status controls sends a fixed target without looking at the present
    // status, so a second press sends the same code again rather than undoing the first.
    switch (control) {
    case Control::goLive:
        handler.start(withCode(Kind::setStatus, QString::fromUtf16(codes::active)));
        return;
    case Control::stop:
        handler.start(withCode(Kind::setStatus, QString::fromUtf16(codes::archived)));
        return;
    case Control::backToDraft:
        handler.start(withCode(Kind::setStatus, QString::fromUtf16(codes::draft)));
        return;
    default:
        recordPage(control, handler);
        return;
    }
}

} // namespace

void handle(Page page, Control control, const State &state, Handler &handler)
{
    // "Cancel" of every alert and confirmation sends nothing: the presentation lowers its flag.
    if (control == Control::cancel)
        return;
    // Without a default case, a compiler that warns about unhandled enumerators points here when a
    // page is added.
    switch (page) {
    case Page::signalsOverview:
        signalsOverview(control, state, handler);
        return;
    case Page::signalPage:
        signalPage(control, state, handler);
        return;
    case Page::roadmapOverview:
        roadmapOverview(control, state, handler);
        return;
    case Page::roadmapIssuePage:
        roadmapIssuePage(control, state, handler);
        return;
    case Page::changelogOverview:
        changelogOverview(control, handler);
        return;
    case Page::changelogEntryPage:
        changelogEntryPage(control, state, handler);
        return;
    case Page::surveyOverview:
        surveyOverview(control, handler);
        return;
    case Page::surveyPage:
        surveyPage(control, handler);
        return;
    }
}

QList<Button> changelogButtons(const QString &status)
{
    using K = TLButtonStyle::Kind;
    // The same test as in `changelogEntryPage`: for one status, the label shown and the value sent
    // agree. The control is `publish` in both directions; only its face changes.
    const bool published = status == u"published";
    return {
        {Control::edit, QT_TRANSLATE_NOOP("Board", "Edit"), "pencil"_sym, K::secondary},
        published ? Button{Control::publish, QT_TRANSLATE_NOOP("Board", "Unpublish"),
            "eye.slash"_sym, K::secondary}
                  : Button{Control::publish, QT_TRANSLATE_NOOP("Board", "Publish"),
                      "paperplane"_sym, K::primary},
        {Control::remove, QT_TRANSLATE_NOOP("Board", "Delete"), "trash"_sym, K::reject},
    };
}

QList<Button> surveyButtons(const QString &status)
{
    using K = TLButtonStyle::Kind;
    const Button goLive{
        Control::goLive, QT_TRANSLATE_NOOP("Board", "Go live"), "play.circle"_sym, K::primary};
    const Button stop{
        Control::stop, QT_TRANSLATE_NOOP("Board", "Stop"), "stop.circle"_sym, K::secondary};
    const Button edit{
        Control::edit, QT_TRANSLATE_NOOP("Board", "Edit"), "pencil"_sym, K::secondary};
    const Button backToDraft{
        Control::backToDraft, QT_TRANSLATE_NOOP("Board", "Back to draft"), std::nullopt, K::ghost};
    const Button remove{
        Control::remove, QT_TRANSLATE_NOOP("Board", "Delete"), "trash"_sym, K::reject};
    if (status == u"active")
        return {stop, edit, backToDraft, remove};
    if (status == u"draft")
        return {goLive, edit, remove};
    // Every status but `active` and `draft` ends here, `archived` as well as an unknown or empty
    // code. So a stopped survey can go live again or back to draft.
    return {goLive, edit, backToDraft, remove};
}

QString title(const Button &button)
{
    // The labels were only marked for translation where the rows are built; the lookup happens
    // here, each time a title is asked for.
    return BoardText::tr(button.label);
}

} // namespace tolvane::PageActions
