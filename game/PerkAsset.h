#pragma once

#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"
#include "game/PerkData.h"

// One authored perk (assets/perks/<Name>.asset.json). The asset owns its
// PerkData; the catalogue and the clients point at it.
class PerkAsset : public engine::DataAsset {
  ENGINE_TYPE(PerkAsset, "PerkAsset")

 public:
  PerkData perkData;

  void DeclareFields(engine::FieldVisitor& v) override;
};
