#pragma once

// What a list that makes its entries only near the view still owes the person: every entry that
// meets the visible part of its scroll area is filled (not a placeholder standing for it) and is
// on screen as it stands now. Checked after each event (a read, a send, a decision, a resize, a
// text-size change, a return to the section), whatever the scroll bar did:
//   - filled, with its words in the accessibility tree (what a screen reader reads there);
//   - drawn: the window's last frame (the platform's copy of what was painted, not a picture
//     taken now) shows the entry's text as ink, and matches what the window draws now, so a frame
//     painted before the entry changed or came does not pass for it.
// The conversation's entries are checked by `conversationEntriesNotDrawn`.

#include "app/design/label.h"
#include "app/thread/message_bubble.h"
#include "app/thread/thread_view.h"
#include "app/thread/ticket_header.h"
#include "tests/support/wait.h"

#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace tolvane::test {

// One entry of such a list as the check reads it.
struct EntryInView {
    QWidget *place = nullptr; // where the entry stands, filled or not
    QString name;             // for findings
    // Null while the entry is a placeholder; else the widget that draws its words.
    QWidget *text = nullptr;
    QString words; // words it shows, found in the accessibility tree and drawn
};

namespace entries_drawn {

// The words an accessible object gives a screen reader: its name, its value and its text.
inline QString heard(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (!face || face->state().invisible)
        return {};
    QString all = face->text(QAccessible::Name) + u'\n' + face->text(QAccessible::Value);
    if (QAccessibleTextInterface *text = face->textInterface())
        all += u'\n' + text->text(0, text->characterCount());
    // Break opportunities a long word is given are no words.
    return all.remove(QChar(0x200B));
}

// How many pixels of `a` and `b` (the same size) differ by more than antialiasing does.
inline int differing(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8
                || std::abs(qBlue(p) - qBlue(q)) > 8)
                ++count;
        }
    }
    return count;
}

inline bool hasInk(const QImage &image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

} // namespace entries_drawn

// A finding for each entry of `entries` that meets the visible part of `area` and is not filled
// and drawn. The entries are read after what was queued ran (a frame due is drawn before the
// window's frame is read).
inline QStringList entriesNotDrawn(QAbstractScrollArea &area, const QList<EntryInView> &entries)
{
    QStringList findings;
    QWidget *viewport = area.viewport();
    if (!viewport->isVisible())
        return findings;
    QWidget *window = viewport->window();
    const QRect visible(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
    const QImage screen = window->screen()
                              ->grabWindow(window->winId(), 0, 0, window->width(), window->height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QImage now = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const EntryInView &entry : entries) {
        if (!entry.place->isVisible())
            continue;
        const QRect place(entry.place->mapTo(window, QPoint(0, 0)), entry.place->size());
        if (!place.intersects(visible))
            continue;
        if (!entry.text) {
            findings.append(entry.name + QStringLiteral(": in view, not filled"));
            continue;
        }
        if (!entries_drawn::heard(entry.text).contains(entry.words))
            findings.append(entry.name
                + QStringLiteral(": its words are not in the "
                                 "accessibility tree: ")
                + entry.words);
        const QRect text = QRect(entry.text->mapTo(window, QPoint(0, 0)), entry.text->size())
                               .intersected(visible);
        if (text.isEmpty())
            continue;
        if (screen.isNull() || screen.size() != now.size()) {
            findings.append(entry.name + QStringLiteral(": the window's frame could not be read"));
            continue;
        }
        const QImage shown = screen.copy(text);
        const QImage drawn = now.copy(text);
        // A sliver at the edge may hold only the room between lines; a few lines of it hold ink.
        const int lines = 3 * entry.text->fontMetrics().height();
        if ((text.height() >= std::min(lines, entry.text->height()))
            && !entries_drawn::hasInk(shown))
            findings.append(entry.name + QStringLiteral(": in view, its text not drawn"));
        if (const int stale = entries_drawn::differing(shown, drawn);
            stale > shown.width() * shown.height() / 100)
            findings.append(entry.name
                + QStringLiteral(": the frame shown is not what it draws now (%1 of %2 pixels)")
                      .arg(stale)
                      .arg(shown.width() * shown.height()));
    }
    return findings;
}

// The conversation's messages, each with the words its bubble's text starts with.
inline QList<EntryInView> conversationEntries(const TicketThreadView &view)
{
    QList<EntryInView> entries;
    for (ThreadMessage *message : view.messages()) {
        EntryInView entry;
        entry.place = message;
        entry.name = QStringLiteral("entry %1").arg(message->entryId());
        entry.words = message->body().section(u'\n', 0, 0).left(40).trimmed();
        // Read without filling: the check must not make what it checks.
        if (message->isFilled())
            entry.text = message->bubble()->bodyLabel();
        entries.append(entry);
    }
    return entries;
}

inline QStringList conversationEntriesNotDrawn(TicketThreadView &view)
{
    // What is queued may fill entries or make them anew: read them after it.
    runQueued();
    return entriesNotDrawn(*view.timeline(), conversationEntries(view));
}

// Every entry of the conversation in view filled and drawn; the caller's SCOPED_TRACE says after
// which event.
inline void expectEntriesInViewDrawn(TicketThreadView &view)
{
    const QStringList findings = conversationEntriesNotDrawn(view);
    EXPECT_TRUE(findings.isEmpty()) << findings.join(QLatin1Char('\n')).toStdString();
}

} // namespace tolvane::test
