// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/text/textbuffer.h"

#include <new>
#include <utility>

#include "document/text/systemmemory.h"

namespace rostrel {

// A zero capacity becomes 1 in both members, so Capacity() is never 0 and the release gets the
// same size the memory was allocated with.
TextBuffer::TextBuffer(std::size_t capacity)
    : data_(AllocateBufferMemory(capacity == 0 ? 1 : capacity)),
      capacity_(capacity == 0 ? 1 : capacity) {
  if (!data_) throw std::bad_alloc();
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}

// Swapping hands this buffer's old memory to other, whose destructor then releases it.
TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  return *this;
}

TextBuffer::~TextBuffer() {
  ReleaseBufferMemory(data_, capacity_);
}

}  // namespace rostrel
