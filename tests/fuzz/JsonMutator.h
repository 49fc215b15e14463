#pragma once
// The structure-aware mutation of the JSON fuzzers. Byte flips rarely turn a string into a number
// and keep the file well formed, so a reader's type checks gain no coverage before the parse
// fails. This parses the input and changes one value the way a careless edit would: a value of
// another type, a key dropped or copied, a value nested deeper, a number at the edge of its range,
// a string emptied or grown. An input that does not parse (or, now and then, one that does) goes
// to the byte mutator instead. A journal of JSON lines has one line changed.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace rk::fuzz {

// libFuzzer's own byte mutator (LLVMFuzzerMutate) in the fuzzers; tests give their own.
using ByteMutator =
    std::function<std::size_t(std::uint8_t* data, std::size_t size, std::size_t maxSize)>;

// Mutates `data` (of `size` bytes, room for `maxSize`) in place; returns the new size.
std::size_t mutateJson(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                       const ByteMutator& bytes);

}  // namespace rk::fuzz
