#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>  // the library itself only where payloads are built and read

#include "engine/core/Clock.h"

namespace Korvane {

// The player's daily login record, in the device's local time.
class DailyLoginData {
 public:
  static constexpr const char* PayloadTypeName = "Korvane.DailyLoginData";
  static constexpr uint16_t PayloadVersion = 1;

  // The smallest date and time a record can hold: 0001-01-01 00:00:00.
  static engine::DateTime MinDateTime();

  engine::DateTime lastLogin = MinDateTime();
  int32_t dailyLoginStreak = 0;
  int32_t totalDailyLogin = 0;  // 0: no login counted yet

  // "LastLogin: 2025-03-04 09:30:00, Streak: 2, Total: 7"
  std::string ToString() const;
  static std::string DateTimeText(const engine::DateTime& when);

  bool operator==(const DailyLoginData&) const = default;

  nlohmann::json ToPayload() const;
  static DailyLoginData FromPayload(const nlohmann::json& payload);
};

}  // namespace Korvane
