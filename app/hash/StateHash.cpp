/*
 * Boils the engine's state down to one 64-bit hash per part and a total, and compares traces of
 * them. hashState walks the scene tree from the roots, then adds the stored integers and pending
 * timers. StateHash calls it on each physics step, chains the totals into a run hash and passes
 * the step on to the trace and onStep. compareTraces reads two traces side by side up to the first
 * unequal line.
 */
#include "app/hash/StateHash.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/Physics.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "state/storedKeys.h"

namespace rickshaw::hash {

namespace {

// FNV-1a over the bytes fed to it; floats by their bits, so any difference shows.
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Feeds the eight bytes in the machine's own order, so hashes compare only between machines of
  // the same byte order.
  void number(std::uint64_t v) { bytes(&v, sizeof v); }
  // Compares bits, not values: 0.0 and -0.0 give different hashes.
  void real(float v) { number(std::bit_cast<std::uint32_t>(v)); }
  void vec(const rk::Vec3& v) {
    real(v.x);
    real(v.y);
    real(v.z);
  }
  void quat(const rk::Quat& q) {
    real(q.w);
    real(q.x);
    real(q.y);
    real(q.z);
  }
  // The length closes the text, so "ab" then "c" does not feed the same bytes as "a" then "bc".
  void text(const std::string& s) {
    bytes(s.data(), s.size());
    number(s.size());
  }
};

void visit(const rk::SceneObject& o, std::array<Fnv, kPartNames.size()>& parts) {
  // A hidden object takes its whole subtree out of the hash, bodies included.
  if (!o.activeInHierarchy()) return;
  auto& shown = parts[static_cast<std::size_t>(Part::shown)];
  shown.text(o.name());
  shown.vec(o.transform().position());
  shown.quat(o.transform().rotation());
  if (auto body = o.getComponent<rk::Rigidbody>()) {
    // A body's pose goes into both parts, so a body that strays is reported under "shown objects"
    // too.
    auto& bodies = parts[static_cast<std::size_t>(Part::bodies)];
    bodies.text(o.name());
    bodies.vec(o.transform().position());
    bodies.quat(o.transform().rotation());
    bodies.vec(body->velocity());
    bodies.vec(body->angularVelocity());
  }
  if (auto image = o.getComponent<rk::Image>())
    parts[static_cast<std::size_t>(Part::images)].real(image->fillAmount);
  for (const auto& child : o.children()) visit(*child, parts);
  // Fed after the children, so the same objects nested differently hash differently. Hidden
  // children are counted here although their content is not.
  shown.number(o.children().size());
}

}  // namespace

StepHash hashState(rk::Engine& engine) {
  std::array<Fnv, kPartNames.size()> parts;
  for (const auto& root : engine.roots()) visit(*root, parts);
  auto& store = parts[static_cast<std::size_t>(Part::store)];
  // Only the values are fed, not the key names, so reordering key::all changes the hash.
  for (const char* k : key::all)
    store.number(static_cast<std::uint64_t>(static_cast<std::int64_t>(engine.store().getInt(k))));
  auto& timers = parts[static_cast<std::size_t>(Part::timers)];
  timers.number(engine.pendingSteps());
  timers.number(engine.runningRoutines());
  StepHash h;
  Fnv total;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    h.parts[i] = parts[i].h;
    total.number(parts[i].h);
  }
  h.total = total.h;
  return h;
}

StateHash::StateHash(rk::Engine& engine, std::FILE* trace) : engine_(engine), trace_(trace) {
  engine_.addSystem(rk::SystemSlot::Physics, *this);
}

StateHash::~StateHash() {
  // The engine was given a reference to this object, so it has to outlive it.
  engine_.removeSystem(*this);
}

void StateHash::run(double) {
  const StepHash h = hashState(engine_);
  ++steps_;
  // A run_ of 0 means no step yet and starts from the hash's initial value; later steps continue
  // from the last result, which makes the order of steps count.
  Fnv fold{run_ == 0 ? Fnv{}.h : run_};
  fold.number(h.total);
  run_ = fold.h;
  if (trace_) std::fprintf(trace_, "%s\n", traceLine(steps_, h).c_str());
  if (onStep) onStep(steps_, h);
}

std::string traceLine(long step, const StepHash& h) {
  std::string line = fmt::format("step {} {:016x}", step, h.total);
  for (auto p : h.parts) line += fmt::format(" {:016x}", p);
  return line;
}

std::optional<std::string> compareTraces(const std::string& a, const std::string& b) {
  std::ifstream fa(a), fb(b);
  if (!fa) return "the trace " + a + " cannot be read";
  if (!fb) return "the trace " + b + " cannot be read";
  std::string la, lb;
  for (long line = 1;; ++line) {
    // Both files are read in every round, even when the first has ended, which keeps them on the
    // same line number.
    const bool ea = !std::getline(fa, la), eb = !std::getline(fb, lb);
    if (ea && eb) return std::nullopt;
    if (ea || eb) return fmt::format("{} ends at line {}; the other goes on", ea ? a : b, line);
    if (la == lb) continue;
    std::istringstream sa(la), sb(lb);
    std::vector<std::string> wa, wb;
    for (std::string w; sa >> w;) wa.push_back(w);
    for (std::string w; sb >> w;) wb.push_back(w);
    std::string what;
    // Words 0 to 2 are "step", the number and the total, so part i is word i + 3. A difference in
    // those three alone names no part.
    for (std::size_t i = 0; i < kPartNames.size(); ++i)
      if (wa.size() > i + 3 && wb.size() > i + 3 && wa[i + 3] != wb[i + 3])
        what += std::string(what.empty() ? "" : ", ") + kPartNames[i];
    return fmt::format("the traces first differ at {} (line {}): {}",
                       wa.size() > 1 ? "step " + wa[1] : "a line", line,
                       what.empty() ? "the lines" : what);
  }
}

}  // namespace rickshaw::hash
