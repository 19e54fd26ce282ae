#pragma once

// Handing an address to the desktop: a web page to the browser, a mail link to the mail program,
// a folder to the file manager, our own links to whatever handles them. Whatever the desktop does
// not take is said in place: a panel hanging from the control that asked, saying so, with the
// address (or the folder's path) to copy.

#include <QtCore/QUrl>

#include <functional>

class QWidget;

namespace tolvane {

class TLPopover;

namespace TLDesktop {

// How every address is handed over: true when something took it. The desktop's handler unless a
// test says otherwise (an empty opener restores it).
using Opener = std::function<bool(const QUrl &)>;
void setOpener(Opener opener);

// Hands `url` over and answers whether something took it, saying nothing: for a screen that says
// a failure in a place of its own.
bool hand(const QUrl &url);

// Hands `url` over; answers whether something took it. When nothing did, the notice hangs from
// `anchor` (from the active window's menu bar, else the window itself, when there is no anchor).
bool open(const QUrl &url, QWidget *anchor);

// Says `sentence` in the same notice, for a hand-over that is no address (a settings program the
// desktop does not have).
void say(const QString &sentence, QWidget *anchor);

// The notice hanging from `anchor`; null while none shows.
TLPopover *notice(const QWidget *anchor);

// The notice's content for `url`, for a screen that says it in a place of its own: the sentence,
// the address or path, and its copy button.
QWidget *unopenedContent(const QUrl &url);

} // namespace TLDesktop

} // namespace tolvane
