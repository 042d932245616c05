/*
 * Allocates the uninitialised memory of a TextBuffer. On Linux, a buffer of at least one huge page
 * comes from aligned_alloc, is rounded up to whole huge pages and is advised to use huge pages;
 * smaller buffers, and every buffer on other systems, come from malloc, and all are freed with
 * free.
 */
#include "document/textbuffer.h"

#include <cstdlib>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace rostrel {

namespace {

#ifdef __linux__
constexpr std::size_t kHugePage = std::size_t(2) << 20;

char* Allocate(std::size_t capacity) {
  if (capacity < kHugePage) return static_cast<char*>(std::malloc(capacity));
  // aligned_alloc takes a size that is a multiple of the alignment: 3 MiB becomes 4 MiB.
  const std::size_t rounded = (capacity + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, rounded);
  // Only advice: where the system has no huge pages, small ones serve.
  if (memory) madvise(memory, rounded, MADV_HUGEPAGE);
  return static_cast<char*>(memory);
}
#else
char* Allocate(std::size_t capacity) {
  return static_cast<char*>(std::malloc(capacity));
}
#endif

}  // namespace

// One byte is allocated for a zero capacity so that a null result means only failure, while
// capacity_ keeps the size asked for.
TextBuffer::TextBuffer(std::size_t capacity)
    : data_(Allocate(capacity == 0 ? 1 : capacity)), capacity_(capacity) {
  if (!data_) throw std::bad_alloc();
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  return *this;
}

TextBuffer::~TextBuffer() {
  std::free(data_);
}

}  // namespace rostrel
