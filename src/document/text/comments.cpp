#include "document/text/comments.h"

#include <cstring>

#include "document/mapformat.h"
#include "document/text/linebreaks.h"

namespace rostrel {

namespace {

// The first comment opening at or after from, or npos. A "!" is rare in a map list where "<"
// opens every line, so the search runs on it.
std::size_t FindCommentOpen(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at) {
    const void* bang = std::memchr(text.data() + at, '!', text.size() - at);
    if (!bang) return std::string_view::npos;
    at = std::size_t(static_cast<const char*>(bang) - text.data());
    if (at > from && text.substr(at - 1, format::kCommentOpen.size()) == format::kCommentOpen)
      return at - 1;
  }
  return std::string_view::npos;
}

}  // namespace

bool InCommentAfter(std::string_view text, bool inComment) {
  for (std::size_t at = 0;;) {
    const std::size_t found =
        inComment ? FindText(text, format::kCommentClose, at) : FindCommentOpen(text, at);
    if (found == std::string_view::npos) return inComment;
    at = found + (inComment ? format::kCommentClose : format::kCommentOpen).size();
    inComment = !inComment;
  }
}

std::string_view LiveText(std::string_view line, bool& inComment, std::string& storage) {
  if (!inComment && line.find(format::kCommentOpen) == std::string_view::npos) return line;
  storage.clear();
  for (std::size_t at = 0; at < line.size();) {
    const std::string_view marker = inComment ? format::kCommentClose : format::kCommentOpen;
    const std::size_t found = line.find(marker, at);
    const std::size_t end = found == std::string_view::npos ? line.size() : found;
    if (!inComment) storage.append(line.substr(at, end - at));
    if (found == std::string_view::npos) break;
    inComment = !inComment;
    at = found + marker.size();
  }
  return storage;
}

}  // namespace rostrel
