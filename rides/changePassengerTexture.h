#pragma once
// Dresses a passenger figure for the chosen level.

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Render.h"

namespace rickshaw {

class changePassengerTexture : public rk::Behaviour {
  RK_COMPONENT(changePassengerTexture)
 public:
  std::vector<std::shared_ptr<rk::Material>> m_material;  // at least three

  void onStart() override;
  // Which entry of m_material the figure wears in a scene, or -1 to leave it as set up.
  static int materialIndex(const std::string& scene);
};

// Dresses a driver figure by the city level, or another figure by the selected rickshaw.
class changeTexture : public rk::Behaviour {
  RK_COMPONENT(changeTexture)
 public:
  std::vector<std::shared_ptr<rk::Material>> m_material;  // four for a driver, three otherwise
  rk::Ref<rk::Renderer> player;
  bool isDriver = false;

  void onStart() override;
  static int materialIndex(bool isDriver, int levelNum, int currentPlayer);
};

}  // namespace rickshaw
