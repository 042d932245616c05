// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QString>

namespace rostrel {

// One entry of a pack as a walk meets it, before any of its bytes are read.
struct PackEntry {
  enum class Type { File, Folder, Link, Other };
  std::string name;  // as the pack spells it, UTF-8
  Type type = Type::File;
  bool encrypted = false;
  std::optional<std::uint64_t> declaredSize;  // as the archive's header says, unchecked
};

// The entries of a pack in the pack's order, and the bytes of each file: an archive through
// libarchive, or a folder walked without following links. Throws, naming the pack and the
// entry, when the pack is damaged or cannot be read.
class PackWalk {
 public:
  virtual ~PackWalk() = default;
  // The next entry; false at the end.
  virtual bool Next(PackEntry& entry) = 0;
  // The current file's next bytes into buffer; 0 once it is whole.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // How many bytes of the pack itself were taken so far, packed as they are: what a file's
  // bytes took of the pack is how much this grew while they were read. None for a folder.
  virtual std::optional<std::uint64_t> PackedBytesTaken() const = 0;
};

}  // namespace rostrel
