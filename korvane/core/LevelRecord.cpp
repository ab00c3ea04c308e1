/*
 * Turns a level record into a JSON object and back.
 */
#include "korvane/core/LevelRecord.h"

#include "korvane/core/PayloadReader.h"

namespace Korvane {

LevelRecord::LevelRecord(std::string key, int32_t level, int32_t exp) : key(std::move(key)), level(level), exp(exp) {}

// FromPayload reads these same three names, so a changed name or type here needs the same change
// there and a higher PayloadVersion.
nlohmann::json LevelRecord::ToPayload() const { return {{"key", key}, {"level", level}, {"exp", exp}}; }

LevelRecord LevelRecord::FromPayload(const nlohmann::json& payload) {
  PayloadReader in(payload, "the level record");
  LevelRecord record;
  record.key = in.String("key");
  record.level = in.Int32("level");
  record.exp = in.Int32("exp");
  in.Finish();
  return record;
}

}  // namespace Korvane
