#include "engine/physics/TriggerVolumes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rk {
namespace {

constexpr float kCell = 8;          // metres of ground per grid cell
constexpr int kMostCellsSide = 16;  // a volume wider than this many cells is tested by every query
constexpr float kFarthestCell = 1e6f;

int cellOf(btScalar coordinate) {
  return static_cast<int>(
      std::floor(std::clamp<float>(coordinate / kCell, -kFarthestCell, kFarthestCell)));
}

}  // namespace

bool TriggerVolumes::Cells::wide() const {
  return x1 - x0 >= kMostCellsSide || z1 - z0 >= kMostCellsSide;
}

TriggerVolumes::Cells TriggerVolumes::cellsOf(const Bounds& b) {
  return {cellOf(b.min.x()), cellOf(b.min.z()), cellOf(b.max.x()), cellOf(b.max.z())};
}

std::size_t TriggerVolumes::bucket(int x, int z) {
  const auto h =
      static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
  return h % kBuckets;
}

int TriggerVolumes::add(void* owner, const Bounds& bounds) {
  int handle;
  if (!free_.empty()) {
    handle = free_.back();
    free_.pop_back();
  } else {
    handle = static_cast<int>(volumes_.size());
    volumes_.emplace_back();
  }
  Volume& v = volumes_[static_cast<std::size_t>(handle)];
  v.owner = owner;
  v.bounds = bounds;
  insert(handle);
  ++live_;
  return handle;
}

void TriggerVolumes::move(int handle, const Bounds& bounds) {
  erase(handle);
  volumes_[static_cast<std::size_t>(handle)].bounds = bounds;
  insert(handle);
}

void TriggerVolumes::remove(int handle) {
  erase(handle);
  volumes_[static_cast<std::size_t>(handle)].owner = nullptr;
  free_.push_back(handle);
  --live_;
}

void TriggerVolumes::insert(int handle) {
  Volume& v = volumes_[static_cast<std::size_t>(handle)];
  v.cells = cellsOf(v.bounds);
  if (v.cells.wide()) {
    wide_.push_back(handle);
    return;
  }
  for (int z = v.cells.z0; z <= v.cells.z1; ++z)
    for (int x = v.cells.x0; x <= v.cells.x1; ++x) {
      std::vector<int>& list = buckets_[bucket(x, z)];
      // Two cells of one volume may share a bucket: list it there once.
      if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
    }
}

void TriggerVolumes::erase(int handle) {
  const Volume& v = volumes_[static_cast<std::size_t>(handle)];
  if (v.cells.wide()) {
    std::erase(wide_, handle);
    return;
  }
  for (int z = v.cells.z0; z <= v.cells.z1; ++z)
    for (int x = v.cells.x0; x <= v.cells.x1; ++x) std::erase(buckets_[bucket(x, z)], handle);
}

}  // namespace rk
