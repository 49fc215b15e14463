#include "platform/TypeInfo.h"

#include <cstdio>
#include <cstdlib>

namespace rk {

const StepInfo* TypeInfo::findStep(std::string_view stepName) const {
  for (const auto& s : steps)
    if (s.name == stepName) return &s;
  return nullptr;
}

TypeRegistry& TypeRegistry::global() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::add(const TypeInfo& info) {
  for (const TypeInfo* t : types_) {
    if (t == &info) return;
    if (t->name == info.name) {
      std::fprintf(stderr, "fatal: two component types are both named \"%s\"\n", info.name.c_str());
      std::abort();
    }
  }
  types_.push_back(&info);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  for (const TypeInfo* t : types_)
    if (t->name == name) return t;
  return nullptr;
}

}  // namespace rk
