#pragma once

#include <string_view>

namespace engine {

// Base of everything that lives in the scene: scene objects and components.
// Each has an identifier unique among the objects of a run (never reused).
// A destroyed object counts as none at once, although its memory stays until
// the end of the frame.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return id_; }
  bool IsDestroyed() const { return destroyed_; }
  // The registered full class name ("Korvane.Toolbox").
  virtual std::string_view TypeName() const = 0;

  // The live object with that identifier, or nullptr (destroyed, or never).
  static Object* FindLive(int id);

 private:
  friend class World;
  int id_;
  bool destroyed_ = false;
};

}  // namespace engine
