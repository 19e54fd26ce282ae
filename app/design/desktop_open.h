#pragma once

// Handing an address to the desktop: a web page to the browser, a mail link to the mail program,
// a folder to the file manager, our own links to whatever handles them. Whatever the desktop does
// not take is said in place: a panel hanging from the control that asked, saying so, with the
// address (or the folder's path) to copy.

#include <QtCore/QUrl>

#include <functional>

class QObject;
class QWidget;

namespace tolvane {

class TLPopover;

namespace TLDesktop {

// How every address is handed over, for tests: true when something took it. Unset (an empty
// opener), the desktop's handler takes it.
using Opener = std::function<bool(const QUrl &)>;
void setOpener(Opener opener);

// The program the desktop's hand-over runs with the address as its one argument: xdg-open, unless
// a test names another (empty restores it). It may answer only after the hand-over returned (it
// ends with the program it started, when that stays in front): an exit other than 0, or a
// program that does not start, means nothing took the address. Where it is not installed, the
// toolkit's own hand-over answers at once.
void setHandler(QString program);

// Hands `url` over, saying nothing, for a screen that says a failure in a place of its own:
// `answered` learns whether something took it, while `context` lives, at once or once the
// desktop's handler has answered.
void hand(const QUrl &url, QObject *context, std::function<void(bool taken)> answered);

// Hands `url` over. When nothing takes it, the notice hangs from `anchor` (from the active
// window's menu bar, else the window itself, when there is no anchor), as long as that lives.
void open(const QUrl &url, QWidget *anchor);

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
