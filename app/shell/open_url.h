#pragma once

#include <QtCore/QString>

#include <functional>

namespace tolvane {

class AppRouter;

// Every link the application is asked to open, from a second start or the desktop: the sign-in
// flow sees it first (`signIn` answers true for its own callback, which then goes nowhere else);
// any other link of the application's scheme that names a destination moves the router; the rest
// is ignored without a word. Signed in or not makes no difference.
void handleOpenURL(
    const QString &link, const std::function<bool(const QString &)> &signIn, AppRouter &router);

} // namespace tolvane
