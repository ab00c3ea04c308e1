#pragma once

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Korvane {

// Shows one editor-named sprite of the registered atlases on the sprite
// renderer of its own object.
class SpriteBinder : public engine::Component {
  ENGINE_TYPE(SpriteBinder, "Korvane.SpriteBinder")

  engine::Ref<engine::SpriteRenderer> spriteRenderer;  // found at creation
  std::string spriteName;

  void DeclareFields(engine::FieldVisitor& v) override;

  void OnCreate() override;
  void OnStart() override;
};

}  // namespace Korvane
