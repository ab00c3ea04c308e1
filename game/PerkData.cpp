/*
 * Presents the four authored fields of a perk to a visitor by name.
 */
#include "game/PerkData.h"

#include "engine/scene/FieldVisitor.h"

void PerkData::DeclareFields(engine::FieldVisitor& v) {
  v.Field("perkName", perkName);
  v.Field("perkCategory", perkCategory);
  v.Field("perkDescription", perkDescription);
  v.Field("perkType", perkType);
}

