#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodecFwd.h"

namespace engine {

class SceneObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack };
enum class AnimatedProperty { Position, Scale, Alpha };

// A tween end value: a number (uniform scale, an alpha, or x of a
// position) or a list of 2 or 3 numbers. Unset "from" starts at the value
// the property has when the clip starts.
struct TweenValue {
  bool set = false;
  Vector3 value;
};
template <>
struct FieldCodec<TweenValue> {
  static void Read(const engine::Json& j, TweenValue& v, LoadContext& ctx);
  static void Write(const TweenValue& v, engine::Json& out);
};

// Small clips of tweens, started by named triggers ("engine.Animator"):
//   "clips": [
//     {"name": "open", "playOnEnable": true, "duration": 0.18, "ease": "OutCubic",
//      "tracks": [{"property": "Scale", "from": 0.85, "to": 1},
//                 {"property": "Alpha", "from": 0, "to": 1}]},
//     {"name": "close", "trigger": "close", "duration": 0.15, "ease": "InCubic",
//      "deactivateAtEnd": true,
//      "tracks": [{"property": "Scale", "to": 0.9}, {"property": "Alpha", "to": 0}]}]
// A track moves its target's localPosition or localScale, or the alpha of
// its CanvasGroup (added at creation when missing); "target": {"ref": ...}
// picks another object of the template (default: the animator's own).
// When the animator's object is activated - or shown again with
// SetActive(true) while a clip still runs - every target goes back to its
// initial pose (as created), a pending deactivate is dropped, and the
// playOnEnable clip, if any, starts. deactivateAtEnd deactivates the
// animator's own object when the clip has run.
class Animator : public Component {
  ENGINE_TYPE(Animator, "engine.Animator")

  struct Track {
    Ref<SceneObject> target;
    AnimatedProperty property = AnimatedProperty::Scale;
    TweenValue from;
    TweenValue to;
    void DeclareFields(FieldVisitor& v);
  };
  struct Clip {
    std::string name;
    std::string trigger;  // default: the name
    float duration = 0.25f;
    Ease ease = Ease::Linear;
    bool playOnEnable = false;
    bool deactivateAtEnd = false;
    std::vector<Track> tracks;
    void DeclareFields(FieldVisitor& v);
  };
  std::vector<Clip> clips;

  void DeclareFields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  // Starts the clip whose trigger (or name) it is; false when none is, or
  // while the object is inactive.
  bool SetTrigger(std::string_view trigger);
  bool Play(std::string_view clipName);
  bool isPlaying() const { return current_ >= 0; }
  // The running clip's name, empty when idle.
  std::string_view currentClip() const;
  // Back to the initial pose, nothing running.
  void ResetPose();

  static float Evaluate(Ease ease, float t);

 private:
  struct Pose {
    SceneObject* object = nullptr;
    int objectId = 0;
    Vector3 position;
    Vector3 scale;
    float alpha = 1;
  };
  struct Running {
    Vector3 from, to;
  };
  void Restart();
  void StartClip(int index);
  void Apply(float t);
  SceneObject* TargetOf(const Track& track) const;
  Vector3 Current(SceneObject* target, AnimatedProperty property) const;
  void Set(SceneObject* target, AnimatedProperty property, Vector3 value);

  std::vector<Pose> initial_;
  std::vector<Running> running_;
  int current_ = -1;
  float time_ = 0;
  uint64_t seenShowRequests_ = 0;
};

}  // namespace engine

ENGINE_ENUM(engine::Ease, false, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack)
ENGINE_ENUM(engine::AnimatedProperty, false, Position, Scale, Alpha)
