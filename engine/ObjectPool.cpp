#include "engine/ObjectPool.h"

#include <cstdint>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define RK_POOL_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RK_POOL_FROM_HEAP 1
#endif
#endif

namespace rk::pool {

#ifdef RK_POOL_FROM_HEAP

void* allocate(std::size_t bytes) {
  return ::operator new(bytes);
}
void* allocateEndingOnLine(std::size_t bytes) {
  return ::operator new(bytes);
}
void release(void* p, std::size_t) noexcept {
  ::operator delete(p);
}
bool active() {
  return false;
}
std::size_t blocksTaken() {
  return 0;
}

#else

namespace {

constexpr std::size_t kGrain = 16;  // what the general heap aligns to, and every size class's step
constexpr std::size_t kClasses = kLargestPooled / kGrain;
constexpr std::size_t kLine = 64;
// One huge page where the system offers them: a frame over many objects then walks a few pages,
// not thousands of small ones.
constexpr std::size_t kBlockBytes = std::size_t{2} << 20;

struct FreeSlot {
  FreeSlot* next;
};

// Constant-initialised, and never destroyed: an object freed while the process exits (a kept
// object of a class-wide slot) still finds its list.
struct Pool {
  FreeSlot* free[kClasses] = {};
  char* next = nullptr;  // the rest of the newest block
  char* end = nullptr;
  std::size_t blocks = 0;
};
constinit Pool pool;

constexpr std::size_t classOf(std::size_t bytes) {
  return (bytes + kGrain - 1) / kGrain - 1;
}

// A new block when the newest cannot hold `bytes` more; the few left at its end stay unused.
void makeRoom(std::size_t bytes) {
  if (static_cast<std::size_t>(pool.end - pool.next) >= bytes) return;
  pool.next = static_cast<char*>(::operator new (kBlockBytes, std::align_val_t{kBlockBytes}));
#ifdef __linux__
  madvise(pool.next, kBlockBytes, MADV_HUGEPAGE);  // a hint: without huge pages nothing changes
#endif
  pool.end = pool.next + kBlockBytes;
  ++pool.blocks;
}

FreeSlot* takeFree(std::size_t c) {
  FreeSlot* slot = pool.free[c];
  if (slot) pool.free[c] = slot->next;
  return slot;
}

void* carve(std::size_t rounded) {
  makeRoom(rounded);
  void* p = pool.next;
  pool.next += rounded;
  return p;
}

}  // namespace

void* allocate(std::size_t bytes) {
  if (bytes == 0 || bytes > kLargestPooled) return ::operator new(bytes);
  const std::size_t c = classOf(bytes);
  if (FreeSlot* slot = takeFree(c)) return slot;
  return carve((c + 1) * kGrain);
}

void release(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes == 0 || bytes > kLargestPooled) {
    ::operator delete(p);
    return;
  }
  const std::size_t c = classOf(bytes);
  auto* slot = static_cast<FreeSlot*>(p);
  slot->next = pool.free[c];
  pool.free[c] = slot;
}

void* allocateEndingOnLine(std::size_t bytes) {
  if (bytes == 0 || bytes > kLargestPooled) return ::operator new(bytes);
  const std::size_t c = classOf(bytes);
  if (FreeSlot* slot = takeFree(c)) return slot;
  const std::size_t rounded = (c + 1) * kGrain;
  makeRoom(rounded + kLine);
  const auto end = reinterpret_cast<std::uintptr_t>(pool.next) + rounded;
  // The bytes skipped wait on the list of their size, for a small list or component.
  if (const std::size_t skip = (kLine - end % kLine) % kLine) release(carve(skip), skip);
  return carve(rounded);
}

bool active() {
  return true;
}
std::size_t blocksTaken() {
  return pool.blocks;
}

#endif

}  // namespace rk::pool
