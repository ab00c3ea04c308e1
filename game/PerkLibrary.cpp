/*
 * Indexes the authored perks by name and by category, then answers lookups and random draws from
 * those indexes. BuildIndex runs from OnCreate and needs perkList filled by then; a perk it skips
 * stays in perkList but cannot be found or drawn. The indexes hold pointers into the assets' own
 * PerkData, so the assets must outlive them. Roles are bit masks, and a perk suits a filter when
 * the two share a bit.
 */
#include "game/PerkLibrary.h"

#include <algorithm>
#include <tuple>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Strings.h"
#include "engine/scene/FieldVisitor.h"
#include "game/GameLimits.h"

void PerkLibrary::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("perkList", perkList);
}

namespace {

// What of a perk's texts is longer than a perk's text may be, or empty.
std::string TooLong(const PerkData& perk) {
  // The tuples refer to the perk's own strings without copying them. The texts are checked in this
  // order and only the first one over its limit is reported; a text of exactly the limit passes.
  const std::tuple<const char*, const std::string&, size_t> texts[] = {
      {"name", perk.perkName, GameLimits::kLongestLabel},
      {"category", perk.perkCategory, GameLimits::kLongestLabel},
      {"description", perk.perkDescription, GameLimits::kLongestLine}};
  for (const auto& [what, text, most] : texts)
    if (text.size() > most) return fmt::format("a {} of {} bytes, more than the {} it may have", what, text.size(), most);
  return {};
}

}  // namespace

void PerkLibrary::OnCreate() { BuildIndex(); }

// Searches by address, not by name, so it can tell apart two assets whose perks share a name, as
// the duplicate message needs.
std::string PerkLibrary::AssetPathOf(const PerkData* perk) const {
  for (const PerkAsset* asset : perkList)
    if (asset && &asset->perkData == perk) return asset->path();
  return {};
}

void PerkLibrary::BuildIndex() {
  for (size_t i = 0; i < perkList.size(); ++i) {
    PerkAsset* asset = perkList[i];
    if (!asset) {
      engine::Log::Error(fmt::format("PerkLibrary: perkList[{0}] names no perk asset; it is skipped", i));
      continue;
    }
    PerkData* perk = &asset->perkData;
    // Sizes are measured before trimming, so outer blanks count towards the limit.
    if (std::string tooLong = TooLong(*perk); !tooLong.empty()) {
      engine::Log::Error(fmt::format("PerkLibrary: the perk '{}' has {}; it is skipped", asset->path(), tooLong));
      continue;
    }
    std::string name(engine::TrimBlanks(perk->perkName));
    // A second perk of one name would make the two indistinguishable in
    // every comparison, so it is left out; the rest of the catalogue stays.
    if (PerkData* const* taken = perkDictionary.find(name)) {
      engine::Log::Error(fmt::format("PerkLibrary: the perk name '{0}' of '{1}' is already used by '{2}'; '{1}' is skipped",
                                     name, asset->path(), AssetPathOf(*taken)));
      continue;
    }
    perkDictionary.insert(name, perk);
    // Done only once the perk is accepted, so a category whose perks were all skipped does not
    // exist in either index.
    std::string category(engine::TrimBlanks(perk->perkCategory));
    // Must be asked before the line below, whose operator[] creates the entry; otherwise no
    // category would ever be listed.
    if (!perksByCategory_.contains(category)) perkCategories.push_back(category);
    perksByCategory_[category].push_back(perk);
  }
}

// The name is looked up as given, while the index keys are trimmed, so it must come without outer
// blanks.
PerkData* PerkLibrary::GetPerk(std::string_view perkName) const {
  if (PerkData* const* perk = perkDictionary.find(std::string(perkName))) return *perk;
  engine::Log::Warning(fmt::format("PerkLibrary: there is no perk named '{0}'", perkName));
  return nullptr;
}

PerkData* PerkLibrary::GetRandomPerk(Affinity perkFilter, std::string_view category) const {
  std::vector<PerkData*> working;
  // A copy, so the erasing below leaves the index intact. An unknown category leaves it empty and
  // goes straight to the warning.
  if (auto* perks = perksByCategory_.find(std::string(engine::TrimBlanks(category)))) working = *perks;
  // Unsuitable perks are dropped one by one as they are drawn, so every
  // suitable perk of the category is equally likely.
  while (!working.empty()) {
    int index = engine::Random::Range(0, int(working.size()));
    PerkData* perk = working[size_t(index)];
    if (Any(perk->perkType & perkFilter)) return perk;
    // Each miss shortens the list, so the loop ends after at most as many draws as the category
    // has perks: with 4 perks and 1 suitable, between 1 and 4 draws.
    working.erase(working.begin() + index);
  }
  engine::Log::Warning(fmt::format(
      "No perk exist in the following category and affinity! PerkType: {0}, Category: {1}", perkFilter, category));
  return nullptr;
}

// Returns a copy, and an unknown category gives an empty list without a warning.
std::vector<PerkData*> PerkLibrary::GetAllInCategory(std::string_view category) const {
  if (auto* perks = perksByCategory_.find(std::string(engine::TrimBlanks(category)))) return *perks;
  return {};
}

std::vector<PerkData*> PerkLibrary::GetAllCategoryRandomPerk(Affinity perkFilter,
                                                             const std::vector<std::string>& filterCategory) const {
  std::vector<std::string> categories = perkCategories;
  for (const std::string& skip : filterCategory) {
    // Erasing one match is enough because perkCategories holds each category once; a name that
    // matches none is ignored.
    auto it = std::find(categories.begin(), categories.end(), engine::TrimBlanks(skip));
    if (it != categories.end()) categories.erase(it);
  }
  std::vector<PerkData*> out;
  // An upper bound: a category with no suitable perk adds nothing to the result, though
  // GetRandomPerk logs a warning for it. The result follows the order of the categories.
  out.reserve(categories.size());
  for (const std::string& category : categories)
    if (PerkData* perk = GetRandomPerk(perkFilter, category)) out.push_back(perk);
  return out;
}

// A category counts once however many of its perks suit. This is also how many perks
// GetAllCategoryRandomPerk returns for the same filter when no category is left out, so it can be
// asked beforehand without drawing or warning.
int PerkLibrary::CountCategoriesWith(Affinity perkFilter) const {
  int count = 0;
  for (auto& [category, perks] : perksByCategory_)
    if (std::any_of(perks.begin(), perks.end(), [&](const PerkData* p) { return Any(p->perkType & perkFilter); }))
      ++count;
  return count;
}
