// The JSON fuzzers' mutator: the structure-aware one beside libFuzzer's byte mutator.
#include "tests/fuzz/JsonMutator.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
  return rk::fuzz::mutateJson(data, size, maxSize, seed, &LLVMFuzzerMutate);
}
