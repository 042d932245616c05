// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace rostrel {

// Memory for the whole text of a file, left uninitialised since the file fills it. Large
// buffers are asked to be backed by huge pages where the system offers them: touching the
// small pages of a file of many megabytes for the first time can cost more than reading it.
// Capacity() is at least 1.
class TextBuffer {
 public:
  TextBuffer() = default;
  explicit TextBuffer(std::size_t capacity);
  TextBuffer(TextBuffer&& other) noexcept;
  TextBuffer& operator=(TextBuffer&& other) noexcept;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer();

  char* Data() const { return data_; }
  std::size_t Capacity() const { return capacity_; }

 private:
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace rostrel
