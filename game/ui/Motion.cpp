#include "game/ui/Motion.h"

#include "engine/ui/Animator.h"

namespace {
bool reduced = false;
}  // namespace

bool Motion::Reduced() { return reduced; }

void Motion::SetReduced(bool value) { reduced = value; }

std::string Motion::ClipFor(std::string_view effect) {
  std::string clip(effect);
  if (reduced) clip += "Fade";
  return clip;
}

bool Motion::Play(engine::Animator& animator, std::string_view effect) { return animator.Play(ClipFor(effect)); }

float Motion::CountSeconds() { return reduced ? 0.0f : 0.6f; }
