/*
 * Adds the perk record to the fields its base class declares.
 */
#include "game/PerkAsset.h"

#include "engine/scene/FieldVisitor.h"

void PerkAsset::DeclareFields(engine::FieldVisitor& v) {
  engine::DataAsset::DeclareFields(v);
  v.Field("perkData", perkData);
}

