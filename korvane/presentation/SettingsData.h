#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>  // the library itself only where payloads are built and read

namespace Korvane {

// The player's settings as settings.dat keeps them. Volumes are whole
// percentages, as the settings panel shows them.
struct SettingsData {
  static constexpr const char* PayloadTypeName = "Korvane.SettingsData";
  // 2 added the text size and reduced motion; a file of 1 still loads,
  // with those at their defaults.
  static constexpr uint16_t PayloadVersion = 2;
  static constexpr uint16_t PayloadOldestVersion = 1;

  // How large every text is drawn: Normal, Large, Larger.
  enum class TextSize : int32_t { Normal = 0, Large = 1, Larger = 2 };

  int32_t musicVolume = 80;
  int32_t effectsVolume = 100;
  // Whether the first game shows its tips.
  bool showTips = true;
  TextSize textSize = TextSize::Normal;
  // Slides, shakes and bursts become fades, whatever the device asks.
  bool reducedMotion = false;

  bool operator==(const SettingsData&) const = default;

  nlohmann::json ToPayload() const;
  // Throws PayloadReader::Error naming what is wrong.
  static SettingsData FromPayload(const nlohmann::json& payload, uint16_t version = PayloadVersion);
};

}  // namespace Korvane
