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
    kept.sending = ++sends_;
    keep(workspaceId, ticketId, kept);
    return kept.sending;
}

void UnsentReplies::endSend(qint64 workspaceId, qint64 ticketId, quint64 send,
    const std::optional<QString> &sent, std::optional<ReplyInDoubt> inDoubt)
{
    UnsentReply kept = reply(workspaceId, ticketId);
    if (send == 0 || kept.sending != send)
        return;
    kept.sending = 0;
    if (sent) {
        kept = kept.settled(*sent);
        kept.inDoubt.reset(); // a reply that went is no longer looked for
    } else if (inDoubt) {
        kept.inDoubt = std::move(inDoubt);
    }
    keep(workspaceId, ticketId, kept);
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

} // namespace tolvane
