#pragma once
// "did you mean ...?" for a misspelt name.

#include <string>
#include <vector>

namespace rk::scene {

// ", did you mean \"speed\"?" when a known name is close to `name`; empty otherwise.
std::string didYouMean(const std::string& name, const std::vector<std::string>& known);

}  // namespace rk::scene
