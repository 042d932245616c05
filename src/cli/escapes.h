// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace rostrel::cli {

// The plain output shows each name and value on its own line as text, so a backslash, a line
// break, another control character or a byte that is no UTF-8 in it is written as an escape;
// map names and Field=value arguments take the same escapes back, so that what `list` and
// `show` print can be given to `show` and `set`.
inline constexpr const char* kEscapesHelp =
    "In the plain output and the messages, and in map names and values given, a backslash is "
    "written \\\\, a line feed \\n, a carriage return \\r, a tab \\t, any other control "
    "character as \\xHH (U+0000 to U+001F, U+007F) or \\uHHHH (U+0080 to U+009F, and the line "
    "and paragraph separators U+2028 and U+2029), with its code in hexadecimal. A byte that is "
    "not part of valid UTF-8 (in a name the map list holds in Latin-1, say) is written \\yHH, "
    "with the byte in hexadecimal: \\yE9 is the byte 0xE9 itself, where \\xE9 is the "
    "character U+00E9. A backslash before anything else is refused.";

// The length of the UTF-8 character that starts at i, or 0 when the byte there starts none:
// overlong forms, surrogates and codes past U+10FFFF are no UTF-8.
std::size_t Utf8LengthAt(std::string_view bytes, std::size_t i);

// Appends the bytes to line with every backslash, control character and byte that is no
// UTF-8 written as its escape; all other text stays as it is, so the line is valid UTF-8.
void AppendEscaped(std::string& line, std::string_view bytes);
// The bytes with their escapes, as text.
QString EscapedBytes(std::string_view bytes);
// Text from outside the map list (a path, the system's reason) with its escapes.
QString EscapedText(const QString& text);

// The bytes the escapes stand for, or nothing when a backslash starts no escape.
std::optional<std::string> Unescape(std::string_view text);

}  // namespace rostrel::cli
