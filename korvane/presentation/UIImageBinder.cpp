#include "korvane/presentation/UIImageBinder.h"

#include "engine/scene/FieldVisitor.h"
#include "korvane/core/ConsoleDebugger.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SpriteAtlasManager.h"

namespace Korvane {

void UIImageBinder::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("spriteName", spriteName);
}

void UIImageBinder::OnCreate() {
  uiImage = GetComponent<engine::UIImage>();
  // The same words as the sprite renderer's binder, so one search finds both.
  if (!uiImage) ConsoleDebugger::LogWarning("No Sprite Renderer found in object: " + sceneObject()->name());
}

void UIImageBinder::OnStart() {
  // Without an image there is nothing to show the sprite on.
  if (!uiImage) return;
  auto* manager = Toolbox::Instance()->GetManager<SpriteAtlasManager>();
  uiImage->sprite = manager->GetSprite(spriteName);
}

}  // namespace Korvane
