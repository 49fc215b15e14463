#pragma once
// The store's paint buttons: paint the rickshaw on show in green, grey, blue or red by setting the
// main texture of its body material. The material is shared with every renderer that uses it; the
// colour is not stored.

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class changePlayerTexture : public rk::Behaviour {
  RK_COMPONENT(changePlayerTexture)
 public:
  std::vector<rk::Ref<rk::SceneObject>> player;  // the store's models, by catalogue index
  // Body material of rickshaw 0 (r1) to 5 (r6).
  std::shared_ptr<rk::Material> r1_Material, r2_Material, r3_Material, r4_Material, r5_Material,
      r6_Material;
  // Paint textures of the same rickshaw: green, grey, blue, red.
  std::vector<std::string> r1_texture, r2_texture, r3_texture, r4_texture, r5_texture, r6_texture;

  void greenTexture() { paint(0); }
  void greyTexture() { paint(1); }
  void blueTexture() { paint(2); }
  void redTexture() { paint(3); }

 private:
  void paint(int colour);
};

}  // namespace rickshaw
