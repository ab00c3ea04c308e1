/*
 * Names the fields of the catalogue and of its entries to a FieldVisitor, the base asset's fields
 * ahead of the list.
 */
#include "game/AchievementCatalogue.h"

#include "engine/scene/FieldVisitor.h"

void AchievementEntry::DeclareFields(engine::FieldVisitor& v) {
  v.Field("key", key);
  v.Field("name", name);
  v.Field("description", description);
  v.Field("statistic", statistic);
  v.Field("goal", goal);
}

void AchievementCatalogue::DeclareFields(engine::FieldVisitor& v) {
  engine::DataAsset::DeclareFields(v);
  v.Field("achievements", achievements);
}
