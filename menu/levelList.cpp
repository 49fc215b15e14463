/*
 * Drives the four level lists from one base, each member supplying its stored key and, if it
 * scrolls, its content. Showing a list resets the buttons and places the content; the frame update
 * then opens entries up to the stored counter, so progress made while the list is visible appears
 * without showing it again.
 */
#include "menu/levelList.h"

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "state/storedKeys.h"

namespace rickshaw {

RK_DESCRIBE(levelSelection, t) {
  t.field("levels", &levelSelection::levels);
  t.field("contents", &levelSelection::contents);
}

RK_DESCRIBE(highwayLevelSelection, t) {
  t.field("levels", &highwayLevelSelection::levels);
  t.field("contents", &highwayLevelSelection::contents);
}

RK_DESCRIBE(offroadLevelSelection, t) {
  t.field("levels", &offroadLevelSelection::levels);
}

RK_DESCRIBE(multiPlayerLevelSelection, t) {
  t.field("levels", &multiPlayerLevelSelection::levels);
}

// The base is built before contents, so it takes only the address and reads the reference when the
// list is shown.
levelSelection::levelSelection() : levelList(key::levels, &contents) {}
highwayLevelSelection::highwayLevelSelection() : levelList(key::highwaylevels, &contents) {}
offroadLevelSelection::offroadLevelSelection() : levelList(key::offroadLevels, nullptr) {}
multiPlayerLevelSelection::multiPlayerLevelSelection()
    : levelList(key::multiPlayerLevels, nullptr) {}

namespace {

// Every button of a level entry (its tap may call several steps).
void setInteractable(const rk::Ref<rk::SceneObject>& entry, bool on) {
  if (!entry) return;
  for (auto& b : entry->getComponents<rk::Button>()) b->interactable = on;
}

}  // namespace

float levelList::contentOffset(int unlocked) {
  // Needs a counter of at least 4, which onShow checks; 6 reads index 2 and gives -850.
  if (unlocked >= 8) return -1550;
  static constexpr float kOffsets[] = {-350, -650, -850, -1050};  // stored 4 to 7
  return kOffsets[unlocked - 4];
}

void levelList::onShow() {
  const int unlocked = engine().store().getInt(key_);
  if (unlocked > 3 && contents_ && *contents_)
    rk::setLocalPlace(**contents_, {contentOffset(unlocked), 0});
  // Only interactability is reset here; the locked and open looks stay as they were.
  for (auto& entry : levels) setInteractable(entry, false);
  if (!levels.empty()) setInteractable(levels[0], true);
}

void levelList::onFrame() {
  // The counter is read again before each further button, as it may change under the list.
  for (std::size_t j = 1; j < levels.size() && static_cast<int>(j) <= engine().store().getInt(key_);
       ++j) {
    const auto& entry = levels[j];
    if (!entry) continue;
    if (auto locked = entry->child(0)) locked->setActive(false);
    if (auto open = entry->child(1)) open->setActive(true);
    setInteractable(entry, true);
  }
}

}  // namespace rickshaw
