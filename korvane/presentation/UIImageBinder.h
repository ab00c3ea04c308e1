#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIImage.h"

namespace Korvane {

// Shows one editor-named sprite of the registered atlases on the UI image
// of its own object.
class UIImageBinder : public engine::Component {
  ENGINE_TYPE(UIImageBinder, "Korvane.UIImageBinder")

  engine::Ref<engine::UIImage> uiImage;  // found at creation
  std::string spriteName;

  void DeclareFields(engine::FieldVisitor& v) override;

  void OnCreate() override;
  void OnStart() override;
};

}  // namespace Korvane
