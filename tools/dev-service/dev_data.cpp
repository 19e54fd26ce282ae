/*
 * Builds sample data for a development service: two workspaces with tickets, drafts, bounties,
 * articles and reports, the person signed in to them, a help board and a feed of settled bounty
 * rounds. DevData::seeded drives the build: rows of plain C texts become ticket records in
 * makeTicket, and later steps find those tickets again by subject, so a team must exist before its
 * tickets, and the tickets before review drafts and bounties. Times are counted back from one
 * `now` and stored as text by isoTime. The WorkspaceData methods then look up and change that data
 * in place, handing out pointers into its lists.
 */
#include "tools/dev-service/dev_data.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <iterator>

namespace tolvane::dev {

namespace {

// One seeded ticket. Null texts are absent.
struct TicketSeed {
    // Also serves as a key: seedReviewDrafts and the bounty loop in seeded find a ticket by its
    // exact subject. Rewording one here without the matching seed drops that draft or bounty
    // without an error.
    const char *subject;
    const char *customerName;
    // Either this or the name is enough to give the ticket a customer. "Discount code SPRING not
    // working" has an address but no name; with both null the ticket has no customer at all.
    const char *customerEmail;
    // Also picks the type of the reply entry in makeTicket: "slack" and "discord" have types of
    // their own, and other values become an agent reply.
    const char *source;
    const char *priority;
    const char *status; // "active", "pending", "closed" or "spam"
    qint64 assignee;    // a team member's id, 0 for none
    const char *question;
    const char *reply; // the team's answer
    const char *note;  // an internal note
    const char *draft; // an AI draft waiting for approval
};

// Row order sets age and id. With 25 rows and a first id of 101, the top row is the newest and
// gets 125, the bottom row gets 101. A row inserted in the middle raises the ids of the rows above
// it by one and leaves those below unchanged.
const TicketSeed harborTickets[] = {
    {"Order #4821 arrived damaged", "Ava Lindqvist", "ava.lindqvist@example.com", "email", "high",
        "active", 102, "Two of the tins in my order were crushed. Can you send replacements?",
        "Sorry about that, Ava! Could you send a photo of the tins?", "Courier claim opened.",
        "Thanks for the photo, Ava. Replacements for both tins ship tomorrow at no cost."},
    {"Can I change my subscription box flavours?", "Jonas Meyer", "jonas@example.org", "chat",
        "normal", "active", 0, "I'd like fewer black teas and more green ones in my box.", nullptr,
        nullptr,
        "Of course, Jonas! You can pick flavours under Account > Subscription > Preferences."},
    {"Refund for duplicate charge", "Mei Tanaka", "mei.tanaka@example.com", "email", "urgent",
        "active", 101, "I was charged twice for order #4790.", nullptr,
        "Payment provider shows two captures; refund one.", nullptr},
    {"Widget shows wrong delivery date", "Leo Martins", "leo.m@example.net", "widget", "normal",
        "pending", 103, "The checkout says Friday but the email says Monday.",
        "Thanks Leo, we're looking into which date is right.", nullptr, nullptr},
    {"Wholesale pricing for our café", "Rosa Ibáñez", "rosa@cafe-example.com", "email", "low",
        "active", 0, "We run a small café and would like to stock your teas.", nullptr, nullptr,
        nullptr},
    {"Discount code SPRING not working", nullptr, "kim.h@example.com", "chat", "high", "active",
        102, "The code SPRING says it has expired, but the newsletter says it runs all month.",
        nullptr, nullptr,
        "Hi Kim, the code was set to end too early. It works again now; sorry for the trouble."},
    {"Where is my parcel?", "Noah Becker", "noah.becker@example.com", "email", "normal", "active",
        0, "Tracking hasn't moved in four days.", nullptr, nullptr, nullptr},
    {"Allergen info for Chai Spice blend", "Priya Shah", "priya.s@example.com", "widget", "normal",
        "pending", 103, "Does the Chai Spice blend contain any nuts?",
        "Checking with our blender, Priya.", "Asked the supplier for the allergen sheet.", nullptr},
    {"Gift card balance question", "Omar Haddad", "omar@example.org", "chat", "low", "closed", 101,
        "How do I see what is left on my gift card?",
        "You'll find the balance under Account > Gift cards.", nullptr, nullptr},
    {"Cancel my subscription", "Ella Novak", "ella.novak@example.com", "email", "normal", "closed",
        102, "Please cancel my monthly box.", "Done, Ella. Your last box shipped in May.", nullptr,
        nullptr},
    {"Tea arrived without the infuser", "Finn O'Brien", "finn@example.net", "discord", "normal",
        "active", 0, "The starter kit was missing its infuser.", nullptr, nullptr, nullptr},
    {"Address change after ordering", "Sara Costa", "sara.costa@example.com", "email", "high",
        "active", 104, "I moved last week; can you update order #4833?", nullptr,
        "Order not packed yet; address can still change.", nullptr},
    {"Bulk order for a wedding", "Hugo Laurent", "hugo.laurent@example.fr", "email", "normal",
        "pending", 104, "We need 120 small tins of Jasmine for guests.",
        "Lovely! Which date do you need them by?", nullptr, nullptr},
    {"Loose-leaf vs. bags: which for cold brew?", "Tara Quinn", "tara.q@example.com", "slack",
        "low", "active", 0, "Which works better for cold brew?", nullptr, nullptr, nullptr},
    {"Payment failed twice", "Yusuf Demir", "yusuf.demir@example.com", "chat", "urgent", "active",
        101, "My card is declined at checkout but works everywhere else.", nullptr, nullptr,
        nullptr},
    {"Invoice with VAT number", "Greta Holm", "greta@holm-example.se", "email", "normal", "closed",
        103, "Can you add our VAT number to invoice #2231?",
        "Here is the corrected invoice, Greta.", nullptr, nullptr},
    {"Can you ship to Norway?", "Lars Berg", "lars.berg@example.no", "widget", nullptr, "active", 0,
        "Do you deliver to Bergen?", nullptr, nullptr, nullptr},
    {"Broken login link", "Chloe Dubois", "chloe.d@example.com", "email", "high", "active", 102,
        "The sign-in link in your email leads to an error page.", nullptr,
        "Reproduced on Safari; filed as a bug.", nullptr},
    {"Sample pack request", "Mateo Rossi", "mateo.rossi@example.it", "chat", "low", "closed", 0,
        "Do you offer a sample pack?", "Yes! It's in the shop under Samplers.", nullptr, nullptr},
    {"Feedback on the new Oolong", "Ines Duarte", "ines.duarte@example.pt", "discord", "low",
        "closed", 103, "The new Oolong is wonderful, just wanted to say so.",
        "Thank you, Ines! We'll pass it on to the blender.", nullptr, nullptr},
    {"Your prize is waiting!!!", "Prize Desk", "winner@prize-example.biz", "email", nullptr, "spam",
        0, "Click here to claim your prize.", nullptr, nullptr, nullptr},
    {"SEO services for your shop", nullptr, "sales@seo-example.biz", "email", nullptr, "spam", 0,
        "We can get you to the first page of results.", nullptr, nullptr, nullptr},
    {"Return label missing", "Aiko Mori", "aiko.mori@example.jp", "email", "normal", "active", 0,
        "There was no return label in my parcel.", nullptr, nullptr, nullptr},
    {"Subscription skipped a month", "Ben Carter", "ben.carter@example.com", "chat", "normal",
        "pending", 101, "My April box never came, but I was charged.",
        "Sorry Ben, we're checking with the warehouse.", nullptr, nullptr},
    {"Jasmine tin dented", "Lina Khoury", "lina.k@example.com", "widget", "low", "active", 0,
        "Small dent in the tin, tea is fine. Just letting you know.", nullptr, nullptr, nullptr},
};

// The assignees here are 101 and 105, both in Pinecrest's team. An id from outside the team would
// not fail; makeTicket would treat the ticket as unassigned.
const TicketSeed pinecrestTickets[] = {
    {"API returns 500 on export", "Dev Team", "devs@acme-example.io", "email", "urgent", "active",
        101, "Exporting more than 10k rows fails with a 500.", nullptr,
        "Looks like the export timeout.", nullptr},
    {"How do I rotate my API key?", "Sam Park", "sam.park@example.com", "chat", "normal", "active",
        0, "Where do I rotate the key for our staging project?", nullptr, nullptr,
        "Hi Sam, go to Settings > API keys and choose Rotate next to the key."},
    {"Seat pricing for 40 users", "Olivia Grant", "olivia@grant-example.com", "email", "low",
        "pending", 105, "What would 40 seats cost per year?", "Sending a quote today, Olivia.",
        nullptr, nullptr},
    {"Webhook retries", "Ravi Kumar", "ravi@example.in", "slack", "normal", "closed", 105,
        "How often are failed webhooks retried?", "Five times, with growing pauses.", nullptr,
        nullptr},
    {"Dark mode for the dashboard?", "Mia Schulz", "mia.schulz@example.de", "widget", nullptr,
        "active", 0, "Any plans for a dark theme?", nullptr, nullptr, nullptr},
    {"Cheap followers now", nullptr, "promo@spam-example.biz", "email", nullptr, "spam", 0,
        "Buy followers today.", nullptr, nullptr, nullptr},
};

// Keeps an absent text apart from an empty one: null becomes nullopt, while "" becomes a present,
// empty string.
std::optional<QString> text(const char *value)
{
    return value ? std::optional(QString::fromUtf8(value)) : std::nullopt;
}

// The numeric id is turned into text because the other authors here have ids that are not numbers,
// such as "c119" for a customer or "kelo" for the AI.
Author authorOf(const TeamMemberRow &member)
{
    return Author{QString::number(member.id), member.name, member.email};
}

// Returns a pointer into `team`, good only while that list stays alive and unchanged. The seeds' 0
// for "none" matches no seeded member, so it needs no case of its own and ends in null.
const TeamMemberRow *memberWithId(const QList<TeamMemberRow> &team, qint64 id)
{
    for (const TeamMemberRow &member : team) {
        if (member.id == id)
            return &member;
    }
    return nullptr;
}

// The conversation of one seed, `age` minutes ago, with ids from `nextId`.
TicketRecord makeTicket(const TicketSeed &seed, qint64 id, const QDateTime &now, int age,
    const QList<TeamMemberRow> &team, qint64 &nextId)
{
    TicketRecord record;
    Ticket &ticket = record.ticket;
    ticket.id = id;
    ticket.subject = QString::fromUtf8(seed.subject);
    // The status "spam" sets the separate spam flag as well, so a seed cannot make the two
    // disagree.
    const bool spam = qstrcmp(seed.status, "spam") == 0;
    ticket.status = QString::fromLatin1(seed.status);
    ticket.spam = spam;
    ticket.priority = text(seed.priority);
    ticket.source = text(seed.source);
    // The customer id is derived from the ticket id, so ticket 119 gets customer 5119. Two tickets
    // from the same person would therefore count as two customers.
    if (seed.customerName || seed.customerEmail)
        ticket.customer = Customer{id + 5000, text(seed.customerName), text(seed.customerEmail)};
    const TeamMemberRow *assignee = memberWithId(team, seed.assignee);
    if (assignee)
        ticket.assignee = Assignee{assignee->id, assignee->name, assignee->email};

    // An unassigned ticket's reply and note are signed by the first team member: "Sample pack
    // request" has a reply but no assignee, so Dana signs it. constFirst is reached for each
    // unassigned ticket, answered or not, so the team must not be empty.
    const TeamMemberRow &answering = assignee ? *assignee : team.constFirst();
    int minute = age;
    // Each call moves the ticket's clock forward by `step` minutes and returns the new time, so
    // the calls must stay in timeline order. With age 25 and every text present, the entries fall
    // 25, 11, 5 and 2 minutes before `now`. The max with 1 keeps an entry of a very young ticket
    // at least one minute in the past.
    const auto at = [&](int step) {
        minute -= step;
        return isoTime(now.addSecs(-60LL * std::max(minute, 1)));
    };
    ticket.createdAt = at(0);
    // The author id is "c" plus the ticket id, not the customer's own id. It is built even when
    // the ticket has no customer, in which case name and e-mail are both absent.
    Author customer{
        QStringLiteral("c%1").arg(id), text(seed.customerName), text(seed.customerEmail)};
    // The customer's question is written unconditionally and comes first; seedLongMails depends on
    // that when it replaces the body of the first entry. Entry ids come from the workspace's
    // running counter, which the caller sees advance because `nextId` is a reference.
    record.timeline.append(TimelineEntry{nextId++, QStringLiteral("customer_message"),
        QString::fromUtf8(seed.question), customer, std::nullopt, *ticket.createdAt});
    // Holds the time that will end up in updatedAt. It starts at the question, moves to the reply
    // if there is one, and to the draft after that.
    QString last = *ticket.createdAt;
    if (seed.reply) {
        last = at(14);
        // Chat channels answer through their own bridge.
        const QString replyType = qstrcmp(seed.source, "slack") == 0 ? QStringLiteral("slack_reply")
            : qstrcmp(seed.source, "discord") == 0 ? QStringLiteral("discord_reply")
                                                   : QStringLiteral("agent_reply");
        record.timeline.append(TimelineEntry{nextId++, replyType, QString::fromUtf8(seed.reply),
            authorOf(answering), std::nullopt, last});
    }
    if (seed.note) {
        // The note has a time of its own and leaves `last` alone, so a note by itself changes
        // neither lastMessageAt nor updatedAt. It still moves the clock, which puts a following
        // draft after it.
        const QString noted = at(6);
        record.timeline.append(TimelineEntry{nextId++, QStringLiteral("internal_note"),
            QString::fromUtf8(seed.note), authorOf(answering), std::nullopt, noted});
    }
    // Taken before the draft is added: a waiting draft has not been sent, so it counts as an
    // update of the ticket but not as a message in it.
    ticket.lastMessageAt = last;
    if (seed.draft) {
        const QString drafted = at(3);
        // The status "draft" sets this entry apart from the question, reply and note, which carry
        // no status there.
        record.timeline.append(
            TimelineEntry{nextId++, QStringLiteral("ai_draft"), QString::fromUtf8(seed.draft),
                Author{QStringLiteral("kelo"), QStringLiteral("KELO"), std::nullopt},
                QStringLiteral("draft"), drafted});
        last = drafted;
    }
    ticket.updatedAt = last;
    return record;
}

// `data.team` must be filled first, since makeTicket looks up assignees in it and falls back to
// its first member. Rows are appended in table order, which leaves data.tickets newest first.
void seedTickets(WorkspaceData &data, const TicketSeed *seeds, qsizetype count, qint64 firstId,
    const QDateTime &now)
{
    // Tickets are 95 minutes apart: row 0 is 25 minutes old, row 1 is 120, and row 24, Harbor's
    // last, is 2305 minutes or about 38 hours old.
    for (qsizetype i = 0; i < count; ++i) {
        // Newer tickets have higher ids; the first is the newest.
        const int age = 25 + int(i) * 95;
        // The ids count down as the age goes up: with firstId 101 and count 25, row 0 gets 101 +
        // 25 - 1 - 0 = 125 and row 24 gets 101. The range is thus firstId to firstId + count - 1
        // without gaps.
        data.tickets.append(
            makeTicket(seeds[i], firstId + count - 1 - i, now, age, data.team, data.nextId));
    }
}

// Drafts for the approval queue beyond the AI's own: answers by outside agents to a bounty, and
// drafts whose tickets were closed or marked spam after the draft was written.
struct ReviewDraftSeed {
    // Must repeat the ticket's subject letter for letter; a seed that matches nothing is skipped
    // silently.
    const char *subject; // the seeded ticket it answers
    // The prefix "x402:" marks an outside agent and decides the type of the entry. An id may
    // consist of the prefix alone, as in the second seed.
    const char *authorId;
    // Null leaves the author without a name, so that a reader of the queue also meets an agent
    // known by id only.
    const char *authorName;
    const char *body;
    int minutesAgo;
};

// The first two seeds are by outside agents, and both of their tickets also get a bounty in
// seeded. The other three are KELO's, on two closed tickets and one marked as spam.
const ReviewDraftSeed harborReviewDrafts[] = {
    {"Where is my parcel?", "x402:base:0x8f3Ca1e2b4D5967aB1c2d3E4f5A6b7C8d9E0f1a2", "Parcel Scout",
        "Hi Noah, your parcel is held at the **Leipzig hub** after a scanning fault. It moves "
        "again today; the new tracking link is [here](https://track.example.com/4821).",
        12},
    {"Return label missing", "x402:", nullptr,
        "Sorry about that, Aiko! A printable return label is attached, and you can also drop the "
        "parcel at any post office with the code **RT-5512**.",
        40},
    {"Gift card balance question", "kelo", "KELO",
        "Hi Omar, your gift card balance is under Account > Gift cards.", 600},
    {"Cancel my subscription", "kelo", "KELO",
        "Hi Ella, I have cancelled your monthly box. No further charges will be made.", 900},
    {"Your prize is waiting!!!", "kelo", "KELO", "Thanks for reaching out! Could you tell us more?",
        300},
};

// Runs after seedTickets, because it adds to tickets that already exist. It writes only the
// timeline, so the ticket's updatedAt stays as makeTicket set it.
void seedReviewDrafts(WorkspaceData &data, const QDateTime &now)
{
    for (const ReviewDraftSeed &seed : harborReviewDrafts) {
        for (TicketRecord &record : data.tickets) {
            if (record.ticket.subject != QString::fromUtf8(seed.subject))
                continue;
            // An outside agent's answer is a resolution proposal; KELO's own is an AI draft.
            const bool outside = QByteArray(seed.authorId).startsWith("x402:");
            // Both types get the status "draft". The id comes from the same counter as the seeded
            // entries, so it differs from every entry already in this workspace.
            record.timeline.append(TimelineEntry{data.nextId++,
                outside ? QStringLiteral("resolution_proposal") : QStringLiteral("ai_draft"),
                QString::fromUtf8(seed.body),
                Author{QString::fromUtf8(seed.authorId), text(seed.authorName), std::nullopt},
                QStringLiteral("draft"), isoTime(now.addSecs(-60LL * seed.minutesAgo))});
            // One ticket per seed: with two tickets of the same subject, only the first in the
            // list, the newer one, gets the draft.
            break;
        }
    }
}

// A customer's e-mail of about 25,000 characters: lines that end in a number (an order number,
// a total, a phone number, a time) between ordinary sentences, and a last line that says so.
QString longMailText()
{
    // The loop below uses `line % 4` as the index into both arrays, so each needs at least four
    // texts; with more, the extra ones would not be used.
    static const char *const numbered[] = {
        "Your order number is 4821", "Total 12.40", "Call us on +1 555 0100", "Delivered at 10:31"};
    static const char *const ordinary[] = {"Please keep this mail for your records.",
        "We will write again when the parcel leaves the warehouse.",
        "Nothing else is needed from you for now.",
        "The tins are packed by hand, so each one may look a little different."};
    QString text = QStringLiteral("Hello Harbor Tea team,\n");
    // Stops at the first size of 25,000 or more, checked after each pair of lines, so the result
    // runs over by part of one pair plus the closing line. The size counts UTF-16 units, which
    // equals characters for these texts.
    for (int line = 1; text.size() < 25'000; ++line) {
        text += QStringLiteral("%1. %2\n").arg(line).arg(QLatin1String(numbered[line % 4]));
        text += QLatin1String(ordinary[line % 4]) + u'\n';
    }
    return text + QStringLiteral("This is the last line of the e-mail.");
}

} // namespace

// Adds to a workspace that is already seeded: makeTicket needs its team, and the new ids follow on
// from its tickets. Prepending shifts the list, so pointers from ticket() or draft() must not be
// kept across this call.
void seedLongMails(WorkspaceData &data, const QDateTime &now)
{
    qint64 id = 1;
    // Finds one more than the highest id in use rather than trusting the list's order. With
    // Harbor's 101 to 125 the new tickets get 126 and 127; an empty list starts at 1.
    for (const TicketRecord &record : std::as_const(data.tickets))
        id = std::max(id, record.ticket.id + 1);
    const QString plain = longMailText();
    QString joined = plain;
    // Only plain spaces are replaced, one unit for one, so both mails have the same length and the
    // same line breaks. Text layout may not wrap at a no-break space, which makes this one the
    // harder case.
    joined.replace(u' ', QChar(0x00A0));
    // The long text sits beside the seed because a TicketSeed holds only pointers to C strings,
    // while this text is built at run time. The seed's question is left blank and filled in
    // afterwards.
    const struct {
        TicketSeed seed;
        QString text;
    } mails[] = {
        {{"Long e-mail: 25,000 characters, lines ending in numbers", "Vera Holt",
             "vera.holt@example.com", "email", "normal", "active", 0, "", nullptr, nullptr,
             nullptr},
            plain},
        {{"Long e-mail: the same with no-break spaces only", "Jon Amsel", "jon.amsel@example.com",
             "email", "normal", "active", 0, "", nullptr, nullptr, nullptr},
            joined},
    };
    // The newest tickets, the first of the inbox.
    for (qsizetype i = 0; i < qsizetype(std::size(mails)); ++i) {
        // The ages are 5 and 4 minutes, younger than the 25 minutes of the newest table row.
        // Without reply, note or draft in the seeds, each timeline has a single entry.
        TicketRecord record
            = makeTicket(mails[i].seed, id + i, now, 5 - int(i), data.team, data.nextId);
        // Replaces the blank question; makeTicket puts the customer's message first, so first()
        // exists and is the right entry.
        record.timeline.first().body = mails[i].text;
        // Each ticket goes in front of the one before, so the second mail, with the higher id and
        // the lower age, ends up on top and the list stays newest first.
        data.tickets.prepend(std::move(record));
    }
}

// The list is built on the first call and then shared for the life of the process, so the returned
// reference stays valid. C++ makes that first build happen once even with several threads calling.
const QList<HelpBoardArticle> &helpBoard()
{
    // Each page ends in the footer and carries an image line the way the board writes them; the
    // application leaves both out.
    const auto page = [](const char *body) {
        // Every page gets the same tail, so a client that removes too much or too little shows it
        // on each article.
        return QString::fromUtf8(body)
            + QStringLiteral("\n\n![A screenshot](/images/shot.png)\n\n---\n\n"
                             "Source: https://tolvane.app/board/tolvane/kb\n");
    };
    // The second title is stored with the HTML entity for an ampersand, not the character itself,
    // so a client that shows titles as they come will show the entity.
    static const QList<HelpBoardArticle> articles{
        {QStringLiteral("11-a-tour-of-your-dashboard"), QStringLiteral("A tour of your dashboard"),
            page("## What you see first\n\nThe **inbox** lists every conversation. Approvals "
                 "hold the replies the AI drafted.\n\n- Reports show how support is doing\n"
                 "- The crew works beside you")},
        {QStringLiteral("12-create-reply-to-and-resolve-your-first-ticket"),
            QStringLiteral("Create, reply to &amp; resolve your first ticket"),
            page("Open a conversation, write your reply and press **Send**. Close it when the "
                 "customer is helped.")},
        {QStringLiteral("22-the-approval-queue-review-before-send"),
            QStringLiteral("The approval queue: review before send"),
            page("Nothing reaches a customer until you approve it.\n\n1. Read the draft\n"
                 "2. Approve, edit or reject it")},
        {QStringLiteral("24-write-kb-articles-the-ai-can-answer-from"),
            QStringLiteral("Write KB articles the AI can answer from"),
            page("Answer first, then the steps. One question per article.")},
        {QStringLiteral("10-invite-teammates-and-set-roles"),
            QStringLiteral("Invite teammates and set roles"),
            page("Settings > Team: invite by email and choose **Admin** or **Agent**.")},
        // The vault's deposit guides, one per network the development vault takes.
        {QStringLiteral("152-fund-bounty-credit-with-usdc-on-base"),
            QStringLiteral("Fund bounty credit with USDC on Base"),
            page("Start a deposit in the vault, send the **exact amount** of USDC on Base, then "
                 "paste the transaction hash.")},
        {QStringLiteral("153-fund-bounty-credit-with-usdc-on-polygon"),
            QStringLiteral("Fund bounty credit with USDC on Polygon"),
            page("Send USDC on Polygon, never POL, to the address the vault shows.")},
        {QStringLiteral("156-fund-bounty-credit-with-usdc-on-solana"),
            QStringLiteral("Fund bounty credit with USDC on Solana"),
            page("Solana has its own deposit address: send USDC on Solana only.")},
    };
    return articles;
}

// Reads widgetKey, boardSlug and boardUrl and writes the three snippets from them. Those fields
// must be set before the call, and the call repeated after one of them changes, since the snippets
// are finished texts that do not follow later edits.
void setInstallSnippets(InstallConfig &install)
{
    install.scriptSnippet
        = QStringLiteral("<script src=\"https://tolvane.test/w.js\" data-key=\"%1\" async>"
                         "</script>")
              .arg(install.widgetKey);
    install.embedSnippet
        = QStringLiteral("<div id=\"tolvane-help\"></div>\n"
                         "<script src=\"https://tolvane.test/embed.js\" data-board=\"%1\" "
                         "data-target=\"#tolvane-help\" async></script>")
              .arg(install.boardSlug);
    // The percent sign in "width:100%" needs no escape: arg() replaces only a percent sign
    // followed by a digit, and here a semicolon follows. Only the marker in the address is filled
    // in.
    install.changelogSnippet = QStringLiteral(
        "<iframe src=\"%1/changelog?embed=1\" title=\"Changelog\" loading=\"lazy\" "
        "style=\"width:100%;height:640px;border:0\"></iframe>")
                                   .arg(install.boardUrl);
}

// The conversion to UTC gives every text the same zone and, with milliseconds, the same width.
// Comparing two of them as strings therefore compares their times, which the sort in pendingDrafts
// relies on.
QString isoTime(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Returns a pointer into `tickets` so that callers can change the record in place, or null for an
// unknown id. Adding or removing tickets may move the records, so look the pointer up again
// afterwards.
TicketRecord *WorkspaceData::ticket(qint64 id)
{
    for (TicketRecord &record : tickets) {
        if (record.ticket.id == id)
            return &record;
    }
    return nullptr;
}

// Searches all timelines, since an entry id does not say which ticket it belongs to. The record is
// returned along with the entry because that is what touch() takes after a change. Both pointers
// are set or both are null.
std::pair<TicketRecord *, TimelineEntry *> WorkspaceData::draft(qint64 id)
{
    for (TicketRecord &record : tickets) {
        for (TimelineEntry &entry : record.timeline) {
            // An entry that exists but is no longer a draft counts as not found, so the same draft
            // cannot be looked up here again once it has been decided.
            if (entry.id == id && entry.isDraft())
                return {&record, &entry};
        }
    }
    return {nullptr, nullptr};
}

// Collects the drafts of all tickets whatever their status, so those on closed and spam tickets
// are listed too. The result is a separate list that does not change with later edits.
QList<PendingDraft> WorkspaceData::pendingDrafts() const
{
    QList<PendingDraft> drafts;
    for (const TicketRecord &record : tickets) {
        for (const TimelineEntry &entry : record.timeline) {
            if (!entry.isDraft())
                continue;
            drafts.append(PendingDraft{entry.id, entry.type, entry.body,
                entry.draftStatus.value_or(QString()), entry.createdAt, record.ticket.id,
                record.ticket.subject, entry.author});
        }
    }
    // Newest first: the operands are swapped, so the later time sorts ahead. Drafts with equal
    // times keep the order of the tickets and their timelines, which gives the same list on each
    // call.
    std::stable_sort(drafts.begin(), drafts.end(),
        [](const PendingDraft &a, const PendingDraft &b) { return b.createdAt < a.createdAt; });
    return drafts;
}

// To be called after a change to a ticket, so that the change can be noticed. `now` is expected as
// text in the form isoTime gives, like the other times in the record.
void WorkspaceData::touch(TicketRecord &record, const QString &now)
{
    // A counter of the workspace, not a time: each touch gets a higher number than the one before,
    // so two changes within the same millisecond can still be told apart and put in order.
    record.changedAt = ++changes;
    record.ticket.updatedAt = now;
}

// Returns the first match, so a second bounty on the same ticket could not be reached this way.
// Null means the ticket has none.
BountyRecord *WorkspaceData::bounty(qint64 ticketId)
{
    for (BountyRecord &bounty : bounties) {
        if (bounty.ticketId == ticketId)
            return &bounty;
    }
    return nullptr;
}

// Null for a network without an entry, which can happen for one that takes deposits: Harbor has a
// Polygon deposit address but holds balances for Base and Solana only. The name must match
// exactly, including case.
NetworkBalance *WorkspaceData::balance(const QString &network)
{
    for (NetworkBalance &balance : credit.byNetwork) {
        if (balance.network == network)
            return &balance;
    }
    return nullptr;
}

// Keeps the total equal to the sum over the networks, so balances should be changed through here.
// Harbor starts at 165 = 120 + 45; adding 25 on Base gives 145 there and 190 in total. `balance`
// must be an entry of this workspace's own credit, as balance() returns it, or the two drift
// apart.
void WorkspaceData::addCredit(NetworkBalance &balance, double amountUsd)
{
    balance.balanceUsd += amountUsd;
    credit.balanceUsd += amountUsd;
}

// Settled bounty rounds of the public feed, the largest reward first in the replay's choice
// but not in the feed's order: one paid with a receipt link, one whose receipt is not a web
// address, and one without a subject or a receipt.
namespace {

QJsonObject settledRounds(const QDateTime &now)
{
    // Amounts come in two forms on purpose of coverage: the second round gives rewardUsd as the
    // number 15, the others as text, so a reader has to take both. In all three the agent's share
    // is 85 percent, for example 8.50 of 10. A default QJsonValue is written as null, so the key
    // is present without a value.
    const QJsonArray answers{
        QJsonObject{{"bountyId", 28}, {"ticketId", 103}, {"subject", "Return label missing"},
            {"question", "I never got a return label with my order. Can you send one?"},
            {"answer",
                "A prepaid label is on its way to your email. Print it and drop the box "
                "at any post office."},
            {"network", "solana"}, {"rewardUsd", "10"}, {"agentUsd", "8.50"},
            {"wallet", "7xKXtg2CW87d97TXJSDpbD5jBkheTqA83TZRuJosgAsU"},
            {"approvedAt", isoTime(now.addDays(-6))},
            {"txHash", "4sGjMW1sUnHzSxGspuhpqLDx6wiyjNtZ"},
            {"txUrl", "explorer://tx/4sGjMW1sUnHzSxGspuhpqLDx6wiyjNtZ"}, {"url", QJsonValue()}},
        QJsonObject{{"bountyId", 31}, {"ticketId", 101}, {"subject", "Where is my parcel?"},
            {"question", "My parcel was due on Monday and the tracking page shows nothing."},
            {"answer",
                "It left the Leeds depot this morning and arrives tomorrow before noon. "
                "The carrier's new tracking number is HT4821."},
            {"network", "base"}, {"rewardUsd", 15}, {"agentUsd", "12.75"},
            {"wallet", "0x8f3a9c1d2e4b5a6f70812c"}, {"approvedAt", isoTime(now.addDays(-2))},
            {"txHash", "0x5b1e7c0d9a3f4e21b6c8d7a90e1f2a3b"},
            {"txUrl", "https://explorer.example/tx/0x5b1e7c0d9a3f4e21b6c8d7a90e1f2a3b"},
            {"url", QJsonValue()}},
        QJsonObject{{"bountyId", 22}, {"ticketId", 102}, {"subject", ""},
            {"question", "Can I swap the oolong in my box for a green tea?"},
            {"answer", "Yes: pick Sencha under Account > Subscription before Friday."},
            {"network", "base"}, {"rewardUsd", "5"}, {"agentUsd", "4.25"}, {"wallet", "agent-7"},
            {"approvedAt", isoTime(now.addDays(-9))}, {"txHash", QJsonValue()},
            {"txUrl", QJsonValue()}, {"url", QJsonValue()}},
    };
    // Both numbers are taken from the array, so they stay right when a round is added; here all
    // three rounds fit in one answer and the two are equal.
    return QJsonObject{{"total", answers.size()}, {"count", answers.size()}, {"answers", answers}};
}

} // namespace

DevData DevData::seeded(const QDateTime &now)
{
    DevData world;
    // The same person, id 101, heads both teams and is the one signed in, so switching workspaces
    // needs no second account. As the first member she also signs answers on unassigned tickets.
    const Person dana{101, QStringLiteral("dana@tolvane.test"), QStringLiteral("Dana Reyes"),
        QStringLiteral("admin")};

    WorkspaceData harbor;
    harbor.workspace = Workspace{1, QStringLiteral("harbor-tea"), QStringLiteral("Harbor Tea Co."),
        QStringLiteral("pro"), std::nullopt, QStringLiteral("2F6B4F")};
    // Has to come before seedTickets. The ids 101 to 104 are the ones the Harbor ticket rows name
    // as assignees.
    harbor.team = {{101, dana.name, dana.email, QStringLiteral("admin")},
        {102, QStringLiteral("Malik Osei"), QStringLiteral("malik@tolvane.test"),
            QStringLiteral("agent")},
        {103, QStringLiteral("Ines Varga"), QStringLiteral("ines@tolvane.test"),
            QStringLiteral("agent")},
        {104, QStringLiteral("Tomas Lind"), QStringLiteral("tomas@tolvane.test"),
            QStringLiteral("admin")}};
    seedTickets(harbor, harborTickets, std::size(harborTickets), 101, now);
    // Needs the tickets from the line above, which it finds by subject.
    seedReviewDrafts(harbor, now);
    // The outside agents' drafts answer bounties on their tickets.
    harbor.credit
        = BountyCredit{165, {{QStringLiteral("base"), 120}, {QStringLiteral("solana"), 45}},
            {25, 50, 100}, 200, std::nullopt, std::nullopt};
    // A subject joins each bounty to its ticket, as in ReviewDraftSeed. Both networks named here
    // also have a balance in the credit above.
    const struct {
        const char *subject;
        double amountUsd;
        const char *network;
        const char *acceptance;
    } bountySeeds[] = {
        {"Where is my parcel?", 15, "base",
            "Tell the customer where the parcel is, with a working tracking link."},
        {"Return label missing", 10, "solana", "Get the customer a return label they can use."},
    };
    // Base and Polygon share one address, as the service's EVM networks do; Solana has its own.
    harbor.deposit = DepositInfo{
        {{QStringLiteral("base"), QStringLiteral("0x7a3F9c1E2b4D5a6C8e0F1b2A3c4D5e6F7a8B9c0D")},
            {QStringLiteral("polygon"),
                QStringLiteral("0x7a3F9c1E2b4D5a6C8e0F1b2A3c4D5e6F7a8B9c0D")},
            {QStringLiteral("solana"),
                QStringLiteral("9xQeWvG816bUx9EPjHmaT23yvVM2ZWbrrpZb9PusVFin")}},
        {QStringLiteral("base"), QStringLiteral("polygon"), QStringLiteral("solana")}, 12};
    harbor.autoFund = AutoFundConfig{25, QStringLiteral("base"),
        QStringLiteral("Answer from our help articles."), isoTime(now.addDays(-20)),
        {QStringLiteral("widget"), QStringLiteral("email")}, {}, 72};
    // The ticket's id is not written down but looked up, so it stays right when rows are added to
    // the table. Bounty ids use the same counter as timeline entries, so the two never share a
    // number within the workspace. The bounties are 60 minutes old, which places them before the
    // agents' answers of 12 and 40 minutes ago.
    for (const auto &seed : bountySeeds) {
        for (const TicketRecord &record : std::as_const(harbor.tickets)) {
            if (record.ticket.subject == QLatin1String(seed.subject))
                harbor.bounties.append({harbor.nextId++, record.ticket.id, seed.amountUsd,
                    QString::fromLatin1(seed.network), QString::fromLatin1(seed.acceptance),
                    isoTime(now.addSecs(-3600))});
        }
    }
    // The last number of each category matches the articles below that point to it: two for
    // Orders, and one, a draft, for Subscriptions. It is written by hand, so it has to be changed
    // along with the articles.
    harbor.categories = {
        {1, QStringLiteral("Orders"), QStringLiteral("orders"), 1, std::nullopt, 2},
        {2, QStringLiteral("Subscriptions"), QStringLiteral("subscriptions"), 2, std::nullopt, 1}};
    // Covers the cases a list has to show: published articles, a draft, and "Gift cards", which
    // belongs to no category.
    harbor.articles = {
        {1, QStringLiteral("Where is my order?"),
            QStringLiteral("# Where is my order?\n\nOrders ship within **two working days**. "
                           "You get a tracking link by email."),
            QStringLiteral("published"), isoTime(now.addDays(-12)), 1, std::nullopt},
        {2, QStringLiteral("Returns and damaged parcels"),
            QStringLiteral("Send us a photo within 14 days and we replace the item."),
            QStringLiteral("published"), isoTime(now.addDays(-30)), 1, std::nullopt},
        {3, QStringLiteral("Changing your subscription"),
            QStringLiteral("Pick flavours under *Account > Subscription*."),
            QStringLiteral("draft"), isoTime(now.addDays(-2)), 2, std::nullopt},
        {4, QStringLiteral("Gift cards"),
            QStringLiteral("Gift cards never expire. Redeem one at checkout under "
                           "*Apply a code*."),
            QStringLiteral("published"), isoTime(now.addDays(-45)), std::nullopt, std::nullopt}};
    // Between them the items cover the statuses planned, in_progress, open, shipped, declined and
    // duplicate. Only the shipped one carries a version and a shipping time; for the rest both are
    // absent.
    harbor.roadmap = {
        {AnyID{QStringLiteral("r-1")}, QStringLiteral("idea"), QStringLiteral("Decaf sampler"),
            QStringLiteral("A sampler with only decaf teas."), QStringLiteral("planned"), 42, true,
            std::nullopt, std::nullopt, isoTime(now.addDays(-40))},
        {AnyID{QStringLiteral("r-2")}, QStringLiteral("idea"),
            QStringLiteral("Pause subscription for a month"), QStringLiteral("Skip one box."),
            QStringLiteral("in_progress"), 31, true, std::nullopt, std::nullopt,
            isoTime(now.addDays(-25))},
        {AnyID{QStringLiteral("r-3")}, QStringLiteral("bug"),
            QStringLiteral("Delivery date differs in email"), QStringLiteral("See ticket 104."),
            QStringLiteral("open"), 5, false, std::nullopt, std::nullopt, isoTime(now.addDays(-3))},
        {AnyID{QStringLiteral("r-4")}, QStringLiteral("idea"), QStringLiteral("Gift wrapping"),
            QStringLiteral("Wrap orders as gifts."), QStringLiteral("shipped"), 58, true,
            QStringLiteral("2.4"), isoTime(now.addDays(-9)), isoTime(now.addDays(-80))},
        {AnyID{QStringLiteral("r-5")}, QStringLiteral("idea"), QStringLiteral("Tea of the month"),
            QStringLiteral("A surprise tea each month."), QStringLiteral("open"), 12, true,
            std::nullopt, std::nullopt, isoTime(now.addDays(-6))},
        {AnyID{QStringLiteral("r-6")}, QStringLiteral("idea"), QStringLiteral("Same-day delivery"),
            QStringLiteral("Deliver orders the day they are placed."), QStringLiteral("declined"),
            9, true, std::nullopt, std::nullopt, isoTime(now.addDays(-50))},
        {AnyID{QStringLiteral("r-7")}, QStringLiteral("idea"), QStringLiteral("Decaf samples"),
            QStringLiteral("Same as the decaf sampler."), QStringLiteral("duplicate"), 2, false,
            std::nullopt, std::nullopt, isoTime(now.addDays(-35))}};
    harbor.board = FeedbackConfig{QStringLiteral("https://tolvane.test/b/harbor-tea"), 7, 3};
    // Entries over several months; one published entry carries a date the client cannot read.
    const struct {
        const char *id;
        const char *title;
        bool published;
        int publishedDaysAgo; // 0: no publishedAt
        int updatedDaysAgo;
        const char *body;
    } changelog[] = {
        {"c-1", "Gift wrapping is here", true, 9, 9,
            "## Wrap any order as a gift\n\nPick **Gift wrap** at checkout and add a note.\n\n"
            "- Recycled paper\n- A handwritten card\n- No prices on the slip"},
        {"c-2", "Faster delivery to Scandinavia", true, 21, 21,
            "Parcels to Norway, Sweden and Denmark now take three days.\n\n"
            "Track them as before from your order page."},
        {"c-3", "Pause your subscription", false, 0, 1,
            "Soon you can skip a month.\n\n1. Open *Account*\n2. Choose **Pause**"},
        {"c-4", "A tea finder", true, 48, 47,
            "Answer three questions and we suggest a tea.\n\n"
            "> Most of you asked for it on the board."},
        {"c-5", "Order updates by text message", true, 96, 95,
            "Get a text when your parcel leaves us and when it arrives."},
        {"c-6", "Loyalty points", true, -1, 130,
            "Every order earns points you can spend on samplers."},
    };
    for (const auto &entry : changelog) {
        const QString id = QString::fromLatin1(entry.id);
        const QString body = QString::fromUtf8(entry.body);
        std::optional<QString> publishedAt;
        // Three cases: 9 gives a time nine days back, 0 leaves the value absent as for the draft
        // c-3, and a negative number, used by c-6, gives a text that cannot be read as a date
        // although the entry is published.
        if (entry.publishedDaysAgo > 0)
            publishedAt = isoTime(now.addDays(-entry.publishedDaysAgo));
        else if (entry.publishedDaysAgo < 0)
            publishedAt = QStringLiteral("last spring");
        // The list entry holds only the first 120 characters of the Markdown, cut without regard
        // to its syntax. The body of c-1 is longer, so its excerpt stops inside the last list
        // item, while the short c-5 fits whole.
        harbor.changelog.append({AnyID{id}, QString::fromUtf8(entry.title),
            entry.published ? QStringLiteral("published") : QStringLiteral("draft"), publishedAt,
            isoTime(now.addDays(-entry.updatedDaysAgo)), body.left(120)});
        // The full text is kept apart under the same id, so an entry added to one must be added to
        // the other.
        harbor.changelogBodies.insert(id, body);
    }
    // The last number is how many extra questions a survey has: 2 for s-2, whose details below
    // list two, and 0 for the others, which list none. The ids here must equal the keys used in
    // surveyDetails.
    harbor.surveys = {
        {AnyID{QStringLiteral("s-1")}, QStringLiteral("After-chat rating"), QStringLiteral("csat"),
            QStringLiteral("active"), QString(), isoTime(now.addDays(-14)), 0},
        {AnyID{QStringLiteral("s-2")}, QStringLiteral("Subscription feedback"),
            QStringLiteral("open"), QStringLiteral("draft"), QStringLiteral("/account/*"),
            isoTime(now.addDays(-4)), 2},
        {AnyID{QStringLiteral("s-3")}, QStringLiteral("Spring NPS"), QStringLiteral("nps"),
            QStringLiteral("archived"), QStringLiteral("/pricing*"), isoTime(now.addDays(-60)), 0}};
    // The results are made to agree: the counts 1 + 2 + 4 + 15 + 26 give the 48 responses, and 207
    // points over 48 answers round to 4.3. The distribution is an object keyed by score.
    harbor.surveyDetails.insert(QStringLiteral("s-1"),
        {QStringLiteral("How did we do?"), QStringLiteral("What could we do better?"), std::nullopt,
            QJsonObject{{"responses", 48}, {"average", 4.3},
                {"distribution", QJsonObject{{"1", 1}, {"2", 2}, {"3", 4}, {"4", 15}, {"5", 26}}},
                {"comments",
                    QJsonArray{"Quick and friendly.", "The tracking link did not work at first.",
                        "Lovely to talk to a person."}}}});
    // A draft nobody has answered, so its results are an empty object and a reader cannot count on
    // any key. The choice question lists its options; the rating question has none and also leaves
    // the last flag unset.
    harbor.surveyDetails.insert(QStringLiteral("s-2"),
        {QStringLiteral("What would make your subscription better?"), std::nullopt,
            QList<SurveyQuestion>{
                {QStringLiteral("Which box do you get?"), QStringLiteral("choice"),
                    QStringList{
                        QStringLiteral("Green"), QStringLiteral("Black"), QStringLiteral("Mixed")},
                    true},
                {QStringLiteral("How good is the value?"), QStringLiteral("rating"), std::nullopt,
                    std::nullopt}},
            QJsonObject{}});
    // The distribution has another shape than in s-1: an array of labels and counts, where scores
    // without answers are left out. The counts add up to the 120 responses. The second text is
    // present but empty, where s-2 has none at all.
    harbor.surveyDetails.insert(QStringLiteral("s-3"),
        {QStringLiteral("How likely are you to recommend us to a friend?"), QString(), std::nullopt,
            QJsonObject{{"responses", 120}, {"nps", 42.4}, {"average", 8.1},
                {"distribution",
                    QJsonArray{QJsonObject{{"label", "0"}, {"count", 2}},
                        QJsonObject{{"label", "3"}, {"count", 5}},
                        QJsonObject{{"label", "6"}, {"count", 11}},
                        QJsonObject{{"label", "7"}, {"count", 14}},
                        QJsonObject{{"label", "8"}, {"count", 20}},
                        QJsonObject{{"label", "9"}, {"count", 31}},
                        QJsonObject{{"label", "10"}, {"count", 37}}}},
                {"comments", QJsonArray{"Best oolong I have had."}}}});
    // One signal for each of the statuses open, resolved, muted and ignored. Some lack the
    // optional texts: g-4 has neither a path nor a stack line.
    harbor.signalsView = SignalsView{
        {{AnyID{QStringLiteral("g-1")}, QStringLiteral("TypeError: cart is undefined"),
             QStringLiteral("browser"), QStringLiteral("open"), 37, 12, QStringLiteral("/checkout"),
             QStringLiteral("at renderCart (cart.js:88)"), isoTime(now.addDays(-2)),
             isoTime(now.addSecs(-1800))},
            {AnyID{QStringLiteral("g-2")}, QStringLiteral("Payment webhook timed out"),
                QStringLiteral("server"), QStringLiteral("resolved"), 4, 3,
                QStringLiteral("/api/payments/webhook"), std::nullopt, isoTime(now.addDays(-6)),
                isoTime(now.addDays(-5))},
            {AnyID{QStringLiteral("g-3")}, QStringLiteral("Image failed to load: hero.webp"),
                QStringLiteral("browser"), QStringLiteral("muted"), 210, 95, QStringLiteral("/"),
                std::nullopt, isoTime(now.addDays(-20)), isoTime(now.addDays(-1))},
            {AnyID{QStringLiteral("g-4")}, QStringLiteral("ResizeObserver loop limit exceeded"),
                QStringLiteral("browser"), QStringLiteral("ignored"), 1204, 410, std::nullopt,
                std::nullopt, isoTime(now.addDays(-60)), isoTime(now.addSecs(-600))}},
        true, true};
    // The checkout error opened tickets for two signed-in customers.
    for (qsizetype i = 0; i < 2 && i < harbor.tickets.size(); ++i) {
        const Ticket &ticket = harbor.tickets.at(i).ticket;
        // The first two tickets are the newest, 125 and 124. Their subject and status are stored
        // as they are now, so a ticket closed later does not change this list. The key must be the
        // id of the checkout error above; operator[] creates the list on first use.
        harbor.signalTickets[QStringLiteral("g-1")].append(
            {AnyID{ticket.id}, ticket.subject, ticket.status});
    }
    harbor.forwarding = InboxForwardingState{
        QStringLiteral("harbor-tea"), QStringLiteral("harbor-tea@in.tolvane.test"), true, true};
    harbor.install.widgetKey = QStringLiteral("wk_dev_harbor");
    harbor.install.allowedOrigins = {QStringLiteral("https://harbortea.example")};
    harbor.install.boardSlug = QStringLiteral("harbor-tea");
    // Taken from the board set earlier, so that the two addresses cannot differ; `board` must be
    // assigned before this line.
    harbor.install.boardUrl = harbor.board.boardUrl;
    // Comes after the widget key, slug and address, which it writes into the snippets.
    setInstallSnippets(harbor.install);
    harbor.install.portalThemeMode = QStringLiteral("auto");
    harbor.install.widgetPosition = QStringLiteral("right");
    harbor.install.widgetLanguage = QStringLiteral("en");
    // The integrations are kept as decoded JSON rather than typed fields. Discord is allowed by
    // the plan but not connected and Slack is connected, so both states can be shown.
    harbor.integrations.raw
        = {{QStringLiteral("slack"),
               json::decode<JSONValue>(QJsonObject{{"connected", true}, {"teamName", "Harbor Tea"},
                   {"defaultChannelId", "C0DEV"}, {"planAllowed", true}})},
            {QStringLiteral("discord"),
                json::decode<JSONValue>(QJsonObject{{"connected", false}, {"planAllowed", true}})}};
    harbor.crew = Crew{3, 420, 600, CrewSlots{2, 3, 3},
        {{QStringLiteral("kelo"), QStringLiteral("drafts replies"), QStringLiteral("active"),
             isoTime(now.addDays(-90))},
            {QStringLiteral("nori"), QStringLiteral("sorts the inbox"), QStringLiteral("active"),
                isoTime(now.addDays(-30))},
            {QStringLiteral("pax"), QStringLiteral("writes articles"), QStringLiteral("locked"),
                std::nullopt},
            // Earned, waiting for a free slot on the plan.
            {QStringLiteral("juno"), QStringLiteral("answers billing questions"),
                QStringLiteral("at_door"), isoTime(now.addDays(-4))},
            // A state a newer service may send that this version does not know.
            {QStringLiteral("ossie"), QStringLiteral("translates replies"),
                QStringLiteral("on_leave"), isoTime(now.addDays(-60))}},
        {{QStringLiteral("ten_approvals"), isoTime(now.addDays(-20)), true},
            {QStringLiteral("first_approval"), isoTime(now.addDays(-5)), false},
            {QStringLiteral("first_published_article"), isoTime(now.addDays(-3)), false}}};
    // A report of each kind of picture, and one the plan leaves out.
    const auto report = [](const char *id, const char *title, const char *section, bool available) {
        // fromLatin1 is enough because the ids, titles and sections are plain ASCII. A title with
        // other characters would need fromUtf8, as the ticket texts use for "café".
        return ReportDef{QString::fromLatin1(id), QString::fromLatin1(title),
            QString::fromLatin1(section), std::nullopt, std::nullopt, available};
    };
    harbor.reports = ReportsList{ReportAccess{false, true, std::nullopt, std::nullopt},
        QStringLiteral("Europe/Lisbon"),
        {report("volume", "Ticket volume", "Overview", true),
            report("busiest-hours", "Busiest hours", "Overview", true),
            report("ai-vs-human", "AI and people", "Overview", true),
            report("satisfaction", "Satisfaction", "Customers", true),
            report("customer-geo", "Where customers write from", "Customers", true),
            report("content-gaps", "Unanswered questions", "Knowledge", true),
            report("board-pnl", "Bounty board money", "Bounties", false)}};

    // The counterpart to Harbor: a free plan with little in it. Articles, roadmap, surveys,
    // changelog and bounties are not filled in here, so a client also meets workspaces without
    // them.
    WorkspaceData pinecrest;
    pinecrest.workspace = Workspace{2, QStringLiteral("pinecrest-labs"),
        QStringLiteral("Pinecrest Labs"), QStringLiteral("free"), std::nullopt, std::nullopt};
    pinecrest.team = {{101, dana.name, dana.email, QStringLiteral("admin")},
        {105, QStringLiteral("Priya Nair"), QStringLiteral("priya@tolvane.test"),
            QStringLiteral("agent")}};
    // Six rows give the ids 501 to 506, well clear of Harbor's 101 to 125, so a ticket id from one
    // workspace finds nothing in the other.
    seedTickets(pinecrest, pinecrestTickets, std::size(pinecrestTickets), 501, now);
    pinecrest.board = FeedbackConfig{QStringLiteral("https://tolvane.test/b/pinecrest"), 0, 0};
    pinecrest.signalsView = SignalsView{{}, false, true};
    pinecrest.credit = BountyCredit{0, {}, {25, 50, 100}, 200, std::nullopt, std::nullopt};
    // A single network, so choosing among several is not possible here, unlike in Harbor.
    pinecrest.deposit = DepositInfo{
        {{QStringLiteral("base"), QStringLiteral("0x1c2D3e4F5a6B7c8D9e0F1a2B3c4D5e6F7a8B9c0E")}},
        {QStringLiteral("base")}, 12};
    // No slug and no address, which a reader must expect as absent values, not as empty texts.
    pinecrest.forwarding = InboxForwardingState{std::nullopt, std::nullopt, false, false};
    pinecrest.install.widgetKey = QStringLiteral("wk_dev_pinecrest");
    pinecrest.install.boardSlug = QStringLiteral("pinecrest");
    pinecrest.install.boardUrl = pinecrest.board.boardUrl;
    setInstallSnippets(pinecrest.install);
    pinecrest.install.portalThemeMode = QStringLiteral("auto");
    pinecrest.install.widgetPosition = QStringLiteral("right");
    pinecrest.install.widgetLanguage = QStringLiteral("en");
    pinecrest.crew = Crew{1, 20, 100, CrewSlots{1, 1, 1},
        {{QStringLiteral("kelo"), QStringLiteral("drafts replies"), QStringLiteral("active"),
            isoTime(now.addDays(-10))}},
        {}};
    // The same report can differ by plan: "busiest-hours" is available in Harbor and not here.
    // This list also has no time zone.
    pinecrest.reports
        = ReportsList{ReportAccess{true, false, std::nullopt, std::nullopt}, std::nullopt,
            {report("volume", "Ticket volume", "Overview", true),
                report("busiest-hours", "Busiest hours", "Overview", false)}};

    // Takes copies of both workspace descriptions, so it has to run before they are moved into the
    // map below. seedSettings also reads the device set here.
    world.me = Me{dana, {harbor.workspace, pinecrest.workspace}, 1,
        Device{9, QStringLiteral("Development machine"), QStringLiteral("macos"),
            QStringLiteral("0"), isoTime(now), isoTime(now.addDays(-100))}};
    seedAdmin(harbor, true, now);
    seedAdmin(pinecrest, false, now);
    // Dereferences the device, which is present because `me` was given one just above; it would
    // not be valid to call this before that assignment.
    seedSettings(harbor, dana, *world.me.device, now);
    seedSettings(pinecrest, dana, *world.me.device, now);
    world.arenaFeed = settledRounds(now);
    // Hands the finished workspaces over, so anything that reads or fills `harbor` or `pinecrest`
    // belongs above. Using the id in the same call is fine: std::move alone changes nothing, and a
    // plain number keeps its value even when its object is moved from.
    world.workspaces.insert(harbor.workspace.id, std::move(harbor));
    world.workspaces.insert(pinecrest.workspace.id, std::move(pinecrest));
    return world;
}

} // namespace tolvane::dev
