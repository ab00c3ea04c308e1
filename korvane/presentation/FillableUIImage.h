#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UIImage.h"

namespace Korvane {

// Moves the fill amount of the image on its own object towards a target at a
// constant rate. The last frame may overshoot the target by up to one frame's
// change (the image keeps the fill within 0..1); nothing snaps it back.
class FillableUIImage : public engine::Component {
  ENGINE_TYPE(FillableUIImage, "Korvane.FillableUIImage")

 public:
  void OnCreate() override;
  void OnUpdate() override;

  // Sets the fill at once; a running animation keeps going.
  void SetFillableImage(float fill);
  // From the current fill to target over duration seconds; a duration of 0
  // or less starts nothing (and ends a running animation).
  void SetFillableImageOverTime(float duration, float target);
  void SetFillableImageOverTime(float duration, float target, float from);

  float timer() const { return timer_; }
  float fillAmountPerSec() const { return fillAmountPerSec_; }

 private:
  engine::UIImage& Image();

  engine::Ref<engine::UIImage> image_;
  float timer_ = 0;
  float fillAmountPerSec_ = 0;
};

}  // namespace Korvane
