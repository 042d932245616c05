#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace rostrel::cli {

// The plain output shows each name and value on its own line as text, so a backslash, a line
// break or another control character in it is written as an escape; map names and Field=value
// arguments take the same escapes back, so that what `show` prints can be given to `set`.
inline constexpr const char* kEscapesHelp =
    "In the plain output, and in map names and values given, a backslash is written \\\\, a "
    "line feed \\n, a carriage return \\r, a tab \\t, any other control character as \\xHH "
    "(U+0000 to U+001F, U+007F) or \\uHHHH (U+0080 to U+009F, and the line and paragraph "
    "separators U+2028 and U+2029), with its code in hexadecimal. A backslash before anything "
    "else is refused.";

// Appends the bytes to line with every backslash and control character written as its
// escape; all other bytes, text or not, stay as they are.
void AppendEscaped(std::string& line, std::string_view bytes);

// The text the escapes stand for, or nothing when a backslash starts no escape.
std::optional<QString> Unescape(const QString& text);

}  // namespace rostrel::cli
