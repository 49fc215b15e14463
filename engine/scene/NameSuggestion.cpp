/*
 * Finds the known name that needs the fewest edits to match a misspelt one, ignoring case, and
 * words it as the tail of an error message.
 */
#include "engine/scene/NameSuggestion.h"

#include <algorithm>

#include "engine/scene/SceneError.h"

namespace rk::scene {
namespace {

std::size_t editDistance(const std::string& a, const std::string& b) {
  // One row of the edit distance table is enough: `diagonal` saves the value from the row above
  // before it is overwritten.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      const bool same = std::tolower(a[i - 1]) == std::tolower(b[j - 1]);
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string didYouMean(const std::string& name, const std::vector<std::string>& known) {
  if (name.size() > 64) return {};  // not worth comparing
  const std::string* best = nullptr;
  // Allows 2 edits, or a third of the length for longer names: 5 letters allow 2, 12 allow 4. The
  // 1 is added because the test below is strict, which also lets the first of equal candidates
  // win.
  std::size_t bestDistance = std::max<std::size_t>(2, name.size() / 3) + 1;
  for (const auto& k : known) {
    const std::size_t d = editDistance(name, k);
    if (d < bestDistance) {
      bestDistance = d;
      best = &k;
    }
  }
  return best ? ", did you mean " + quoted(*best) + "?" : std::string{};
}

}  // namespace rk::scene
