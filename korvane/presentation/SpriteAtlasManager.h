#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/core/OrderedMap.h"
#include "engine/scene/Component.h"
#include "korvane/core/IManager.h"
#include "korvane/presentation/SpriteAtlasLibrary.h"

namespace Korvane {

// The sprite lookup service: sprites by name across every registered atlas,
// and the flat list of all sprite names for counting and listing by a filter.
class SpriteAtlasManager : public engine::Component, public IManager {
  ENGINE_TYPE(SpriteAtlasManager, "Korvane.SpriteAtlasManager")

  std::vector<SpriteAtlasLibrary*> spriteAtlasLibraryList;
  engine::OrderedMap<std::string, engine::SpriteAtlas*> spriteAtlasDictionary;
  std::vector<std::string> spriteNames;

  void DeclareFields(engine::FieldVisitor& v) override;

  void InitializeManager() override;

  void AddSpriteAtlasLibrary(const std::vector<SpriteAtlasLibrary*>& libraries);
  // An atlas key that is already registered is an error naming it, and the
  // atlas registered first stays (its sprites are not listed twice).
  void AddSpriteAtlasLibrary(const SpriteAtlasLibrary* library);
  void AddSpriteNames(const engine::SpriteAtlas* atlas);

  // The first registered atlas's sprite of that name, or nullptr.
  const engine::Sprite* GetSprite(std::string_view spriteName) const;
  // Names that contain the filter anywhere, case-sensitively; "" matches all.
  int GetSpriteCountWithKey(std::string_view keyFilter) const;
  std::vector<std::string> GetSpriteNamesWithKey(std::string_view keyFilter) const;
};

}  // namespace Korvane
