/*
 * Tracks whether the map list's text is inside a comment, switching state at each marker found and
 * then looking for the other marker. InCommentAfter reports the state a text leaves behind.
 * LiveText strips the commented parts of one line and updates the state passed in, so lines must
 * be fed in order.
 */
#include "document/comments.h"

#include "document/linebreaks.h"
#include "document/mapformat.h"

namespace rostrel {

bool InCommentAfter(std::string_view text, bool inComment) {
  for (std::size_t at = 0;;) {
    const std::string_view marker = inComment ? format::kCommentClose : format::kCommentOpen;
    const std::size_t found = FindText(text, marker, at);
    if (found == std::string_view::npos) return inComment;
    inComment = !inComment;
    at = found + marker.size();
  }
}

std::string_view LiveText(std::string_view line, bool& inComment, std::string& storage) {
  // A line outside a comment with no opening marker comes back as it stands, with no copy into
  // storage.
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
