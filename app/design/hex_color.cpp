/*
 * Reads a colour in a single pass: blanks are trimmed, one "#" is dropped, the length is checked,
 * and the digits build a 24-bit number that is split into red, green and blue.
 */
#include "app/design/hex_color.h"

namespace tolvane {

namespace {

bool hexColorDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

std::optional<QColor> colorFromHex(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Spaces and tabs only: a line break is not trimmed and makes the text invalid.
    qsizetype begin = 0;
    qsizetype end = text->size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text->at(begin)))
        ++begin;
    while (end > begin && blank(text->at(end - 1)))
        --end;
    QStringView hex = QStringView(*text).mid(begin, end - begin);
    if (hex.startsWith(u'#'))
        hex = hex.mid(1);
    // Counted with the sign still in place, so "+12345" passes as six characters and its five
    // digits give 0x012345: red 0x01, green 0x23, blue 0x45.
    if (hex.size() != 6)
        return std::nullopt;
    QStringView digits = hex;
    if (digits.startsWith(u'+'))
        digits = digits.mid(1);
    quint32 value = 0;
    for (QChar c : digits) {
        if (!hexColorDigit(c))
            return std::nullopt;
        const char16_t unit = c.unicode();
        // Bit 0x20 folds capitals to lower case: "F" (0x46) becomes 0x66, and 0x66 - 0x61 + 10 is
        // 15.
        const quint32 digit
            = unit <= u'9' ? unit - u'0' : static_cast<quint32>((unit | 0x20) - u'a' + 10);
        value = value * 16 + digit;
    }
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

} // namespace tolvane
