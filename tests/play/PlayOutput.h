#pragma once
// What a narrated play printed, caught in memory, and a check that lines were said in order.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace rktest {

struct Printed {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* file = open_memstream(&text, &size);
  ~Printed() {
    if (file) std::fclose(file);
    std::free(text);
  }
  std::string str() {
    std::fflush(file);
    return std::string(text, size);
  }
};

// Each of `lines` appears in `text`, in this order, from `at` on; returns where the last one
// ended.
inline std::size_t expectInOrder(const std::string& text, const std::vector<std::string>& lines,
                                 std::size_t at = 0) {
  for (const auto& l : lines) {
    const auto found = text.find(l, at);
    EXPECT_NE(found, std::string::npos)
        << "\"" << l << "\" missing after position " << at << " in\n"
        << text;
    if (found == std::string::npos) return at;
    at = found + l.size();
  }
  return at;
}

}  // namespace rktest
