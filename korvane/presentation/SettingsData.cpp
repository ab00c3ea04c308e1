/*
 * Converts the player's settings to a JSON payload and back, checking values as they are read.
 */
#include "korvane/presentation/SettingsData.h"

#include <fmt/format.h>

#include "korvane/core/PayloadReader.h"

namespace Korvane {

namespace {

// Both ends pass: 0 and 100 are returned, while 101 reaches Fail as "the musicVolume is 101, not
// between 0 and 100".
int32_t Percent(PayloadReader& in, const char* field) {
  int32_t value = in.Int32(field);
  if (value < 0 || value > 100) PayloadReader::Fail(fmt::format("the {} is {}, not between 0 and 100", field, value));
  return value;
}

}  // namespace

nlohmann::json SettingsData::ToPayload() const {
  // These keys must match the names FromPayload reads.
  return {{"musicVolume", musicVolume}, {"effectsVolume", effectsVolume}, {"showTips", showTips},
          {"textSize", int32_t(textSize)},      {"reducedMotion", reducedMotion}};
}

SettingsData SettingsData::FromPayload(const nlohmann::json& payload, uint16_t version) {
  PayloadReader in(payload, "the settings");
  SettingsData data;
  data.musicVolume = Percent(in, "musicVolume");
  data.effectsVolume = Percent(in, "effectsVolume");
  data.showTips = in.Bool("showTips");
  if (version >= 2) {
    // The bounds are the first and last enumerators, 0 and 2; a size added after Larger must
    // replace the upper one.
    data.textSize = TextSize(in.Int32("textSize", int32_t(TextSize::Normal), int32_t(TextSize::Larger)));
    data.reducedMotion = in.Bool("reducedMotion");
  }
  in.Finish();
  return data;
}

}  // namespace Korvane
