// libFuzzer's entry for one target, named when the fuzzer is built (RK_FUZZ_TARGET).
#include <cstdlib>

#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const rk::fuzz::Entry entry = rk::fuzz::entryNamed(RK_FUZZ_TARGET);
  if (!entry) std::abort();
  return entry(data, size);
}
