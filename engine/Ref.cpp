#include "platform/Ref.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace rk {
namespace {

using Slot = detail::RefSlot;

// Index 0 is never handed out, so a default ObjectId never resolves. Never destroyed, so that a
// Ref read while the process exits (a class-wide slot's destructor) still reads null.
std::vector<Slot>& slots() {
  static auto* table = new std::vector<Slot>(1);
  return *table;
}
std::vector<std::uint32_t>& freeSlots() {
  static std::vector<std::uint32_t> list;
  return list;
}

}  // namespace

Object::Object() {
  auto& table = slots();
  auto& free = freeSlots();
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(table.size());
    table.emplace_back();
    detail::refSlots = table.data();
    detail::refSlotCount = static_cast<std::uint32_t>(table.size());
  }
  table[index].object = this;
  id_ = {index, table[index].generation};
}

Object::~Object() {
  Slot& slot = slots()[id_.index];
  slot.object = nullptr;
  // Generation 0 is reserved for "no object"; skip it on wrap-around.
  if (++slot.generation == 0) slot.generation = 1;
  freeSlots().push_back(id_.index);
}

namespace detail {
void absentRefUsed(const std::type_info& type) {
  std::fprintf(stderr,
               "fatal: a reference to a %s was used after its object was destroyed (or was never "
               "set); test it before use or fix the scene set-up\n",
               type.name());
  std::abort();
}
}  // namespace detail

}  // namespace rk
