#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/scene/Component.h"
#include "game/Affinity.h"
#include "game/PerkAsset.h"
#include "game/PerkData.h"

// The perk catalogue: every authored perk by name and by category, and the
// random draws of perks for a role. Built once, at creation.
class PerkLibrary : public engine::Component {
  ENGINE_TYPE(PerkLibrary, "PerkLibrary")

  std::vector<PerkAsset*> perkList;
  // By name with blanks trimmed; catalogue (perkList) order.
  engine::OrderedMap<std::string, PerkData*> perkDictionary;
  // Every category once, trimmed, in catalogue order.
  std::vector<std::string> perkCategories;

  void DeclareFields(engine::FieldVisitor& v) override;

  void OnCreate() override;

  // The perk of that name, or nullptr with a warning naming it.
  PerkData* GetPerk(std::string_view perkName) const;
  // A random perk of the category usable in at least one role of the filter,
  // or nullptr with a warning.
  PerkData* GetRandomPerk(Affinity perkFilter, std::string_view category) const;
  std::vector<PerkData*> GetAllInCategory(std::string_view category) const;
  // At most one random perk of each category not named in filterCategory.
  std::vector<PerkData*> GetAllCategoryRandomPerk(Affinity perkFilter,
                                                  const std::vector<std::string>& filterCategory) const;

  // How many categories hold a perk usable in some role of the filter.
  int CountCategoriesWith(Affinity perkFilter) const;

 private:
  void BuildIndex();
  std::string AssetPathOf(const PerkData* perk) const;

  // Categories are compared trimmed, so a category authored with stray
  // blanks still finds its perks; this keeps each category's perks in
  // catalogue order.
  engine::OrderedMap<std::string, std::vector<PerkData*>> perksByCategory_;
};
