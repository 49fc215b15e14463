/*
 * Paints the store's visible rickshaw. The four button steps differ only in the colour index they
 * pass to one shared method, which finds the first active model and uses its position to pick both
 * the body material and the texture list. The three sets must therefore keep the same order.
 */
#include "menu/changePlayerTexture.h"

namespace rickshaw {

RK_DESCRIBE(changePlayerTexture, t) {
  t.step("greenTexture", &changePlayerTexture::greenTexture)
      .step("greyTexture", &changePlayerTexture::greyTexture)
      .step("blueTexture", &changePlayerTexture::blueTexture)
      .step("redTexture", &changePlayerTexture::redTexture);
  t.field("player", &changePlayerTexture::player);
  t.field("r1_Material", &changePlayerTexture::r1_Material);
  t.field("r2_Material", &changePlayerTexture::r2_Material);
  t.field("r3_Material", &changePlayerTexture::r3_Material);
  t.field("r4_Material", &changePlayerTexture::r4_Material);
  t.field("r5_Material", &changePlayerTexture::r5_Material);
  t.field("r6_Material", &changePlayerTexture::r6_Material);
  t.field("r1_texture", &changePlayerTexture::r1_texture, rk::AssetKind::Textures);
  t.field("r2_texture", &changePlayerTexture::r2_texture, rk::AssetKind::Textures);
  t.field("r3_texture", &changePlayerTexture::r3_texture, rk::AssetKind::Textures);
  t.field("r4_texture", &changePlayerTexture::r4_texture, rk::AssetKind::Textures);
  t.field("r5_texture", &changePlayerTexture::r5_texture, rk::AssetKind::Textures);
  t.field("r6_texture", &changePlayerTexture::r6_texture, rk::AssetKind::Textures);
}

void changePlayerTexture::paint(int colour) {
  const std::shared_ptr<rk::Material>* materials[] = {&r1_Material, &r2_Material, &r3_Material,
                                                      &r4_Material, &r5_Material, &r6_Material};
  const std::vector<std::string>* textures[] = {&r1_texture, &r2_texture, &r3_texture,
                                                &r4_texture, &r5_texture, &r6_texture};
  // The bound of 6 matches the two arrays above; further models are never painted.
  for (std::size_t i = 0; i < player.size() && i < 6; ++i) {
    if (!player[i] || !player[i]->activeSelf()) continue;
    const auto& material = *materials[i];
    const auto& paints = *textures[i];
    // With model 1 active, colour 2 puts r2_texture[2] on r2_Material. A missing material or a
    // list too short for the colour leaves the paint as it was.
    if (material && static_cast<std::size_t>(colour) < paints.size())
      material->mainTexture = paints[static_cast<std::size_t>(colour)];
    // Stops at the first active model, even if it could not be painted.
    return;
  }
}

}  // namespace rickshaw
