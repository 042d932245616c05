// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace rostrel {

// Memory for large arrays and buffers as each system gives it best, one file a system
// (systemmemory_linux.cpp, systemmemory_win.cpp).

// Memory of bytes bytes for a large array, not initialised, or null when there is none: from a
// quarter of a megabyte on, fresh pages of its own, as many as it needs, those that fill huge
// pages asked to be backed by them where the system offers them; below that the heap's.
// ReleaseMemory takes the same size back.
void* AllocateMemory(std::size_t bytes);
void ReleaseMemory(void* data, std::size_t bytes);

// Memory of capacity bytes for the whole text of a file, not initialised, or null when there is
// none: from a quarter of a megabyte on, all of it asked to be backed by huge pages where the
// system offers them, so that every load costs the same per byte, whatever memory came before.
// ReleaseBufferMemory takes the same capacity back.
char* AllocateBufferMemory(std::size_t capacity);
void ReleaseBufferMemory(char* data, std::size_t capacity);

}  // namespace rostrel
