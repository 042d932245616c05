// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rostrel::fuzz {

// Reads a fuzz input's instructions: single bytes and texts, each text a length byte followed
// by that many bytes. An exhausted script reads as zero bytes and empty texts, so every input
// means something.
class FuzzScript {
 public:
  explicit FuzzScript(std::string_view bytes) : bytes_(bytes) {}

  bool Done() const { return bytes_.empty(); }

  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const auto byte = std::uint8_t(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }

  std::string_view Text() {
    const std::string_view text = bytes_.substr(0, Byte());
    bytes_.remove_prefix(text.size());
    return text;
  }

 private:
  std::string_view bytes_;
};

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace rostrel::fuzz
