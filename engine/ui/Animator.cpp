/*
 * Plays short tweens on scene objects by writing position, scale or canvas group alpha straight
 * into them each frame. OnCreate records a starting pose per target, and activation restores those
 * poses before starting a clip. StartClip fixes the end values of each track, then OnUpdate
 * advances the clock and Apply writes the eased blend. One clip runs at a time: current_ is its
 * index in clips, or -1 when idle, and starting another simply replaces it.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

// A single number fills all three components, so 0.85 serves as a uniform scale and as an alpha,
// which is taken from x. On a wrong type v keeps what it held.
void FieldCodec<TweenValue>::Read(const engine::Json& j, TweenValue& v, LoadContext& ctx) {
  if (j.is_number()) {
    float f = j.get<float>();
    v = {true, {f, f, f}};
    return;
  }
  if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
    Vector3 out;
    FieldCodec<Vector3>::Read(j, out, ctx);
    v = {true, out};
    return;
  }
  detail::TypeError(ctx, "a number or [x, y] / [x, y, z]", j);
}

void FieldCodec<TweenValue>::Write(const TweenValue& v, engine::Json& out) {
  if (v.set) FieldCodec<Vector3>::Write(v.value, out);
  else out = nullptr;
}

void Animator::Track::DeclareFields(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("property", property);
  v.Field("from", from);
  v.Field("to", to);
  if (v.reading() && v.context() && !to.set) v.context()->Error("a track needs \"to\"");
}

void Animator::Clip::DeclareFields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("trigger", trigger);
  v.Field("duration", duration);
  v.Field("ease", ease);
  v.Field("playOnEnable", playOnEnable);
  v.Field("deactivateAtEnd", deactivateAtEnd);
  v.Field("tracks", tracks);
  if (v.reading() && v.context() && name.empty()) v.context()->Error("a clip needs a \"name\"");
}

void Animator::DeclareFields(FieldVisitor& v) {
  Component::DeclareFields(v);
  v.Field("clips", clips);
}

float Animator::Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // The two halves meet at t = 0.5, where both give 0.5.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      // Goes past 1 before settling: t = 0.5 gives u = -0.5 and about 1.09. Only t is clamped, not
      // the result.
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

// A track without a reference (id 0) moves the animator's own object. A reference that is set but
// resolves to nothing gives null instead, so callers must check.
SceneObject* Animator::TargetOf(const Track& track) const {
  if (track.target.id() != 0) return track.target.get();
  return sceneObject();
}

void Animator::OnCreate() {
  // The pose every target has as created is the one each activation
  // returns to.
  initial_.clear();
  for (auto& clip : clips) {
    for (auto& track : clip.tracks) {
      SceneObject* target = TargetOf(track);
      if (!target) continue;
      // Done before the duplicate check, so a target first met in a Scale track still gets its
      // group when a later track fades it.
      if (track.property == AnimatedProperty::Alpha && !target->GetComponent<CanvasGroup>())
        target->AddComponent<CanvasGroup>();
      bool known = false;
      for (auto& p : initial_) known = known || p.object == target;
      if (known) continue;
      Pose pose;
      pose.object = target;
      pose.objectId = target->GetInstanceID();
      pose.position = target->localPosition;
      pose.scale = target->localScale;
      if (auto* group = target->GetComponent<CanvasGroup>()) pose.alpha = group->alpha;
      initial_.push_back(pose);
    }
  }
  seenShowRequests_ = sceneObject()->showRequests();
}

void Animator::OnEnable() { Restart(); }

void Animator::OnDisable() {
  current_ = -1;
  seenShowRequests_ = sceneObject()->showRequests();
}

void Animator::ResetPose() {
  current_ = -1;
  for (auto& pose : initial_) {
    // The pose holds a raw pointer, so the id must prove the object still exists before the
    // pointer is used.
    if (!Object::FindLive(pose.objectId)) continue;
    pose.object->localPosition = pose.position;
    pose.object->localScale = pose.scale;
    if (auto* group = pose.object->GetComponent<CanvasGroup>()) group->alpha = pose.alpha;
  }
}

// Only the first playOnEnable clip in list order starts. Poses are reset first, so an unset "from"
// reads the initial value.
void Animator::Restart() {
  ResetPose();
  seenShowRequests_ = sceneObject()->showRequests();
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].playOnEnable) {
      StartClip(int(i));
      break;
    }
  }
}

Vector3 Animator::Current(SceneObject* target, AnimatedProperty property) const {
  switch (property) {
    case AnimatedProperty::Position:
      return target->localPosition;
    case AnimatedProperty::Scale:
      return target->localScale;
    case AnimatedProperty::Alpha: {
      auto* group = target->GetComponent<CanvasGroup>();
      float a = group ? group->alpha : 1.0f;
      return {a, a, a};
    }
  }
  return {};
}

void Animator::Set(SceneObject* target, AnimatedProperty property, Vector3 value) {
  switch (property) {
    case AnimatedProperty::Position:
      target->localPosition = value;
      break;
    case AnimatedProperty::Scale:
      target->localScale = value;
      break;
    case AnimatedProperty::Alpha:
      if (auto* group = target->GetComponent<CanvasGroup>()) group->alpha = std::clamp(value.x, 0.0f, 1.0f);
      break;
  }
}

// running_ stays parallel to the clip's tracks, with an entry even for a missing target, because
// Apply pairs them by index. Poses are not reset here: a clip that interrupts another continues
// from the values reached so far wherever "from" is unset.
void Animator::StartClip(int index) {
  const Clip& clip = clips[size_t(index)];
  current_ = index;
  time_ = 0;
  seenShowRequests_ = sceneObject()->showRequests();
  running_.clear();
  for (auto& track : clip.tracks) {
    SceneObject* target = TargetOf(track);
    Vector3 now = target ? Current(target, track.property) : Vector3{};
    running_.push_back({track.from.set ? track.from.value : now, track.to.value});
  }
  // Shows the first frame at once rather than at the next update; a clip without duration jumps to
  // its end. current_ must still be set here, or Apply does nothing.
  Apply(clip.duration > 0 ? 0.0f : 1.0f);
  if (clip.duration <= 0) {
    current_ = -1;
    if (clip.deactivateAtEnd) sceneObject()->SetActive(false);
  } else {
    Time::WakeAfter(0);  // a clip may hold still a while: frames till its end all the same
  }
}

void Animator::Apply(float t) {
  if (current_ < 0) return;
  const Clip& clip = clips[size_t(current_)];
  float e = Evaluate(clip.ease, t);
  for (size_t i = 0; i < clip.tracks.size() && i < running_.size(); ++i) {
    SceneObject* target = TargetOf(clip.tracks[i]);
    if (!target) continue;
    const Running& r = running_[i];
    // From 0.85 to 1 with OutCubic at t = 0.5, e is 0.875 and the value 0.98125.
    Set(target, clip.tracks[i].property, r.from + (r.to - r.from) * e);
  }
}

// A changed show count restarts only a clip that ends in deactivation; other clips run on.
void Animator::OnUpdate() {
  uint64_t shown = sceneObject()->showRequests();
  if (shown != seenShowRequests_) {
    seenShowRequests_ = shown;
    // Shown again while a clip would hide it: back to the start.
    if (current_ >= 0 && clips[size_t(current_)].deactivateAtEnd) {
      Restart();
      return;
    }
  }
  if (current_ < 0) return;
  const Clip& clip = clips[size_t(current_)];
  time_ += Time::deltaTime();
  float t = clip.duration > 0 ? time_ / clip.duration : 1.0f;
  Apply(std::min(t, 1.0f));
  // A long frame may pass the end: 0.2 s into a 0.18 s clip gives t = 1.11, applied as 1, so
  // targets land on their end values.
  if (t >= 1.0f) {
    current_ = -1;
    if (clip.deactivateAtEnd) sceneObject()->SetActive(false);
  } else {
    Time::WakeAfter(0);
  }
}

// A clip with its own trigger does not answer to its name here, though Play finds it by name. The
// first match wins, and a clip already running starts over.
bool Animator::SetTrigger(std::string_view trigger) {
  if (!isActiveAndEnabled()) return false;
  for (size_t i = 0; i < clips.size(); ++i) {
    const Clip& c = clips[i];
    if ((c.trigger.empty() ? c.name : c.trigger) == trigger) {
      StartClip(int(i));
      return true;
    }
  }
  return false;
}

bool Animator::Play(std::string_view clipName) {
  if (!isActiveAndEnabled()) return false;
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == clipName) {
      StartClip(int(i));
      return true;
    }
  }
  return false;
}

// The view points into the clip's own name, so it must not outlive a change to clips.
std::string_view Animator::currentClip() const {
  return current_ >= 0 ? std::string_view(clips[size_t(current_)].name) : std::string_view();
}

}  // namespace engine
