#include "engine/scene/Object.h"

#include <atomic>

#include "engine/scene/World.h"

namespace engine {

namespace {
// Identifiers are never reused within a run, across engines too, so a
// handle from a torn-down engine can never resolve to a new object. The
// main scene is built on a thread of its own while the window opens, so
// the count is atomic.
int NextId() {
  static std::atomic<int> last = 0;
  return ++last;
}
}  // namespace

Object::Object() : id_(NextId()) {
  if (World* world = World::IfRunning()) world->Register(this);
}

Object::~Object() {
  if (World* world = World::IfRunning()) world->Unregister(this);
}

Object* Object::FindLive(int id) {
  World* world = World::IfRunning();
  return world ? world->FindLive(id) : nullptr;
}

}  // namespace engine
