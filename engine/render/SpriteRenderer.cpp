/*
 * Adds the sprite and its colour to the fields the base component declares.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/scene/FieldVisitor.h"

namespace engine {

void SpriteRenderer::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("sprite", sprite);
  v.Field("color", color);
}

}  // namespace engine
