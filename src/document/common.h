#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace rostrel {

// Every failure of the program is one of these; the message names what was not found or
// could not be done, in UTF-8.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message);
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  QString Message() const { return QString::fromUtf8(what()); }
};

// The map list file held as an ordered list of 8-bit lines without their breaks.
// Loaded lines are views into one buffer; inserted lines live in storage of their own, so
// neither loading nor editing copies the file line by line. Move-only, since the views
// point into storage the object owns.
class MapList {
 public:
  MapList() = default;
  MapList(MapList&&) noexcept = default;
  MapList& operator=(MapList&&) noexcept = default;
  MapList(const MapList&) = delete;
  MapList& operator=(const MapList&) = delete;

  // Splits bytes at CR, LF and CR LF; a NUL ends the text.
  static MapList FromBytes(std::string_view bytes);
  static MapList Load(const QString& path);
  // Writes every line followed by CR LF; the previous file stays whole if anything fails.
  void Save(const QString& path) const;
  std::string ToBytes() const;

  std::size_t Count() const { return lines_.size(); }
  std::string_view Line(std::size_t index) const { return lines_[index]; }
  std::vector<std::string> Lines(std::size_t first, std::size_t count) const;

  void Insert(std::size_t index, std::vector<std::string> lines);
  void Erase(std::size_t first, std::size_t count);

  // Index of the first line at or after start that contains marker; throws when none does.
  std::size_t FindMarkedLine(std::string_view marker, std::size_t start) const;
  // Index of the first line that contains marker and names name; throws when none does.
  std::size_t FindEntryLine(std::string_view marker, std::string_view name) const;

 private:
  void Split(const char* begin, const char* end);

  std::unique_ptr<char[]> loaded_;
  std::deque<std::string> inserted_;
  std::vector<std::string_view> lines_;
};

// True when one of the line's single-quoted values is exactly name (letter case included).
bool LineMatchesName(std::string_view line, std::string_view name);
// The characters between the line's first single quote and the next one.
std::string_view QuotedValue(std::string_view line);
// The value of the line's href attribute, wherever it stands among the attributes; without
// one, QuotedValue. Reference and value lines name their map or record this way.
std::string_view HrefValue(std::string_view line);
// The characters between the line's first ">" and the first "<" after it.
std::string_view ElementText(std::string_view line);

inline bool Contains(std::string_view line, std::string_view marker) {
  return line.find(marker) != std::string_view::npos;
}

}  // namespace rostrel
