/*
 * Offers a link to the sign-in handler, if there is one, then opens the route it names, if any.
 */
#include "app/shell/open_url.h"

#include "app/shell/app_router.h"
#include "core/services/routes.h"

namespace tolvane {

void handleOpenURL(
    const QString &link, const std::function<bool(const QString &)> &signIn, AppRouter &router)
{
    if (signIn && signIn(link))
        return;
    if (const std::optional<Route> route = NotificationRouter::route(link))
        router.open(*route);
}

} // namespace tolvane
