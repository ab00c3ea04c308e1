#pragma once

#include "engine/assets/SpriteField.h"
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// Shows a sprite at its object's place (outside the UI's rectangles).
class SpriteRenderer : public Component {
  ENGINE_TYPE(SpriteRenderer, "engine.SpriteRenderer")

  const Sprite* sprite = nullptr;
  Color color = Color::White();

  void DeclareFields(FieldVisitor& v) override;
};

}  // namespace engine
