#pragma once

#include <string>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/OrderedMap.h"
#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

namespace Korvane {

// A data asset naming sprite atlases under keys:
//   {"type": "Korvane.SpriteAtlasLibrary",
//    "fields": {"spriteAtlasDict": {"portraits": {"asset": "Sprites/portraits"}}}}
class SpriteAtlasLibrary : public engine::DataAsset {
  ENGINE_TYPE(SpriteAtlasLibrary, "Korvane.SpriteAtlasLibrary")

  engine::OrderedMap<std::string, engine::SpriteAtlas*> spriteAtlasDict;

  void DeclareFields(engine::FieldVisitor& v) override;
};

}  // namespace Korvane
