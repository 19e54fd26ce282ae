#pragma once

// What a workspace logo may be. Its address comes from the service, and anyone who edits a
// workspace's branding chooses it, so the logo is fetched only over https (plain http only from a
// service running on this computer, for development), and only a raster picture of a bounded
// size is decoded: no vector format, no picture larger than its header admits.

#include <QtCore/QByteArray>
#include <QtCore/QUrl>
#include <QtGui/QImage>

#include <optional>

namespace tolvane::logoRules {

// The largest picture decoded, per side.
inline constexpr int maxSide = 2048;

// What one decode may take: a side limit checked on the header, and the reader's allocation limit
// (megabytes) for what the decoder then allocates; eight bytes a pixel covers 16-bit pictures.
struct DecodeLimits {
    int maxSide = logoRules::maxSide;
    int allocationMegabytes = maxSide * maxSide * 8 / (1024 * 1024);
};

// Whether `url` may be fetched, or followed on a redirect, for the workspaces of the service at
// `service`: https with a host; http only when the service and the logo are both on this computer.
bool isFetchable(const QUrl &url, const QUrl &service);

// The formats a logo may be in, as QImageReader names them: raster pictures only.
bool isAllowedFormat(const QByteArray &format);

// The picture in `body`, when the bytes themselves are one of the allowed formats (whatever the
// reply or the address claim), the header gives a size within the side limit, and it decodes
// within the allocation limit. Nothing otherwise.
std::optional<QImage> decode(const QByteArray &body, const DecodeLimits &limits = {});

} // namespace tolvane::logoRules
