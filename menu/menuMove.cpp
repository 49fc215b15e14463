/*
 * Applies one menu move, hiding before showing.
 */
#include "menu/menuMove.h"

#include "state/menuManager.h"

namespace rickshaw {

RK_DESCRIBE(menuMove, t) {
  t.step("go", &menuMove::go);
  t.field("hideMenuPanels", &menuMove::hideMenuPanels);
  t.field("hide", &menuMove::hide);
  t.field("show", &menuMove::show);
}

void menuMove::go() {
  if (hideMenuPanels)
    if (auto menu = menuManager::instance) menu->hidePanels();
  for (auto& o : hide)
    if (o) o->setActive(false);
  // Comes last, so a panel hidden above, or an object in both lists, ends up shown if listed here.
  for (auto& o : show)
    if (o) o->setActive(true);
}

}  // namespace rickshaw
