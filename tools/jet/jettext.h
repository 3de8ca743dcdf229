#pragma once
// Text encodings used inside Jet files: UTF-8 in, Windows-1253 (Jet 3) or UCS-2LE (Jet 4) out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jet {

// The code points of a UTF-8 text, or nothing when the bytes are not valid UTF-8.
std::optional<std::u32string> decodeUtf8(const std::string &text);

// Windows-1253 bytes of the code points, or nothing when one of them has no place in the code page.
// *bad receives the first code point that failed.
std::optional<std::string> encodeCp1253(const std::u32string &text, char32_t *bad = nullptr);

// UTF-16 little-endian bytes of the code points (surrogate pairs above U+FFFF).
std::string encodeUtf16le(const std::u32string &text);

} // namespace jet
