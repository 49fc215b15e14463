#pragma once
// The application's first scene: on the first runs it asks for privacy consent and grants the
// starting cash; once the player has accepted, every start shows the loading panel and goes on to
// the main menu.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class splash : public rk::Behaviour {
  RK_COMPONENT(splash)
 public:
  // The cash granted at each start until consent is given.
  static constexpr int kStartingCash = 1000;
  // Seconds of loading panel before the main menu.
  static constexpr double kMenuDelay = 2.5;

  rk::Ref<rk::SceneObject> privacyPanel;  // the consent panel: accept button and policy link
  rk::Ref<rk::SceneObject> loadingPanel;

  void onStart() override;
  void accept();
  void policy();
  // Timed step: the main menu.
  void loadMainMenu();
};

}  // namespace rickshaw
