// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/text/systemmemory.h"

#include <sys/mman.h>
#include <cstdint>
#include <cstdlib>

namespace rostrel {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kSmallPage = 4096;
// Below this a file is read into ordinary heap memory.
constexpr std::size_t kMappedFrom = 256 * 1024;

std::size_t RoundedUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

// Fresh pages from the kernel, size bytes from a huge-page boundary, so that it can back them
// with huge pages.
char* MapAligned(std::size_t size) {
  void* mapped =
      mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  // Keep only the aligned part of the mapping.
  char* const start = static_cast<char*>(mapped);
  char* const aligned = start + (kHugePage - std::uintptr_t(start) % kHugePage) % kHugePage;
  if (aligned > start) munmap(start, std::size_t(aligned - start));
  munmap(aligned + size, std::size_t(start + size + kHugePage - (aligned + size)));
  return aligned;
}

// Only advice: where the system has no huge pages, small ones serve.
void AskForHugePages(char* data, std::size_t size) {
  if (size > 0) madvise(data, size, MADV_HUGEPAGE);
}

}  // namespace

void* AllocateMemory(std::size_t bytes) {
  if (bytes < kMappedFrom) return std::malloc(bytes);
  // An array takes no more memory than it needs: its tail, short of a huge page, on small pages.
  const std::size_t size = RoundedUp(bytes, kSmallPage);
  char* const data = MapAligned(size);
  if (data) AskForHugePages(data, size / kHugePage * kHugePage);
  return data;
}

void ReleaseMemory(void* data, std::size_t bytes) {
  if (!data) return;
  if (bytes < kMappedFrom)
    std::free(data);
  else
    munmap(data, RoundedUp(bytes, kSmallPage));
}

char* AllocateBufferMemory(std::size_t capacity) {
  if (capacity < kMappedFrom) return static_cast<char*>(std::malloc(capacity));
  const std::size_t size = RoundedUp(capacity, kHugePage);
  char* const data = MapAligned(size);
  if (data) AskForHugePages(data, size);
  return data;
}

void ReleaseBufferMemory(char* data, std::size_t capacity) {
  if (!data) return;
  if (capacity < kMappedFrom)
    std::free(data);
  else
    munmap(data, RoundedUp(capacity, kHugePage));
}

}  // namespace rostrel
