// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "document/text/systemmemory.h"

namespace rostrel {

// An allocator of large arrays of what a large file holds many of: each on pages of its own,
// huge ones where the system offers them, as touching the small pages of many megabytes for the
// first time can cost more than filling them.
template <typename T>
struct LargeArrayAllocator {
  using value_type = T;
  LargeArrayAllocator() = default;
  template <typename U>
  LargeArrayAllocator(const LargeArrayAllocator<U>&) {}  // NOLINT: converts as allocators do
  T* allocate(std::size_t count) {
    if (count > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* data = AllocateMemory(count * sizeof(T));
    if (!data) throw std::bad_alloc();
    return static_cast<T*>(data);
  }
  void deallocate(T* data, std::size_t count) { ReleaseMemory(data, count * sizeof(T)); }
  template <typename U>
  bool operator==(const LargeArrayAllocator<U>&) const {
    return true;
  }
};

// Memory handed out in order from blocks of huge-page size and given back all at once, for the
// many small items of a large check (the blocks of its problems), which the heap would place on
// small pages of its own, touched one at a time.
class MemoryArena {
 public:
  MemoryArena() = default;
  MemoryArena(const MemoryArena&) = delete;
  MemoryArena& operator=(const MemoryArena&) = delete;
  ~MemoryArena() {
    for (const Block& block : blocks_) ReleaseMemory(block.data, block.size);
  }

  void* Allocate(std::size_t bytes) {
    bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    if (blocks_.empty() || blocks_.back().size - used_ < bytes) {
      const std::size_t size = bytes > kBlockBytes ? bytes : kBlockBytes;
      blocks_.reserve(blocks_.size() + 1);
      void* data = AllocateMemory(size);
      if (!data) throw std::bad_alloc();
      blocks_.push_back({static_cast<char*>(data), size});
      used_ = 0;
    }
    void* item = blocks_.back().data + used_;
    used_ += bytes;
    return item;
  }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t(2) << 20;
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);
  struct Block {
    char* data;
    std::size_t size;
  };
  std::vector<Block> blocks_;
  std::size_t used_ = 0;
};

// An allocator from an arena shared by the container and its copies; what it frees stays the
// arena's until the last of them goes.
template <typename T>
struct ArenaAllocator {
  using value_type = T;
  // A container given another's items takes its arena with them, so that nothing is copied.
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  ArenaAllocator() : arena(std::make_shared<MemoryArena>()) {}
  // Copied when moved too, so that a container moved from still has an arena.
  ArenaAllocator(const ArenaAllocator&) = default;
  ArenaAllocator& operator=(const ArenaAllocator&) = default;
  template <typename U>
  ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}  // NOLINT: as allocators
  T* allocate(std::size_t count) {
    if (count > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(arena->Allocate(count * sizeof(T)));
  }
  void deallocate(T*, std::size_t) {}
  template <typename U>
  bool operator==(const ArenaAllocator<U>& other) const {
    return arena == other.arena;
  }

  std::shared_ptr<MemoryArena> arena;
};

}  // namespace rostrel
