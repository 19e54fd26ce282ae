/*
 * Holds reply drafts in a live map by workspace and ticket, and moves them to a second list when
 * their writer's session ends. Changes to a single draft go through keep(), while clear() and
 * setAside() swap the whole map out first and signal afterwards. A send stamps its draft with a
 * number, and endSend() looks for that number in the live map, then in the list. Nothing here
 * locks, so calls have to come from one thread.
 */
#include "core/session/unsent_replies.h"

#include <algorithm>

namespace tolvane {

namespace {

QStringView skipSpace(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

} // namespace

// Leading space in the draft is skipped before the match and again after it. With text "  Thanks!
// Also" and sent "Thanks!", held is "Thanks! Also", the rest " Also" becomes "Also", and both
// cursor ends move to 4.
UnsentReply UnsentReply::settled(const QString &sent) const
{
    UnsentReply after = *this;
    const QStringView held = skipSpace(text);
    if (!held.isEmpty() && !held.startsWith(sent)) {
        after.keptAfterSend = true;
        return after;
    }
    after.text = skipSpace(held.mid(sent.size())).toString();
    if (after.text != text) {
        after.keptAfterSend = false;
        after.cursor = after.anchor = int(after.text.size());
    }
    return after;
}

UnsentReply UnsentReplies::reply(qint64 workspaceId, qint64 ticketId) const
{
    const auto found = replies_.find({workspaceId, ticketId});
    return found == replies_.end() ? UnsentReply{} : found->second;
}

void UnsentReplies::keep(qint64 workspaceId, qint64 ticketId, UnsentReply reply)
{
    // The comparison covers every field, the cursor too. Stopping on an equal reply keeps a
    // listener that writes back what it was told from signalling forever.
    if (reply == this->reply(workspaceId, ticketId))
        return;
    if (reply.isEmpty())
        replies_.erase({workspaceId, ticketId});
    else
        replies_.insert_or_assign({workspaceId, ticketId}, std::move(reply));
    emit changed(workspaceId, ticketId);
}

quint64 UnsentReplies::beginSend(qint64 workspaceId, qint64 ticketId)
{
    UnsentReply kept = reply(workspaceId, ticketId);
    // Numbers start at 1, since 0 means no send. A newer send overwrites the number, so the end of
    // an older one finds no match.
    kept.sending = ++sends_;
    keep(workspaceId, ticketId, kept);
    return kept.sending;
}

void UnsentReplies::endSend(qint64 workspaceId, qint64 ticketId, quint64 send,
    const std::optional<QString> &sent, std::optional<ReplyInDoubt> inDoubt)
{
    // Runs at most once per call, which is why it may move inDoubt out. With neither sent nor
    // inDoubt, only the send number is cleared and the words stay.
    const auto settle = [&](UnsentReply kept) {
        kept.sending = 0;
        if (sent) {
            kept = kept.settled(*sent);
            kept.inDoubt.reset(); // a reply that went is no longer looked for
        } else if (inDoubt) {
            kept.inDoubt = std::move(inDoubt);
        }
        return kept;
    };
    // Idle drafts carry 0, so a 0 let through would match one that has no send.
    if (send == 0)
        return;
    if (const UnsentReply kept = reply(workspaceId, ticketId); kept.sending == send) {
        keep(workspaceId, ticketId, settle(kept));
        return;
    }
    // Set aside while on its way: it is settled where it waits, and comes back settled.
    for (qsizetype i = 0; i < setAside_.size(); ++i) {
        SetAside &waiting = setAside_[i];
        if (waiting.key != Key{workspaceId, ticketId} || waiting.reply.sending != send)
            continue;
        waiting.reply = settle(waiting.reply);
        if (waiting.reply.isEmpty())
            setAside_.removeAt(i);
        return;
    }
}

void UnsentReplies::clear()
{
    // Told one by one, so a conversation still open (none should be) follows.
    const auto cleared = std::exchange(replies_, {});
    for (const auto &[key, reply] : cleared)
        emit changed(key.first, key.second);
}

int UnsentReplies::beingWritten() const
{
    return int(std::count_if(replies_.cbegin(), replies_.cend(),
        [](const auto &kept) { return !kept.second.text.trimmed().isEmpty(); }));
}

int UnsentReplies::setAside(const ReplyWriter &writer)
{
    const int written = beingWritten();
    const auto leaving = std::exchange(replies_, {});
    for (const auto &[key, reply] : leaving) {
        // One set aside earlier for the same ticket is older than this one.
        setAside_.removeIf([&](const SetAside &waiting) {
            return waiting.writer == writer && waiting.key == key;
        });
        setAside_.append(SetAside{writer, key, reply});
    }
    for (const auto &[key, reply] : leaving)
        emit changed(key.first, key.second);
    return written;
}

void UnsentReplies::takeBack(const ReplyWriter &writer, const QList<qint64> &workspaces)
{
    // Collected first and kept afterwards, because keep() signals and a listener could touch
    // setAside_ while removeIf() is still walking it.
    QList<SetAside> back;
    setAside_.removeIf([&](const SetAside &waiting) {
        if (waiting.writer != writer || !workspaces.contains(waiting.key.first))
            return false;
        back.append(waiting);
        return true;
    });
    for (const SetAside &waiting : std::as_const(back))
        keep(waiting.key.first, waiting.key.second, waiting.reply);
}

} // namespace tolvane
