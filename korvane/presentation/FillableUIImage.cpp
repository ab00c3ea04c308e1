/*
 * Animates an image's fill by storing a rate and a timer that OnUpdate uses up frame by frame.
 */
#include "korvane/presentation/FillableUIImage.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Korvane {

void FillableUIImage::OnCreate() {
  image_ = GetComponent<engine::UIImage>();
  if (!image_)
    engine::Log::Error("FillableUIImage on '" + sceneObject()->GetPath() + "' needs an engine.Image on the same object");
}

engine::UIImage& FillableUIImage::Image() {
  // A call before creation (the object is still inactive) finds the image itself.
  if (!image_) image_ = GetComponent<engine::UIImage>();
  return *image_;
}

void FillableUIImage::SetFillableImage(float fill) { Image().SetFillAmount(fill); }

void FillableUIImage::SetFillableImageOverTime(float duration, float target) {
  // Going from 0.2 to 0.8 over 2 seconds gives 0.3 per second; testing the duration first avoids
  // dividing by zero.
  float rate = duration > 0 ? (target - Image().fillAmount()) / duration : 0;
  fillAmountPerSec_ = rate;
  timer_ = duration;
}

void FillableUIImage::SetFillableImageOverTime(float duration, float target, float from) {
  // Must come first, because the rate is worked out from the image's current fill.
  SetFillableImage(from);
  SetFillableImageOverTime(duration, target);
}

void FillableUIImage::OnUpdate() {
  if (timer_ <= 0) return;
  float dt = engine::Time::deltaTime();
  engine::UIImage& image = Image();
  image.SetFillAmount(image.fillAmount() + fillAmountPerSec_ * dt);
  timer_ -= dt;
  engine::Time::WakeAfter(0);  // filling on till the timer runs out
}

}  // namespace Korvane
