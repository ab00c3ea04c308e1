#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>  // the library itself only where payloads are built and read

namespace Korvane {

// The player's settings as settings.dat keeps them. Volumes are whole
// percentages, as the settings panel shows them.
struct SettingsData {
  static constexpr const char* PayloadTypeName = "Korvane.SettingsData";
  static constexpr uint16_t PayloadVersion = 1;

  int32_t musicVolume = 80;
  int32_t effectsVolume = 100;
  // Whether the first game shows its tips.
  bool showTips = true;

  bool operator==(const SettingsData&) const = default;

  nlohmann::json ToPayload() const;
  // Throws PayloadReader::Error naming what is wrong.
  static SettingsData FromPayload(const nlohmann::json& payload);
};

}  // namespace Korvane
