#pragma once
// The memory of scene objects and components. A scene load makes tens of thousands of them and
// an unload frees them all; through the general heap each one cost a search of its free lists,
// and freeing a whole scene made it merge those lists again and again. Here they are carved one
// after the other from 2 MiB blocks (on a huge page where the system offers one, so that a pass
// over many objects walks few pages): an object and the components added to it just after lie
// side by side, where a frame hook reads both. A freed one waits on a list of its size for the
// next one of that size: no search, no merging. Freed memory is reused as the heap would reuse
// it, never returned to the system, and never handed out while its object is alive.
//
// Under AddressSanitizer every object comes from the general heap instead, so that a use after
// free in our own code is still caught (reuse from a list would hide it).
//
// Objects are made and destroyed on the engine's thread only.

#include <cstddef>

namespace rk::pool {

void* allocate(std::size_t bytes);
// The same, for an object whose last bytes are its hottest (a scene object's transform): when
// carved anew it ends on a cache line, so that the component made next starts on the next one.
void* allocateEndingOnLine(std::size_t bytes);
// `bytes` is what allocate() was given for `p`.
void release(void* p, std::size_t bytes) noexcept;

// Diagnostics for tests: blocks taken from the system, and the largest object size kept here
// (bigger ones come from the general heap).
std::size_t blocksTaken();
inline constexpr std::size_t kLargestPooled = 1024;
// Whether objects come from this pool in this build (not under AddressSanitizer).
bool active();

}  // namespace rk::pool
