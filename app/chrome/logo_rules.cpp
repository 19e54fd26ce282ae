/*
 * Decides whether a workspace logo's address may be fetched and turns the fetched bytes into a
 * picture. The two checks are separate: isFetchable judges an address before a request or a
 * redirect, and decode judges the body afterwards without looking at where it came from. No state
 * is kept between calls.
 */
#include "app/chrome/logo_rules.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtNetwork/QHostAddress>

#include <algorithm>

namespace tolvane::logoRules {

namespace {

// Judged from the host's text, with no name lookup: a name other than localhost gives a null
// QHostAddress, which is not loopback.
bool isOnThisComputer(const QUrl &url)
{
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

bool isFetchable(const QUrl &url, const QUrl &service)
{
    // A relative address has no host and is refused here.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && isOnThisComputer(url)
        && isOnThisComputer(service);
}

bool isAllowedFormat(const QByteArray &format)
{
    static const QByteArray allowed[] = {"png", "jpeg", "gif", "webp"};
    return std::find(std::begin(allowed), std::end(allowed), format.toLower()) != std::end(allowed);
}

std::optional<QImage> decode(const QByteArray &body, const DecodeLimits &limits)
{
    QBuffer buffer;
    buffer.setData(body);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    // The bytes decide, never a name or a content type.
    reader.setDecideFormatFromContent(true);
    // An unrecognised body gives an empty format, which is not in the list.
    if (!isAllowedFormat(reader.format()))
        return std::nullopt;
    reader.setAllocationLimit(limits.allocationMegabytes);
    // The header's size first: a small file may claim a huge picture.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0 || size.width() > limits.maxSide
        || size.height() > limits.maxSide)
        return std::nullopt;
    QImage image;
    // The decoded picture is measured again, so the side limit does not rest on the header alone.
    if (!reader.read(&image) || image.isNull() || image.width() > limits.maxSide
        || image.height() > limits.maxSide)
        return std::nullopt;
    return image;
}

} // namespace tolvane::logoRules
