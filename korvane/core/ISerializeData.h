#pragma once

#include <string_view>

namespace Korvane {

// A data manager of the player's profile: it owns one file, named by a
// class-wide constant, and the object graph that file holds.
class ISerializeData {
 public:
  virtual ~ISerializeData() = default;

  // The full class name ("Korvane.LevelManager"); ENGINE_TYPE provides it.
  virtual std::string_view TypeName() const = 0;

  virtual void SaveData() = 0;
  virtual void LoadData() = 0;
  virtual void DeleteData() = 0;
};

}  // namespace Korvane
