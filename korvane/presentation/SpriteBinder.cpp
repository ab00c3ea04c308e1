/*
 * Finds the object's sprite renderer at creation and gives it the named sprite at start, looked up
 * through the toolbox's atlas manager. Changing spriteName after that does not change the picture
 * by itself.
 */
#include "korvane/presentation/SpriteBinder.h"

#include "engine/scene/FieldVisitor.h"
#include "korvane/core/ConsoleDebugger.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SpriteAtlasManager.h"

namespace Korvane {

void SpriteBinder::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("spriteName", spriteName);
}

void SpriteBinder::OnCreate() {
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  if (!spriteRenderer) ConsoleDebugger::LogWarning("No Sprite Renderer found in object: " + sceneObject()->name());
}

void SpriteBinder::OnStart() {
  // Without a renderer there is nothing to show the sprite on.
  if (!spriteRenderer) return;
  auto* manager = Toolbox::Instance()->GetManager<SpriteAtlasManager>();
  // A name that no atlas holds yields nullptr, which replaces the sprite the renderer had.
  spriteRenderer->sprite = manager->GetSprite(spriteName);
}

}  // namespace Korvane
