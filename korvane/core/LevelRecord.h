#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>  // the library itself only where payloads are built and read

namespace Korvane {

// A named level with the experience collected towards the next one.
class LevelRecord {
 public:
  static constexpr const char* PayloadTypeName = "Korvane.LevelRecord";
  static constexpr uint16_t PayloadVersion = 1;

  LevelRecord() = default;
  LevelRecord(std::string key, int32_t level, int32_t exp = 0);

  std::string key;
  int32_t level = 0;
  int32_t exp = 0;  // may be negative: a level up does not check that it was earned

  bool operator==(const LevelRecord&) const = default;

  const std::string& MapKey() const { return key; }

  nlohmann::json ToPayload() const;
  static LevelRecord FromPayload(const nlohmann::json& payload);
};

}  // namespace Korvane
