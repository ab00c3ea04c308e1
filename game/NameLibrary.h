#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

// The first names and surnames clients are given, loaded once at creation
// from the text resources Data/maleName, Data/femaleName and Data/surnames
// (one name per line).
class NameLibrary : public engine::Component {
  ENGINE_TYPE(NameLibrary, "NameLibrary")

  std::vector<std::string> maleNames;
  std::vector<std::string> femaleNames;
  std::vector<std::string> surnames;

  void OnCreate() override;

  // Uniform draws; an empty list gives "" (reported once at creation).
  std::string GetMaleName() const;
  std::string GetFemaleName() const;
  // Male list when a value draw is above 0.5, otherwise the female list.
  std::string GetNBName() const;
  std::string GetSurname() const;

 private:
  static std::vector<std::string> LoadNames(std::string_view resource);
};
