// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/text/systemmemory.h"

#include <cstdlib>

namespace rostrel {

// Windows backs memory with large pages only for a process granted the right to lock pages in
// memory, which a modder's is not: the heap serves.

void* AllocateMemory(std::size_t bytes) {
  return std::malloc(bytes);
}

void ReleaseMemory(void* data, std::size_t) {
  std::free(data);
}

char* AllocateBufferMemory(std::size_t capacity) {
  return static_cast<char*>(std::malloc(capacity));
}

void ReleaseBufferMemory(char* data, std::size_t) {
  std::free(data);
}

}  // namespace rostrel
