/*
 * Turns UTF-8 text into the byte strings that go into a Jet file, in two steps. decodeUtf8() first
 * checks the bytes and yields code points; one of the two encoders then turns those into single
 * Windows-1253 bytes or 16-bit little-endian units. Decoding and the Windows-1253 step can fail,
 * and then give no partial result. The only state kept between calls is a reverse lookup table,
 * built on first use.
 */
#include "jettext.h"

namespace jet {

namespace {

// Unicode code points of Windows-1253 bytes 0x80..0xFF; 0 marks a byte the code page leaves unassigned.
constexpr char16_t kCp1253High[128] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0,      0x2030, 0,      0x2039, 0,      0,      0,      0,      // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0,      0x2122, 0,      0x203A, 0,      0,      0,      0,      // 98
    0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0,      0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F, // B8
    0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397, // C0
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F, // C8
    0x03A0, 0x03A1, 0,      0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7, // D0
    0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF, // D8
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, // E0
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF, // E8
    0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7, // F0
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0,      // F8
};

// Gives the byte 0..0xFF, or -1 when the code page has no such character. ASCII maps to itself;
// U+0391 sits at index 0x41 of the table, so it gives 0x80 + 0x41 = 0xC1.
int cp1253Byte(char32_t c)
{
    if (c < 0x80)
        return int(c);
    // Reverse of the table above, built once: every code point it holds lies below U+2200.
    static const std::vector<std::int16_t> reverse = [] {
        std::vector<std::int16_t> r(0x2200, -1);
        for (int i = 0; i < 128; ++i) {
            if (kCp1253High[i] != 0)
                r[kCp1253High[i]] = std::int16_t(0x80 + i);
        }
        return r;
    }();
    // The bound matters: code points from U+2200 up, such as emoji, would otherwise index past the
    // end of the table.
    return c < reverse.size() ? reverse[c] : -1;
}

} // namespace

// Reads a lead byte for its payload bits and the number of bytes to follow, then shifts in six
// bits from each of those. For CE 91 the lead leaves 0x0E, and (0x0E << 6) | 0x11 gives U+0391.
// Empty text gives an empty result, not a failure.
std::optional<std::u32string> decodeUtf8(const std::string &text)
{
    std::u32string out;
    out.reserve(text.size());
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        unsigned char b = *p++;
        char32_t c;
        int more;
        if (b < 0x80) {
            c = b;
            more = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            more = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            more = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            more = 3;
        } else {
            // Reached by a continuation byte with no lead before it (0x80..0xBF) and by
            // 0xF8..0xFF.
            return std::nullopt;
        }
        // Must come before the loop, which reads p[0] to p[more - 1] without checking the end.
        if (end - p < more)
            return std::nullopt;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (p[i] & 0x3F);
        }
        p += more;
        // Reject overlong forms, surrogates and values beyond Unicode.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the number of continuation bytes: C0 80 decodes to 0 with more == 1,
        // below 0x80, so it is refused.
        if (c < kMin[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        out.push_back(c);
    }
    return out;
}

// One byte comes out per code point, so the result's size is also its character count. *bad is
// left untouched on success.
std::optional<std::string> encodeCp1253(const std::u32string &text, char32_t *bad)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        const int b = cp1253Byte(c);
        if (b < 0) {
            if (bad)
                *bad = c;
            return std::nullopt;
        }
        out.push_back(char(b));
    }
    return out;
}

std::string encodeUtf16le(const std::u32string &text)
{
    std::string out;
    out.reserve(text.size() * 2);
    auto put = [&out](char16_t u) {
        out.push_back(char(u & 0xFF));
        out.push_back(char(u >> 8));
    };
    for (char32_t c : text) {
        if (c >= 0x10000) {
            // Splits the 20 bits left after the subtraction: U+1F600 becomes 0xF600, whose high
            // part 0x3D gives D83D and low part 0x200 gives DE00.
            c -= 0x10000;
            put(char16_t(0xD800 + (c >> 10)));
            put(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            put(char16_t(c));
        }
    }
    return out;
}

} // namespace jet
