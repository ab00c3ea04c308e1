/*
 * Turns the settings into a JSON payload and back. Reading is strict: a volume outside 0..100
 * fails the whole read, so no partly filled settings reach the caller.
 */
#include "korvane/presentation/SettingsData.h"

#include <fmt/format.h>

#include "korvane/core/PayloadReader.h"

namespace Korvane {

namespace {

// Both ends are valid: 0 and 100 pass, while -1 and 101 fail with the field and its value in the
// message.
int32_t Percent(PayloadReader& in, const char* field) {
  int32_t value = in.Int32(field);
  if (value < 0 || value > 100) PayloadReader::Fail(fmt::format("the {} is {}, not between 0 and 100", field, value));
  return value;
}

}  // namespace

nlohmann::json SettingsData::ToPayload() const {
  return {{"musicVolume", musicVolume}, {"effectsVolume", effectsVolume}, {"showTips", showTips}};
}

SettingsData SettingsData::FromPayload(const nlohmann::json& payload) {
  PayloadReader in(payload, "the settings");
  SettingsData data;
  data.musicVolume = Percent(in, "musicVolume");
  data.effectsVolume = Percent(in, "effectsVolume");
  data.showTips = in.Bool("showTips");
  in.Finish();
  return data;
}

}  // namespace Korvane
