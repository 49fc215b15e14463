#include "engine/physics/ContactEvents.h"

#include <algorithm>
#include <utility>

#include "platform/SceneObject.h"

namespace rk {
namespace {

bool before(const ContactPair& x, const ContactPair& y) {
  return x.a != y.a ? x.a < y.a : x.b < y.b;
}
bool same(const ContactPair& x, const ContactPair& y) {
  return x.a == y.a && x.b == y.b;
}

bool inWorld(const Collider* c) {
  return c && c->enabled() && c->object().activeInHierarchy() && !c->object().destroyRequested();
}

// `behaviours` is scratch: the list is taken before any hook runs, as a hook may add or remove
// components.
void notify(ContactEvents::Kind kind, Collider& self, Collider& other, const ContactPair& pair,
            bool selfIsA, std::vector<Ref<Behaviour>>& behaviours) {
  behaviours.clear();
  for (const auto& c : self.object().components())
    if (Behaviour* b = c->asBehaviour()) behaviours.emplace_back(b);
  Collision collision;  // a trigger's hooks take none
  if (kind == ContactEvents::Kind::CollisionEnter)
    collision = {Ref<Collider>(other), pair.point, selfIsA ? pair.normalOnB : -pair.normalOnB};
  for (auto& ref : behaviours) {
    Behaviour* b = ref.get();
    if (!b || !b->isActiveAndEnabled()) continue;
    switch (kind) {
      case ContactEvents::Kind::TriggerEnter:
        b->onTriggerEnter(other);
        break;
      case ContactEvents::Kind::TriggerStay:
        b->onTriggerStay(other);
        break;
      case ContactEvents::Kind::TriggerExit:
        b->onTriggerExit(other);
        break;
      case ContactEvents::Kind::CollisionEnter:
        b->onCollisionEnter(collision);
        break;
    }
  }
}

}  // namespace

// Sorted by pair, one of each pair kept: the first of its repeats in the order that sorting the
// pairs themselves would give. The sort runs on small keys instead, with the same comparisons, so
// it moves them exactly as it would the pairs; a solid contact's point and normal come from the
// same repeat as before. The sort's moves follow from the pairs' order alone: when the same pairs
// come in the same order as in the last step (most steps), its order is used again.
void ContactEvents::sortOnce(const std::vector<ContactPair>& touching) {
  const bool asBefore =
      std::equal(touching.begin(), touching.end(), lastOrder_.begin(), lastOrder_.end(),
                 [](const ContactPair& p, const Key& k) { return p.a == k.a && p.b == k.b; });
  if (!asBefore) {
    lastOrder_.clear();
    for (std::size_t i = 0; i < touching.size(); ++i)
      lastOrder_.push_back({touching[i].a, touching[i].b, i});
    keys_ = lastOrder_;
    std::sort(keys_.begin(), keys_.end(),
              [](const Key& x, const Key& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
  }
  sorted_.clear();
  for (const Key& k : keys_)
    if (sorted_.empty() || !same(sorted_.back(), touching[k.at])) sorted_.push_back(touching[k.at]);
}

const std::vector<ContactEvents::Event>& ContactEvents::update(
    const std::vector<ContactPair>& touching) {
  sortOnce(touching);
  events_.clear();
  auto was = last_.begin();
  for (const ContactPair& now : sorted_) {
    while (was != last_.end() && before(*was, now)) {
      if (was->trigger) events_.push_back({Kind::TriggerExit, *was});
      ++was;
    }
    const bool continuing = was != last_.end() && same(*was, now);
    if (continuing) ++was;
    if (now.trigger)
      events_.push_back({continuing ? Kind::TriggerStay : Kind::TriggerEnter, now});
    else if (!continuing)
      events_.push_back({Kind::CollisionEnter, now});
  }
  for (; was != last_.end(); ++was)
    if (was->trigger) events_.push_back({Kind::TriggerExit, *was});
  last_.swap(sorted_);
  return events_;
}

void ContactEvents::forget(std::uint64_t collider) {
  std::erase_if(last_, [&](const ContactPair& p) { return p.a == collider || p.b == collider; });
}

void ContactEvents::deliver(const std::vector<Event>& events) {
  // Taken out while the hooks run, so that a delivery from within one has its own.
  std::vector<Ref<Behaviour>> behaviours = std::move(behaviours_);
  for (const Event& e : events) {
    Collider* a = e.pair.colliderA.get();
    Collider* b = e.pair.colliderB.get();
    if (!inWorld(a) || !inWorld(b)) continue;
    // Both sides hear of the event even when the first side's hook switches its collider off.
    Ref<Collider> keepB(b);
    notify(e.kind, *a, *b, e.pair, true, behaviours);
    if (Collider* stillB = keepB.get(); stillB && e.pair.colliderA)
      notify(e.kind, *stillB, *e.pair.colliderA, e.pair, false, behaviours);
  }
  behaviours.clear();
  behaviours_ = std::move(behaviours);
}

}  // namespace rk
