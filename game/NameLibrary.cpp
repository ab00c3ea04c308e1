/*
 * Loads three lists of names from text resources and draws random entries from them. OnCreate must
 * run before the first draw, since the getters only read the lists it fills. A list that cannot be
 * read is reported as making the game unplayable and stays empty, and draws from it then give an
 * empty string.
 */
#include "game/NameLibrary.h"

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Strings.h"
#include "game/GameLimits.h"
#include "korvane/core/TextAssetTool.h"

namespace {

// The empty check comes first because there is no valid place to draw from an empty list.
std::string Draw(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  return names[size_t(engine::Random::Range(0, int(names.size())))];
}

}  // namespace

void NameLibrary::OnCreate() {
  std::vector<std::string> male = LoadNames("Data/maleName");
  std::vector<std::string> female = LoadNames("Data/femaleName");
  std::vector<std::string> family = LoadNames("Data/surnames");
  // The members are replaced only after all three loads have returned.
  maleNames = std::move(male);
  femaleNames = std::move(female);
  surnames = std::move(family);
}

std::vector<std::string> NameLibrary::LoadNames(std::string_view resource) {
  std::string problem;
  auto lines = Korvane::TextAssetTool::ReadTextAssetData(resource, &problem);
  // The reader's problem text decides the wording: an empty one or one ending in "no such file" is
  // told as missing, anything else is quoted.
  if (!lines) {
    // Clients without names cannot be played with.
    const bool missing = problem.empty() || engine::EndsWith(problem, "no such file");
    engine::Engine::Current().ReportUnplayable("NameLibrary: the name list '" + std::string(resource) + "' " +
                                                (missing ? "is missing" : "cannot be used (" + problem + ")") +
                                                ", so no name can be drawn from it");
    return {};
  }
  // Lists written with CRLF line ends carry a carriage return on every
  // entry; nothing else is trimmed, so a stray blank stays visible.
  std::vector<std::string> names;
  names.reserve(lines->size());
  for (size_t i = 0; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    size_t begin = line.find_first_not_of('\r');
    // A line that is empty or holds only carriage returns stays in the list as an empty name, so
    // it takes part in the draws.
    if (begin == std::string::npos) {
      names.emplace_back();
      continue;
    }
    size_t end = line.find_last_not_of('\r');
    // The length is in bytes after the carriage returns are cut, so accented letters in UTF-8
    // count more than once. "Anna\r" has begin 0 and end 3, hence 4 bytes. A name of exactly the
    // limit is kept.
    if (end - begin + 1 > GameLimits::kLongestNamePart) {
      engine::Log::Error(fmt::format("NameLibrary: line {} of the name list '{}' is {} bytes long, more than the {} "
                                     "a name may have; it is left out",
                                     i + 1, resource, end - begin + 1, GameLimits::kLongestNamePart));
      continue;
    }
    names.push_back(line.substr(begin, end - begin + 1));
  }
  return names;
}

std::string NameLibrary::GetMaleName() const { return Draw(maleNames); }
std::string NameLibrary::GetFemaleName() const { return Draw(femaleNames); }
// The list is chosen before the name, so the lengths of the lists do not affect which one is used,
// and a name in the shorter list comes up more often.
std::string NameLibrary::GetNBName() const { return engine::Random::Value() > 0.5f ? GetMaleName() : GetFemaleName(); }
std::string NameLibrary::GetSurname() const { return Draw(surnames); }
