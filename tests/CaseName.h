#pragma once
// A case label as a test name, for the tables of cases.

#include <cctype>
#include <string>

namespace rktest {

// Letters and digits kept, anything else an underscore.
inline std::string caseName(std::string label) {
  for (char& c : label)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return label;
}

}  // namespace rktest
