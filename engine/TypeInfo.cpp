/*
 * Looks up steps, fields and component types by name with linear scans that give null when nothing
 * matches, and keeps the process-wide list of types, ending the program when a type's name or
 * field names would be ambiguous.
 */
#include "platform/TypeInfo.h"

#include <cstdio>
#include <cstdlib>

namespace rk {

const StepInfo* TypeInfo::findStep(std::string_view stepName) const {
  for (const auto& s : steps)
    if (s.name == stepName) return &s;
  return nullptr;
}

const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
  for (const auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

// Built on the first call, so code running during static initialisation can already use it.
TypeRegistry& TypeRegistry::global() {
  static TypeRegistry registry;
  return registry;
}

// Adding the same object twice does nothing. Only the address is kept, so `info` must outlive the
// registry's use.
void TypeRegistry::add(const TypeInfo& info) {
  for (const TypeInfo* t : types_) {
    if (t == &info) return;
    if (t->name == info.name) {
      std::fprintf(stderr, "fatal: two component types are both named \"%s\"\n", info.name.c_str());
      std::abort();
    }
  }
  for (const FieldInfo& f : info.fields) {
    // Scene files keep these keys for the component itself.
    if (f.name == "type" || f.name == "enabled") {
      std::fprintf(stderr,
                   "fatal: %s declares a field named \"%s\", a name scene files keep for "
                   "the component itself; rename the field\n",
                   info.name.c_str(), f.name.c_str());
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
