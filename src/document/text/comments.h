#pragma once

#include <string>
#include <string_view>

namespace rostrel {

// Whether the text that follows lies inside a comment (<!-- ... -->), given whether the
// text started inside one. Markup inside a comment is no part of the map list.
bool InCommentAfter(std::string_view text, bool inComment);
// The line's text outside comments, given whether it starts inside one; inComment becomes
// whether the next line does. storage holds the text when it differs from the line.
std::string_view LiveText(std::string_view line, bool& inComment, std::string& storage);

}  // namespace rostrel
