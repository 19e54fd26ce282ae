/*
 * Pins down which logo addresses may be fetched, which bytes may be decoded into a picture and
 * which format names are accepted. Two tests run tables of cases through logoRules::isFetchable
 * and logoRules::decode; picture() feeds the second table with images encoded in memory, so no
 * image files are needed. The last test asks isAllowedFormat by name. No state passes between the
 * tests, so they can run in any order.
 */
#include "app/chrome/logo_rules.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace tolvane {
namespace logo_rules_test {

TEST(LogoRules, HttpsEverywherePlainHttpOnlyOnThisComputer)
{
    const QUrl hosted(QStringLiteral("https://tolvane.app"));
    const QUrl local(QStringLiteral("http://127.0.0.1:8080"));
    struct Case {
        const char *logo;
        // A reference to one of the two locals above, so those must stay declared before the table
        // and outlive it.
        const QUrl &service;
        bool fetched;
    };
    const Case cases[] = {
        {"https://cdn.example.com/l.png", hosted, true},
        {"HTTPS://cdn.example.com/l.png", hosted, true},
        {"https://127.0.0.1/l.png", hosted, true},
        {"https://cdn.example.com/l.png", local, true},
        {"http://cdn.example.com/l.png", hosted, false},
        {"http://127.0.0.1:8080/l.png", hosted, false},
        {"http://localhost/l.png", hosted, false},
        {"http://127.0.0.1:8080/l.png", local, true},
        {"http://127.0.0.2/l.png", local, true},
        {"http://localhost:9/l.png", local, true},
        {"http://[::1]:9/l.png", local, true},
        {"http://cdn.example.com/l.png", local, false},
        {"http://localhost.example.com/l.png", local, false},
        {"http://127.0.0.1.example.com/l.png", local, false},
        {"ftp://cdn.example.com/l.png", hosted, false},
        {"file:///etc/passwd", local, false},
        {"data:image/png;base64,AAAA", hosted, false},
        {"javascript:alert(1)", hosted, false},
        {"https:///l.png", hosted, false},
        {"/l.png", hosted, false},
        {"", hosted, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.logo) + " for " + c.service.toString().toStdString());
        // StrictMode keeps QUrl from repairing a malformed address before the rule sees it.
        EXPECT_EQ(
            logoRules::isFetchable(QUrl(QString::fromLatin1(c.logo), QUrl::StrictMode), c.service),
            c.fetched);
    }
    // A service on this computer over https counts as on this computer too.
    EXPECT_TRUE(logoRules::isFetchable(
        QUrl(QStringLiteral("http://localhost/l.png")), QUrl(QStringLiteral("https://[::1]"))));
}

// Encodes a solid blue picture in the named format. The result of save() is not looked at here: a
// format Qt cannot write gives empty bytes, which the table's loop catches.
QByteArray picture(QSize size, const char *format, QImage::Format pixels = QImage::Format_RGB32)
{
    QImage image(size, pixels);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(LogoRules, OnlyBoundedRasterPicturesAreDecoded)
{
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                           R"(<rect width="8" height="8" fill="red"/></svg>)";
    // Qt writes no GIF: the smallest one, 1 by 1.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04"
                         "\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                         "D\x01\x00;",
        43);
    // A PNG header that claims a picture far beyond its bytes.
    QByteArray claimsHuge = picture(QSize(4, 4), "PNG");
    // A PNG keeps its width in bytes 16 to 19, highest byte first. The 4 there is 00 00 00 04;
    // with byte 17 set to 1 it reads 0x00010004, which is 65540.
    claimsHuge[16] = 0x00;
    claimsHuge[17] = 0x01; // width 65540
    struct Case {
        const char *name;
        QByteArray body;
        // Left as {} it takes the default limits, which the table expects to admit a side of 2048
        // and refuse 2049.
        logoRules::DecodeLimits limits;
        std::optional<QSize> decoded;
    };
    // The allocation case is 600 by 600 at 4 bytes a pixel, 1440000 bytes, which is more than the
    // 1048576 of one megabyte although both sides are within 2048.
    const Case cases[] = {
        {"png", picture(QSize(64, 32), "PNG"), {}, QSize(64, 32)},
        {"jpeg", picture(QSize(20, 10), "JPEG"), {}, QSize(20, 10)},
        {"gif", gif, {}, QSize(1, 1)},
        {"png at the side limit", picture(QSize(2048, 1), "PNG"), {}, QSize(2048, 1)},
        {"16-bit png at the side limit", picture(QSize(2048, 2048), "PNG", QImage::Format_RGBA64),
            {}, QSize(2048, 2048)},
        {"png past the side limit", picture(QSize(2049, 1), "PNG"), {}, std::nullopt},
        {"png past a lower side limit", picture(QSize(64, 32), "PNG"), {.maxSide = 63},
            std::nullopt},
        {"a header claiming more than is there", claimsHuge, {}, std::nullopt},
        // Within the side limit but past what the reader may allocate for it.
        {"png past the allocation limit", picture(QSize(600, 600), "PNG"),
            {.maxSide = 2048, .allocationMegabytes = 1}, std::nullopt},
        {"svg", svg, {}, std::nullopt},
        {"svg after a png's first bytes", QByteArray("\x89PNG\r\n\x1a\n", 8) + svg, {},
            std::nullopt},
        {"bmp", picture(QSize(8, 8), "BMP"), {}, std::nullopt},
        {"text", "not an image", {}, std::nullopt},
        {"nothing", QByteArray(), {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty body is refused as well, so a picture that failed to encode would make a
        // refusal case pass for the wrong reason.
        ASSERT_FALSE(c.body.isEmpty() && std::string(c.name) != "nothing");
        const auto image = logoRules::decode(c.body, c.limits);
        // Stops the test on a mismatch, so c.decoded surely holds a size when it is read below.
        ASSERT_EQ(image.has_value(), c.decoded.has_value());
        if (image) {
            EXPECT_EQ(image->size(), *c.decoded);
        }
    }
}

TEST(LogoRules, AllowedFormatsAreRasterOnly)
{
    // The upper-case PNG shows that the letters' case does not matter.
    for (const char *format : {"png", "jpeg", "gif", "webp", "PNG"})
        EXPECT_TRUE(logoRules::isAllowedFormat(format)) << format;
    for (const char *format : {"svg", "svgz", "bmp", "tiff", "ico", "xpm", "pdf", ""})
        EXPECT_FALSE(logoRules::isAllowedFormat(format)) << format;
}

} // namespace logo_rules_test
} // namespace tolvane
