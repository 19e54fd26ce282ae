/*
 * The fixture's state is plain JSON in three containers: a test fills them, the handler answers
 * reads from them and changes them when a decision is posted, and an added draft reaches the store
 * with its next load. The usual order is therefore to add tickets and drafts, load the store,
 * choose a draft in the router, then build a screen from `contexts()` and `standInParts()`. What
 * the screen sends comes back through the same handler, and the service's request log lets a test
 * read it afterwards.
 */
#pragma once

// What the approval screens' tests share: a client of the fake service whose handler keeps a
// small queue (pending drafts, their tickets and threads) and answers approvals, rejections,
// edits and new tickets the way the service does; the queue and inbox stores over it; a router;
// a clock the test moves, for how long a draft has been on the stage (the keyboard rules' clock
// too, for how long a decision's focus has stood); and stand-ins for the draft
// card and the reject and edit sheets, which the screens take as parts.

#include "app/approvals/approvals_stage.h"
#include "app/design/appearance.h"
#include "app/shell/app_router.h"
#include "core/storage/disk_cache.h"
#include "core/stores/approvals_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/review.h"
#include "tests/support/client_fixture.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/wait.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace tolvane::test {

// Anything but an array goes through `toObject()`, so a null, a number or a string comes out as
// "{}".
inline QByteArray compactJson(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// Keeps the list's order; an empty list gives "[]", not "{}".
inline QByteArray compactJson(const QList<QJsonObject> &objects)
{
    QJsonArray array;
    for (const QJsonObject &object : objects)
        array.append(object);
    return compactJson(array);
}

// A card that shows the reply and three buttons, and binds the shortcuts when asked.
inline QWidget *standInCard(const DraftCardContent &content, QWidget *parent)
{
    auto *card = new QWidget(parent);
    // The flags the card was given are kept as properties, so a test can ask what the stage passed
    // in.
    card->setProperty("bindsShortcuts", content.bindsShortcuts);
    card->setProperty("stageStyle", content.style == DraftCardStyle::stage);
    card->setProperty("outsideAgent", content.source.isOutsideAgent());
    auto *column = new QVBoxLayout(card);
    auto *text = new QLabel(content.text);
    text->setObjectName(QStringLiteral("cardText"));
    // Markdown stays as typed: "**Replacements**" shows with its asterisks.
    text->setTextFormat(Qt::PlainText);
    column->addWidget(text);
    // `add` runs only within this call, so it may borrow the locals; each connection copies its
    // action, because a click comes after this function has returned.
    const auto add = [&](const char *name, const std::function<void()> &action) {
        auto *button = new QPushButton(QString::fromLatin1(name));
        button->setObjectName(QString::fromLatin1(name));
        QObject::connect(button, &QPushButton::clicked, card, [action] { action(); });
        column->addWidget(button);
    };
    // All three callbacks must be set: calling an empty std::function throws when its button is
    // pressed.
    add("approve", content.onApprove);
    add("edit", content.onEdit);
    add("reject", content.onReject);
    // The shortcuts are children of the card and go with it. They call the same callbacks as the
    // buttons; Edit has no key.
    if (content.bindsShortcuts) {
        auto *approve = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), card);
        QObject::connect(approve, &QShortcut::activated, card, [a = content.onApprove] { a(); });
        auto *reject = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), card);
        QObject::connect(reject, &QShortcut::activated, card, [r = content.onReject] { r(); });
    }
    return card;
}

// A sheet with a reason field: "confirm" reports the reason (none when empty) and closes.
inline QDialog *standInRejectSheet(
    const PendingDraft &, std::function<void(std::optional<QString>)> onReject, QWidget *parent)
{
    auto *sheet = new QDialog(parent);
    auto *column = new QVBoxLayout(sheet);
    auto *reason = new QLineEdit;
    reason->setObjectName(QStringLiteral("reason"));
    column->addWidget(reason);
    auto *confirm = new QPushButton(QStringLiteral("Reject"));
    confirm->setObjectName(QStringLiteral("confirm"));
    column->addWidget(confirm);
    // The callback runs before `accept()`, so the reason is reported while the sheet is still
    // open. Only an empty field counts as no reason; a single space is passed on as one.
    QObject::connect(confirm, &QPushButton::clicked, sheet, [sheet, reason, onReject] {
        onReject(reason->text().isEmpty() ? std::nullopt : std::optional(reason->text()));
        sheet->accept();
    });
    return sheet;
}

// A sheet over the draft's text: "confirm" reports the text and closes.
inline QDialog *standInEditSheet(
    const PendingDraft &draft, std::function<void(QString)> onSave, QWidget *parent)
{
    auto *sheet = new QDialog(parent);
    auto *column = new QVBoxLayout(sheet);
    // Starts with the draft's body, so confirming without typing reports that text again.
    auto *text = new QPlainTextEdit(draft.body);
    text->setObjectName(QStringLiteral("text"));
    column->addWidget(text);
    auto *confirm = new QPushButton(QStringLiteral("Save"));
    confirm->setObjectName(QStringLiteral("confirm"));
    column->addWidget(confirm);
    // Unlike the reject sheet, an emptied field is still reported, as an empty string.
    QObject::connect(confirm, &QPushButton::clicked, sheet, [sheet, text, onSave] {
        onSave(text->toPlainText());
        sheet->accept();
    });
    return sheet;
}

// The parts are given by position: card, reject sheet, edit sheet. A test that needs another card
// replaces `card` in the result.
inline StageParts standInParts()
{
    return StageParts{&standInCard, &standInRejectSheet, &standInEditSheet};
}

class ApprovalsFixture : public ClientFixture {
protected:
    ApprovalsFixture()
    {
        // Set through a static call, so it would outlast this fixture; the destructor sets it to
        // false, whatever it was before. A derived test that watches motion turns it off in its
        // own constructor, which runs after this one.
        TLAppearance::setReduceMotion(true);
        service.setHandler([this](const FakeService::Request &request) { return handle(request); });
    }
    ~ApprovalsFixture() override { TLAppearance::setReduceMotion(false); }

    // Time passes for a draft on the stage: past this, it takes decisions.
    void settle(qint64 milliseconds = TLKeyboard::seenMs) { clock.advance(milliseconds); }

    // The review contexts the bundle would make, over the fixture's client.
    ApprovalsStage::ContextFactory contexts()
    {
        // The factory holds the fixture, so it must not be called once the fixture is gone.
        return [this](QObject *owner) { return new ReviewContext(*client, owner); };
    }

    // A pending draft; `author` "x402:..." makes it an outside agent's.
    void addDraft(qint64 id, std::optional<qint64> ticket,
        const QString &body = QStringLiteral("Reply"), std::optional<QString> author = std::nullopt)
    {
        // Counted back 90 minutes from now, so the draft's age reads the same on whatever day the
        // test runs.
        QJsonObject draft{{"id", id}, {"type", "ai_draft"}, {"body", body},
            {"draftStatus", "draft"},
            {"createdAt", QDateTime::currentDateTimeUtc().addSecs(-90 * 60).toString(Qt::ISODate)}};
        // The subject is copied into the draft, so a test that renames the ticket later has to
        // change both. Without a ticket the draft has neither key.
        if (ticket) {
            draft.insert("ticketId", *ticket);
            draft.insert("ticketSubject", QStringLiteral("Subject %1").arg(*ticket));
            // A ticket already there is kept: after `addTicket(4, "closed")`, a draft on ticket 4
            // leaves it closed, and two drafts can share one ticket.
            if (!tickets.contains(*ticket))
                addTicket(*ticket);
        }
        if (author)
            draft.insert("author", QJsonObject{{"id", *author}});
        pending.append(draft);
    }

    // An id used before is replaced, its timeline too, so changes to either belong after this
    // call.
    void addTicket(qint64 id, const QString &status = QStringLiteral("active"), bool spam = false)
    {
        tickets.insert(id,
            QJsonObject{{"id", id}, {"subject", QStringLiteral("Subject %1").arg(id)},
                {"status", status}, {"spam", spam}, {"priority", "high"}, {"source", "email"},
                {"customer",
                    QJsonObject{{"name", QStringLiteral("Customer %1").arg(id)},
                        {"email", QStringLiteral("c%1@example.com").arg(id)}}}});
        // The message's id is ten times the ticket's, 30 for ticket 3, which keeps ids apart
        // between tickets.
        timelines.insert(id,
            QJsonArray{QJsonObject{{"id", id * 10}, {"type", "customer_message"},
                {"body", QStringLiteral("Question of ticket %1").arg(id)},
                {"createdAt", "2024-05-01T10:00:00Z"}}});
    }

    // The thread reply of one ticket, for scripted (delayed) answers.
    FakeService::Reply threadReply(qint64 id) const
    {
        // An unknown id gives an empty ticket and timeline rather than an error; `handle` checks
        // for that first. The drafts are left empty even when `pending` holds one for this ticket.
        return FakeService::Reply::data(compactJson(QJsonObject{{"ticket", tickets.value(id)},
            {"timeline", timelines.value(id)}, {"pendingDrafts", QJsonArray()}}));
    }

    std::optional<FakeService::Reply> handle(const FakeService::Request &request)
    {
        using Reply = FakeService::Reply;
        const QString path = request.path;
        if (request.method == "GET" && path == "/api/v1/app/approvals/pending")
            return Reply::data(compactJson(pending));
        if (request.method == "GET" && path == "/api/v1/app/tickets") {
            const QUrlQuery query(QString::fromUtf8(request.query));
            const QString status = query.queryItemValue("status");
            QSet<qint64> ids;
            // Decoded in full so that an escaped comma separates too: "1%2C2" gives 1 and 2.
            for (const QString &id :
                query.queryItemValue("ids", QUrl::FullyDecoded).split(',', Qt::SkipEmptyParts))
                ids.insert(id.toLongLong());
            QJsonArray list;
            for (const QJsonObject &ticket : std::as_const(tickets)) {
                const qint64 id = ticket.value("id").toInteger();
                const bool spam = ticket.value("spam").toBool();
                if (!ids.isEmpty() && !ids.contains(id))
                    continue;
                // Asking for spam gives spam alone. Otherwise spam is left out, unless tickets are
                // asked for by id: a spam ticket 4 is missing from the plain list but comes with
                // ids=4. Other statuses filter nothing, so closed tickets come as well.
                if (status == "spam" ? !spam : (ids.isEmpty() && spam))
                    continue;
                list.append(ticket);
            }
            // Everything fits one page, and `totalDocs` counts what passed the filters.
            return Reply::json(compactJson(QJsonObject{
                {"data", list}, {"page", 1}, {"totalPages", 1}, {"totalDocs", list.size()}}));
        }
        if (request.method == "GET" && path.startsWith("/api/v1/app/tickets/")) {
            // The path starts with a slash, so section 0 is empty and the id in
            // "/api/v1/app/tickets/3" is section 5.
            const qint64 id = path.section('/', 5, 5).toLongLong();
            if (!tickets.contains(id))
                return Reply::error(404, "not_found", "No such ticket");
            return threadReply(id);
        }
        if (request.method == "POST" && path.startsWith("/api/v1/app/approvals/")) {
            const qint64 id = path.section('/', 5, 5).toLongLong();
            const QString action = path.section('/', 6, 6);
            if (action == "approve" || action == "reject") {
                // A draft no longer listed is answered with success too, so a decision sent twice
                // shows only in `decisions()`.
                pending.removeIf(
                    [id](const QJsonObject &d) { return d.value("id").toInteger() == id; });
                return Reply::data("{}");
            }
            if (action == "edit") {
                // Changed in place, so the draft keeps its position in the queue.
                for (QJsonObject &draft : pending) {
                    if (draft.value("id").toInteger() == id)
                        draft.insert("body", request.json().toObject().value("body"));
                }
                return Reply::data("{}");
            }
        }
        if (request.method == "POST" && path == "/api/v1/app/tickets") {
            // The new ticket is 900 whatever was sent; a second post replaces it.
            addTicket(900);
            return Reply::data(R"({"ticketId":900,"customerId":5})");
        }
        // Reached by unmatched requests, including a post about a draft with some other action.
        return std::nullopt;
    }

    // "approve 5", "reject 6": the decisions the service received, in order.
    QStringList decisions() const
    {
        // Read from the request log, so refused decisions count as well, and a saved edit appears
        // as "edit 5".
        QStringList out;
        for (const auto &request : service.requests()) {
            if (request.method == "POST" && request.path.startsWith("/api/v1/app/approvals/"))
                out.append(
                    request.path.section('/', 6, 6) + u' ' + request.path.section('/', 5, 5));
        }
        return out;
    }

    // The body of the last decision sent about `draft`.
    QJsonObject decisionBody(qint64 draft) const
    {
        // Later requests overwrite earlier ones. An empty object means either that nothing was
        // sent or that the body was empty.
        QJsonObject body;
        for (const auto &request : service.requests()) {
            // The closing slash keeps draft 10 from matching draft 101.
            if (request.method == "POST"
                && request.path.startsWith(QStringLiteral("/api/v1/app/approvals/%1/").arg(draft)))
                body = request.json().toObject();
        }
        return body;
    }

    // In the order the service lists them; tests index it by position, while `tickets` and
    // `timelines` are keyed by ticket id.
    QList<QJsonObject> pending;
    QMap<qint64, QJsonObject> tickets;
    QMap<qint64, QJsonArray> timelines;
    // Needs `client`, which the base class has ready before this member is built.
    ApprovalsStore store{*client};
    AppRouter router;
    KeyboardClock clock;
};

// Keeps the order, so a test can compare the queue's order as well as its content.
inline QList<qint64> draftIds(const QList<PendingDraft> &drafts)
{
    QList<qint64> ids;
    for (const PendingDraft &draft : drafts)
        ids.append(draft.id);
    return ids;
}

} // namespace tolvane::test
